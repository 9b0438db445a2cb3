// The receipt logo editor from the main window's "&Logo" button: the six
// lines from the register's rows in their order, the width of each type, Add
// and Edit stored on Ok, Cancel and the pending-edits question.

#include "editor_fixture.h"

#include "app/program_services.h"
#include "common/forms/app_help.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "editors/keyboards/frm_register_logo.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

// GoogleTest finds PrintTo by argument-dependent lookup. QString is in the global namespace, so
// the function has to stand here and not in the unnamed namespace below.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class RegisterLogo : public EditorFixture<frmRegisterLogo> {
protected:
    RegisterLogo() : EditorFixture(QStringLiteral("frmRegisterLogo"), &frmMain::cmdLogoText) {}

    void addLine(const QString& regno, int line, const QString& text)
    {
        // The rows get RegType 0 whatever the register's type, yet the window shows them, so it
        // finds them by number. The fixed date lets a test see whether storing touches it.
        exec(QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText, DateUpdated) "
                            "VALUES (?, 0, ?, ?, '01/02/2003')"),
             {regno, line, text});
    }
    QStringList stored(const QString& regno)
    {
        QStringList out;
        // Sorting by LogoLine makes the result independent of the order in which rows were
        // written. Each entry reads like "6:SIX", so a wrong line number shows as well as a wrong
        // text.
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT LogoLine, LogoText FROM tblLogoText WHERE RegisterNumber = ? ORDER BY LogoLine"),
            platform::dao::dbOpenSnapshot, {regno});
        for (; !rs->EOF_(); rs->MoveNext())
            out << QStringLiteral("%1:%2").arg(rs->Fields(0).Value().toInt()).arg(rs->Fields(1).Value().toString());
        rs->Close();
        return out;
    }
    static QStringList lines(frmRegisterLogo& f)
    {
        QStringList out;
        // The line fields are numbered from 1.
        for (int i = 1; i <= 6; ++i)
            out << f.txtLogoLine(i).Text();
        return out;
    }
};

TEST_F(RegisterLogo, LinesFollowTheRowsOrderNotTheirNumbers)
{
    addRegister(QStringLiteral("000001"), 1020);
    // Three rows, fewer than the window has lines: the rest must be blank.
    for (int i = 1; i <= 3; ++i)
        addLine(QStringLiteral("000001"), i, QStringLiteral("L%1").arg(i));
    addRegister(QStringLiteral("000002"), 1020);
    // Written backwards and numbered 2 to 7, so neither the order of insertion nor the line number
    // gives the place in the window.
    for (int i = 7; i >= 2; --i)
        addLine(QStringLiteral("000002"), i, QStringLiteral("R%1").arg(i));
    addRegister(QStringLiteral("000003"), 1020);
    // Eight rows, two more than the window can show.
    for (int i = 1; i <= 8; ++i)
        addLine(QStringLiteral("000003"), i, QStringLiteral("E%1").arg(i));
    // What the window asks of the help engine, and for which window.
    QList<QWidget*> owners;
    QList<int> commands;
    // setHelpEngine hands back the engine it replaces. That one is put back after the window has
    // closed, because the lambda writes to lists local to this test.
    const HelpEngine fixtures = setHelpEngine([&](QWidget* owner, const QString&, int command) {
        owners << owner;
        commands << command;
    });
    QWidget* window = nullptr;
    openWindow([&](frmRegisterLogo& f) {
        // The address is kept for comparison after the window has gone; it is not followed.
        window = &f;
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Register Logo"));
        EXPECT_EQ(lines(f), (QStringList{"L1", "L2", "L3", "", "", ""}));
        // Add and Edit exclude each other: a register with rows can be edited, one without can be
        // added.
        EXPECT_FALSE(f.btAdd->isEnabled());
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.txtLogoLine(1).isEnabled());
        f.ecr.cbRegno->setListIndex(1);
        // Row 2 is shown in the first line. Had the lines gone by number, the first would be blank
        // and R7 would be missing.
        EXPECT_EQ(lines(f), (QStringList{"R2", "R3", "R4", "R5", "R6", "R7"}));
        // Eight rows: the first six are shown and only they change.
        f.ecr.cbRegno->setListIndex(2);
        f.btEdit->click();
        // The state is 1 during Edit, 2 during Add and 0 while browsing.
        EXPECT_EQ(EditState, 1);
        // The Edit button turns into Ok, so the second click on it below stores the entry. Add,
        // Close and the register list are locked until then.
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
        EXPECT_FALSE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btClose->isEnabled());
        EXPECT_FALSE(f.ecr.cbRegno->isEnabled());
        f.txtLogoLine(6).setText(QStringLiteral("SIX"));
        f.btEdit->click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        f.btClose->click();
    });
    setHelpEngine(fixtures);
    // Help was set up for this window at its load and quit at its unload.
    EXPECT_EQ(owners, QList<QWidget*>{window});
    EXPECT_EQ(commands, QList<int>{HELP_QUIT});
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000003"));
    // The sixth place in the window is written to row 6, and rows 7 and 8, which were not shown,
    // are kept.
    EXPECT_EQ(stored(QStringLiteral("000003")),
              (QStringList{"1:E1", "2:E2", "3:E3", "4:E4", "5:E5", QStringLiteral("6:SIX"), "7:E7", "8:E8"}));
    // An edit leaves the row's date as it was.
    EXPECT_EQ(value(QStringLiteral("SELECT DateUpdated FROM tblLogoText WHERE RegisterNumber = '000003' AND "
                                   "LogoLine = 6"))
                  .toString(),
              QStringLiteral("01/02/2003"));
}

TEST_F(RegisterLogo, EachTypeTakesItsWidthAndNoLineOutgrowsTheColumn)
{
    // The columns are the type, the width stored with the register, the width shown and the number
    // of characters that can be typed. Types 1020, 1300 and 1171 ignore the stored 30 or agree
    // with it; 1350 follows a stored 40, while 0 or an empty width gives 30. The last two types
    // show 0 and still take 50 characters.
    const struct {
        int type;
        QString registerWidth;
        int shown, limit;
    } cases[] = {
        {1020, "30", 24, 24}, {1300, "30", 30, 30}, {1171, "30", 21, 21}, {1350, "40", 40, 40},
        {1350, "0", 30, 30},  {1370, "", 30, 30},   {1050, "30", 0, 50},  {3999, "30", 0, 50},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Padding the counter to six digits gives 000001, 000002 and so on, so the register at
        // list index i belongs to cases[i].
        const QString regno = QStringLiteral("%1").arg(++n, 6, 10, QLatin1Char('0'));
        addRegister(regno, c.type);
        exec(QStringLiteral("UPDATE RegisterParameters SET RegisterLogoWidth = ? WHERE RegisterNumber = ?"),
             {c.registerWidth, regno});
        // One row is enough to enable Edit, which the loop below needs for every register.
        addLine(regno, 1, QStringLiteral("LOGO"));
    }
    openWindow([&](frmRegisterLogo& f) {
        for (int i = 0; i < int(std::size(cases)); ++i) {
            SCOPED_TRACE(cases[i].type);
            f.ecr.cbRegno->setListIndex(i);
            EXPECT_EQ(f.lblNumberOfLogoCharacters->Caption(),
                      QStringLiteral("Logo length for this ECR is %1 characters.").arg(cases[i].shown));
            f.btEdit->click();
            TextBox& line = f.txtLogoLine(2);
            line.setFocus();
            line.setText({});
            // Sixty keys are more than the largest limit, 50, so the length that remains is the
            // limit itself.
            QTest::keyClicks(&line, QString(60, QLatin1Char('^')));
            EXPECT_EQ(line.Text().size(), cases[i].limit);
            // Cancel ends the entry and unlocks the register list for the next round.
            f.btCancel->click();
        }
        f.btClose->click();
    });
}

TEST_F(RegisterLogo, AddStoresSixRowsAndCancelStoresNothing)
{
    addRegister(QStringLiteral("000001"), 1300);
    // Another register has a logo. Add being enabled for 000012 shows that the rows are looked up
    // for the chosen register, not in the table as a whole.
    addLine(QStringLiteral("000001"), 1, QStringLiteral("OTHER"));
    addRegister(QStringLiteral("000012"), 1300);
    // The window opens on the remembered number, so 000012 is chosen without touching the list.
    lastRegisterNumberUsed = QStringLiteral("000012");
    openWindow([&](frmRegisterLogo& f) {
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        f.btAdd->click();
        EXPECT_EQ(EditState, 2);
        f.txtLogoLine(1).setText(QStringLiteral("TYPED"));
        // Esc cancels while adding: the lines are empty again, nothing stored.
        QTest::keyClick(&f.txtLogoLine(1), Qt::Key_Escape);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(lines(f), QStringList(6, QString()));
        EXPECT_TRUE(f.btAdd->isEnabled());
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_TRUE(stored(QStringLiteral("000012")).isEmpty());

        f.btAdd->click();
        f.txtLogoLine(1).setText(QStringLiteral("^BAR ONE"));
        f.txtLogoLine(3).setText(QStringLiteral("  spaced  "));
        // During an entry the Add button acts as its Ok, as the Edit button does for an edit.
        f.btAdd->click();
        // The six rows exist now, so the two buttons have changed roles without the window being
        // reopened.
        EXPECT_FALSE(f.btAdd->isEnabled());
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.txtLogoLine(1).isEnabled());
        f.btClose->click();
    });
    // Lines left blank are stored as empty rows, and the blanks typed around "spaced" are kept.
    EXPECT_EQ(stored(QStringLiteral("000012")),
              (QStringList{QStringLiteral("1:^BAR ONE"), "2:", QStringLiteral("3:  spaced  "), "4:", "5:", "6:"}));
    // Added rows carry the register's real type and no date, unlike those written by addLine.
    EXPECT_EQ(value(QStringLiteral("SELECT Count(*) FROM tblLogoText WHERE RegisterNumber = '000012' AND RegType = "
                                   "1300 AND DateUpdated IS NULL"))
                  .toInt(),
              6);
}

TEST_F(RegisterLogo, ARegisterStoredWithoutLeadingZerosTakesItsWidthAndKeysItsRowsAsTheTableDoes)
{
    addRegister(QStringLiteral("000001"), 1300);
    addLine(QStringLiteral("000001"), 1, QStringLiteral("OTHER"));
    // The number is stored here without its zeros. The width has to be found under "12", while the
    // logo rows are written under 000012.
    addRegister(QStringLiteral("12"), 1350);
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterLogoWidth = 40 WHERE RegisterNumber = '12'"));
    lastRegisterNumberUsed = QStringLiteral("12");
    openWindow([&](frmRegisterLogo& f) {
        EXPECT_EQ(f.lblNumberOfLogoCharacters->Caption(), QStringLiteral("Logo length for this ECR is 40 characters."));
        f.btAdd->click();
        f.txtLogoLine(1).setText(QStringLiteral("TWELVE"));
        f.btAdd->click();
        f.btClose->click();
    });
    // The rows are under the six-digit number, but the remembered number below stays "12", as the
    // register is stored.
    EXPECT_EQ(stored(QStringLiteral("000012")), (QStringList{QStringLiteral("1:TWELVE"), "2:", "3:", "4:", "5:", "6:"}));
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("12"));
}

TEST_F(RegisterLogo, EditOfAShortLogoAppendsTheFurtherLinesAsRows)
{
    // A retrieve stores one row a line: two lines here.
    addRegister(QStringLiteral("000012"), 1150);
    addLine(QStringLiteral("000012"), 1, QStringLiteral("ONE"));
    addLine(QStringLiteral("000012"), 2, QStringLiteral("TWO"));
    openWindow([&](frmRegisterLogo& f) {
        f.btEdit->click();
        f.txtLogoLine(2).setText(QStringLiteral("2"));
        f.txtLogoLine(4).setText(QStringLiteral("4"));
        f.btEdit->click();
        f.btClose->click();
    });
    EXPECT_EQ(stored(QStringLiteral("000012")), (QStringList{"1:ONE", QStringLiteral("2:2"), "3:", QStringLiteral("4:4"), "5:", "6:"}));
}

// A register's lines come filled with blanks to its width (24 on a 1020): a
// line shows its text without them, so typing at its end goes in; a changed
// line is stored as typed (the sender fills it), a line left as it was keeps
// its stored text to the byte, an emptied one is stored empty. By keys, as a
// dealer edits.
TEST_F(RegisterLogo, ALineShowsNoFillingBlanksTakesTypingAndIsStoredAsTyped)
{
    // For each line: the stored text, what the window shows of it, the keys pressed at its end,
    // the text typed after them, and the row expected afterwards. For example, "CALL AGAIN"
    // followed by three blanks is shown without them, so three Backspaces take "AIN" and leave
    // "CALL AG".
    const struct {
        const char* stored;
        const char* shown;
        QList<int> keys;  // typed at the line's end; Backspace empties it
        const char* typed;
        QString after;
    } cases[] = {
        {"   ACME STORE           ", "   ACME STORE", {}, " LTD", QStringLiteral("1:   ACME STORE LTD")},
        {"THANK YOU               ", "THANK YOU", {}, "", QStringLiteral("2:THANK YOU               ")},
        {"NO FILL", "NO FILL", {}, "", QStringLiteral("3:NO FILL")},
        {"CALL AGAIN   ", "CALL AGAIN", {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}, "", QStringLiteral("4:CALL AG")},
        {"                        ", "", {}, "NEW LINE", QStringLiteral("5:NEW LINE")},
        {"GONE                    ", "GONE", {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_Backspace}, "",
         QStringLiteral("6:")},
    };
    addRegister(QStringLiteral("000001"), 1020);
    for (int i = 0; i < 6; ++i)
        addLine(QStringLiteral("000001"), i + 1, QString::fromLatin1(cases[i].stored));
    openWindow([&](frmRegisterLogo& f) {
        QStringList shown;
        for (const auto& c : cases)
            shown << QString::fromLatin1(c.shown);
        // Only the blanks at the end are dropped; the three before ACME STORE are part of the
        // text.
        EXPECT_EQ(lines(f), shown);
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i + 1);
            TextBox& line = f.txtLogoLine(i + 1);
            QTest::mouseClick(&line, Qt::LeftButton);
            ASSERT_EQ(QApplication::focusWidget(), &line);
            // The click puts the caret where the mouse lands, so End is needed to type after the
            // last character shown.
            QTest::keyClick(&line, Qt::Key_End);
            // The keys come before the typed text, so a case may shorten the line and then add to
            // it.
            for (int k : cases[i].keys)
                QTest::keyClick(&line, Qt::Key(k));
            QTest::keyClicks(&line, QString::fromLatin1(cases[i].typed));
        }
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        EXPECT_EQ(EditState, 0);
        // Saving leaves the typed line in the window, with its leading blanks.
        EXPECT_EQ(lines(f)[0], QStringLiteral("   ACME STORE LTD"));
        f.btClose->click();
    });
    QStringList after;
    for (const auto& c : cases)
        after << c.after;
    EXPECT_EQ(stored(QStringLiteral("000001")), after);
}

TEST_F(RegisterLogo, ClosingWhileEditingAsksAndNoKeepsTheTypedTexts)
{
    addRegister(QStringLiteral("000012"), 1300);
    addLine(QStringLiteral("000012"), 1, QStringLiteral("STORED"));
    // This value belongs to no register. It shows below that abandoning an edit leaves the
    // remembered number alone.
    lastRegisterNumberUsed = QStringLiteral("elsewhere");
    openWindow([&](frmRegisterLogo& f) {
        f.btEdit->click();
        f.txtLogoLine(1).setText(QStringLiteral("TYPED"));
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        f.close();
        doEvents();
        // The test stops here if the window has gone, because f is used again below.
        ASSERT_TRUE(frmRegisterLogo::loaded());
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Edit Register Logo"));
        EXPECT_EQ(f.txtLogoLine(1).Text(), QStringLiteral("TYPED"));
        // After No the entry is still open, so the next close has to ask again.
        EXPECT_EQ(EditState, 1);
        dialogs->answer(vbYes, QStringLiteral("pending edits"), [&] {});
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frmRegisterLogo::loaded());
    EXPECT_EQ(EditState, 0);
    // After Yes the typed text is dropped and the row is as it was before the edit.
    EXPECT_EQ(stored(QStringLiteral("000012")), QStringList{"1:STORED"});
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("elsewhere"));
}

}  // namespace

namespace {

// By keyboard: Enter in a line presses the open entry's Ok (Edit and Add
// alike); while browsing it presses nothing.
TEST_F(RegisterLogo, EnterInALinePressesTheEntrysOk)
{
    addRegister(QStringLiteral("000001"), 1020);
    addLine(QStringLiteral("000001"), 1, QStringLiteral("L1"));
    addRegister(QStringLiteral("000002"), 1020);
    openWindow([&](frmRegisterLogo& f) {
        QTest::mouseClick(f.btEdit, Qt::LeftButton);
        ASSERT_EQ(EditState, 1);
        // Opening the entry puts the focus in the first line, which is where the keys below go.
        ASSERT_EQ(QApplication::focusWidget(), &f.txtLogoLine(1));
        // The stored result is "BAR" and not "L1BAR", so typing replaces the old text when the
        // line receives the focus this way.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BAR"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        // Browsing: Enter neither opens an entry nor closes the window.
        QTest::keyClick(&f, Qt::Key_Return);
        EXPECT_EQ(EditState, 0);
        EXPECT_TRUE(f.isVisible());

        f.ecr.cbRegno->setListIndex(1);
        QTest::mouseClick(f.btAdd, Qt::LeftButton);
        ASSERT_EQ(EditState, 2);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("NEW"));
        // The keypad's Enter has its own key code and needs its own check; the edit above used
        // Return.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(EditState, 0);
        f.btClose->click();
    });
    // value(0) gives an empty string if no row was stored, so a miss shows as a failed comparison
    // and not as an access outside the list.
    EXPECT_EQ(stored(QStringLiteral("000001")).value(0), QStringLiteral("1:BAR"));
    EXPECT_EQ(stored(QStringLiteral("000002")).value(0), QStringLiteral("1:NEW"));
}

}  // namespace
