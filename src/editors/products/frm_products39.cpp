// The product editor window: layout, load, activation, closing, the tab
// control's focus rule, the department list and the key-colour swatch.

#include "editors/products/frm_products39.h"

#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "common/null_safe.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "editors/key_colour.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/events.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

using namespace platform::forms;

namespace {

// Handed to FS_PROC together with the procedure name. Both are plain strings, so renaming a method
// doesn't change the name passed for it; that has to be done by hand.
constexpr const char* kModule = "frmProducts39";
// Two sections split by the semicolon: the first formats zero and positive amounts, the second
// negative ones. 1234.5 shows as $1,234.50 and -1234.5 as ($1,234.50). The price rows of kControls
// carry no .format of their own; Form_Load gives them this one.
const QString kPriceFormat = QStringLiteral("$#,##0.00;($#,##0.00)");

// Builds the numbers 0 to last, with last included, as combo items. Because the list starts at 0
// and has no gaps, an item's list index equals the number it shows: digits(9) gives ten items, and
// index 4 is "4". A negative last gives an empty list.
QStringList digits(int last)
{
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << QString::number(i);
    return out;
}

using F = frmProducts39;
// The size is in twips. Form_Load reads the width and border from here again when it resizes the
// window, so a change to those carries through. The height used there is a separate figure, 8370,
// and has to be adjusted on its own.
constexpr WindowRow kWindow = {"Edit Products", BorderStyle::FixedSingle, StartUpPosition::CenterScreen, 11685, 7710};
// Shared by the grid, most entry boxes, the tab control and the buttons. The bold level numbers 1
// to 7 beside the prices name their own 9.75 size, so a change here doesn't reach them, and their
// alignment with the price boxes should then be checked.
constexpr FontSpec kSansSerif = {"MS Sans Serif", 8.25};
// A page's places are given within the tab control.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Grid, .name = "vsFgProd", .rect = {120, 210, 4245, 6735}, .font = kSansSerif,
     .member = to<&F::vsFgProd>},
    {.kind = Kind::Label, .name = "lblSearchHelp", .rect = {120, 7080, 4245, 480}, .flags = flag::AlignCenter,
     .member = to<&F::lblSearchHelp>},
    // Frame "Product"
    {.kind = Kind::Frame, .name = "fraProducts", .caption = "Product", .rect = {4440, 120, 7080, 1215},
     .member = to<&F::fraProducts>},
    {.kind = Kind::Label, .name = "Label2", .caption = "Code", .rect = {120, 240, 900, 255}, .parent = "fraProducts",
     .index = 0, .member = to<&F::Label2>},
    {.kind = Kind::Masked, .name = "mebCode", .rect = {1080, 240, 1815, 300}, .parent = "fraProducts",
     .tip = "The Product Code (PLU or EAN)", .flags = flag::Bold, .font = kSansSerif, .maxLength = 64, .format = "0",
     .member = to<&F::mebCode>},
    {.kind = Kind::Label, .name = "Label2", .caption = "Dept", .rect = {3240, 240, 450, 255}, .parent = "fraProducts",
     .index = 2, .member = to<&F::Label2>},
    {.kind = Kind::Combo, .name = "cboDeptNo", .rect = {3720, 240, 3135, 315}, .parent = "fraProducts",
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboDeptNo>, .click = call<&F::cboDeptNo_Click>},
    {.kind = Kind::Label, .name = "Label2", .caption = "Description", .rect = {120, 720, 900, 255},
     .parent = "fraProducts", .index = 1, .member = to<&F::Label2>},
    {.kind = Kind::Text, .name = "txtDesc", .rect = {1080, 720, 5775, 300}, .parent = "fraProducts", .index = 1,
     .tip = "The Product Description.  Can be up to 16 characters.", .member = to<&F::txtDesc>},
    // Frame "Prices" and the level numbers
    {.kind = Kind::Frame, .name = "fraPrices", .caption = "Prices", .rect = {4440, 1440, 1515, 3615},
     .tip = "The Product Prices.  The number depend on the ECR Type.", .member = to<&F::fraPrices>},
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {240, 240, 1095, 300}, .parent = "fraPrices", .index = 1,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPrice>},
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {240, 720, 1095, 300}, .parent = "fraPrices", .index = 2,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPrice>},
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {240, 1200, 1095, 300}, .parent = "fraPrices", .index = 3,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPrice>},
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {240, 1680, 1095, 300}, .parent = "fraPrices", .index = 4,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPrice>},
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {240, 2160, 1095, 300}, .parent = "fraPrices", .index = 5,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPrice>},
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {240, 2640, 1095, 300}, .parent = "fraPrices", .index = 6,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPrice>},
    {.kind = Kind::Masked, .name = "mebPrice", .rect = {240, 3120, 1095, 300}, .parent = "fraPrices", .index = 7,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPrice>},
    {.kind = Kind::Label, .name = "Label1", .caption = "1", .rect = {6120, 1680, 135, 255}, .index = 15,
     .flags = flag::Bold, .font = {"MS Sans Serif", 9.75}, .member = to<&F::Label1>},
    {.kind = Kind::Label, .name = "Label1", .caption = "2", .rect = {6120, 2160, 135, 255}, .index = 14,
     .flags = flag::Bold, .font = {"MS Sans Serif", 9.75}, .member = to<&F::Label1>},
    {.kind = Kind::Label, .name = "Label1", .caption = "3", .rect = {6120, 2640, 135, 255}, .index = 13,
     .flags = flag::Bold, .font = {"MS Sans Serif", 9.75}, .member = to<&F::Label1>},
    {.kind = Kind::Label, .name = "Label1", .caption = "4", .rect = {6120, 3120, 135, 255}, .index = 12,
     .flags = flag::Bold, .font = {"MS Sans Serif", 9.75}, .member = to<&F::Label1>},
    {.kind = Kind::Label, .name = "Label1", .caption = "5", .rect = {6120, 3600, 135, 255}, .index = 11,
     .flags = flag::Bold, .font = {"MS Sans Serif", 9.75}, .member = to<&F::Label1>},
    {.kind = Kind::Label, .name = "Label1", .caption = "6", .rect = {6120, 4080, 135, 255}, .index = 6,
     .flags = flag::Bold, .font = {"MS Sans Serif", 9.75}, .member = to<&F::Label1>},
    {.kind = Kind::Label, .name = "Label1", .caption = "7", .rect = {6120, 4560, 135, 255}, .index = 5,
     .flags = flag::Bold, .font = {"MS Sans Serif", 9.75}, .member = to<&F::Label1>},
    // Frame "Entry Type && Sign"
    {.kind = Kind::Frame, .name = "fraEntryType", .caption = "Entry Type && Sign", .rect = {4440, 5160, 1815, 1215},
     .tip = "Type of unit price entry for PLU's", .member = to<&F::fraEntryType>},
    {.kind = Kind::Combo, .name = "cboPluEntryType", .rect = {120, 360, 1485, 315}, .parent = "fraEntryType",
     .member = to<&F::cboPluEntryType>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Minus PLU", .rect = {120, 840, 1485, 255},
     .parent = "fraEntryType", .index = 7, .member = to<&F::chkTaxable>},
    {.kind = Kind::Button, .name = "btEditEAN", .caption = "Edit Linked EANs", .rect = {4440, 6480, 1815, 495},
     .tip = "Edit a list of EANs that are linked to this PLU (ECR requires firmware that supports this feature)",
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::btEditEAN>, .click = call<&F::btEditEAN_Click>},
    {.kind = Kind::Tabs, .name = "SSTab1",
     .caption = "Descriptions|Display|Loyalty|VeltraSmart|Printing|Tables|Pint|Misc", .rect = {6360, 1560, 5235, 5415},
     .font = kSansSerif, .tabsPerRow = 4, .member = to<&F::SSTab1>},
    {.kind = Kind::Button, .name = "btAdd", .caption = "&Add", .rect = {4560, 7167, 975, 405}, .flags = flag::Bold,
     .font = kSansSerif, .member = to<&F::btAdd>, .click = call<&F::btAdd_Click>},
    {.kind = Kind::Button, .name = "btEdit", .caption = "&Edit", .rect = {5760, 7167, 975, 405}, .flags = flag::Bold,
     .font = kSansSerif, .member = to<&F::btEdit>, .click = call<&F::btEdit_Click>},
    {.kind = Kind::Button, .name = "btDelete", .caption = "&Delete", .rect = {6960, 7167, 975, 405},
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::btDelete>, .click = call<&F::btDelete_Click>},
    {.kind = Kind::Button, .name = "btCancel", .caption = "Ca&ncel", .rect = {8160, 7167, 975, 405},
     .flags = flag::NoValidation | flag::Bold, .font = kSansSerif, .member = to<&F::btCancel>,
     .click = call<&F::btCancel_Click>},
    {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {10560, 7167, 975, 405}, .flags = flag::Bold,
     .font = kSansSerif, .member = to<&F::btClose>, .click = call<&F::btClose_Click>},
    // The hidden controls under the grid
    {.kind = Kind::Frame, .name = "fraMinStk", .caption = "PLU Mininium Stock", .rect = {360, 4680, 1630, 735},
     .tip = "Minimum stock quantity for a PLu (max 7 digits)", .flags = flag::Hidden, .member = to<&F::fraMinStk>},
    {.kind = Kind::Masked, .name = "mebMinimumStock", .rect = {240, 240, 1095, 300}, .parent = "fraMinStk",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9######", .format = "0", .member = to<&F::mebMinimumStock>},
    {.kind = Kind::Frame, .name = "fraPluStock", .caption = "PLU Stock", .rect = {1920, 5640, 1630, 735},
     .flags = flag::Hidden, .member = to<&F::fraPluStock>},
    {.kind = Kind::Masked, .name = "mebPluStock", .rect = {240, 240, 1095, 300}, .parent = "fraPluStock",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9######", .format = "0", .member = to<&F::mebPluStock>},
    {.kind = Kind::Check, .name = "chkTaxable", .rect = {1080, 2520, 2415, 315}, .index = 6, .flags = flag::Hidden,
     .member = to<&F::chkTaxable>},
    // Page 0 "Descriptions"
    {.kind = Kind::Frame, .name = "fraProdDesc", .caption = "Product Descriptions", .rect = {240, 840, 3465, 3615},
     .parent = "SSTab1", .page = 0, .tip = "Descriptions for each price level", .member = to<&F::fraProdDesc>},
    {.kind = Kind::Label, .name = "lblDesc1", .caption = "Copy of Description 1", .rect = {120, 355, 3015, 255},
     .parent = "fraProdDesc", .member = to<&F::lblDesc1>},
    {.kind = Kind::Text, .name = "txtDesc", .rect = {120, 720, 3015, 300}, .parent = "fraProdDesc", .index = 2,
     .tip = "The Product Description.  Can be up to 16 characters.", .member = to<&F::txtDesc>},
    {.kind = Kind::Text, .name = "txtDesc", .rect = {120, 1200, 3015, 300}, .parent = "fraProdDesc", .index = 3,
     .tip = "The Product Description.  Can be up to 16 characters.", .member = to<&F::txtDesc>},
    {.kind = Kind::Text, .name = "txtDesc", .rect = {120, 1680, 3015, 300}, .parent = "fraProdDesc", .index = 4,
     .tip = "The Product Description.  Can be up to 16 characters.", .member = to<&F::txtDesc>},
    {.kind = Kind::Text, .name = "txtDesc", .rect = {120, 2160, 3015, 300}, .parent = "fraProdDesc", .index = 5,
     .tip = "The Product Description.  Can be up to 16 characters.", .member = to<&F::txtDesc>},
    {.kind = Kind::Text, .name = "txtDesc", .rect = {120, 2640, 3015, 300}, .parent = "fraProdDesc", .index = 6,
     .tip = "The Product Description.  Can be up to 16 characters.", .member = to<&F::txtDesc>},
    {.kind = Kind::Text, .name = "txtDesc", .rect = {120, 3120, 3015, 300}, .parent = "fraProdDesc", .index = 7,
     .tip = "The Product Description.  Can be up to 16 characters.", .member = to<&F::txtDesc>},
    {.kind = Kind::Frame, .name = "fraLongDesc", .caption = "Long Description", .rect = {240, 4560, 4695, 735},
     .parent = "SSTab1", .page = 0, .tip = "A longer description for use in the database only; NOT SENT TO ECR!",
     .member = to<&F::fraLongDesc>},
    {.kind = Kind::Text, .name = "txtLongDesc", .rect = {120, 300, 4455, 300}, .parent = "fraLongDesc",
     .member = to<&F::txtLongDesc>},
    // Page 1 "Display"
    {.kind = Kind::Frame, .name = "fraDispDesc", .caption = "Display Descriptions", .rect = {240, 840, 2262, 3615},
     .parent = "SSTab1", .page = 1, .tip = "Description used for PLU on touch-screen keytops",
     .member = to<&F::fraDispDesc>},
    {.kind = Kind::Text, .name = "txtDisplayDesc", .rect = {120, 240, 2000, 300}, .parent = "fraDispDesc", .index = 1,
     .member = to<&F::txtDisplayDesc>},
    {.kind = Kind::Text, .name = "txtDisplayDesc", .rect = {120, 720, 2000, 300}, .parent = "fraDispDesc", .index = 2,
     .member = to<&F::txtDisplayDesc>},
    {.kind = Kind::Text, .name = "txtDisplayDesc", .rect = {120, 1200, 2000, 300}, .parent = "fraDispDesc", .index = 3,
     .member = to<&F::txtDisplayDesc>},
    {.kind = Kind::Text, .name = "txtDisplayDesc", .rect = {120, 1680, 2000, 300}, .parent = "fraDispDesc", .index = 4,
     .member = to<&F::txtDisplayDesc>},
    {.kind = Kind::Text, .name = "txtDisplayDesc", .rect = {120, 2160, 2000, 300}, .parent = "fraDispDesc", .index = 5,
     .member = to<&F::txtDisplayDesc>},
    {.kind = Kind::Text, .name = "txtDisplayDesc", .rect = {120, 2640, 2000, 300}, .parent = "fraDispDesc", .index = 6,
     .member = to<&F::txtDisplayDesc>},
    {.kind = Kind::Text, .name = "txtDisplayDesc", .rect = {120, 3120, 2000, 300}, .parent = "fraDispDesc", .index = 7,
     .member = to<&F::txtDisplayDesc>},
    {.kind = Kind::Frame, .name = "frmAttributes", .caption = "Key Colour", .rect = {240, 4560, 2262, 735},
     .parent = "SSTab1", .page = 1, .tip = "The key colour for the touchscreen keyboard",
     .member = to<&F::frmAttributes>},
    {.kind = Kind::Combo, .name = "cboKeyAttribute", .rect = {120, 240, 2000, 315}, .parent = "frmAttributes",
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboKeyAttribute>},
    // Page 2 "Loyalty"
    {.kind = Kind::Frame, .name = "fraPointsX", .caption = "Gaming Settings", .rect = {240, 840, 2715, 2895},
     .parent = "SSTab1", .page = 2, .tip = "Used for Gaming Loyalty System", .member = to<&F::fraPointsX>},
    {.kind = Kind::Label, .name = "lblPointsMultiplier", .caption = "Points Multiplier", .rect = {120, 525, 1620, 255},
     .parent = "fraPointsX", .member = to<&F::lblPointsMultiplier>},
    {.kind = Kind::Masked, .name = "mebPointsX", .rect = {1800, 480, 735, 300}, .parent = "fraPointsX",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9.99", .format = "0.00", .member = to<&F::mebPointsX>},
    {.kind = Kind::Check, .name = "chkUsePointsMultiplier", .caption = "Use Points Multiplier",
     .rect = {120, 960, 2415, 255}, .parent = "fraPointsX", .flags = flag::CaptionLeft,
     .member = to<&F::chkUsePointsMultiplier>},
    {.kind = Kind::Check, .name = "chkAllowAccrue", .caption = "Allow Points Accrual", .rect = {120, 1320, 2415, 255},
     .parent = "fraPointsX", .flags = flag::CaptionLeft, .member = to<&F::chkAllowAccrue>},
    {.kind = Kind::Check, .name = "chkAllowRedeem", .caption = "Allow Points Redemption",
     .rect = {120, 1680, 2415, 255}, .parent = "fraPointsX", .flags = flag::CaptionLeft,
     .member = to<&F::chkAllowRedeem>},
    {.kind = Kind::Frame, .name = "fraHappyHour", .caption = "Enable Happy Hour", .rect = {3000, 840, 1905, 2895},
     .parent = "SSTab1", .page = 2, .member = to<&F::fraHappyHour>},
    {.kind = Kind::Check, .name = "chkHappyHour", .caption = "Happy Hour 1", .rect = {240, 360, 1545, 255},
     .parent = "fraHappyHour", .index = 0, .member = to<&F::chkHappyHour>},
    {.kind = Kind::Check, .name = "chkHappyHour", .caption = "Happy Hour 2", .rect = {240, 720, 1545, 255},
     .parent = "fraHappyHour", .index = 1, .member = to<&F::chkHappyHour>},
    {.kind = Kind::Check, .name = "chkHappyHour", .caption = "Happy Hour 3", .rect = {240, 1080, 1545, 255},
     .parent = "fraHappyHour", .index = 2, .member = to<&F::chkHappyHour>},
    {.kind = Kind::Check, .name = "chkHappyHour", .caption = "Happy Hour 4", .rect = {240, 1440, 1545, 255},
     .parent = "fraHappyHour", .index = 3, .member = to<&F::chkHappyHour>},
    {.kind = Kind::Check, .name = "chkHappyHour", .caption = "Happy Hour 5", .rect = {240, 1800, 1545, 255},
     .parent = "fraHappyHour", .index = 4, .member = to<&F::chkHappyHour>},
    {.kind = Kind::Check, .name = "chkHappyHour", .caption = "Happy Hour 6", .rect = {240, 2160, 1545, 255},
     .parent = "fraHappyHour", .index = 5, .member = to<&F::chkHappyHour>},
    {.kind = Kind::Check, .name = "chkHappyHour", .caption = "Happy Hour 7", .rect = {240, 2520, 1545, 255},
     .parent = "fraHappyHour", .index = 6, .member = to<&F::chkHappyHour>},
    // Page 3 "VeltraSmart"
    {.kind = Kind::Frame, .name = "fraPoints", .caption = "Points", .rect = {240, 840, 1275, 3615}, .parent = "SSTab1",
     .page = 3, .tip = "The VeltraSmart Points.  These can be between 0 and 9999.", .member = to<&F::fraPoints>},
    {.kind = Kind::Masked, .name = "mebPoints", .rect = {240, 240, 735, 300}, .parent = "fraPoints", .index = 1,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9###", .format = "0", .member = to<&F::mebPoints>},
    {.kind = Kind::Masked, .name = "mebPoints", .rect = {240, 720, 735, 300}, .parent = "fraPoints", .index = 2,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9###", .format = "0", .member = to<&F::mebPoints>},
    {.kind = Kind::Masked, .name = "mebPoints", .rect = {240, 1200, 735, 300}, .parent = "fraPoints", .index = 3,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9###", .format = "0", .member = to<&F::mebPoints>},
    {.kind = Kind::Masked, .name = "mebPoints", .rect = {240, 1680, 735, 300}, .parent = "fraPoints", .index = 4,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9###", .format = "0", .member = to<&F::mebPoints>},
    {.kind = Kind::Masked, .name = "mebPoints", .rect = {240, 2160, 735, 300}, .parent = "fraPoints", .index = 5,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9###", .format = "0", .member = to<&F::mebPoints>},
    {.kind = Kind::Masked, .name = "mebPoints", .rect = {240, 2640, 735, 300}, .parent = "fraPoints", .index = 6,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9###", .format = "0", .member = to<&F::mebPoints>},
    {.kind = Kind::Masked, .name = "mebPoints", .rect = {240, 3120, 735, 300}, .parent = "fraPoints", .index = 7,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9###", .format = "0", .member = to<&F::mebPoints>},
    {.kind = Kind::Frame, .name = "fraPromoGroup", .caption = "Promo Group", .rect = {240, 4560, 1275, 735},
     .parent = "SSTab1", .page = 3, .tip = "The VeltraSmart Group.  This can be either 0, 1 or 2.",
     .member = to<&F::fraPromoGroup>},
    {.kind = Kind::Masked, .name = "mebPromoGroup", .rect = {240, 240, 735, 300}, .parent = "fraPromoGroup",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9#", .format = "0", .member = to<&F::mebPromoGroup>},
    // Page 4 "Printing"
    {.kind = Kind::Frame, .name = "fraKitchenPrinters", .caption = "Kitchen Printer", .rect = {240, 960, 1630, 1575},
     .parent = "SSTab1", .page = 4, .tip = "The Kitchen Printer number.  These can be between 0 and 9.",
     .member = to<&F::fraKitchenPrinters>},
    {.kind = Kind::Label, .name = "Label1", .caption = "1", .rect = {120, 405, 200, 255},
     .parent = "fraKitchenPrinters", .index = 3, .member = to<&F::Label1>},
    {.kind = Kind::Combo, .name = "cboKP", .rect = {360, 360, 885, 315}, .parent = "fraKitchenPrinters", .index = 1,
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboKP>},
    {.kind = Kind::Label, .name = "Label1", .caption = "2", .rect = {120, 1020, 200, 255},
     .parent = "fraKitchenPrinters", .index = 4, .member = to<&F::Label1>},
    {.kind = Kind::Combo, .name = "cboKP", .rect = {360, 960, 885, 315}, .parent = "fraKitchenPrinters", .index = 2,
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboKP>},
    {.kind = Kind::Check, .name = "chkPrintOnReceipt", .caption = "Print on Receipt", .rect = {2160, 1080, 2055, 195},
     .parent = "SSTab1", .page = 4, .tip = "Tick for PLU to print on receipt", .member = to<&F::chkPrintOnReceipt>},
    {.kind = Kind::Check, .name = "chkPrintOnClkReport", .caption = "Print on Clerk Report",
     .rect = {2160, 1440, 2055, 195}, .parent = "SSTab1", .page = 4, .tip = "Tick for PLU to print on the clerk report",
     .member = to<&F::chkPrintOnClkReport>},
    // Page 5 "Tables"
    {.kind = Kind::Frame, .name = "Frame1", .caption = "Recipe Tables", .rect = {240, 840, 1365, 3615},
     .parent = "SSTab1", .page = 5, .tip = "Table number for recipe (1 to 999)", .member = to<&F::Frame1>},
    {.kind = Kind::Masked, .name = "mebRecipeTable", .rect = {240, 210, 735, 300}, .parent = "Frame1", .index = 1,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9##", .format = "0", .member = to<&F::mebRecipeTable>},
    {.kind = Kind::Masked, .name = "mebRecipeTable", .rect = {240, 720, 735, 300}, .parent = "Frame1", .index = 2,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9##", .format = "0", .member = to<&F::mebRecipeTable>},
    {.kind = Kind::Masked, .name = "mebRecipeTable", .rect = {240, 1200, 735, 300}, .parent = "Frame1", .index = 3,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9##", .format = "0", .member = to<&F::mebRecipeTable>},
    {.kind = Kind::Masked, .name = "mebRecipeTable", .rect = {240, 1680, 735, 300}, .parent = "Frame1", .index = 4,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9##", .format = "0", .member = to<&F::mebRecipeTable>},
    {.kind = Kind::Masked, .name = "mebRecipeTable", .rect = {240, 2160, 735, 300}, .parent = "Frame1", .index = 5,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9##", .format = "0", .member = to<&F::mebRecipeTable>},
    {.kind = Kind::Masked, .name = "mebRecipeTable", .rect = {240, 2640, 735, 300}, .parent = "Frame1", .index = 6,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9##", .format = "0", .member = to<&F::mebRecipeTable>},
    {.kind = Kind::Masked, .name = "mebRecipeTable", .rect = {240, 3120, 735, 300}, .parent = "Frame1", .index = 7,
     .flags = flag::Bold, .font = kSansSerif, .mask = "9##", .format = "0", .member = to<&F::mebRecipeTable>},
    {.kind = Kind::Frame, .name = "fraCondiments", .caption = "Condiments", .rect = {1800, 840, 2970, 1335},
     .parent = "SSTab1", .page = 5, .tip = "The Condiment settings for the Product.", .member = to<&F::fraCondiments>},
    {.kind = Kind::Label, .name = "lblCondTableNum", .caption = "Table Number:", .rect = {480, 240, 1215, 255},
     .parent = "fraCondiments", .member = to<&F::lblCondTableNum>},
    {.kind = Kind::Masked, .name = "mebCondimentTableNumber", .rect = {1800, 240, 495, 300}, .parent = "fraCondiments",
     .tip = "The Condiment Table this Product belongs to (0 = none).", .flags = flag::Bold, .font = kSansSerif,
     .mask = "9#", .format = "0", .member = to<&F::mebCondimentTableNumber>},
    {.kind = Kind::Check, .name = "chkCondimentType", .caption = "Is a Condiment", .rect = {480, 600, 1815, 255},
     .parent = "fraCondiments", .tip = "Check this box if you wish this Product to be a Condiment only.",
     .flags = flag::CaptionLeft, .member = to<&F::chkCondimentType>},
    {.kind = Kind::Check, .name = "chkCondimentEntry", .caption = "Compulsory Entry", .rect = {480, 960, 1815, 255},
     .parent = "fraCondiments", .tip = "Checked = Compulsory, UnChecked = Non-Compulsory", .flags = flag::CaptionLeft,
     .member = to<&F::chkCondimentEntry>},
    {.kind = Kind::Frame, .name = "fraTareTable", .caption = "Tare Table No", .rect = {1680, 2880, 1605, 735},
     .parent = "SSTab1", .page = 5, .tip = "Scale table number associated with scale entry", .flags = flag::Hidden,
     .member = to<&F::fraTareTable>},
    {.kind = Kind::Combo, .name = "cboTareTableNo", .rect = {120, 240, 1365, 315}, .parent = "fraTareTable",
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboTareTableNo>},
    {.kind = Kind::Frame, .name = "fraTax", .caption = "Tax Status", .rect = {3360, 2880, 1425, 2415},
     .parent = "SSTab1", .page = 5, .tip = "Select the associated Tax Rate for the Product.", .member = to<&F::fraTax>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 1", .rect = {240, 240, 1095, 255},
     .parent = "fraTax", .index = 0, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 2", .rect = {240, 600, 1095, 255},
     .parent = "fraTax", .index = 1, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 3", .rect = {240, 960, 1095, 255},
     .parent = "fraTax", .index = 2, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 4", .rect = {240, 1320, 1095, 255},
     .parent = "fraTax", .index = 3, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 5", .rect = {240, 1680, 1095, 255},
     .parent = "fraTax", .index = 4, .member = to<&F::chkTaxable>},
    {.kind = Kind::Check, .name = "chkTaxable", .caption = "Taxable 6", .rect = {240, 2040, 1095, 255},
     .parent = "fraTax", .index = 5, .member = to<&F::chkTaxable>},
    {.kind = Kind::Frame, .name = "fraLinkType", .caption = "Link/Combo Type", .rect = {1680, 3720, 1605, 735},
     .parent = "SSTab1", .page = 5, .tip = "PLU Menu Type selection", .member = to<&F::fraLinkType>},
    {.kind = Kind::Combo, .name = "cboLinkComboType", .rect = {120, 240, 1365, 315}, .parent = "fraLinkType",
     .member = to<&F::cboLinkComboType>},
    {.kind = Kind::Frame, .name = "fraPromoTable", .caption = "Promotion Table", .rect = {240, 4560, 1365, 735},
     .parent = "SSTab1", .page = 5, .tip = "Table number for promotion  (1 to 99)", .member = to<&F::fraPromoTable>},
    {.kind = Kind::Masked, .name = "mebPromotionTable", .rect = {240, 240, 735, 300}, .parent = "fraPromoTable",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9#", .format = "0", .member = to<&F::mebPromotionTable>},
    {.kind = Kind::Frame, .name = "fraLinkCombo", .caption = "Link/Combo Table", .rect = {1680, 4560, 1605, 735},
     .parent = "SSTab1", .page = 5, .tip = "Table number for Combo PLUs/Link PLUs (1 to 99)",
     .member = to<&F::fraLinkCombo>},
    {.kind = Kind::Masked, .name = "mebLinkCombo", .rect = {240, 240, 735, 300}, .parent = "fraLinkCombo",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9#", .format = "0", .member = to<&F::mebLinkCombo>},
    // Page 6 "Pint"
    {.kind = Kind::Frame, .name = "fraPintPrices", .caption = "Pint Prices", .rect = {240, 840, 1630, 3615},
     .parent = "SSTab1", .page = 6, .tip = "Pint price of each price level", .member = to<&F::fraPintPrices>},
    {.kind = Kind::Masked, .name = "mebPintPrice", .rect = {240, 240, 1095, 300}, .parent = "fraPintPrices", .index = 1,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPintPrice>},
    {.kind = Kind::Masked, .name = "mebPintPrice", .rect = {240, 720, 1095, 300}, .parent = "fraPintPrices", .index = 2,
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPintPrice>},
    {.kind = Kind::Masked, .name = "mebPintPrice", .rect = {240, 1200, 1095, 300}, .parent = "fraPintPrices",
     .index = 3, .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPintPrice>},
    {.kind = Kind::Masked, .name = "mebPintPrice", .rect = {240, 1680, 1095, 300}, .parent = "fraPintPrices",
     .index = 4, .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPintPrice>},
    {.kind = Kind::Masked, .name = "mebPintPrice", .rect = {240, 2160, 1095, 300}, .parent = "fraPintPrices",
     .index = 5, .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPintPrice>},
    {.kind = Kind::Masked, .name = "mebPintPrice", .rect = {240, 2640, 1095, 300}, .parent = "fraPintPrices",
     .index = 6, .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPintPrice>},
    {.kind = Kind::Masked, .name = "mebPintPrice", .rect = {240, 3120, 1095, 300}, .parent = "fraPintPrices",
     .index = 7, .flags = flag::Bold, .font = kSansSerif, .maxLength = 11, .member = to<&F::mebPintPrice>},
    {.kind = Kind::Frame, .name = "fraPintQty", .caption = "Pint Quantity", .rect = {240, 4560, 1630, 735},
     .parent = "SSTab1", .page = 6, .tip = "Base quantity for each PLU that should be applied ",
     .member = to<&F::fraPintQty>},
    {.kind = Kind::Masked, .name = "mebPintQty", .rect = {240, 240, 1095, 300}, .parent = "fraPintQty",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9.#", .format = "0.0", .member = to<&F::mebPintQty>},
    // Page 7 "Misc"
    {.kind = Kind::Frame, .name = "fraHourlyGroup", .caption = "Hourly Group", .rect = {240, 840, 1630, 1695},
     .parent = "SSTab1", .page = 7, .tip = "Group to classify hourly group reports (1 to 9)",
     .member = to<&F::fraHourlyGroup>},
    {.kind = Kind::Label, .name = "Label5", .caption = "#1", .rect = {120, 300, 345, 255}, .parent = "fraHourlyGroup",
     .index = 0, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::Label5>},
    {.kind = Kind::Combo, .name = "cboHourlyGroup", .rect = {480, 240, 885, 315}, .parent = "fraHourlyGroup",
     .index = 1, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboHourlyGroup>},
    {.kind = Kind::Label, .name = "Label5", .caption = "#2", .rect = {120, 780, 345, 255}, .parent = "fraHourlyGroup",
     .index = 1, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::Label5>},
    {.kind = Kind::Combo, .name = "cboHourlyGroup", .rect = {480, 720, 885, 315}, .parent = "fraHourlyGroup",
     .index = 2, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboHourlyGroup>},
    {.kind = Kind::Label, .name = "Label5", .caption = "#3", .rect = {120, 1260, 345, 255}, .parent = "fraHourlyGroup",
     .index = 2, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::Label5>},
    {.kind = Kind::Combo, .name = "cboHourlyGroup", .rect = {480, 1200, 885, 315}, .parent = "fraHourlyGroup",
     .index = 3, .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboHourlyGroup>},
    {.kind = Kind::Frame, .name = "fraUserCode", .caption = "User Product Code", .rect = {2040, 840, 2775, 735},
     .parent = "SSTab1", .page = 7, .tip = "A longer code for use in the database only; NOT SENT TO ECR!",
     .member = to<&F::fraUserCode>},
    {.kind = Kind::Masked, .name = "mebUserCode", .rect = {120, 300, 2535, 300}, .parent = "fraUserCode",
     .flags = flag::Bold, .font = kSansSerif, .maxLength = 64, .member = to<&F::mebUserCode>},
    {.kind = Kind::Frame, .name = "fraPricingQty", .caption = "Prcing Qty", .rect = {2040, 1800, 1630, 735},
     .parent = "SSTab1", .page = 7, .tip = "The pricing quantity for this product (database field only)",
     .member = to<&F::fraPricingQty>},
    {.kind = Kind::Masked, .name = "mebPricingQty", .rect = {240, 240, 1095, 300}, .parent = "fraPricingQty",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9###", .format = "0", .member = to<&F::mebPricingQty>},
    {.kind = Kind::Frame, .name = "fraPluGroup", .caption = "PLU Group", .rect = {240, 2640, 1630, 735},
     .parent = "SSTab1", .page = 7, .tip = "PLU group number (00 to 99)", .member = to<&F::fraPluGroup>},
    {.kind = Kind::Masked, .name = "mebPluGroup", .rect = {240, 240, 1095, 300}, .parent = "fraPluGroup",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9#", .format = "0", .member = to<&F::mebPluGroup>},
    {.kind = Kind::Frame, .name = "fraBaseQty", .caption = "PLU Base Quantity", .rect = {2040, 2640, 1630, 735},
     .parent = "SSTab1", .page = 7, .tip = "Base quantity for split-pricing entries (0.0 to 9.0)",
     .member = to<&F::fraBaseQty>},
    {.kind = Kind::Masked, .name = "mebBaseQty", .rect = {240, 240, 1095, 300}, .parent = "fraBaseQty",
     .flags = flag::Bold, .font = kSansSerif, .mask = "9#", .format = "0", .member = to<&F::mebBaseQty>},
    {.kind = Kind::Frame, .name = "fraCommissionGroup", .caption = "Commission Group", .rect = {240, 3480, 1630, 735},
     .parent = "SSTab1", .page = 7, .tip = "PLU can be assigned to a commission group (1 to 3)",
     .member = to<&F::fraCommissionGroup>},
    {.kind = Kind::Combo, .name = "cboCommissionGroup", .rect = {120, 240, 1365, 315}, .parent = "fraCommissionGroup",
     .flags = flag::Bold, .font = kSansSerif, .member = to<&F::cboCommissionGroup>},
    {.kind = Kind::Frame, .name = "fraNonAccessed", .caption = "Non-Accessed", .rect = {2040, 3480, 1635, 735},
     .parent = "SSTab1", .page = 7, .tip = "Delete function for Non-Accessed PLU's & EAN's",
     .member = to<&F::fraNonAccessed>},
    {.kind = Kind::Combo, .name = "cboNonAccessedRecord", .rect = {120, 240, 1365, 315}, .parent = "fraNonAccessed",
     .member = to<&F::cboNonAccessedRecord>},
    {.kind = Kind::Frame, .name = "fraScale", .caption = "Scale", .rect = {240, 4320, 1630, 735}, .parent = "SSTab1",
     .page = 7, .tip = "Set the type of scale entry", .member = to<&F::fraScale>},
    {.kind = Kind::Combo, .name = "cboScale", .rect = {120, 240, 1365, 315}, .parent = "fraScale",
     .member = to<&F::cboScale>},
    {.kind = Kind::Frame, .name = "fraPriceShift", .caption = "Price Shift", .rect = {2040, 4320, 1630, 735},
     .parent = "SSTab1", .page = 7, .tip = "Sets type of PLU price level shift", .member = to<&F::fraPriceShift>},
    {.kind = Kind::Combo, .name = "cboPriceShift", .rect = {120, 240, 1365, 315}, .parent = "fraPriceShift",
     .member = to<&F::cboPriceShift>},
};
// A row joins its menu through .parent, which repeats the .name of a row further up, so each top
// menu is listed before its items. The constructor looks the entries up by the same names;
// renaming one means changing the row, any .parent that refers to it and the lookup together. The
// two top menus have no click handler, as they only open.
constexpr MenuRow kMenus[] = {
    {.name = "mnuFile", .caption = "&File"},
    {.name = "mnuExit", .caption = "E&xit", .parent = "mnuFile", .click = call<&F::mnuExit_Click>},
    {.name = "mnuPluTools", .caption = "&Tools"},
    {.name = "mnuModifyAll", .caption = "Mark ALL Products as Modified", .parent = "mnuPluTools",
     .click = call<&F::mnuModifyAll_Click>},
    {.name = "mnuUnModifyAll", .caption = "Mark ALL Products as Un-Modified", .parent = "mnuPluTools",
     .click = call<&F::mnuUnModifyAll_Click>},
};
}  // namespace

// Builds the window in dependent steps: menus, window frame, data control, controls, grid, then
// field binding and events. Each later step uses members filled by an earlier one, so they can't
// be reordered freely. No product is read here; the records arrive when Form_Load opens the grid.
frmProducts39::frmProducts39() : FormInstance(QStringLiteral("frmProducts39"))
{
    // The menus first: the client size set up below counts the menu bar.
    const MenuSet menus = buildMenus(*this, kMenus);
    // buildMenus gives back a set searched by name, so unlike the controls, which kControls ties
    // to members through .member, the menu pointers are filled here one by one. A misspelt name
    // would not be noticed by the compiler.
    mnuFile = menus.get(QStringLiteral("mnuFile"));
    mnuExit = menus.get(QStringLiteral("mnuExit"));
    mnuPluTools = menus.get(QStringLiteral("mnuPluTools"));
    mnuModifyAll = menus.get(QStringLiteral("mnuModifyAll"));
    mnuUnModifyAll = menus.get(QStringLiteral("mnuUnModifyAll"));
    setUpWindow(*this, kWindow);
    // With a fixed border the layout has no use for a larger window, so maximising is switched off
    // along with minimising.
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    // The window's own font is not bold. Controls that should stand out carry flag::Bold in their
    // kControls row, so making this font bold would remove the difference between the two groups.
    setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25, false));
    // Created by hand because kControls has no row for it. It must exist before grid_ is built,
    // since RecordGrid takes it as the source of the rows it shows.
    datProducts = new DataControl(this);
    datProducts->setObjectName(QStringLiteral("datProducts"));
    // Creates the controls and fills the member pointers named in the table; before this line
    // vsFgProd, SSTab1 and the others must not be used. The returned set is kept only because
    // bindFields needs it a few lines down.
    const ControlSet controls = buildControls(*this, kControls);
    // The three column settings that follow belong, in order, to the three columns selected in
    // Form_Load: code, description and the modified mark. Adding, removing or moving a column in
    // that statement means changing the widths and alignments here as well.
    grid_ = new RecordGrid(vsFgProd, datProducts);
    // Rows of 240 twips, the face's line, so the heading and 27 rows fill the design height.
    grid_->setUp({{1395}, {1995, FlexGrid::flexAlignLeftCenter}, {555, FlexGrid::flexAlignCenterCenter}}, 8);
    // A description wider than its 1995 twip column is cut at the right with an ellipsis, so its
    // beginning, which the user reads and searches by, stays visible.
    vsFgProd->setTextElideMode(Qt::ElideRight);
    // Pages count from 0, so 5 brings "Tables", the sixth caption, to the front when the window is
    // created. A page inserted before it would shift this number, the .page values in kControls
    // and the cases in SSTab1_GotFocus.
    SSTab1->setTab(5);
    // Binding and event wiring come last because both work on controls that exist only after
    // buildControls, and bindFields takes the very set it returned.
    bindFields(controls);
    wireEvents();
}

// Prepares the window in an order that counts: size and browsing state first, then price formats
// and combo lists, then text lengths, and only then the grid's records. By the time a row is
// selected or SetEntryDefaults runs, the combos have their items and the price boxes their format.
// An empty table takes a separate path at the end.
void frmProducts39::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Set on each load and cleared by Form_Activate, which uses it to tell the first activation
    // from later ones.
    bFirstActivate = true;
    centreOnScreen();
    // Placed by its designed size, the window then takes the outer height of 8370.
    setClientSizeTwips(kWindow.width, clientOfOuterTwips(kWindow.border, false, kWindow.width, 8370).height());
    // The heading and 27 product rows, exactly.
    grid_->fitRows(28);
    edit_.setState(EditCommands::Browsing);
    CurrentGridRow = 0;
    // The break between the two sentences is part of the text: lblSearchHelp is a centred label of
    // 480 twips, and each sentence gets a line of its own.
    lblSearchHelp->setCaption(QStringLiteral("To search the grid, click in a column and start typing.\r\n"
                                             "To sort the grid, click on a column heading."));
    // The price and pint price boxes are numbered from 1, one for each price level, as their
    // .index values in kControls show. Starting at 0 or going past 7 would ask for a box the table
    // doesn't create. Giving the format here spares repeating it on fourteen rows.
    for (int n = 1; n <= 7; ++n) {
        mebPrice(n).setFormat(kPriceFormat);
        mebPintPrice(n).setFormat(kPriceFormat);
    }
    btEditEAN->setVisible(true);
    // Filled from the database, unlike the fixed lists below, and done before the grid opens so
    // that the departments are in the list when the first product is selected.
    populate_cboDeptNo();
    // Adds the items and then selects one by position. The order is needed, because an index can
    // only point at an item already in the list. It doesn't clear the combo, so a second call on
    // the same one would double its entries; populate_cboDeptNo, by contrast, clears first.
    auto fill = [](ComboBox* cb, const QStringList& items, int select) {
        for (const QString& s : items)
            cb->AddItem(s);
        cb->setListIndex(select);
    };
    // The position of a text is its list index: here "Inhibited" is 0, "Open" 1, "Preset" 2 and
    // "Open & Preset" 3. In this list and the ones below, reordering the texts or inserting one in
    // the middle changes what an index means; a new entry belongs at the end.
    fill(cboPluEntryType, {"Inhibited", "Open", "Preset", "Open & Preset"}, 0);
    fill(cboPriceShift, {"Allowed", "Inhibit", "Compulsory"}, 0);
    fill(cboLinkComboType, {"Normal", "Link", "Combo"}, 0);
    fill(cboScale, {"Inhibit", "Enable", "Compulsory"}, 0);
    // Written out because it stops at 3, but it follows the same rule as digits: the text and the
    // index are the same number, and 0 is selected at first.
    fill(cboCommissionGroup, {"0", "1", "2", "3"}, 0);
    fill(cboNonAccessedRecord, {"Non Delete", "Delete by Z"}, 0);
    // The preselected entry is index 13, the fourteenth name, so keyColourNames() has to supply at
    // least fourteen. If that list is shortened or reordered, this number must be looked at again,
    // as it is tied to a position and not to a colour's name.
    fill(cboKeyAttribute, keyColourNames(), 13);
    // Offers 0 to 9 with 0 selected. The frame around this combo carries flag::Hidden in
    // kControls, yet the list is filled all the same, so it is ready whenever the frame is shown.
    fill(cboTareTableNo, digits(9), 0);
    // The hourly group combos are numbered 1 to 3 to match their .index values, although their
    // labels Label5 run from 0 to 2. The accessor gives a reference, hence the address taken for
    // fill, which expects a pointer.
    for (int i = 1; i <= 3; ++i)
        fill(&cboHourlyGroup(i), digits(9), 0);
    // Two kitchen printer combos, numbered 1 and 2, each offering printers 0 to 9 in line with the
    // tip on their frame.
    for (int i = 1; i <= 2; ++i)
        fill(&cboKP(i), digits(9), 0);
    // The tab control's focus rectangle is not drawn.
    SSTab1->setAttribute(Qt::WA_MacShowFocusRect, false);
    bCancelling = false;
    ChangeControlState(QStringLiteral("False"));
    // No description longer than its column takes.
    fields_.fitTextLengths(*TheDatabase, QStringLiteral("tblPluRetail"));

    // The grid statement; the data control opens it and the grid reads only the rows it shows.
    grid_->open(QStringLiteral("SELECT Code as [PLU/EAN Code], Description1 as [Description], "
                               "IIf(Modified <> 0, \"Yes\", \"\") as [Mod] FROM tblPluRetail "
                               "order by [Code14] ASC"));
    // Row 0 of the grid is the heading, so the first product is row 1. The two branches set the
    // same controls in opposite ways: with products, the grid and the tools menu are enabled;
    // without them, they are disabled. A control added to one branch normally needs its
    // counterpart in the other.
    if (grid_->hasRows()) {
        vsFgProd->setEnabled(true);
        grid_->select(1);
        mnuPluTools->setEnabled(true);
    } else {
        // With no record to show, the entry fields get their starting values instead of being
        // filled from a row.
        SetEntryDefaults();
        // Edit and Delete need a current product, so they are switched off while the table is
        // empty. btAdd is left alone in this branch, which keeps the way open to enter the first
        // product.
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        vsFgProd->setEnabled(false);
        // Both marking commands apply to the products as a whole, so without products there is
        // nothing for them to change, and their parent menu is disabled rather than each item.
        mnuPluTools->setEnabled(false);
    }
    // Buffered drawing is switched on once the grid is filled and its row chosen, for either
    // branch, so it applies to an empty grid too.
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
    // Runs through the comms_runs hooks so that a count shown elsewhere is brought up to date on
    // opening; btClose_Click makes the same call on the way out, after products may have been
    // added or deleted.
    comms_runs::hooks().updatePLUCountDisplay();
}

// A window is activated again each time the user returns to it, for example from another window.
// The flag limits the focus move to the first time; without it, each return would pull the user
// out of the field being worked on and back to the grid.
void frmProducts39::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    if (bFirstActivate) {
        // An empty table leaves the focus where it is, because the grid was disabled in Form_Load.
        // The flag is cleared in that case too, so adding the first product later doesn't bring
        // the focus move back.
        if (grid_->hasRows())
            focusIfShown(vsFgProd);
        bFirstActivate = false;
    }
    // Outside the first-time test on purpose: the pointer goes back to normal on each activation,
    // whatever shape it had before the window came to the front.
    setMousePointer(vbDefault);
}

// Gives HandleUnloadMode the chance to refuse closing. It receives edit_, so its decision can take
// an add or edit in progress into account, and it answers through the cancel value. The rest of
// this method only converts between types.
void frmProducts39::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // HandleUnloadMode works with a 16-bit Visual Basic style truth value, where true is -1 and
    // not 1. Cancel is therefore translated before the call, and a refusal already present on
    // entry is passed on rather than lost.
    int16_t c = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, c, int16_t(UnloadMode));
    // Compares with 0 instead of -1, so any nonzero answer keeps the window open.
    Cancel = c != 0;
}

// Normal way out through the button. The pointer is reset first and pending events are processed,
// so the screen is up to date before the window goes. Unload comes last, because the form
// shouldn't be used once it has been unloaded.
void frmProducts39::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    setMousePointer(vbDefault);
    // Lets waiting events, such as repainting, run now. Other handlers of this window can run
    // during this call too, so nothing after it should rely on values read before it.
    doEvents();
    // Refreshed before Unload, while this window still exists, and therefore also when
    // Form_QueryUnload then refuses the closing.
    comms_runs::hooks().updatePLUCountDisplay();
    Unload(vbFormCode);
}

// The menu's way out. It unloads with vbFormCode just as btClose_Click does, so Form_QueryUnload
// sees the same mode from both and can't tell them apart.
void frmProducts39::mnuExit_Click()
{
    FS_PROC(kModule, "Sub mnuExit_Click");
    setMousePointer(vbDefault);
    Unload(vbFormCode);
}

// Passes the focus on from the tab control to the first entry field of the page in front, so that
// the user can type at once. The case numbers are the .page values of kControls; a page added,
// removed or moved there needs the same change here.
void frmProducts39::SSTab1_GotFocus()
{
    FS_PROC(kModule, "Sub SSTab1_GotFocus");
    QWidget* first = nullptr;
    switch (SSTab1->Tab()) {
    // Starts at 2 because txtDesc(1) is not on this page: it sits in the Product frame above the
    // tabs, and the page holds only descriptions 2 to 7.
    case 0: first = &txtDesc(2); break;
    case 1: first = &txtDisplayDesc(1); break;
    // This field is a single control and not one of a numbered group, so the member is already a
    // pointer and no address is taken, unlike in the other cases.
    case 2: first = mebPointsX; break;
    case 3: first = &mebPoints(1); break;
    case 4: first = &cboKP(1); break;
    // The recipe table box stands first on the page that the constructor brings to the front, so
    // this is the case that applies until the user picks another tab.
    case 5: first = &mebRecipeTable(1); break;
    case 6: first = &mebPintPrice(1); break;
    case 7: first = &cboHourlyGroup(1); break;
    default: break;
    }
    focusIfShown(first);
}

// Fills the department combo in order of DeptNum. The list index is only a position: with
// departments 1, 3 and 7, department 7 is at index 2. Code that looks for a department has to go
// by the number at the start of the item's text, not by the index.
void frmProducts39::populate_cboDeptNo()
{
    FS_PROC(kModule, "Sub populate_cboDeptNo");
    // Empties the combo first, so the method can be called again, say after departments have
    // changed, without listing each one twice.
    cboDeptNo->Clear();
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT DeptNum, DEPTDescription from tblDepartments order by DeptNum"),
        platform::dao::dbOpenSnapshot);
    // Taken before the loop, while the recordset still stands at its first row. After the loop it
    // stands past the last row, where asking for data would no longer tell whether there had been
    // any.
    const bool any = AnyData(*rs);
    while (!rs->EOF_()) {
        // The null-safe readers keep an empty column from spoiling the text. Department 3 named
        // "Drinks" becomes "3 - Drinks"; without a description the item is just "3", with no dash
        // left hanging.
        QString item = NullSafeNum(rs->Fields(QStringLiteral("DeptNum")).Value()).toString();
        const QString desc = NullSafeStr(rs->Fields(QStringLiteral("DEPTDescription")).Value()).toString();
        if (!desc.isEmpty())
            item += QStringLiteral(" - ") + desc;
        cboDeptNo->AddItem(item);
        // The only step that moves the recordset forward. A branch that skipped it, such as an
        // early continue for an unwanted row, would repeat the same department forever.
        rs->MoveNext();
    }
    // Selects the first department only if there is one. On an empty table index 0 would point at
    // an item that doesn't exist, so the combo is left without a selection.
    if (any)
        cboDeptNo->setListIndex(0);
    rs->Close();
}
