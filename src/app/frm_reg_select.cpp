/*
 * Shows a modeless-or-modal-neutral register picker: a grid of registers filled from the database,
 * in which the user marks rows and then confirms or cancels. Mode flags choose the query that
 * fills the grid, and every mark is kept in the grid itself, as the text of its last column.
 * Clicks, drags and the two bulk buttons all change marks through one row routine, after which the
 * action button and the window caption are brought up to date. Confirming copies the marked rows
 * into shared run globals and unloads the form; cancelling only clears the flag that says a choice
 * was made.
 */
#include "app/frm_reg_select.h"

#include "app/program_services.h"
#include "common/null_safe.h"
#include "common/reg_lookups.h"
#include "common/rv_misc.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/register_types.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "send/memory_image.h"

#include <algorithm>
#include <cmath>

using namespace platform::forms;

namespace {

// The mark itself: a row counts as chosen exactly when its last column holds this text. Writing,
// counting and collecting marks all go through this constant, so they cannot drift apart.
const QString kYes = QStringLiteral("Yes");
// Zero-based index of the mark column, so it has to stay one less than the column count set in the
// constructor.
constexpr int kLastCol = 4;

// The parameters fill the question marks in the SQL by position, so the two must be built in the
// same order.
struct GridQuery {
    QString sql;
    platform::dao::Parameters params;
};

// Chooses the row source from the mode flags. The flag for AllRam is tested first and wins if both
// are set; with neither set, the plain list of registers is returned.
GridQuery gridQuery()
{
    if (allRamSelectMode)
        return {
            // The left join gives a Null record number to a register with no AllRam row, and Null
            // = 0 is not true, so HAVING drops it. What remains are the registers that have an
            // AllRam row with record number 0.
            QStringLiteral("SELECT RegisterParameters.RegisterNumber, ") +
                QStringLiteral("RegisterParameters.RegType, ") + QStringLiteral("RegisterParameters.RegisterName,  ") +
                QStringLiteral("RegisterParameters.RegisterModemNumber,  ") +
                QStringLiteral("First(AllRam.RecordNumber) ") + QStringLiteral("AS FirstOfRecordNumber ") +
                QStringLiteral("FROM RegisterParameters  ") + QStringLiteral("LEFT JOIN AllRam  ") +
                QStringLiteral("ON RegisterParameters.RegisterNumber = AllRam.RegisterNumber ") +
                QStringLiteral("GROUP BY RegisterParameters.RegisterNumber,  ") +
                QStringLiteral("RegisterParameters.RegType,  ") + QStringLiteral("RegisterParameters.RegisterName,  ") +
                QStringLiteral("RegisterParameters.RegisterModemNumber, ") + QStringLiteral("AllRam.RecordNumber ") +
                QStringLiteral("HAVING (((First(AllRam.RecordNumber))=?))"),
            platform::dao::Parameters{0}};
    if (keyboardConversionMode) {
        // The types come from the register-type table, each with the attribute
        // count of the keyboard it ships with; with none, nothing is listed.
        platform::dao::Parameters params;
        // Each type adds one bracketed test and two parameters, code first and count second. Two
        // types give "(..) OR (..)" with four parameters; adding to one list without the other
        // would shift every later value.
        QStringList typeTests;
        for (int16_t code : rvlink::regtypes::keyboardToGamingTypes()) {
            typeTests << QStringLiteral("((RegisterParameters.RegType)=? AND Count(KeyAttribute3900.AttributeIndex)=?)");
            params.append(int(code));
            params.append(int(rvlink::regtypes::touchScreenFacts(code).keyAttributes));
        }
        // HAVING needs some condition to be valid SQL. This one is false for each group, so the
        // query runs and returns no rows.
        if (typeTests.isEmpty())
            typeTests << QStringLiteral("1=0");
        return {
            QStringLiteral("SELECT RegisterParameters.RegisterNumber, ") +
                QStringLiteral("RegisterParameters.RegType, ") + QStringLiteral("RegisterParameters.RegisterName, ") +
                QStringLiteral("Count(KeyAttribute3900.AttributeIndex) AS AICount ") +
                QStringLiteral("FROM RegisterParameters ") + QStringLiteral("LEFT JOIN KeyAttribute3900 ") +
                QStringLiteral("ON RegisterParameters.RegisterNumber = KeyAttribute3900.RegisterNumber ") +
                QStringLiteral("GROUP BY RegisterParameters.RegisterNumber, ") +
                QStringLiteral("RegisterParameters.RegType, ") + QStringLiteral("RegisterParameters.RegisterName ") +
                QStringLiteral("HAVING ") + typeTests.join(QStringLiteral(" OR ")),
            params};
    }
    return {QStringLiteral("SELECT * from ") + QStringLiteral("RegisterParameters") +
                QStringLiteral(" order by  RegisterNumber ASC"),
            {}};
}

// Column 1: the type code as decimal text, "0" for Null or a text that is no number.
QString typeText(const QVariant& v)
{
    double n = 0;
    if (!isNumericValue(NullSafeNum(v), &n))
        return QStringLiteral("0");
    // Truncating first matters because formatting with no decimals would round: 12.7 becomes "12"
    // here, not "13".
    return QString::number(std::trunc(n), 'f', 0);
}

}  // namespace

void swap_em(int16_t& m1, int16_t& m2)
{
    const int16_t t = m1;
    m1 = m2;
    m2 = t;
}

namespace {
using F = frmRegSelect;
constexpr WindowRow kWindow = {"Register Select", BorderStyle::FixedSingle, StartUpPosition::CenterOwner, 8325,
                               7200};
// Rectangles are left, top, width and height in twips. The action button starts disabled and gets
// its real caption when the form loads; the member entries tie each control to the form's pointer
// for it.
constexpr ControlRow kControls[] = {
    {.kind = Kind::Grid, .name = "vsFgRegisters", .rect = {120, 120, 8055, 6000}, .member = to<&F::vsFgRegisters>},
    {.kind = Kind::Label, .name = "lblInfoMessage", .rect = {120, 6240, 8055, 375},
     .flags = flag::AlignCenter | flag::Bold | flag::Hidden, .fore = vbHighlight, .member = to<&F::lblInfoMessage>},
    {.kind = Kind::Button, .name = "btnSelectAll", .caption = "Select All", .rect = {120, 6720, 1575, 375},
     .member = to<&F::btnSelectAll>, .click = call<&F::btnSelectAll_Click>},
    {.kind = Kind::Button, .name = "btnUnselectAll", .caption = "Unselect All", .rect = {1800, 6720, 1575, 375},
     .member = to<&F::btnUnselectAll>, .click = call<&F::btnUnselectAll_Click>},
    // Enter and Escape both cancel.
    {.kind = Kind::Button, .name = "btCancel", .caption = "Cancel", .rect = {5040, 6720, 1575, 375},
     .tip = "Cancel the current operation and close the form", .flags = flag::Default | flag::Cancel,
     .member = to<&F::btCancel>, .click = call<&F::btCancel_Click>},
    {.kind = Kind::Button, .name = "btCommand", .caption = "Action", .rect = {6720, 6720, 1455, 375},
     .tip = "Perform the selected operation", .flags = flag::Bold | flag::Disabled, .member = to<&F::btCommand>,
     .click = call<&F::btCommand_Click>},
};
}  // namespace

// Builds only what is the same in every mode. Captions, the heading of column 3 and the rows
// depend on the run globals and wait for Form_Load.
frmRegSelect::frmRegSelect() : FormInstance(QStringLiteral("frmRegSelect"))
{
    setUpWindow(*this, kWindow);
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    buildControls(*this, kControls);

    // By hand, not RecordGrid::setUp: the marks are the bold text and "Yes"
    // (a highlighted current row would read as one more mark), and a heading
    // sort or type-ahead would move the rows under the marks.
    vsFgRegisters->setCols(5);
    // Only the heading row exists until populateGrid sizes the grid.
    vsFgRegisters->setRows(1);
    vsFgRegisters->setSelectionMode(FlexGrid::flexSelectionByRow);
    vsFgRegisters->setHighLight(FlexGrid::flexHighlightNever);
    const int widths[] = {1500, 495, 3000, 1995, 495};
    const char* headings[] = {"Register Number", "Type", "Register Name", "Modem Number", "Selected"};
    for (int col = 0; col < 5; ++col) {
        vsFgRegisters->setColWidth(col, widths[col]);
        vsFgRegisters->setColAlignment(col, FlexGrid::flexAlignCenterCenter);
        vsFgRegisters->setFixedAlignment(col, FlexGrid::flexAlignCenterCenter);
        vsFgRegisters->setTextMatrix(0, col, QString::fromLatin1(headings[col]));
    }
    // Press and release are handled as a pair: the press only records where it happened, and the
    // release decides what to mark.
    connect(vsFgRegisters, &FlexGrid::MouseDown, this,
            [this](int b, int s, double x, double y) { vsFgRegisters_MouseDown(b, s, x, y); });
    connect(vsFgRegisters, &FlexGrid::MouseUp, this,
            [this](int b, int s, double x, double y) { vsFgRegisters_MouseUp(b, s, x, y); });
}

void frmRegSelect::Form_Load()
{
    FS_PROC("frmRegSelect", "Sub Form_Load");
    setCaption(commsRunTitle);
    btCommand->setCaption(commsRunName);
    // 25 header rows and a little; never down over the message line under it
    // (this platform's rows are taller than the window was laid out for).
    const int gridTwips = std::min(25 * vsFgRegisters->RowHeight(0) + 50, 6240 - 120 - 60);
    vsFgRegisters->setFixedSize(vsFgRegisters->width(), twipsToPixels(gridTwips));
    vsFgRegisters->setTextMatrix(
        0, 3, keyboardConversionMode ? QStringLiteral("Keyboard State") : QStringLiteral("Modem Number"));
    populateGrid();
    btnSelectAll->setVisible(true);
    btnUnselectAll->setVisible(true);
    setMousePointer(vbDefault);
}

// Fills the grid from the current query, then marks the register used last, if it is listed, so
// that a repeat run can be confirmed at once.
void frmRegSelect::populateGrid()
{
    FS_PROC("frmRegSelect", "Sub populateGrid");
    const GridQuery q = gridQuery();
    platform::dao::RecordsetPtr rs = TheDatabase->OpenRecordset(q.sql, platform::dao::dbOpenSnapshot, q.params);
    long n = 0;
    // A DAO recordset's count is complete only after its last record has been visited, hence the
    // move to the end and the move back before reading. Both moves are skipped when the result is
    // empty, as there is no record to move to.
    if (!rs->EOF_()) {
        rs->MoveLast();
        n = rs->RecordCount();
    }
    if (keyboardConversionMode && n == 0) {
        lblInfoMessage->setCaption(QStringLiteral("There are no registers in the ") + platform::os::exeName() +
                                   QStringLiteral(" database ") + QStringLiteral("\r\n") +
                                   QStringLiteral(" that can have their Touch Screen Keyboards converted."));
        lblInfoMessage->setVisible(true);
    }
    FlexGrid* g = vsFgRegisters;
    // One row more than the records, for the headings; with no records only the heading row is
    // left.
    g->setRows(int(n) + 1);
    if (n > 0)
        rs->MoveFirst();
    g->setRedraw(FlexGrid::flexRDNone);
    // Both sides are compared without leading zeros, so a remembered "0012" finds a register
    // stored as "12". If several rows match, the last one is taken.
    const QString lastUsed = removeLeadingZeros(lastRegisterNumberUsed);
    int remembered = 0;
    for (int i = 1; i <= n; ++i, rs->MoveNext()) {
        const QString number = rs->Fields(QStringLiteral("RegisterNumber")).text();
        g->setTextMatrix(i, 0, number);
        g->setTextMatrix(i, 1, typeText(rs->Fields(QStringLiteral("RegType")).Value()));
        QString name = NullSafeStr(rs->Fields(QStringLiteral("RegisterName")).Value()).toString();
        // A Null or empty name is replaced by one made from the number, for example "Register 12".
        if (name.isEmpty())
            name = QStringLiteral("Register ") + number;
        g->setTextMatrix(i, 2, name);
        // The keyboard query does not select RegisterModemNumber, so that field may be read only
        // in the other modes.
        g->setTextMatrix(i, 3,
                         keyboardConversionMode
                             ? QStringLiteral("Standard")
                             : NullSafeStr(rs->Fields(QStringLiteral("RegisterModemNumber")).Value()).toString());
        g->setTextMatrix(i, kLastCol, QString());
        if (removeLeadingZeros(number) == lastUsed)
            remembered = i;
    }
    g->setRedraw(FlexGrid::flexRDDirect);
    rs->Close();
    if (remembered > 0)
        setRowSelect(g, int16_t(remembered), selectRow);
    // Needed even when nothing was marked, since it also disables the action button for an empty
    // selection.
    condEnableActionButton();
}

// The one place where marks change. It does not refresh the action button, so each caller has to
// run condEnableActionButton once its changes are complete.
void frmRegSelect::setRowSelect(FlexGrid* g, int16_t r, selectState s)
{
    // Row 0 holds the headings, and a drag can pass 0 or -1; such rows are ignored here so callers
    // need not clip their ranges.
    if (r < 1 || r >= g->Rows())
        return;
    g->setRow(r);
    // A toggle is first turned into a plain select or clear, judged by whether the mark column is
    // empty, so only two cases remain below.
    if (s == toggleRow)
        s = g->TextMatrix(r, kLastCol).isEmpty() ? selectRow : clearRow;
    if (s == selectRow) {
        g->setTextMatrix(r, kLastCol, kYes);
        g->setRowFontBold(r, true);
        lblInfoMessage->setVisible(false);
    } else {
        g->setTextMatrix(r, kLastCol, QString());
        g->setRowFontBold(r, false);
    }
    g->Select(r, 0, r, g->Cols() - 1);
}

// Counts afresh from the grid each time, so there is no separate counter to keep in step with the
// marks.
int frmRegSelect::markedRows() const
{
    int k = 0;
    for (int r = 1; r < vsFgRegisters->Rows(); ++r)
        if (vsFgRegisters->TextMatrix(r, kLastCol) == kYes)
            ++k;
    return k;
}

void frmRegSelect::condEnableActionButton()
{
    const int k = markedRows();
    btCommand->setEnabled(k > 0);
    // The title gains an "s" from two marked rows upwards; none or one keeps the singular.
    setCaption(k >= 2 ? commsRunTitle + QStringLiteral("s") : commsRunTitle);
}

void frmRegSelect::unselectAll()
{
    markAllRows(clearRow);
}

// Every row selected or cleared, drawn once.
void frmRegSelect::markAllRows(selectState how)
{
    FlexGrid* g = vsFgRegisters;
    // Drawing is held back while the rows change and must be switched on again afterwards, or the
    // new marks would not show.
    g->setRedraw(FlexGrid::flexRDNone);
    for (int r = 1; r < g->Rows(); ++r)
        setRowSelect(g, int16_t(r), how);
    g->setRedraw(FlexGrid::flexRDDirect);
    condEnableActionButton();
}

void frmRegSelect::btnSelectAll_Click()
{
    FS_PROC("frmRegSelect", "Sub btnSelectAll_Click");
    markAllRows(selectRow);
}

void frmRegSelect::btnUnselectAll_Click()
{
    FS_PROC("frmRegSelect", "Sub btnUnselectAll_Click");
    unselectAll();
}

// Keeps the height and the row of the press for the release handler; no mark changes yet.
void frmRegSelect::vsFgRegisters_MouseDown(int, int, double, double y)
{
    mouseDownY = int32_t(std::lround(y));
    mouseDownRow = int16_t(vsFgRegisters->MouseRow());
}

void frmRegSelect::vsFgRegisters_MouseUp(int, int, double, double)
{
    FlexGrid* g = vsFgRegisters;
    // A press on the header row (the grid's top edge down to the first data
    // row's place) changes nothing and is remembered.
    const int headerBottom = g->RowPos(0) + g->RowHeight(0);
    // With the heading row at 0 and 240 high, a press at 239 is ignored and one at 240 counts as
    // the first data row.
    if (mouseDownY < headerBottom)
        return;
    const int last = g->Rows() - 1;
    // Needs at least one data row, and a press above the lower edge of the last one; a press in
    // the blank area beneath the rows marks nothing.
    if (last >= 1 && mouseDownY < g->RowPos(last) + g->RowHeight(last)) {
        int16_t a = mouseDownRow;
        // Over the header the pointer's row is 0, below the last row -1; such
        // rows mark nothing, so the drag marks from the first row.
        int16_t b = int16_t(g->MouseRow());
        // Puts the smaller row first so that upward drags work too: a press on row 5 released on
        // row 2 marks rows 2 to 5.
        if (b < a)
            swap_em(a, b);
        // A press and release on the same row flips its mark. A drag over several rows only
        // selects, so rows already marked stay marked.
        if (a == b) {
            setRowSelect(g, a, toggleRow);
        } else {
            g->setRedraw(FlexGrid::flexRDNone);
            for (int r = a; r <= b; ++r)
                setRowSelect(g, int16_t(r), selectRow);
            g->setRedraw(FlexGrid::flexRDDirect);
        }
        condEnableActionButton();
    }
    // Forgets the press, so that a release with no new press before it falls under the heading
    // test above and does nothing.
    mouseDownY = -1;
}

void frmRegSelect::btCommand_Click()
{
    FS_PROC("frmRegSelect", "Sub btCommand_Click");
    registerSelectionMade = true;
    // The list is gathered locally and moved to the global in one step after the loop, once each
    // marked row has been converted.
    std::vector<SelectedRegister> chosen;
    chosen.reserve(size_t(markedRows()));
    for (int r = 1; r < vsFgRegisters->Rows(); ++r) {
        if (vsFgRegisters->TextMatrix(r, kLastCol) != kYes)
            continue;
        SelectedRegister s;
        s.RegisterNumber = vsFgRegisters->TextMatrix(r, 0);
        int32_t type = 0;
        // The type is read back from the grid's text and has to fit 16 bits: 32767 is accepted,
        // while 32768 raises the error.
        if (!toInt32HalfEven(vsFgRegisters->TextMatrix(r, 1), type) || type < -32768 || type > 32767)
            platform::raise(6);  // overflow, as the conversion to a 16-bit whole number gives
        s.RegType = int16_t(type);
        chosen.push_back(s);
    }
    selectedRegisters = std::move(chosen);
    // Only a single choice is remembered for marking in advance next time; with several rows the
    // earlier value is kept.
    if (selectedRegisters.size() == 1)
        lastRegisterNumberUsed = selectedRegisters.front().RegisterNumber;
    Unload();
}

// Leaves selectedRegisters as it was, so the flag, not the list, tells whether the user confirmed.
void frmRegSelect::btCancel_Click()
{
    FS_PROC("frmRegSelect", "Sub btCancel_Click");
    registerSelectionMade = false;
    Unload();
}
