/*
 * Lists products or PLU menus and writes the chosen row into a slot of a PLU menu or condiment
 * table. Form_Load reads the Lookup values and EditState to set captions, options and the first
 * list, and optAddPlus_Click swaps the list during a menu job. Double click and Enter both end in
 * vsFgPluLookup_DblClick, which turns the row into a slot value, stores it, and passes it on
 * through handBack(). LookupForPluMenu is consulted again at each write, so it has to stay
 * unchanged while the picker is open.
 */
#include "editors/slots/frm_plu_lookup.h"

#include "common/forms/gui_common.h"
#include "common/forms/record_grid.h"
#include "common/rv_misc.h"
#include "database/database_access.h"
#include "editors/slots/frm_condiments.h"
#include "editors/slots/frm_plu_menus.h"
#include "editors/slots/slot_tables.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/veltra_comms.h"
#include "platform/forms/control_table.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QGroupBox>

using namespace platform::forms;

// These must be set before the picker loads, since Form_Load builds its captions from them. The
// write path reads them again later instead of keeping copies.
bool LookupForPluMenu = false;
int16_t LookupMenuNumber = 0;
int16_t LookupMenuPluSeq = 0;
QString LookupMenuLinkedCode;
bool LookupLinkIsMenu = false;
int16_t LookupCondoTable = 0;
int16_t LookupCondoPluSeq = 0;
QString LookupCondoLinkedPlu;

namespace {
constexpr const char* kModule = "frmPluLookup";

// Reads the shared EditState afresh on each call, so the answer changes as soon as
// vsFgPluLookup_DblClick resets it.
bool relinking()
{
    return EditState == 1;
}

using F = frmPluLookup;
// The caption is the job's, given at load.
constexpr WindowRow kWindow = {"", BorderStyle::FixedSingle, StartUpPosition::CenterScreen, 6000, 6660};
constexpr FontSpec kSansSerif = {"MS Sans Serif", 8.25};
// The two option buttons share one name and one click handler and are told apart by index: 0 lists
// PLUs, 1 lists menus.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Grid, .name = "vsFgPluLookup", .rect = {120, 120, 5730, 4845}, .font = kSansSerif,
     .member = to<&F::vsFgPluLookup>},
    {.kind = Kind::Frame, .name = "Frame1", .rect = {120, 5040, 5730, 975}, .member = to<&F::Frame1>},
    {.kind = Kind::Label, .name = "lblLastAdded", .rect = {120, 240, 5535, 315}, .parent = "Frame1",
     .flags = flag::AlignCenter | flag::Bold, .font = kSansSerif, .fore = 0, .member = to<&F::lblLastAdded>},
    {.kind = Kind::Option, .name = "optAddPlus", .caption = "Add PLU's", .rect = {120, 660, 1215, 195},
     .parent = "Frame1", .index = 0, .tip = "Select to add PLU's to the current menu.", .member = to<&F::optAddPlus>,
     .click = call<&F::optAddPlus_Click>},
    {.kind = Kind::Option, .name = "optAddPlus", .caption = "Add Menus", .rect = {4395, 660, 1215, 195},
     .parent = "Frame1", .index = 1, .tip = "Select to add menus to the current menu.", .member = to<&F::optAddPlus>,
     .click = call<&F::optAddPlus_Click>},
    {.kind = Kind::Label, .name = "lblAction", .rect = {120, 6240, 4455, 255}, .flags = flag::AlignCenter | flag::Bold,
     .font = kSansSerif, .member = to<&F::lblAction>},
    {.kind = Kind::Button, .name = "cmdClose", .caption = "&Close", .rect = {4920, 6120, 975, 375},
     .tip = "Close the Lookup Form.", .flags = flag::Cancel | flag::Bold, .font = kSansSerif, .member = to<&F::cmdClose>,
     .click = call<&F::cmdClose_Click>},
};
}  // namespace

frmPluLookup::frmPluLookup() : FormInstance(QStringLiteral("frmPluLookup"))
{
    setUpWindow(*this, kWindow);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    datProducts = new DataControl(this);
    datProducts->setObjectName(QStringLiteral("datProducts"));
    buildControls(*this, kControls);
    // The caption left of its button (the table's flag is a check box's).
    optAddPlus(0).setLayoutDirection(Qt::RightToLeft);
    // Set up by hand, not by RecordGrid::setUp: the picker's list has no
    // heading sort, type-ahead or always-shown selection, and its columns
    // follow the list shown (fitColumns).
    vsFgPluLookup->setSelectionMode(FlexGrid::flexSelectionByRow);
    vsFgPluLookup->setScrollBars(FlexGrid::flexScrollBarVertical);
    vsFgPluLookup->setRowHeight(0, 240);
    // Has to come after buildControls(), which fills in vsFgPluLookup, and after datProducts has
    // been created.
    grid_ = new RecordGrid(vsFgPluLookup, datProducts);

    connect(vsFgPluLookup, &FlexGrid::DblClick, this, [this] { vsFgPluLookup_DblClick(); });
    // Enter on the chosen row links it as a double-click does.
    connect(vsFgPluLookup, &FlexGrid::KeyPress, this, [this](int& KeyAscii) {
        if (KeyAscii != 13)
            return;
        // Zeroing the key swallows Enter, so it gets no further handling. This is done before the
        // call below, which may unload the form.
        KeyAscii = 0;
        vsFgPluLookup_DblClick();
    });
    connect(vsFgPluLookup, &FlexGrid::MouseDown, this,
            [this](int Button, int Shift, double x, double y) { vsFgPluLookup_MouseDown(Button, Shift, x, y); });
}

// Prepares one job in a fixed order: bind the grid, reset the picker's state, set captions and
// options, then run the product query and select its first row.
void frmPluLookup::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    setMousePointer(vbHourglass);
    datProducts->setDatabaseName(currentDatabasePath);
    vsFgPluLookup->setDataSource(datProducts);
    // Makes room for twenty rows plus a small margin: with a row height of 240 that is 20 * 240 +
    // 50 = 4850 twips. The width stays as it was.
    vsFgPluLookup->resize(vsFgPluLookup->width(), twipsToPixels(20 * vsFgPluLookup->RowHeight(0) + 50));
    // Being static, it would otherwise still hold the code of an earlier opening. The editors' own
    // copies are not touched until handBack() runs.
    LastPluAdded.clear();
    // Must be set before the first SetPluRecordsource() call, which chooses its filter by it.
    NumPluCharacters = currentComms.layout.NumPluDigits;

    const QString reg = QStringLiteral(" [ECR ") + currentComms.layout.registerNumber() + QStringLiteral("]");
    if (LookupForPluMenu) {
        if (relinking()) {
            setCaption(QStringLiteral("Edit PLU Menu ") + QString::number(LookupMenuNumber) + reg);
            lblLastAdded->setCaption(QStringLiteral("Editing Sequence ") + QString::number(LookupMenuPluSeq) +
                                     (LookupLinkIsMenu ? QStringLiteral(", currently linked to Menu ")
                                                       : QStringLiteral(", currently linked to PLU ")) +
                                     removeLeadingZeros(LookupMenuLinkedCode));
            lblAction->setCaption(QStringLiteral("Double Click on the grid to link a new PLU or Menu"));
        } else {
            setCaption(QStringLiteral("Add PLU's to Menu ") + QString::number(LookupMenuNumber) + reg);
            lblLastAdded->setCaption(QString());
            lblAction->setCaption(QStringLiteral("Double Click on the grid to add a new PLU or Menu"));
        }
        for (int i = 0; i <= 1; ++i) {
            optAddPlus(i).setVisible(true);
            optAddPlus(i).setEnabled(true);
        }
        // A menu job starts on the PLU option, in step with the product list loaded further down.
        optAddPlus(0).setValue(true);
    } else {
        if (relinking()) {
            setCaption(QStringLiteral("Edit Condiment Table ") + QString::number(LookupCondoTable) + reg);
            lblLastAdded->setCaption(QStringLiteral("Editing Condiment PLU ") + QString::number(LookupCondoPluSeq) +
                                     QStringLiteral(", currently linked to PLU ") +
                                     removeLeadingZeros(LookupCondoLinkedPlu));
            lblAction->setCaption(QStringLiteral("Double Click on the grid to link a new PLU"));
        } else {
            setCaption(QStringLiteral("Add PLU's to Condiment Table ") + QString::number(LookupCondoTable) + reg);
            lblLastAdded->setCaption(QString());
            lblAction->setCaption(QStringLiteral("Double Click on the grid to add the PLU"));
        }
        // Condiment slots take PLUs only, so both options stay visible but are disabled and
        // cleared. The write path ignores AddPlus for this job.
        for (int i = 0; i <= 1; ++i) {
            optAddPlus(i).setVisible(true);
            optAddPlus(i).setEnabled(false);
            optAddPlus(i).setValue(false);
        }
    }

    // The order matters: Refresh() runs the query, and fitColumns() and hasRows() then look at the
    // resulting columns and rows.
    SetPluRecordsource(QStringLiteral("Code14"));
    datProducts->Refresh();
    fitColumns();
    // Reached with an empty product table, but also when the short-code filter leaves no product.
    // This path restores the mouse pointer itself, and its return keeps row 1 from being selected
    // in a grid that has only a heading.
    if (!grid_->hasRows()) {
        MsgBox(QStringLiteral("You cannot edit the Condiment Table without the current PLU's from the ") +
                   QStringLiteral("ECR.  Exit the Edit Condiment Table form and get the PLU's and ") +
                   QStringLiteral("Departments before trying to edit again."),
               vbOKOnly | vbExclamation, QStringLiteral("Not Enough Data To Proceed"));
        setMousePointer(vbDefault);
        Unload(vbFormCode);  // never shown
        return;
    }
    vsFgPluLookup->setEnabled(true);
    // Row 0 is the heading, so 1 is the first product.
    vsFgPluLookup->setRow(1);
    SelectGridRow(vsFgPluLookup, false);
    setMousePointer(vbDefault);
}

void frmPluLookup::optAddPlus_Click(int Index)
{
    FS_PROC(kModule, "Sub optAddPlus_Click", faults::fsArgs("Index", Index));
    const QString menu = QString::number(LookupMenuNumber);
    const QString reg = QStringLiteral(" [ECR ") + currentComms.layout.registerNumber() + QStringLiteral("]");
    if (Index == 0) {
        // AddPlus must match the list on show: the write path uses it to decide whether column 0
        // is a product code or a menu number.
        AddPlus = true;
        SetPluRecordsource(QStringLiteral("Code14"));
        datProducts->Refresh();
        fitColumns();
        // Used later in the "Last ... Added was" label, so that it names the kind of item added.
        kindWord_ = QStringLiteral("PLU");
        if (!relinking())
            setCaption(QStringLiteral("Add PLU's to Menu ") + menu + reg);
    } else {
        AddPlus = false;
        SetMenuRecordsource(QStringLiteral("MenuNumber"));
        datProducts->Refresh();
        fitColumns();
        kindWord_ = QStringLiteral("Menu");
        if (!relinking())
            setCaption(QStringLiteral("Add Menus to Menu ") + menu + reg);
    }
    // When relinking, the caption is the same for both lists, since either kind may replace the
    // link.
    if (relinking())
        setCaption(QStringLiteral("Edit PLU Menu ") + menu + reg);
    SelectGridRow(vsFgPluLookup, false);
}

// Products: code, description, department; menus: number, description.
void frmPluLookup::fitColumns()
{
    // The column count tells the lists apart: the product query yields three columns, the menu
    // query two. Both layouts add up to 5400 (1500 + 3300 + 600, or 900 + 4500), within the grid's
    // width of 5730. Column 2 is sized only when it exists.
    const bool products = vsFgPluLookup->Cols() == 3;
    vsFgPluLookup->setColWidth(0, products ? 1500 : 900);
    vsFgPluLookup->setColWidth(1, products ? 3300 : 4500);
    if (products)
        vsFgPluLookup->setColWidth(2, 600);
}

// The list's sort column is one of the picker's own names, never outside input.
void frmPluLookup::SetPluRecordsource(const QString& sorted_By)
{
    FS_PROC(kModule, "Sub SetPluRecordsource", faults::fsArgs("sorted_By", sorted_By));
    // Repainting is off while the source changes and must be turned on again before leaving, or
    // the grid would stay frozen.
    vsFgPluLookup->setRedraw(FlexGrid::flexRDNone);
    QString sql = QStringLiteral("SELECT Code as [PLU/EAN Code], Description1 as [Description], DeptNum as [Dept #] "
                                 "FROM tblPluRetail");
    // PluString has 14 characters, so eight leading zeros leave at most six digits: 00000000123456
    // is listed, 00000001234567 is not. The sort column is joined in as text because a column name
    // cannot be bound as a parameter.
    if (NumPluCharacters < 7)
        sql += QStringLiteral(" where left([PluString],8) = '00000000' order by [");
    else
        sql += QStringLiteral(" order by [");
    datProducts->setRecordSource(sql + sorted_By + QStringLiteral("] "));
    vsFgPluLookup->setRedraw(FlexGrid::flexRDBuffered);
}

void frmPluLookup::SetMenuRecordsource(const QString& sorted_By)
{
    FS_PROC(kModule, "Sub SetMenuRecordsource", faults::fsArgs("sorted_By", sorted_By));
    vsFgPluLookup->setRedraw(FlexGrid::flexRDNone);
    // The table holds a row per menu slot, so taking slot 1 alone lists a menu once. A menu
    // without a slot 1 row does not appear.
    datProducts->setRecordSource(QStringLiteral("SELECT MenuNumber as [Menu #], MenuDesc as [Description] FROM "
                                                "PluMenuPreset WHERE RegisterNumber = ? AND MenuPluSeq = 1 ORDER by [") +
                                     sorted_By + QStringLiteral("] "),
                                 platform::dao::Parameters{currentComms.layout.registerNumber()});
    vsFgPluLookup->setRedraw(FlexGrid::flexRDBuffered);
}

void frmPluLookup::vsFgPluLookup_DblClick()
{
    FS_PROC(kModule, "Sub vsFgPluLookup_DblClick");
    // Ignores the heading and an empty grid; Enter arrives here too, whatever the current row is.
    if (!grid_->isDataRow(vsFgPluLookup->Row()))
        return;
    const QString item = vsFgPluLookup->TextMatrix(vsFgPluLookup->Row(), 0);
    // A condiment job counts as PLU whatever AddPlus says.
    const bool plu = !LookupForPluMenu || AddPlus;
    const QString value = plu ? slotCode(item) : menuLinkCode(item);
    // A menu is reported by the last two characters of its link code, so menu 7 is handed back as
    // 07 and shown as 7 in the label.
    const QString added = plu ? value : value.right(2);
    // Slot table and list number are chosen by the same flag, so both jobs share the write code
    // below.
    const SlotTable& table = LookupForPluMenu ? pluMenuSlots : condimentSlots;
    const int32_t list = LookupForPluMenu ? LookupMenuNumber : LookupCondoTable;

    if (relinking()) {
        const int32_t seq = LookupForPluMenu ? LookupMenuPluSeq : LookupCondoPluSeq;
        // Only a successful write changes LastPluAdded and reaches the editors. The picker closes
        // either way.
        if (writeSlot(table, currentComms.layout.registerNumber(), list, seq, value)) {
            LastPluAdded = added;
            handBack();
            if (!LookupForPluMenu)
                reloadCondoPlus();
        }
        // Ends the relinking state before closing, so that it does not carry over into a later
        // opening.
        EditState = 0;
        Unload(vbFormCode);
        return;
    }
    // A result of 0 means no slot was filled. The picker then stays open and LastPluAdded keeps
    // the previous successful code.
    if (fillFirstEmptySlot(table, currentComms.layout.registerNumber(), list, value) == 0) {
        MsgBox(LookupForPluMenu
                   ? QStringLiteral("Sorry, the maximium number of Menus & PLU's for this Menu has been reached.")
                   : QStringLiteral("Sorry, the maximium number of PLU's for this Condiment Table has been reached."),
               vbOKOnly | vbExclamation, QStringLiteral("Entry Error"));
        return;
    }
    // Set before the label and handBack(), which both read it.
    LastPluAdded = added;
    platform::os::beep();
    lblLastAdded->setCaption(QStringLiteral("Last ") + (LookupForPluMenu ? kindWord_ : QStringLiteral("PLU")) +
                             QStringLiteral(" Added was ") + removeLeadingZeros(LastPluAdded));
    if (!LookupForPluMenu)
        reloadCondoPlus();
    SelectGridRow(vsFgPluLookup, false);
    handBack();
}

// Runs after each successful write and not at closing, so the opener finds the latest code however
// the picker is closed.
void frmPluLookup::handBack()
{
    if (LookupForPluMenu)
        frmPluMenus::LastMenuPluAdded = LastPluAdded;
    else
        frmCondiments::LastCondoPluAdded = LastPluAdded;
}

// The condiment editor's PLU grid shows each write at once.
void frmPluLookup::reloadCondoPlus()
{
    // Asks loaded() first, so the editor's instance is not touched when its window is not there.
    if (frmCondiments::loaded())
        frmCondiments::instance().reloadCondoPlus();
}

void frmPluLookup::vsFgPluLookup_MouseDown(int Button, int Shift, double x, double y)
{
    FS_PROC(kModule, "Sub vsFgPluLookup_MouseDown",
            faults::fsArgs("Button", Button, "Shift", Shift, "x", x, "y", y));
    if (Button != vbRightButton)
        return;
    // Must come first: the tests below rely on GridMouseRow and GridMouseCol describing this
    // click.
    UpdateCurrentPosn(vsFgPluLookup, true);
    // Off the data rows the current row stays: a double click writes a data row only.
    if (!grid_->isDataRow(GridMouseRow))
        return;
    // Makes the row under a right click current, so a following Enter links that row. A negative
    // column is left out, and the current column then stays.
    vsFgPluLookup->setRow(GridMouseRow);
    if (GridMouseCol >= 0)
        vsFgPluLookup->setCol(GridMouseCol);
    SelectGridRow(vsFgPluLookup, false);
}

// Nothing is left to store or hand back here, because vsFgPluLookup_DblClick did both at each
// write.
void frmPluLookup::cmdClose_Click()
{
    FS_PROC(kModule, "Sub cmdClose_Click");
    Unload(vbFormCode);
}
