/*
 * Edits the EANs linked to one PLU, the one in strLinkedPluNum, which must be set before the form
 * loads. A data control feeds a one-column grid, and selecting a grid row makes Primary2Right read
 * that link from tblLinkedBarcodes into txtEAN. Add and Edit each take two clicks: the first opens
 * the field and turns the button into Ok, the second validates and stores through Primary2Db, then
 * reads the list again. EditState is 0 when idle, 1 while editing and 2 while adding.
 * bSkipReposition keeps the data control's events from refilling the field while records are being
 * written or read again.
 */
#include "editors/frm_linked_ean.h"

#include "common/gui_common.h"
#include "common/null_safe.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/events.h"
#include "platform/forms/fonts.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"

#include <QDate>
#include <QHeaderView>

using namespace platform::forms;
using platform::dao::dbOpenDynaset;
using platform::dao::dbOpenSnapshot;

namespace {

constexpr const char* kModule = "frmLinkedEAN";
const QString kWhiteColour = QStringLiteral("16777215");
// Besides being shown, this caption is state: btAdd_Click and btEdit_Click compare their button's
// caption with it to tell the second click from the first. A changed caption must change here and
// in those tests together.
const QString kOk = QStringLiteral("&Ok");

}  // namespace

frmLinkedEAN::frmLinkedEAN() : FormInstance(QStringLiteral("frmLinkedEAN"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setStartUpPosition(StartUpPosition::CenterOwner);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCaption(QStringLiteral("Edit Links"));
    setClientSizeTwips(3150, 6600);
    const QFont bold = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    setFont(bold);
    QWidget* c = clientArea();

    lblPluNum = new Label(c, QStringLiteral("lblPluNum"));
    placeTwips(lblPluNum, 360, 120, 2535, 255);
    lblPludesc = new Label(c, QStringLiteral("lblPludesc"));
    placeTwips(lblPludesc, 360, 420, 2535, 255);
    datLinkedEan = new DataControl(this);
    datLinkedEan->setObjectName(QStringLiteral("datLinkedEan"));
    vsFgLinkedEan = new FlexGrid(c);
    vsFgLinkedEan->setObjectName(QStringLiteral("vsFgLinkedEan"));
    vsFgLinkedEan->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    placeTwips(vsFgLinkedEan, 360, 720, 2445, 3705);
    vsFgLinkedEan->setCols(1);
    // Form_Load computes the grid's height from the height of row 0, so this value also decides
    // how much of the list is visible.
    vsFgLinkedEan->setRowHeight(0, 240);
    vsFgLinkedEan->verticalHeader()->setDefaultSectionSize(twipsToPixels(240));
    vsFgLinkedEan->setColWidth(0, 1395);
    vsFgLinkedEan->setColAlignment(0, FlexGrid::flexAlignCenterCenter);
    vsFgLinkedEan->setFixedAlignment(0, FlexGrid::flexAlignCenterCenter);
    vsFgLinkedEan->setSelectionMode(FlexGrid::flexSelectionByRow);
    vsFgLinkedEan->setHighLight(FlexGrid::flexHighlightAlways);
    vsFgLinkedEan->setScrollBars(FlexGrid::flexScrollBarVertical);
    vsFgLinkedEan->setExplorerBar(FlexGrid::flexExSortShow);
    vsFgLinkedEan->setAutoSearch(FlexGrid::flexSearchFromCursor);
    vsFgLinkedEan->setAutoSearchDelay(2);

    txtEAN = new TextBox(c, QStringLiteral("txtEAN"));
    txtEAN->setAlignment(vbRightJustify);
    placeTwips(txtEAN, 360, 4560, 2415, 375);
    auto button = [&](const QString& name, const QString& caption, int x, int y, int h, const QString& tip) {
        auto* b = new CommandButton(c, name, caption);
        b->setToolTip(tip);
        placeTwips(b, x, y, 975, h);
        return b;
    };
    btAdd = button(QStringLiteral("btAdd"), QStringLiteral("&Add"), 360, 5160, 405, QStringLiteral("Add a new EAN"));
    btEdit = button(QStringLiteral("btEdit"), QStringLiteral("&Edit"), 1800, 5160, 405,
                    QStringLiteral("Edit the current EAN"));
    btDelete = button(QStringLiteral("btDelete"), QStringLiteral("&Delete"), 360, 5760, 405,
                      QStringLiteral("Delete the current EAN"));
    btCancel = button(QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"), 1800, 5760, 375,
                      QStringLiteral("Cancel the changes"));
    // Leaving the field by way of Cancel must not run txtEAN_Validate, or a half-typed EAN would
    // bring up the error message instead of being dropped.
    btCancel->CausesValidation = false;
    setDefaultButton(btAdd);
    setCancelButton(btCancel);

    btAdd->Click = [this] { btAdd_Click(); };
    btEdit->Click = [this] { btEdit_Click(); };
    btDelete->Click = [this] { btDelete_Click(); };
    btCancel->Click = [this] { btCancel_Click(); };
    txtEAN->GotFocus = [this] { txtEAN_GotFocus(); };
    txtEAN->KeyPress = [this](int& k) { txtEAN_KeyPress(k); };
    txtEAN->Validate = [this](bool& Cancel) { txtEAN_Validate(Cancel); };
    connect(datLinkedEan, &DataControl::Reposition, this, [this] { datLinkedEan_Reposition(); });
    connect(vsFgLinkedEan, &FlexGrid::SelChange, this, [this] { vsFgLinkedEan_SelChange(); });
}

void frmLinkedEAN::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Makes the next Form_Activate fill the captions and the field. Form_Activate clears it, so
    // later activations leave what the user is doing alone.
    bFirstActivate = true;
    datLinkedEan->setDatabaseName(currentDatabasePath);
    // The PLU number is a parameter of the statement, never part of its text.
    datLinkedEan->setRecordSource(QStringLiteral("SELECT [EanNum] AS [Linked EANs] FROM tblLinkedBarcodes "
                                                 "WHERE [PluNum] = ? ORDER BY [EanNum]"),
                                  platform::dao::Parameters{strLinkedPluNum});
    // Room for fifteen rows, the heading among them, plus a margin: with 240 twips a row that is
    // 15 * 240 + 50 = 3650 twips.
    vsFgLinkedEan->resize(vsFgLinkedEan->width(), twipsToPixels(15 * vsFgLinkedEan->RowHeight(0) + 50));
    EditState = 0;
    // The grid is bound once the path and the statement are set, and Refresh comes last, so that
    // the first read already has a grid to fill.
    vsFgLinkedEan->setDataSource(datLinkedEan);
    datLinkedEan->Refresh();
}

void frmLinkedEAN::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    if (bFirstActivate) {
        lblPluNum->setCaption(QStringLiteral("PLU: ") + removeLeadingZeros(strLinkedPluNum));
        // A description of up to 24 characters is shown whole; a longer one keeps its first 21 and
        // gets three dots, which makes 24 again.
        lblPludesc->setCaption(strLinkedPluDesc.size() <= 24 ? strLinkedPluDesc
                                                             : strLinkedPluDesc.left(21) + QStringLiteral("..."));
        if (AnyData(datLinkedEan->Recordset().rs())) {
            // Row 0 is the heading, so a grid with a link has at least two rows and the first link
            // is in row 1.
            if (vsFgLinkedEan->Rows() > 1) {
                vsFgLinkedEan->setRow(1);
                Primary2Right();
            }
        } else {
            txtEAN->setText(QString());
            btEdit->setEnabled(false);
            btDelete->setEnabled(false);
        }
    }
    bFirstActivate = false;
}

void frmLinkedEAN::datLinkedEan_Reposition()
{
    // The writing and requery steps move the record pointer themselves. Without this exit each
    // such move would refill txtEAN halfway through them.
    if (bSkipReposition)
        return;
    FS_PROC(kModule, "Sub datLinkedEan_Reposition");
    if (AnyData(datLinkedEan->Recordset().rs())) {
        Primary2Right();
    } else {
        txtEAN->setText(QString());
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
    }
}

void frmLinkedEAN::vsFgLinkedEan_SelChange()
{
    FS_PROC(kModule, "Sub vsFgLinkedEan_SelChange");
    // Pending events run first and the row is read after them, so the row used below is the one
    // that is current once they are done.
    doEvents();
    const int32_t r = vsFgLinkedEan->Row();
    if (r < 1 || r >= vsFgLinkedEan->Rows())
        return;  // no link row: nothing to show
    // Grid rows count links from 1, record positions from 0: grid row 3 is position 2. The test
    // keeps a row beyond the record count from being used as a position.
    if (r - 1 < datLinkedEan->Recordset().RecordCount())
        datLinkedEan->Recordset().rs().AbsolutePosition(r - 1);
    Primary2Right();
}

// Fills txtEAN for the current grid row. The EAN is taken from the grid cell and looked up in the
// table again, so the field shows what is stored and does not depend on where the data control's
// record pointer stands. With no link at all for the PLU the field is emptied.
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
    const int32_t r = vsFgLinkedEan->Row();
    // The heading row or a row out of range gives an empty string instead of a cell read, so the
    // heading text is not searched for as an EAN.
    const QString cell = r >= 1 && r < vsFgLinkedEan->Rows() ? vsFgLinkedEan->TextMatrix(r, 0) : QString();
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT [EanNum] FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"), dbOpenSnapshot,
        platform::dao::Parameters{strLinkedPluNum, cell});
    // A row that names no stored link shows an empty field.
    txtEAN->setText(rs->EOF_() ? QString() : NullSafeStr(rs->Fields(QStringLiteral("EanNum")).Value()).toString());
    rs->Close();
}

// Reads the list again and selects row_to_Set. The argument is changed in place for a delete:
// after deleting row 5 the selection goes to row 4, while deleting row 1 stays on row 1, which
// then holds the next link if there is one. A row outside the list, such as a failed search gives,
// leaves the selection as the requery left it.
void frmLinkedEAN::ReQueryData(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub ReQueryData", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    bSkipReposition = true;
    if (is_Delete && row_to_Set != 1)
        --row_to_Set;
    datLinkedEan->Recordset().Requery();
    if (vsFgLinkedEan->Rows() > 1 && row_to_Set >= 1 && row_to_Set < vsFgLinkedEan->Rows()) {
        // Setting the row that is already current would not count as a change of selection, so the
        // handler is called directly to bring txtEAN up to date.
        if (vsFgLinkedEan->Row() == row_to_Set)
            vsFgLinkedEan_SelChange();
        else
            vsFgLinkedEan->setRow(row_to_Set);
        vsFgLinkedEan->setCol(0);
        vsFgLinkedEan->ShowCell(vsFgLinkedEan->Row(), 0);
    }
    bSkipReposition = false;
}

// Enables or disables txtEAN and sets its background. state is text: "True" in either case
// enables, and other text disables. back_colour is a decimal colour number held as text, as in
// kWhiteColour.
void frmLinkedEAN::ChangeControlState(const QString& state, const QString& back_colour)
{
    FS_PROC(kModule, "Sub ChangeControlState", faults::fsArgs("state", state, "back_colour", back_colour));
    txtEAN->setEnabled(state.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    txtEAN->setBackColor(back_colour.toLong());
}

void frmLinkedEAN::txtEAN_GotFocus()
{
    FS_PROC(kModule, "Sub txtEAN_GotFocus");
    // Selecting the whole text lets the first typed digit replace the old EAN.
    txtEAN->setSelection(0, int(txtEAN->text().size()));
}

void frmLinkedEAN::txtEAN_KeyPress(int& KeyAscii)
{
    // 48 to 57 are the digits 0 to 9 and 8 is Backspace. Setting KeyAscii to 0 below discards
    // other keys before they reach the field.
    if ((KeyAscii >= 48 && KeyAscii <= 57) || KeyAscii == 8)
        return;
    KeyAscii = 0;
    platform::os::beep();
}

int32_t frmLinkedEAN::rowOfEan(const QString& ean) const
{
    // The search starts at row 1, so the heading cannot match. Callers take a result below 1 as
    // not found.
    return vsFgLinkedEan->FindRow(ean, 1, 0);
}

// ---- editing ----------------------------------------------------------------------

void frmLinkedEAN::btAdd_Click()
{
    FS_PROC(kModule, "Sub btAdd_Click");
    // First click: nothing is stored yet. The other two buttons and the grid are disabled, so
    // until Ok or Cancel the user can neither start a second operation nor change the current row.
    if (btAdd->Caption() == QLatin1String("&Add")) {
        btAdd->setCaption(kOk);
        EditState = 2;
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        vsFgLinkedEan->setEnabled(false);
        ChangeControlState(QStringLiteral("True"), kWhiteColour);
        txtEAN->setText(QString());
        focusIfShown(txtEAN);
        vsFgLinkedEan->setHighLight(FlexGrid::flexHighlightNever);
        return;
    }
    if (btAdd->Caption() != kOk)
        return;
    bool cancel = false;
    // Called directly, so the text is checked even if the field has not lost the focus. The
    // outcome is read from bValidationFailed, not from cancel; on failure the form stays in add
    // mode with the typed text still there.
    txtEAN_Validate(cancel);
    if (bValidationFailed)
        return;
    btAdd->setCaption(QStringLiteral("&Add"));
    EditState = 0;
    // Read after validation, which has rewritten the field as 14 digits, so this is the stored
    // form and rowOfEan can find it. Keeping it in a local also matters because the requery below
    // may refill txtEAN.
    const QString ean = platform::vb::Trim(NullSafeStr(txtEAN->Text()).toString());
    vsFgLinkedEan->setRedraw(FlexGrid::flexRDNone);
    bSkipReposition = true;
    Primary2Db(true, ean, QString());
    bSkipReposition = false;
    btEdit->setEnabled(true);
    btDelete->setEnabled(true);
    vsFgLinkedEan->setEnabled(true);
    // The bound list shows the new link once it is read again.
    datLinkedEan->Recordset().Requery();
    // The new link's row depends on the sort order, so it is searched for after the requery.
    // ReQueryData reads the list once more, which is why the row is looked up again before it is
    // selected and scrolled into view.
    int32_t row = rowOfEan(ean);
    ReQueryData(row, false);
    const int32_t now = rowOfEan(ean);
    if (now >= 1) {
        if (vsFgLinkedEan->Row() != now)
            vsFgLinkedEan->setRow(now);
        vsFgLinkedEan->ShowCell(now, 0);
    }
    ChangeControlState(QStringLiteral("False"), kWhiteColour);
    focusIfShown(btAdd);
    vsFgLinkedEan->setRedraw(FlexGrid::flexRDBuffered);
    vsFgLinkedEan->setHighLight(FlexGrid::flexHighlightAlways);
}

void frmLinkedEAN::btEdit_Click()
{
    FS_PROC(kModule, "Sub btEdit_Click");
    // Works like the first click of Add, but the field keeps the current EAN as the starting text.
    if (btEdit->Caption() == QLatin1String("&Edit")) {
        btEdit->setCaption(kOk);
        EditState = 1;
        btAdd->setEnabled(false);
        btDelete->setEnabled(false);
        vsFgLinkedEan->setEnabled(false);
        ChangeControlState(QStringLiteral("True"), kWhiteColour);
        focusIfShown(txtEAN);
        vsFgLinkedEan->setHighLight(FlexGrid::flexHighlightNever);
        return;
    }
    if (btEdit->Caption() != kOk)
        return;
    bool cancel = false;
    txtEAN_Validate(cancel);
    if (bValidationFailed)
        return;
    btEdit->setCaption(QStringLiteral("&Edit"));
    EditState = 0;
    vsFgLinkedEan->setRedraw(FlexGrid::flexRDNone);
    bSkipReposition = true;
    const int32_t r = vsFgLinkedEan->Row();
    // The old EAN has to come from the grid, since txtEAN already holds the new one. The grid has
    // been disabled since the first click, so its current row is still the link being edited.
    const QString old = r >= 1 && r < vsFgLinkedEan->Rows() ? vsFgLinkedEan->TextMatrix(r, 0) : QString();
    const QString ean = platform::vb::Trim(NullSafeStr(txtEAN->Text()).toString());
    Primary2Db(false, old, ean);
    bSkipReposition = false;
    btAdd->setEnabled(true);
    btDelete->setEnabled(true);
    vsFgLinkedEan->setEnabled(true);
    datLinkedEan->Recordset().Requery();
    int32_t row = rowOfEan(ean);
    ReQueryData(row, false);
    const int32_t now = rowOfEan(ean);
    if (now >= 1) {
        if (vsFgLinkedEan->Row() != now)
            vsFgLinkedEan->setRow(now);
        vsFgLinkedEan->ShowCell(now, 0);
    }
    ChangeControlState(QStringLiteral("False"), kWhiteColour);
    focusIfShown(btEdit);
    vsFgLinkedEan->setRedraw(FlexGrid::flexRDBuffered);
    vsFgLinkedEan->setHighLight(FlexGrid::flexHighlightAlways);
}

// Brings the form back to its idle look after a cancel: first captions, field disabled, grid
// enabled. Edit and Delete come back only if there is a record to work on, and Primary2Right
// replaces the abandoned text with the stored EAN.
void frmLinkedEAN::resetIdle()
{
    btAdd->setCaption(QStringLiteral("&Add"));
    btAdd->setEnabled(true);
    btEdit->setCaption(QStringLiteral("&Edit"));
    if (AnyData(datLinkedEan->Recordset().rs())) {
        datLinkedEan->Recordset().rs().MoveFirst();
        btEdit->setEnabled(true);
        btDelete->setEnabled(true);
    } else {
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
    }
    vsFgLinkedEan->setEnabled(true);
    ChangeControlState(QStringLiteral("False"), kWhiteColour);
    Primary2Right();
    vsFgLinkedEan->setHighLight(FlexGrid::flexHighlightAlways);
}

void frmLinkedEAN::btCancel_Click()
{
    FS_PROC(kModule, "Sub btCancel_Click");
    // During an add or edit, Cancel only drops that operation and the form stays open. A second
    // Cancel, with EditState at 0, closes it.
    if (EditState != 0) {
        EditState = 0;
        resetIdle();
        return;
    }
    if (!bFirstActivate) {
        Unload(vbFormCode);
        return;
    }
    resetIdle();
}

void frmLinkedEAN::btDelete_Click()
{
    FS_PROC(kModule, "Sub btDelete_Click");
    const int pointer = mousePointer();
    setMousePointer(vbHourglass);
    // The former redraw setting and mouse pointer are kept so that a completed delete can put both
    // back at the end.
    const int redraw = vsFgLinkedEan->Redraw();
    vsFgLinkedEan->setRedraw(FlexGrid::flexRDNone);
    // The second button is the default, so pressing Enter without reading answers No.
    const int answer = MsgBox(QStringLiteral("Please confirm deletion of EAN: ") + txtEAN->Text(),
                              vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("Delete Link"));
    if (answer != vbYes) {
        setMousePointer(vbDefault);
        vsFgLinkedEan->setRedraw(FlexGrid::flexRDBuffered);
        return;
    }
    int32_t row = vsFgLinkedEan->Row();
    // Taken from the grid before the requery, because afterwards the same row number may stand for
    // another link.
    const QString cell = row >= 1 && row < vsFgLinkedEan->Rows() ? vsFgLinkedEan->TextMatrix(row, 0) : QString();
    TheDatabase->Execute(QStringLiteral("DELETE FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"),
                         platform::dao::Parameters{strLinkedPluNum, cell});
    ReQueryData(row, true);
    // ReQueryData suppresses datLinkedEan_Reposition, so the empty state after deleting the last
    // link has to be set here.
    if (!AnyData(datLinkedEan->Recordset().rs())) {
        txtEAN->setText(QString());
        btDelete->setEnabled(false);
        btEdit->setEnabled(false);
    }
    btAdd->setEnabled(true);
    vsFgLinkedEan->setRedraw(redraw);
    setMousePointer(pointer);
}

// Accepts 7 to 14 digits, counted without leading zeros, and rewrites the field to exactly 14. An
// empty field or one of only zeros has no significant digits and is refused. The result goes out
// twice: Cancel for the control's own validation event, and bValidationFailed for the two Ok
// clicks.
void frmLinkedEAN::txtEAN_Validate(bool& Cancel)
{
    FS_PROC(kModule, "Sub txtEAN_Validate");
    bValidationFailed = false;
    const QString significant = removeLeadingZeros(platform::vb::Trim(txtEAN->Text()));
    bool digits = significant.size() >= 7 && significant.size() <= 14;
    for (QChar c : significant)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (digits) {
        // Pads on the left: 12345670 becomes 21 characters with the thirteen zeros, and the last
        // 14 of them are 00000012345670. Equal EANs typed with different numbers of zeros thus end
        // up as the same key.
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

// Stores one link. For an add the EAN comes from txtEAN; for a change ean_Num names the stored row
// and new_ean_Num is its new value. It neither validates nor reads the list again, so callers do
// the first before it and the second after it.
void frmLinkedEAN::Primary2Db(bool add, const QString& ean_Num, const QString& new_ean_Num)
{
    FS_PROC(kModule, "Sub Primary2Db", faults::fsArgs("add", add, "ean_Num", ean_Num, "new_ean_Num", new_ean_Num));
    // The table keeps one row per PLU and EAN: adding a link the PLU has
    // already changes nothing, changing a link into one it has leaves that one.
    const QString target = platform::vb::Trim(add ? txtEAN->Text() : new_ean_Num);
    // An unchanged edit must skip this check: the query would find the edited row itself, take it
    // for a duplicate and delete it.
    if (add || target != ean_Num) {
        auto same = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT [EanNum] FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"),
            dbOpenSnapshot, platform::dao::Parameters{strLinkedPluNum, target});
        const bool linked = AnyData(*same);
        same->Close();
        if (linked) {
            // If a PLU has links A and B and A is changed into B, the row of A is deleted and B
            // stays, so the PLU ends up with B once.
            if (!add)
                TheDatabase->Execute(
                    QStringLiteral("DELETE FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"),
                    platform::dao::dbFailOnError, platform::dao::Parameters{strLinkedPluNum, ean_Num});
            return;
        }
    }
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT * FROM tblLinkedBarcodes WHERE [PluNum] = ? AND [EanNum] = ?"), dbOpenDynaset,
        platform::dao::Parameters{strLinkedPluNum, ean_Num});
    // For an add the check above has found no such link; the record set is then only the place to
    // append to. For a change it holds the row to edit.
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
    if (!add) {
        const int32_t r = vsFgLinkedEan->Row();
        if (r >= 1 && r < vsFgLinkedEan->Rows())
            vsFgLinkedEan->setTextMatrix(r, 0, platform::vb::Trim(new_ean_Num));
    }
    // Update writes the record begun by AddNew or Edit; closing the set without it would lose the
    // values.
    rs->Update();
    rs->Close();
}
