// The product editor window: layout, load, activation, closing, the tab
// control's focus rule, the department list and the key-colour swatch.

#include "editors/frm_products39.h"

#include "common/gui_common.h"
#include "common/record_grid.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "editors/editor_hooks.h"
#include "editors/key_colour.h"
#include "faults/fs_guard.h"
#include "platform/forms/events.h"
#include "platform/forms/fonts.h"
#include "platform/forms/vb.h"

#include <QFont>

using namespace platform::forms;

namespace {

constexpr const char* kModule = "frmProducts39";
// The part after the semicolon applies to negative amounts: 1234.5 shows as $1,234.50 and -2 as
// ($2.00).
const QString kPriceFormat = QStringLiteral("$#,##0.00;($#,##0.00)");

QFont boldFont()
{
    return vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
}
QFont plainFont()
{
    return vbFont(QStringLiteral("MS Sans Serif"), 8.25, false);
}

// The upper bound is included, so digits(9) gives the ten entries "0" to "9" and each entry's list
// index equals its number. A negative bound gives an empty list.
QStringList digits(int last)
{
    QStringList out;
    for (int i = 0; i <= last; ++i)
        out << QString::number(i);
    return out;
}

}  // namespace

// The order of the build steps matters. The controls come first because buildPages puts its frames
// on SSTab1 and finishes boxes made in buildControls, and fields and events can be attached only
// once all the controls exist.
frmProducts39::frmProducts39() : FormInstance(QStringLiteral("frmProducts39"))
{
    setBorderStyle(BorderStyle::FixedSingle);
    setStartUpPosition(StartUpPosition::CenterScreen);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setCaption(QStringLiteral("Edit Products"));
    setFont(plainFont());
    buildControls();
    buildPages();
    bindFields();
    wireEvents();
    setClientSizeTwips(11685, 7710);  // after the menu bar, which the form grows by
}

// Builds what lies outside the tab pages, in twips. The control arrays txtDesc, Label1 and
// chkTaxable are only partly filled here; buildPages adds their other members, so an index must be
// unique across both methods.
void frmProducts39::buildControls()
{
    QWidget* c = clientArea();
    // The position is relative to the given parent, and controls put inside the frame are then
    // placed relative to the frame. Moving a frame takes its contents along.
    auto frame = [](QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, int h,
                    const QString& tip = {}) {
        auto* f = new QGroupBox(caption, parent);
        f->setObjectName(name);
        f->setToolTip(tip);
        placeTwips(f, x, y, w, h);
        return f;
    };
    // Buttons made here are placed straight on the client area in bold. The lambda captures c by
    // reference, so it is usable only within this method.
    auto button = [&](const QString& name, const QString& caption, int x, int y, int w, int h) {
        auto* b = new CommandButton(c, name, caption);
        b->setFont(boldFont());
        placeTwips(b, x, y, w, h);
        return b;
    };

    // The data control has to exist before the RecordGrid below, which is constructed from both it
    // and the grid.
    datProducts = new DataControl(this);
    datProducts->setObjectName(QStringLiteral("datProducts"));
    vsFgProd = new FlexGrid(c);
    vsFgProd->setObjectName(QStringLiteral("vsFgProd"));
    vsFgProd->setFont(plainFont());
    // The three column widths set below, 1395, 1995 and 555, come to 3945 of these 4245 twips and
    // leave 300 over. Widening a column uses up that margin.
    placeTwips(vsFgProd, 120, 210, 4245, 6735);
    grid_ = new RecordGrid(vsFgProd, datProducts);
    // Rows of 240 twips, the face's line, so the heading and 27 rows fill the design height.
    grid_->setUp({{1395}, {1995, FlexGrid::flexAlignLeftCenter}, {555, FlexGrid::flexAlignCenterCenter}}, 8);
    vsFgProd->setTextElideMode(Qt::ElideRight);

    lblSearchHelp = new Label(c, QStringLiteral("lblSearchHelp"));
    lblSearchHelp->setAlignment(vbCenter);
    placeTwips(lblSearchHelp, 120, 7080, 4245, 480);

    // ---- frame "Product" ----
    fraProducts = frame(c, QStringLiteral("fraProducts"), QStringLiteral("Product"), 4440, 120, 7080, 1215);
    // The array indexes do not follow the order on screen: Dept is 2 and Description is 1. Code
    // that uses Label2 must go by index, not by position.
    Label2.add(0, new Label(fraProducts, {}, QStringLiteral("Code")));
    placeTwips(&Label2(0), 120, 240, 900, 255);
    mebCode = new MaskEdBox(fraProducts, QStringLiteral("mebCode"));
    mebCode->setFont(boldFont());
    mebCode->setMaxLength(64);
    mebCode->setFormat(QStringLiteral("0"));
    mebCode->setToolTip(QStringLiteral("The Product Code (PLU or EAN)"));
    placeTwips(mebCode, 1080, 240, 1815, 300);
    Label2.add(2, new Label(fraProducts, {}, QStringLiteral("Dept")));
    placeTwips(&Label2(2), 3240, 240, 450, 255);
    cboDeptNo = new ComboBox(fraProducts, QStringLiteral("cboDeptNo"));
    cboDeptNo->setFont(boldFont());
    placeTwips(cboDeptNo, 3720, 240, 3135, 315);
    Label2.add(1, new Label(fraProducts, {}, QStringLiteral("Description")));
    placeTwips(&Label2(1), 120, 720, 900, 255);
    // Description 1 sits in this frame, while 2 to 7 are on the "Descriptions" page. They share
    // one array, so a loop over 1 to 7 works only after buildPages has run.
    txtDesc.add(1, new TextBox(fraProducts));
    placeTwips(&txtDesc(1), 1080, 720, 5775, 300);

    // ---- frame "Prices" and the level numbers ----
    fraPrices = frame(c, QStringLiteral("fraPrices"), QStringLiteral("Prices"), 4440, 1440, 1515, 3615,
                      QStringLiteral("The Product Prices.  The number depend on the ECR Type."));
    // The boxes are numbered from 1 and stand 480 twips apart: box 1 is at 240 and box 7 at 240 +
    // 480 * 6 = 3120. Their display format is not set here but in Form_Load.
    for (int n = 1; n <= 7; ++n) {
        auto* m = mebPrice.add(n, new MaskEdBox(fraPrices));
        m->setFont(boldFont());
        m->setMaxLength(11);
        placeTwips(m, 240, 240 + 480 * (n - 1), 1095, 300);
    }
    // These are the Label1 indexes from top to bottom: the label reading "1" is Label1(15) and the
    // one reading "7" is Label1(5). Indexes 3 and 4 are left out because the kitchen printer
    // labels take them in buildPages.
    const int levelLabels[] = {15, 14, 13, 12, 11, 6, 5};
    QFont levelFont = vbFont(QStringLiteral("MS Sans Serif"), 9.75, true);
    for (int n = 0; n < 7; ++n) {
        auto* l = Label1.add(levelLabels[n], new Label(c, {}, QString::number(n + 1)));
        l->setFont(levelFont);
        // The labels are on the client area, not in the Prices frame, so the frame's top of 1440
        // is included: 1440 + 240 = 1680 lines the first label up with the first price box. A
        // change to the frame's top or the box spacing must be repeated here.
        placeTwips(l, 6120, 1680 + 480 * n, 135, 255);
    }

    // ---- frame "Entry Type && Sign" ----
    fraEntryType = frame(c, QStringLiteral("fraEntryType"), QStringLiteral("Entry Type && Sign"), 4440, 5160, 1815,
                         1215, QStringLiteral("Type of unit price entry for PLU's"));
    cboPluEntryType = new ComboBox(fraEntryType, QStringLiteral("cboPluEntryType"));
    placeTwips(cboPluEntryType, 120, 360, 1485, 315);
    // The sign box shares the array with the tax boxes: 0 to 5 are tax rates, 6 is the hidden box
    // made further down and 7 is this one. A loop meant for tax rates must stop at 5.
    chkTaxable.add(7, new CheckBox(fraEntryType, {}, QStringLiteral("Minus PLU")));
    placeTwips(&chkTaxable(7), 120, 840, 1485, 255);

    btEditEAN = button(QStringLiteral("btEditEAN"), QStringLiteral("Edit Linked EANs"), 4440, 6480, 1815, 495);
    btEditEAN->setToolTip(QStringLiteral(
        "Edit a list of EANs that are linked to this PLU (ECR requires firmware that supports this feature)"));

    // Eight tabs, four to a row. The number of pages must agree with the captions and page numbers
    // in buildPages and with the cases in SSTab1_GotFocus.
    SSTab1 = new TabControl(c, QStringLiteral("SSTab1"), 8, 4);
    SSTab1->setFont(plainFont());
    placeTwips(SSTab1, 6360, 1560, 5235, 5415);

    btAdd = button(QStringLiteral("btAdd"), QStringLiteral("&Add"), 4560, 7167, 975, 405);
    btEdit = button(QStringLiteral("btEdit"), QStringLiteral("&Edit"), 5760, 7167, 975, 405);
    btDelete = button(QStringLiteral("btDelete"), QStringLiteral("&Delete"), 6960, 7167, 975, 405);
    btCancel = button(QStringLiteral("btCancel"), QStringLiteral("Ca&ncel"), 8160, 7167, 975, 405);
    // With this off, a click on Cancel does not run the validation of the box losing focus, so the
    // user can leave an entry that would not pass.
    btCancel->CausesValidation = false;
    btClose = button(QStringLiteral("btClose"), QStringLiteral("&Close"), 10560, 7167, 975, 405);

    // ---- the hidden controls under the grid ----
    fraMinStk = frame(c, QStringLiteral("fraMinStk"), QStringLiteral("PLU Mininium Stock"), 360, 4680, 1630, 735,
                      QStringLiteral("Minimum stock quantity for a PLu (max 7 digits)"));
    mebMinimumStock = new MaskEdBox(fraMinStk, QStringLiteral("mebMinimumStock"));
    placeTwips(mebMinimumStock, 240, 240, 1095, 300);
    // Hidden but still needed: buildPages sets the font, mask and format of this box and of
    // mebPluStock through their pointers, so both must have been created by then.
    fraMinStk->hide();
    fraPluStock = frame(c, QStringLiteral("fraPluStock"), QStringLiteral("PLU Stock"), 1920, 5640, 1630, 735);
    mebPluStock = new MaskEdBox(fraPluStock, QStringLiteral("mebPluStock"));
    placeTwips(mebPluStock, 240, 240, 1095, 300);
    fraPluStock->hide();
    chkTaxable.add(6, new CheckBox(c, {}, QString()));
    placeTwips(&chkTaxable(6), 1080, 2520, 2415, 315);
    chkTaxable(6).hide();

    mnuFile = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    mnuExit = mnuFile->add(QStringLiteral("mnuExit"), QStringLiteral("E&xit"));
    // Form_Load enables or disables this whole menu according to whether there are products, so a
    // tool added under it follows the same rule.
    mnuPluTools = addMenu(QStringLiteral("mnuPluTools"), QStringLiteral("&Tools"));
    mnuModifyAll = mnuPluTools->add(QStringLiteral("mnuModifyAll"), QStringLiteral("Mark ALL Products as Modified"));
    mnuUnModifyAll =
        mnuPluTools->add(QStringLiteral("mnuUnModifyAll"), QStringLiteral("Mark ALL Products as Un-Modified"));
}

// Fills the eight tab pages. Positions are written in the tab control's coordinates and converted
// once, in the frame lambda. What goes inside a frame is relative to that frame and needs no
// conversion.
void frmProducts39::buildPages()
{
    // The position in this array is the page number used in the rest of the method and in
    // SSTab1_GotFocus. Inserting a caption in the middle would shift the pages after it away from
    // their contents.
    const QString captions[] = {"Descriptions", "Display", "Loyalty", "VeltraSmart",
                                "Printing",     "Tables",  "Pint",    "Misc"};
    for (int i = 0; i < 8; ++i)
        SSTab1->setTabCaption(i, captions[i]);
    // Positions on a page are given within the tab control; the page starts below the tabs.
    const int pageTop = SSTab1->TabHeight() * SSTab1->Rows() + pixelsToTwips(2);
    // Two pixels are 30 twips at 15 twips to the pixel, so a frame given at x = 240 is then placed
    // at 210 on its page.
    const int pageLeft = pixelsToTwips(2);
    auto frame = [&](int page, const QString& name, const QString& caption, int x, int y, int w, int h,
                     const QString& tip) {
        auto* f = new QGroupBox(caption, SSTab1->page(page));
        f->setObjectName(name);
        f->setToolTip(tip);
        placeTwips(f, x - pageLeft, y - pageTop, w, h);
        return f;
    };
    // The mask limits what can be typed and the format sets how the value is shown. An empty mask
    // leaves typing free, as for mebUserCode, which gets a length limit instead.
    auto meb = [](QWidget* parent, const QString& name, const QString& mask, const QString& format, int x, int y,
                  int w) {
        auto* m = new MaskEdBox(parent, name);
        m->setFont(boldFont());
        m->setMask(mask);
        m->setFormat(format);
        placeTwips(m, x, y, w, 300);
        return m;
    };
    auto combo = [](QWidget* parent, const QString& name, int x, int y, int w, bool bold) {
        auto* cb = new ComboBox(parent, name);
        if (bold)
            cb->setFont(boldFont());
        placeTwips(cb, x, y, w, 315);
        return cb;
    };
    // With textLeft the layout runs right to left, which puts the caption to the left of its box
    // and lines the boxes up along the right edge.
    auto check = [](QWidget* parent, const QString& name, const QString& caption, int x, int y, int w, bool textLeft) {
        auto* k = new CheckBox(parent, name, caption);
        if (textLeft)
            k->setLayoutDirection(Qt::RightToLeft);
        placeTwips(k, x, y, w, 255);
        return k;
    };
    const QString descTip = QStringLiteral("The Product Description.  Can be up to 16 characters.");
    // This box was made in buildControls. It gets its tip here so that all seven descriptions
    // share one text.
    txtDesc(1).setToolTip(descTip);

    // 0 "Descriptions"
    fraProdDesc = frame(0, QStringLiteral("fraProdDesc"), QStringLiteral("Product Descriptions"), 240, 840, 3465, 3615,
                        QStringLiteral("Descriptions for each price level"));
    // The first row of this frame is a label because description 1 is edited in the Product frame.
    // The boxes below therefore start at index 2.
    lblDesc1 = new Label(fraProdDesc, QStringLiteral("lblDesc1"), QStringLiteral("Copy of Description 1"));
    placeTwips(lblDesc1, 120, 355, 3015, 255);
    for (int n = 2; n <= 7; ++n) {
        auto* t = txtDesc.add(n, new TextBox(fraProdDesc));
        t->setToolTip(descTip);
        // The offset is n - 2 because row 1 is the label: box 2 is at 720 and box 7 at 720 + 480 *
        // 5 = 3120.
        placeTwips(t, 120, 720 + 480 * (n - 2), 3015, 300);
    }
    fraLongDesc = frame(0, QStringLiteral("fraLongDesc"), QStringLiteral("Long Description"), 240, 4560, 4695, 735,
                        QStringLiteral("A longer description for use in the database only; NOT SENT TO ECR!"));
    txtLongDesc = new TextBox(fraLongDesc, QStringLiteral("txtLongDesc"));
    placeTwips(txtLongDesc, 120, 300, 4455, 300);

    // 1 "Display"
    fraDispDesc = frame(1, QStringLiteral("fraDispDesc"), QStringLiteral("Display Descriptions"), 240, 840, 2262, 3615,
                        QStringLiteral("Description used for PLU on touch-screen keytops"));
    for (int n = 1; n <= 7; ++n)
        placeTwips(txtDisplayDesc.add(n, new TextBox(fraDispDesc)), 120, 240 + 480 * (n - 1), 2000, 300);
    // Despite its prefix this is a group frame on the "Display" page, not a form.
    frmAttributes = frame(1, QStringLiteral("frmAttributes"), QStringLiteral("Key Colour"), 240, 4560, 2262, 735,
                          QStringLiteral("The key colour for the touchscreen keyboard"));
    cboKeyAttribute = combo(frmAttributes, QStringLiteral("cboKeyAttribute"), 120, 240, 2000, true);

    // 2 "Loyalty"
    fraPointsX = frame(2, QStringLiteral("fraPointsX"), QStringLiteral("Gaming Settings"), 240, 840, 2715, 2895,
                       QStringLiteral("Used for Gaming Loyalty System"));
    lblPointsMultiplier =
        new Label(fraPointsX, QStringLiteral("lblPointsMultiplier"), QStringLiteral("Points Multiplier"));
    placeTwips(lblPointsMultiplier, 120, 525, 1620, 255);
    // The mask has one place before the point and two after it, so the largest multiplier that can
    // be typed is 9.99.
    mebPointsX =
        meb(fraPointsX, QStringLiteral("mebPointsX"), QStringLiteral("9.99"), QStringLiteral("0.00"), 1800, 480, 735);
    chkUsePointsMultiplier = check(fraPointsX, QStringLiteral("chkUsePointsMultiplier"),
                                   QStringLiteral("Use Points Multiplier"), 120, 960, 2415, true);
    chkAllowAccrue = check(fraPointsX, QStringLiteral("chkAllowAccrue"), QStringLiteral("Allow Points Accrual"), 120,
                           1320, 2415, true);
    chkAllowRedeem = check(fraPointsX, QStringLiteral("chkAllowRedeem"), QStringLiteral("Allow Points Redemption"), 120,
                           1680, 2415, true);
    fraHappyHour =
        frame(2, QStringLiteral("fraHappyHour"), QStringLiteral("Enable Happy Hour"), 3000, 840, 1905, 2895, QString());
    // The indexes start at 0 and the captions at 1: chkHappyHour(0) reads "Happy Hour 1" and
    // chkHappyHour(6) reads "Happy Hour 7".
    for (int n = 0; n <= 6; ++n)
        placeTwips(chkHappyHour.add(n, new CheckBox(fraHappyHour, {}, QStringLiteral("Happy Hour %1").arg(n + 1))), 240,
              360 + 360 * n, 1545, 255);

    // 3 "VeltraSmart"
    fraPoints = frame(3, QStringLiteral("fraPoints"), QStringLiteral("Points"), 240, 840, 1275, 3615,
                      QStringLiteral("The VeltraSmart Points.  These can be between 0 and 9999."));
    for (int n = 1; n <= 7; ++n) {
        auto* m = mebPoints.add(n, new MaskEdBox(fraPoints));
        m->setFont(boldFont());
        // Four digit places keep the entry within the 0 to 9999 named in the frame's tip.
        m->setMask(QStringLiteral("9###"));
        m->setFormat(QStringLiteral("0"));
        placeTwips(m, 240, 240 + 480 * (n - 1), 735, 300);
    }
    fraPromoGroup = frame(3, QStringLiteral("fraPromoGroup"), QStringLiteral("Promo Group"), 240, 4560, 1275, 735,
                          QStringLiteral("The VeltraSmart Group.  This can be either 0, 1 or 2."));
    mebPromoGroup =
        meb(fraPromoGroup, QStringLiteral("mebPromoGroup"), QStringLiteral("9#"), QStringLiteral("0"), 240, 240, 735);

    // 4 "Printing"
    fraKitchenPrinters =
        frame(4, QStringLiteral("fraKitchenPrinters"), QStringLiteral("Kitchen Printer"), 240, 960, 1630, 1575,
              QStringLiteral("The Kitchen Printer number.  These can be between 0 and 9."));
    // Indexes 3 and 4 belong to the same Label1 array as the price level numbers, which use 5, 6
    // and 11 to 15. A new label must avoid all of these.
    placeTwips(Label1.add(3, new Label(fraKitchenPrinters, {}, QStringLiteral("1"))), 120, 405, 200, 255);
    placeTwips(cboKP.add(1, new ComboBox(fraKitchenPrinters)), 360, 360, 885, 315);
    placeTwips(Label1.add(4, new Label(fraKitchenPrinters, {}, QStringLiteral("2"))), 120, 1020, 200, 255);
    placeTwips(cboKP.add(2, new ComboBox(fraKitchenPrinters)), 360, 960, 885, 315);
    for (int i = 1; i <= 2; ++i)
        cboKP(i).setFont(boldFont());
    // This box and the next sit directly on the page, not in a frame, so the page offset has to be
    // subtracted by hand.
    chkPrintOnReceipt = check(SSTab1->page(4), QStringLiteral("chkPrintOnReceipt"), QStringLiteral("Print on Receipt"),
                              2160 - pageLeft, 1080 - pageTop, 2055, false);
    chkPrintOnReceipt->setToolTip(QStringLiteral("Tick for PLU to print on receipt"));
    chkPrintOnClkReport = check(SSTab1->page(4), QStringLiteral("chkPrintOnClkReport"),
                                QStringLiteral("Print on Clerk Report"), 2160 - pageLeft, 1440 - pageTop, 2055, false);
    chkPrintOnClkReport->setToolTip(QStringLiteral("Tick for PLU to print on the clerk report"));

    // 5 "Tables"
    Frame1 = frame(5, QStringLiteral("Frame1"), QStringLiteral("Recipe Tables"), 240, 840, 1365, 3615,
                   QStringLiteral("Table number for recipe (1 to 999)"));
    for (int n = 1; n <= 7; ++n) {
        auto* m = mebRecipeTable.add(n, new MaskEdBox(Frame1));
        m->setFont(boldFont());
        m->setMask(QStringLiteral("9##"));
        m->setFormat(QStringLiteral("0"));
        // The first box is 30 twips higher than the regular spacing would put it, at 210 instead
        // of 240. Boxes 2 to 7 keep the 480 step, so the second is at 720.
        placeTwips(m, 240, n == 1 ? 210 : 240 + 480 * (n - 1), 735, 300);
    }
    fraCondiments = frame(5, QStringLiteral("fraCondiments"), QStringLiteral("Condiments"), 1800, 840, 2970, 1335,
                          QStringLiteral("The Condiment settings for the Product."));
    lblCondTableNum = new Label(fraCondiments, QStringLiteral("lblCondTableNum"), QStringLiteral("Table Number:"));
    placeTwips(lblCondTableNum, 480, 285, 1215, 255);
    mebCondimentTableNumber = meb(fraCondiments, QStringLiteral("mebCondimentTableNumber"), QStringLiteral("9#"),
                                  QStringLiteral("0"), 1800, 240, 495);
    mebCondimentTableNumber->setToolTip(QStringLiteral("The Condiment Table this Product belongs to (0 = none)."));
    chkCondimentType = check(fraCondiments, QStringLiteral("chkCondimentType"), QStringLiteral("Is a Condiment"), 480,
                             600, 1815, true);
    chkCondimentType->setToolTip(QStringLiteral("Check this box if you wish this Product to be a Condiment only."));
    chkCondimentEntry = check(fraCondiments, QStringLiteral("chkCondimentEntry"), QStringLiteral("Compulsory Entry"),
                              480, 960, 1815, true);
    chkCondimentEntry->setToolTip(QStringLiteral("Checked = Compulsory, UnChecked = Non-Compulsory"));
    fraTareTable = frame(5, QStringLiteral("fraTareTable"), QStringLiteral("Tare Table No"), 1680, 2880, 1605, 735,
                         QStringLiteral("Scale table number associated with scale entry"));
    cboTareTableNo = combo(fraTareTable, QStringLiteral("cboTareTableNo"), 120, 240, 1365, true);
    // The frame is hidden, but its list is still created and then filled in Form_Load, so it must
    // not be dropped from here alone.
    fraTareTable->hide();
    fraTax = frame(5, QStringLiteral("fraTax"), QStringLiteral("Tax Status"), 3360, 2880, 1425, 2415,
                   QStringLiteral("Select the associated Tax Rate for the Product."));
    // Tax boxes 0 to 5 read "Taxable 1" to "Taxable 6". Members 6 and 7 of this array already
    // exist from buildControls and have other uses.
    for (int n = 0; n <= 5; ++n)
        placeTwips(chkTaxable.add(n, new CheckBox(fraTax, {}, QStringLiteral("Taxable %1").arg(n + 1))), 240, 240 + 360 * n,
              1095, 255);
    fraLinkType = frame(5, QStringLiteral("fraLinkType"), QStringLiteral("Link/Combo Type"), 1680, 3720, 1605, 735,
                        QStringLiteral("PLU Menu Type selection"));
    cboLinkComboType = combo(fraLinkType, QStringLiteral("cboLinkComboType"), 120, 240, 1365, false);
    fraPromoTable = frame(5, QStringLiteral("fraPromoTable"), QStringLiteral("Promotion Table"), 240, 4560, 1365, 735,
                          QStringLiteral("Table number for promotion  (1 to 99)"));
    mebPromotionTable = meb(fraPromoTable, QStringLiteral("mebPromotionTable"), QStringLiteral("9#"),
                            QStringLiteral("0"), 240, 240, 735);
    fraLinkCombo = frame(5, QStringLiteral("fraLinkCombo"), QStringLiteral("Link/Combo Table"), 1680, 4560, 1605, 735,
                         QStringLiteral("Table number for Combo PLUs/Link PLUs (1 to 99)"));
    mebLinkCombo =
        meb(fraLinkCombo, QStringLiteral("mebLinkCombo"), QStringLiteral("9#"), QStringLiteral("0"), 240, 240, 735);

    // 6 "Pint"
    fraPintPrices = frame(6, QStringLiteral("fraPintPrices"), QStringLiteral("Pint Prices"), 240, 840, 1630, 3615,
                          QStringLiteral("Pint price of each price level"));
    // These boxes are built like the price boxes, with a length limit and no mask. Form_Load gives
    // both sets the same money format.
    for (int n = 1; n <= 7; ++n) {
        auto* m = mebPintPrice.add(n, new MaskEdBox(fraPintPrices));
        m->setFont(boldFont());
        m->setMaxLength(11);
        placeTwips(m, 240, 240 + 480 * (n - 1), 1095, 300);
    }
    fraPintQty = frame(6, QStringLiteral("fraPintQty"), QStringLiteral("Pint Quantity"), 240, 4560, 1630, 735,
                       QStringLiteral("Base quantity for each PLU that should be applied "));
    // One place on each side of the point, so the quantity runs up to 9.9 in steps of a tenth.
    mebPintQty =
        meb(fraPintQty, QStringLiteral("mebPintQty"), QStringLiteral("9.#"), QStringLiteral("0.0"), 240, 240, 1095);

    // 7 "Misc"
    fraHourlyGroup = frame(7, QStringLiteral("fraHourlyGroup"), QStringLiteral("Hourly Group"), 240, 840, 1630, 1695,
                           QStringLiteral("Group to classify hourly group reports (1 to 9)"));
    // The labels are numbered from 0 but the lists from 1: Label5(0) reads "#1" and stands beside
    // cboHourlyGroup(1). Code that pairs them has to allow for the difference.
    for (int n = 0; n <= 2; ++n) {
        auto* l = Label5.add(n, new Label(fraHourlyGroup, {}, QStringLiteral("#%1").arg(n + 1)));
        l->setFont(boldFont());
        placeTwips(l, 120, 300 + 480 * n, 345, 255);
        auto* cb = cboHourlyGroup.add(n + 1, new ComboBox(fraHourlyGroup));
        cb->setFont(boldFont());
        placeTwips(cb, 480, 240 + 480 * n, 885, 315);
    }
    fraUserCode = frame(7, QStringLiteral("fraUserCode"), QStringLiteral("User Product Code"), 2040, 840, 2775, 735,
                        QStringLiteral("A longer code for use in the database only; NOT SENT TO ECR!"));
    mebUserCode = meb(fraUserCode, QStringLiteral("mebUserCode"), QString(), QString(), 120, 300, 2535);
    // With no mask, this is the only limit set on the entry here. It is the same 64 characters
    // that mebCode takes.
    mebUserCode->setMaxLength(64);
    fraPricingQty = frame(7, QStringLiteral("fraPricingQty"), QStringLiteral("Prcing Qty"), 2040, 1800, 1630, 735,
                          QStringLiteral("The pricing quantity for this product (database field only)"));
    mebPricingQty = meb(fraPricingQty, QStringLiteral("mebPricingQty"), QStringLiteral("9###"), QStringLiteral("0"),
                        240, 240, 1095);
    fraPluGroup = frame(7, QStringLiteral("fraPluGroup"), QStringLiteral("PLU Group"), 240, 2640, 1630, 735,
                        QStringLiteral("PLU group number (00 to 99)"));
    mebPluGroup =
        meb(fraPluGroup, QStringLiteral("mebPluGroup"), QStringLiteral("9#"), QStringLiteral("0"), 240, 240, 1095);
    fraBaseQty = frame(7, QStringLiteral("fraBaseQty"), QStringLiteral("PLU Base Quantity"), 2040, 2640, 1630, 735,
                       QStringLiteral("Base quantity for split-pricing entries (0.0 to 9.0)"));
    mebBaseQty =
        meb(fraBaseQty, QStringLiteral("mebBaseQty"), QStringLiteral("9#"), QStringLiteral("0"), 240, 240, 1095);
    fraCommissionGroup = frame(7, QStringLiteral("fraCommissionGroup"), QStringLiteral("Commission Group"), 240, 3480,
                               1630, 735, QStringLiteral("PLU can be assigned to a commission group (1 to 3)"));
    cboCommissionGroup = combo(fraCommissionGroup, QStringLiteral("cboCommissionGroup"), 120, 240, 1365, true);
    fraNonAccessed = frame(7, QStringLiteral("fraNonAccessed"), QStringLiteral("Non-Accessed"), 2040, 3480, 1635, 735,
                           QStringLiteral("Delete function for Non-Accessed PLU's & EAN's"));
    cboNonAccessedRecord = combo(fraNonAccessed, QStringLiteral("cboNonAccessedRecord"), 120, 240, 1365, false);
    fraScale = frame(7, QStringLiteral("fraScale"), QStringLiteral("Scale"), 240, 4320, 1630, 735,
                     QStringLiteral("Set the type of scale entry"));
    cboScale = combo(fraScale, QStringLiteral("cboScale"), 120, 240, 1365, false);
    fraPriceShift = frame(7, QStringLiteral("fraPriceShift"), QStringLiteral("Price Shift"), 2040, 4320, 1630, 735,
                          QStringLiteral("Sets type of PLU price level shift"));
    cboPriceShift = combo(fraPriceShift, QStringLiteral("cboPriceShift"), 120, 240, 1365, false);

    // The hidden stock boxes take their masks here.
    mebMinimumStock->setFont(boldFont());
    // Seven digit places match the limit in the frame's tip, so the largest entry is 9999999.
    mebMinimumStock->setMask(QStringLiteral("9######"));
    mebMinimumStock->setFormat(QStringLiteral("0"));
    mebPluStock->setFont(boldFont());
    mebPluStock->setMask(QStringLiteral("9######"));
    mebPluStock->setFormat(QStringLiteral("0"));
    // Pages count from 0, so the window opens on "Tables", the sixth tab.
    SSTab1->setTab(5);
}

// Prepares the lists and the control state first and opens the grid last, because selecting a row
// brings a product into controls that must be ready for it. It ends in one of two states: the
// first product selected, or the entry defaults with editing switched off.
void frmProducts39::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Raised here and lowered by the first Form_Activate, so that only the first activation moves
    // the focus.
    bFirstActivate = true;
    centreOnScreen();
    // The heading and 27 product rows, exactly.
    grid_->fitRows(28);
    edit_.setState(EditCommands::Browsing);
    CurrentGridRow = 0;
    lblSearchHelp->setCaption(QStringLiteral("To search the grid, click in a column and start typing.\r\n"
                                             "To sort the grid, click on a column heading."));
    // The price boxes and the pint price boxes are both numbered 1 to 7, so one loop gives both
    // sets their format.
    for (int n = 1; n <= 7; ++n) {
        mebPrice(n).setFormat(kPriceFormat);
        mebPintPrice(n).setFormat(kPriceFormat);
    }
    btEditEAN->setVisible(true);
    populate_cboDeptNo();
    // The lambda only appends and does not clear the list, so it must be given an empty one. The
    // index is set after the items because it has to refer to an entry that is already there.
    auto fill = [](ComboBox* cb, const QStringList& items, int select) {
        for (const QString& s : items)
            cb->AddItem(s);
        cb->setListIndex(select);
    };
    // The order of the items fixes their indexes, for instance 2 for "Preset". Items must not be
    // reordered without checking the code that goes by index.
    fill(cboPluEntryType, {"Inhibited", "Open", "Preset", "Open & Preset"}, 0);
    fill(cboPriceShift, {"Allowed", "Inhibit", "Compulsory"}, 0);
    fill(cboLinkComboType, {"Normal", "Link", "Combo"}, 0);
    fill(cboScale, {"Inhibit", "Enable", "Compulsory"}, 0);
    fill(cboCommissionGroup, {"0", "1", "2", "3"}, 0);
    fill(cboNonAccessedRecord, {"Non Delete", "Delete by Z"}, 0);
    // The index counts from 0, so 13 picks the fourteenth colour name. keyColourNames() must
    // therefore keep at least 14 entries.
    fill(cboKeyAttribute, keyColourNames(), 13);
    fill(cboTareTableNo, digits(9), 0);
    // The hourly group and kitchen printer arrays start at 1, and each of their lists offers 0 to
    // 9 with 0 selected.
    for (int i = 1; i <= 3; ++i)
        fill(&cboHourlyGroup(i), digits(9), 0);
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
    // Row 0 is the heading, so row 1 is the first product in Code14 order. The grid is enabled
    // before the row is selected.
    if (grid_->hasRows()) {
        vsFgProd->setEnabled(true);
        grid_->select(1);
        mnuPluTools->setEnabled(true);
    } else {
        // With no products there is no record to show, so the fields get their defaults. Edit,
        // Delete, the grid and the Tools menu are switched off because each needs a product; Add
        // is not touched here.
        SetEntryDefaults();
        btEdit->setEnabled(false);
        btDelete->setEnabled(false);
        vsFgProd->setEnabled(false);
        mnuPluTools->setEnabled(false);
    }
    vsFgProd->setRedraw(FlexGrid::flexRDBuffered);
    // The count display is refreshed through a hook on load and again in btClose_Click, so this
    // window does not need to know what shows it.
    editors::hooks().updatePLUCountDisplay();
}

void frmProducts39::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // A window is activated again each time the user comes back to it. Without this flag the focus
    // would jump to the grid each time and away from the field being edited.
    if (bFirstActivate) {
        if (grid_->hasRows())
            focusIfShown(vsFgProd);
        // Lowered even when the grid was empty, so products added later do not cause a late jump
        // of the focus.
        bFirstActivate = false;
    }
    // Done on every activation, which also ends an hourglass that was set on this window before it
    // appeared.
    setMousePointer(vbDefault);
}

void frmProducts39::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // HandleUnloadMode takes the cancel flag as a 16-bit integer it can change, so the bool is
    // turned into -1 or 0 and back. Any value other than 0 afterwards keeps the window open.
    int16_t c = Cancel ? -1 : 0;
    HandleUnloadMode(edit_, c, int16_t(UnloadMode));
    Cancel = c != 0;
}

void frmProducts39::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    setMousePointer(vbDefault);
    // Pending events are handled before the unload starts, while the controls they refer to still
    // exist.
    doEvents();
    editors::hooks().updatePLUCountDisplay();
    // vbFormCode reaches Form_QueryUnload as the unload mode, so closing from the button or the
    // menu goes through the same check and can still be refused there.
    Unload(vbFormCode);
}

void frmProducts39::mnuExit_Click()
{
    FS_PROC(kModule, "Sub mnuExit_Click");
    setMousePointer(vbDefault);
    Unload(vbFormCode);
}

// When the tab control itself receives the focus, it is passed on to the first entry control of
// the current page, so the user can type at once.
void frmProducts39::SSTab1_GotFocus()
{
    FS_PROC(kModule, "Sub SSTab1_GotFocus");
    // Stays null if the tab number matches no case. Cases 0 to 7 cover the eight pages, and a new
    // page needs its own case here.
    QWidget* first = nullptr;
    switch (SSTab1->Tab()) {
    // Box 2 and not 1, because description 1 lies outside the tab control in the Product frame.
    case 0: first = &txtDesc(2); break;
    case 1: first = &txtDisplayDesc(1); break;
    case 2: first = mebPointsX; break;
    case 3: first = &mebPoints(1); break;
    case 4: first = &cboKP(1); break;
    case 5: first = &mebRecipeTable(1); break;
    case 6: first = &mebPintPrice(1); break;
    case 7: first = &cboHourlyGroup(1); break;
    default: break;
    }
    focusIfShown(first);
}

// Fills the department list with one entry per record in number order. The list is cleared first,
// so the method can be run again without doubling the entries.
void frmProducts39::populate_cboDeptNo()
{
    FS_PROC(kModule, "Sub populate_cboDeptNo");
    cboDeptNo->Clear();
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT DeptNum, DEPTDescription from tblDepartments order by DeptNum"),
        platform::dao::dbOpenSnapshot);
    // Taken before the loop, because the loop leaves the recordset at its end. The result decides
    // below whether there is an entry to select.
    const bool any = AnyData(*rs);
    while (!rs->EOF_()) {
        // Department 3 with the description "Bar" becomes "3 - Bar". Without a description the
        // entry is just "3", with no dash left hanging.
        QString item = NullSafeNum(rs->Fields(QStringLiteral("DeptNum")).Value()).toString();
        const QString desc = NullSafeStr(rs->Fields(QStringLiteral("DEPTDescription")).Value()).toString();
        if (!desc.isEmpty())
            item += QStringLiteral(" - ") + desc;
        cboDeptNo->AddItem(item);
        rs->MoveNext();
    }
    // Index 0 exists only if at least one department was added, so an empty table leaves the list
    // with nothing selected.
    if (any)
        cboDeptNo->setListIndex(0);
    rs->Close();
}
