// The department editor window: layout, load, activation, closing, the
// control states, the tab control's focus rule and the grid's moves.

#include "editors/departments/frm_departments.h"

#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "database/database_access.h"
#include "editors/key_colour.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

#include <QFont>

using namespace platform::forms;

namespace {

constexpr const char* kModule = "frmDepartments";
// Colour for the entry boxes. Form_Load turns it into decimal text, "16777215", because
// ChangeControlState takes its colour as a string and parses it in base 10.
constexpr long kWhite = 0xFFFFFF;

// Appends the items and then selects by zero-based position. The selection comes last because the
// position must already exist in the list. Nothing is cleared first, so a second call on the same
// box would add the entries again behind the old ones.
void fill(ComboBox* cb, const QStringList& items, int select)
{
    for (const QString& s : items)
        cb->AddItem(s);
    cb->setListIndex(select);
}

// The upper bound is included: numbersTo(3) gives "0", "1", "2", "3", four entries. As the list
// starts at 0, an entry's position in the combo box equals the number it shows.
QStringList numbersTo(int last)
{
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << QString::number(i);
    return out;
}

using F = frmDepartments;
// The size has to hold every rectangle of kControls, since the fixed border keeps the user from
// enlarging the window. The rightmost control, btClose, ends at 9885 + 975 = 10860 of 10995, and
// the command buttons end at 5640 + 405 = 6045 of 6270.
constexpr WindowRow kWindow = {"Edit Departments", BorderStyle::FixedSingle, StartUpPosition::CenterScreen, 10995,
                               6270};
// Named by the five command buttons, which add the bold flag. It is the same face and size as the
// window font set in the constructor, so change both together.
constexpr FontSpec kSansSerif = {"MS Sans Serif", 8.25};
// A page's places are given within the tab control.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Grid, .name = "vsFgDept", .rect = {120, 225, 4485, 5040}, .member = to<&F::vsFgDept>},
    {.kind = Kind::Label, .name = "lblSearchHelp", .rect = {120, 5520, 4485, 480}, .flags = flag::AlignCenter,
     .member = to<&F::lblSearchHelp>},
    // Frame "Product"
    {.kind = Kind::Frame, .name = "fraProducts", .caption = "Product", .rect = {4680, 120, 6135, 1815},
     .member = to<&F::fraProducts>},
    {.kind = Kind::Label, .name = "", .caption = "Code", .rect = {240, 240, 855, 255}, .parent = "fraProducts"},
    {.kind = Kind::Masked, .name = "mebCode", .rect = {240, 480, 855, 375}, .parent = "fraProducts",
     .tip = "The Department Number.", .maxLength = 64, .format = "0", .member = to<&F::mebCode>},
    {.kind = Kind::Label, .name = "", .caption = "Description", .rect = {1200, 240, 1815, 255},
     .parent = "fraProducts"},
    {.kind = Kind::Text, .name = "txtDesc", .rect = {1200, 480, 3735, 375}, .parent = "fraProducts",
     .tip = "The Department Description.", .member = to<&F::txtDesc>},
    {.kind = Kind::Label, .name = "", .caption = "Group", .rect = {5040, 240, 855, 255}, .parent = "fraProducts"},
    {.kind = Kind::Masked, .name = "mebGroup", .rect = {5040, 480, 855, 375}, .parent = "fraProducts",
     .tip = "The Department Group.  Group 10 (defaults to 0) is a Minus Department.", .mask = "9#", .format = "0",
     .member = to<&F::mebGroup>},
    {.kind = Kind::Label, .name = "", .caption = "Display Description", .rect = {1200, 960, 2775, 255},
     .parent = "fraProducts"},
    {.kind = Kind::Text, .name = "txtDispDesc", .rect = {1200, 1200, 2775, 375}, .parent = "fraProducts",
     .tip = "The Department Description.", .member = to<&F::txtDispDesc>},
    {.kind = Kind::Frame, .name = "frmAttributes", .caption = "Key Colour", .rect = {4080, 960, 1815, 735},
     .parent = "fraProducts", .tip = "The key colour for the touchscreen keyboard", .member = to<&F::frmAttributes>},
    {.kind = Kind::Combo, .name = "cboKeyAttribute", .rect = {120, 300, 1575, 315}, .parent = "frmAttributes",
     .member = to<&F::cboKeyAttribute>},
    {.kind = Kind::Tabs, .name = "SSTab1", .caption = "Pricing|Tables|Printing|Loyalty|VeltraSmart",
     .rect = {4680, 2040, 6165, 3255}, .member = to<&F::SSTab1>},
    {.kind = Kind::Button, .name = "btAdd", .caption = "&Add", .rect = {4680, 5640, 975, 405}, .flags = flag::Bold,
     .font = kSansSerif, .member = to<&F::btAdd>},
    {.kind = Kind::Button, .name = "btEdit", .caption = "&Edit", .rect = {5880, 5640, 975, 405}, .flags = flag::Bold,
     .font = kSansSerif, .member = to<&F::btEdit>},
    {.kind = Kind::Button, .name = "btDelete", .caption = "&Delete", .rect = {7080, 5640, 975, 405},
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::btDelete>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel", .rect = {8280, 5640, 975, 405},
     .flags = flag::NoValidation | flag::Bold, .font = kSansSerif, .member = to<&F::btCancel>},
    {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {9885, 5640, 975, 405}, .flags = flag::Bold,
     .font = kSansSerif, .member = to<&F::btClose>},
    // Page 0 "Pricing"
    {.kind = Kind::Frame, .name = "fraPrices", .caption = "Price && Sign", .rect = {360, 640, 2950, 1575},
     .parent = "SSTab1", .page = 0,
     .tip = "The price for the Department.  By selecting Minus the Department Group will change to 0 (10), a discount.",
     .member = to<&F::fraPrices>},
    {.kind = Kind::Label, .name = "", .caption = "Price", .rect = {240, 420, 615, 255}, .parent = "fraPrices"},
    // Its format is given at load.
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {960, 360, 1335, 375}, .parent = "fraPrices",
     .tip = "The Department Price.", .maxLength = 11, .member = to<&F::mebPrice>},
    {.kind = Kind::Check, .name = "chkMinus", .caption = "Minus", .rect = {240, 1080, 1095, 255}, .parent = "fraPrices",
     .flags = flag::CaptionLeft, .member = to<&F::chkMinus>},
    {.kind = Kind::Frame, .name = "fraSICS", .caption = "Dept Type Selection", .rect = {3500, 640, 2295, 735},
     .parent = "SSTab1", .page = 0, .tip = "Department type selection SIF/SICS/NORMAL", .member = to<&F::fraSICS>},
    {.kind = Kind::Combo, .name = "cboSICS", .rect = {120, 300, 2055, 315}, .parent = "fraSICS",
     .member = to<&F::cboSICS>},
    {.kind = Kind::Frame, .name = "fraEntryType", .caption = "Entry Type", .rect = {3500, 1480, 2295, 735},
     .parent = "SSTab1", .page = 0, .tip = "Type of unit price entry for the department",
     .member = to<&F::fraEntryType>},
    {.kind = Kind::Combo, .name = "cboDeptEntryType", .rect = {120, 300, 2055, 315}, .parent = "fraEntryType",
     .member = to<&F::cboDeptEntryType>},
    {.kind = Kind::Frame, .name = "fraHalo", .caption = "HALO", .rect = {3500, 2320, 2295, 735}, .parent = "SSTab1",
     .page = 0, .tip = "Set the upper limit for the department", .member = to<&F::fraHalo>},
    {.kind = Kind::Masked, .name = "mebHalo", .rect = {120, 300, 855, 300}, .parent = "fraHalo", .mask = "9#",
     .format = "0", .member = to<&F::mebHalo>},
    // Page 1 "Tables"
    {.kind = Kind::Frame, .name = "fraTax", .caption = "Tax Status", .rect = {360, 520, 1575, 2520}, .parent = "SSTab1",
     .page = 1, .tip = "Select the associated Tax Rate for the Department.", .member = to<&F::fraTax>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 1", .rect = {240, 300, 1215, 255},
     .parent = "fraTax", .index = 0, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 2", .rect = {240, 660, 1215, 255},
     .parent = "fraTax", .index = 1, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 3", .rect = {240, 1020, 1215, 255},
     .parent = "fraTax", .index = 2, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 4", .rect = {240, 1380, 1215, 255},
     .parent = "fraTax", .index = 3, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 5", .rect = {240, 1740, 1215, 255},
     .parent = "fraTax", .index = 4, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 6", .rect = {240, 2100, 1215, 255},
     .parent = "fraTax", .index = 5, .member = to<&F::chkTaxable>},
    {.kind = Kind::Frame, .name = "fraScale", .caption = "Scale", .rect = {2280, 520, 2295, 735}, .parent = "SSTab1",
     .page = 1, .tip = "Set the type of scale entry", .member = to<&F::fraScale>},
    {.kind = Kind::Combo, .name = "cboScale", .rect = {120, 300, 2055, 315}, .parent = "fraScale",
     .member = to<&F::cboScale>},
    {.kind = Kind::Frame, .name = "fraTareTable", .caption = "Tare Table No", .rect = {2280, 1440, 2295, 735},
     .parent = "SSTab1", .page = 1, .tip = "Scale table number associated with scale entry",
     .member = to<&F::fraTareTable>},
    {.kind = Kind::Combo, .name = "cboTareTableNo", .rect = {120, 300, 2055, 315}, .parent = "fraTareTable",
     .member = to<&F::cboTareTableNo>},
    {.kind = Kind::Frame, .name = "fraCommissionGroup", .caption = "Commission Group", .rect = {2280, 2320, 2295, 735},
     .parent = "SSTab1", .page = 1, .tip = "PLU can be assigned to a commission group (1 to 3)",
     .member = to<&F::fraCommissionGroup>},
    {.kind = Kind::Combo, .name = "cboCommissionGroup", .rect = {120, 300, 2055, 315}, .parent = "fraCommissionGroup",
     .member = to<&F::cboCommissionGroup>},
    // Page 2 "Printing"
    {.kind = Kind::Frame, .name = "fraKitchenPrinters", .caption = "Kitchen Printer", .rect = {360, 520, 1560, 1575},
     .parent = "SSTab1", .page = 2, .tip = "The Kitchen Printer number.  These can be between 0 and 9.",
     .member = to<&F::fraKitchenPrinters>},
    {.kind = Kind::Label, .name = "", .caption = "1", .rect = {120, 405, 200, 255}, .parent = "fraKitchenPrinters"},
    {.kind = Kind::Combo, .name = "cboKP", .rect = {360, 360, 1035, 315}, .parent = "fraKitchenPrinters", .index = 1,
     .member = to<&F::cboKP>},
    {.kind = Kind::Label, .name = "", .caption = "2", .rect = {120, 1005, 200, 255}, .parent = "fraKitchenPrinters"},
    {.kind = Kind::Combo, .name = "cboKP", .rect = {360, 960, 1035, 315}, .parent = "fraKitchenPrinters", .index = 2,
     .member = to<&F::cboKP>},
    {.kind = Kind::Frame, .name = "fraItemVP", .caption = "Item Validation Print", .rect = {2280, 520, 2295, 735},
     .parent = "SSTab1", .page = 2, .tip = "Select type of validation printing", .member = to<&F::fraItemVP>},
    {.kind = Kind::Combo, .name = "cboItemVP", .rect = {120, 300, 2055, 315}, .parent = "fraItemVP",
     .member = to<&F::cboItemVP>},
    {.kind = Kind::Frame, .name = "fraReceiptType", .caption = "Receipt Type", .rect = {2280, 1360, 2295, 735},
     .parent = "SSTab1", .page = 2, .tip = "Receipt type selection", .member = to<&F::fraReceiptType>},
    {.kind = Kind::Combo, .name = "cboReceiptType", .rect = {120, 300, 2055, 315}, .parent = "fraReceiptType",
     .member = to<&F::cboReceiptType>},
    {.kind = Kind::Check, .name = "chkPrintOnReceipt", .caption = "Print on Receipt", .rect = {2400, 2320, 2055, 255},
     .parent = "SSTab1", .page = 2, .tip = "Tick for PLU to print on receipt", .member = to<&F::chkPrintOnReceipt>},
    {.kind = Kind::Check, .name = "chkPrintOnClkReport", .caption = "Print on Clerk Report",
     .rect = {2400, 2680, 2055, 255}, .parent = "SSTab1", .page = 2, .tip = "Tick for PLU to print on the clerk report",
     .member = to<&F::chkPrintOnClkReport>},
    // Page 3 "Loyalty"
    {.kind = Kind::Frame, .name = "Frame1", .caption = "Gaming Settings", .rect = {360, 640, 2715, 2175},
     .parent = "SSTab1", .page = 3, .tip = "Used for Gaming Loyalty System", .member = to<&F::Frame1>},
    {.kind = Kind::Label, .name = "lblPointsMultiplier", .caption = "Points Multiplier", .rect = {120, 525, 1620, 255},
     .parent = "Frame1", .member = to<&F::lblPointsMultiplier>},
    {.kind = Kind::Masked, .name = "mebPointsX", .rect = {1800, 480, 735, 300}, .parent = "Frame1", .mask = "9.99",
     .format = "0.00", .member = to<&F::mebPointsX>},
    {.kind = Kind::Check, .name = "chkUsePointsMultiplier", .caption = "Use Points Multiplier",
     .rect = {120, 960, 2415, 255}, .parent = "Frame1", .flags = flag::CaptionLeft,
     .member = to<&F::chkUsePointsMultiplier>},
    {.kind = Kind::Check, .name = "chkAllowAccrue", .caption = "Allow Points Accrual", .rect = {120, 1320, 2415, 255},
     .parent = "Frame1", .flags = flag::CaptionLeft, .member = to<&F::chkAllowAccrue>},
    {.kind = Kind::Check, .name = "chkAllowRedeem", .caption = "Allow Points Redemption",
     .rect = {120, 1680, 2415, 255}, .parent = "Frame1", .flags = flag::CaptionLeft, .member = to<&F::chkAllowRedeem>},
    // Page 4 "VeltraSmart"
    {.kind = Kind::Frame, .name = "fraPromoGroup", .caption = "Promo Group", .rect = {360, 620, 1635, 735},
     .parent = "SSTab1", .page = 4, .tip = "The VeltraSmart Group.  This can be either 0, 1 or 2.",
     .member = to<&F::fraPromoGroup>},
    {.kind = Kind::Masked, .name = "mebPromoGroup", .rect = {240, 240, 735, 300}, .parent = "fraPromoGroup",
     .mask = "9#", .format = "0", .member = to<&F::mebPromoGroup>},
};
// mnuExit hangs under mnuFile by naming it as its parent. The constructor fetches both items by
// these names, so a row renamed here must be renamed there too.
constexpr MenuRow kMenus[] = {
    {.name = "mnuFile", .caption = "&File"},
    {.name = "mnuExit", .caption = "E&xit", .parent = "mnuFile"},
};
}  // namespace

// Builds the whole window but reads no departments; that waits for Form_Load. The order of steps
// counts: the control pointers have no value until buildControls has run, the grid helper needs
// the grid and the data control, and the events can only be wired to controls that exist.
frmDepartments::frmDepartments() : FormInstance(QStringLiteral("frmDepartments"))
{
    // The menus first: the client size set up below counts the menu bar.
    const MenuSet menus = buildMenus(*this, kMenus);
    // Menu rows carry no member pointer as the control rows do, so each item has to be fetched by
    // name. wireEvents later hangs the Exit action on mnuExit.
    mnuFile = menus.get(QStringLiteral("mnuFile"));
    mnuExit = menus.get(QStringLiteral("mnuExit"));
    setUpWindow(*this, kWindow);
    // Qt hides a window when its flags change, so this is done here, before the window is first
    // shown.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    // The data control has no row in kControls and is therefore made by hand, before the
    // RecordGrid that takes it.
    datDepartments = new DataControl(this);
    datDepartments->setObjectName(QStringLiteral("datDepartments"));
    // Fills the member pointers named in the table; none of them may be used above this line. The
    // returned set is kept for bindFields.
    const ControlSet controls = buildControls(*this, kControls);
    grid_ = new RecordGrid(vsFgDept, datDepartments);
    // Three columns, in the order of the SELECT in Form_Load: number, description, group. Their
    // widths add up to 900 + 2550 + 780 = 4230 within the grid's 4485. A column added to the query
    // needs an entry here.
    grid_->setUp({{900}, {2550, FlexGrid::flexAlignLeftCenter}, {780, FlexGrid::flexAlignCenterCenter}}, 8);
    // A description too long for its column is cut at the end and shows an ellipsis there, so its
    // beginning stays readable.
    vsFgDept->setTextElideMode(Qt::ElideRight);
    // The design-time text of a text box (the table gives captions only).
    txtDispDesc->setText(QStringLiteral("The Department Display Description."));
    // Binding comes before wiring, because wireEvents finishes by asking fields_ to set up the
    // focus colours.
    bindFields(controls);
    wireEvents();
}

// Prepares the window for browsing: the lists are filled and the fields locked first, then the
// grid is opened and its first department selected. The lists must be complete before a department
// is shown, since a combo box can only select an entry it already has.
void frmDepartments::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Lets the next Form_Activate put the focus on the grid once.
    bFirstActivate = true;
    setMousePointer(vbHourglass);
    // Painting stays off until the end of the method, where it is switched back on together with
    // the normal mouse pointer. An early return added in between would leave the grid unpainted
    // and the hourglass showing.
    vsFgDept->setRedraw(FlexGrid::flexRDNone);
    centreOnScreen();
    // Lives to the end of the method, so it also covers the opening of the grid and the selection
    // of its first row. Putting it into a narrower block would end it too soon.
    const RecordGrid::Quiet quiet(*grid_);
    // Row 0 is the heading, so 0 stands for no department chosen yet.
    CurrentGridRow = 0;
    // The heading and 20 department rows.
    grid_->fitRows(21);
    lblSearchHelp->setCaption(QStringLiteral("To search the grid, click in a column and start typing.\r\n"
                                             "To sort the grid, click on a column heading."));
    // The second section is for negative prices, which appear in parentheses: with US separators
    // 1234.5 shows as $1,234.50 and -1.5 as ($1.50).
    mebPrice->setFormat(QStringLiteral("$#,##0.00;($#,##0.00)"));
    // Starts at position 10, the eleventh name, so the list must have at least eleven. The other
    // lists start at their first entry.
    fill(cboKeyAttribute, keyColourNames(), 10);
    fill(cboDeptEntryType, {"Inhibited", "Open", "Preset", "Open & Preset"}, 0);
    fill(cboScale, {"Inhibit", "Enable", "Compulsory"}, 0);
    fill(cboItemVP, {"Not Compulsory", "Compulsory"}, 0);
    fill(cboSICS, {"Normal", "SICS", "SIF"}, 0);
    fill(cboReceiptType, {"Single", "Double"}, 0);
    fill(cboCommissionGroup, numbersTo(3), 0);
    // This control array begins at index 1, matching the labels 1 and 2 beside the boxes; there is
    // no cboKP(0). chkTaxable, in contrast, begins at 0.
    for (int i = 1; i <= 2; ++i)
        fill(&cboKP(i), numbersTo(9), 0);
    fill(cboTareTableNo, numbersTo(9), 0);
    // A flag left true would make the field checks give way; an empty description, for one, would
    // pass.
    bCancelling = false;
    // The fields start locked and white. Both arguments travel as text, the colour in decimal.
    ChangeControlState(QStringLiteral("False"), QString::number(kWhite));
    SSTab1->setTab(0);
    edit_.setState(EditCommands::Browsing);
    // No description longer than its column takes.
    fields_.fitTextLengths(*TheDatabase, QStringLiteral("tblDepartments"));

    grid_->open(QStringLiteral("SELECT DeptNum as [Dept #], DEPTDescription as [Description], Group from "
                               "tblDepartments order by [DeptNum] ASC"));
    // With departments the grid is enabled and the first one selected. Without them the fields get
    // their defaults, and Edit, Delete and the grid are disabled because they have no row to work
    // on; Add is left alone, so a first department can still be entered.
    if (grid_->hasRows()) {
        vsFgDept->setEnabled(true);
        // Rows counts the heading, so five departments make 6 rows and the first department is row
        // 1.
        if (vsFgDept->Rows() > 1)
            grid_->select(1);
    } else {
        SetEntryDefaults(false);
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        vsFgDept->setEnabled(false);
    }
    vsFgDept->setRedraw(FlexGrid::flexRDBuffered);
    setMousePointer(vbDefault);
}

// Activation comes again each time the user returns to the window, but only the first one after a
// load moves the focus; later ones leave it where the user had it. The flag is cleared even when
// the grid is empty, so a department added later does not cause a late jump to the grid.
void frmDepartments::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    if (bFirstActivate) {
        if (grid_->hasRows())
            focusIfShown(vsFgDept);
        bFirstActivate = false;
    }
}

// Asked before the window closes, whichever way the closing began. HandleUnloadMode gets the
// editing state and the reason for closing, and its answer decides whether the window stays open.
void frmDepartments::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // The helper works with a 16-bit flag in the Visual Basic manner, where True is -1. On the way
    // back anything other than 0 counts as a refusal, so both -1 and 1 keep the window open.
    int16_t c = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, c, int16_t(UnloadMode));
    Cancel = c != 0;
}

// Closes through Unload rather than directly, so Form_QueryUnload can still refuse. vbFormCode
// tells it that the program asked for the closing, not the window's own close box.
void frmDepartments::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    Unload(vbFormCode);
}

// Takes the same path as the Close button, so leaving by the menu meets the same refusal.
void frmDepartments::mnuExit_Click()
{
    FS_PROC(kModule, "Sub mnuExit_Click");
    Unload(vbFormCode);
}

// Colours the text and masked boxes, then locks or unlocks the bound fields. The state is text
// compared without regard to case: "True" and "true" unlock, any other text locks. The colour must
// be decimal digits, because toLong returns 0, which is black, for text such as "0xFFFFFF".
void frmDepartments::ChangeControlState(const QString& state, const QString& back_colour)
{
    FS_PROC(kModule, "Sub ChangeControlState", faults::fsArgs("state", state, "back_colour", back_colour));
    const long colour = back_colour.toLong();
    // The boxes are found by the txt and meb name prefixes, so a new entry box needs one of them
    // to take part. Combo and check boxes keep their colour.
    for (QWidget* w : controls(QStringLiteral("txt")) + controls(QStringLiteral("meb"))) {
        // A widget found by its name but without the Colours interface gives null here and is
        // passed over.
        if (auto* c = dynamic_cast<Colours*>(w))
            c->setBackColor(colour);
    }
    // The never-editable fields stay disabled; they show and save what they hold.
    fields_.setEditable(state.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
    // The points multiplier can never be edited in this window, so its label stays grey in both
    // states.
    lblPointsMultiplier->setEnabled(false);
}

// Passes the focus from the tab control on to the first field of the page showing, so the user can
// type at once.
void frmDepartments::SSTab1_GotFocus()
{
    FS_PROC(kModule, "Sub SSTab1_GotFocus");
    // Indexed by page number, so the order must follow the captions of SSTab1: page 2, "Printing",
    // leads to cboKP(1). A new page needs an entry here and a higher limit in the test below.
    QWidget* const first[] = {mebPrice, &chkTaxable(0), &cboKP(1), mebPointsX, mebPromoGroup};
    const int tab = SSTab1->Tab();
    // Keeps a page number outside 0 to 4 from reading past the array; the focus then stays on the
    // tab control.
    if (tab >= 0 && tab < 5)
        focusIfShown(first[tab]);
}

// ---- grid ----------------------------------------------------------------------

void frmDepartments::vsFgDept_DblClick()
{
    FS_PROC(kModule, "Sub vsFgDept_DblClick");
    // Row 0 is the heading; below the last row the grid reports no row at all.
    if (vsFgDept->MouseRow() != 0) {
        // Set before btEdit_Click runs. It takes Row, the current row, not MouseRow: a double
        // click below the last department passes the test as well and edits the one selected.
        CurrentGridRow = vsFgDept->Row();
        btEdit_Click();
    }
}

// Leaves the work to the grid helper. The row is a reference, so callers have to pass a variable
// of their own, not a constant.
void frmDepartments::ReQueryData(int32_t& row_to_Set, bool is_Delete)
{
    FS_PROC(kModule, "Sub ReQueryData", faults::fsArgs("row_to_Set", row_to_Set, "is_Delete", is_Delete));
    grid_->requery(row_to_Set, is_Delete);
}

// Selects the next department and wraps from the last to the first, passing over the heading in
// row 0. With five departments Rows is 6: from row 3 it goes to 4, from row 5 to 1. At least one
// department is needed, since row 1 does not exist when the heading stands alone.
void frmDepartments::FlexGridMoveNext(int32_t startingRow)
{
    FS_PROC(kModule, "Sub FlexGridMoveNext", faults::fsArgs("startingRow", startingRow));
    grid_->select(startingRow == vsFgDept->Rows() - 1 ? 1 : startingRow + 1);
}
