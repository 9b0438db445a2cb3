// The main window's "ECR Lo&cations": the location list, its dialog, and the
// copy of each location's entry into its own database on Close.

#include "tools_fixture.h"

#include "common/local_names.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/form.h"
#include "tools/frm_add_edit_locations.h"
#include "tools/frm_locations.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTest>
#include <functional>

using namespace platform::forms;
using platform::dao::Parameters;

namespace {

// Drives the real list and dialog through their widgets and checks both the grid and the stored
// LocationMaster rows. A test queues its handlers first, with openList for the list and onDialog
// for each dialog, in the order the forms will show; run() then presses the main window's button
// and the handlers play out inside the modal loops. Expectations on the database follow run(),
// when the list has closed. Lambdas that capture by reference are therefore limited to locals that
// live until run() returns.
class Locations : public ToolsFixture {
protected:
    void TearDown() override
    {
        // The forms are reached through static functions, so one left loaded by a test that ended
        // early would still be there for the next test. The dialog goes before the list that
        // opened it, and both go before the fixture takes down what they use.
        frmAddEditLocations::unload();
        frmLocations::unload();
        ToolsFixture::TearDown();
    }
    void addLocation(int number, const QString& description, const QString& database, const QString& updated = {})
    {
        // Writes straight to the open database, past the dialog's checks, so a test can store
        // made-up paths. With updated left out, DateUpdated gets no time, a case that Close treats
        // differently from a stored one.
        exec(QStringLiteral("INSERT INTO LocationMaster (LocNum, LocDesc, LocDatabaseName, DateUpdated) VALUES (?, ?, ?, ?)"),
             {number, description, database, updated});
    }
    // A site database of its own in the data folder.
    QString siteDatabase(const QString& folder, bool withLocations = true)
    {
        // The file name is the same for each site, so the folder is what tells two sites apart; a
        // test needs a new folder name for each database. The copy starts with an empty
        // LocationMaster.
        QDir().mkpath(dataFile(folder));
        const QString path = testsupport::copyBuiltSiteDatabase(dataFile(folder + QStringLiteral("/VeltraLink.mdb")));
        // Dropping the table gives a file that still opens as a database but cannot hold
        // locations, which is how the tests make an out-of-date site.
        if (!withLocations) {
            auto db = mainWorkspace->OpenDatabase(path);
            db->Execute(QStringLiteral("DROP TABLE LocationMaster"));
            db->Close();
        }
        return path;
    }
    // LocationMaster of a database file as "number|description|path".
    QStringList locationsOf(const QString& path)
    {
        // Opens the file by its path instead of using the program's open database, so the same
        // helper reads the program's own list and the lists that Close wrote elsewhere. Ordering
        // by LocNum lets callers compare whole lists.
        auto db = mainWorkspace->OpenDatabase(path);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT * FROM LocationMaster ORDER BY LocNum"),
                                    platform::dao::dbOpenSnapshot);
        QStringList out;
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(QStringLiteral("LocNum")).text() + QLatin1Char('|') +
                    rs->Fields(QStringLiteral("LocDesc")).text() + QLatin1Char('|') +
                    rs->Fields(QStringLiteral("LocDatabaseName")).text();
        rs->Close();
        db->Close();
        return out;
    }
    QStringList ownLocations() { return locationsOf(currentDatabasePath); }

    // Opens the list from the main window's button; action runs on it and
    // closes it (with Close unless it closed it itself).
    void openList(const std::function<void(frmLocations&)>& action)
    {
        // Only registers the handler; nothing shows until run(). The action is copied into it
        // because the caller's temporary function is gone by then.
        modals->onModal(QStringLiteral("frmLocations"), [action](Form& form) {
            auto& f = static_cast<frmLocations&>(form);
            doEvents();
            action(f);
            // An action may end with Unload or close(), and the form must not be touched after
            // that, so the loaded state is asked of the class and not of f. Pressing Close here is
            // also what starts the copy into the other databases.
            if (frmLocations::loaded())
                f.btClose->click();
        });
    }
    void run()
    {
        // The click returns when the list has closed, since the list and its dialogs run modally
        // inside it. A handler still pending afterwards means an expected form never appeared.
        mainWindow().cmdLocations->click();
        doEvents();
        EXPECT_EQ(modals->pending(), 0u);
    }
    // The dialog's next show: action fills it and presses a button.
    void onDialog(const std::function<void(frmAddEditLocations&)>& action)
    {
        // Several calls queue several dialogs, one for each later press of Add or Edit. The action
        // has to end the dialog, by OK, Cancel or the close box, or the modal show would not
        // return.
        modals->onModal(QStringLiteral("frmAddEditLocations"), [action](Form& form) {
            auto& d = static_cast<frmAddEditLocations&>(form);
            doEvents();
            action(d);
        });
    }
    static void fill(frmAddEditLocations& d, const QString& number, const QString& description, const QString& path)
    {
        d.mebLocNum->setText(number);
        d.txtLocDesc->setText(description);
        d.txtDatabaseName->setText(path);
    }
    static QStringList column(frmLocations& f, int col)
    {
        QStringList out;
        // Row 0 holds the headings, so an empty list has Rows() equal to 1 and gives an empty
        // result here.
        for (int r = 1; r < f.vsFgLocations->Rows(); ++r)
            out << f.vsFgLocations->TextMatrix(r, col);
        return out;
    }
    static void doubleClickAt(frmLocations& f, int y)
    {
        FlexGrid* g = f.vsFgLocations;
        // Mouse events go to the viewport, whose coordinates start below the headings. The x
        // position is 5 pixels inside the second column; y decides whether a row or the empty area
        // is hit.
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, QPoint(g->horizontalHeader()->sectionPosition(1) + 5, y));
    }
};

TEST_F(Locations, AnEmptyListAddsOnADoubleClickBelowTheRows)
{
    const QString other = siteDatabase(QStringLiteral("site2"));
    openList([&](frmLocations& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit ECR Locations"));
        EXPECT_EQ(f.vsFgLocations->Rows(), 1);
        EXPECT_EQ(f.vsFgLocations->TextMatrix(0, 0), QStringLiteral("Loc #"));
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        // The list has no rows, so a point 5 pixels above the viewport's lower edge lies in the
        // empty area. The double click returns after the dialog has closed, which is why the new
        // row can be checked at once.
        doubleClickAt(f, f.vsFgLocations->viewport()->height() - 5);
        EXPECT_EQ(column(f, 0), QStringList{QStringLiteral("12")});
        EXPECT_EQ(f.vsFgLocations->Row(), 1);
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_TRUE(f.btDelete->isEnabled());
    });
    onDialog([&](frmAddEditLocations& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Add Location"));
        EXPECT_TRUE(d.mebLocNum->isEnabled());
        fill(d, QStringLiteral("12"), QStringLiteral("Bar"), other);
        d.btOk->click();
    });
    run();
    EXPECT_EQ(ownLocations(), QStringList{QStringLiteral("12|Bar|") + other});
    // The dialog has no box for the time that the test fills, so a value here was set by the
    // program while adding.
    EXPECT_FALSE(value(QStringLiteral("SELECT DateUpdated FROM LocationMaster")).toString().isEmpty());
    // Close gave the other database its entry.
    EXPECT_EQ(locationsOf(other), QStringList{QStringLiteral("12|Bar|") + other});
}

// The path comparison behind the message is exact: /SITES/A differs from /sites/a in letter case
// and adds nothing without a word, just like /sites/b. In each case the number alone decides that
// no row is added.
TEST_F(Locations, AddingAStoredNumberAddsNothingAndOnlyTheSamePathIsReported)
{
    addLocation(12, QStringLiteral("Bar"), QStringLiteral("/sites/a/VeltraLink.mdb"));
    addLocation(20, QStringLiteral("Cafe"), QStringLiteral("/sites/c/VeltraLink.mdb"));
    const struct {
        const char* path;
        bool reported;
    } cases[] = {{"/sites/a/VeltraLink.mdb", true}, {"/SITES/A/VeltraLink.mdb", false}, {"/sites/b/VeltraLink.mdb", false}};
    openList([&](frmLocations& f) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            // Row 2 is made current first so that finding row 1 current later shows that the
            // report moved the selection to the existing location 12.
            f.vsFgLocations->setRow(2);
            if (c.reported)
                dialogs->answer(vbOK, QStringLiteral("Location 12, using Database /sites/a/VeltraLink.mdb already exists."));
            f.btAdd->click();
            EXPECT_EQ(dialogs->pending(), 0u);
            EXPECT_EQ(column(f, 0), (QStringList{QStringLiteral("12"), QStringLiteral("20")}));
            if (c.reported) {
                EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Add Location Error"));
                EXPECT_EQ(f.vsFgLocations->Row(), 1);
            }
        }
        // A new number goes in number order and becomes current.
        f.btAdd->click();
        EXPECT_EQ(column(f, 0), (QStringList{QStringLiteral("12"), QStringLiteral("15"), QStringLiteral("20")}));
        EXPECT_EQ(f.vsFgLocations->Row(), 2);
        // Leaving by the close box skips the copy that Close would make; these paths have no
        // files, and each would bring up an error message that no answer is queued for.
        f.Unload(vbFormControlMenu);  // no copy into the made-up paths
    });
    // These are queued after the list's handler and in the order of its Add presses: one dialog
    // for each case, then the one for number 15. The path is captured by value because it ends
    // with its loop round.
    for (const auto& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        onDialog([path](frmAddEditLocations& d) {
            fill(d, QStringLiteral("12"), QStringLiteral("Again"), path);
            d.btOk->click();
        });
    }
    onDialog([](frmAddEditLocations& d) {
        fill(d, QStringLiteral("15"), QStringLiteral("Deli"), QStringLiteral("/sites/d/VeltraLink.mdb"));
        d.btOk->click();
    });
    run();
    // The refused entries used the description Again, so Bar shows that the stored row was not
    // overwritten either.
    EXPECT_EQ(value(QStringLiteral("SELECT LocDesc FROM LocationMaster WHERE LocNum = 12")).toString(),
              QStringLiteral("Bar"));
}

// The list's handler edits first and then deletes everything, so the single dialog queued below
// belongs to the Edit press. Deleting asks through a message box and needs no dialog.
TEST_F(Locations, EditKeepsTheNumberAndItsRowAndDeleteSelectsTheRowAbove)
{
    for (int i = 1; i <= 4; ++i)
        addLocation(i, QStringLiteral("Loc %1").arg(i), QStringLiteral("/sites/%1/VeltraLink.mdb").arg(i));
    openList([&](frmLocations& f) {
        FlexGrid* g = f.vsFgLocations;
        g->setRow(3);
        f.btEdit->click();
        EXPECT_EQ(column(f, 1), (QStringList{"Loc 1", "Loc 2", "Renamed", "Loc 4"}));
        EXPECT_EQ(g->Row(), 3);

        // Each case works on what the one before left. After 3 is deleted the list is 1, 2, 4;
        // deleting row 1 leaves 2, 4, so row 2 is then location 4. Deleting the first row has no
        // row above to select, and the row that moves up into its place becomes current. An answer
        // of No changes neither list nor selection.
        const struct {
            int row;
            int answer;
            int current;
            QStringList left;
        } deletes[] = {
            {3, vbNo, 3, {"1", "2", "3", "4"}},
            {3, vbYes, 2, {"1", "2", "4"}},
            {1, vbYes, 1, {"2", "4"}},
            {2, vbYes, 1, {"2"}},
            {1, vbYes, 0, {}},
        };
        for (const auto& d : deletes) {
            SCOPED_TRACE(d.row);
            g->setRow(d.row);
            // The question's text is taken from the grid before the press, since the row is gone
            // afterwards. For the first two cases it contains Renamed, the description just
            // edited.
            dialogs->answer(d.answer, QStringLiteral("Please confirm deletion of Location ") + g->TextMatrix(d.row, 0) +
                                          QStringLiteral(", ") + g->TextMatrix(d.row, 1) + QLatin1Char('.'));
            f.btDelete->click();
            EXPECT_EQ(column(f, 0), d.left);
            // A current value of 0 marks the emptied list, for which no row is checked.
            if (d.current > 0) {
                EXPECT_EQ(g->Row(), d.current);
            }
        }
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.btDelete->isEnabled());
        EXPECT_TRUE(f.btAdd->isEnabled());
        f.Unload(vbFormControlMenu);
    });
    onDialog([](frmAddEditLocations& d) {
        EXPECT_EQ(d.Caption(), QStringLiteral("Edit Location 3"));
        EXPECT_FALSE(d.mebLocNum->isEnabled());
        EXPECT_EQ(d.txtDatabaseName->Text(), QStringLiteral("/sites/3/VeltraLink.mdb"));
        d.txtLocDesc->setText(QStringLiteral("Renamed"));
        d.btOk->click();
    });
    run();
    EXPECT_TRUE(ownLocations().isEmpty());
}

// Each stored location stands for one way Close can go: two entries for one database, a missing
// table, the program's own database under two other spellings, a missing file, and a plain copy.
// Two messages are expected, for locations 3 and 6, in number order.
TEST_F(Locations, CloseGivesEachOtherDatabaseTheEntryOfItsLastLocation)
{
    const QString shared = siteDatabase(QStringLiteral("shared"));
    const QString single = siteDatabase(QStringLiteral("single"));
    const QString outdated = siteDatabase(QStringLiteral("outdated"), false);
    const QString link = dataFile(QStringLiteral("link-to-own.mdb"));
    // The link is another path to the open database. If Close took it for a foreign one, it would
    // replace the program's own list with the single entry of location 5, and the final check of
    // the numbers would fail.
    QFile::link(currentDatabasePath, link);
    addLocation(1, QStringLiteral("Bar"), shared, QStringLiteral("01/01/2026"));
    addLocation(2, QStringLiteral("Cafe"), shared);
    addLocation(3, QStringLiteral("Old"), outdated);
    // The upper-case path differs from the real one in letters only. It must be recognised as the
    // open database, since no message is queued for location 4.
    addLocation(4, QStringLiteral("Self"), currentDatabasePath.toUpper());
    addLocation(5, QStringLiteral("Linked"), link);
    addLocation(6, QStringLiteral("Gone"), dataFile(QStringLiteral("missing/VeltraLink.mdb")));
    addLocation(7, QStringLiteral("Deli"), single, QStringLiteral("02/02/2026"));
    dialogs->answer(vbOK, QStringLiteral("The database '") + outdated +
                              QStringLiteral("' doesn't appear to be the same database when location 3, 'Old' was added."));
    dialogs->answer(vbOK, QStringLiteral("of location 6, 'Gone' could not be opened"));
    openList([](frmLocations&) {});
    run();
    EXPECT_EQ(dialogs->prompts().front().title, QStringLiteral("Error Updating Locations"));
    // Locations 1 and 2 both name this database. It ends with one entry, that of location 2, so
    // the later location replaces the earlier one and the entries do not pile up.
    EXPECT_EQ(locationsOf(shared), QStringList{QStringLiteral("2|Cafe|") + shared});
    EXPECT_EQ(locationsOf(single), QStringList{QStringLiteral("7|Deli|") + single});
    auto db = mainWorkspace->OpenDatabase(single);
    auto rs = db->OpenRecordset(QStringLiteral("SELECT DateUpdated FROM LocationMaster"), platform::dao::dbOpenSnapshot);
    // A stored time travels unchanged with its entry.
    EXPECT_EQ(rs->Fields(0).text(), QStringLiteral("02/02/2026"));
    rs->Close();
    db->Close();
    db = mainWorkspace->OpenDatabase(shared);
    rs = db->OpenRecordset(QStringLiteral("SELECT DateUpdated FROM LocationMaster"), platform::dao::dbOpenSnapshot);
    EXPECT_FALSE(rs->Fields(0).text().isEmpty());  // an empty time takes the current one
    rs->Close();
    db->Close();
    // The open database's own list lost only the outdated location.
    QStringList numbers;
    for (const QString& l : ownLocations())
        numbers << l.section(QLatin1Char('|'), 0, 0);
    // Location 3 was dropped because its database opened but lacked the table. Location 6 stays
    // although its file could not be opened, so an unreachable site is not forgotten.
    EXPECT_EQ(numbers, (QStringList{"1", "2", "4", "5", "6", "7"}));
}

TEST_F(Locations, TheCloseBoxCopiesNothing)
{
    const QString other = siteDatabase(QStringLiteral("other"));
    addLocation(1, QStringLiteral("Bar"), other);
    // close() takes the same way as the window's close box. The list is no longer loaded
    // afterwards, so openList does not press Close, and the site database keeps its empty list.
    openList([](frmLocations& f) { f.close(); });
    run();
    EXPECT_TRUE(locationsOf(other).isEmpty());
}

// Three outcomes are told apart: a number outside 1 to 9999 brings a message, text that is no
// number is refused without one, and a fraction is rounded. 12.6 becomes 13, while 2.5 lies
// halfway and goes to the even 2. Blanks around a number are ignored.
TEST_F(Locations, TheDialogRefusesNumbersOutsideTheRangeAndRoundsHalfToEven)
{
    const struct {
        const char* entry;
        bool rangeMessage;
        int stored;  // 0: refused
    } cases[] = {
        {"0", true, 0},    {"-5", true, 0},  {"10000", true, 0}, {"abc", false, 0}, {"", false, 0},
        {"   ", false, 0}, {" 12 ", false, 12}, {"12.6", false, 13}, {"2.5", false, 2},
    };
    openList([&](frmLocations& f) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.entry);
            // The answer is queued just before the press that needs it, so a message in one of the
            // other cases would find no answer waiting.
            if (c.rangeMessage)
                dialogs->answer(vbOK, QStringLiteral("Valid Location Numbers are between 1 and 9999.  Please enter a "
                                                     "valid number."));
            f.btAdd->click();
            EXPECT_EQ(dialogs->pending(), 0u);
        }
        f.Unload(vbFormControlMenu);
    });
    for (const auto& c : cases) {
        const QString entry = QString::fromLatin1(c.entry);
        const bool refused = c.stored == 0;
        // Entry and refused are copied because the dialogs run later, inside run(), when this
        // loop's locals are gone.
        onDialog([this, entry, refused](frmAddEditLocations& d) {
            fill(d, entry, QStringLiteral("Loc"), QStringLiteral("/sites/x/VeltraLink.mdb"));
            // The counter runs on through the whole test, so each dialog compares with its value
            // just before OK. Every refusal beeps once, with or without the message.
            const int before = beeps;
            d.btOk->click();
            // An accepted dialog has unloaded itself by now, so the class is asked and d is not
            // touched. A refused one is still open and needs Cancel before the list can go on.
            EXPECT_EQ(frmAddEditLocations::loaded(), refused);
            if (refused) {
                EXPECT_EQ(beeps, before + 1);
                d.btCancel->click();
            }
        });
    }
    run();
    QStringList numbers;
    for (const QString& l : ownLocations())
        numbers << l.section(QLatin1Char('|'), 0, 0);
    // The three accepted entries share one path, so a path may be used again under a different
    // number. They come back in number order, not in the order they were added.
    EXPECT_EQ(numbers, (QStringList{"2", "12", "13"}));
}

TEST_F(Locations, TheChosenFileMustBeADatabaseOfThisEditionWithLocations)
{
    const QString good = siteDatabase(QStringLiteral("good"));
    const QString upper = dataFile(QStringLiteral("upper/VELTRALINK.MDB"));
    QDir().mkpath(dataFile(QStringLiteral("upper")));
    QFile::copy(good, upper);
    const QString outdated = siteDatabase(QStringLiteral("outdated"), false);
    const QString wrong = dataFile(QStringLiteral("good/Other.mdb"));
    // The copy has the contents of a good database under another name, so its refusal can come
    // from the name alone.
    QFile::copy(good, wrong);
    openList([](frmLocations& f) {
        // One press for each of the four dialogs queued below; a dialog that cancels still uses up
        // its press.
        for (int i = 0; i < 4; ++i)
            f.btAdd->click();
        f.Unload(vbFormControlMenu);
    });
    // The name in another letter case is taken.
    onDialog([&](frmAddEditLocations& d) {
        fill(d, QStringLiteral("1"), QStringLiteral("Upper"), QString());
        dialogs->answerOpen(upper);
        d.cmdOpenDialog->click();
        EXPECT_EQ(d.txtDatabaseName->Text(), upper);
        // Cancel in the open dialog leaves the box as it was.
        dialogs->answerOpen(QString());
        d.cmdOpenDialog->click();
        EXPECT_EQ(d.txtDatabaseName->Text(), upper);
        d.btOk->click();
    });
    // Another file name: Yes chooses again, No cancels the dialog.
    onDialog([&](frmAddEditLocations& d) {
        fill(d, QStringLiteral("2"), QStringLiteral("Wrong"), QString());
        dialogs->answerOpen(wrong);
        // Yes opens the file dialog a second time and the same wrong file brings the question
        // again. The No then closes the location dialog from within the button's click, so OK and
        // Cancel are not pressed here.
        dialogs->answer(vbYes, QStringLiteral("We don't know about Other.mdb.  The database we need is called "
                                              "VeltraLink.mdb.  Do you want to select a different file?"));
        dialogs->answerOpen(wrong);
        dialogs->answer(vbNo);
        d.cmdOpenDialog->click();
        EXPECT_FALSE(frmAddEditLocations::loaded());
    });
    // A database without the table: No empties the box and cancels.
    onDialog([&](frmAddEditLocations& d) {
        fill(d, QStringLiteral("3"), QStringLiteral("Old"), QStringLiteral("/kept"));
        // This file has the right name, so it passes the name check and is refused for the dropped
        // table.
        dialogs->answerOpen(outdated);
        dialogs->answer(vbNo, QStringLiteral("VeltraLink.mdb is missing a required table."));
        d.cmdOpenDialog->click();
        EXPECT_FALSE(frmAddEditLocations::loaded());
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Out of Date Database"));
    });
    // The close box cancels.
    onDialog([](frmAddEditLocations& d) {
        fill(d, QStringLiteral("4"), QStringLiteral("Closed"), QStringLiteral("/x"));
        d.close();
    });
    run();
    // Of the four dialogs the first alone was ended with OK. The stored path keeps the chosen
    // file's own letter case.
    EXPECT_EQ(ownLocations(), QStringList{QStringLiteral("1|Upper|") + upper});
}

}  // namespace
