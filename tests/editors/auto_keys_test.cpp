// The auto key editor from the main window's "&Auto Keys" button: its
// keystrokes by catalogue name, the quick-edit keys, Ok's compaction, Cancel,
// and the key function picker by group and by search text.

#include "editor_fixture.h"

#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "editors/keyboards/fr_auto_keys.h"
#include "editors/keyboards/frm_key_function.h"
#include "editors/keyboards/keyboard_tables.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QTest>

using namespace platform::forms;

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the global namespace
// where QString lives, not in the unnamed one below. Failed comparisons then print readable text.
// It is inline so that another source file may hold the same definition.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Tests fill the tables first, then drive the editor inside openWindow's callback, and read the
// stored row after the window has closed.
class AutoKeys : public EditorFixture<frAutoKeys> {
protected:
    AutoKeys() : EditorFixture(QStringLiteral("frAutoKeys"), &frmMain::cmdAutoKeys) {}

    // An auto key whose keystrokes are codes (the rest INHIBIT).
    void addAutoKey(const QString& regno, int key, const QList<int>& codes)
    {
        // The row is made with its key alone and the 25 keystrokes are filled one by one. Column
        // names can't be bound as parameters, so the number goes into the text, where arg()
        // replaces both %1 marks, while the values are bound.
        exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber) VALUES (?, 0, ?)"),
             {regno, key});
        // With codes {261, 262}, keystrokes 1 and 2 get these and 3 to 25 get 65535. Layout is set
        // to 7 throughout as a mark, so a test can see whether saving keeps it.
        for (int i = 1; i <= 25; ++i)
            exec(QStringLiteral("UPDATE tblAutoKey SET SKSN%1 = ?, Layout%1 = 7 WHERE RegisterNumber = ? AND "
                                "KeyNumber = ?")
                     .arg(i),
                 {i <= codes.size() ? codes[i - 1] : 65535, regno, key});
    }
    QList<int> storedCodes(const QString& regno, int key)
    {
        // The list has all 25 keystrokes in order, ready to compare with withInhibits().
        QList<int> out;
        for (int i = 1; i <= 25; ++i)
            out << value(QStringLiteral("SELECT SKSN%1 FROM tblAutoKey WHERE RegisterNumber = ? AND KeyNumber = ?")
                             .arg(i),
                         {regno, key})
                       .toInt();
        return out;
    }
    // Register 000012, a 1300, its catalogue (INHIBIT shipped) and key groups.
    void barRegister()
    {
        // The codes carry their group in the high byte: 261 is 1 * 256 + 5, in group 1, and 770 is
        // 3 * 256 + 2, in group 3. The picker test relies on this match between the catalogue and
        // the groups added here.
        addRegister(QStringLiteral("000012"), 1300, QStringLiteral("Bar"));
        addCatalogueRow(1300, 261, QStringLiteral("CASH"));
        addCatalogueRow(1300, 262, QStringLiteral("CHEQUE"));
        addCatalogueRow(1300, 263, QStringLiteral("CREDIT"));
        addCatalogueRow(1300, 770, QStringLiteral("PLU *LOOKUP"));
        addCatalogueRow(1300, 771, QStringLiteral("PLU REPEAT"));
        addKeyGroup(QStringLiteral("SKGb"), 1, QStringLiteral("Media"));
        addKeyGroup(QStringLiteral("SKGb"), 3, QStringLiteral("Functions"));
        // The last argument marks a group that the picker must leave out of its list.
        addKeyGroup(QStringLiteral("SKGb"), 9, QStringLiteral("Smart only"), true);
    }
    static QStringList captions(frAutoKeys& f, int upTo)
    {
        // Keystrokes count from 1, as the columns SKSN1 to SKSN25 do.
        QStringList out;
        for (int i = 1; i <= upTo; ++i)
            out << f.cmdKey(i).Caption();
        return out;
    }
    void picker(const std::function<void(frmKeyFunction&)>& action)
    {
        // The script has to be set before the click that opens the picker, because that click
        // returns when the picker has closed. The action is copied into the handler, so it
        // outlives this call; whatever the action refers to must still exist at the click.
        modals->onModal(QStringLiteral("frmKeyFunction"), [action](Form& form) {
            auto& p = static_cast<frmKeyFunction&>(form);
            makeReady(p);
            action(p);
        });
    }
};

QList<int> withInhibits(QList<int> codes)
{
    // Expected lists name the used codes and are filled up with INHIBIT to the 25 that
    // storedCodes() returns.
    while (codes.size() < 25)
        codes << 65535;
    return codes;
}

TEST_F(AutoKeys, QuickEditKeysStoreTheTypesCodes)
{
    // The same character gives other codes on other types. A digit is added to 256 on a 1300, so 5
    // gives 261, but is multiplied by 256 on an 820, so 5 gives 5 * 256 + 1 = 1281 and 0 gives 1.
    // Letters are taken in either case.
    const struct {
        QChar typed;
        int type;
        QString caption;
        int code;
    } cases[] = {
        {'5', 1300, "5     KEY", 261},     {'5', 820, "5     KEY", 1281},   {'1', 801, "1     KEY", 257},
        {'1', 1370, "1     KEY", 257},     {'0', 820, "0     KEY", 1},      {'t', 801, "TL / NS", 262},
        {'T', 820, "NS / CA/AT", 262},     {'T', 1060, "TL/CASH", 1537},   {'T', 1370, "TL/CASH", 2561},
        {'z', 801, "00", 2561},            {'Z', 1300, "00", 266},         {'S', 820, "SUB-TOTAL / #", 5},
        {'s', 1020, "SUB TOTAL", 1280},    {'.', 801, "DEC POINT", 3},     {'.', 1300, "DEC POINT", 512},
        {'x', 1020, "X", 1024},            {'I', 1300, "INHIBIT", 65535},  {'T', 1050, "TL/CASH", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.typed).arg(c.type).toStdString());
        QString caption;
        // The starting value 42 shows through in the 1050 case: the call succeeds and sets the
        // caption but leaves the code alone.
        int32_t code = 42;  // a type without a TL/CASH code keeps it
        ASSERT_TRUE(quickEditKey(c.typed, int16_t(c.type), caption, code));
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(code, c.code);
    }
    // For a character without a meaning the function returns false and must leave both arguments
    // as they were, since the caller's keystroke stays as it is.
    for (const QChar other : {QChar('A'), QChar('\b'), QChar('+')}) {
        QString caption = QStringLiteral("kept");
        int32_t code = 42;
        EXPECT_FALSE(quickEditKey(other, 1300, caption, code));
        EXPECT_EQ(caption, QStringLiteral("kept"));
        EXPECT_EQ(code, 42);
    }
}

TEST_F(AutoKeys, OkMovesTheUsedKeystrokesForwardAndKeepsAnUnknownCode)
{
    barRegister();
    // CASH, INHIBIT, CHEQUE, INHIBIT (read as 65535), CREDIT, a code the catalogue lacks.
    addAutoKey(QStringLiteral("000012"), 3, {261, 65535, 262, 65535, 263, 999});
    // Key 1 is stored after key 3 but is listed first, so the list is shown in key number order
    // and index 1 below means key 3.
    addAutoKey(QStringLiteral("000012"), 1, {771});
    openWindow([&](frAutoKeys& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Auto Keys"));
        EXPECT_EQ(f.cboAutoKeyNum->ListCount(), 2);
        EXPECT_EQ(f.cboAutoKeyNum->Text(), QStringLiteral("1"));
        EXPECT_EQ(captions(f, 2), (QStringList{"PLU REPEAT", "INHIBIT"}));
        // Outside edit mode the keystrokes are shown but can't be pressed.
        EXPECT_FALSE(f.cmdKey(1).isEnabled());
        f.cboAutoKeyNum->setListIndex(1);
        EXPECT_EQ(captions(f, 6), (QStringList{"CASH", "INHIBIT", "CHEQUE", "INHIBIT", "CREDIT",
                                               frAutoKeys::kUnknownKey}));
        // One button serves as Edit and then as Ok: the first click enters edit mode, the second
        // saves and leaves it.
        f.btEdit->click();
        EXPECT_EQ(EditState, 1);
        EXPECT_TRUE(f.cmdKey(1).isEnabled());
        // While editing, closing and changing to another auto key are both locked, so the pending
        // keystrokes can't be left behind for another row.
        EXPECT_FALSE(f.btClose->isEnabled());
        EXPECT_FALSE(f.cboAutoKeyNum->isEnabled());
        f.btEdit->click();  // Ok
        EXPECT_EQ(EditState, 0);
        // Ok takes out the gaps and keeps the order: 261, 65535, 262, 65535, 263, 999 becomes 261,
        // 262, 263, 999 and then 65535. The code 999 has no name in the catalogue but is in use,
        // so it moves up like the rest instead of being dropped.
        EXPECT_EQ(captions(f, 6), (QStringList{"CASH", "CHEQUE", "CREDIT", frAutoKeys::kUnknownKey, "INHIBIT",
                                               "INHIBIT"}));
        close(f);
    });
    EXPECT_EQ(storedCodes(QStringLiteral("000012"), 3), withInhibits({261, 262, 263, 999}));
    // Saving must not clear the layout values beside the codes.
    EXPECT_EQ(value(QStringLiteral("SELECT Layout3 FROM tblAutoKey WHERE KeyNumber = 3")).toInt(), 7);
}

TEST_F(AutoKeys, AQuickEditKeyMovesOnAndCancelReadsTheRowAgain)
{
    barRegister();
    addAutoKey(QStringLiteral("000012"), 1, {261, 262, 263});
    openWindow([&](frAutoKeys& f) {
        f.btEdit->click();
        f.cmdKey(3).setFocus();
        QTest::keyClick(&f.cmdKey(3), Qt::Key_5);
        // On a 1300 the typed 5 has the code 261, which the catalogue calls CASH. The caption
        // comes from the quick-edit key and not from the catalogue, so it reads differently until
        // the row is read again.
        EXPECT_EQ(f.cmdKey(3).Caption(), QStringLiteral("5     KEY"));
        EXPECT_EQ(f.keySKSN(3), 261);
        EXPECT_TRUE(f.cmdKey(4).hasFocus());
        // Another key changes nothing; 25 moves on to 1.
        QTest::keyClick(&f.cmdKey(4), Qt::Key_A);
        EXPECT_EQ(f.keySKSN(4), 65535);
        EXPECT_TRUE(f.cmdKey(4).hasFocus());
        f.cmdKey(25).setFocus();
        QTest::keyClick(&f.cmdKey(25), Qt::Key_T);
        EXPECT_EQ(f.keySKSN(25), 2561);
        // Focus goes round from the last keystroke to the first.
        EXPECT_TRUE(f.cmdKey(1).hasFocus());
        f.btCancel->click();
        EXPECT_TRUE(f.UserCancelled);
        // Cancel drops the edits by reading the stored row: keystroke 3 is CREDIT again and
        // keystroke 25 is back at 65535.
        EXPECT_EQ(captions(f, 3), (QStringList{"CASH", "CHEQUE", "CREDIT"}));
        EXPECT_EQ(f.keySKSN(25), 65535);
        EXPECT_TRUE(f.btClose->isEnabled());
        close(f);
    });
    EXPECT_EQ(storedCodes(QStringLiteral("000012"), 1), withInhibits({261, 262, 263}));
}

TEST_F(AutoKeys, ThePickerOffersTheGroupOfTheCodeAndMatchesSearchTextLiterally)
{
    barRegister();
    addAutoKey(QStringLiteral("000012"), 1, {261, 770});
    int beeps = 0;
    // The handler refers to the local counter, so it has to be taken away again before the test
    // returns.
    platform::os::setBeepHandler([&] { ++beeps; });
    openWindow([&](frAutoKeys& f) {
        f.btEdit->click();
        // Keystroke 2 holds 770, of group 3.
        picker([&](frmKeyFunction& p) {
            EXPECT_EQ(p.Caption(), QStringLiteral("Free Key Functions"));
            // By description, the VeltraSmart group left out (INHIBIT is shipped).
            EXPECT_EQ(p.List1->ListCount(), 3);
            EXPECT_EQ(p.List1->List(0), QStringLiteral("Functions"));
            EXPECT_EQ(p.List1->List(2), QStringLiteral("Media"));
            EXPECT_EQ(p.List1->ListIndex(), 0);
            // Group 3 holds two catalogue rows, 770 and 771, and the one the keystroke now has
            // comes selected.
            EXPECT_EQ(p.List2->ListCount(), 2);
            EXPECT_EQ(p.List2->List(p.List2->ListIndex()), QStringLiteral("PLU *LOOKUP"));
            // An apostrophe only beeps.
            QTest::keyClick(p.tbSearch, Qt::Key_Apostrophe);
            EXPECT_EQ(beeps, 1);
            EXPECT_EQ(p.tbSearch->Text(), QString());
            // Wildcards are taken as themselves: "*" finds the one key holding it.
            QTest::keyClicks(p.tbSearch, QStringLiteral("*"));
            // A search runs over the keys of all groups, so the group list is hidden as long as
            // there is search text.
            EXPECT_FALSE(p.List1->isVisible());
            EXPECT_EQ(p.List2->ListCount(), 1);
            // Case is ignored, as the catalogue names are in capitals.
            p.tbSearch->setText(QStringLiteral("c"));
            EXPECT_EQ(p.List2->ListCount(), 4);  // CASH, CHEQUE, CREDIT and the shipped CREDIT 9
            // Read as a pattern this would match every name starting with C; taken literally it
            // matches none.
            p.tbSearch->setText(QStringLiteral("[C]%"));
            EXPECT_EQ(p.List2->ListCount(), 0);
            dialogs->answer(vbOK, QStringLiteral("You must select a key from the Key List"));
            // With an empty key list nothing can be selected, so OK shows the message and the
            // picker stays open.
            p.btOK->click();
            EXPECT_TRUE(frmKeyFunction::loaded());
            // Emptied: the group's keys again, the current one selected.
            p.tbSearch->setText({});
            EXPECT_TRUE(p.List1->isVisible());
            EXPECT_EQ(p.List2->List(p.List2->ListIndex()), QStringLiteral("PLU *LOOKUP"));
            p.List2->setListIndex(1);  // PLU REPEAT
            p.btOK->click();
        });
        // The whole script above runs inside this click. What follows sees the picker's result
        // already taken over.
        f.cmdKey(2).click();
        EXPECT_EQ(KeyGroupTable, QStringLiteral("SKGb"));
        EXPECT_EQ(f.cmdKey(2).Caption(), QStringLiteral("PLU REPEAT"));
        EXPECT_EQ(f.keySKSN(2), 771);
        // The window's focusWidget() is asked instead of hasFocus(), because it remembers the
        // focus even when the window is not the active one.
        EXPECT_EQ(f.window()->focusWidget(), &f.cmdKey(3));  // the focus the window comes back with
        // Cancel and the close box choose nothing.
        picker([](frmKeyFunction& p) { p.btCancel->click(); });
        f.cmdKey(1).click();
        picker([](frmKeyFunction& p) {
            p.List2->setListIndex(0);
            p.close();
        });
        f.cmdKey(1).click();
        // A key whose catalogue row has gone by OK is no choice.
        picker([&](frmKeyFunction& p) {
            p.tbSearch->setText(QStringLiteral("CREDIT"));
            p.List2->setListIndex(0);
            // The row goes after it was selected and before OK, so OK has to look the key up again
            // instead of relying on the list.
            exec(QStringLiteral("DELETE FROM FreeKeyFunction1300 WHERE KeyValue = 263"));
            p.btOK->click();
        });
        f.cmdKey(1).click();
        // The result must be empty after this, and keystroke 1 keeps the code and caption it had
        // before the three attempts.
        EXPECT_FALSE(f.KeyFunction);
        EXPECT_EQ(f.keySKSN(1), 261);
        EXPECT_EQ(f.cmdKey(1).Caption(), QStringLiteral("CASH"));
        f.btEdit->click();
        close(f);
    });
    platform::os::setBeepHandler(nullptr);
    EXPECT_EQ(storedCodes(QStringLiteral("000012"), 1), withInhibits({261, 771}));
}

TEST_F(AutoKeys, ATypeWithoutACatalogueOrGroupsStillOpens)
{
    for (const int type : {1211, 3999}) {
        SCOPED_TRACE(type);
        // The number is padded to six digits, so type 1211 gives register 001211.
        const QString regno = QStringLiteral("%1").arg(type, 6, 10, QLatin1Char('0'));
        addRegister(regno, type);
        addAutoKey(regno, 1, {261});
        // The second round has two registers in the database; this makes the editor open on the
        // one just added.
        lastRegisterNumberUsed = regno;
        openWindow([&](frAutoKeys& f) {
            // Without a catalogue the code 261 has no name, while 65535 is still shown as INHIBIT.
            EXPECT_EQ(captions(f, 2), (QStringList{frAutoKeys::kUnknownKey, "INHIBIT"}));
            f.btEdit->click();
            picker([](frmKeyFunction& p) {
                EXPECT_EQ(p.List2->ListCount(), 0);
                p.btCancel->click();
            });
            f.cmdKey(1).click();
            f.btEdit->click();
            close(f);
        });
        // Edit and Ok with an unnamed code must not lose it.
        EXPECT_EQ(storedCodes(regno, 1), withInhibits({261}));
    }
}

TEST_F(AutoKeys, ARegisterWithoutAutoKeysShowsTheMessageAndClosingWhileEditingAsks)
{
    barRegister();
    addAutoKey(QStringLiteral("000012"), 1, {261});
    addRegister(QStringLiteral("000013"), 1300);
    openWindow([&](frAutoKeys& f) {
        f.ecr.cbRegno->setListIndex(1);
        EXPECT_TRUE(f.lblNoData->Caption().startsWith(QStringLiteral("There is no Auto Key data for this ECR.")));
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.cboAutoKeyNum->isEnabled());
        // Without data the captions are empty and do not read INHIBIT, which would look like a
        // stored key with no keystrokes used.
        EXPECT_EQ(f.cmdKey(1).Caption(), QString());
        f.ecr.cbRegno->setListIndex(0);
        f.btEdit->click();
        // On a 1300 the 9 becomes 256 + 9 = 265, a pending edit that closing has to ask about.
        QTest::keyClick(&f.cmdKey(1), Qt::Key_9);
        dialogs->answer(vbNo, QStringLiteral("You have pending edits."));
        f.close();
        doEvents();
        // The test stops here if the window has gone, since the lines below still use it. No has
        // to leave both the window and the edit as they were.
        ASSERT_TRUE(frAutoKeys::loaded());
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Auto Keys"));
        EXPECT_EQ(f.keySKSN(1), 265);
        // Yes closes the window and drops the edit, so the table still holds 261 afterwards.
        dialogs->answer(vbYes, QStringLiteral("You have pending edits."));
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frAutoKeys::loaded());
    EXPECT_EQ(storedCodes(QStringLiteral("000012"), 1), withInhibits({261}));
}

}  // namespace
