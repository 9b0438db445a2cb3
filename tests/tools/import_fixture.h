#pragma once
// The import and export commands run from the main window's menu on the
// program folder's site database, which is also the data directory.

#include "tools_fixture.h"

#include "platform/forms/msgbox.h"

#include <QStringList>
#include <vector>

class ImportFixture : public ToolsFixture {
protected:
    // The 50 product columns the product file carries, in file order.
    static const QStringList& productColumns();
    static const QStringList& departmentColumns();

    // Each row of a query, every column as the record set's text (Null "").
    std::vector<QStringList> rowsOf(const QString& sql);
    std::vector<QStringList> products() { return rowsOf(selectOf(productColumns(), "tblPluRetail", "Code14")); }
    std::vector<QStringList> departments()
    {
        return rowsOf(selectOf(departmentColumns(), "tblDepartments", "DeptNum"));
    }
    static QString selectOf(const QStringList& columns, const char* table, const char* order);
    // The codes of tblPluRetail in Code14 order.
    QStringList codes();

    // Inserts a product with these columns given (the rest by default).
    void addProduct(const QVariantMap& values);
    void addDepartment(const QVariantMap& values);

    QString log() { return QString::fromLatin1(readFile(programFile(logFileName()))); }
    static QString logFileName();
    // The texts of the message boxes shown so far, without the file dialogs.
    QStringList messages() const;
};
