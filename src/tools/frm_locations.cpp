/*
 * Keeps the list of numbered locations in the open database's LocationMaster and, on Close, writes
 * each other listed database its own entry. The grid shows the rows; Add and Edit go through
 * edit_, which calls back into addLocation or editLocation, and these show the dialog. The dialog
 * hands its answer back through the form's public fields, so runDialog has to return true before
 * Primary2Db may use them. Changes to the open list run inside listChanged, which turns a storage
 * failure into a message. Closing runs copyLocations under the same guard before the window
 * unloads.
 */
#include "tools/frm_locations.h"

#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"
#include "tools/frm_add_edit_locations.h"
#include "tools/main_transaction.h"
#include "tools/tools_hooks.h"

#include <QDateTime>
#include <QFileInfo>
#include <QScopedValueRollback>
#include <vector>

using namespace platform::forms;
using platform::dao::Parameters;

namespace {
constexpr const char* kModule = "frmLocations";

// The file a path names once links and letter case are resolved; "" when
// it does not exist.
QString canonical(const QString& path)
{
    if (path.isEmpty())
        return {};
    return QFileInfo(platform::os::localPath(path)).canonicalFilePath();
}

// One list row held by value, so that the recordset can be closed before other databases are
// opened and before a row of LocationMaster is deleted.
struct Location {
    int16_t number;
    QString description, database;
    QVariant updated;
};
}  // namespace

void ShowLocationsForm()
{
    FS_PROC("frmMain", "Sub ShowLocationsForm");
    frmLocations::instance().Show(vbModal, tools::hooks().mainWindow());
}

namespace {
using F = frmLocations;
constexpr WindowRow kWindow = {"Edit ECR Locations", BorderStyle::FixedDialog, StartUpPosition::CenterOwner, 9330,
                               6375};
// Each rect is left, top, width and height: the grid starts at 480 and is 5145 high, so it ends at
// 5625, above the buttons at 5760. The member entry names the pointer that buildControls fills,
// and click the method a press runs.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "lblLocInfo", .rect = {360, 120, 8655, 375}, .flags = flag::AlignCenter,
     .member = to<&F::lblLocInfo>},
    {.kind = Kind::Grid, .name = "vsFgLocations", .rect = {240, 480, 8805, 5145}, .member = to<&F::vsFgLocations>},
    {.kind = Kind::Button, .name = "btAdd", .caption = "&Add", .rect = {240, 5760, 1335, 405}, .member = to<&F::btAdd>,
     .click = call<&F::btAdd_Click>},
    {.kind = Kind::Button, .name = "btEdit", .caption = "&Edit", .rect = {1800, 5760, 1335, 405},
     .member = to<&F::btEdit>, .click = call<&F::btEdit_Click>},
    {.kind = Kind::Button, .name = "btDelete", .caption = "&Delete", .rect = {3360, 5760, 1335, 405},
     .member = to<&F::btDelete>, .click = call<&F::btDelete_Click>},
    {.kind = Kind::Label, .name = "lblInfo", .caption = "DoubleClick in the grid to Add/Edit the data",
     .rect = {4965, 5760, 2805, 435}, .flags = flag::AlignCenter | flag::WordWrap | flag::Bold,
     .member = to<&F::lblInfo>},
    {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {8040, 5760, 975, 405},
     .flags = flag::Cancel | flag::NoValidation, .member = to<&F::btClose>, .click = call<&F::btClose_Click>},
};
}  // namespace

frmLocations::frmLocations() : FormInstance(QStringLiteral("frmLocations"))
{
    setUpWindow(*this, kWindow);
    // The grid's data control is no control a table makes.
    datLocations = new DataControl(this);
    datLocations->setObjectName(QStringLiteral("datLocations"));
    // This has to come before the RecordGrid is made, because vsFgLocations has no value until the
    // table is built.
    buildControls(*this, kControls);
    grid_ = new RecordGrid(vsFgLocations, datLocations);
    // The three columns match, in order, those selected in SetLocationRecordsource.
    grid_->setUp({{600, FlexGrid::flexAlignCenterCenter},
                  {3000, FlexGrid::flexAlignLeftCenter},
                  {4005, FlexGrid::flexAlignLeftCenter}},
                 2);
    // The list is neither sorted by its headings nor searched by typing.
    vsFgLocations->setExplorerBar(FlexGrid::flexExNone);
    vsFgLocations->setAutoSearch(FlexGrid::flexSearchNone);
    connect(vsFgLocations, &FlexGrid::DblClick, this, [this] { vsFgLocations_DblClick(); });
    EditCommands::Setup commands;
    commands.form = this;
    commands.dialog = true;
    edit_.setUp(std::move(commands));
    // Any state other than Adding is taken as an edit. The form is captured by pointer, which
    // holds because edit_ is a member of it.
    edit_.runDialog = [this](int32_t state) {
        if (state == EditCommands::Adding)
            addLocation();
        else
            editLocation();
    };
}

// While bLoading is set, btClose_Click returns at once, so copyLocations cannot start from a
// half-loaded window. The rollback restores the flag on an exception too.
void frmLocations::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Also when the database refuses the rows: Close closes the window.
    const QScopedValueRollback<bool> loading(bLoading, true);
    grid_->fitRows(21);
    SetLocationRecordsource();
    lblLocInfo->setCaption(QStringLiteral("Locations are linked to valid ") + appTitle() +
                           QStringLiteral(" databases.  Multiple locations can share the same database."));
    setMousePointer(vbDefault);
    btAdd->setEnabled(true);
    btClose->setEnabled(true);
    // With an empty list there is nothing to edit or delete, which leaves Add and Close.
    btEdit->setEnabled(grid_->hasRows());
    btDelete->setEnabled(grid_->hasRows());
}

// The column order is relied on elsewhere: editLocation and btDelete_Click read the number from
// column 0 and the description from column 1, and editLocation the database path from column 2.
// Reordering the SELECT means changing those reads too.
void frmLocations::SetLocationRecordsource()
{
    FS_PROC(kModule, "Sub SetLocationRecordsource");
    grid_->open(QStringLiteral("SELECT LocNum AS [Loc #], LocDesc AS [Location Description], "
                               "LocDatabaseName AS [Location Database Name] FROM LocationMaster ORDER BY LocNum ASC"));
}

// Close's Cancel property follows its enabled state, so Escape stops pressing Close when the
// button is disabled.
void frmLocations::SetupCmdButtons(bool Add_state, bool Edit_state, bool Delete_state, bool Close_state)
{
    btAdd->setEnabled(Add_state);
    btDelete->setEnabled(Delete_state);
    btEdit->setEnabled(Edit_state);
    btClose->setEnabled(Close_state);
    btClose->setCancel(Close_state);
}

bool frmLocations::runDialog()
{
    // Set before the dialog shows, so that a dialog which closes without writing the flag counts
    // as cancelled. Show is modal, so the flag is read after the dialog has gone.
    bAddEditLocationCancelled = true;
    frmAddEditLocations::instance().Show(vbModal, this);
    return !bAddEditLocationCancelled;
}

void frmLocations::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    // Painting is held off while the row is added and the list read again, which avoids showing
    // the steps in between.
    vsFgLocations->setRedraw(FlexGrid::flexRDNone);
    edit_.add();
    vsFgLocations->setRedraw(FlexGrid::flexRDBuffered);
}

// Work on the open database's list: a database that cannot take it (busy,
// locked, full) leaves the list as it was and says why; false then.
bool frmLocations::listChanged(const std::function<void()>& work)
{
    FS_PROC(kModule, "Function listChanged");
    // storageFault runs the work and answers with the fault's text; an empty text means that it
    // succeeded.
    const QString fault = database::storageFault(work);
    if (fault.isEmpty())
        return true;
    MsgBox(QStringLiteral("The Locations could not be updated (") + fault +
               QStringLiteral(").  They have been left as they were."),
           vbOKOnly + vbCritical, QStringLiteral("Error Updating Locations"));
    return false;
}

void frmLocations::addLocation()
{
    // The order matters: a cancelled dialog ends the test before addRow, so stale dialog fields
    // are not stored. Once addRow has run without a fault, Edit and Delete can be enabled, because
    // a row with that number exists whether it was added now or found.
    if (runDialog() && listChanged([&] { addRow(); })) {
        SetupCmdButtons(true, true, true, true);
        btAdd->setDefault(false);
    }
}

// Looks the number up first, and adds a row when no record has it.
void frmLocations::addRow()
{
    FS_PROC(kModule, "Sub addRow");
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * from LocationMaster where LocNum = ?"),
                                         platform::dao::dbOpenSnapshot, Parameters{int(LocationLocNum)});
    const QString number = QString::number(LocationLocNum);
    if (!rs->EOF_()) {
        bool samePath = false;
        // Stops at the first record with the same path. The texts are compared exactly, so
        // C:\Site\a.mdb and c:\site\a.mdb count as different paths here, unlike in copyLocations,
        // which compares resolved files.
        for (; !rs->EOF_() && !samePath; rs->MoveNext())
            samePath = rs->Fields(QStringLiteral("LocDatabaseName")).text() == LocationDatabaseName;
        rs->Close();
        if (samePath) {
            MsgBox(QStringLiteral("Location ") + number + QStringLiteral(", using Database ") + LocationDatabaseName +
                       QStringLiteral(" already exists."),
                   vbOKOnly + vbInformation, QStringLiteral("Add Location Error"));
            // The list is read again before selecting, so the existing entry can be found even if
            // the grid did not show it yet.
            SetLocationRecordsource();
            grid_->selectKey(number);
        }
        // The number with another path: nothing is added, nothing is said.
    } else {
        rs->Close();
        Primary2Db(true);
        SetLocationRecordsource();
        if (grid_->hasRows())
            grid_->selectKey(number);
    }
}

void frmLocations::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    const int32_t row = vsFgLocations->Row();
    // Without a data row under the cursor, as in an empty list, there is nothing to load into the
    // dialog.
    if (!grid_->isDataRow(row))
        return;
    vsFgLocations->setRedraw(FlexGrid::flexRDNone);
    edit_.edit();
    vsFgLocations->setRedraw(FlexGrid::flexRDBuffered);
}

// Fills the dialog from the grid row before showing it. This works because runDialog shows the
// same frmAddEditLocations instance. The number is kept as text from before the edit, so the row
// can be selected again after the requery.
void frmLocations::editLocation()
{
    const int32_t row = vsFgLocations->Row();
    const QString number = platform::vb::NullSafeNum(grid_->key(row, 0)).toString();
    setDefaultButton(btEdit);
    frmAddEditLocations& dialog = frmAddEditLocations::instance();
    dialog.mebLocNum->setText(number);
    dialog.txtLocDesc->setText(grid_->key(row, 1));
    dialog.txtDatabaseName->setText(grid_->key(row, 2));
    if (runDialog()) {
        setDefaultButton(nullptr);
        // The result is not needed: listChanged has already reported a failure, and the focus goes
        // back to Edit either way.
        listChanged([&] {
            Primary2Db(false);
            grid_->requery();
            grid_->selectKey(number);
        });
        focusIfShown(btEdit);
    }
}

// Writes the dialog's fields to LocationMaster, as a new record or over the one whose number is
// LocationLocNum. The number itself is written for a new record alone.
void frmLocations::Primary2Db(bool add)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add));
    platform::dao::RecordsetPtr rs;
    if (add) {
        rs = TheDatabase->OpenRecordset(QStringLiteral("LocationMaster"), platform::dao::dbOpenDynaset);
        rs->AddNew();
        rs->Fields(QStringLiteral("LocNum")) = int(LocationLocNum);
    } else {
        rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * from LocationMaster where LocNum = ?"),
                                        platform::dao::dbOpenDynaset, Parameters{int(LocationLocNum)});
        // The record may have been deleted since the grid was read; then nothing is written.
        if (rs->EOF_()) {
            rs->Close();
            return;
        }
        rs->Edit();
    }
    // Both branches arrive with the record open for writing, after AddNew or Edit. Nothing is
    // stored until Update.
    rs->Fields(QStringLiteral("LocDesc")) = LocationLocDesc;
    rs->Fields(QStringLiteral("LocDatabaseName")) = LocationDatabaseName;
    // This stamp travels with the entry when copyLocations writes it to the location's own
    // database.
    rs->Fields(QStringLiteral("DateUpdated")) = QDateTime::currentDateTime();
    rs->Update();
    rs->Close();
}

void frmLocations::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    int32_t row = vsFgLocations->Row();
    if (!grid_->isDataRow(row))
        return;
    setMousePointer(vbHourglass);
    vsFgLocations->setRedraw(FlexGrid::flexRDNone);
    const QString number = grid_->key(row, 0);
    // No is the default button, so a stray Enter does not delete. The deletion is the second half
    // of the condition and runs after a Yes.
    if (MsgBox(QStringLiteral("Please confirm deletion of Location ") + number + QStringLiteral(", ") +
                   grid_->key(row, 1) + QLatin1Char('.'),
               vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Delete Location")) == vbYes &&
        listChanged([&] {
            // dbFailOnError makes a refused deletion raise an error, which listChanged needs in
            // order to report it.
            TheDatabase->Execute(QStringLiteral("DELETE * FROM LocationMaster WHERE [LocNum] = ?"),
                                 platform::dao::dbFailOnError, Parameters{number.toInt()});
            ReQueryData(row, true);
        })) {
        if (!grid_->hasRows()) {
            btEdit->setEnabled(false);
            btDelete->setEnabled(false);
        }
        btAdd->setEnabled(true);
    }
    // Reached after No and after a reported failure as well, so painting and the pointer are
    // restored in those cases too.
    vsFgLocations->setRedraw(FlexGrid::flexRDBuffered);
    setMousePointer(vbDefault);
}

void frmLocations::ReQueryData(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub ReQueryData", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    grid_->requery(row_to_Set, is_Delete);
}

void frmLocations::vsFgLocations_DblClick()
{
    FS_PROC(kModule, "Sub vsFgLocations_DblClick");
    // MouseRow gives -1 when the pointer is over no row, so a double click on the empty area adds.
    // A row that holds no data, such as the heading, does nothing.
    const int row = vsFgLocations->MouseRow();
    if (row == -1)
        btAdd_Click();
    else if (grid_->isDataRow(row))
        btEdit_Click();
}

void frmLocations::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    if (bLoading)
        return;
    setMousePointer(vbHourglass);
    // The result is ignored on purpose of closing: after a reported failure the window still
    // unloads.
    listChanged([&] { copyLocations(); });
    setMousePointer(vbDefault);
    Unload(vbFormCode);
}

// Replaces the whole LocationMaster of each target with one record. A database that cannot be
// opened or written is reported and the loop goes on to the next; an error on the open database's
// own list passes up to listChanged.
void frmLocations::copyLocations()
{
    FS_PROC(kModule, "Sub copyLocations");
    const QString own = canonical(currentDatabasePath);
    bool again = true;
    // A new pass follows a deletion from the list and nothing else, so the loop ends. With
    // locations 2 and 3, where 3's database lacks the table: 2 is copied, 3 is removed, the second
    // pass reads 2 alone, copies it again and stops.
    while (again) {
        again = false;
        // In number order, so the location a shared database keeps is the highest one.
        std::vector<Location> rows;
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT * FROM LocationMaster WHERE LocDatabaseName <> ? ORDER BY LocNum"),
            platform::dao::dbOpenSnapshot, Parameters{currentDatabasePath});
        for (; !rs->EOF_(); rs->MoveNext())
            rows.push_back({int16_t(rs->Fields(QStringLiteral("LocNum")).Value().toInt()),
                            rs->Fields(QStringLiteral("LocDesc")).text(),
                            rs->Fields(QStringLiteral("LocDatabaseName")).text(),
                            rs->Fields(QStringLiteral("DateUpdated")).Value()});
        rs->Close();
        for (const Location& loc : rows) {
            // The open database under another spelling of its path keeps its own list.
            const QString target = canonical(loc.database);
            // canonical gives an empty text for a missing file, so own is tested first; otherwise
            // an unresolved own path would match each missing target and skip it silently. A
            // missing target goes on to OpenDatabase.
            if (!own.isEmpty() && target == own)
                continue;
            const QString number = QString::number(loc.number);
            platform::dao::DatabasePtr db;
            try {
                db = mainWorkspace->OpenDatabase(platform::os::localPath(loc.database));
            } catch (const platform::RuntimeError& e) {
                platform::noteError(e);
                MsgBox(QStringLiteral("The database '") + loc.database + QStringLiteral("' of location ") + number +
                           QStringLiteral(", '") + loc.description +
                           QStringLiteral("' could not be opened (") + e.description() +
                           QStringLiteral(").  Its entry has not been updated."),
                       vbOKOnly + vbCritical, QStringLiteral("Error Updating Locations"));
                continue;
            }
            // The file opens as a database but has no location list, so its entry is dropped from
            // the open database's list after the message.
            if (!findTbl(*db, QStringLiteral("LocationMaster"))) {
                db->Close();
                MsgBox(QStringLiteral("We're not sure what's going on here.  The database '") + loc.database +
                           QStringLiteral("' doesn't appear to be the same database when location ") + number +
                           QStringLiteral(", '") + loc.description +
                           QStringLiteral("' was added.  You will need to add this location again after first "
                                          "opening the database with ") +
                           appTitle() + QLatin1Char('.'),
                       vbOKOnly + vbCritical, QStringLiteral("Error Updating Locations"));
                auto gone = TheDatabase->OpenRecordset(QStringLiteral("SELECT * from LocationMaster where LocNum = ?"),
                                                       platform::dao::dbOpenDynaset, Parameters{int(loc.number)});
                // Removed, the list is read again (rows copied before are copied again).
                again = !gone->EOF_();
                if (again)
                    gone->Delete();
                gone->Close();
                // The rows in memory no longer match the table, so this pass is abandoned. If the
                // record was already gone, the pass simply continues.
                if (again)
                    break;
                continue;
            }
            try {
                // Deleting the old rows and adding the new one belong together: a failure in
                // between must not leave the other database with an empty list.
                inMainTransaction([&] {
                    db->Execute(QStringLiteral("Delete * from LocationMaster"), platform::dao::dbFailOnError);
                    auto add = db->OpenRecordset(QStringLiteral("LocationMaster"), platform::dao::dbOpenDynaset);
                    add->AddNew();
                    add->Fields(QStringLiteral("LocNum")) = int(loc.number);
                    add->Fields(QStringLiteral("LocDesc")) = loc.description;
                    add->Fields(QStringLiteral("LocDatabaseName")) = loc.database;
                    // An entry whose DateUpdated is null or blank gets the current time instead.
                    const bool stamped = loc.updated.isValid() && !loc.updated.toString().isEmpty();
                    add->Fields(QStringLiteral("DateUpdated")) =
                        stamped ? loc.updated : QVariant(QDateTime::currentDateTime());
                    add->Update();
                    add->Close();
                });
            } catch (const platform::RuntimeError& e) {
                platform::noteError(e);
                MsgBox(QStringLiteral("The locations of the database '") + loc.database +
                           QStringLiteral("' could not be updated (") + e.description() +
                           QStringLiteral(").  It has been left as it was."),
                       vbOKOnly + vbCritical, QStringLiteral("Error Updating Locations"));
            }
            // Reached after success and after a caught error alike, so the database is closed
            // before the next one is opened.
            db->Close();
        }
    }
}
