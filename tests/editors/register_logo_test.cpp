// The receipt logo editor from the main window's "&Logo" button: the six lines
// of the chosen register by the rows' order, the line width of its type, Add's
// six rows, Edit's changes (rows added for lines a retrieve did not store),
// Cancel's re-read, the pending-edits question and the program's help.

#include "editor_fixture.h"

#include "app/context_ids.h"
#include "app/program_services.h"
#include "common/gui_common.h"
#include "database/database_access.h"
#include "editors/frm_register_logo.h"
#include "platform/forms/events.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

class RegisterLogo : public EditorFixture<frmRegisterLogo> {
protected:
    RegisterLogo() : EditorFixture(QStringLiteral("frmRegisterLogo"), &frmMain::cmdLogoText) {}

    void SetUp() override
    {
        EditorFixture::SetUp();
        previousEngine = setHelpEngine([this](QWidget*, const QString&, int command) { helpCommands << command; });
    }
    void TearDown() override
    {
        setHelpEngine(previousEngine);
        EditorFixture::TearDown();
    }
    void addLine(const QString& regno, int line, const QString& text)
    {
        exec(QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, regtype, LogoLine, LogoText, DateUpdated) "
                            "VALUES (?, 1300, ?, ?, '01/02/2003')"),
             {regno, line, text});
    }
    static QStringList lines(const frmRegisterLogo& f)
    {
        QStringList out;
        for (int i = 1; i <= 6; ++i)
            out << f.txtLogoLine[size_t(i)]->Text();
        return out;
    }
    QStringList stored(const QString& regno, const QString& column = QStringLiteral("LogoText"))
    {
        QStringList out;
        auto rs = TheDatabase->OpenRecordset(
            QStringLiteral("SELECT [%1] FROM tblLogoText WHERE RegisterNumber = ? ORDER BY LogoLine").arg(column),
            platform::dao::dbOpenSnapshot, {regno});
        for (; !rs->EOF_(); rs->MoveNext())
            out << rs->Fields(0).Value().toString();
        rs->Close();
        return out;
    }
    static void type(TextBox* t, const QString& text)
    {
        t->setFocus();
        t->selectAll();
        QTest::keyClicks(t, text);
    }

    HelpEngine previousEngine;
    QList<int> helpCommands;
};

TEST_F(RegisterLogo, LinesFollowTheRowsOrderAndStopAtSix)
{
    struct Case {
        const char* name;
        QList<int> numbers;
        QStringList shown;
    } cases[] = {
        {"three rows", {1, 2, 3}, {"L1", "L2", "L3", "", "", ""}},
        {"rows 2 to 7", {2, 3, 4, 5, 6, 7}, {"L2", "L3", "L4", "L5", "L6", "L7"}},
        {"eight rows", {1, 2, 3, 4, 5, 6, 7, 8}, {"L1", "L2", "L3", "L4", "L5", "L6"}},
    };
    addRegister(QStringLiteral("000012"), 1300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM tblLogoText"));
        for (int n : c.numbers)
            addLine(QStringLiteral("000012"), n, QStringLiteral("L%1").arg(n));
        openWindow([&](frmRegisterLogo& f) {
            EXPECT_EQ(lines(f), c.shown);
            close(f);
        });
    }
    // Ok after Edit changes only the six lines shown.
    openWindow([&](frmRegisterLogo& f) {
        f.btEdit->click();
        type(f.txtLogoLine[6], QStringLiteral("SIX"));
        f.btEdit->click();
        close(f);
    });
    EXPECT_EQ(stored(QStringLiteral("000012")), (QStringList{"L1", "L2", "L3", "L4", "L5", "SIX", "L7", "L8"}));
    EXPECT_EQ(stored(QStringLiteral("000012"), QStringLiteral("DateUpdated")), QStringList(8, "01/02/2003"));
}

TEST_F(RegisterLogo, TheLineWidthFollowsTheRegisterType)
{
    struct Case {
        int type;
        QVariant ownWidth;
        int shown, limit;
    } cases[] = {
        {1020, {}, 24, 24}, {1300, {}, 30, 30}, {1171, {}, 21, 21}, {1350, 40, 40, 40}, {1350, 0, 30, 30},
        {1370, {}, 30, 30},
        // No width of its own: the column's 50 characters.
        {1050, {}, 0, 50},  {3999, {}, 0, 50},
    };
    addRegister(QStringLiteral("000001"), 1300);
    addLine(QStringLiteral("000001"), 1, QStringLiteral("X"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        exec(QStringLiteral("DELETE FROM RegisterParameters WHERE RegisterNumber = '000012'"));
        addRegister(QStringLiteral("000012"), c.type);
        exec(QStringLiteral("UPDATE RegisterParameters SET RegisterLogoWidth = ? WHERE RegisterNumber = '000012'"),
             {c.ownWidth});
        lastRegisterNumberUsed = QStringLiteral("000012");
        openWindow([&](frmRegisterLogo& f) {
            EXPECT_EQ(f.lblNumberOfLogoCharacters->Caption(),
                      QStringLiteral("Logo length for this ECR is %1 characters.").arg(c.shown));
            f.btAdd->click();
            type(f.txtLogoLine[1], QString(60, QLatin1Char('^')));
            EXPECT_EQ(f.txtLogoLine[1]->Text().size(), c.limit);
            f.btCancel->click();
            close(f);
        });
    }
}

TEST_F(RegisterLogo, AddStoresSixRowsAndCancelStoresNone)
{
    addRegister(QStringLiteral("000001"), 1300);
    addLine(QStringLiteral("000001"), 1, QStringLiteral("OTHER"));
    addRegister(QStringLiteral("10.0.0.5"), 1300, QStringLiteral("Till"));
    addRegister(QStringLiteral("12"), 1020);
    lastRegisterNumberUsed = QStringLiteral("12");
    openWindow([&](frmRegisterLogo& f) {
        EXPECT_EQ(f.Caption(), QStringLiteral("Edit Register Logo"));
        EXPECT_EQ(helpOwnerWindow(), &f);
        auto browsingWithout = [&] {
            EXPECT_TRUE(f.btAdd->isEnabled());
            EXPECT_FALSE(f.btEdit->isEnabled());
            EXPECT_FALSE(f.btCancel->isEnabled());
            EXPECT_TRUE(f.btClose->isEnabled() && f.btClose->Cancel());
            EXPECT_FALSE(f.txtLogoLine[1]->isEnabled());
            EXPECT_EQ(lines(f), QStringList(6, QString()));
        };
        browsingWithout();
        f.btAdd->click();
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Ok"));
        EXPECT_EQ(EditState, 2);
        EXPECT_FALSE(f.btEdit->isEnabled() || f.btClose->isEnabled() || f.ecr.cbRegno->isEnabled());
        EXPECT_TRUE(f.btCancel->Cancel());
        EXPECT_EQ(QApplication::focusWidget(), f.txtLogoLine[1]);
        type(f.txtLogoLine[1], QStringLiteral("THE ^BAR"));
        // Esc cancels the addition.
        QTest::keyClick(f.txtLogoLine[1], Qt::Key_Escape);
        browsingWithout();
        EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));

        f.btAdd->click();
        type(f.txtLogoLine[2], QStringLiteral("  the bar "));
        f.btAdd->click();
        EXPECT_EQ(EditState, 0);
        EXPECT_FALSE(f.btAdd->isEnabled());
        EXPECT_TRUE(f.btEdit->isEnabled());
        EXPECT_FALSE(f.txtLogoLine[2]->isEnabled());
        close(f);
    });
    // The number as the table keys it; texts as typed; no date.
    EXPECT_EQ(stored(QStringLiteral("000012")), (QStringList{"", "  the bar ", "", "", "", ""}));
    EXPECT_EQ(stored(QStringLiteral("000012"), QStringLiteral("LogoLine")),
              (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(stored(QStringLiteral("000012"), QStringLiteral("regtype")), QStringList(6, "1020"));
    EXPECT_EQ(count(QStringLiteral("tblLogoText WHERE DateUpdated IS NOT NULL AND RegisterNumber = '000012'")), 0);
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("12"));
    EXPECT_EQ(helpCommands, QList<int>{HELP_QUIT});
}

TEST_F(RegisterLogo, EditStoresTheTextsAndAddsRowsForLinesWithoutOne)
{
    addRegister(QStringLiteral("000012"), 1300);
    addLine(QStringLiteral("000012"), 1, QStringLiteral("ONE"));
    addLine(QStringLiteral("000012"), 2, QStringLiteral("TWO"));
    addLine(QStringLiteral("000012"), 3, QStringLiteral("THREE"));
    openWindow([&](frmRegisterLogo& f) {
        EXPECT_FALSE(f.btAdd->isEnabled());
        f.btEdit->click();
        EXPECT_EQ(EditState, 1);
        EXPECT_FALSE(f.btAdd->isEnabled() || f.btClose->isEnabled() || f.ecr.cbRegno->isEnabled());
        type(f.txtLogoLine[2], QStringLiteral("CHANGED"));
        f.btCancel->click();
        EXPECT_EQ(lines(f), (QStringList{"ONE", "TWO", "THREE", "", "", ""}));
        EXPECT_FALSE(f.btAdd->isEnabled());
        EXPECT_TRUE(f.btEdit->isEnabled());

        f.btEdit->click();
        type(f.txtLogoLine[2], QStringLiteral("2ND"));
        type(f.txtLogoLine[5], QStringLiteral("FIFTH"));
        f.btEdit->click();
        EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        close(f);
    });
    EXPECT_EQ(stored(QStringLiteral("000012")), (QStringList{"ONE", "2ND", "THREE", "", "FIFTH", ""}));
    EXPECT_EQ(stored(QStringLiteral("000012"), QStringLiteral("LogoLine")),
              (QStringList{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(RegisterLogo, ClosingWhileEditingAsksNoKeepsTheTextsYesRestoresAndCloses)
{
    addRegister(QStringLiteral("000012"), 1300);
    addLine(QStringLiteral("000012"), 1, QStringLiteral("ONE"));
    lastRegisterNumberUsed = QStringLiteral("999999");
    QString seen;
    openWindow([&](frmRegisterLogo& f) {
        f.btEdit->click();
        type(f.txtLogoLine[1], QStringLiteral("TYPED"));
        dialogs->answer(vbNo, QStringLiteral("You have pending edits.  Do you want to abandon them?"));
        f.close();
        doEvents();
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Edit Register Logo"));
        EXPECT_EQ(f.txtLogoLine[1]->Text(), QStringLiteral("TYPED"));
        EXPECT_EQ(EditState, 1);
        // What Yes puts back before the window goes.
        TextBox* line = f.txtLogoLine[1];
        line->Change = [&seen, line] { seen = line->Text(); };
        dialogs->answer(vbYes);
        f.close();
        doEvents();
    });
    EXPECT_EQ(seen, QStringLiteral("ONE"));
    EXPECT_FALSE(frmRegisterLogo::loaded());
    EXPECT_EQ(EditState, 0);
    EXPECT_EQ(stored(QStringLiteral("000012")), QStringList{"ONE"});
    EXPECT_EQ(lastRegisterNumberUsed, QStringLiteral("999999"));
}

}  // namespace
