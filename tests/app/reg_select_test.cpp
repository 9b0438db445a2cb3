// The register selection window over a site database: its three listings,
// the preselected last register, marks by click, drag, Select All and Unselect
// All driven by mouse events, the caption and action button that follow the
// marks, and what each way out leaves in the outputs.

#include "fixtures.h"
#include "db_engine.h"
#include "site_database.h"

#include "app/frm_reg_select.h"
#include "app/program_services.h"
#include "common/reg_lookups.h"
#include "comms_runs/run_globals.h"
#include "database/database_access.h"
#include "platform/dao/dao.h"
#include "platform/forms/events.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "send/memory_image.h"

#include <QHeaderView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;
using platform::forms::FlexGrid;

// Drives the register selection window with real mouse and key events over a freshly built site
// database, then checks the grid, the buttons and the global outputs. A test inserts registers,
// sets the mode and input globals, and only then calls open(), since the grid shows what the
// database held when the window loaded. Clicks and drags go through at(), which turns a grid row
// into a viewport point, and marks() and column() read the result back as text. The window takes
// its inputs from globals and hands its results back in globals, so SetUp resets them before each
// test.
class RegSelect : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        testsupport::resetEngineToAdmin();
        db = testsupport::openBuiltSiteDatabase(dataFile(QStringLiteral("site.mdb")));
        // The title and name reach the window through these globals: the tests expect the title as
        // its caption and the name on its action button.
        commsRunTitle = QStringLiteral("Send Data to Register");
        commsRunName = QStringLiteral("Send");
        registerSelectionMade = false;
        selectedRegisters.clear();
        lastRegisterNumberUsed.clear();
        allRamSelectMode = keyboardConversionMode = false;
    }
    void TearDown() override
    {
        // The window goes first and its pending events are run while the database is still open;
        // after that the recordset source, the workspace and the engine are let go in turn.
        frmRegSelect::unload();
        platform::forms::doEvents();
        allRamSelectMode = keyboardConversionMode = false;
        lastRegisterNumberUsed.clear();
        TheDatabase.reset();
        db->Close();
        db.reset();
        mainWorkspace = nullptr;
        platform::dao::DBEngine().reset();
        TempFolders::TearDown();
    }

    // A default-constructed QVariant is stored as Null, which differs from the empty string that a
    // test can pass as a name.
    void reg(const QString& number, const QVariant& type = 1300, const QVariant& name = QStringLiteral("Till"),
             const QVariant& modem = QVariant())
    {
        db->Execute(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType, RegisterName, "
                                   "RegisterModemNumber) VALUES (?, ?, ?, ?)"),
                    platform::dao::dbFailOnError, Parameters{number, type, name, modem});
    }
    // Registers 000001 .. 00000n.
    void regs(int n)
    {
        // Numbers are padded with zeros to six digits, so 3 gives "000003". With nothing else in
        // the table, register i then stands in grid row i, which the tests rely on when they click
        // by row.
        for (int i = 1; i <= n; ++i)
            reg(QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')));
    }

    // Events are run after Show so that the window is laid out before a test computes mouse
    // positions from it.
    frmRegSelect& open()
    {
        frmRegSelect& f = frmRegSelect::instance();
        f.Show();
        platform::forms::doEvents();
        return f;
    }

    // The marked rows, "2,5".
    QString marks(frmRegSelect& f) const
    {
        // Row 0 is the header, so data rows start at 1. A marked row is known by the text "Yes" in
        // column 4, not by its bold font, which the tests check separately.
        QStringList rows;
        for (int r = 1; r < f.vsFgRegisters->Rows(); ++r)
            if (f.vsFgRegisters->TextMatrix(r, 4) == QLatin1String("Yes"))
                rows << QString::number(r);
        return rows.join(QLatin1Char(','));
    }
    QStringList column(frmRegSelect& f, int col) const
    {
        QStringList out;
        for (int r = 1; r < f.vsFgRegisters->Rows(); ++r)
            out << f.vsFgRegisters->TextMatrix(r, col);
        return out;
    }

    // A point in the grid's viewport: the middle of a data row, the header
    // (row 0) or below the last row (-1).
    static QPoint at(FlexGrid* g, int row)
    {
        // Grid rows count the header as row 0 while the view's positions count data rows from 0,
        // so grid row r is view row r - 1. Grid row 3, for example, is measured at view row 2.
        const int x = g->columnViewportPosition(0) + 10;
        // The header lies above the viewport, so a point on it has a negative y in viewport
        // coordinates.
        if (row == 0)
            return {x, -g->horizontalHeader()->height() / 2};
        // Rows() includes the header, so the last data row is view row Rows() - 2: with 8
        // registers Rows() is 9 and the last view row is 7. The point lies 20 pixels below its
        // lower edge. This needs at least one data row.
        if (row < 0)
            return {x, g->rowViewportPosition(g->Rows() - 2) + g->rowHeight(g->Rows() - 2) + 20};
        return {x, g->rowViewportPosition(row - 1) + g->rowHeight(row - 1) / 2};
    }
    // Press and release are separate so that a drag is a press at one row and a release at
    // another. No move events are sent between them, so the window has to work out the range from
    // the two end points.
    static void press(FlexGrid* g, int row) { QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at(g, row)); }
    static void release(FlexGrid* g, int row) { QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at(g, row)); }
    static void click(FlexGrid* g, int row)
    {
        press(g, row);
        release(g, row);
    }

    platform::dao::DatabasePtr db;
};

TEST_F(RegSelect, ListsEveryRegisterWithItsColumnsAndDefaults)
{
    // The registers are inserted out of number order, so the expected listing also shows that the
    // window sorts them.
    reg(QStringLiteral("000020"), 1200, QStringLiteral("Bar"), QStringLiteral("0299 1234"));
    // Null type and Null name: the grid shows these as 0 and as "Register 000003".
    reg(QStringLiteral("000003"), QVariant(), QVariant());
    reg(QStringLiteral("127.0.0.9"), 1300, QString());
    frmRegSelect& f = open();
    EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Register"));
    EXPECT_EQ(f.btCommand->Caption(), QStringLiteral("Send"));
    EXPECT_EQ(f.vsFgRegisters->TextMatrix(0, 3), QStringLiteral("Modem Number"));
    EXPECT_EQ(column(f, 0), (QStringList{"000003", "000020", "127.0.0.9"}));
    EXPECT_EQ(column(f, 1), (QStringList{"0", "1200", "1300"}));
    EXPECT_EQ(column(f, 2), (QStringList{"Register 000003", "Bar", "Register 127.0.0.9"}));
    EXPECT_EQ(column(f, 3), (QStringList{"", "0299 1234", ""}));
    EXPECT_EQ(marks(f), QString());
    EXPECT_FALSE(f.btCommand->isEnabled());
    EXPECT_FALSE(f.lblInfoMessage->isVisible());
    // Cancel is both default and cancel button.
    EXPECT_EQ(f.defaultButton(), f.btCancel);
    EXPECT_EQ(f.cancelButton(), f.btCancel);

    // The empty type carries RegType 0.
    click(f.vsFgRegisters, 1);
    f.btCommand->click();
    ASSERT_EQ(selectedRegisters.size(), 1u);
    EXPECT_EQ(selectedRegisters[0].RegisterNumber, QStringLiteral("000003"));
    EXPECT_EQ(selectedRegisters[0].RegType, 0);
}

TEST_F(RegSelect, LastRegisterUsedIsMarkedIgnoringLeadingZeros)
{
    regs(3);
    reg(QStringLiteral("000012"));
    // The stored value has no leading zeros, yet it must match "000012", which sorts after 000001
    // to 000003 and so stands in row 4.
    lastRegisterNumberUsed = QStringLiteral("12");
    {
        // The block ends the use of this reference before the window is opened again, since Cancel
        // unloads the window it refers to.
        frmRegSelect& f = open();
        EXPECT_EQ(marks(f), QStringLiteral("4"));
        for (int c = 0; c < 5; ++c)
            EXPECT_TRUE(f.vsFgRegisters->CellFontBold(4, c)) << c;
        EXPECT_FALSE(f.vsFgRegisters->CellFontBold(3, 0));
        EXPECT_TRUE(f.btCommand->isEnabled());
        EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Register"));
        f.btCancel->click();
        platform::forms::doEvents();
    }
    // No register has this number, so nothing is preselected and the action button stays disabled.
    lastRegisterNumberUsed = QStringLiteral("77");
    frmRegSelect& f = open();
    EXPECT_EQ(marks(f), QString());
    EXPECT_FALSE(f.btCommand->isEnabled());
}

TEST_F(RegSelect, ClicksAndDragsMarkRows)
{
    regs(8);
    frmRegSelect& f = open();
    FlexGrid* g = f.vsFgRegisters;

    click(g, 2);
    EXPECT_EQ(marks(f), QStringLiteral("2"));
    EXPECT_TRUE(g->CellFontBold(2, 3));
    // A second click on the same row takes the mark and the bold font away again.
    click(g, 2);
    EXPECT_EQ(marks(f), QString());
    EXPECT_FALSE(g->CellFontBold(2, 3));
    EXPECT_FALSE(f.btCommand->isEnabled());

    // Upward drag from 7 to 3 marks 3..7, unmarking none (5 was marked).
    click(g, 5);
    click(g, 1);
    // Rows 1 and 5 are marked already. The drag adds 3, 4, 5, 6 and 7, so a click toggles a row
    // while a drag only sets marks; toggling would have cleared row 5.
    press(g, 7);
    release(g, 3);
    EXPECT_EQ(marks(f), QStringLiteral("1,3,4,5,6,7"));
    EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Registers"));

    f.btnUnselectAll->click();
    EXPECT_EQ(marks(f), QString());
    // A drag from row 5 ending over the header marks 1..5.
    press(g, 5);
    // The release point is above the first data row, so the range is cut off at row 1 and does not
    // take in the header.
    release(g, 0);
    EXPECT_EQ(marks(f), QStringLiteral("1,2,3,4,5"));

    f.btnUnselectAll->click();
    // A press on the header, or below the last row, marks nothing wherever it
    // is released; a later release without a press changes nothing either.
    press(g, 0);
    release(g, 4);
    EXPECT_EQ(marks(f), QString());
    EXPECT_NE(f.mouseDownY, -1);  // a header press keeps its memory
    // The remembered header position is still there, so this shows that a second release does not
    // start a range from it either.
    release(g, 6);
    EXPECT_EQ(marks(f), QString());
    // A press below the last row sets the memory to -1, replacing what the header press left, and
    // the release on row 2 then has no starting row.
    press(g, -1);
    release(g, 2);
    EXPECT_EQ(marks(f), QString());
    EXPECT_EQ(f.mouseDownY, -1);
    release(g, 2);
    EXPECT_EQ(marks(f), QString());
    EXPECT_FALSE(f.btCommand->isEnabled());

    // Any button and shift state acts alike.
    QTest::mousePress(g->viewport(), Qt::RightButton, Qt::ShiftModifier, at(g, 8));
    QTest::mouseRelease(g->viewport(), Qt::RightButton, Qt::ShiftModifier, at(g, 8));
    EXPECT_EQ(marks(f), QStringLiteral("8"));
}

TEST_F(RegSelect, CaptionAndActionButtonFollowTheMarks)
{
    regs(3);
    frmRegSelect& f = open();
    // The caption turns plural at two marks and goes back to the singular at one or none, so the
    // test passes through one, two, one, three and no marks.
    click(f.vsFgRegisters, 1);
    EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Register"));
    click(f.vsFgRegisters, 3);
    EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Registers"));
    EXPECT_TRUE(f.btCommand->isEnabled());
    click(f.vsFgRegisters, 3);
    EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Register"));
    f.btnSelectAll->click();
    EXPECT_EQ(marks(f), QStringLiteral("1,2,3"));
    EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Registers"));
    // Select All must leave the grid in direct redraw mode, or later changes to the marks might
    // not be painted.
    EXPECT_EQ(f.vsFgRegisters->Redraw(), FlexGrid::flexRDDirect);
    f.btnUnselectAll->click();
    EXPECT_EQ(marks(f), QString());
    EXPECT_FALSE(f.btCommand->isEnabled());
    EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Register"));
}

TEST_F(RegSelect, AnEmptySiteOffersOnlyCancel)
{
    frmRegSelect& f = open();
    FlexGrid* g = f.vsFgRegisters;
    // Only the header row is there, so both mass buttons loop over no rows and must not leave a
    // mark or enable the action button.
    EXPECT_EQ(g->Rows(), 1);
    f.btnSelectAll->click();
    f.btnUnselectAll->click();
    press(g, 0);
    release(g, 0);
    // With no data row to measure, the click uses a fixed viewport point instead of at(), whose
    // row arithmetic needs one.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(20, 40));
    EXPECT_FALSE(f.btCommand->isEnabled());
    EXPECT_EQ(f.Caption(), QStringLiteral("Send Data to Register"));
}

TEST_F(RegSelect, ActionHandsBackTheMarkedRowsInGridOrder)
{
    regs(6);
    // This value matches no register in the grid, so nothing is preselected. It also shows
    // afterwards whether the action changed it.
    lastRegisterNumberUsed = QStringLiteral("000009");
    {
        frmRegSelect& f = open();
        // Row 5 is clicked before row 2, yet the results below come as 000002, 000005, since the
        // rows are collected from top to bottom.
        click(f.vsFgRegisters, 5);
        click(f.vsFgRegisters, 2);
        f.btCommand->click();
        platform::forms::doEvents();
    }
    EXPECT_FALSE(frmRegSelect::loaded());
    EXPECT_TRUE(registerSelectionMade);
    ASSERT_EQ(selectedRegisters.size(), 2u);
    EXPECT_EQ(selectedRegisters[0].RegisterNumber, QStringLiteral("000002"));
    EXPECT_EQ(selectedRegisters[1].RegisterNumber, QStringLiteral("000005"));
    EXPECT_EQ(selectedRegisters[1].RegType, 1300);
    // With two registers chosen the last register used stays as it was; the second half of the
    // test shows that a single choice replaces it.
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000009"));

    registerSelectionMade = false;
    // The last register used still matches no row, so row 5 is the only mark once it has been
    // clicked.
    frmRegSelect& f = open();
    click(f.vsFgRegisters, 5);
    f.btCommand->click();
    platform::forms::doEvents();
    ASSERT_EQ(selectedRegisters.size(), 1u);
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000005"));
}

TEST_F(RegSelect, CancelEnterAndEscapeCancelTheCloseBoxLeavesTheOutputs)
{
    regs(2);
    // This register is not in the site, so the outputs still holding it proves that the window did
    // not write its own selection to them.
    const std::vector<SelectedRegister> before{{QStringLiteral("000077"), 1200}};
    struct Case {
        const char* name;
        std::function<void(frmRegSelect&)> leave;
        bool made;  // registerSelectionMade afterwards, set true before
    } cases[] = {
        {"Cancel", [](frmRegSelect& f) { f.btCancel->click(); }, false},
        {"Enter", [](frmRegSelect& f) { QTest::keyClick(f.vsFgRegisters, Qt::Key_Return); }, false},
        {"Escape", [](frmRegSelect& f) { QTest::keyClick(f.vsFgRegisters, Qt::Key_Escape); }, false},
        {"CloseBox", [](frmRegSelect& f) { f.close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        selectedRegisters = before;
        // Starting from true makes both results visible: the three ways to cancel must turn it to
        // false, while the close box must leave it alone.
        registerSelectionMade = true;
        frmRegSelect& f = open();
        f.activateWindow();
        // The key events are sent to the grid, so Enter and Escape have to find their way from
        // there to the window's default and cancel buttons.
        f.vsFgRegisters->setFocus();
        // Row 1 is marked so that a wrongly run action would be seen: it would put 000001 in place
        // of 000077.
        click(f.vsFgRegisters, 1);
        c.leave(f);
        platform::forms::doEvents();
        EXPECT_FALSE(frmRegSelect::loaded());
        EXPECT_EQ(registerSelectionMade, c.made);
        ASSERT_EQ(selectedRegisters.size(), 1u);
        EXPECT_EQ(selectedRegisters[0].RegisterNumber, QStringLiteral("000077"));
    }
}

TEST_F(RegSelect, MemoryImageModeListsRegistersWithImageRecordZero)
{
    reg(QStringLiteral("000001"));
    reg(QStringLiteral("000002"));
    reg(QStringLiteral("000003"));
    // Writes one memory image record for a register. Type and data are fixed, because the listing
    // is tested here on register and record number.
    auto ram = [&](const char* number, int record) {
        db->Execute(QStringLiteral("INSERT INTO AllRam (RegisterNumber, RegType, RecordNumber, Data) VALUES (?, 1300, "
                                   "?, '00')"),
                    platform::dao::dbFailOnError, Parameters{QString::fromLatin1(number), record});
    };
    // Three records for one register must still give one row in the grid. 000002 has no record and
    // 000003 lacks record 0, so neither is listed.
    ram("000001", 0);
    ram("000001", 1);
    ram("000001", 2);
    ram("000003", 1);  // no record 0
    allRamSelectMode = true;
    commsRunTitle = QStringLiteral("Export All RAM Data to Register");
    commsRunName = QStringLiteral("Export");
    frmRegSelect& f = open();
    EXPECT_EQ(column(f, 0), (QStringList{"000001"}));
    EXPECT_EQ(f.btCommand->Caption(), QStringLiteral("Export"));
}

TEST_F(RegSelect, KeyboardConversionModeListsStandardTouchScreenKeyboards)
{
    // Stores a keyboard of the given number of attributes, indexed from 0 to attributes - 1. The
    // inserts share one transaction, so several hundred rows are committed once instead of one by
    // one.
    auto keyboard = [&](const char* number, int attributes) {
        mainWorkspace->BeginTrans();
        for (int i = 0; i < attributes; ++i)
            db->Execute(QStringLiteral("INSERT INTO KeyAttribute3900 (RegisterNumber, RegType, AttributeIndex, "
                                       "Attribute) VALUES (?, 3900, ?, 0)"),
                        platform::dao::dbFailOnError, Parameters{QString::fromLatin1(number), i});
        mainWorkspace->CommitTrans();
    };
    keyboardConversionMode = true;
    reg(QStringLiteral("000001"), 3900);
    reg(QStringLiteral("000002"), 3900);
    // This register gets the full 569 attributes below but has type 3901, so it is the type alone
    // that keeps it out of the list.
    reg(QStringLiteral("000003"), 3901);
    reg(QStringLiteral("000004"), 3900);  // no stored keyboard
    // One attribute fewer than the 569 of a standard keyboard is enough to leave the register out.
    keyboard("000002", 568);              // converted already
    keyboard("000003", 569);
    {
        frmRegSelect& f = open();
        // None of the four registers qualifies yet, so the grid has only its header and the
        // message is shown in its place.
        EXPECT_EQ(f.vsFgRegisters->Rows(), 1);
        EXPECT_TRUE(f.lblInfoMessage->isVisible());
        EXPECT_EQ(f.lblInfoMessage->Caption(),
                  QStringLiteral("There are no registers in the ") + platform::os::exeName() +
                      QStringLiteral(" database \r\n that can have their Touch Screen Keyboards converted."));
        f.btCancel->click();
        platform::forms::doEvents();
    }
    // Register 000001 had no stored keyboard before; with 569 attributes and type 3900 it becomes
    // the only row.
    keyboard("000001", 569);
    frmRegSelect& f = open();
    EXPECT_EQ(f.vsFgRegisters->TextMatrix(0, 3), QStringLiteral("Keyboard State"));
    EXPECT_EQ(column(f, 0), (QStringList{"000001"}));
    EXPECT_EQ(column(f, 3), (QStringList{"Standard"}));
    EXPECT_FALSE(f.lblInfoMessage->isVisible());
}

}  // namespace

TEST_F(RegSelect, EveryControlLiesInsideTheWindow)
{
    regs(3);
    frmRegSelect& f = open();
    // geometry() is relative to a widget's parent, so comparing it with this rectangle holds for
    // controls that are direct children of the client area.
    const QRect client = f.clientArea()->rect();
    for (QWidget* w : std::initializer_list<QWidget*>{f.vsFgRegisters, f.lblInfoMessage, f.btnSelectAll,
                                                      f.btnUnselectAll, f.btCancel, f.btCommand})
        EXPECT_TRUE(client.contains(w->geometry())) << w->objectName().toStdString() << " at "
                                                     << w->geometry().bottom() << " of " << client.bottom();
    // The action button is reached by a mouse click at its middle.
    click(f.vsFgRegisters, 2);
    QTest::mouseClick(f.btCommand, Qt::LeftButton);
    EXPECT_TRUE(registerSelectionMade);
    ASSERT_EQ(selectedRegisters.size(), 1u);
    EXPECT_EQ(selectedRegisters[0].RegisterNumber, QStringLiteral("000002"));
}

// The current row (the last one clicked) looks like any unmarked row: after a
// row is unmarked by a second click nothing paints it as chosen.
TEST_F(RegSelect, OnlyTheMarksShowTheSelection)
{
    regs(3);
    frmRegSelect& f = open();
    FlexGrid* g = f.vsFgRegisters;
    click(g, 2);
    click(g, 2);
    ASSERT_EQ(marks(f), QString());
    // Unmarking does not move the current row, so row 2 is still current. Without this check the
    // comparison below could pass simply because no row was current.
    ASSERT_EQ(g->Row(), 2);
    const QImage shot = g->viewport()->grab().toImage();
    // A point of each row right of its text, in the Type column's empty margin.
    auto background = [&](int row) {
        // Two pixels inside the cell's left and top edges, so the sample falls on the background
        // and not on the grid lines.
        const int x = g->columnViewportPosition(1) + 2;
        const int y = g->rowViewportPosition(row - 1) + 2;
        // The picture is in device pixels while the positions are in logical ones, so they are
        // scaled: at a ratio of 2, the point (50, 22) is read at (100, 44).
        return shot.pixelColor(x * shot.devicePixelRatio(), y * shot.devicePixelRatio());
    };
    EXPECT_EQ(background(2), background(3));
    EXPECT_EQ(background(2), background(1));
    // Equal colours alone would also fit a grid painted wholly in the highlight colour, so that
    // colour is ruled out as well.
    EXPECT_NE(background(2), g->palette().color(QPalette::Highlight));
}
