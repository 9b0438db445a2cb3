// The auto key editor from the main window's "&Auto Keys" button: the
// keystrokes of the chosen auto key by their catalogue names, its browsing,
// no-data and editing states, Ok's compaction and write of SKSN1..25, Cancel's
// re-read, the quick-edit keys and the move to the next keystroke.

#include "editor_fixture.h"

#include "app/program_services.h"
#include "common/gui_common.h"
#include "database/database_access.h"
#include "editors/fr_auto_keys.h"
#include "editors/frm_key_function.h"
#include "editors/keyboard_tables.h"
#include "link/comms_context.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <vector>

using namespace platform::forms;

namespace {

constexpr int32_t I = 65535;  // INHIBIT
constexpr long kWhite = 0xFFFFFF;
constexpr long kYellow = 0x00FFFF;

using Codes = std::vector<int32_t>;

class AutoKeys : public EditorFixture<frAutoKeys> {
protected:
    AutoKeys() : EditorFixture(QStringLiteral("frAutoKeys"), &frmMain::cmdAutoKeys) {}

    void TearDown() override
    {
        KeyFunctionTable.clear();
        KeyGroupTable.clear();
        frmKeyFunction::unload();
        EditorFixture::TearDown();
    }
    // An auto key; codes past those given are INHIBIT.
    void addAutoKey(const QString& regno, int type, int keyNumber, Codes codes)
    {
        codes.resize(25, I);
        QString columns = QStringLiteral("RegisterNumber, RegType, KeyNumber");
        QString marks = QStringLiteral("?, ?, ?");
        QVariantList values{regno, type, keyNumber};
        for (int i = 0; i < 25; ++i) {
            columns += QStringLiteral(", SKSN%1, Layout%1").arg(i + 1);
            marks += QStringLiteral(", ?, ?");
            values << codes[size_t(i)] << 7;
        }
        exec(QStringLiteral("INSERT INTO tblAutoKey (%1) VALUES (%2)").arg(columns, marks), values);
    }
    Codes stored(const QString& regno, int keyNumber)
    {
        Codes out;
        for (int i = 1; i <= 25; ++i)
            out.push_back(value(QStringLiteral("SELECT SKSN%1 FROM tblAutoKey WHERE RegisterNumber = '%2' AND "
                                               "KeyNumber = %3")
                                    .arg(i)
                                    .arg(regno)
                                    .arg(keyNumber))
                              .toInt());
        return out;
    }
    static QStringList captions(const frAutoKeys& f, int n = 25)
    {
        QStringList out;
        for (int i = 1; i <= n; ++i)
            out << f.cmdKey[size_t(i)]->Caption();
        return out;
    }
    static Codes codes(const frAutoKeys& f)
    {
        Codes out;
        for (int i = 1; i <= 25; ++i)
            out.push_back(f.keySKSN(i));
        return out;
    }
    // The 1300 catalogue: 261 "CASH", 262 "CHEQUE", 263 "CREDIT", and the
    // installed 65535 "INHIBIT".
    void catalogue1300()
    {
        addCatalogueRow(1300, 261, QStringLiteral("CASH"));
        addCatalogueRow(1300, 262, QStringLiteral("CHEQUE"));
        addCatalogueRow(1300, 263, QStringLiteral("CREDIT"));
    }
    static void typeOn(frAutoKeys& f, int key, char c)
    {
        f.cmdKey[size_t(key)]->setFocus();
        QTest::keyClick(f.cmdKey[size_t(key)], c);
    }
};

TEST_F(AutoKeys, BrowsingEditingAndNoDataStates)
{
    addRegister(QStringLiteral("000012"), 1300, QStringLiteral("Bar"));
    addRegister(QStringLiteral("000020"), 1300);
    catalogue1300();
    addAutoKey(QStringLiteral("000012"), 1300, 3, {263});
    addAutoKey(QStringLiteral("000012"), 1300, 1, {261, 262});
    openWindow([&](frAutoKeys& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Auto Keys"));
        // The auto keys ascending, the lowest shown.
        ASSERT_EQ(f.cboAutoKeyNum->ListCount(), 2);
        EXPECT_EQ(f.cboAutoKeyNum->List(0) + f.cboAutoKeyNum->List(1), QStringLiteral("13"));
        EXPECT_EQ(f.cboAutoKeyNum->Text(), QStringLiteral("1"));
        EXPECT_EQ(captions(f, 3), (QStringList{"CASH", "CHEQUE", "INHIBIT"}));
        EXPECT_TRUE(f.lblNoData->Caption().startsWith(QStringLiteral("To edit a keystroke, click on the key")));
        EXPECT_TRUE(f.lblNoData->Caption().endsWith(QStringLiteral("[S]=sub-total, [T]=TL/CASH, [I]=INHIBIT")));
        auto browsing = [&] {
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
            EXPECT_TRUE(f.btEdit->isEnabled());
            EXPECT_FALSE(f.btCancel->isEnabled());
            EXPECT_TRUE(f.btClose->isEnabled() && f.btClose->Cancel());
            EXPECT_TRUE(f.ecr.cbRegno->isEnabled() && f.cboAutoKeyNum->isEnabled());
            for (int i = 1; i <= 25; ++i) {
                EXPECT_FALSE(f.cmdKey[size_t(i)]->isEnabled()) << i;
                EXPECT_EQ(f.cmdKey[size_t(i)]->BackColor(), vbButtonFace) << i;
            }
            EXPECT_EQ(EditState, 0);
        };
        browsing();

        f.cboAutoKeyNum->setListIndex(1);
        EXPECT_EQ(captions(f, 2), (QStringList{"CREDIT", "INHIBIT"}));

        f.btEdit->click();
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
        EXPECT_TRUE(f.btCancel->isEnabled() && f.btCancel->Cancel());
        EXPECT_FALSE(f.btClose->isEnabled());
        EXPECT_FALSE(f.ecr.cbRegno->isEnabled() || f.cboAutoKeyNum->isEnabled());
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.cmdKey[1]);
        EXPECT_EQ(f.cmdKey[1]->BackColor(), kYellow);
        for (int i = 2; i <= 25; ++i) {
            EXPECT_TRUE(f.cmdKey[size_t(i)]->isEnabled()) << i;
            EXPECT_EQ(f.cmdKey[size_t(i)]->BackColor(), kWhite) << i;
        }
        // Esc while editing cancels: the same auto key again, every one still listed.
        QTest::keyClick(f.cmdKey[1], Qt::Key_Escape);
        browsing();
        EXPECT_EQ(f.cboAutoKeyNum->ListCount(), 2);
        EXPECT_EQ(f.cboAutoKeyNum->Text(), QStringLiteral("3"));

        f.ecr.cbRegno->setListIndex(1);
        EXPECT_EQ(captions(f, 25), QStringList(25, QString()));
        EXPECT_FALSE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.cboAutoKeyNum->isEnabled());
        EXPECT_TRUE(f.btClose->isEnabled() && f.btClose->Cancel());
        EXPECT_EQ(f.lblNoData->Caption(), QStringLiteral("There is no Auto Key data for this ECR.  \r\nBefore "
                                                         "editing, you must 'Retrieve' the Auto Keys from the ECR."));
        close(f);
    });
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("000020"));
}

TEST_F(AutoKeys, OkMovesTheKeystrokesForwardByTheirCaptionsAndWritesTheCodes)
{
    // 65534 is named "INHIBIT" as well: an empty keystroke that keeps its code
    // unless a keystroke leaves its place.
    constexpr int32_t J = 65534;
    const Codes all = [] {
        Codes c;
        for (int i = 0; i < 25; ++i)
            c.push_back(261 + i % 3);
        return c;
    }();
    struct Case {
        const char* name;
        Codes before, after;
    } cases[] = {
        {"gaps", {261, I, 262, J, 263}, {261, 262, 263, J, I}},
        {"none empty", all, all},
        {"empty only at the end", {261, 262}, {261, 262}},
        {"all empty", {J, I, J}, {J, I, J}},
    };
    addRegister(QStringLiteral("000012"), 1300);
    catalogue1300();
    addCatalogueRow(1300, J, QStringLiteral("INHIBIT"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tblAutoKey"));
        addAutoKey(QStringLiteral("000012"), 1300, 1, c.before);
        Codes expected = c.after;
        expected.resize(25, I);
        openWindow([&](frAutoKeys& f) {
            f.btEdit->click();
            f.btEdit->click();
            EXPECT_EQ(codes(f), expected);
            EXPECT_EQ(EditState, 0);
            EXPECT_FALSE(f.cmdKey[1]->isEnabled());
            close(f);
        });
        EXPECT_EQ(stored(QStringLiteral("000012"), 1), expected);
    }
    // Nothing else of the row changes.
    EXPECT_EQ(value(QStringLiteral("SELECT Layout5 FROM tblAutoKey")).toInt(), 7);
    EXPECT_EQ(value(QStringLiteral("SELECT RegType FROM tblAutoKey")).toInt(), 1300);
}

TEST_F(AutoKeys, ACodeTheCatalogueLacksShowsACaptionOfItsOwnAndSurvivesOk)
{
    // Auto key 1 shows INHIBIT on keystroke 2; auto key 2 holds 4321 there,
    // which the catalogue does not name: it must not take over "INHIBIT".
    addRegister(QStringLiteral("000012"), 1300);
    catalogue1300();
    addAutoKey(QStringLiteral("000012"), 1300, 1, {261, I});
    addAutoKey(QStringLiteral("000012"), 1300, 2, {261, 4321, I, 262});
    openWindow([&](frAutoKeys& f) {
        f.cboAutoKeyNum->setListIndex(1);
        EXPECT_EQ(captions(f, 4), (QStringList{"CASH", frAutoKeys::unknownKeyCaption(), "INHIBIT", "CHEQUE"}));
        f.btEdit->click();
        typeOn(f, 1, 'I');  // keystroke 1 emptied: the unknown code moves up
        f.btEdit->click();
        close(f);
    });
    Codes expected{4321, 262};
    expected.resize(25, I);
    EXPECT_EQ(stored(QStringLiteral("000012"), 2), expected);
}

TEST_F(AutoKeys, QuickEditKeysByRegisterType)
{
    struct Case {
        int type;
        char key;
        const char* caption;
        int32_t code;  // -1: the keystroke keeps its code
    } cases[] = {
        {1300, '5', "5     KEY", 261},
        {820, '5', "5     KEY", 1281},
        {801, '1', "1     KEY", 257},
        {1040, '1', "1     KEY", 257},
        {820, '0', "0     KEY", 1},
        {1300, '0', "0     KEY", 256},
        {801, 't', "TL / NS", 262},
        {820, 'T', "NS / CA/AT", 262},
        {1060, 'T', "TL/CASH", 1537},
        {1370, 'T', "TL/CASH", 2561},
        {1302, 'T', "TL/CASH", -1},
        {801, 'Z', "00", 2561},
        {1300, 'z', "00", 266},
        {820, 'S', "SUB-TOTAL / #", 5},
        {1020, 's', "SUB TOTAL", 1280},
        {801, '.', "DEC POINT", 3},
        {1300, '.', "DEC POINT", 512},
        {820, 'x', "X", 4},
        {1300, 'X', "X", 1024},
        {1300, 'i', "INHIBIT", I},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.type).arg(QChar(c.key)).toStdString());
        const QuickEditKey k = quickEditKey(int16_t(c.type), c.key);
        EXPECT_TRUE(k.isKey);
        EXPECT_EQ(k.caption, QString::fromLatin1(c.caption));
        EXPECT_EQ(k.hasCode, c.code >= 0);
        if (c.code >= 0) {
            EXPECT_EQ(k.code, c.code);
        }
    }
    for (int other : {int('A'), int('a'), 8, int(' '), int('\'')})
        EXPECT_FALSE(quickEditKey(1300, other).isKey) << other;
}

TEST_F(AutoKeys, AQuickEditKeyStoresItsCodeAndMovesToTheNextEnabledKeystroke)
{
    addRegister(QStringLiteral("000012"), 1300);
    catalogue1300();
    addAutoKey(QStringLiteral("000012"), 1300, 1, {261, 262, 263});
    openWindow([&](frAutoKeys& f) {
        f.btEdit->click();
        typeOn(f, 3, '5');
        EXPECT_EQ(f.cmdKey[3]->Caption(), QStringLiteral("5     KEY"));
        EXPECT_EQ(f.keySKSN(3), 261);
        EXPECT_EQ(QApplication::focusWidget(), f.cmdKey[4]);
        EXPECT_EQ(f.cmdKey[4]->BackColor(), kYellow);
        EXPECT_EQ(f.cmdKey[3]->BackColor(), kWhite);
        // Another key changes nothing and the focus stays.
        typeOn(f, 2, 'A');
        QTest::keyClick(f.cmdKey[2], Qt::Key_Backspace);
        EXPECT_EQ(f.cmdKey[2]->Caption(), QStringLiteral("CHEQUE"));
        EXPECT_EQ(f.keySKSN(2), 262);
        EXPECT_EQ(QApplication::focusWidget(), f.cmdKey[2]);
        // After the last keystroke the first.
        typeOn(f, 25, 't');
        EXPECT_EQ(f.keySKSN(25), 2561);
        EXPECT_EQ(QApplication::focusWidget(), f.cmdKey[1]);
        f.btEdit->click();
        // While cancelling, focus leaves the colours alone.
        f.btEdit->click();
        f.btCancel->click();
        EXPECT_TRUE(f.UserCancelled);
        close(f);
    });
    // Ok moved keystroke 25 up behind the others.
    Codes expected{261, 262, 261, 2561};
    expected.resize(25, I);
    EXPECT_EQ(stored(QStringLiteral("000012"), 1), expected);
}

TEST_F(AutoKeys, ClosingWhileEditingAsksAndYesRereadsTheRow)
{
    addRegister(QStringLiteral("000012"), 1300);
    catalogue1300();
    addAutoKey(QStringLiteral("000012"), 1300, 1, {261});
    lastRegisterNumberUsed = QStringLiteral("999999");
    openWindow([&](frAutoKeys& f) {
        f.btEdit->click();
        typeOn(f, 1, '9');
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        f.close();
        doEvents();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Auto Keys"));
        EXPECT_EQ(f.cmdKey[1]->Caption(), QStringLiteral("9     KEY"));
        EXPECT_EQ(EditState, 1);
        dialogs->answer(vbYes);
        f.close();
        doEvents();
    });
    EXPECT_FALSE(frAutoKeys::loaded());
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(stored(QStringLiteral("000012"), 1)[0], 261);
    // The close box records no register.
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("999999"));
}

TEST_F(AutoKeys, TypesWithoutACatalogueShowTheirKeystrokesAndOpenNoPicker)
{
    for (int type : {1211, 3999}) {
        SCOPED_TRACE(type);
        exec(QStringLiteral("DELETE FROM RegisterParameters"));
        exec(QStringLiteral("DELETE FROM tblAutoKey"));
        addRegister(QStringLiteral("000012"), type);
        addAutoKey(QStringLiteral("000012"), type, 1, {300, I});
        openWindow([&](frAutoKeys& f) {
            EXPECT_EQ(captions(f, 2), (QStringList{frAutoKeys::unknownKeyCaption(), "INHIBIT"}));
            f.btEdit->click();
            f.cmdKey[1]->click();  // no catalogue to pick from: nothing opens
            EXPECT_EQ(f.keySKSN(1), 300);
            typeOn(f, 2, '3');
            f.btEdit->click();
            close(f);
        });
        EXPECT_EQ(stored(QStringLiteral("000012"), 1)[1], 259);
    }
}

}  // namespace
