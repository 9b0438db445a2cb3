/*
 * Lets the user view, add, change and delete the EANs linked to one PLU. Form_Load opens the grid
 * on that PLU's links, and the grid's showRecord callback runs Primary2Right, which reads the
 * current link back into txtEAN. The buttons only forward to edit_, which does its work through
 * the callbacks set in wireCommands: validation, saving through Primary2Db, showing the result,
 * and deletion. The static strLinkedPluNum must be set before the window loads, because each
 * statement here filters by it. savedEan_ carries the stored EAN from the save callback to
 * showSaved.
 */
#include "editors/products/frm_linked_ean.h"

#include "common/null_safe.h"
#include "common/forms/record_grid.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QDate>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;

namespace {

constexpr const char* kModule = "frmLinkedEAN";
// Decimal text of 0xFFFFFF, kept as a string because ChangeControlState takes text and converts it
// with toLong.
const QString kWhiteColour = QStringLiteral("16777215");

using F = frmLinkedEAN;
constexpr WindowRow kWindow = {"Edit Links", BorderStyle::FixedSingle, StartUpPosition::CenterOwner, 3150, 6600};
// Each row ties a control to its member pointer and, for buttons, to a click handler. btCancel
// alone carries flag::NoValidation, since cancelling has to work while txtEAN holds text that
// txtEAN_Validate rejects.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Label, .name = "lblPluNum", .rect = {360, 120, 2535, 255}, .member = to<&F::lblPluNum>},
    {.kind = Kind::Label, .name = "lblPludesc", .rect = {360, 420, 2535, 255}, .member = to<&F::lblPludesc>},
    {.kind = Kind::Grid, .name = "vsFgLinkedEan", .rect = {360, 720, 2445, 3705}, .font = {"MS Sans Serif", 8.25},
     .member = to<&F::vsFgLinkedEan>},
    {.kind = Kind::Text, .name = "txtEAN", .rect = {360, 4560, 2415, 375}, .flags = flag::AlignRight,
     .member = to<&F::txtEAN>},
    {.kind = Kind::Button, .name = "btAdd", .caption = "&Add", .rect = {360, 5160, 975, 405}, .tip = "Add a new EAN",
     .member = to<&F::btAdd>, .click = call<&F::btAdd_Click>},
    {.kind = Kind::Button, .name = "btEdit", .caption = "&Edit", .rect = {1800, 5160, 975, 405},
     .tip = "Edit the current EAN", .member = to<&F::btEdit>, .click = call<&F::btEdit_Click>},
    {.kind = Kind::Button, .name = "btDelete", .caption = "&Delete", .rect = {360, 5760, 975, 405},
     .tip = "Delete the current EAN", .member = to<&F::btDelete>, .click = call<&F::btDelete_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel", .rect = {1800, 5760, 975, 375},
     .tip = "Cancel the changes", .flags = flag::NoValidation, .member = to<&F::btCancel>,
     .click = call<&F::btCancel_Click>},
};
}  // namespace

// The order matters: buildControls fills vsFgLinkedEan, which RecordGrid then needs together with
// datLinkedEan, and wireCommands comes last because it uses grid_ and the buttons. datLinkedEan is
// created by hand, as kControls has no row for it.
frmLinkedEAN::frmLinkedEAN() : FormInstance(QStringLiteral("frmLinkedEAN"))
{
    setUpWindow(*this, kWindow);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    datLinkedEan = new DataControl(this);
    datLinkedEan->setObjectName(QStringLiteral("datLinkedEan"));
    buildControls(*this, kControls);
    grid_ = new RecordGrid(vsFgLinkedEan, datLinkedEan);
    grid_->setUp({{1395, FlexGrid::flexAlignCenterCenter}}, 2);

    txtEAN->GotFocus = [this] { txtEAN_GotFocus(); };
    txtEAN->KeyPress = [this](int& k) { txtEAN_KeyPress(k); };
    txtEAN->Validate = [this](bool& Cancel) { txtEAN_Validate(Cancel); };
    wireCommands();
}

void frmLinkedEAN::wireCommands()
{
    grid_->showRecord = [this] { Primary2Right(); };
    grid_->showNoRecords = [this] {
        txtEAN->setText(QString());
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
    };
    EditCommands::Setup setup;
    setup.form = this;
    setup.add = {btAdd, QStringLiteral("&Add"), QStringLiteral("&Ok")};
    setup.edit = {btEdit, QStringLiteral("&Edit"), QStringLiteral("&Ok")};
    setup.del = btDelete;
    setup.cancel = btCancel;
    setup.grid = grid_;
    setup.enter.browsing = btAdd;
    setup.hideSelectionWhileEditing = true;
    edit_.setUp(std::move(setup));
    // Adding starts from an empty field; editing keeps the EAN already shown, so the user alters
    // the current value.
    edit_.opened = [this](int32_t state) {
        ChangeControlState(QStringLiteral("True"), kWhiteColour);
        if (state == EditCommands::Adding)
            txtEAN->setText(QString());
        focusIfShown(txtEAN);
    };
    // The local cancel flag is dropped. The answer comes from bValidationFailed, which
    // txtEAN_Validate resets on entry, so an earlier failure can't block a later save.
    edit_.validate = [this](int32_t) {
        bool cancel = false;
        txtEAN_Validate(cancel);
        return !bValidationFailed;
    };
    // The text is read after txtEAN_Validate has padded it to 14 digits, so savedEan_ has the
    // stored form. For an edit, the grid's current key is the old EAN and savedEan_ the new one.
    edit_.save = [this](int32_t state) {
        savedEan_ = platform::vb::Trim(NullSafeStr(txtEAN->Text()).toString());
        if (state == EditCommands::Adding)
            Primary2Db(true, savedEan_, QString());
        else
            Primary2Db(false, grid_->currentKey(), savedEan_);
    };
    edit_.saved = [this](int32_t state) { showSaved(state); };
    // Reading the current link again overwrites whatever was typed but not saved.
    edit_.cancelled = [this](int32_t) {
        ChangeControlState(QStringLiteral("False"), kWhiteColour);
        Primary2Right();
    };
    edit_.removing = [this] { deleteLink(); };
    // Idle, Cancel closes the window once it has been activated.
    edit_.closeIdle = [this] {
        if (bFirstActivate)
            return false;
        Unload(vbFormCode);
        return true;
    };
}

void frmLinkedEAN::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    bFirstActivate = true;
    grid_->fitRows(15);
    edit_.setState(EditCommands::Browsing);
    // The PLU number is a parameter of the statement, never part of its text.
    grid_->open(QStringLiteral("SELECT [EanNum] AS [Linked EANs] FROM tblLinkedBarcodes "
                               "WHERE [PluNum] = ? ORDER BY [EanNum]"),
                platform::dao::Parameters{strLinkedPluNum});
}

// The captions and the first selection are set on the first activation only, so coming back to the
// window keeps the user's row. With no links, Edit and Delete are disabled because there is
// nothing for them to act on.
void frmLinkedEAN::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    if (bFirstActivate) {
        lblPluNum->setCaption(QStringLiteral("PLU: ") + removeLeadingZeros(strLinkedPluNum));
        // A description of 24 characters is shown whole; one of 25 becomes its first 21 plus
        // "...", again 24.
        lblPludesc->setCaption(strLinkedPluDesc.size() <= 24 ? strLinkedPluDesc
                                                             : strLinkedPluDesc.left(21) + QStringLiteral("..."));
        if (grid_->hasRows()) {
            grid_->select(1);
        } else {
            txtEAN->setText(QString());
            btEdit->setEnabled(false);
            btDelete->setEnabled(false);
        }
    }
    bFirstActivate = false;
}

// Fills txtEAN from the table, not from the grid cell. It first asks whether the PLU has a link at
// all, so the grid's current key is used only when there is one.
void frmLinkedEAN::Primary2Right()
{
    FS_PROC(kModule, "Sub Primary2Right");
    auto any =
        TheDatabase->OpenRecordset(QStringLiteral("SELECT TOP 1 EanNum FROM tblLinkedBarcodes WHERE [PluNum] = ?"),
                                   dbOpenSnapshot, platform::dao::Parameters{strLinkedPluNum});
    const bool links = AnyData(*any);
    any->Close();
    if (!links) {
        txtEAN->setText(QString());
        return;
    }
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT [EanNum] FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"), dbOpenSnapshot,
        platform::dao::Parameters{strLinkedPluNum, grid_->currentKey()});
    // A row that names no stored link shows an empty field.
    txtEAN->setText(rs->EOF_() ? QString() : NullSafeStr(rs->Fields(QStringLiteral("EanNum")).Value()).toString());
    rs->Close();
}

void frmLinkedEAN::ReQueryData(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub ReQueryData", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    grid_->requery(row_to_Set, is_Delete);
}

void frmLinkedEAN::ChangeControlState(const QString& state, const QString& back_colour)
{
    FS_PROC(kModule, "Sub ChangeControlState", faults::fsArgs("state", state, "back_colour", back_colour));
    // Any text other than "True", in whatever case, disables the field.
    txtEAN->setEnabled(state.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    txtEAN->setBackColor(back_colour.toLong());
}

void frmLinkedEAN::txtEAN_GotFocus()
{
    FS_PROC(kModule, "Sub txtEAN_GotFocus");
    txtEAN->setSelection(0, int(txtEAN->text().size()));
}

// Lets digits and backspace (8) through. Any other key is set to 0, which discards it, and beeps.
// Length and value are left to txtEAN_Validate.
void frmLinkedEAN::txtEAN_KeyPress(int& KeyAscii)
{
    if ((KeyAscii >= 48 && KeyAscii <= 57) || KeyAscii == 8)
        return;
    KeyAscii = 0;
    platform::os::beep();
}

// ---- editing ----------------------------------------------------------------------

void frmLinkedEAN::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    edit_.add();
}

void frmLinkedEAN::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    edit_.edit();
}

void frmLinkedEAN::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    edit_.cancel();
}

void frmLinkedEAN::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    edit_.remove();
}

// Shared ending of add and edit. The first requery is needed before rowOf can find a link that was
// just stored; focus then returns to the button that began the action.
void frmLinkedEAN::showSaved(int32_t state)
{
    // The bound list lists the saved link once it is read again; its row is
    // then selected and scrolled into view.
    grid_->requery();
    int32_t row = grid_->rowOf(savedEan_);
    ReQueryData(row, false);
    grid_->selectKey(savedEan_, row);
    ChangeControlState(QStringLiteral("False"), kWhiteColour);
    focusIfShown(state == EditCommands::Adding ? btAdd : btEdit);
}

void frmLinkedEAN::deleteLink()
{
    const int pointer = mousePointer();
    setMousePointer(vbHourglass);
    const int redraw = vsFgLinkedEan->Redraw();
    vsFgLinkedEan->setRedraw(FlexGrid::flexRDNone);
    const int answer = MsgBox(QStringLiteral("Please confirm deletion of EAN: ") + txtEAN->Text(),
                              vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Delete Link"));
    if (answer != vbYes) {
        setMousePointer(vbDefault);
        vsFgLinkedEan->setRedraw(FlexGrid::flexRDBuffered);
        return;
    }
    // Taken before the delete, while the row still exists, so that ReQueryData can pass the grid
    // the position the link had.
    int32_t row = vsFgLinkedEan->Row();
    TheDatabase->Execute(QStringLiteral("DELETE FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"),
                         platform::dao::Parameters{strLinkedPluNum, grid_->currentKey()});
    ReQueryData(row, true);
    if (!grid_->hasRows())
        txtEAN->setText(QString());
    vsFgLinkedEan->setRedraw(redraw);
    setMousePointer(pointer);
}

// Checks and normalises the EAN. Leading zeros don't count towards the 7 to 14 digits:
// "0000123456" has six significant digits and fails, as does an empty field. On failure both
// Cancel and bValidationFailed are set, the second for the save path.
void frmLinkedEAN::txtEAN_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtEAN_Validate");
    bValidationFailed = false;
    const QString significant = removeLeadingZeros(platform::vb::Trim(txtEAN->Text()));
    bool digits = significant.size() >= 7 && significant.size() <= 14;
    for (QChar c : significant)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits) {
        // The 13 zeros are enough for the shortest valid input: 7 digits make 20 characters, of
        // which the last 14 are kept. "12345678" becomes "00000012345678".
        txtEAN->setText((QStringLiteral("0000000000000") + significant).right(14));
        return;
    }
    platform::os::beep();
    MsgBox(QStringLiteral("Please enter a valid EAN.  You entered ") + significant +
               QStringLiteral(" - but these must be numeric and ") + QStringLiteral("between 7 and 14 characters."),
           vbOKOnly | vbExclamation, QStringLiteral("Entry Error"));
    txtEAN->setSelection(0, int(significant.size()));
    Cancel = true;
    bValidationFailed = true;
}

void frmLinkedEAN::Primary2Db(bool add, const QString& ean_Num, const QString& new_ean_Num)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add, "ean_Num", ean_Num, "new_ean_Num", new_ean_Num));
    // The table keeps one row per PLU and EAN: adding a link the PLU has
    // already changes nothing, changing a link into one it has leaves that one.
    const QString target = platform::vb::Trim(add ? txtEAN->Text() : new_ean_Num);
    // An edit that leaves the EAN unchanged must skip this check: it would find its own row, take
    // it for a duplicate and delete the link.
    if (add || target != ean_Num) {
        auto same = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT [EanNum] FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"),
            dbOpenSnapshot, platform::dao::Parameters{strLinkedPluNum, target});
        const bool linked = AnyData(*same);
        same->Close();
        if (linked) {
            // Changing link A into B when B is already linked removes A's row and keeps B's;
            // adding B again writes nothing.
            if (!add)
                TheDatabase->Execute(
                    QStringLiteral("DELETE FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"),
                    platform::dao::dbFailOnError, platform::dao::Parameters{strLinkedPluNum, ean_Num});
            return;
        }
    }
    // When adding, this opens without rows, since an existing link has already returned above; the
    // dynaset then only serves AddNew. When editing, it holds the row to change.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"), dbOpenDynaset,
        platform::dao::Parameters{strLinkedPluNum, ean_Num});
    if (add) {
        rs->AddNew();
        rs->Fields(QStringLiteral("EanNum")).setValue(platform::vb::Trim(txtEAN->Text()));
    } else {
        if (!AnyData(*rs)) {
            rs->Close();  // the link is gone: nothing to change
            return;
        }
        rs->Edit();
        rs->Fields(QStringLiteral("EanNum")).setValue(platform::vb::Trim(new_ean_Num));
    }
    rs->Fields(QStringLiteral("PluNum")).setValue(strLinkedPluNum);
    rs->Fields(QStringLiteral("LocationNumber")).setValue(1);
    rs->Fields(QStringLiteral("DateUpdated")).setValue(QDate::currentDate());
    // Puts the new EAN into the grid's own cell as well; the isDataRow test keeps the heading from
    // being overwritten.
    if (!add && grid_->isDataRow(vsFgLinkedEan->Row()))
        vsFgLinkedEan->setTextMatrix(vsFgLinkedEan->Row(), 0, platform::vb::Trim(new_ean_Num));
    rs->Update();
    rs->Close();
}
