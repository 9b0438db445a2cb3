/*
 * Reads and replaces the rows of table FDS, one layout for each register and file. loadFdsRow and
 * storeFdsRow work on the database they are given, loadSiteFdsRow on the shared TheDatabase.
 * storeFdsRow deletes before it adds, because loadFdsRow refuses a layout that is there twice.
 */
#include "link/fds_table.h"

#include "faults/fs_guard.h"
#include "link/site_database.h"
#include "platform/dao/dao.h"

#include <QDateTime>

#include <array>

platform::dao::DatabasePtr TheDatabase;

namespace rvlink {

namespace {

// The columns of the field sizes, F1Size to F79Size, by field number.
const QString& sizeColumn(int field)
{
    // Built once, at the first call. Index 0 stays an empty name because fields count from 1, so
    // valid arguments are 1 to 79.
    static const std::array<QString, 80> names = [] {
        std::array<QString, 80> n;
        for (int k = 1; k < int(n.size()); ++k)
            n[size_t(k)] = QStringLiteral("F%1Size").arg(k);
        return n;
    }();
    return names[size_t(field)];
}

}  // namespace

bool loadFdsRow(platform::dao::Database& db, const QString& regno, int16_t file, FDSEntry& f)
{
    FS_PROC("VeltraComms", "Function loadFdsRow", faults::fsArgs("regno", regno, "file", file));
    using namespace platform::dao;
    RecordsetPtr rs = db.OpenRecordset(QStringLiteral("SELECT * FROM FDS WHERE RegisterNumber = ? AND FileNumber = ?"),
                                       dbOpenDynaset, Parameters{regno, int(file)});
    long count = 0;
    if (!rs->isEOF()) {
        // A dynaset's RecordCount covers only the rows visited so far, so the last row is visited
        // before counting. The EOF test comes first because an empty set has no row to move to.
        rs->MoveLast();
        count = rs->RecordCount();
        rs->MoveFirst();
    }
    // No row and duplicate rows end alike, with f unchanged.
    if (count != 1) {
        rs->Close();
        return false;
    }
    f.registerNumber = rs->Fields(QStringLiteral("RegisterNumber")).Value().toString();
    f.FileNumber = int16_t(rs->Fields(QStringLiteral("FileNumber")).Value().toInt());
    // The limit keeps the loop below inside the size arrays: a stored 100 is read as 79.
    f.numfields = int16_t(std::clamp(rs->Fields(QStringLiteral("NumFields")).Value().toInt(), 0, 79));
    f.NumRecords = rs->Fields(QStringLiteral("NumRecords")).Value().toInt();
    f.labelsize = int16_t(rs->Fields(QStringLiteral("LabelSize")).Value().toInt());
    for (int i = 0; i < f.numfields; ++i) {
        const int16_t s = int16_t(rs->Fields(sizeColumn(i + 1)).Value().toInt());
        // One size goes into two arrays: F1Size lands in fieldSize[0] and fieldSizeByNumber[1].
        // Entries past numfields keep what f held before.
        f.fieldSize[i] = s;
        f.fieldSizeByNumber[i + 1] = s;
    }
    rs->Close();
    return true;
}

void storeFdsRow(platform::dao::Database& db, const RegisterLayout& layout, const FDSEntry& row)
{
    FS_PROC("VeltraComms", "Sub storeFdsRow", faults::fsArgs("file", row.FileNumber));
    using namespace platform::dao;
    db.Execute(QStringLiteral("DELETE * FROM FDS WHERE RegisterNumber = ? AND FileNumber = ?"),
               Parameters{row.registerNumber, int(row.FileNumber)});
    RecordsetPtr rs = db.OpenRecordset(QStringLiteral("FDS"), dbOpenTable);
    rs->AddNew();
    rs->Fields(QStringLiteral("RegisterNumber")) = row.registerNumber;
    rs->Fields(QStringLiteral("DateUpdated")) = QDateTime::currentDateTime().toString(Qt::ISODate);
    rs->Fields(QStringLiteral("RegType")) = int(layout.regtype);
    rs->Fields(QStringLiteral("FileNumber")) = int(row.FileNumber);
    rs->Fields(QStringLiteral("NumRecords")) = row.NumRecords;
    rs->Fields(QStringLiteral("NumFields")) = int(row.numfields);
    rs->Fields(QStringLiteral("LabelSize")) = int(row.labelsize);
    // All 79 columns are written whatever numfields says, so entries past it reach the table as
    // the row holds them.
    for (int k = 1; k <= 79; ++k)
        rs->Fields(sizeColumn(k)) = int(row.fieldSizeByNumber[k]);
    rs->Update();
    rs->Close();
}

bool loadSiteFdsRow(const QString& registerNumber, int16_t file, FDSEntry& f)
{
    // Looked up at every call: OpenVeltraDbase replaces the connection.
    return TheDatabase && loadFdsRow(*TheDatabase, registerNumber, file, f);
}

}  // namespace rvlink
