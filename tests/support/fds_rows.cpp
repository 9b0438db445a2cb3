/*
 * Creates a temporary site.mdb with one table, FDS, and publishes it through TheDatabase for as
 * long as the object lives. Rows are written field by field through a table recordset, while
 * reading back goes through rvlink::loadFdsRow, so rows() shows what the link itself would load.
 */
#include "fds_rows.h"

#include "link/fds_table.h"
#include "link/site_database.h"

namespace testsupport {

using namespace platform::dao;

FdsRows::FdsRows()
{
    db_ = DBEngine().Workspaces(0).CreateDatabase(dir_.filePath(QStringLiteral("site.mdb")));
    QString sql = QStringLiteral("CREATE TABLE FDS (RegisterNumber TEXT(50), RegType SHORT, FileNumber SHORT, "
                                 "NumFields SHORT, NumRecords LONG, LabelSize SHORT");
    // Makes F1Size to F79Size, the names add() forms from a size's position, so a list of more
    // than 79 sizes would name a missing column.
    for (int k = 1; k <= 79; ++k)
        sql += QStringLiteral(", F%1Size SHORT").arg(k);
    sql += QStringLiteral(", MaxBlockNo SHORT, DateUpdated TEXT(50))");
    db_->Execute(sql, dbFailOnError);
    TheDatabase = db_;
}

FdsRows::~FdsRows()
{
    // Clears the global only if it still refers to this database; one that a test has put there
    // since stays.
    if (TheDatabase == db_)
        TheDatabase.reset();
    db_->Close();
}

void FdsRows::add(const QString& registerNumber, int16_t file, int32_t records, int16_t labelSize,
                  std::initializer_list<int16_t> sizes)
{
    RecordsetPtr rs = db_->OpenRecordset(QStringLiteral("FDS"), dbOpenTable);
    rs->AddNew();
    rs->Fields(QStringLiteral("RegisterNumber")) = registerNumber;
    rs->Fields(QStringLiteral("FileNumber")) = int(file);
    rs->Fields(QStringLiteral("NumRecords")) = records;
    rs->Fields(QStringLiteral("NumFields")) = int(sizes.size());
    rs->Fields(QStringLiteral("LabelSize")) = int(labelSize);
    int k = 0;
    // k is raised before the name is formed: sizes {6, 4} set NumFields to 2, F1Size to 6 and
    // F2Size to 4, and later size columns are left unassigned.
    for (int16_t s : sizes)
        rs->Fields(QStringLiteral("F%1Size").arg(++k)) = int(s);
    rs->Update();
    rs->Close();
}

void FdsRows::remove(const QString& registerNumber, int16_t file)
{
    db_->Execute(QStringLiteral("DELETE * FROM FDS WHERE RegisterNumber = ? AND FileNumber = ?"),
                 Parameters{registerNumber, int(file)});
}

std::vector<FDSEntry> FdsRows::rows()
{
    std::vector<FDSEntry> out;
    RecordsetPtr rs = db_->OpenRecordset(
        QStringLiteral("SELECT RegisterNumber, FileNumber FROM FDS ORDER BY RegisterNumber, FileNumber"), dbOpenSnapshot);
    for (; !rs->isEOF(); rs->MoveNext()) {
        FDSEntry f;
        rvlink::loadFdsRow(*db_, rs->Fields(QStringLiteral("RegisterNumber")).Value().toString(),
                           int16_t(rs->Fields(QStringLiteral("FileNumber")).Value().toInt()), f);
        out.push_back(f);
    }
    rs->Close();
    return out;
}

}  // namespace testsupport
