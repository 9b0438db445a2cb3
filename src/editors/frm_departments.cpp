// The department editor window: layout, load, activation, closing, the
// control states, the tab control's focus rule and the grid's moves.

#include "editors/frm_departments.h"

#include "common/gui_common.h"
#include "common/record_grid.h"
#include "database/database_access.h"
#include "editors/key_colour.h"
#include "faults/fs_guard.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

#include <QFont>

using namespace platform::forms;

namespace {

constexpr const char* kModule = "frmDepartments";
constexpr long kWhite = 0xFFFFFF;

// One font shared by the form itself and, in its bold variant, the command buttons. The size is in
// points, unlike the positions in this file, which are in twips.
QFont plainFont()
{
    return vbFont(QStringLiteral("MS Sans Serif"), 8.25, false);
}

// Coordinates are in twips and relative to the parent, so a box moves with the frame or page that
// holds it. The parent owns the new box and deletes it, hence no delete here. An omitted tip
// leaves the tooltip empty.
QGroupBox* frameAt(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                   const QString& tip = {})
{
    auto* f = new QGroupBox(caption, parent);
    f->setObjectName(name);
    f->setToolTip(tip);
    placeTwips(f, x, y, w, h);
    return f;
}

// A list in a frame of its own, as the pages hold their lists.
ComboBox* listIn(QGroupBox* frame, const QString& name)
{
    // The fixed place suits the 2295 by 735 frames the pages use: 120 + 2055 leaves 120 free on
    // the right, and 300 + 315 = 615 leaves 120 free at the bottom. A frame of another size needs
    // its own placing.
    auto* cb = new ComboBox(frame, name);
    placeTwips(cb, 120, 300, 2055, 315);
    return cb;
}

MaskEdBox* maskedBox(QWidget* parent, const QString& name, const QString& mask, int x, int y, int w, int h)
{
    // The "0" format set here is only the common case. A box that shows money or decimals must
    // have its format replaced afterwards, as mebPrice and mebPointsX do.
    auto* m = new MaskEdBox(parent, name);
    m->setMask(mask);
    m->setFormat(QStringLiteral("0"));
    placeTwips(m, x, y, w, h);
    return m;
}

CheckBox* checkAt(QWidget* parent, const QString& name, const QString& caption, int x, int y, int w,
                  bool boxRight)
{
    auto* k = new CheckBox(parent, name, caption);
    // Right-to-left layout puts the tick box after its caption, so boxes of equal width line up in
    // a column at their right edge.
    if (boxRight)
        k->setLayoutDirection(Qt::RightToLeft);
    placeTwips(k, x, y, w, 255);
    return k;
}

// Adds to whatever the list already holds, since it does not clear first. The selection is set
// last because the index, which counts from zero, needs its item to exist.
void fill(ComboBox* cb, const QStringList& items, int select)
{
    for (const QString& s : items)
        cb->AddItem(s);
    cb->setListIndex(select);
}

// The upper end is included: numbersTo(3) gives "0", "1", "2", "3". Starting at zero makes each
// item's list index equal to the number it shows.
QStringList numbersTo(int last)
{
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << QString::number(i);
    return out;
}

}  // namespace

// The order of the steps matters. buildPages hangs its frames on the SSTab1 that buildControls
// creates, and both must be done before bindFields and wireEvents, so that the control pointers
// are set by then.
frmDepartments::frmDepartments() : FormInstance(QStringLiteral("frmDepartments"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCaption(QStringLiteral("Edit Departments"));
    setFont(plainFont());
    buildControls();
    buildPages();
    bindFields();
    wireEvents();
    setClientSizeTwips(10875, 6120);  // below the menu bar, which the form grows by
}

// Creates what lies outside the tab pages: the grid and its data control, the product frame, the
// empty tab control, the buttons and the menu. The widgets are children of the client area or of a
// frame in it, so Qt deletes them with the window.
void frmDepartments::buildControls()
{
    QWidget* c = clientArea();
    datDepartments = new DataControl(this);
    datDepartments->setObjectName(QStringLiteral("datDepartments"));
    vsFgDept = new FlexGrid(c);
    vsFgDept->setObjectName(QStringLiteral("vsFgDept"));
    placeTwips(vsFgDept, 120, 225, 4485, 5040);
    // Ties the grid to the data control, so both must exist by now. The later open, select and
    // requery calls go through this object.
    grid_ = new RecordGrid(vsFgDept, datDepartments);
    // The three column entries stand in the same order as the fields of the SELECT in Form_Load:
    // number, description, group. A change to one needs the same change to the other.
    grid_->setUp({{900}, {2550, FlexGrid::flexAlignLeftCenter}, {780, FlexGrid::flexAlignCenterCenter}}, 8);
    vsFgDept->setTextElideMode(Qt::ElideRight);
    lblSearchHelp = new Label(c, QStringLiteral("lblSearchHelp"));
    lblSearchHelp->setAlignment(vbCenter);
    placeTwips(lblSearchHelp, 120, 5520, 4485, 480);

    // ---- frame "Product" ----
    fraProducts = frameAt(c, QStringLiteral("fraProducts"), QStringLiteral("Product"), 4680, 120, 6135, 1815);
    // Labels that are never referred to again get neither a name nor a member. The frame owns
    // them.
    placeTwips(new Label(fraProducts, {}, QStringLiteral("Code")), 240, 240, 855, 255);
    mebCode = maskedBox(fraProducts, QStringLiteral("mebCode"), QString(), 240, 480, 855, 375);
    // With an empty mask the box accepts free text, so this length is what limits the code.
    mebCode->setMaxLength(64);
    mebCode->setToolTip(QStringLiteral("The Department Number."));
    placeTwips(new Label(fraProducts, {}, QStringLiteral("Description")), 1200, 240, 1815, 255);
    txtDesc = new TextBox(fraProducts, QStringLiteral("txtDesc"));
    txtDesc->setToolTip(QStringLiteral("The Department Description."));
    placeTwips(txtDesc, 1200, 480, 3735, 375);
    placeTwips(new Label(fraProducts, {}, QStringLiteral("Group")), 5040, 240, 855, 255);
    mebGroup = maskedBox(fraProducts, QStringLiteral("mebGroup"), QStringLiteral("9#"), 5040, 480, 855, 375);
    mebGroup->setToolTip(QStringLiteral("The Department Group.  Group 10 (defaults to 0) is a Minus Department."));
    placeTwips(new Label(fraProducts, {}, QStringLiteral("Display Description")), 1200, 960, 2775, 255);
    txtDispDesc = new TextBox(fraProducts, QStringLiteral("txtDispDesc"));
    txtDispDesc->setText(QStringLiteral("The Department Display Description."));
    txtDispDesc->setToolTip(QStringLiteral("The Department Description."));
    placeTwips(txtDispDesc, 1200, 1200, 2775, 375);
    frmAttributes = frameAt(fraProducts, QStringLiteral("frmAttributes"), QStringLiteral("Key Colour"), 4080, 960,
                            1815, 735, QStringLiteral("The key colour for the touchscreen keyboard"));
    cboKeyAttribute = new ComboBox(frmAttributes, QStringLiteral("cboKeyAttribute"));
    placeTwips(cboKeyAttribute, 120, 300, 1575, 315);

    SSTab1 = new TabControl(c, QStringLiteral("SSTab1"), 5, 5);
    placeTwips(SSTab1, 4680, 2040, 6165, 3255);

    // Puts the buttons in one row, so only x differs. Buttons are 975 wide and the first four
    // start 1200 apart, leaving gaps of 225. Close stands further off, and its right edge, 9885 +
    // 975 = 10860, just fits the client width of 10875.
    auto button = [&](const QString& name, const QString& caption, int x) {
        auto* b = new CommandButton(c, name, caption);
        b->setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, true));
        placeTwips(b, x, 5640, 975, 405);
        return b;
    };
    btAdd = button(QStringLiteral("btAdd"), QStringLiteral("&Add"), 4680);
    btEdit = button(QStringLiteral("btEdit"), QStringLiteral("&Edit"), 5880);
    btDelete = button(QStringLiteral("btDelete"), QStringLiteral("&Delete"), 7080);
    // The access key is N, because C belongs to Close.
    btCancel = button(QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"), 8280);
    // Moving to Cancel must not validate the field being left. Otherwise a bad entry could hold
    // the focus and the user could not abandon the edit.
    btCancel->CausesValidation = false;
    btClose = button(QStringLiteral("btClose"), QStringLiteral("&Close"), 9885);

    mnuFile = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    mnuExit = mnuFile->add(QStringLiteral("mnuExit"), QStringLiteral("E&xit"));
}

// Fills the five pages of SSTab1. Positions are written as seen from the tab control's corner and
// are converted to page coordinates on the way in.
void frmDepartments::buildPages()
{
    // The order fixes the page numbers used below and in SSTab1_GotFocus. Moving a caption means
    // moving its controls and its entry there as well.
    const QString captions[] = {"Pricing", "Tables", "Printing", "Loyalty", "VeltraSmart"};
    for (int i = 0; i < 5; ++i)
        SSTab1->setTabCaption(i, captions[i]);
    // Positions on a page are given within the tab control; the page starts below the tabs.
    const int pageTop = SSTab1->TabHeight() * SSTab1->Rows() + pixelsToTwips(2);
    // The allowance for the left edge of the page. At 15 twips to the pixel it is 30, so a frame
    // written at x = 360 is placed at 330 on its page.
    const int pageLeft = pixelsToTwips(2);
    auto frame = [&](int page, const QString& name, const QString& caption, int x, int y, int w, int h,
                     const QString& tip) {
        return frameAt(SSTab1->page(page), name, caption, x - pageLeft, y - pageTop, w, h, tip);
    };

    // 0 "Pricing"
    fraPrices = frame(0, QStringLiteral("fraPrices"), QStringLiteral("Price && Sign"), 360, 640, 2950, 1575,
                      QStringLiteral("The price for the Department.  By selecting Minus the Department Group will "
                                     "change to 0 (10), a discount."));
    placeTwips(new Label(fraPrices, {}, QStringLiteral("Price")), 240, 420, 615, 255);
    mebPrice = maskedBox(fraPrices, QStringLiteral("mebPrice"), QString(), 960, 360, 1335, 375);
    mebPrice->setFormat(QString());  // given at load
    mebPrice->setMaxLength(11);
    mebPrice->setToolTip(QStringLiteral("The Department Price."));
    chkMinus = checkAt(fraPrices, QStringLiteral("chkMinus"), QStringLiteral("Minus"), 240, 1080, 1095, true);
    fraSICS = frame(0, QStringLiteral("fraSICS"), QStringLiteral("Dept Type Selection"), 3500, 640, 2295, 735,
                    QStringLiteral("Department type selection SIF/SICS/NORMAL"));
    cboSICS = listIn(fraSICS, QStringLiteral("cboSICS"));
    fraEntryType = frame(0, QStringLiteral("fraEntryType"), QStringLiteral("Entry Type"), 3500, 1480, 2295, 735,
                         QStringLiteral("Type of unit price entry for the department"));
    cboDeptEntryType = listIn(fraEntryType, QStringLiteral("cboDeptEntryType"));
    fraHalo = frame(0, QStringLiteral("fraHalo"), QStringLiteral("HALO"), 3500, 2320, 2295, 735,
                    QStringLiteral("Set the upper limit for the department"));
    mebHalo = maskedBox(fraHalo, QStringLiteral("mebHalo"), QStringLiteral("9#"), 120, 300, 855, 300);

    // 1 "Tables"
    fraTax = frame(1, QStringLiteral("fraTax"), QStringLiteral("Tax Status"), 360, 520, 1575, 2520,
                   QStringLiteral("Select the associated Tax Rate for the Department."));
    // Indexes run from 0 to 5 while the captions run from 1 to 6, so chkTaxable(0) is "Taxable 1".
    // The last box starts at 300 + 360 * 5 = 2100 and ends at 2355, inside the frame's 2520.
    for (int i = 0; i <= 5; ++i)
        placeTwips(chkTaxable.add(i, new CheckBox(fraTax, {}, QStringLiteral("Taxable %1").arg(i + 1))), 240,
                   300 + 360 * i, 1215, 255);
    fraScale = frame(1, QStringLiteral("fraScale"), QStringLiteral("Scale"), 2280, 520, 2295, 735,
                     QStringLiteral("Set the type of scale entry"));
    cboScale = listIn(fraScale, QStringLiteral("cboScale"));
    fraTareTable = frame(1, QStringLiteral("fraTareTable"), QStringLiteral("Tare Table No"), 2280, 1440, 2295, 735,
                         QStringLiteral("Scale table number associated with scale entry"));
    cboTareTableNo = listIn(fraTareTable, QStringLiteral("cboTareTableNo"));
    fraCommissionGroup =
        frame(1, QStringLiteral("fraCommissionGroup"), QStringLiteral("Commission Group"), 2280, 2320, 2295, 735,
              QStringLiteral("PLU can be assigned to a commission group (1 to 3)"));
    cboCommissionGroup = listIn(fraCommissionGroup, QStringLiteral("cboCommissionGroup"));

    // 2 "Printing"
    fraKitchenPrinters =
        frame(2, QStringLiteral("fraKitchenPrinters"), QStringLiteral("Kitchen Printer"), 360, 520, 1560, 1575,
              QStringLiteral("The Kitchen Printer number.  These can be between 0 and 9."));
    // This array starts at 1, not 0, and the loops and lookups elsewhere rely on that. The tops
    // come out as 360 and 960.
    for (int i = 1; i <= 2; ++i) {
        const int top = 360 + 600 * (i - 1);
        placeTwips(new Label(fraKitchenPrinters, {}, QString::number(i)), 120, top + 45, 200, 255);
        placeTwips(cboKP.add(i, new ComboBox(fraKitchenPrinters)), 360, top, 1035, 315);
    }
    fraItemVP = frame(2, QStringLiteral("fraItemVP"), QStringLiteral("Item Validation Print"), 2280, 520, 2295, 735,
                      QStringLiteral("Select type of validation printing"));
    cboItemVP = listIn(fraItemVP, QStringLiteral("cboItemVP"));
    fraReceiptType = frame(2, QStringLiteral("fraReceiptType"), QStringLiteral("Receipt Type"), 2280, 1360, 2295, 735,
                           QStringLiteral("Receipt type selection"));
    cboReceiptType = listIn(fraReceiptType, QStringLiteral("cboReceiptType"));
    // These two boxes sit on the page itself rather than in a frame, so the page offsets are
    // subtracted by hand here.
    chkPrintOnReceipt = checkAt(SSTab1->page(2), QStringLiteral("chkPrintOnReceipt"), QStringLiteral("Print on Receipt"),
                                2400 - pageLeft, 2320 - pageTop, 2055, false);
    chkPrintOnReceipt->setToolTip(QStringLiteral("Tick for PLU to print on receipt"));
    chkPrintOnClkReport =
        checkAt(SSTab1->page(2), QStringLiteral("chkPrintOnClkReport"), QStringLiteral("Print on Clerk Report"),
                2400 - pageLeft, 2680 - pageTop, 2055, false);
    chkPrintOnClkReport->setToolTip(QStringLiteral("Tick for PLU to print on the clerk report"));

    // 3 "Loyalty"
    Frame1 = frame(3, QStringLiteral("Frame1"), QStringLiteral("Gaming Settings"), 360, 640, 2715, 2175,
                   QStringLiteral("Used for Gaming Loyalty System"));
    lblPointsMultiplier =
        new Label(Frame1, QStringLiteral("lblPointsMultiplier"), QStringLiteral("Points Multiplier"));
    placeTwips(lblPointsMultiplier, 120, 525, 1620, 255);
    mebPointsX = maskedBox(Frame1, QStringLiteral("mebPointsX"), QStringLiteral("9.99"), 1800, 480, 735, 300);
    // Replaces the whole-number format from maskedBox, which would round the multiplier on
    // display. A value of 1.5 shows as 1.50.
    mebPointsX->setFormat(QStringLiteral("0.00"));
    chkUsePointsMultiplier = checkAt(Frame1, QStringLiteral("chkUsePointsMultiplier"),
                                     QStringLiteral("Use Points Multiplier"), 120, 960, 2415, true);
    chkAllowAccrue =
        checkAt(Frame1, QStringLiteral("chkAllowAccrue"), QStringLiteral("Allow Points Accrual"), 120, 1320, 2415, true);
    chkAllowRedeem = checkAt(Frame1, QStringLiteral("chkAllowRedeem"), QStringLiteral("Allow Points Redemption"), 120,
                             1680, 2415, true);

    // 4 "VeltraSmart"
    fraPromoGroup = frame(4, QStringLiteral("fraPromoGroup"), QStringLiteral("Promo Group"), 360, 620, 1635, 735,
                          QStringLiteral("The VeltraSmart Group.  This can be either 0, 1 or 2."));
    mebPromoGroup = maskedBox(fraPromoGroup, QStringLiteral("mebPromoGroup"), QStringLiteral("9#"), 240, 240, 735, 300);
}

// Prepares the controls first and opens the records last, so that the lists have their items and
// the boxes their formats before a department is shown. The pointer and the grid's redraw are
// switched off for the duration; an early return added here must restore both.
void frmDepartments::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    bFirstActivate = true;
    setMousePointer(vbHourglass);
    vsFgDept->setRedraw(FlexGrid::flexRDNone);
    centreOnScreen();
    // A scope object: it lives until the method ends and so covers the opening and the first
    // selection below.
    const RecordGrid::Quiet quiet(*grid_);
    // Row 0 is the heading, so this stands for no department chosen yet.
    CurrentGridRow = 0;
    // The heading and 20 department rows.
    grid_->fitRows(21);
    lblSearchHelp->setCaption(QStringLiteral("To search the grid, click in a column and start typing.\r\n"
                                             "To sort the grid, click on a column heading."));
    // The second section serves negative amounts: 1234.5 shows as $1,234.50 and -2.5 as ($2.50).
    mebPrice->setFormat(QStringLiteral("$#,##0.00;($#,##0.00)"));
    // The index counts from zero, so the eleventh colour name is selected, and keyColourNames must
    // supply at least that many.
    fill(cboKeyAttribute, keyColourNames(), 10);
    fill(cboDeptEntryType, {"Inhibited", "Open", "Preset", "Open & Preset"}, 0);
    fill(cboScale, {"Inhibit", "Enable", "Compulsory"}, 0);
    fill(cboItemVP, {"Not Compulsory", "Compulsory"}, 0);
    fill(cboSICS, {"Normal", "SICS", "SIF"}, 0);
    fill(cboReceiptType, {"Single", "Double"}, 0);
    fill(cboCommissionGroup, numbersTo(3), 0);
    for (int i = 1; i <= 2; ++i)
        fill(&cboKP(i), numbersTo(9), 0);
    fill(cboTareTableNo, numbersTo(9), 0);
    bCancelling = false;
    // Both arguments travel as text. The colour becomes the decimal string "16777215", which
    // ChangeControlState turns back into a number.
    ChangeControlState(QStringLiteral("False"), QString::number(kWhite));
    SSTab1->setTab(0);
    edit_.setState(EditCommands::Browsing);
    // No description longer than its column takes.
    fields_.fitTextLengths(*TheDatabase, QStringLiteral("tblDepartments"));

    grid_->open(QStringLiteral("SELECT DeptNum as [Dept #], DEPTDescription as [Description], Group from "
                               "tblDepartments order by [DeptNum] ASC"));
    if (grid_->hasRows()) {
        vsFgDept->setEnabled(true);
        // The row count includes the heading, so more than one row means that row 1 holds the
        // first department.
        if (vsFgDept->Rows() > 1)
            grid_->select(1);
    } else {
        // With an empty table there is nothing to edit, delete or pick, so those controls are
        // switched off and the fields get their defaults.
        SetEntryDefaults(false);
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        vsFgDept->setEnabled(false);
    }
    vsFgDept->setRedraw(FlexGrid::flexRDBuffered);
    setMousePointer(vbDefault);
}

// Activation can happen many times while the window is open. The flag lets only the first one
// after loading move the focus, so coming back to the window leaves the user in the field they
// were in.
void frmDepartments::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    if (bFirstActivate) {
        if (grid_->hasRows())
            focusIfShown(vsFgDept);
        // Cleared even when there are no rows, so that a department added later does not make a
        // following activation jump to the grid.
        bFirstActivate = false;
    }
}

// HandleUnloadMode works on a VB-style integer in which -1 is true and 0 is false. The flag is
// converted on the way in, and a result other than zero keeps the window open.
void frmDepartments::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    int16_t c = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, c, int16_t(UnloadMode));
    Cancel = c != 0;
}

// Asks for the unload rather than forcing it: Form_QueryUnload still decides, with the current
// edit state at hand.
void frmDepartments::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    Unload(vbFormCode);
}

void frmDepartments::mnuExit_Click()
{
    FS_PROC(kModule, "Sub mnuExit_Click");
    Unload(vbFormCode);
}

// Only the text "True", in any letter case, makes the fields editable; other text, "1" included,
// makes them read-only. The colour must be a decimal string, since toLong gives 0, which is black,
// for text such as "0xFFFFFF".
void frmDepartments::ChangeControlState(const QString& state, const QString& back_colour)
{
    FS_PROC(kModule, "Sub ChangeControlState", faults::fsArgs("state", state, "back_colour", back_colour));
    const long colour = back_colour.toLong();
    // The boxes are found through the txt and meb in their object names, so a new entry box needs
    // such a name to follow the colour. Lists and tick boxes keep theirs.
    for (QWidget* w : controls(QStringLiteral("txt")) + controls(QStringLiteral("meb"))) {
        if (auto* c = dynamic_cast<Colours*>(w))
            c->setBackColor(colour);
    }
    // The never-editable fields stay disabled; they show and save what they hold.
    fields_.setEditable(state.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    // Comes after setEditable and does not depend on the state, so the label ends up disabled in
    // both.
    lblPointsMultiplier->setEnabled(false);
}

// The tab control does not keep the focus but hands it to the first field of the page in front. On
// page 1 that is "Taxable 1", on page 2 the first kitchen printer.
void frmDepartments::SSTab1_GotFocus()
{
    FS_PROC(kModule, "Sub SSTab1_GotFocus");
    // One entry for each page, in page order.
    QWidget* const first[] = {mebPrice, &chkTaxable(0), &cboKP(1), mebPointsX, mebPromoGroup};
    const int tab = SSTab1->Tab();
    // Guards the array against a tab number outside 0 to 4, in which case the focus stays where it
    // is.
    if (tab >= 0 && tab < 5)
        focusIfShown(first[tab]);
}

// ---- grid ----------------------------------------------------------------------

void frmDepartments::vsFgDept_DblClick()
{
    FS_PROC(kModule, "Sub vsFgDept_DblClick");
    // Row 0 is the heading; below the last row the grid reports no row at all.
    if (vsFgDept->MouseRow() != 0) {
        // Takes the grid's current row, not the one under the mouse, so a double click below the
        // last row edits the department already selected.
        CurrentGridRow = vsFgDept->Row();
        btEdit_Click();
    }
}

// The row is passed on by reference, so the caller sees any change that requery makes to it.
void frmDepartments::ReQueryData(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub ReQueryData", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    grid_->requery(row_to_Set, is_Delete);
}

// Wraps round at the end and skips the heading. With 21 rows, row 5 leads to 6, and row 20, the
// last, leads back to 1.
void frmDepartments::FlexGridMoveNext(int32_t startingRow)
{
    FS_PROC(kModule, "Sub FlexGridMoveNext", faults::fsArgs("startingRow", startingRow));
    grid_->select(startingRow == vsFgDept->Rows() - 1 ? 1 : startingRow + 1);
}
