#pragma once
// The data control: a record source on a database file, with the record set it
// opens and the Reposition event. It never shows; grids bind to it.
//
//   datProducts->setDatabaseName(currentDatabasePath());
//   datProducts->setRecordSource("SELECT ... WHERE RegisterNumber = ? ORDER BY Code14", {reg});
//   datProducts->Refresh();                         // opens, reloads bound grids, Reposition
//   datProducts->Recordset().AbsolutePosition(r - 1);  // Reposition again

#include "platform/dao/dao.h"

#include <QObject>
#include <QString>

namespace platform::forms {

class DataControl;

// The data control's record set: the moves made through it raise the control's
// Reposition, Requery reloads the bound grids. rs() is the record set itself
// (moves made there raise nothing).
class DataRecordset {
public:
    platform::dao::Recordset& rs() const { return *rs_; }

    long RecordCount() const { return rs_->RecordCount(); }
    bool BOF() const { return rs_->BOF(); }
    bool EOF_() const { return rs_->EOF_(); }
    bool NoMatch() const { return rs_->NoMatch(); }
    int EditMode() const { return rs_->EditMode(); }
    long AbsolutePosition() const { return rs_->AbsolutePosition(); }
    void AbsolutePosition(long position);
    QByteArray Bookmark() const { return rs_->Bookmark(); }
    void Bookmark(const QByteArray& bookmark);
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void FindFirst(const QString& criteria, const platform::dao::Parameters& params = {});
    void FindNext(const QString& criteria, const platform::dao::Parameters& params = {});
    platform::dao::FieldList& Fields() { return rs_->Fields(); }
    platform::dao::Field& Fields(int index) { return rs_->Fields(index); }
    platform::dao::Field& Fields(const QString& name) { return rs_->Fields(name); }
    platform::dao::Field& operator[](const QString& name) { return rs_->Fields(name); }
    // Reads the rows again (parameters kept), reloads the bound grids, Reposition.
    void Requery();

private:
    friend class DataControl;
    DataRecordset(DataControl* owner, platform::dao::RecordsetPtr rs) : owner_(owner), rs_(std::move(rs)) {}
    DataControl* owner_;
    platform::dao::RecordsetPtr rs_;
};

class DataControl : public QObject {
    Q_OBJECT
public:
    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    void setDatabaseName(const QString& path) { databaseName_ = path; }
    QString RecordSource() const { return recordSource_; }
    // A SELECT (or table name); outside values go in params, never in the text.
    void setRecordSource(const QString& sql, const platform::dao::Parameters& params = {});
    const platform::dao::Parameters& parameters() const { return params_; }

    // Opens the record source on the database (the connection the program already
    // has open on that file, so uncommitted writes are seen), moves to its first
    // record, reloads bound grids and raises Reposition. An empty record source
    // closes the record set. 3024 when no database is named.
    void Refresh();
    bool hasRecordset() const { return recordset_ != nullptr; }
    // 91 while no record set is open.
    DataRecordset& Recordset();
    platform::dao::DatabasePtr Database() const { return db_; }

signals:
    // The current record changed: opened, requeried, moved.
    void Reposition();
    // The record set was opened or read again (bound grids reload).
    void recordsetReloaded();

private:
    friend class DataRecordset;
    void reloaded();

    QString databaseName_, recordSource_;
    platform::dao::Parameters params_;
    int recordsetType_ = platform::dao::dbOpenDynaset;
    platform::dao::DatabasePtr db_;
    std::unique_ptr<DataRecordset> recordset_;
};

}  // namespace platform::forms
