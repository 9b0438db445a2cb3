/*
 * Copies chosen kinds of stored data from one source register to one or more target registers.
 * Form_Load reads the register type codes into regTypeList, and choosing a source marks the types
 * that cannot receive from it and enables the boxes of the kinds it has data for. Ticking a kind
 * can exclude further types, and the target grid is queried again with the types that remain. The
 * grid's last column holds the selection as the text "Yes", which cmdCopy_Click collects before it
 * runs copyKinds for each target. The copy routines let events in while they work, so running_
 * makes the handlers ignore clicks and refuses an unload until the run ends.
 */
#include "tools/frm_duplicate_data.h"

#include "common/comms_log.h"
#include "common/forms/gui_common.h"
#include "common/local_names.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "database/storage_rollback.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/fds_layouts.h"
#include "link/register_types.h"
#include "link/session_drivers.h"
#include "platform/dao/dao.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/data_control.h"
#include "platform/forms/events.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "tools/register_copy.h"

#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <functional>
#include <utility>

namespace copydata = tools::copydata;

using namespace platform::forms;
using platform::dao::Parameters;
using platform::dao::RecordsetPtr;

namespace {

constexpr const char* kModule = "frmDuplicateData";
// Colours are in blue, green, red byte order, so the lowest byte is red.
constexpr long kRed = 0x0000FF, kBlue = 0xFF0000;
constexpr int kKinds = 9;

// What each kind copies, by kind number from 1 (the Index of its check box).
struct CopyKind {
    // Start of the log line; copyKinds appends the source, " to ", the target and any failure
    // text. Copying the logo from 5 to 7 logs "Copy: Logo - ECR 5 to 7".
    const char* logLine;
    const char* table;  // the data test: the source has rows in it
};
// The empty first row lets the table be indexed directly by kind number. A new kind needs a row
// here, a check box, a case in copyKinds and a higher kKinds.
constexpr CopyKind kKindTable[kKinds + 1] = {
    {},
    {"Copy: Free & Direct Keys - ECR ", "FreeKey"},
    {"Copy: Auto Keys - ECR ", "tblAutoKey"},
    {"Copy: Condiment Tables - ECR ", "CondimentTables"},
    {"Copy: PLU Menu Presets - ECR ", "PluMenuPreset"},
    {"Copy: Touch Screen Keyboard - ECR ", "FreeKey3900"},
    {"Copy: Service Parameters - ECR ", "SRVParameter"},
    {"Copy: Function Text - ECR ", "FuncText"},
    {"Copy: TCP/IP Configuration - ECR ", "tblTcpConfig"},
    {"Copy: Logo - ECR ", "tblLogoText"},
};

const QString kCaution = QStringLiteral("Warning - use this option with caution.  Usage implies \r\n"
                                        "your understanding of the capabilities of the target ECR.");

// The window's bar and label as the copy routines drive them.
class WindowProgress : public copydata::Progress {
public:
    explicit WindowProgress(frmDuplicateData& f) : f_(f) {}
    void start(int total, const QString& text) override
    {
        // The range is set before the value, so the bar starts empty whatever total the previous
        // kind left behind.
        f_.ProgressBar->setMin(0);
        f_.ProgressBar->setMax(total);
        f_.ProgressBar->setValue(f_.ProgressBar->Min());
        f_.ProgressBar->setVisible(true);
        f_.lblOperation->setCaption(QString());
        f_.lblOperation->setCaption(text);
    }
    void step(int value) override { f_.ProgressBar->setValue(value); }
    void clearLabel() override { f_.lblOperation->setCaption(QString()); }
    // Pending events are handled here in the middle of a copy, which is why the click handlers
    // test running_ themselves.
    void yield() override { doEvents(); }
    void pause(double seconds) override
    {
        // A pause function set on the window takes the place of the real wait.
        if (f_.pause)
            f_.pause(seconds);
        else
            Wait(float(seconds));
    }

private:
    // Not owned. The object lives only as long as one copyKinds call, and Form_QueryUnload refuses
    // to unload the window during a run.
    frmDuplicateData& f_;
};

}  // namespace

namespace {
using F = frmDuplicateData;
// A kind's check box, by kind number.
constexpr ControlRow kindBox(int kind, const char* caption, int left, int top)
{
    // The boxes share one name and one handler and differ by index, so chkThingToCopy_Click
    // receives the kind number as its Index.
    return {.kind = Kind::Check, .name = "chkThingToCopy", .caption = caption, .rect = {left, top, 2175, 255},
            .parent = "fraThingsToCopy", .index = kind, .member = to<&F::chkThingToCopy>,
            .click = call<&F::chkThingToCopy_Click>};
}
constexpr WindowRow kWindow = {"Copy Register Data", BorderStyle::FixedDialog, StartUpPosition::CenterScreen, 5475,
                               7770};
// Screen position does not follow kind number: kind 5 heads the left column at 360, above kind 1
// at 720, and kind 8 heads the right one. Moving a box is harmless, but renumbering it changes
// what it copies.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Frame, .name = "fraThingsToCopy", .caption = "Things to Copy", .rect = {120, 1680, 5200, 2175},
     .member = to<&F::fraThingsToCopy>},
    // The kinds by number, as kKindTable has them.
    kindBox(1, "Free Keys && Direct Keys", 240, 720),
    kindBox(2, "Auto Sequencing Keys", 240, 1080),
    kindBox(3, "Condiment Tables", 240, 1440),
    kindBox(4, "PLU Menu Presets", 240, 1800),
    kindBox(5, "Touch Screen Keyboard", 240, 360),
    kindBox(6, "SRV Parameters", 2760, 720),
    kindBox(7, "Function Text", 2760, 1080),
    kindBox(8, "TCP/IP Configuration", 2760, 360),
    kindBox(9, "ECR Logo", 2760, 1440),
    {.kind = Kind::Frame, .name = "Frame2", .caption = "Destination ECR(s)", .rect = {120, 3960, 5200, 3135},
     .member = to<&F::Frame2>},
    {.kind = Kind::Grid, .name = "vsFgTarget", .rect = {120, 240, 3480, 2400}, .parent = "Frame2",
     .member = to<&F::vsFgTarget>},
    {.kind = Kind::Button, .name = "cmdSelectAll", .caption = "Select All", .rect = {3720, 240, 1350, 375},
     .parent = "Frame2", .tip = "Select ALL the displayed ECR's.", .member = to<&F::cmdSelectAll>,
     .click = call<&F::cmdSelectAll_Click>},
    {.kind = Kind::Button, .name = "cmdSelectNone", .caption = "Select None", .rect = {3720, 840, 1350, 375},
     .parent = "Frame2", .tip = "De-Select ALL the displayed ECR's.", .member = to<&F::cmdSelectNone>,
     .click = call<&F::cmdSelectNone_Click>},
    {.kind = Kind::Label, .name = "lblGridInfo", .caption = "Select an ECR by clicking on its row in the grid.",
     .rect = {3800, 1440, 1215, 675}, .parent = "Frame2", .flags = flag::AlignCenter | flag::WordWrap,
     .fore = vbHighlight, .member = to<&F::lblGridInfo>},
    {.kind = Kind::Button, .name = "cmdCopy", .caption = "Cop&y", .rect = {3720, 2280, 1350, 375}, .parent = "Frame2",
     .tip = "Copy the selected things from the Source ECR to the Target ECR(s).", .member = to<&F::cmdCopy>,
     .click = call<&F::cmdCopy_Click>},
    {.kind = Kind::Progress, .name = "ProgressBar", .rect = {120, 2760, 4935, 255}, .parent = "Frame2",
     .member = to<&F::ProgressBar>},
    {.kind = Kind::Label, .name = "lblOperation", .rect = {120, 7215, 4035, 255}, .flags = flag::AlignCenter,
     .member = to<&F::lblOperation>},
    {.kind = Kind::Button, .name = "btClose", .caption = "&Close", .rect = {4320, 7200, 975, 375},
     .tip = "Close the form", .flags = flag::Cancel | flag::NoValidation, .member = to<&F::btClose>,
     .click = call<&F::btClose_Click>},
};
}  // namespace

frmDuplicateData::frmDuplicateData() : FormInstance(QStringLiteral("frmDuplicateData"))
{
    setUpWindow(*this, kWindow);
    // The source frame: the kit's register frame, the register shown larger.
    Frame1->setTitle(QStringLiteral("Source ECR"));
    ecr_.showLarge(false);
    // A choice here sets up this window alone; the run points the comms
    // context at each target itself.
    cbRegno->Click = [this] { cbRegno_Click(); };

    // This fills the member pointers such as vsFgTarget, so the grid set-up and the connections
    // below have to follow it.
    buildControls(*this, kControls);
    // The grid's data control is no control a table makes.
    datSecondaryRS = new DataControl(this);
    datSecondaryRS->setObjectName(QStringLiteral("datSecondaryRS"));
    // The grid shows the data control's rows as they come, unsorted and
    // without type-ahead: not a record grid (RecordGrid::setUp gives both).
    vsFgTarget->setSelectionMode(FlexGrid::flexSelectionByRow);
    vsFgTarget->setScrollBars(FlexGrid::flexScrollBarVertical);
    // The press only records where it began; the selection changes on release, when both ends of a
    // drag are known.
    connect(vsFgTarget, &FlexGrid::MouseDown, this,
            [this](int b, int s, double x, double y) { vsFgTarget_MouseDown(b, s, x, y); });
    connect(vsFgTarget, &FlexGrid::MouseUp, this,
            [this](int b, int s, double x, double y) { vsFgTarget_MouseUp(b, s, x, y); });
}

void frmDuplicateData::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    // Until the first activation clears this flag, btClose_Click does nothing.
    firstActivationPending_ = true;
    centreOnScreen();
    RecordsetPtr rs = TheDatabase->OpenRecordset(
        QStringLiteral("select * from tblRegisterTypes order by RegisterCode"), platform::dao::dbOpenSnapshot);
    // Rows beyond the thirtieth are not provided for; they are left out.
    for (size_t n = 1; n < regTypeList.size() && !rs->EOF_(); ++n) {
        // Slot 0 is left unused; the searches through regTypeList by code also start at 1.
        regTypeList[n].regCode = rs->Fields(QStringLiteral("RegisterCode")).Value().toInt();
        rs->MoveNext();
    }
    rs->Close();
    // Same left, top and width as in the control table, but the height is worked out from the real
    // row height: ten rows plus 50 twips.
    placeTwips(vsFgTarget, 120, 240, 3480, vsFgTarget->RowHeight(0) * 10 + 50);
    datSecondaryRS->setDatabaseName(currentDatabasePath);
    // The grid is bound before there is a record source; its rows arrive when a source is chosen
    // and SetTargetEcrRecordsource runs.
    vsFgTarget->setDataSource(datSecondaryRS);
    // The bar docked along the bottom edge of its frame, inside the border.
    QStyleOptionGroupBox frame;
    // initFrom copies only the general widget state, so the title and the parts to be drawn are
    // filled in by hand; without them the style would not allow for the title.
    frame.initFrom(Frame2);
    frame.text = Frame2->title();
    frame.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect inside =
        Frame2->style()->subControlRect(QStyle::CC_GroupBox, &frame, QStyle::SC_GroupBoxContents, Frame2);
    const int barHeight = ProgressBar->height();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With a top of 20, a
    // height of 100 and a bar of 15, bottom() is 119 and the bar starts at 105, covering 105 to
    // 119.
    ProgressBar->setGeometry(inside.left(), inside.bottom() + 1 - barHeight, inside.width(), barHeight);
    showCaution();
}

// Called at load and again after a run, because the run uses the same label in blue for its
// progress text.
void frmDuplicateData::showCaution()
{
    lblOperation->setForeColor(kRed);
    lblOperation->setAutoSize(true);
    lblOperation->setCaption(kCaution);
}

void frmDuplicateData::Form_Activate()
{
    FS_PROC(kModule, "Sub Form_Activate");
    // The first activation fills the source list and chooses the last
    // register used, else the first; every one ends on the normal pointer.
    if (firstActivationPending_) {
        // Filling the list may already run cbRegno_Click, which sets this flag. It is cleared
        // first so that the source is set up here only if that did not happen, and not twice.
        sourceChosen_ = false;
        GUIpopulate_cbRegno(this, 195, true, false);
        if (!sourceChosen_ && cbRegno->ListIndex() >= 0)
            cbRegno_Click();
        focusIfShown(cbRegno);
        ecr_.loaded();
    }
    firstActivationPending_ = false;
    setMousePointer(vbDefault);
}

void frmDuplicateData::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    // Closing is ignored before the source list has been filled and while a copy is running.
    if (firstActivationPending_ || running_)
        return;
    ecr_.close(true);
}

void frmDuplicateData::Form_QueryUnload(bool& Cancel, int UnloadMode)
{
    FS_PROC(kModule, "Sub Form_QueryUnload", faults::fsArgs("UnloadMode", UnloadMode));
    // A run in hand ends first: its routines hold this window's controls.
    if (running_) {
        // Cancelling here covers the ways of closing that do not pass through btClose_Click.
        Cancel = true;
        return;
    }
    UnTickGrid();
}

void frmDuplicateData::UnTickGrid()
{
    FS_PROC(kModule, "Sub UnTickGrid");
    // Row 0 holds the headings, so the data rows start at 1.
    for (int32_t r = 1; r <= vsFgTarget->Rows() - 1; ++r)
        setRowSelect(vsFgTarget, r, ssClear);
}

void frmDuplicateData::cmdSelectAll_Click()
{
    FS_PROC(kModule, "Sub cmdSelectAll_Click");
    if (running_)
        return;
    // Painting is held back while the rows change one by one, then switched on again for a single
    // repaint.
    vsFgTarget->setRedraw(FlexGrid::flexRDNone);
    for (int32_t r = 1; r <= vsFgTarget->Rows() - 1; ++r)
        setRowSelect(vsFgTarget, r, ssSelect);
    vsFgTarget->setRedraw(FlexGrid::flexRDBuffered);
}

void frmDuplicateData::cmdSelectNone_Click()
{
    FS_PROC(kModule, "Sub cmdSelectNone_Click");
    if (running_)
        return;
    vsFgTarget->setRedraw(FlexGrid::flexRDNone);
    UnTickGrid();
    RefreshFlexGrid();
    vsFgTarget->setRedraw(FlexGrid::flexRDBuffered);
}

// ---- source and targets ---------------------------------------------------------

void frmDuplicateData::cbRegno_Click()
{
    FS_PROC(kModule, "Sub cbRegno_Click");
    if (running_)
        return;
    // Tells Form_Activate that a source has been set up. The number and type read below must be in
    // place before the exclusions and the target query, which both depend on them.
    sourceChosen_ = true;
    setMousePointer(vbDefault);
    LoadRegDetailsFrame(this);
    sourceRegisterNumber = GetRegisterNumber(this);
    sourceRegisterType = int16_t(GetRegisterType(this, true, sourceRegisterNumber).toInt());
    // From here on a statement of the set-up's own that fails is passed over
    // and the set-up goes on; the procedures it calls handle their own errors.
    const auto passOver = [](const std::function<void()>& statement) {
        // Only platform::RuntimeError is caught, and it is noted; an exception of another type
        // still leaves the handler.
        try {
            statement();
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
        }
    };
    // Exclusions belong to one source and one set of ticks, so those of the previous source are
    // wiped before new ones are worked out.
    for (RegTypeEntry& e : regTypeList) {
        e.typeExcluded = false;
        e.thingExcluded.fill(false);
    }
    const std::vector<int16_t> family = rvlink::regtypes::copyFamilyTypes(sourceRegisterType);
    // An empty family means no restriction and excludes nothing. With a family of 10 and 12, a
    // listed type 11 would be excluded, and registers of that type would not appear as targets.
    if (!family.empty()) {
        for (size_t n = 1; n < regTypeList.size(); ++n) {
            const int32_t code = regTypeList[n].regCode;
            if (std::find(family.begin(), family.end(), code) == family.end())
                ExcludeThisType(code);
        }
    }
    SetTargetEcrRecordsource(allowedTypes());
    registerLogEnabled = true;
    for (int16_t k = 1; k <= kKinds; ++k)
        chkThingToCopy(k).setValue(vbUnchecked);
    // The data tests: a kind whose test cannot be made stays disabled.
    for (int16_t k = 1; k <= kKinds; ++k) {
        bool any = false;
        // The touch-screen kind needs a source type that supports it as well as rows in its table;
        // for an unsupported type the table is not queried and the box stays disabled.
        if (k != 5 || rvlink::regtypes::copiesTouchScreen(sourceRegisterType)) {
            passOver([&] {
                // A table name cannot be a query parameter, so it is put into the text from the
                // fixed kKindTable; the register number is passed as a parameter.
                RecordsetPtr rs = TheDatabase->OpenRecordset(
                    QStringLiteral("SELECT * FROM %1 WHERE RegisterNumber = ?").arg(QLatin1String(kKindTable[k].table)),
                    platform::dao::dbOpenSnapshot, Parameters{sourceRegisterNumber});
                any = AnyData(*rs);
                rs->Close();
            });
        }
        chkThingToCopy(k).setEnabled(any);
    }
    // With no kind to copy, a target would serve no purpose, so the grid and its buttons are
    // disabled too. This comes after the target query, because RefreshFlexGrid sets the grid's
    // enabled state by its own rule.
    bool anyKind = false;
    for (int16_t k = 1; k <= kKinds; ++k)
        anyKind = anyKind || Enabled(&chkThingToCopy(k));
    for (QWidget* w : {static_cast<QWidget*>(cmdCopy), static_cast<QWidget*>(cmdSelectAll),
                       static_cast<QWidget*>(cmdSelectNone), static_cast<QWidget*>(vsFgTarget)})
        w->setEnabled(anyKind);
}

void frmDuplicateData::chkThingToCopy_Click(int16_t Index)
{
    FS_PROC(kModule, "Sub chkThingToCopy_Click", faults::fsArgs("Index", Index));
    // While a run clears the boxes, only the exclusions are dropped; cmdCopy_Click refreshes the
    // grid once afterwards, not once for each box.
    if (bulkUntick) {
        for (RegTypeEntry& e : regTypeList)
            e.thingExcluded[size_t(Index)] = false;
        return;
    }
    if (chkThingToCopy(Index).Value() == vbChecked) {
        // Each type code that cannot take this kind is marked under the kind's number. If kind 3
        // excludes type 20, entry 20 gets thingExcluded[3] and registers of type 20 leave the
        // grid.
        for (int16_t code : rvlink::regtypes::copyKindExcludes(Index, sourceRegisterType))
            ExcludeThisThing(code, Index);
    } else {
        // Only this kind's marks are cleared, so a type that another ticked kind excludes remains
        // out of the grid.
        for (RegTypeEntry& e : regTypeList)
            e.thingExcluded[size_t(Index)] = false;
    }
    // The targets chosen by the user (marked and bold) stay chosen where the
    // grid still offers them, those unchosen stay so; a mark of the stored
    // flag comes back with the flag.
    const int last = vsFgTarget->Cols() - 1;
    // Both lists must be gathered before the query below replaces the rows. A row marked but not
    // bold carries only the stored flag and goes into neither list, so the query decides its mark.
    QStringList unchosen, chosen;
    for (int32_t r = 1; r <= vsFgTarget->Rows() - 1; ++r) {
        const bool marked = vsFgTarget->TextMatrix(r, last) == QLatin1String("Yes");
        if (marked && vsFgTarget->CellFontBold(r, 0))
            chosen << vsFgTarget->TextMatrix(r, 0);
        else if (!marked)
            unchosen << vsFgTarget->TextMatrix(r, 0);
    }
    SetTargetEcrRecordsource(allowedTypes());
    vsFgTarget->setRedraw(FlexGrid::flexRDNone);
    for (int32_t r = 1; r <= vsFgTarget->Rows() - 1; ++r) {
        // Rows are matched by register number, not by position, since the new query may drop or
        // add registers.
        const QString target = vsFgTarget->TextMatrix(r, 0);
        if (chosen.contains(target))
            setRowSelect(vsFgTarget, r, ssSelect);
        else if (unchosen.contains(target))
            setRowSelect(vsFgTarget, r, ssClear);
    }
    // setRowSelect moves the current row as it works, so the first data row is made current again,
    // provided there is one.
    if (vsFgTarget->Rows() > 1)
        vsFgTarget->setRow(1);
    vsFgTarget->setRedraw(FlexGrid::flexRDBuffered);
}

bool frmDuplicateData::isAllowedRegType(int32_t reg_Type) const
{
    // The last entry with the code, should a code occur twice.
    const RegTypeEntry* entry = nullptr;
    for (size_t n = 1; n < regTypeList.size(); ++n) {
        if (regTypeList[n].regCode == reg_Type)
            entry = &regTypeList[n];
    }
    // A code that is not in the list has no exclusions and passes.
    if (!entry)
        return true;
    // The family rule comes first: a type outside the source's family is refused whatever is
    // ticked.
    if (entry->typeExcluded)
        return false;
    for (int k = 1; k <= 8; ++k) {
        if (entry->thingExcluded[size_t(k)])
            return false;
    }
    return true;
}

void frmDuplicateData::ExcludeThisType(int32_t reg_Type)
{
    // The loop does not stop at the first match, so entries sharing a code are marked alike; a
    // code that is not in the list changes nothing.
    for (size_t n = 1; n < regTypeList.size(); ++n) {
        if (regTypeList[n].regCode == reg_Type)
            regTypeList[n].typeExcluded = true;
    }
}

// Index is the kind number from 1 and is used directly as the position in thingExcluded.
void frmDuplicateData::ExcludeThisThing(int32_t reg_Type, int16_t Index)
{
    for (size_t n = 1; n < regTypeList.size(); ++n) {
        if (regTypeList[n].regCode == reg_Type)
            regTypeList[n].thingExcluded[size_t(Index)] = true;
    }
}

// Builds the list for the SQL "in" clause. Entries 10, 20 and 30 with 20 excluded give "10,30,"
// and, after the chop, "10,30".
QString frmDuplicateData::allowedTypes() const
{
    QString list;
    for (size_t n = 1; n < regTypeList.size(); ++n) {
        if (isAllowedRegType(regTypeList[n].regCode))
            list += QString::number(regTypeList[n].regCode) + QLatin1Char(',');
    }
    // With no type allowed there is no comma to remove; the empty string is returned and
    // SetTargetEcrRecordsource deals with it.
    if (list.endsWith(QLatin1Char(',')))
        list.chop(1);
    return list;
}

void frmDuplicateData::SetTargetEcrRecordsource(const QString& allowed_Type)
{
    FS_PROC(kModule, "Sub SetTargetEcrRecordsource", faults::fsArgs("allowed_Type", allowed_Type));
    doEvents();
    // The codes come from tblRegisterTypes as numbers; the source's number is
    // a parameter. No code passes: no row.
    const QString codes = allowed_Type.isEmpty() ? QStringLiteral("NULL") : allowed_Type;
    // The column order is relied on elsewhere: column 0 is read as the register number and the
    // last column as the selection mark. The source is left out so that it cannot be copied onto
    // itself.
    datSecondaryRS->setRecordSource(
        QStringLiteral("SELECT RegisterNumber AS [ECR], RegType AS [Type], "
                       "IIf(RegisterTicked <> 0, \"Yes\", \"\") as [Select] FROM [RegisterParameters] "
                       " where [RegisterNumber] <> ? and RegType in (") +
            codes + QStringLiteral(") Order by [RegisterNumber]"),
        Parameters{sourceRegisterNumber});
    // Must be set before the refresh, which would otherwise read the old record source again.
    recordSourceChanged_ = true;
    RefreshFlexGrid();
}

void frmDuplicateData::RefreshFlexGrid()
{
    FS_PROC(kModule, "Sub RefreshFlexGrid");
    vsFgTarget->setRedraw(FlexGrid::flexRDNone);
    // A new record source is opened; the same one read again.
    if (recordSourceChanged_ || !datSecondaryRS->hasRecordset())
        datSecondaryRS->Refresh();
    else
        datSecondaryRS->Recordset().Requery();
    recordSourceChanged_ = false;
    vsFgTarget->setColWidth(0, 1300);
    vsFgTarget->setColWidth(1, 900);
    // Row 1 can be made current only if the query returned something; an empty grid is disabled
    // instead.
    if (AnyData(datSecondaryRS->Recordset().rs())) {
        vsFgTarget->setRow(1);
        vsFgTarget->setEnabled(true);
    } else {
        vsFgTarget->setEnabled(false);
    }
    vsFgTarget->setRedraw(FlexGrid::flexRDBuffered);
}

void frmDuplicateData::setRowSelect(FlexGrid* g, int32_t r, int16_t s)
{
    // Turns away the heading row and negative row numbers, so callers may pass on a mouse row
    // unchecked.
    if (r <= 0)
        return;
    // The bold setting applies to the current cell, so the row is made current here and the loop
    // below walks the columns.
    vsFgTarget->setRow(r);
    const int last = vsFgTarget->Cols() - 1;
    // A toggle is first resolved into a select or a clear, so the code below has just two cases:
    // an empty last column becomes "Yes", anything else is cleared.
    if (s == ssToggle)
        s = g->TextMatrix(r, last).isEmpty() ? ssSelect : ssClear;
    if (s == ssSelect || s == ssClear) {
        g->setTextMatrix(r, last, s == ssSelect ? QStringLiteral("Yes") : QString());
        // Bold is more than decoration: chkThingToCopy_Click uses it to tell a mark made in this
        // window from one that came with the stored flag.
        for (int c = 0; c <= last; ++c) {
            g->setCol(c);
            g->setCellFontBold(s == ssSelect);
        }
    }
    // The loop leaves the last column current; setting the other end of the selection to 0
    // stretches it over the whole row.
    g->setColSel(0);
}

void frmDuplicateData::vsFgTarget_MouseDown(int, int, double, double y)
{
    // Position and row are kept from the press, because by the release the pointer may be over
    // another row.
    mouseDownY_ = int32_t(qRound(y));
    mouseDownRow_ = int16_t(vsFgTarget->MouseRow());
}

void frmDuplicateData::vsFgTarget_MouseUp(int, int, double, double)
{
    FS_PROC(kModule, "Sub vsFgTarget_MouseUp");
    if (running_)
        return;
    const int lastRow = vsFgTarget->Rows() - 1;
    // A press below the last row is ignored. If that row starts at 200 and is 20 high, a press at
    // 220 or beyond selects nothing.
    if (mouseDownY_ >= vsFgTarget->RowPos(lastRow) + vsFgTarget->RowHeight(lastRow))
        return;
    int16_t r1 = mouseDownRow_;
    int16_t r2 = int16_t(vsFgTarget->MouseRow());
    // An upward drag is turned round: pressing on row 5 and releasing on row 2 gives the range 2
    // to 5.
    if (r1 > r2)
        std::swap(r1, r2);
    if (r1 == r2) {
        setRowSelect(vsFgTarget, r1, ssToggle);
        return;
    }
    vsFgTarget->setRedraw(FlexGrid::flexRDNone);
    // A drag only selects, whatever the rows held before; a click on a single row toggles it.
    // Heading or negative rows in the range are skipped by setRowSelect.
    for (int32_t r = r1; r <= r2; ++r)
        setRowSelect(vsFgTarget, r, ssSelect);
    vsFgTarget->setRedraw(FlexGrid::flexRDBuffered);
}

// ---- the copy run -----------------------------------------------------------------

void frmDuplicateData::setControlsForRun(bool running)
{
    // The flag and the disabled frames work together: disabling a frame disables the controls
    // inside it, and the flag stops handlers that are reached all the same. Each call with true
    // needs a later call with false, or the window cannot be closed.
    running_ = running;
    Frame1->setEnabled(!running);
    fraThingsToCopy->setEnabled(!running);
    Frame2->setEnabled(!running);
    btClose->setEnabled(!running);
}

void frmDuplicateData::copyKinds(const QString& target, int16_t targetType, bool& failed, bool& systemIdAsked,
                                 bool& blankSystemId)
{
    WindowProgress progress(*this);
    // The source number, the progress display and the target travel together to the copy routines.
    const copydata::Source src{sourceRegisterNumber, progress, target};
    for (int16_t k = 1; k <= kKinds; ++k) {
        if (chkThingToCopy(k).Value() != vbChecked)
            continue;
        // The comms context is pointed at the target again for each kind; GetFDSEntry below works
        // on this layout.
        currentComms.layout.setRegisterNumber(target);
        currentComms.layout.regtype = targetType;
        QString ending;
        bool copied = true;
        // Stays true unless the copy was not started for want of FDS data; that case has its own
        // ending, which the plain " - Failed" must not replace.
        bool attempted = true;
        // A kind the database's storage refuses (busy, locked, full) fails
        // with the reason; its rows were rolled back.
        const QString fault = database::storageFault([&] {
            switch (k) {
            case 3:
            case 4:
                // Both kinds depend on the target's own FDS entry, so it is looked up before
                // anything is copied.
                if (!GetFDSEntry(currentComms.layout, 17)) {
                    MsgBox(appShortName +
                               (k == 3 ? QStringLiteral(" requires FDS Data for the target register before copying the "
                                                        "Condiment Tables.")
                                       : QStringLiteral(" requires FDS Data for the target register before copying the "
                                                        "PLU Menu Presets.")),
                           vbOKOnly + vbExclamation, QStringLiteral("Copy Data Error"));
                    ending = QStringLiteral(" - Failed [No FDS]");
                    attempted = false;
                } else if (k == 3) {
                    copied =
                        copydata::CopyCondiments(src, sourceRegisterNumber, sourceRegisterType, target, targetType);
                } else {
                    copied = copydata::CopyPluMenus(src, sourceRegisterNumber, sourceRegisterType, target, targetType);
                }
                break;
            case 8:
                // The question is asked at most once in a run. Both flags belong to cmdCopy_Click
                // and come in by reference, so the answer given for the first target holds for the
                // later ones.
                if (!systemIdAsked) {
                    lastAnswer = int16_t(MsgBox(QStringLiteral("Some Gaming Servers require a unique 'System ID' \r\n"
                                                               "for each register.  To blank the System ID in the \r\n"
                                                               "target registers select YES. \r\n\r\nBlank System ID?"),
                                                vbYesNo + vbQuestion, QStringLiteral("TCP/IP Copy Settings")));
                    systemIdAsked = true;
                    blankSystemId = lastAnswer == vbYes;
                }
                copied = copydata::CopyTcpConfig(src, blankSystemId);
                break;
            case 1: copied = copydata::CopyFreeKeys(src); break;
            case 2: copied = copydata::CopyAutoKeys(src); break;
            case 5: copied = copydata::CopyTouchScreen(src); break;
            case 6: copied = copydata::CopySrvParameters(src); break;
            case 7: copied = copydata::CopyFunctionText(src); break;
            // Kind 9, the logo, is the one number without a case of its own.
            default: copied = copydata::CopyLogo(src); break;
            }
        });
        // A storage fault that got out of the routine takes precedence, since copied then still
        // holds its initial true.
        if (!fault.isEmpty()) {
            ending = QStringLiteral(" - Failed [") + fault + QLatin1Char(']');
            failed = true;
        } else if (attempted && !copied) {
            ending = QStringLiteral(" - Failed");
            // A routine that returns false may have handled a storage error itself; if the last
            // recorded error is of that sort, its reason is added in brackets.
            if (platform::dao::isStorageFault(platform::Err.Number))
                ending += QStringLiteral(" [") +
                    platform::dao::storageFaultReason(platform::Err.Number, platform::Err.Description) +
                    QLatin1Char(']');
            failed = true;
        }
        // Successes and failures are both logged while the log is active; an empty ending marks a
        // success.
        if (commsLogActive)
            WriteToVeltraLinkCommsLog(QString::fromLatin1(kKindTable[k].logLine) + sourceRegisterNumber +
                                      QStringLiteral(" to ") + target + ending);
    }
}

void frmDuplicateData::cmdCopy_Click()
{
    FS_PROC(kModule, "Sub cmdCopy_Click");
    if (running_)
        return;
    const int last = vsFgTarget->Cols() - 1;
    // The targets are collected before anything is copied, because the grid's rows are queried
    // again after each target.
    std::vector<SelectedRegister> marked;
    for (int32_t r = 1; r <= vsFgTarget->Rows() - 1; ++r) {
        // The text alone counts here, so a register marked by its stored flag is copied to as well
        // as one the user clicked.
        if (vsFgTarget->TextMatrix(r, last) == QLatin1String("Yes"))
            marked.push_back({vsFgTarget->TextMatrix(r, 0), 0});
    }
    if (marked.empty()) {
        selectedRegisters.assign(1, SelectedRegister{});
        MsgBox(QStringLiteral("It helps to select at least one register before pressing Copy!"),
               vbOKOnly + vbExclamation);
        return;
    }
    selectedRegisters = marked;
    // vbDefaultButton2 makes Cancel the default, so pressing Enter at once overwrites nothing.
    lastAnswer = int16_t(MsgBox(QStringLiteral("You are about to overwrite data stored in the "
                                               "database for the Target ECR's.  It may be a good "
                                               "idea to backup your database before doing this "
                                               "operation, as the original Target ECR Data cannot "
                                               "be restored if you continue!"),
                                vbOKCancel + vbExclamation + vbDefaultButton2,
                                QStringLiteral("Copy Keyboard Data Warning")));
    if (lastAnswer == vbCancel) {
        UnTickGrid();
        datSecondaryRS->Recordset().Requery();
        return;
    }

    // From here until the matching call with false, the user cannot change the source, the kinds
    // or the targets.
    setControlsForRun(true);
    vsFgTarget->setRedraw(FlexGrid::flexRDNone);
    AppendHeaderToLogFile(false, true);
    lblOperation->setForeColor(kBlue);
    lblOperation->setCaption(QString());
    // Declared outside the loop because they cover the whole run: one failure alters the closing
    // message, and the System ID answer carries over to later targets.
    bool failed = false, systemIdAsked = false, blankSystemId = false;
    const bool keysTicked = chkThingToCopy(1).Value() == vbChecked;
    for (const SelectedRegister& entry : selectedRegisters) {
        // A target whose row the database's storage refuses is a failure of
        // the copy, written to the log; the next target follows.
        const QString fault = database::storageFault([&] {
            // A dynaset is used because the same row is edited once its kinds have been copied.
            RecordsetPtr row =
                TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM RegisterParameters WHERE RegisterNumber = ?"),
                                           platform::dao::dbOpenDynaset, Parameters{entry.RegisterNumber});
            const QString target = row->Fields(QStringLiteral("RegisterNumber")).Value().toString();
            const auto targetType = int16_t(row->Fields(QStringLiteral("RegType")).Value().toInt());
            currentComms.layout.setRegisterNumber(target);
            currentComms.layout.regtype = targetType;
            copyKinds(target, targetType, failed, systemIdAsked, blankSystemId);
            // The row is edited after the copying, so a storage fault on opening it leaves its
            // flags alone. copyKinds only records the failures of single kinds, so the stored tick
            // is cleared after those too.
            row->Edit();
            row->Fields(QStringLiteral("RegisterTicked")).setValue(false);
            // Set only when the free and direct keys were among the ticked kinds; otherwise the
            // stored value is left as it is.
            if (keysTicked)
                row->Fields(QStringLiteral("RegisterKbdCopied")).setValue(true);
            row->Update();
            row->Close();
            datSecondaryRS->Recordset().Requery();
        });
        if (!fault.isEmpty()) {
            failed = true;
            if (commsLogActive)
                WriteToVeltraLinkCommsLog(QStringLiteral("Copy: ECR ") + entry.RegisterNumber +
                                          QStringLiteral(" - Failed [") + fault + QLatin1Char(']'));
        }
    }
    // A log the disk refused holds no details to point to.
    const QString logDetails = QStringLiteral("The Log File (") + logFileName +
        (commsLogWriteFailed() ? QStringLiteral(") could not be written: it lacks the details of the copy operation.")
                               : QStringLiteral("), contains details of the copy operation."));
    if (failed)
        MsgBox(QStringLiteral("Copy completed, but there were some errors.  ") + logDetails, vbOKOnly + vbExclamation,
               QStringLiteral("Copy Keyboard Data"));
    else
        MsgBox(QStringLiteral("Copy completed.  ") + logDetails, vbOKOnly + vbInformation,
               QStringLiteral("Copy Keyboard Data"));
    ProgressBar->setValue(0);
    // The closing message has already been built, including its test for a failed log write, so
    // the log can be closed now.
    if (commsLogActive) {
        CloseTheLogFile();
        commsLogActive = false;
    }
    UnTickGrid();
    setControlsForRun(false);
    // The flag makes chkThingToCopy_Click drop the exclusions without querying the grid each time.
    // It must be lowered again straight after the loop, or later ticks would no longer narrow the
    // targets.
    bulkUntick = true;
    for (int16_t k = 1; k <= kKinds; ++k)
        chkThingToCopy(k).setValue(vbUnchecked);
    bulkUntick = false;
    // A database the refresh cannot read keeps the grid as it was shown.
    database::storageFault([&] {
        // With the kinds unticked and their exclusions dropped, the list widens again to the types
        // the source's family allows.
        SetTargetEcrRecordsource(allowedTypes());
        RefreshFlexGrid();
    });
    // Painting is switched on here as well, because a refresh that failed midway may have left it
    // off.
    vsFgTarget->setRedraw(FlexGrid::flexRDBuffered);
    showCaution();
}
