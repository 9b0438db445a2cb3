/*
 * Opens a record source on a database file and tells listeners by signal when the rows or the
 * current record change. Refresh closes the old record set, finds or opens the database and wraps
 * the new record set. DataRecordset passes each move to the DAO record set first and signals
 * through its owner afterwards, so a move that throws signals nothing. Refresh and Requery both
 * end in reloaded().
 */
#include "platform/forms/data_control.h"

#include "platform/errors.h"

#include <QFileInfo>

namespace platform::forms {

using namespace platform::dao;

namespace {

// canonicalFilePath() resolves links and ".." but is empty for a file that doesn't exist; the
// absolute path then stands in, so two missing files don't compare equal.
QString samePath(const QString& path)
{
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return canonical.isEmpty() ? fi.absoluteFilePath() : canonical;
}

// The database the workspace already has open on this file, else a new shared handle
// (which shares the workspace's connection to the file).
DatabasePtr openOn(const QString& path)
{
    Workspace& ws = DBEngine().Workspaces(0);
    const QString want = samePath(path);
    for (const DatabasePtr& db : ws.Databases())
        if (db && db->isOpen() && samePath(db->Name()) == want)
            return db;
    return ws.OpenDatabase(path, false, false);
}

}  // namespace

// ---- DataRecordset -----------------------------------------------------------------

void DataRecordset::AbsolutePosition(long position)
{
    rs_->AbsolutePosition(position);
    emit owner_->Reposition();
}

void DataRecordset::Bookmark(const QByteArray& bookmark)
{
    rs_->Bookmark(bookmark);
    emit owner_->Reposition();
}

void DataRecordset::MoveFirst()
{
    rs_->MoveFirst();
    emit owner_->Reposition();
}

void DataRecordset::MoveLast()
{
    rs_->MoveLast();
    emit owner_->Reposition();
}

void DataRecordset::MoveNext()
{
    rs_->MoveNext();
    emit owner_->Reposition();
}

void DataRecordset::MovePrevious()
{
    rs_->MovePrevious();
    emit owner_->Reposition();
}

void DataRecordset::FindFirst(const QString& criteria, const Parameters& params)
{
    rs_->FindFirst(criteria, params);
    // A failed search raises no Reposition.
    if (!rs_->NoMatch())
        emit owner_->Reposition();
}

void DataRecordset::FindNext(const QString& criteria, const Parameters& params)
{
    rs_->FindNext(criteria, params);
    if (!rs_->NoMatch())
        emit owner_->Reposition();
}

void DataRecordset::Requery()
{
    rs_->Requery();
    owner_->reloaded();
}

// ---- DataControl -------------------------------------------------------------------

DataControl::DataControl(QObject* parent) : QObject(parent) {}

DataControl::~DataControl()
{
    // An exception leaving a destructor would end the program, so a RuntimeError from Close is
    // dropped.
    try {
        if (recordset_)
            recordset_->rs().Close();
    } catch (const RuntimeError&) {
    }
}

void DataControl::setRecordSource(const QString& sql, const Parameters& params)
{
    recordSource_ = sql;
    params_ = params;
}

void DataControl::Refresh()
{
    if (recordset_) {
        // Moved out first, so recordset_ stays null if a later step throws, and Recordset() then
        // raises 91.
        auto old = std::move(recordset_);
        try {
            old->rs().Close();
        } catch (const RuntimeError&) {
        }
    }
    if (databaseName_.isEmpty())
        platform::raise(3024, QStringLiteral("Could not find file ''."), QStringLiteral("DAO.Workspace"));
    db_ = openOn(databaseName_);
    // Listeners get recordsetReloaded without Reposition here, and must check hasRecordset()
    // before calling Recordset().
    if (recordSource_.trimmed().isEmpty()) {
        emit recordsetReloaded();
        return;
    }
    RecordsetPtr rs = db_->OpenRecordset(recordSource_, recordsetType_, 0, params_);
    // Stored before reloaded(), which dereferences recordset_.
    recordset_.reset(new DataRecordset(this, std::move(rs)));
    reloaded();
}

DataRecordset& DataControl::Recordset()
{
    if (!recordset_)
        platform::raise(91, {}, QStringLiteral("Data"));
    return *recordset_;
}

void DataControl::reloaded()
{
    // The full count, as a bound grid needs it, then back to the first record.
    platform::dao::Recordset& rs = recordset_->rs();
    // BOF and EOF together mean no rows, so there is nothing to move to. These moves bypass
    // DataRecordset, leaving one Reposition at the end.
    if (!rs.EOF_() || !rs.BOF()) {
        rs.MoveLast();
        rs.MoveFirst();
    }
    emit recordsetReloaded();
    emit Reposition();
}

}  // namespace platform::forms
