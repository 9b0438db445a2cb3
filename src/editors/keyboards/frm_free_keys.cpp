/*
 * Shows the free keys of one register and stores a new function for a key as soon as it is chosen.
 * Choosing a register runs cbRegno_Click, which reads the joined key rows into FreeKeyList and the
 * grid, then the catalogue into KeyFunctionList. An edit finds the entry behind the grid row,
 * passes it to the modal chooser through globals, and then updates the database, the list and the
 * grid in that order. Queries and writes take the register from currentComms, so a register must
 * have been chosen first.
 */
#include "editors/keyboards/frm_free_keys.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/keyboards/frm_fkey_edit.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/menus.h"
#include "platform/forms/vb.h"

#include <QApplication>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;

std::vector<FreeKeyEntry> FreeKeyList;
std::vector<KeyFunctionEntry> KeyFunctionList;
int16_t EditKeyNumber = 0;
QString EditKeyFunction;
int16_t ChosenFunctionIndex = 0;
QString ChosenKeyFunction;

namespace {

constexpr const char* kModule = "frmFreeKeys";

using F = frmFreeKeys;
constexpr WindowRow kWindow = {"Edit Free Keys", BorderStyle::FixedSingle, StartUpPosition::CenterScreen, 5655, 7950};
constexpr auto kGrid =
    keyGridRows<F, &F::lblNoDatamessage, &F::vsFgFreeKeys>("lblNoDatamessage", "vsFgFreeKeys", 6180, 900);
// The grid's pop-up menu, never shown in a menu bar.
constexpr MenuRow kMenus[] = {
    {.name = "mnuEdit", .caption = "&Edit", .flags = flag::Hidden},
    {.name = "mnuEditFunction", .caption = "Edit Key Function", .parent = "mnuEdit",
     .click = call<&F::mnuEditFunction_Click>},
};

}  // namespace

frmFreeKeys::frmFreeKeys() : FormInstance(QStringLiteral("frmFreeKeys"))
{
    setUpKeyboardWindow(*this, kWindow);
    buildControls(*this, kGrid);
    // The menu items are fetched by name, so these strings must match the names in kMenus.
    const MenuSet menus = buildMenus(*this, kMenus);
    mnuEdit = menus.get(QStringLiteral("mnuEdit"));
    mnuEditFunction = menus.get(QStringLiteral("mnuEditFunction"));
    // Made after buildControls, which sets the vsFgFreeKeys pointer that it wraps.
    keys_ = new KeyGrid(vsFgFreeKeys,
                        {{795, FlexGrid::flexAlignCenterCenter}, {4305, FlexGrid::flexAlignCenterCenter}});

    vsFgFreeKeys->setTextMatrix(0, 0, QStringLiteral("Key"));
    vsFgFreeKeys->setTextMatrix(0, 1, QStringLiteral("Key Function"));
    keys_->setLabels(lblSearchHelp, lblNoDatamessage);
    keys_->trackCurrentCell();
    keys_->setPopupMenu(this, mnuEdit);
    // Activating a row and the menu item both lead to editFreeKeyFunction, so the two ways of
    // editing cannot drift apart.
    keys_->activated = [this] { editFreeKeyFunction(); };
    ecr.chosen = [this] { cbRegno_Click(); };
}

void frmFreeKeys::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    lblNoDatamessage->setCaption(QStringLiteral("There is no Free Key Data available to Edit for this ECR."));
    lblSearchHelp->setCaption(QStringLiteral("To search the grid, click in a column and start typing.\r\n"
                                             "To sort the grid, click on a column heading.\r\n"
                                             "\r\n"
                                             "Edit selected row by Double-Clicking or pressing Enter."));
    keys_->fitRows();
}

void frmFreeKeys::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    ecr.activate(195);
}

void frmFreeKeys::Form_Unload(bool& Cancel)
{
    FS_PROC(kModule, "Sub Form_Unload", faults::fsArgs("Cancel", Cancel));
    setMousePointer(vbDefault);
}

QString frmFreeKeys::WhichFunctionTable()
{
    return freeKeyFunctionTable();
}

QString frmFreeKeys::GenFreekeyQuery() const
{
    FS_PROC(kModule, "Function GenFreekeyQuery");
    // The register number is the statement's parameter; the catalogue's name
    // comes from the register-type table.
    const QString t = WhichFunctionTable();
    // The left join keeps a free key whose value is not in the catalogue; its function name then
    // comes back null. A table name cannot be a bound parameter, so it is joined into the text.
    // The order by key number decides which list position and which grid row a key gets.
    return QStringLiteral("SELECT FreeKey.KeyNumber, FreeKey.RegisterNumber, FreeKey.KeyValue, ") + t +
           QStringLiteral(".KeyFunction FROM FreeKey LEFT JOIN ") + t + QStringLiteral(" ON FreeKey.KeyValue = ") + t +
           QStringLiteral(".KeyValue WHERE FreeKey.RegisterNumber = ? ORDER BY FreeKey.KeyNumber ");
}

void frmFreeKeys::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    // The frame has shown the register and set currentComms. A register of
    // type 0, or whose catalogue the database lacks, shows as one without
    // data: the keys of the register shown before are never offered for it.
    if (currentComms.layout.regtype == 0 || !catalogueExists(WhichFunctionTable())) {
        keys_->showData(false);
        return;
    }
    // Lives until the function returns, so it covers the whole fill as well as the early return
    // without data.
    KeyGrid::Filling filling(*keys_);
    const QString regno = currentComms.layout.registerNumber();
    auto rs = TheDatabase->OpenRecordset(GenFreekeyQuery(), dbOpenSnapshot, {regno});
    if (!AnyData(*rs)) {
        rs->Close();
        keys_->showData(false);  // the lists keep what they held
        return;
    }
    // A DAO recordset counts just the records visited so far, so it must go to the last one before
    // RecordCount gives the total, and back to the first before reading.
    rs->MoveLast();
    const int32_t n = rs->RecordCount();
    rs->MoveFirst();
    // One entry more than there are rows, as position 0 stays unused: 40 keys give 41 entries,
    // filled from 1 to 40. The assignment also drops the entries of the register shown before.
    FreeKeyList.assign(size_t(n) + 1, FreeKeyEntry{});
    keys_->setDataRows(n);
    for (int32_t p = 1; p <= n && !rs->EOF_(); ++p, rs->MoveNext()) {
        FreeKeyEntry& e = FreeKeyList[size_t(p)];
        e.KeyNumber = int16_t(rs->Fields(QStringLiteral("KeyNumber")).Value().toInt());
        e.KeyValue = rs->Fields(QStringLiteral("KeyValue")).Value().toInt();
        // A key without a catalogue row has a null name here, which becomes an empty text in the
        // list and the grid.
        e.KeyFunction = NullSafeStr(rs->Fields(QStringLiteral("KeyFunction")).Value()).toString();
        vsFgFreeKeys->setTextMatrix(p, 0, QString::number(e.KeyNumber));
        vsFgFreeKeys->setTextMatrix(p, 1, e.KeyFunction);
    }
    rs->Close();
    // Sorted by name because the chooser lists the entries in this order and hands back a position
    // in it.
    KeyFunctionList = readKeyFunctions(QStringLiteral("select * from ") + WhichFunctionTable() +
                                       QStringLiteral(" order by KeyFunction"));
    // The blank entry moves the first real function to position 1, which is the numbering the
    // chooser counts with.
    KeyFunctionList.insert(KeyFunctionList.begin(), KeyFunctionEntry{});
    keys_->showData(true);
}

// The result points into FreeKeyList, so it must not be kept past the next load, which assigns the
// vector anew. Null means that the row shows no key or that the list has no entry with its number.
FreeKeyEntry* frmFreeKeys::entryOfRow(int32_t row)
{
    // A row is tied to its key by the number it shows, whatever the order on screen.
    const int32_t key = keys_->keyOfRow(row);
    if (key < 0)
        return nullptr;
    for (size_t p = 1; p < FreeKeyList.size(); ++p)
        if (FreeKeyList[p].KeyNumber == key)
            return &FreeKeyList[p];
    return nullptr;
}

void frmFreeKeys::mnuEditFunction_Click()
{
    FS_PROC(kModule, "Sub mnuEditFunction_Click");
    editFreeKeyFunction();
}

void frmFreeKeys::editFreeKeyFunction()
{
    FS_PROC(kModule, "Sub editFreeKeyFunction");
    // Copied before the chooser opens, so that the cell updated afterwards belongs to the row the
    // edit began with, even if the shared mouse row has changed meanwhile.
    const int32_t row = GridMouseRow;
    FreeKeyEntry* entry = entryOfRow(row);
    if (!entry)
        return;  // the heading, no row, or no load that found data
    // Both must be set before Show, as the chooser reads them while it loads.
    EditKeyNumber = entry->KeyNumber;
    EditKeyFunction = entry->KeyFunction;
    setMousePointer(vbHourglass);
    // Modal: the call returns when the chooser has closed, so FKeyEdit and the Chosen globals can
    // be read straight after it.
    frFkeyEdit::instance().Show(vbModal, this);
    if (!FKeyEdit)
        return;
    // A negative index turns into a very large size_t here, so the one comparison below refuses it
    // together with positions past the end.
    const size_t chosen = size_t(ChosenFunctionIndex);
    if (chosen >= KeyFunctionList.size())
        return;
    // The list and the grid take the choice once the row holds it.
    FreeKeyEntry changed = *entry;
    // The key value is what gets stored; the name is kept for display and is looked up again
    // through the join at the next load.
    changed.KeyValue = KeyFunctionList[chosen].KeyValue;
    changed.KeyFunction = ChosenKeyFunction;
    WriteChangeToDb(changed);
    *entry = changed;
    vsFgFreeKeys->setRow(row);
    vsFgFreeKeys->setCol(1);
    vsFgFreeKeys->setTextMatrix(row, 1, ChosenKeyFunction);
}

void frmFreeKeys::WriteChangeToDb(const FreeKeyEntry& entry)
{
    FS_PROC(kModule, "Sub WriteChangeToDb");
    // Opened as a dynaset because a DAO snapshot cannot be edited.
    auto rs =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM FreeKey WHERE RegisterNumber = ? AND KeyNumber = ?"),
                                   dbOpenDynaset, {currentComms.layout.registerNumber(), entry.KeyNumber});
    // A key whose row has gone keeps the choice on screen only.
    if (AnyData(*rs)) {
        // DAO takes field changes between Edit and Update; closing without Update would discard
        // them.
        rs->Edit();
        rs->Fields(QStringLiteral("KeyValue")).setValue(entry.KeyValue);
        rs->Update();
    }
    rs->Close();
}

void frmFreeKeys::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    ecr.close();
}
