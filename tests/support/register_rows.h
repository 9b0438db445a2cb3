#pragma once
// The register rows windows read, written through a fixture's statements: a
// register with the usual serial settings, its file layouts, key-function
// catalogue rows and key-group rows.

#include "site_statements.h"

#include <QString>

namespace testsupport {

class RegisterRows {
public:
    explicit RegisterRows(const SiteStatements& statements) : statements_(statements) {}

    // A register row with the usual serial settings.
    void addRegister(const QString& regno, int type, const QString& name = {}) const;
    // The register's layout row of one register file.
    void addLayout(const QString& regno, int type, int file, int labelSize = 0, int records = 0) const;
    // A row of the key-function catalogue FreeKeyFunction<type> (its SKG is
    // keyValue \ 256).
    void addCatalogueRow(int type, int keyValue, const QString& function) const;
    // A row of a key-group table (SKGs, SKGb, SKG820, SKG1020).
    void addKeyGroup(const QString& table, int skg, const QString& description, bool veltraSmart = false) const;

private:
    const SiteStatements& statements_;
};

}  // namespace testsupport
