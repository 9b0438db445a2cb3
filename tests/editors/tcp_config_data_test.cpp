// The TCP/IP configuration window's data: a stored row as each control shows
// it, the reset of a register without a row, and the entries stored back.

#include "tcp_config_fixture.h"

#include "common/forms/gui_common.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>

using namespace platform::forms;

namespace {

// Follows values both ways between one register's row and the window. On the way in, setConfig
// writes columns, opening the window or cbRegno_Click loads them, and shown() gives the text of a
// control. On the way out, a second btEdit_Click stores the edit and stored() reads the column.
// Rates are kept as whole millionths and levels as whole numbers scaled by the row's points
// decimals, so a level makes sense only together with GamingPointsTab. The row must be written
// before the load, as the window shows what it read then.
const QString kRegno = QStringLiteral("000012");

class TcpConfigData : public TcpConfigFixture {
protected:
    void SetUp() override
    {
        TcpConfigFixture::SetUp();
        addTcpRegister(kRegno, QStringLiteral("Bar"));
        // The row is made without column values, so tests set just what they need. The refusal
        // test relies on an untouched column reading back as null.
        addConfig(kRegno);
    }
};

TEST_F(TcpConfigData, AStoredRowIsShownByItsColumnsKind)
{
    // A default QVariant stands for a null column, both when writing a row and when comparing one.
    const QVariant null;
    // The same 12345 reads 123.45 with two decimals, 1234.5 with one and 12345 with none. A rate
    // of 2 is two millionths, 0.000002. Positions that are not whole round halves to even, so 2.5
    // gives entry 2 and 3.5 gives entry 4. Baud rate position 7 is the last one, so 8 falls back
    // to the first entry, 300.
    struct Case {
        const char* column;
        QVariant stored;
        QVariant pointsTab;
        const char* control;
        const char* shown;
    } cases[] = {
        // list positions: out of range, negative or no number give the first entry
        {"GamingInterface", "12", null, "cboGamingInterface", "RovanPoints"},
        {"GamingInterface", "-1", null, "cboGamingInterface", "RovanPoints"},
        {"GamingInterface", "x", null, "cboGamingInterface", "RovanPoints"},
        {"GamingInterface", "9", null, "cboGamingInterface", "Ideal Reward Centre"},
        {"GamingInterface", "2.5", null, "cboGamingInterface", "Calvera"},  // halves to even
        {"GamingInterface", "3.5", null, "cboGamingInterface", "Sentinel"},
        {"GamingAccrueRounding", null, null, "cboGamingAccrueRounding", "4/5"},
        {"GamingMemberPriceLevel", null, null, "cboGamingMemberPricelevel", "0"},
        {"GamingModemBaudRate", 7, null, "cboModemBaudRate", "38400"},
        {"GamingModemBaudRate", 8, null, "cboModemBaudRate", "300"},
        // levels in the row's points decimals
        {"GamingRedeemMinLevel", 12345, 2, "txtGamingRedeemMinLevel", "123.45"},
        {"GamingRedeemMinLevel", 0, 2, "txtGamingRedeemMinLevel", "0.00"},
        {"GamingAccrueMultiple", 12345, 1, "txtGamingAccrueMultiple", "1234.5"},
        {"GamingAccrueMinLevel", 12345, null, "txtGamingAccrueMinLevel", "12345"},
        {"GamingAccrueMaxLevel", null, 1, "txtGamingAccrueMaxLevel", "0.0"},
        {"GamingRedeemMultiple", 1500, 7, "txtGamingRedeemMultiple", "1500"},  // no such decimals: 0
        // rates in millionths
        {"GamingAccrueConv", 1000000, null, "txtGamingAccrueConv", "1.000000"},
        {"GamingAccrueConv", 2, null, "txtGamingAccrueConv", "0.000002"},
        {"GamingRedeemConv", 999999999, null, "txtGamingRedeemConv", "999.999999"},
        {"GamingComputaGameReConvertRate", null, null, "txtGamingComputaGameReConvertRate", "0.000000"},
        // grouped, plain numbers and texts
        {"GamingTransIdLow", 1000000, null, "txtGamingTransIdLow", "1,000,000"},
        {"GamingTransIdHigh", 0, null, "txtGamingTransIdHigh", "0"},
        {"GamingTransIdCurrent", null, null, "txtGamingTransIdCurrent", "0"},
        {"GamingServerPort", null, null, "txtGamingServerPort", "0"},
        {"GamingSystemID", 1234, null, "txtGamingSystemID", "1234"},
        {"SMTPServer", null, null, "txtSMTPServer", ""},
        {"ISPUserName", " user ", null, "txtISPUserName", " user "},
        // flags
        {"GamingVoidsRedeem", -1, null, "chkGamingAllowVoids", "1"},
        {"GamingVoidsRedeem", 1, null, "chkGamingAllowVoids", "1"},
        {"GamingVoidsRedeem", 0, null, "chkGamingAllowVoids", "0"},
        {"GamingVoidsRedeem", null, null, "chkGamingAllowVoids", "0"},
    };
    openWindow([&](frmTcpConfig& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.column) + " " + c.stored.toString().toStdString());
            // The points decimals are written in every case, null included, so those of an earlier
            // case cannot scale a later level.
            setConfig(kRegno, {{c.column, c.stored}, {"GamingPointsTab", c.pointsTab}});
            // Loads the row again for the register already selected, so one window serves all the
            // cases.
            f.cbRegno_Click();
            EXPECT_EQ(shown(f, QString::fromLatin1(c.control)), QString::fromLatin1(c.shown));
            // Empties the column again, so each case is loaded with the other tested columns null.
            setConfig(kRegno, {{c.column, null}});
        }
        // The name is the register's own.
        EXPECT_EQ(f.txtGamingRegisterName->Text(), QStringLiteral("Bar"));
        setConfig(kRegno, {{"ISPPassword", "secret"}});
        f.cbRegno_Click();
        EXPECT_EQ(f.txtISPPassword->Text(), QStringLiteral("secret"));
        // Text gives the real password while the display shows one asterisk for each of its six
        // characters.
        EXPECT_EQ(f.txtISPPassword->displayText(), QStringLiteral("******"));
        close(f);
    });
}

// A missing row is not the same as a row of nulls: the reset has texts of its own, and the points
// decimals of the register shown before stay in force.
TEST_F(TcpConfigData, ARegisterWithoutARowShowsTheResetTextsAndKeepsThePointsDecimals)
{
    addTcpRegister(QStringLiteral("000013"));
    // These values differ from the reset texts, so a control that kept the first register's value
    // would be noticed: rounding 0 shows 4/5, for example, while the reset shows Down.
    setConfig(kRegno, {{"GamingPointsTab", 2}, {"GamingAccrueRounding", 0}, {"GamingServerPort", 8080}});
    openWindow([&](frmTcpConfig& f) {
        EXPECT_EQ(f.txtGamingAccrueMinLevel->Text(), QStringLiteral("0.00"));
        // Moves to the second register, 000013, which was added without a configuration row.
        f.cbRegno->setListIndex(1);
        // Compare the null columns of the test above: there the port shows 0 and here nothing, and
        // a zero level shows unpadded there but as 0000.00 here.
        const std::pair<const char*, const char*> reset[] = {
            {"cboGamingAccrueRounding", "Down"},   {"cboGamingRedeemRounding", "4/5"},
            {"cboGamingMemberPricelevel", "1"},    {"cboGamingServerTimeout", "0"},
            {"cboModemBaudRate", "300"},           {"txtGamingAccrueConv", "000.000000"},
            {"txtGamingAccrueMinLevel", "0000.00"}, {"txtGamingRedeemMultiple", "0000.00"},
            {"txtGamingServerPort", ""},           {"txtGamingSystemID", ""},
            {"txtGamingTransIdLow", "0"},          {"txtGamingRegisterName", ""},
            {"cboGamingPointsTab", "2"},           {"chkGamingAllowVoids", "0"},
        };
        for (const auto& [control, text] : reset)
            EXPECT_EQ(shown(f, QString::fromLatin1(control)), QString::fromLatin1(text)) << control;
        // The 2 comes from the first register's row and is what gives the reset levels their two
        // decimals.
        EXPECT_EQ(f.decimals(), 2);
        close(f);
    });
}

// Each case is a complete edit of its own, so a value is stored and loaded again before the next
// one is typed.
TEST_F(TcpConfigData, OkStoresEachEntryByItsConversion)
{
    // The transaction numbers show as 1,000,000 and must survive the stores below although no test
    // step touches them. The date and the flag are there to show what Ok leaves as it was.
    setConfig(kRegno, {{"GamingTransIdLow", 1000000},
                       {"GamingTransIdHigh", 1000000},
                       {"GamingTransIdCurrent", 1000000},
                       {"GamingPointsTab", 2},
                       {"GamingInterface", "0"},
                       {"DateUpdated", "01/02/2024 10:11:12"},
                       {"GamingVoidsRedeem", true}});
    // With two decimals 1.25 is stored as 125. 0.125 gives 12.5 and is stored as 12, while 0.375
    // gives 37.5 and is stored as 38, halves going to even. The rate 12.3456789 gives 12345678.9
    // millionths, stored as 12345679. Number boxes ignore outer blanks, accept group separators
    // and store 0 for 12a or nothing; text boxes keep their blanks.
    struct Case {
        const char* control;
        const char* typed;
        const char* column;
        QVariant stored;
    } cases[] = {
        {"txtGamingServerPort", "", "GamingServerPort", 0},
        {"txtGamingSystemID", " 12 ", "GamingSystemID", 12},
        {"txtGamingSystemID", "12a", "GamingSystemID", 0},
        {"txtGamingSystemID", "1,500", "GamingSystemID", 1500},
        {"txtGamingAccrueConv", "2.5", "GamingAccrueConv", 2500000},
        {"txtGamingAccrueConv", "0.000001", "GamingAccrueConv", 1},
        {"txtGamingRedeemConv", "999.999999", "GamingRedeemConv", 999999999},
        {"txtGamingComputaGameReConvertRate", "12.3456789", "GamingComputaGameReConvertRate", 12345679},
        {"txtGamingRedeemMinLevel", "1.25", "GamingRedeemMinLevel", 125},
        {"txtGamingAccrueMultiple", "0.125", "GamingAccrueMultiple", 12},
        {"txtGamingAccrueMaxLevel", "0.375", "GamingAccrueMaxLevel", 38},
        {"txtISPUserName", " user ", "ISPUserName", " user "},
        {"txtSMTPServer", "", "SMTPServer", ""},
        {"txtISPPassword", "s3cret ", "ISPPassword", "s3cret "},
    };
    openWindow([&](frmTcpConfig& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.typed);
            f.btEdit_Click();
            // Set without moving the focus, so no box check rewrites the text first and the
            // conversion seen is the one Ok makes.
            f.findChild<TextBox*>(QString::fromLatin1(c.control))->setText(QString::fromLatin1(c.typed));
            f.btEdit_Click();
            ASSERT_EQ(EditState, 0);
            // Compared as text, so the type the column comes back with does not matter. An empty
            // text and a null column count as equal here.
            EXPECT_EQ(stored(kRegno, QString::fromLatin1(c.column)).toString(), c.stored.toString());
        }
        // Untouched and disabled controls write what they show; lists store positions.
        f.btEdit_Click();
        // Position 2 is Calvera. Choosing it also sets the points decimals to 0, which is why
        // GamingPointsTab is expected to change from 2 below.
        f.cboGamingInterface->setListIndex(2);
        f.cboGamingMemberPricelevel->setListIndex(7);
        // The flag was stored as true; a disabled box must still write it back and not clear it.
        f.chkGamingAllowVoids->setEnabled(false);
        f.txtGamingRegisterName->setText(QStringLiteral("Bar  "));
        f.btEdit_Click();
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingInterface")), QVariant(QStringLiteral("2")));
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingMemberPriceLevel")).toInt(), 7);
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingTransIdLow")).toInt(), 1000000);
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingPointsTab")).toInt(), 0) << "Calvera's preset";
        EXPECT_TRUE(stored(kRegno, QStringLiteral("GamingVoidsRedeem")).toBool());
        EXPECT_EQ(stored(kRegno, QStringLiteral("DateUpdated")), QVariant(QStringLiteral("01/02/2024 10:11:12")));
        // The name is kept in RegisterParameters and not in the configuration table, so Ok writes
        // to two tables. The trailing blanks are kept.
        EXPECT_EQ(value(QStringLiteral("SELECT RegisterName FROM RegisterParameters WHERE RegisterNumber = ?"),
                        {kRegno}),
                  QVariant(QStringLiteral("Bar  ")));
        // Cancel after Ok shows the row just stored.
        f.btEdit_Click();
        f.txtGamingServerPort->setText(QStringLiteral("99"));
        f.btCancel_Click();
        // The first case stored an empty port as 0, and that is what Cancel brings back in place
        // of 99.
        EXPECT_EQ(f.txtGamingServerPort->Text(), QStringLiteral("0"));
        EXPECT_EQ(f.cboGamingInterface->Text(), QStringLiteral("Calvera"));
        close(f);
    });
    // After all these stores there is still a single row: Ok updates the register's row and does
    // not add another.
    EXPECT_EQ(count(QStringLiteral("tblTcpConfig")), 1);
    EXPECT_EQ(count(QStringLiteral("tblTcpConfig WHERE RegisterNumber = ?"), {kRegno}), 1);
}

// Ok has to check everything before its first write, because the entries go to two tables and a
// late refusal would leave one of them changed.
TEST_F(TcpConfigData, WhatTheTableOrTheRegisterCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    // The port and the system ID must fit 16 bits without a sign, so 65536 is the first value too
    // large. 70,000 is read with its group separator as 70000 and refused for its size, not its
    // form. The texts are one character longer than allowed.
    struct Case {
        const char* control;
        QString typed;
        const char* message;
    } cases[] = {
        {"txtGamingServerPort", QStringLiteral("65536"), "Please enter a valid number from 0 to 65535"},
        {"txtGamingServerPort", QStringLiteral("-1"), "Please enter a valid number from 0 to 65535"},
        {"txtGamingSystemID", QStringLiteral("70,000"), "Please enter a valid number from 0 to 65535"},
        {"txtSMTPServer", QString(51, QLatin1Char('s')), "Please enter no more than 50 characters."},
        {"txtEmailRecipient", QString(51, QLatin1Char('a')), "Please enter no more than 50 characters."},
        {"txtGamingRegisterName", QString(256, QLatin1Char('n')), "Please enter no more than 255 characters."},
    };
    openWindow([&](frmTcpConfig& f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.control);
            f.btEdit_Click();
            // Two valid changes, one for each table, go along with the bad entry. Neither may be
            // found in the database after the refusal.
            f.txtGamingServerAddress->setText(QStringLiteral("10.1.1.1"));
            f.txtGamingRegisterName->setText(QStringLiteral("Renamed"));
            auto* box = f.findChild<TextBox*>(QString::fromLatin1(c.control));
            // Set last, because in the register name case this text has to replace the Renamed set
            // above.
            box->setText(c.typed);
            const size_t before = dialogs->prompts().size();
            dialogs->answer(vbOK, QString::fromLatin1(c.message));
            f.btEdit_Click();
            ASSERT_EQ(dialogs->prompts().size(), before + 1);
            EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Entry Error"));
            EXPECT_EQ(dialogs->prompts().back().icon(), vbExclamation);
            EXPECT_EQ(EditState, 1);
            EXPECT_TRUE(f.entryErrorSet());
            // The failing box is selected whichever page is showing. No page is turned here, so
            // the focus is not checked.
            EXPECT_EQ(box->SelLength(), box->Text().size());
            EXPECT_EQ(stored(kRegno, QStringLiteral("GamingServerAddress")), QVariant());
            // The seeded name must still be there: a refused configuration entry also holds back
            // the change to the other table.
            EXPECT_EQ(value(QStringLiteral("SELECT RegisterName FROM RegisterParameters WHERE RegisterNumber = ?"),
                            {kRegno}),
                      QVariant(QStringLiteral("Bar")));
            // Discards the refused entry and the two valid changes, so the next case starts from
            // the same row.
            f.btCancel_Click();
        }
        // The largest values pass.
        f.btEdit_Click();
        // 65535, 50 and 255 sit exactly on the limits, one below the values refused above, so the
        // bounds themselves are shown to be allowed.
        f.txtGamingServerPort->setText(QStringLiteral("65535"));
        f.txtSMTPServer->setText(QString(50, QLatin1Char('s')));
        f.txtGamingRegisterName->setText(QString(255, QLatin1Char('n')));
        f.btEdit_Click();
        EXPECT_EQ(EditState, 0);
        EXPECT_EQ(stored(kRegno, QStringLiteral("GamingServerPort")).toInt(), 65535);
        close(f);
    });
}

}  // namespace
