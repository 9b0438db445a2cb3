/*
 * Shows a modal window with a grid that lists the registers and the stored update times of their
 * RAM image and TCP/IP configuration. The menu handler opens the form; the constructor builds the
 * controls and the heading row, then Form_Load sets the texts and the grid height and has
 * populateGrid fill the rows from one grouped query. The constructor and populateGrid share one
 * column order: number, name, RAM date, TCP date. The busy pointer set by the menu handler is put
 * back at the end of Form_Load.
 */
#include "tools/frm_view_data.h"

#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/forms/control_table.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "tools/tools_hooks.h"

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmViewData";
}  // namespace

void mnuViewStoredData_Click()
{
    FS_PROC("frmMain", "Sub mnuViewStoredData_Click");
    // Goes on before Show, because a modal Show does not return until the window is closed;
    // Form_Load sets the pointer back once the grid is filled.
    setMousePointer(vbHourglass);
    frmViewData::instance().Show(vbModal, tools::hooks().mainWindow());
}

namespace {
using F = frmViewData;
// The caption names the program; it is set as the window loads.
constexpr WindowRow kWindow = {"", BorderStyle::FixedDialog, StartUpPosition::CenterOwner, 9600, 7620};
constexpr ControlRow kControls[] = {
    {.kind = Kind::Grid, .name = "vsFgViewData", .rect = {120, 120, 9360, 5880}, .member = to<&F::vsFgViewData>},
    {.kind = Kind::Label, .name = "lblInfo", .rect = {120, 6480, 7800, 495},
     .flags = flag::AlignCenter | flag::WordWrap, .member = to<&F::lblInfo>},
    {.kind = Kind::Button, .name = "btClose", .caption = "&Ok", .rect = {8160, 6960, 1215, 435},
     .flags = flag::Default | flag::Cancel, .member = to<&F::btClose>, .click = call<&F::btClose_Click>},
};

struct Column {
    const char* heading;
    int width;
    int alignment;
};
// The widths add up to 9120 in a grid 9360 wide, which leaves 240 for the border and the vertical
// scroll bar. There is no horizontal bar, so wider columns would push the last one out of view.
constexpr Column kColumns[] = {
    {"Register Number", 2205, FlexGrid::flexAlignCenterCenter},
    {"Register Name", 2505, FlexGrid::flexAlignLeftCenter},
    {"Ram Image Updated", 2205, FlexGrid::flexAlignCenterCenter},
    {"TCP/IP Config Updated", 2205, FlexGrid::flexAlignCenterCenter},
};
}  // namespace

frmViewData::frmViewData() : FormInstance(QStringLiteral("frmViewData"))
{
    setUpWindow(*this, kWindow);
    // Fills the control pointers through the .member entries of kControls, so the grid cannot be
    // touched before this call.
    buildControls(*this, kControls);
    // A list to read, not a record grid: no sorting, no type-ahead, rows of the
    // grid's own height (RecordGrid::setUp would give it all three).
    vsFgViewData->setCols(4);
    vsFgViewData->setRows(1);
    vsFgViewData->setSelectionMode(FlexGrid::flexSelectionByRow);
    vsFgViewData->setScrollBars(FlexGrid::flexScrollBarVertical);
    // The 4 has to agree with setCols, with the entries of kColumns and with the columns
    // populateGrid writes.
    for (int i = 0; i < 4; ++i) {
        vsFgViewData->setTextMatrix(0, i, QString::fromLatin1(kColumns[i].heading));
        vsFgViewData->setColWidth(i, kColumns[i].width);
        vsFgViewData->setColAlignment(i, kColumns[i].alignment);
        vsFgViewData->setFixedAlignment(i, FlexGrid::flexAlignCenterCenter);
    }
}

void frmViewData::Form_Load()
{
    FS_PROC(kModule, "Sub Form_Load");
    setCaption(platform::os::exeName() + QStringLiteral(", View Currency of Stored Data"));
    lblInfo->setCaption(QStringLiteral("Date && Time in fields show when the data was last updated.  If the field is "
                                       "blank, then the data has never been retrieved from the register."));
    // Makes room for 24 rows, the heading among them, plus 50 twips; further registers are reached
    // by scrolling. Needs row 0, which the constructor made, for its height.
    vsFgViewData->resize(vsFgViewData->width(), twipsToPixels(24 * vsFgViewData->RowHeight(0) + 50));
    populateGrid();
    setMousePointer(vbDefault);
}

void frmViewData::populateGrid()
{
    FS_PROC(kModule, "Sub populateGrid");
    // The LEFT JOINs keep registers that have no stored data, with Null dates. Grouping with FIRST
    // brings several joined rows back to one: 3 AllRam rows and 2 tblTcpConfig rows of a register
    // join to 6, yet give one line.
    auto rs = TheDatabase->OpenRecordset(
        QStringLiteral("SELECT RegisterParameters.RegisterNumber, "
                       "RegisterParameters.registername as [Name], "
                       "FIRST(AllRam.DateUpdated)as RamDate, "
                       "FIRST(tblTcpConfig.DateUpdated)as TcpDate "
                       "FROM (RegisterParameters "
                       "LEFT JOIN AllRam ON RegisterParameters.RegisterNumber = AllRam.RegisterNumber) "
                       "LEFT JOIN tblTcpConfig ON RegisterParameters.RegisterNumber = tblTcpConfig.RegisterNumber "
                       "GROUP BY RegisterParameters.RegisterNumber, RegisterParameters.registername "),
        platform::dao::dbOpenSnapshot);
    int count = 0;
    // A DAO snapshot counts only the records visited so far, hence MoveLast before RecordCount. On
    // an empty result MoveLast would raise an error, so the count stays 0.
    if (!rs->EOF_()) {
        rs->MoveLast();
        count = int(rs->RecordCount());
        rs->MoveFirst();
    }
    // One row more than the records, for the heading; without registers only the heading is left.
    vsFgViewData->setRows(count + 1);
    vsFgViewData->setRedraw(FlexGrid::flexRDNone);
    for (int i = 1; i <= count && !rs->EOF_(); ++i, rs->MoveNext()) {
        vsFgViewData->setTextMatrix(i, 0, rs->Fields(QStringLiteral("registerNumber")).text());
        vsFgViewData->setTextMatrix(i, 1, NullSafeStr(rs->Fields(QStringLiteral("Name")).Value()).toString());
        vsFgViewData->setTextMatrix(i, 2, NullSafeStr(rs->Fields(QStringLiteral("RamDate")).Value()).toString());
        vsFgViewData->setTextMatrix(i, 3, NullSafeStr(rs->Fields(QStringLiteral("TcpDate")).Value()).toString());
    }
    rs->Close();
    vsFgViewData->setRedraw(FlexGrid::flexRDBuffered);
}

void frmViewData::btClose_Click()
{
    FS_PROC(kModule, "Sub btClose_Click");
    Unload(vbFormCode);
}
