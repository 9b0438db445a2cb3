// The TCP/IP configuration window's gaming interface presets and the
// transaction-ID range behind "Edit ID's".

#include "tcp_config_fixture.h"

#include "common/forms/gui_common.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

const QString kRegno = QStringLiteral("000012");
const QString kLowAboveHigh = QStringLiteral("Transaction ID Low must be less than Transaction ID High!");

// The values serve twice: as the index of the entry in cboGamingInterface and, written as text, as
// the GamingInterface column. Calvera is entry 2 and is stored as "2".
enum Interface { RovanPoints = 0, TurboBonus = 1, Calvera = 2, Dacom = 3, Sentinel = 4, ComputaGame = 5, Bounty = 8 };

// Each test starts from one register whose stored row has Dacom as its interface. shownOf takes a
// snapshot of the controls the presets act on, so that a whole state can be compared at once.
class TcpConfigGaming : public TcpConfigFixture {
protected:
    // What the presets touch, as shown.
    struct Shown {
        // The cases fill these fields by position, so a change of their order must be made in
        // shownOf and in each case too.
        QString pointsTab, mcr, accrue, redeem;
        int preCheck;
        // ids stands for the whole range group: it is true when the frame, its button and the
        // three labels are all enabled, and false as soon as one of them is not.
        bool ids, pointsTabOn, preCheckOn, reconvOn;
        // The comparison takes in each field, so a field added here takes part in the tests
        // without further code once shownOf fills it.
        bool operator==(const Shown&) const = default;
    };
    static Shown shownOf(frmTcpConfig& f)
    {
        return {f.cboGamingPointsTab->Text(),
                f.cboMCRTrack->Text(),
                f.cboGamingAccrueRounding->Text(),
                f.cboGamingRedeemRounding->Text(),
                f.chkGamingPreCheckPoints->Value(),
                Enabled(f.fraTransactionIDs) && f.cmdEditTransactionID->isEnabled() && Enabled(f.lblTransIdLow) &&
                    Enabled(f.lbltransIdHigh) && Enabled(f.lblTransIdCurrent),
                Enabled(f.cboGamingPointsTab),
                Enabled(f.chkGamingPreCheckPoints),
                Enabled(f.txtGamingComputaGameReConvertRate)};
    }
    // Overwrites the range in the row SetUp has added. The interface defaults to Calvera because
    // the window opens the range for editing under that one.
    void storeRange(int low, int high, int current, int interface = Calvera)
    {
        setConfig(kRegno, {{"GamingTransIdLow", low},
                           {"GamingTransIdHigh", high},
                           {"GamingTransIdCurrent", current},
                           {"GamingInterface", QString::number(interface)}});
    }
    // The row differs from most presets, so that their effect can be seen: RovanPoints, for one,
    // turns Points Tab 1 into 2 and Track 3 into Track 2. The level 1234 is stored without its
    // decimal point and shows as 123.4 with Points Tab 1.
    void SetUp() override
    {
        // The base set-up comes first, as the lines after it need the database.
        TcpConfigFixture::SetUp();
        addTcpRegister(kRegno, QStringLiteral("Bar"));
        // Points Tab 1, Track 3, rounding 4/5 and Down, no pre-check.
        addConfig(kRegno, {{"GamingInterface", "3"},
                           {"GamingPointsTab", 1},
                           {"GamingMcrTrack", 3},
                           {"GamingAccrueRounding", 0},
                           {"GamingRedeemRounding", 2},
                           {"GamingPreCheckPoints", false},
                           {"GamingAccrueMinLevel", 1234}});
    }
};

// Each case starts an edit, picks its interfaces, compares the snapshot and cancels, so no case
// inherits the settings of the one before.
TEST_F(TcpConfigGaming, EachInterfaceSetsItsCompanionSettingsWhileEditing)
{
    struct Case {
        const char* name;
        // The order counts because a preset leaves some settings alone. Calvera sets Track 1 and
        // Dacom doesn't touch the track, so Calvera followed by Dacom ends on Track 1 and not on
        // the stored Track 3.
        QList<int> chosen;  // one after the other, from the stored Dacom
        Shown want;
    } cases[] = {
        {"RovanPoints", {RovanPoints}, {"2", "Track 2", "4/5", "Down", 0, false, true, true, false}},
        {"Turbo Bonus", {TurboBonus}, {"2", "Track 2", "4/5", "Down", 0, false, true, true, false}},
        {"Calvera", {Calvera}, {"0", "Track 1", "4/5", "Down", 0, true, true, true, false}},
        {"ComputaGame", {ComputaGame}, {"0", "Track 2", "Down", "Up", 1, false, false, false, true}},
        {"Bounty", {Bounty}, {"2", "Track 3", "4/5", "Down", 0, false, true, true, false}},
        {"Dacom after Calvera", {Calvera, Dacom}, {"2", "Track 1", "4/5", "Down", 0, false, true, true, false}},
        // The locked Points Tab and pre-check keep ComputaGame's values, then unlock.
        {"Sentinel after ComputaGame", {ComputaGame, Sentinel}, {"0", "Track 2", "Down", "Up", 1, false, true, true, false}},
        {"Calvera after ComputaGame", {ComputaGame, Calvera}, {"0", "Track 1", "Down", "Up", 1, true, true, true, false}},
    };
    openWindow([&](frmTcpConfig& f) {
        // Taken before anything is changed, this is also what each Cancel must bring back.
        const Shown viewing = shownOf(f);
        // Not while viewing: the list set by code changes nothing else.
        f.cboGamingInterface->setListIndex(Calvera);
        EXPECT_EQ(shownOf(f), viewing);
        // Picks the register again, so that the list, left on Calvera by the step above, is back
        // on the stored Dacom before the first case.
        f.cbRegno_Click();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The same button starts an edit and, pressed during one, acts as Ok. Here it starts
            // the edit, which is what lets the presets run.
            f.btEdit_Click();
            for (int i : c.chosen)
                f.cboGamingInterface->setListIndex(i);
            EXPECT_EQ(shownOf(f), c.want);
            // The number of decimals for points and levels follows the Points Tab just preset, so
            // "2" must give 2.
            EXPECT_EQ(f.decimals(), c.want.pointsTab.toInt());
            f.btCancel_Click();
            EXPECT_EQ(shownOf(f), viewing) << "Cancel shows the stored row, no presets";
        }
        close(f);
    });
}

TEST_F(TcpConfigGaming, AChangeOfInterfaceShowsTheStoredLevelsInTheNewDecimals)
{
    openWindow([&](frmTcpConfig& f) {
        ASSERT_EQ(f.txtGamingAccrueMinLevel->Text(), QStringLiteral("123.4"));
        f.btEdit_Click();
        // This entry is lost on purpose. The change of interface formats the stored level again,
        // so the next check finds 12.34 and nothing made from the 7.
        f.txtGamingAccrueMinLevel->setText(QStringLiteral("7"));
        f.cboGamingInterface->setListIndex(Sentinel);
        EXPECT_EQ(f.txtGamingAccrueMinLevel->Text(), QStringLiteral("12.34"));
        f.cboGamingInterface->setListIndex(Calvera);
        EXPECT_EQ(f.txtGamingAccrueMinLevel->Text(), QStringLiteral("1234"));

        // The arrow keys apply every entry passed: Calvera's track stays for Dacom.
        f.cboGamingInterface->setListIndex(TurboBonus);
        // The page with the list has to be in front, since a widget on a hidden page can't hold
        // the focus that press relies on.
        f.SSTabGaming->setTab(0);
        focus(f.cboGamingInterface);
        // From Turbo Bonus, entry 1, the first press reaches Calvera, which sets Points Tab 0 and
        // Track 1. The second reaches Dacom, which sets Points Tab 2 and leaves the track.
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        EXPECT_EQ(f.cboGamingInterface->ListIndex(), int(Dacom));
        EXPECT_EQ(f.cboMCRTrack->Text(), QStringLiteral("Track 1"));
        EXPECT_EQ(f.cboGamingPointsTab->Text(), QStringLiteral("2"));

        // A preset may be changed afterwards, and Ok stores what is shown.
        f.cboGamingInterface->setListIndex(Calvera);
        // Calvera has just preset 0. The 1 picked here must survive Ok, which shows that saving
        // doesn't run the preset again.
        f.cboGamingPointsTab->setListIndex(1);
        // During an edit this is Ok. EditState 0 afterwards means the row was accepted and the
        // window is viewing again.
        f.btEdit_Click();
        ASSERT_EQ(EditState, 0);
        close(f);
    });
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingInterface")), QVariant(QStringLiteral("2")));
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingPointsTab")).toInt(), 1);
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingMcrTrack")).toInt(), 1);
    // The level comes back as 1234 although it was shown with differing decimals on the way, and
    // the discarded 7 has left no trace.
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingAccrueMinLevel")).toInt(), 1234);
}

// The stored Points Tab 1 and Track 3 are not what ComputaGame's preset would give, which is 0 and
// Track 2. Starting an edit must therefore apply the locks of the interface but leave its values
// alone; presets belong to a change of the list.
TEST_F(TcpConfigGaming, EditingAStoredComputaGameRowKeepsItsLockWithoutPresets)
{
    setConfig(kRegno, {{"GamingInterface", "5"}, {"GamingPointsTab", 1}});
    openWindow([&](frmTcpConfig& f) {
        f.btEdit_Click();
        EXPECT_EQ(shownOf(f), (Shown{"1", "Track 3", "4/5", "Down", 0, false, false, false, true}));
        f.btCancel_Click();
        close(f);
    });
}

// The cases run within one edit and build on each other: a range that passes locks the boxes
// again, while one that fails leaves them open for the next case. HandleTransIdValidate is called
// directly first, then through the button where the outcome calls for it.
TEST_F(TcpConfigGaming, EditIdsUnlocksTheRangeAndOkChecksIt)
{
    storeRange(1000, 2000, 1500);
    struct Case {
        const char *low, *high, *current;
        // 0 means the range is accepted, 1 that low is above high, 2 that current lies outside the
        // two, and 3 that a box holds no number from 0 to 1000000. Equal values pass, as
        // 500/500/500 shows.
        int16_t answer;
        const char* message;  // null: none
        // Null for answers 1 and 2, whose title isn't checked.
        const char* title;    // of a number check's message
        const char* focused;  // the box given the focus
        // The check rewrites what it can read: "12.7" becomes 13 and "1000000" becomes 1,000,000,
        // even if the range then fails. A text that fails the number check, such as "x" or
        // "1000001", stays as typed.
        const char *lowShown, *highShown, *currentShown;
    } cases[] = {
        {"500", "500", "500", 0, nullptr, nullptr, nullptr, "500", "500", "500"},
        {"1000000", "1000000", "1000000", 0, nullptr, nullptr, nullptr, "1,000,000", "1,000,000", "1,000,000"},
        {"1500", "2,000", "12.7", 2, "Transaction ID Current must be", nullptr, "txtGamingTransIdCurrent",
         "1,500", "2,000", "13"},
        {"12.7", "20", "13", 0, nullptr, nullptr, nullptr, "13", "20", "13"},
        {"1000001", "5", "5", 3, "Please enter a valid number from 0 to 1000000", "Edit Transaction ID Low",
         "txtGamingTransIdLow", "1000001", "5", "5"},
        {"1", "x", "5", 3, "Please enter a valid number from 0 to 1000000", "Edit Transaction ID High",
         "txtGamingTransIdHigh", "1", "x", "5"},
        {"1", "9", "", 3, "Please enter a valid number from 0 to 1000000", "Edit Transaction ID Current",
         "txtGamingTransIdCurrent", "1", "9", ""},
        {"10", "5", "7", 1, "Transaction ID Low must be", nullptr, "txtGamingTransIdLow", "10", "5", "7"},
        {"10", "20", "25", 2, "Transaction ID Current must be", nullptr, "txtGamingTransIdCurrent", "10", "20",
         "25"},
    };
    openWindow([&](frmTcpConfig& f) {
        EXPECT_EQ(f.txtGamingTransIdLow->Text(), QStringLiteral("1,000"));
        EXPECT_TRUE(Enabled(f.fraTransactionIDs));
        EXPECT_FALSE(f.cmdEditTransactionID->isEnabled()) << "never while viewing";
        f.btEdit_Click();
        ASSERT_TRUE(f.cmdEditTransactionID->isEnabled());
        // Starting the edit enables the button but not the boxes; these wait for "Edit ID's".
        EXPECT_FALSE(Enabled(f.txtGamingTransIdLow));
        f.SSTabGaming->setTab(0);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.low) + "/" + c.high + "/" + c.current);
            // After a failing case the button still reads "OK" and the boxes are open, so the
            // unlocking is skipped.
            if (f.cmdEditTransactionID->Caption() == QLatin1String("Edit ID's")) {
                focus(f.cmdEditTransactionID);
                press(Qt::Key_Space);
                EXPECT_EQ(QApplication::focusWidget(), f.txtGamingTransIdLow);
            }
            ASSERT_EQ(f.cmdEditTransactionID->Caption(), QStringLiteral("OK"));
            EXPECT_EQ(f.cmdEditTransactionID->toolTip(),
                      QStringLiteral("Accept the changes to the Transaction ID's  NB: this does not write data back "
                                     "to the database!"));
            f.txtGamingTransIdLow->setText(QString::fromLatin1(c.low));
            f.txtGamingTransIdHigh->setText(QString::fromLatin1(c.high));
            f.txtGamingTransIdCurrent->setText(QString::fromLatin1(c.current));
            // Another page shown: a failed number check brings the range's pages back.
            f.SSTabTcp->setTab(1);
            // Takes the focus away from the range, so that finding it on a range box later proves
            // that the check or the button put it there.
            focus(f.cboModemRetries);
            // The list of prompts keeps growing over the cases, so what counts is the difference
            // from this size.
            const size_t before = dialogs->prompts().size();
            // The answer has to be waiting before the call, because the message comes up inside
            // it.
            if (c.message)
                dialogs->answer(vbOK, QString::fromLatin1(c.message));
            EXPECT_EQ(f.HandleTransIdValidate(), c.answer);
            EXPECT_EQ(f.txtGamingTransIdLow->Text(), QString::fromLatin1(c.lowShown));
            EXPECT_EQ(f.txtGamingTransIdHigh->Text(), QString::fromLatin1(c.highShown));
            EXPECT_EQ(f.txtGamingTransIdCurrent->Text(), QString::fromLatin1(c.currentShown));
            // No new prompt may have come up. The click then accepts the range, which locks the
            // boxes and turns the button back into "Edit ID's".
            if (!c.message) {
                EXPECT_EQ(dialogs->prompts().size(), before);
                f.SSTabTcp->setTab(3);
                f.cmdEditTransactionID->click();
                EXPECT_EQ(f.cmdEditTransactionID->Caption(), QStringLiteral("Edit ID's"));
                EXPECT_EQ(f.cmdEditTransactionID->toolTip(),
                          QStringLiteral("Warning - edit these settings with care, as they must be unique for each "
                                         "ECR in the Site!"));
                EXPECT_FALSE(Enabled(f.txtGamingTransIdLow));
                EXPECT_FALSE(Enabled(f.txtGamingTransIdCurrent));
                continue;
            }
            ASSERT_EQ(dialogs->prompts().size(), before + 1);
            const DialogPrompt& p = dialogs->prompts().back();
            EXPECT_TRUE(p.text.startsWith(QString::fromLatin1(c.message))) << p.text.toStdString();
            EXPECT_EQ(p.icon(), vbExclamation);
            // A failed number check goes to the offending box by itself: it brings both tabs back
            // to the range's pages and moves the focus there.
            if (c.answer == 3) {
                EXPECT_EQ(p.title, QString::fromLatin1(c.title));
                EXPECT_EQ(f.SSTabTcp->Tab(), 3);
                EXPECT_EQ(f.SSTabGaming->Tab(), 0);
                EXPECT_EQ(QApplication::focusWidget(), f.findChild<QWidget*>(QString::fromLatin1(c.focused)));
            } else {
                EXPECT_EQ(f.SSTabTcp->Tab(), 1) << "the range messages keep the pages";
                // The button's "OK" puts the focus on the box named.
                f.SSTabTcp->setTab(3);
                // The click runs the check a second time and so raises the same message again,
                // which needs an answer of its own.
                dialogs->answer(vbOK, QString::fromLatin1(c.message));
                f.cmdEditTransactionID->click();
                EXPECT_TRUE(f.entryErrorSet());
                EXPECT_EQ(QApplication::focusWidget(), f.findChild<QWidget*>(QString::fromLatin1(c.focused)));
            }
            EXPECT_EQ(f.cmdEditTransactionID->Caption(), QStringLiteral("OK"));
            EXPECT_TRUE(Enabled(f.txtGamingTransIdLow)) << "the boxes stay unlocked";
            f.SSTabTcp->setTab(3);
        }
        // "OK" wrote nothing; Cancel brings back the stored range, locked.
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingTransIdLow")).toInt(), 1000);
        // The last case failed, so Cancel is tried here with the boxes open and 10/20/25 in them.
        f.btCancel_Click();
        EXPECT_EQ(f.txtGamingTransIdLow->Text(), QStringLiteral("1,000"));
        EXPECT_EQ(f.txtGamingTransIdCurrent->Text(), QStringLiteral("1,500"));
        EXPECT_FALSE(Enabled(f.txtGamingTransIdLow));
        EXPECT_FALSE(f.cmdEditTransactionID->isEnabled());
        EXPECT_EQ(f.cmdEditTransactionID->Caption(), QStringLiteral("Edit ID's"));
        close(f);
    });
}

// The unlocked state belongs to the edit and not to the interface: leaving Calvera closes the
// frame and the button around the boxes, and coming back finds the boxes still open.
TEST_F(TcpConfigGaming, TheUnlockedRangeOutlivesAnInterfaceChangeAndOkStoresIt)
{
    storeRange(1000, 2000, 1500);
    openWindow([&](frmTcpConfig& f) {
        f.btEdit_Click();
        f.cmdEditTransactionID_Click();
        f.cboGamingInterface->setListIndex(Dacom);
        EXPECT_FALSE(Enabled(f.fraTransactionIDs));
        EXPECT_FALSE(f.cmdEditTransactionID->isEnabled());
        // Enabled gives the box's own setting, which stays on inside the disabled frame. Qt's
        // isEnabled, used further down once Calvera is back, counts the frame as well.
        EXPECT_TRUE(Enabled(f.txtGamingTransIdLow));
        EXPECT_EQ(f.cmdEditTransactionID->Caption(), QStringLiteral("OK"));
        // A failing box enabled inside the disabled frame is selected, not focused.
        f.SSTabGaming->setTab(0);
        // With low still at 1000, a high of 5 makes Ok fail.
        f.txtGamingTransIdHigh->setText(QStringLiteral("5"));
        // Gives the focus to a box outside the range, so that the check after Ok can tell that it
        // didn't move.
        focus(f.txtGamingSystemID);
        dialogs->answer(vbOK, kLowAboveHigh);
        f.btEdit_Click();
        EXPECT_EQ(EditState, 1);
        EXPECT_EQ(QApplication::focusWidget(), f.txtGamingSystemID);
        EXPECT_EQ(f.txtGamingTransIdLow->SelLength(), f.txtGamingTransIdLow->Text().size());
        f.cboGamingInterface->setListIndex(Calvera);
        EXPECT_TRUE(f.txtGamingTransIdLow->isEnabled());
        // Current 2000 lies between 1500 and 2500, so this Ok goes through.
        f.txtGamingTransIdLow->setText(QStringLiteral("1500"));
        f.txtGamingTransIdHigh->setText(QStringLiteral("2500"));
        f.txtGamingTransIdCurrent->setText(QStringLiteral("2000"));
        // Ok checks the range last and locks it again.
        f.btEdit_Click();
        ASSERT_EQ(EditState, 0);
        EXPECT_EQ(f.txtGamingTransIdLow->Text(), QStringLiteral("1,500"));
        EXPECT_FALSE(Enabled(f.txtGamingTransIdLow));
        EXPECT_EQ(f.cmdEditTransactionID->Caption(), QStringLiteral("Edit ID's"));
        EXPECT_FALSE(f.cmdEditTransactionID->isEnabled());
        close(f);
    });
    // Pressing the window's Ok is what writes the range; the "OK" of the range button doesn't.
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingTransIdLow")).toInt(), 1500);
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingTransIdHigh")).toInt(), 2500);
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingTransIdCurrent")).toInt(), 2000);
}

// The row holds low 10 above high 5 under RovanPoints, where the boxes are locked. Ok refuses it
// all the same, even though the edit only touched the server port.
TEST_F(TcpConfigGaming, OkChecksTheStoredRangeWhateverTheInterface)
{
    storeRange(10, 5, 7, RovanPoints);
    openWindow([&](frmTcpConfig& f) {
        EXPECT_FALSE(Enabled(f.fraTransactionIDs));
        f.btEdit_Click();
        f.txtGamingServerPort->setText(QStringLiteral("81"));
        dialogs->answer(vbOK, kLowAboveHigh);
        f.btEdit_Click();
        EXPECT_EQ(EditState, 1);
        EXPECT_TRUE(f.entryErrorSet());
        // The two characters selected are the whole of "10".
        EXPECT_EQ(f.txtGamingTransIdLow->SelLength(), 2) << "locked: selected, not focused";
        EXPECT_NE(QApplication::focusWidget(), f.txtGamingTransIdLow);
        // Only Calvera unlocks the boxes to mend it.
        f.cboGamingInterface->setListIndex(Calvera);
        f.cmdEditTransactionID_Click();
        // Low, high and current are now all 10, which passes because the limits themselves are
        // allowed.
        f.txtGamingTransIdHigh->setText(QStringLiteral("10"));
        f.txtGamingTransIdCurrent->setText(QStringLiteral("10"));
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        close(f);
    });
    // The port typed before the refused Ok is still in the window when the second Ok saves.
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingServerPort")).toInt(), 81);
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingTransIdHigh")).toInt(), 10);
}

}  // namespace
