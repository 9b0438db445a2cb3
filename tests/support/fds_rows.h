#pragma once
// Table FDS in a site database of its own, open as the program's (TheDatabase)
// so that the link's layout look-ups read it. The destructor closes it and
// clears TheDatabase.

#include "link/comms_context.h"
#include "platform/dao/dao.h"

#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testsupport {

class FdsRows {
public:
    FdsRows();
    ~FdsRows();
    FdsRows(const FdsRows&) = delete;
    FdsRows& operator=(const FdsRows&) = delete;

    // Adds the row of a register's file; sizes are fields 1, 2, ... .
    void add(const QString& registerNumber, int16_t file, int32_t records, int16_t labelSize,
             std::initializer_list<int16_t> sizes);
    // Removes every row of the register's file.
    void remove(const QString& registerNumber, int16_t file);
    // The rows stored, in the order of register and file.
    std::vector<FDSEntry> rows();
    const platform::dao::DatabasePtr& database() const { return db_; }

private:
    QTemporaryDir dir_;
    platform::dao::DatabasePtr db_;
};

}  // namespace testsupport
