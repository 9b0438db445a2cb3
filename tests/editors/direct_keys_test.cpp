// The direct key editor from the main window's "Direct &Keys" button: the
// refused types, the level headings, the preset keys of the register's free
// keys, and the level editor's kinds, value test and save in the width the
// register's send form carries a level.

#include "editor_fixture.h"
#include "storage_faults.h"

#include "app/program_services.h"
#include "common/forms/gui_common.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "editors/keyboards/fr_dkey_edit.h"
#include "editors/keyboards/fr_dkeys.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QTest>

using namespace platform::forms;

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

class DirectKeys : public EditorFixture<frDKeys> {
protected:
    DirectKeys() : EditorFixture(QStringLiteral("frDKeys"), &frmMain::cmdDirectKeys) {}
    // The layout cache must not answer for an earlier test's register.
    void SetUp() override
    {
        EditorFixture::SetUp();
        currentComms = comms_t{};
        frDKeys::CurrentGridRow = 0;  // the program's start
    }

    void addFreeKey(const QString& regno, int key, int value)
    {
        exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, 0, ?, ?)"),
             {regno, key, value});
    }
    void addDirectKey(const QString& regno, int key, bool preset, const QStringList& levels)
    {
        exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, IsPreset) VALUES (?, 0, ?, ?)"),
             {regno, key, preset});
        for (int i = 0; i < levels.size(); ++i)
            exec(QStringLiteral("UPDATE DirectKey SET CodeLevel%1 = ? WHERE RegisterNumber = ? AND KeyNumber = ?")
                     .arg(i + 1),
                 {levels[i], regno, key});
    }
    // A register with its PLU file layout and one preset key on free key 1.
    void keyRegister(const QString& regno, int type, int label, const QStringList& levels, int key = 5)
    {
        addRegister(regno, type);
        addLayout(regno, type, 17, label, 2000);
        addFreeKey(regno, 1, key);
        addDirectKey(regno, key, true, levels);
    }
    QStringList storedLevels(const QString& regno, int key)
    {
        QStringList out;
        for (int i = 1; i <= 10; ++i)
            out << value(QStringLiteral("SELECT CodeLevel%1 FROM DirectKey WHERE RegisterNumber = '%2' AND KeyNumber = %3")
                             .arg(i)
                             .arg(regno)
                             .arg(key))
                       .toString();
        return out;
    }
    static QStringList headings(const FlexGrid* g)
    {
        QStringList out;
        for (int c = 0; c < g->Cols(); ++c)
            out << g->TextMatrix(0, c);
        return out;
    }
    // A 1300 whose free keys 1 to 40 carry preset direct keys 1 to 40.
    void fortyKeys(const QString& regno)
    {
        addRegister(regno, 1300);
        addLayout(regno, 1300, 17, 3, 2000);
        for (int k = 1; k <= 40; ++k) {
            addDirectKey(regno, k, true, {"000001"});
            addFreeKey(regno, k, k);
        }
    }
    // Enter on the current row opens the level editor, which action drives and closes.
    void editRow(frDKeys& f, int row, const std::function<void(frDkeyEdit&)>& action)
    {
        modals->onModal(QStringLiteral("frDkeyEdit"), [action](Form& form) {
            auto& e = static_cast<frDkeyEdit&>(form);
            makeReady(e);
            action(e);
        });
        f.vsFgDkeys->setRow(row);
        f.vsFgDkeys->setFocus();
        QTest::keyClick(f.vsFgDkeys, Qt::Key_Return);
    }
};

void choose(frDkeyEdit& e, int level, const QString& kind)
{
    ComboBox& list = e.cboKeyType(level - 1);
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.List(i) == kind)
            list.setListIndex(i);
}

QString inhibited(int width)
{
    return QStringLiteral("FF") + QString(2 * width - 2, QLatin1Char('0'));
}

TEST_F(DirectKeys, RefusedTypesShowTheirSentenceInPlaceOfTheGrid)
{
    const QString notSupported = QStringLiteral("\r\n\r\nThis ECR Type doesn't support Direct Keys.");
    const QString notAvailable = QStringLiteral("\r\n\r\nDirect Key editing is not available for this ECR Type.");
    keyRegister(QStringLiteral("000001"), 1300, 3, {QStringLiteral("001234")});
    const struct {
        int type;
        QString info;
    } refused[] = {{801, notSupported}, {820, notSupported}, {3900, notAvailable}, {3901, notAvailable},
                   {3999, notAvailable}};
    int n = 2;
    for (const auto& r : refused)
        keyRegister(QStringLiteral("%1").arg(n++, 6, 10, QLatin1Char('0')), r.type, 7, {});
    openWindow([&](frDKeys& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Direct Keys"));
        EXPECT_TRUE(f.vsFgDkeys->isVisible());
        for (int i = 0; i < int(std::size(refused)); ++i) {
            SCOPED_TRACE(refused[i].type);
            f.ecr.cbRegno->setListIndex(i + 1);
            EXPECT_FALSE(f.vsFgDkeys->isVisible());
            EXPECT_EQ(f.lblInfo->Caption(), refused[i].info);
            EXPECT_EQ(f.lblDKinfo->Caption(), QString());
            // A refused register still becomes the one worked on.
            EXPECT_EQ(currentComms.layout.regtype, refused[i].type);
        }
        f.ecr.cbRegno->setListIndex(0);
        EXPECT_TRUE(f.vsFgDkeys->isVisible());
        EXPECT_TRUE(f.lblInfo->Caption().startsWith(QStringLiteral("Departments are 2 digits\r\n")));
        EXPECT_EQ(f.lblDKinfo->Caption(),
                  QStringLiteral("DK# is the Direct Key number\r\nFK# is the Free Key it is associated with "
                                 "(position on keyboard)"));
        EXPECT_EQ(gridColumn(f.vsFgDkeys, 2), QStringList{"001234"});
        f.btCancel->click();
    });
    EXPECT_FALSE(frDKeys::loaded());
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000001"));
}

TEST_F(DirectKeys, HeadingsFollowTheTypesKeyboardLevels)
{
    keyRegister(QStringLiteral("000001"), 1040, 3, {});
    keyRegister(QStringLiteral("000002"), 1300, 3, {});
    keyRegister(QStringLiteral("000003"), 1370, 7, {});
    QStringList ten{"DK#", "FK#"};
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("Level %1").arg(i);
    openWindow([&](frDKeys& f) {
        EXPECT_EQ(headings(f.vsFgDkeys), (QStringList{"DK#", "FK#", "Level 1"}));
        EXPECT_TRUE(f.vsFgDkeys->CellFontBold(0, 2));
        f.ecr.cbRegno->setListIndex(1);
        EXPECT_EQ(headings(f.vsFgDkeys), (QStringList{"DK#", "FK#", "Level 1", "Level 2", "Level 3"}));
        f.ecr.cbRegno->setListIndex(2);
        EXPECT_EQ(headings(f.vsFgDkeys), ten);
        close(f);
    });
}

TEST_F(DirectKeys, ListsEachPresetKeyOncePerFreeKeyCarryingIt)
{
    const QString r = QStringLiteral("000012");
    addRegister(r, 1300);
    addLayout(r, 1300, 17, 7, 2000);
    addDirectKey(r, 5, true, {"FF000000000000", "FE000000000012", "FE0123"});
    addDirectKey(r, 7, true, {"00000000001234", "", "FF000000000000"});
    addDirectKey(r, 9, false, {"00000000000009"});  // not preset
    addDirectKey(r, 11, true, {"00000000000011"});  // on no free key
    addFreeKey(r, 1, 5);
    addFreeKey(r, 2, 7);
    addFreeKey(r, 3, 5);
    addFreeKey(r, 4, 9);
    // Another register's keys stay out.
    keyRegister(QStringLiteral("000013"), 1300, 7, {"00000000000099"}, 7);
    openWindow([&](frDKeys& f) {
        FlexGrid* g = f.vsFgDkeys;
        EXPECT_EQ(gridColumn(g, 0), (QStringList{"5", "5", "7"}));
        QStringList freeKeys = gridColumn(g, 1).mid(0, 2);
        freeKeys.sort();
        EXPECT_EQ(freeKeys, (QStringList{"1", "3"}));
        EXPECT_EQ(gridColumn(g, 1).at(2), QStringLiteral("2"));
        EXPECT_EQ(gridColumn(g, 2), (QStringList{"Inh.", "Inh.", "00000000001234"}));
        EXPECT_EQ(gridColumn(g, 3), (QStringList{"12", "12", ""}));
        EXPECT_EQ(gridColumn(g, 4), (QStringList{"23", "23", "Inh."}));
        EXPECT_EQ(f.NumberOfDirectKeys, 3);
        EXPECT_EQ(g->Row(), 1);
        EXPECT_TRUE(g->isEnabled());
        close(f);
    });
}

// One level-1 edit: the stored text, the kind chosen, the value typed; then
// the message the value test gives, or the text OK writes.
struct LevelCase {
    int type;
    int label;       // of the register's PLU file layout
    QString stored;  // level 1 before
    QString kind;
    QString typed;
    QString message;  // "" when the value passes
    QString written;
};

TEST_F(DirectKeys, TheLevelEditorTestsAndWritesAValueInTheLevelsWidth)
{
    const QString under100 = QStringLiteral("Value must be greater than 0 and less than 100");
    const QString digits = QStringLiteral("Value must be blank or contain only digits");
    // 1300 and 1370 send their levels in records of file 179 (L bytes a
    // level); a 1060 in table 213, three bytes a level whatever its label.
    const LevelCase cases[] = {
        {1370, 7, "00000000000001", "Dept", "7", {}, "FE000000000007"},
        {1300, 3, "000001", "Dept", "7", {}, "FE0007"},
        {1300, 3, "000001", "Dept", "100", under100, {}},
        {1300, 3, "000001", "PLU", "1234567", "Value must be greater than 0 and less than 1000000", {}},
        {1300, 3, "000001", "PLU", "42", {}, "000042"},
        {1300, 3, "000001", "PLU", "", {}, "000000"},
        {1370, 7, "00000000000001", "PLU", "", {}, "00000000000000"},
        {1370, 7, "00000000000001", "PLU", "12345678901234", {}, "12345678901234"},
        {1370, 7, "00000000000001", "Dept", "", {}, "FE000000000000"},
        {1370, 7, "00000000000001", "PLU", "0", {}, "00000000000000"},
        {1060, 7, "000001", "PLU", "1234", {}, "001234"},
        {1060, 7, "000001", "PLU", "1234567", "Value must be greater than 0 and less than 1000000", {}},
        {1300, 3, "000001", "PLU", "4.2", digits, {}},
        {1300, 3, "000001", "PLU", "-1", digits, {}},
        {1300, 3, "000001", "PLU", "1 2", digits, {}},
        {1300, 3, "000001", "Inhibit", "", {}, "FF0000"},
    };
    int number = 0;
    for (const LevelCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 L=%2 %3 '%4'").arg(c.type).arg(c.label).arg(c.kind, c.typed).toStdString());
        // A register of its own for each case, the only one listed.
        const QString regno = QStringLiteral("%1").arg(++number, 6, 10, QLatin1Char('0'));
        exec(QStringLiteral("DELETE FROM RegisterParameters"));
        keyRegister(regno, c.type, c.label, {c.stored});
        openWindow([&](frDKeys& f) {
            editRow(f, 1, [&](frDkeyEdit& e) {
                choose(e, 1, c.kind);
                e.medLevel(0).setText(c.typed);
                e.medLevel(0).setFocus();
                if (!c.message.isEmpty()) {
                    dialogs->answer(vbOK, c.message);
                    e.btOK->click();
                    // Refused: the dialog stays, the typed text as it was.
                    EXPECT_TRUE(frDkeyEdit::loaded());
                    EXPECT_EQ(e.medLevel(0).Text(), c.typed);
                    ASSERT_FALSE(dialogs->prompts().empty());
                    EXPECT_EQ(dialogs->prompts().back().text, c.message);
                    EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
                    e.btCancel->click();
                } else {
                    e.btOK->click();
                }
            });
            EXPECT_FALSE(frDkeyEdit::loaded());
            EXPECT_EQ(f.editOK, c.message.isEmpty());
            close(f);
        });
        // Above the type's levels OK inhibits; below, the empty levels read as
        // PLUs stay PLUs (zeros) while level 1 is one, else become inhibited.
        const int width = c.type == 1060 ? 3 : c.label;
        const int levels = c.type == 1370 ? 10 : 3;
        QStringList expected{c.message.isEmpty() ? c.written : c.stored};
        for (int i = 2; i <= 10; ++i) {
            if (!c.message.isEmpty())
                expected << QString();
            else if (i <= levels && c.kind == QLatin1String("PLU"))
                expected << QString(2 * width, QLatin1Char('0'));
            else
                expected << inhibited(width);
        }
        EXPECT_EQ(storedLevels(regno, 5), expected);
        if (c.message.isEmpty()) {
            EXPECT_EQ(DirectKeyList[1].CodeLevel[0], c.written);
        }
    }
}

TEST_F(DirectKeys, ASaveTheDatabaseRefusesLeavesTheListAsStored)
{
    keyRegister(QStringLiteral("000001"), 1300, 3, {QStringLiteral("000001")});
    testsupport::StorageFaults reader(testsupport::StorageFault::Reader, dataFile(QStringLiteral("disk")));
    CloseVeltraDbase();
    ASSERT_TRUE(OpenVeltraDbase(false));  // with the short busy wait
    openWindow([&](frDKeys& f) {
        editRow(f, 1, [&](frDkeyEdit& e) {
            choose(e, 1, QStringLiteral("PLU"));
            e.medLevel(0).setText(QStringLiteral("42"));
            e.medLevel(0).setFocus();
            reader.arm(currentDatabasePath);
            dialogs->answer(vbOK, QStringLiteral("The database is in use by another program"));
            e.btOK->click();
            reader.release();
            EXPECT_TRUE(frDkeyEdit::loaded());
            EXPECT_EQ(DirectKeyList[1].CodeLevel[0], QStringLiteral("000001"));
            e.btCancel->click();
        });
        EXPECT_FALSE(f.editOK);
        EXPECT_EQ(DirectKeyList[1].CodeLevel[0], QStringLiteral("000001"));
        close(f);
    });
    EXPECT_EQ(storedLevels(QStringLiteral("000001"), 5).value(0), QStringLiteral("000001"));
}

TEST_F(DirectKeys, LevelOneDecidesWhatTheOtherLevelsOffer)
{
    keyRegister(QStringLiteral("000012"), 1300, 3, {"001234", "000005", "FF0000"});
    openWindow([&](frDKeys& f) {
        editRow(f, 1, [&](frDkeyEdit& e) {
            EXPECT_EQ(e.Caption(), QStringLiteral("Editing Direct Keys for ECR 000012"));
            EXPECT_EQ(e.txtDK->Text(), QStringLiteral("  5"));
            EXPECT_EQ(e.txtFK->Text(), QStringLiteral("  1"));
            EXPECT_EQ(e.cboKeyType(1).Text(), QStringLiteral("PLU"));
            EXPECT_EQ(e.medLevel(1).Text(), QStringLiteral("000005"));
            EXPECT_EQ(e.cboKeyType(2).Text(), QStringLiteral("Inhibit"));
            EXPECT_FALSE(e.medLevel(2).isEnabled());
            EXPECT_FALSE(e.medLevel(3).isVisible());  // a 1300 has three levels
            // PLU -> Dept: level 1 keeps its last two digits, the PLU levels are inhibited.
            choose(e, 1, QStringLiteral("Dept"));
            EXPECT_EQ(e.medLevel(0).Text(), QStringLiteral("34"));
            EXPECT_EQ(e.cboKeyType(1).ListCount(), 1);
            EXPECT_EQ(e.cboKeyType(1).Text(), QStringLiteral("Inhibit"));
            EXPECT_EQ(e.medLevel(1).Text(), QString());
            // Back to PLU: zero-filled; the others offer PLU again but stay inhibited.
            choose(e, 1, QStringLiteral("PLU"));
            EXPECT_EQ(e.medLevel(0).Text(), QStringLiteral("000034"));
            EXPECT_EQ(e.cboKeyType(1).ListCount(), 2);
            EXPECT_EQ(e.cboKeyType(1).Text(), QStringLiteral("Inhibit"));
            choose(e, 2, QStringLiteral("PLU"));
            EXPECT_EQ(e.medLevel(1).Text(), QStringLiteral("000000"));
            e.btOK->click();
        });
        EXPECT_EQ(gridColumn(f.vsFgDkeys, 2), QStringList{"000034"});
        EXPECT_EQ(gridColumn(f.vsFgDkeys, 3), QStringList{"000000"});
        close(f);
    });
    EXPECT_EQ(storedLevels(QStringLiteral("000012"), 5).mid(0, 4),
              (QStringList{"000034", "000000", "FF0000", "FF0000"}));
}

TEST_F(DirectKeys, AStoredLevelOutsideLevelOnesKindHasNoKindAndStaysAsStored)
{
    keyRegister(QStringLiteral("000012"), 1370, 7,
                {"FE000000000012", "00000000000077", "FE000000000003", "FF000000000000"});
    openWindow([&](frDKeys& f) {
        editRow(f, 1, [&](frDkeyEdit& e) {
            EXPECT_EQ(e.OrigLevelOneSetting, 2);
            EXPECT_EQ(e.cboKeyType(0).Text(), QStringLiteral("Dept"));
            EXPECT_EQ(e.medLevel(0).Text(), QStringLiteral("12"));
            for (int level : {2, 3}) {
                EXPECT_EQ(e.cboKeyType(level - 1).ListIndex(), -1);
                EXPECT_EQ(e.medLevel(level - 1).Text(), QString());
                EXPECT_FALSE(e.medLevel(level - 1).isEnabled());
            }
            EXPECT_EQ(e.cboKeyType(1).ListCount(), 1);
            // The close box is refused.
            e.close();
            doEvents();
            EXPECT_TRUE(frDkeyEdit::loaded());
            e.btOK->click();
        });
        close(f);
    });
    // Level 4 was inhibited; the empty ones read as PLUs, without a kind too.
    EXPECT_EQ(storedLevels(QStringLiteral("000012"), 5).mid(0, 5),
              (QStringList{"FE000000000012", "00000000000077", "FE000000000003", "FF000000000000", ""}));
}

TEST_F(DirectKeys, AfterAnEditTheNextRowIsCurrentAndAfterTheLastRowOne)
{
    const QString r = QStringLiteral("000012");
    fortyKeys(r);
    addRegister(QStringLiteral("000013"), 1300);
    addLayout(QStringLiteral("000013"), 1300, 17, 3, 2000);
    for (int k = 1; k <= 5; ++k) {
        addDirectKey(QStringLiteral("000013"), k, true, {"000001"});
        addFreeKey(QStringLiteral("000013"), k, k);
    }
    openWindow([&](frDKeys& f) {
        FlexGrid* g = f.vsFgDkeys;
        editRow(f, 4, [](frDkeyEdit& e) { e.btOK->click(); });
        EXPECT_EQ(g->Row(), 5);
        EXPECT_EQ(g->TopRow(), 4);
        // Cancel: the row is not drawn again, the register recorded, and the
        // next register choice loads (the end of the edit cleared the skip).
        lastRegisterNumberUsed.clear();
        editRow(f, 30, [](frDkeyEdit& e) {
            e.medLevel(0).setText(QStringLiteral("abc"));
            e.medLevel(0).setFocus();
            e.btCancel->click();  // no value test, no message
        });
        EXPECT_FALSE(f.editOK);
        EXPECT_FALSE(f.SkipRegNoClickEvent);
        EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000012"));
        EXPECT_EQ(g->Row(), 31);
        editRow(f, 40, [](frDkeyEdit& e) { e.btOK->click(); });
        EXPECT_EQ(g->Row(), 1);
        EXPECT_EQ(g->TopRow(), 1);
        EXPECT_EQ(f.CurrentGridRow, 40);
        // Five keys now: a click wants row 40 shown, the grid stays usable.
        f.ecr.cbRegno->setListIndex(1);
        EXPECT_EQ(gridColumn(g, 0).size(), 5);
        QTest::mouseClick(gridPoint(g, 2, 0).first, Qt::LeftButton, {}, gridPoint(g, 2, 0).second);
        editRow(f, 5, [](frDkeyEdit& e) { e.btOK->click(); });
        EXPECT_EQ(g->Row(), 1);
        close(f);
    });
}

// The key last edited stays the grid's mark from one opening to the next: a
// click in the grid of a later opening brings that key into view.
TEST_F(DirectKeys, ALaterOpeningKeepsTheRowTheLastEditLeft)
{
    fortyKeys(QStringLiteral("000012"));
    openWindow([&](frDKeys& f) {
        editRow(f, 30, [](frDkeyEdit& e) { e.btCancel->click(); });
        close(f);
    });
    openWindow([&](frDKeys& f) {
        FlexGrid* g = f.vsFgDkeys;
        EXPECT_EQ(g->TopRow(), 1);
        EXPECT_EQ(f.CurrentGridRow, 30);
        QTest::mouseClick(gridPoint(g, 2, 0).first, Qt::LeftButton, {}, gridPoint(g, 2, 0).second);
        EXPECT_GT(g->TopRow(), 1);
        EXPECT_LE(g->TopRow(), 30);
        close(f);
    });
}

TEST_F(DirectKeys, ARegisterWithoutAPluFileLayoutIsNotEditable)
{
    // The layout cache holds another register's file 17 of label 7 first.
    keyRegister(QStringLiteral("000011"), 1370, 7, {"00000000000001"});
    addRegister(QStringLiteral("000012"), 1300);
    addFreeKey(QStringLiteral("000012"), 1, 5);
    addDirectKey(QStringLiteral("000012"), 5, true, {"000001"});
    openWindow([&](frDKeys& f) {
        f.ecr.cbRegno->setListIndex(1);
        EXPECT_FALSE(f.vsFgDkeys->isVisible());
        EXPECT_TRUE(f.lblInfo->Caption().contains(QStringLiteral("no PLU file layout")));
        // No gesture reaches the level editor (a stray one fails the test).
        f.vsFgDkeys_DblClick();
        f.ecr.cbRegno->setListIndex(0);
        EXPECT_TRUE(f.vsFgDkeys->isVisible());
        close(f);
    });
    EXPECT_EQ(storedLevels(QStringLiteral("000012"), 5).at(0), QStringLiteral("000001"));
}

}  // namespace
