// The TCP/IP configuration window's entry checks: the rate and points checks
// on leaving a box, the address and telephone checks, the order Ok checks in
// with a single message, the points decimals list and the focus colours.

#include "tcp_config_fixture.h"
#include "leave_box.h"

#include "common/forms/gui_common.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QTest>

using namespace platform::forms;

namespace {

// Opens the configuration window on one seeded register and drives it as a dealer would, through
// focus changes, keys, clicks and direct calls of its handlers. btEdit_Click has two roles: the
// first call starts an edit, the next one is Ok and tries to store it, with EditState at 1 while
// editing and 0 once the edit has ended. An expected message is queued with dialogs->answer before
// the action that raises it, and a count taken just before shows that exactly one came. What
// reached the table is read back with stored(), apart from what the boxes show.
const QString kRegno = QStringLiteral("000012");
// The whole message with a decimal point. The regional test queues its own bounds, since under a
// comma locale the same limit is written 999,999999.
const QString kRateBounds = QStringLiteral("Please enter a valid number from 0 to 999.999999");
// Colours are VB longs with red in the lowest byte, then green, then blue. 0x00FFFF therefore has
// red and green full and is yellow; read as RGB it would be cyan.
constexpr long kYellow = 0x00FFFF;
constexpr long kWhite = 0xFFFFFF;

// Adds to the fixture a register with known points settings and the helpers that move between
// boxes. A widget on a hidden page cannot take the focus, so the helpers turn the pages first.
class TcpConfigChecks : public TcpConfigFixture {
protected:
    void SetUp() override
    {
        TcpConfigFixture::SetUp();
        addTcpRegister(kRegno, QStringLiteral("Bar"));
        // With two points decimals the stored levels are hundredths: 1500 is shown as 15.00 and
        // 700 as 7.00. The points list test relies on both numbers.
        addConfig(kRegno, {{"GamingPointsTab", 2}, {"GamingRedeemMinLevel", 1500}, {"GamingAccrueMultiple", 700}});
    }
    // The page of the tab controls that shows w.
    static void showPageOf(frmTcpConfig& f, QWidget* w)
    {
        // Both tab controls are tested at each index, so a widget that lies under pages of both
        // gets both turned. The two controls must have pages 0 to 3, as page(i) is used directly.
        for (int i = 0; i < 4; ++i) {
            if (f.SSTabTcp->page(i)->isAncestorOf(w))
                f.SSTabTcp->setTab(i);
            if (f.SSTabGaming->page(i)->isAncestorOf(w))
                f.SSTabGaming->setTab(i);
        }
    }
    // Types into box and moves the focus on to next, as a click does.
    void leave(frmTcpConfig& f, TextBox* box, const QString& text, QWidget* next)
    {
        // The page comes first, then the focus, then the text. Without the page turned the box
        // would not hold the focus, and moving on would not run its check.
        showPageOf(f, box);
        focus(box);
        // A failed ASSERT returns from this helper alone; the calling test runs on and reports its
        // own failures after it.
        ASSERT_EQ(QApplication::focusWidget(), box);
        type(box, text);
        focus(next);
    }
    size_t messages() const { return dialogs->prompts().size(); }
};

// All cases share one window and one edit, so a refused box has to be put right before the next
// case can move the focus freely.
TEST_F(TcpConfigChecks, RateAndPointsBoxesAreCheckedWhenLeft)
{
    // A rate that passes is rewritten with three whole digits and six decimals: 1.5 becomes
    // 001.500000 and 12.3456789 is rounded to 012.345679. Levels round halves to even, so 0.125
    // becomes 0.12 but 0.375 becomes 0.38. The bound applies to the typed value, not the rounded
    // one: 9999.991 is refused although it would round to 9999.99. An empty level is refused too.
    struct Case {
        const char* box;
        const char* typed;
        const char* shown;    // after a pass, or the text kept after a refusal
        const char* message;  // null: passes
        const char* title;
        bool selected;  // the whole text selected after a refusal
    } cases[] = {
        {"txtGamingAccrueConv", "1.5", "001.500000", nullptr, nullptr, false},
        {"txtGamingAccrueConv", "12.3456789", "012.345679", nullptr, nullptr, false},
        {"txtGamingAccrueConv", "0", "000.000000", nullptr, nullptr, false},
        {"txtGamingAccrueConv", "1000", "1000", "0 to 999.999999", "Edit Accrue Conversion Rate", false},
        {"txtGamingAccrueConv", "-0.1", "-0.1", "0 to 999.999999", "Edit Accrue Conversion Rate", false},
        {"txtGamingAccrueConv", "abc", "abc", "0 to 999.999999", "Edit Accrue Conversion Rate", false},
        {"txtGamingRedeemConv", "abc", "abc", "0 to 999.999999", "Edit Redeem Conversion Rate", true},
        {"txtGamingRedeemConv", "999.999999", "999.999999", nullptr, nullptr, false},
        // two points decimals
        {"txtGamingAccrueMultiple", "0.125", "0.12", nullptr, nullptr, false},
        {"txtGamingAccrueMultiple", "0.375", "0.38", nullptr, nullptr, false},
        {"txtGamingRedeemMinLevel", "12.3", "12.30", nullptr, nullptr, false},
        {"txtGamingRedeemMaxLevel", "9999.99", "9999.99", nullptr, nullptr, false},
        {"txtGamingRedeemMaxLevel", "9999.991", "9999.991", "0.00 to 9999.99", "TCP/IP Configuration", true},
        {"txtGamingRedeemMultiple", "", "", "0.00 to 9999.99", "TCP/IP Configuration", true},
        // no check of its own: Ok checks it
        {"txtGamingAccrueMinLevel", "abc", "abc", nullptr, nullptr, false},
    };
    openWindow([&](frmTcpConfig& f) {
        f.btEdit_Click();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.box) + " " + c.typed);
            // Boxes are found by their object name, so the names in the table must match those the
            // window gives its controls.
            auto* box = f.findChild<TextBox*>(QString::fromLatin1(c.box));
            // The list of the same page takes the focus next.
            QWidget* next = f.SSTabGaming->page(1)->isAncestorOf(box) ? static_cast<QWidget*>(f.cboGamingAccrueAcc)
                                                                       : f.cboGamingRedeemAcc;
            // Counted afresh for each case, because the prompts of earlier cases stay in the list.
            const size_t before = messages();
            // The answer is queued with the bounds alone; the full sentence is compared after the
            // prompt has been shown.
            if (c.message)
                dialogs->answer(vbOK, QString::fromLatin1(c.message));
            leave(f, box, QString::fromLatin1(c.typed), next);
            EXPECT_EQ(box->Text(), QString::fromLatin1(c.shown));
            if (!c.message) {
                EXPECT_EQ(messages(), before);
                // A check that passes must let the focus reach the list, not just stay silent.
                EXPECT_EQ(QApplication::focusWidget(), next);
                continue;
            }
            ASSERT_EQ(messages(), before + 1);
            EXPECT_EQ(dialogs->prompts().back().text, QStringLiteral("Please enter a valid number from ") +
                                                          QString::fromLatin1(c.message));
            EXPECT_EQ(dialogs->prompts().back().title, QString::fromLatin1(c.title));
            EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
            EXPECT_EQ(QApplication::focusWidget(), box) << "the focus stays";
            EXPECT_TRUE(f.entryErrorSet());
            // In an empty box the selection and the text both have length 0, so the comparison
            // would hold whether or not the check selected anything.
            if (!box->Text().isEmpty()) {
                // For the accrue rate, selected is false: the refused text stays but must not be
                // wholly selected, while the redeem rate and the levels select it all.
                EXPECT_EQ(box->SelLength() == box->Text().size(), c.selected);
            }
            // 1 lies within the bounds of the rates and of the levels, so this leave passes and
            // the next case starts without a refused box holding the focus.
            type(box, QStringLiteral("1"));
            focus(next);
        }
        // Drops the entries of all the cases, so the window is closed outside an edit and nothing
        // is stored.
        f.btCancel_Click();
        close(f);
    });
}

// A refused rate, left by each of the ways a dealer leaves it: the keys and
// clicks that move the focus run its check, Escape and Cancel run none, Enter
// on Ok runs the record check once.
TEST_F(TcpConfigChecks, ARefusedRateByKeyAndMouse)
{
    // A new window is opened for each way of leaving, so no focus, text or error flag carries over
    // from the one before.
    for (const testsupport::LeaveCase& c : testsupport::kRecordWindowLeaves) {
        SCOPED_TRACE(c.name);
        openWindow([&](frmTcpConfig& f) {
            // Real clicks are used here instead of calling the handlers, because the focus change
            // that comes with a click is what is being tested.
            QTest::mouseClick(f.btEdit, Qt::LeftButton);
            ASSERT_EQ(EditState, 1);
            TextBox* box = f.txtGamingAccrueConv;
            showPageOf(f, box);
            QTest::mouseClick(box, Qt::LeftButton);
            // Lets pending events run before the focus is read; the same is done after the leave
            // below.
            doEvents();
            ASSERT_EQ(QApplication::focusWidget(), box);
            type(box, QStringLiteral("abc"));
            const size_t before = messages();
            // The ways marked as not refused queue no answer, and the count below must then stay
            // the same.
            if (c.refused)
                dialogs->answer(vbOK, kRateBounds);
            testsupport::leaveBox(c.by, box, f.btCancel, f.cboGamingAccrueAcc);
            doEvents();
            // An exact count also catches a check that runs twice, for instance once for the lost
            // focus and once more for Ok.
            EXPECT_EQ(messages(), before + (c.refused ? 1 : 0));
            // A refusal keeps the edit open. The other ways end it, which is why they are expected
            // at 0.
            EXPECT_EQ(EditState, c.refused ? 1 : 0);
            if (c.refused) {
                EXPECT_EQ(QApplication::focusWidget(), box);
                EXPECT_EQ(box->Text(), QStringLiteral("abc"));
                // Cancel must get out of the box although the refused text is still in it and the
                // click would move the focus away.
                QTest::mouseClick(f.btCancel, Qt::LeftButton);
            }
            // By now the edit has been cancelled in both branches, either by the leave itself or
            // by the click above, so the typed text must have been replaced.
            EXPECT_NE(box->Text(), QStringLiteral("abc"));
            close(f);
        });
    }
}

// Runs the same row under a comma locale and a point locale. The shown texts differ, but the
// numbers stored at the end must be the same.
TEST_F(TcpConfigChecks, NumbersAreShownAndTypedWithTheRegionalSeparators)
{
    // 1500000 millionths are a rate of 1.5. 15000 is long enough to need a group separator, which
    // is the character the other locale uses for decimals.
    setConfig(kRegno, {{"GamingAccrueConv", 1500000},
                       {"GamingTransIdLow", 15000},
                       {"GamingTransIdCurrent", 15000},
                       {"GamingTransIdHigh", 20000}});
    // A rate loaded from the row has no leading zeros, as in 1.500000, while one that has passed
    // its entry check is padded, as in 002.500000. The expected texts therefore differ in form.
    struct Case {
        QLocale locale;
        const char *rate, *grouped, *level;  // as shown
        const char *other, *bounds;          // the other locale's entry is refused with these bounds
        const char *typed, *entered;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "1,500000", "15.000", "15,00", "2.5", "0 to 999,999999", "2,5",
         "002,500000"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "1.500000", "15,000", "15.00", "2,5", "0 to 999.999999",
         "2.5", "002.500000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // Made before the window opens and alive until the end of the pass, so loading, typing and
        // storing all happen under the one locale.
        testsupport::RegionalSettings regional(c.locale);
        openWindow([&](frmTcpConfig& f) {
            EXPECT_EQ(f.txtGamingAccrueConv->Text(), QString::fromLatin1(c.rate));
            EXPECT_EQ(f.txtGamingTransIdLow->Text(), QString::fromLatin1(c.grouped));
            EXPECT_EQ(f.txtGamingRedeemMinLevel->Text(), QString::fromLatin1(c.level));
            f.btEdit_Click();
            // Under German settings 2.5 must be refused, not read as 25 by taking the point for a
            // group separator; under US settings the same holds for 2,5.
            dialogs->answer(vbOK, QString::fromLatin1(c.bounds));
            leave(f, f.txtGamingAccrueConv, QString::fromLatin1(c.other), f.cboGamingAccrueAcc);
            EXPECT_EQ(QApplication::focusWidget(), f.txtGamingAccrueConv);
            // The focus is still in the box after the refusal, so the correction is typed straight
            // in and checked by the focus change that follows.
            type(f.txtGamingAccrueConv, QString::fromLatin1(c.typed));
            focus(f.cboGamingAccrueAcc);
            EXPECT_EQ(f.txtGamingAccrueConv->Text(), QString::fromLatin1(c.entered));
            f.btEdit_Click();
            EXPECT_EQ(EditState, 0);
            close(f);
        });
        // 2,5 and 2.5 both give 2.5 x 1000000 = 2500000. The untouched boxes are read back as
        // well: 15.000 must return as 15000 and not 15, and 15,00 as 1500.
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingAccrueConv")).toInt(), 2500000);
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingTransIdLow")).toInt(), 15000);
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingRedeemMinLevel")).toInt(), 1500);
        // The next pass expects the rate to load as 1.500000 again, so the value stored by this
        // pass is undone.
        setConfig(kRegno, {{"GamingAccrueConv", 1500000}});
    }
}

TEST_F(TcpConfigChecks, AddressAndTelephoneBoxesTakeOnlyWhatTheRegisterReads)
{
    // The checks are called through member pointers, so many texts can be tried and the Cancel
    // result read without moving the focus. The path through a real focus change is tried once
    // further down.
    struct Box {
        const char* name;
        void (frmTcpConfig::*check)(bool&);
        const char* message;
    } boxes[] = {
        {"txtGatewayAddress", &frmTcpConfig::txtGatewayAddress_Validate, "Please enter a valid Gateway IP Address."},
        {"txtDNSServerAddress", &frmTcpConfig::txtDNSServerAddress_Validate,
         "Please enter a valid DNS Server IP Address."},
        {"txtTLogServerAddress", &frmTcpConfig::txtTLogServerAddress_Validate,
         "Please enter a valid T-Log Server IP Address."},
        {"txtGamingServerAddress", &frmTcpConfig::txtGamingServerAddress_Validate,
         "Please enter a valid Gaming Server IP Address."},
    };
    // An empty box and the all-zero address both pass, and parts may carry leading zeros.
    const char* pass[] = {"", "0.0.0.0", "192.168.1.10", "010.001.002.003"};
    // Blanks around the address are refused, even around 0.0.0.0. Apart from the all-zero address,
    // a first part of 0 and a last part of 0 or 255 are refused, as is 256. The remaining texts
    // have too few parts, too many, or an empty one.
    const char* refuse[] = {" 0.0.0.0", "0.0.0.0 ", "10.0.0.0",   "0.1.2.3", "10.0.0.255",
                            "10.0.0.256", "10.0.1",   "10.0.0.1.2", "10..0.1", "123"};
    openWindow([&](frmTcpConfig& f) {
        f.btEdit_Click();
        // A null message means the text must pass. Otherwise it is both the answer queued and the
        // exact text expected.
        auto run = [&](TextBox* box, void (frmTcpConfig::*check)(bool&), const QString& text, const char* message) {
            SCOPED_TRACE(box->objectName().toStdString() + " '" + text.toStdString() + "'");
            box->setText(text);
            // Starts from a known caret position, so the full selection expected after a refusal
            // is the work of the check.
            box->setSelStart(0);
            const size_t before = messages();
            if (message)
                dialogs->answer(vbOK, QString::fromLatin1(message));
            // As in a VB Validate event, the check reports through this argument: true holds the
            // focus in the box. It starts false so that a pass is told apart from a refusal.
            bool Cancel = false;
            (f.*check)(Cancel);
            EXPECT_EQ(Cancel, message != nullptr);
            EXPECT_EQ(f.entryErrorSet(), message != nullptr);
            EXPECT_EQ(box->Text(), text) << "never rewritten";
            if (!message) {
                EXPECT_EQ(messages(), before);
                return;
            }
            ASSERT_EQ(messages(), before + 1);
            EXPECT_EQ(dialogs->prompts().back().text, QString::fromLatin1(message));
            EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Entry Error"));
            EXPECT_EQ(dialogs->prompts().back().buttons, vbExclamation | vbOKOnly);
            EXPECT_EQ(box->SelStart(), 0);
            EXPECT_EQ(box->SelLength(), text.size());
        };
        for (const Box& b : boxes) {
            auto* box = f.findChild<TextBox*>(QString::fromLatin1(b.name));
            for (const char* t : pass)
                run(box, b.check, QString::fromLatin1(t), nullptr);
            for (const char* t : refuse)
                run(box, b.check, QString::fromLatin1(t), b.message);
        }
        const char* phoneMessage = "Please enter a valid Telephone Number.";
        // Digits alone or nothing pass. A blank or a hyphen between digits is refused, and three
        // spaces do not count as an empty box.
        for (const char* t : {"", "0123456"})
            run(f.txtISPPhoneNumber, &frmTcpConfig::txtISPPhoneNumber_Validate, QString::fromLatin1(t), nullptr);
        for (const char* t : {"02 9999", "02-9999", "   "})
            run(f.txtISPPhoneNumber, &frmTcpConfig::txtISPPhoneNumber_Validate, QString::fromLatin1(t), phoneMessage);

        // A check that has failed clears entryError when it runs again.
        f.txtDNSServerAddress->setText(QStringLiteral("1.2.3.4"));
        bool Cancel = false;
        // entryError is one flag shared by the checks. It is still set from the telephone number
        // refused just above, and a passing address check clears it.
        f.txtDNSServerAddress_Validate(Cancel);
        EXPECT_FALSE(f.entryErrorSet());

        // Leaving a box runs its check; the SMTP server box has none.
        dialogs->answer(vbOK, QString::fromLatin1(boxes[0].message));
        const size_t before = messages();
        // Here the check is reached by the focus change itself, and the focus must come back to
        // the box.
        leave(f, f.txtGatewayAddress, QStringLiteral("10.0.0.0"), f.txtDNSServerAddress);
        EXPECT_EQ(messages(), before + 1);
        EXPECT_EQ(QApplication::focusWidget(), f.txtGatewayAddress);
        // An empty address passes, so the focus can leave this box for the SMTP server without a
        // second message.
        type(f.txtGatewayAddress, QString());
        leave(f, f.txtSMTPServer, QStringLiteral("not an address"), f.txtEmailRecipient);
        EXPECT_EQ(messages(), before + 1);

        // While cancelling every address passes.
        f.btCancel_Click();
        // The flag stays set after Cancel has returned, and the direct calls below depend on that.
        ASSERT_TRUE(f.usrCancelSet());
        f.txtGatewayAddress->setText(QStringLiteral("bad"));
        f.txtISPPhoneNumber->setText(QStringLiteral("bad"));
        Cancel = false;
        f.txtGatewayAddress_Validate(Cancel);
        f.txtISPPhoneNumber_Validate(Cancel);
        EXPECT_FALSE(Cancel);
        EXPECT_FALSE(f.entryErrorSet());
        EXPECT_EQ(messages(), before + 1);
        // Loads the register's row again, which replaces the two bad texts before the window
        // closes.
        f.cbRegno_Click();
        close(f);
    });
}

// Each case in the table breaks two entries at once, and the message must be for the one the
// record check reaches first. The cases fix these steps: levels and rates come before addresses,
// DNS before gateway, and the T-Log server before the telephone number.
TEST_F(TcpConfigChecks, OkStopsAtTheFirstFailingEntryWithOneMessage)
{
    struct Case {
        const char* name;
        // The entries are set in this order, which need not be the order of the checks: in the
        // level case the address is set first but the level is reported.
        QList<QPair<const char*, const char*>> typed;
        const char* message;
        const char* focused;
    } cases[] = {
        {"DNS before gateway",
         {{"txtDNSServerAddress", "123"}, {"txtGatewayAddress", "10.0.0.0"}},
         "Please enter a valid DNS Server IP Address.",
         "txtDNSServerAddress"},
        {"a level before an address",
         {{"txtDNSServerAddress", "123"}, {"txtGamingAccrueMinLevel", "abc"}},
         "Please enter a valid number from 0.00 to 9999.99",
         "txtGamingAccrueMinLevel"},
        {"a rate before an address",
         {{"txtGamingServerAddress", "x"}, {"txtGamingRedeemConv", "1000"}},
         "Please enter a valid number from 0 to 999.999999",
         "txtGamingRedeemConv"},
        {"the telephone after the addresses",
         {{"txtISPPhoneNumber", "02 9999"}, {"txtTLogServerAddress", "1.2.3"}},
         "Please enter a valid T-Log Server IP Address.",
         "txtTLogServerAddress"},
    };
    openWindow([&](frmTcpConfig& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            f.btEdit_Click();
            // Takes the focus out of the entry boxes, so that finding it in the failing box later
            // proves Ok moved it there.
            focus(f.btEdit);
            for (const auto& [box, text] : c.typed)
                f.findChild<TextBox*>(QString::fromLatin1(box))->setText(QString::fromLatin1(text));
            auto* failing = f.findChild<TextBox*>(QString::fromLatin1(c.focused));
            // Ok can move the focus only to a box whose page is showing; the hidden page is tried
            // separately below.
            showPageOf(f, failing);
            const size_t before = messages();
            dialogs->answer(vbOK, QString::fromLatin1(c.message));
            f.btEdit_Click();
            ASSERT_EQ(messages(), before + 1);
            EXPECT_EQ(dialogs->prompts().back().text, QString::fromLatin1(c.message));
            EXPECT_EQ(EditState, 1);
            EXPECT_TRUE(f.entryErrorSet());
            EXPECT_EQ(QApplication::focusWidget(), failing);
            EXPECT_EQ(failing->SelLength(), failing->Text().size());
            // The seeded row has nothing in this column, so a null value shows that the refused Ok
            // wrote nothing, not even the other entries.
            EXPECT_EQ(stored(kRegno, QStringLiteral("DNSServerAddress")), QVariant());
            // Throws away both bad texts, so the next case starts a new edit from the stored row.
            f.btCancel_Click();
        }

        // Enter in an invalid box that is not the first to fail: one message,
        // the focus moves on to the first without checking the box left.
        f.btEdit_Click();
        f.SSTabTcp->setTab(0);
        f.txtDNSServerAddress->setText(QStringLiteral("123"));
        focus(f.txtGatewayAddress);
        type(f.txtGatewayAddress, QStringLiteral("10.0.0.0"));
        const size_t before = messages();
        dialogs->answer(vbOK, QStringLiteral("Please enter a valid DNS Server IP Address."));
        // Return runs Ok while the focus is still in the gateway box. The gateway is invalid as
        // well, so checking it on the way out would raise a second message.
        press(Qt::Key_Return);
        EXPECT_EQ(messages(), before + 1);
        EXPECT_EQ(QApplication::focusWidget(), f.txtDNSServerAddress);

        // A failing box on a page not shown keeps no focus but has its text selected.
        f.txtDNSServerAddress->setText(QStringLiteral("1.2.3.4"));
        // The focus is still in the DNS box from the refusal above. Its text was made valid first,
        // so that changing page and focus does not run into its check.
        f.SSTabTcp->setTab(2);
        focus(f.txtSMTPServer);
        f.txtDNSServerAddress->setText(QStringLiteral("123"));
        dialogs->answer(vbOK, QStringLiteral("Please enter a valid DNS Server IP Address."));
        f.btEdit_Click();
        // Counted from before the Return key: one message then and one now.
        EXPECT_EQ(messages(), before + 2);
        EXPECT_EQ(QApplication::focusWidget(), f.txtSMTPServer);
        EXPECT_EQ(f.txtDNSServerAddress->SelLength(), 3);

        // Corrected, Ok stores.
        f.txtDNSServerAddress->setText(QStringLiteral("0.0.0.0"));
        f.txtGatewayAddress->setText(QStringLiteral("192.168.1.10"));
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        EXPECT_FALSE(f.entryErrorSet());
        EXPECT_EQ(stored(kRegno, QStringLiteral("GatewayAddress")), QVariant(QStringLiteral("192.168.1.10")));
        close(f);
    });
}

// Shows that the levels are recomputed from the stored row when the points list loses the focus,
// not when its position changes.
TEST_F(TcpConfigChecks, LeavingThePointsListShowsTheStoredLevelsInItsDecimals)
{
    openWindow([&](frmTcpConfig& f) {
        EXPECT_EQ(f.txtGamingRedeemMinLevel->Text(), QStringLiteral("15.00"));
        f.btEdit_Click();
        // Typed levels give way to the stored ones, also without a change.
        f.txtGamingAccrueMultiple->setText(QStringLiteral("20"));
        f.SSTabGaming->setTab(0);
        // Reads the palette afresh on each call, because the colour is expected to change between
        // calls.
        auto base = [&] { return f.cboGamingPointsTab->palette().color(QPalette::Base); };
        // Grey serves as a marker: a highlight on entry would replace it, so finding it unchanged
        // shows that gaining the focus does not colour the list.
        f.cboGamingPointsTab->setPalette([&] {
            QPalette p = f.cboGamingPointsTab->palette();
            p.setColor(QPalette::Base, Qt::gray);
            return p;
        }());
        focus(f.cboGamingPointsTab);
        EXPECT_EQ(base(), QColor(Qt::gray)) << "the list has no highlight";
        focus(f.txtGamingSystemID);
        EXPECT_EQ(base(), QColor(Qt::white));
        // The typed 20 is lost although the list was not changed: the stored 700 is shown again
        // with two decimals, 700 / 100 = 7.00.
        EXPECT_EQ(f.txtGamingAccrueMultiple->Text(), QStringLiteral("7.00"));

        focus(f.cboGamingPointsTab);
        // Position 0 means no decimals. The level must keep its two decimals while the list still
        // has the focus.
        f.cboGamingPointsTab->setListIndex(0);
        EXPECT_EQ(f.txtGamingRedeemMinLevel->Text(), QStringLiteral("15.00")) << "only leaving it counts";
        focus(f.txtGamingSystemID);
        EXPECT_EQ(f.decimals(), 0);
        // The divisor is ten to the power of the decimals, so 1 here, and the stored 1500 is shown
        // undivided.
        EXPECT_EQ(f.divisor(), 1);
        EXPECT_EQ(f.txtGamingRedeemMinLevel->Text(), QStringLiteral("1500"));
        f.btEdit_Click();
        ASSERT_EQ(EditState, 0);
        close(f);
    });
    // The stored number stays 1500 while the decimals go from 2 to 0. What was shown as 15.00 is
    // therefore 1500 from now on.
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingRedeemMinLevel")).toInt(), 1500);
    EXPECT_EQ(stored(kRegno, QStringLiteral("GamingPointsTab")).toInt(), 0);
}

// Follows the focus through text boxes, a check box and a list, as the three kinds are coloured
// differently.
TEST_F(TcpConfigChecks, TheEntryWithTheFocusIsYellow)
{
    openWindow([&](frmTcpConfig& f) {
        f.btEdit_Click();
        f.SSTabTcp->setTab(0);
        // A valid address, so the Tab key below can leave the box without a message. Its eight
        // characters are the selection length expected next.
        f.txtTLogServerAddress->setText(QStringLiteral("10.1.1.1"));
        focus(f.txtTLogServerAddress);
        EXPECT_EQ(f.txtTLogServerAddress->BackColor(), kYellow);
        EXPECT_EQ(f.txtTLogServerAddress->SelLength(), 8);
        press(Qt::Key_Tab);
        // The colours below are read from this check box, so the test stops here if the tab order
        // leads elsewhere.
        ASSERT_EQ(QApplication::focusWidget(), f.chkTLogSendingEnabled);
        EXPECT_EQ(f.txtTLogServerAddress->BackColor(), kWhite);
        EXPECT_EQ(f.chkTLogSendingEnabled->BackColor(), kYellow);
        press(Qt::Key_Tab);
        // A check box returns to the button face colour, not to white as the text boxes do.
        EXPECT_EQ(f.chkTLogSendingEnabled->BackColor(), vbButtonFace);

        // The password box selects its masked text too; lists stay uncoloured.
        f.SSTabTcp->setTab(1);
        f.txtISPPassword->setText(QStringLiteral("secret"));
        focus(f.txtISPPassword);
        EXPECT_EQ(f.txtISPPassword->BackColor(), kYellow);
        EXPECT_EQ(f.txtISPPassword->SelLength(), 6);
        // The list's own colour is noted first and compared after it gains the focus, so the test
        // needs no fixed value for it.
        const QColor before = f.cboModemRetries->palette().color(QPalette::Base);
        focus(f.cboModemRetries);
        EXPECT_EQ(f.cboModemRetries->palette().color(QPalette::Base), before);
        EXPECT_EQ(f.txtISPPassword->BackColor(), kWhite);

        // Viewing again: every box white.
        focus(f.txtISPPassword);
        // Called directly while the password box is yellow, with no focus move by the test, so the
        // white expected next must come from what Cancel does.
        f.btCancel_Click();
        EXPECT_EQ(f.txtISPPassword->BackColor(), kWhite);
        close(f);
    });
}

}  // namespace
