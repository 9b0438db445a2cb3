/*
 * Lets a database query stand in for a CSV file, one row at a time. dataSource_open stores the
 * owning record set in a map under the context's address and leaves a bare pointer to it in
 * run.currentRecordset. The eof, scan and next calls work through that pointer, and scan does not
 * move on by itself, so a caller alternates scan and next until eof. The set is stored before the
 * type check, so it stays open after a false result too, until dataSource_close.
 */
#include "send/data_source.h"

#include "faults/fs_guard.h"
#include "common/csv.h"

#include <map>

namespace {
// The open record sets of the row source, by context.
std::map<const comms_t*, platform::dao::RecordsetPtr>& openSets()
{
    static std::map<const comms_t*, platform::dao::RecordsetPtr> sets;
    return sets;
}
}  // namespace

bool dataSource_open(comms_t& ct, const QString& selstr, int32_t& RsRows, const platform::dao::Parameters& params)
{
    FS_PROC("RvMisc", "Function dataSource_open", faults::fsArgs("selstr", selstr));
    auto rs = ct.run.runDatabase->OpenRecordset(selstr, platform::dao::dbOpenSnapshot, params);
    openSets()[&ct] = rs;
    ct.run.currentRecordset = rs.get();
    if (rs->EOF_())
        return true;
    // A DAO snapshot knows its full count only after its last row has been visited.
    rs->MoveLast();
    RsRows = int32_t(rs->RecordCount());
    rs->MoveFirst();
    return rs->Fields(QStringLiteral("regtype")).Value().toInt() == ct.layout.regtype;
}

bool dataSource_eof(RunObjects& run)
{
    FS_PROC("RvMisc", "Function dataSource_eof");
    return run.currentRecordset->EOF_();
}

bool dataSource_scan(RunObjects& run, int32_t lineNo, const QStringList& fieldNames)
{
    FS_PROC("RvMisc", "Function dataSource_scan", faults::fsArgs("lineNo", lineNo));
    CsvFieldCount = 0;
    for (const QString& name : fieldNames) {
        // An empty name leaves its slot as it was but still takes a position: A, empty, B fills
        // slots 0 and 2 and counts 3.
        if (!name.isEmpty())
            CsvFields[CsvFieldCount] = run.currentRecordset->Fields(name).Value();
        ++CsvFieldCount;
    }
    return true;
}

void dataSource_next(RunObjects& run)
{
    FS_PROC("RvMisc", "Sub dataSource_next");
    run.currentRecordset->MoveNext();
}

void dataSource_close(comms_t& ct)
{
    FS_PROC("RvMisc", "Sub dataSource_close");
    auto it = openSets().find(&ct);
    if (it != openSets().end()) {
        if (it->second->isOpen())
            it->second->Close();
        openSets().erase(it);
    }
    ct.run.currentRecordset = nullptr;
}
