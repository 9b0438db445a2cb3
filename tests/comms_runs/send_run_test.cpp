// The send run against emulated registers: the lines of each step, what the
// register's store holds afterwards, the refusals before any traffic, the
// room checks that end the run, the layout refresh and a Stop.

#include "run_fixture.h"

#include "comms_runs/veltra_retrieve.h"
#include "comms_runs/veltra_send.h"
#include "common/comms_setup.h"
#include "common/config.h"
#include "common/reg_records.h"
#include "link/comms_context.h"
#include "link/forms/frm_rv_progress.h"
#include "platform/forms/msgbox.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::dao::Parameters;
using runtest::Line;

// Adds nothing to the fixture but a suite name, so each test starts with a newly opened database,
// default tab values and no register until it calls makeRegister.
class SendRun : public runtest::RunFixture {};

// Ticks every send option on one HTTP and one MWS register and compares three views of the same
// run: the result lines, the order of layouts on the wire and the records that ended up in the
// store.
TEST_F(SendRun, EveryGroupOfAFullSendInStepOrderWithItsLine)
{
    struct Case {
        int16_t type;
        int kind;
    } cases[] = {{1300, commsHttp}, {1200, commsMws}};
    // With setting 20 off, the restore of all files leaves no line, and the last expected entry
    // would not appear.
    ConfigValues[20] = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Unloading and reopening the window empties it, so lines() returns this case's lines
        // only.
        frmCommsResult::unload();
        frmCommsResult::instance();
        // The database lasts through both cases, and plus() and depts() insert the same codes
        // again. The per-register rows need no clearing, as each register has its own regno.
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        countRefreshes = 0;
        makeRegister(c.type, c.kind);
        profileLayouts();
        plus(3);
        depts(3);
        everyGroupsRows();
        tabs = {};
        // Option 0 sends all products and EANs; option 1, used further down, sends the modified
        // ones. The default of 3 leaves no product line in the results.
        tabs.pluOption = 0;
        tabs.time = tabs.logo = tabs.dept = tabs.eanLinks = tabs.funcText = tabs.allRam = tabs.srv = tabs.autoKeys =
            tabs.freeKey = tabs.directKey = tabs.condiments = tabs.menus = tabs.touch = tabs.tcp = tabs.blow = true;
        // The Stop button while each job goes out: off only for the memory image.
        QStringList stopOff;
        // Must be connected after makeRegister, which replaces the register, and before the run.
        // The button is looked at while the job is arriving, since its state after the run would
        // not show that it was off in between.
        onJob([&](int, const QByteArray& job) {
            if (!frmRVProgress::instance().cmdStopComms->isEnabled())
                stopOff << QString::fromLatin1(job);
        });
        // VeltraSend returns only when the run is over, so the answer to the restore question has
        // to be queued beforehand.
        dialogs->answer(platform::forms::vbOK, QStringLiteral("EXCEPT PLUs, EANs and Departments."));
        // Without the factory settings the tables hold only what the send writes.
        store->tables.remove(193);
        store->tables.remove(195);
        VeltraSend();
        // A failed step here does not end the run: the steps after the linked EANs and the touch
        // screen still report Ok. The last line fails although the question is answered with OK,
        // because no retrieve has made a dump for this register.
        const std::vector<Line> want{
            ok("PLU's & EAN's"),
            ok("Date & Time"),
            ok("Receipt Logo"),
            ok("Departments", "3 records"),
            failed("PLU Linked EANs", "Not Supported"),
            ok("Function Text"),
            ok("All RAM Data", "ECR requires a SRV Reset"),
            ok("Service Parameters"),
            ok("Auto Key Table"),
            ok("Free Key Table"),
            ok("Direct Key Table"),
            ok("Condiment Table", "2 tables"),
            ok("PLU Menu Presets", "1 menus"),
            failed("Touch Screen Keyboard", "Not Supported"),
            ok("TCP/IP Configuration"),
            failed("All ECR Files", "No data to send"),
        };
        EXPECT_EQ(lines(), want);
        // The layouts the register took, in step order (tables negative):
        // products, date and time, logo, departments, function texts, SRV
        // parameters, auto keys, free keys, direct keys, condiments, menus,
        // TCP/IP; the memory image goes without a layout.
        EXPECT_EQ(sentFiles(), (QList<int>{17, -208, 161, 1, 162, -193, 181, -195, 179, 20, 171, 15}));
        EXPECT_EQ(stopOff, QStringList{QStringLiteral("/40-00/")});
        EXPECT_TRUE(frmRVProgress::instance().cmdStopComms->isEnabled());
        EXPECT_EQ(store->file(17)->rows.size(), 3);
        EXPECT_EQ(store->file(1)->rows.size(), 3);
        EXPECT_EQ(store->file(161)->rows.size(), 1);
        EXPECT_EQ(store->file(162)->rows.size(), 1);
        EXPECT_EQ(store->file(181)->rows.size(), 1);
        // Record keys are the numbers in hexadecimal: direct key 12 is "0C". The condiment tables
        // 1 and 2 and the menu 3 below give "01", "02" and "03", one record for ten slots.
        EXPECT_EQ(store->file(179)->rows.keys(), QList<QByteArray>{"0C"});
        EXPECT_EQ(store->file(20)->rows.keys(), (QList<QByteArray>{"01", "02"}));
        EXPECT_EQ(store->file(171)->rows.keys(), QList<QByteArray>{"03"});
        EXPECT_EQ(store->file(15)->rows.size(), 20);
        EXPECT_EQ(store->memoryImage.size(), 1);
        EXPECT_EQ(store->tables.value(193).size(), 4);  // two SRV values of two bytes
        EXPECT_EQ(store->tables.value(195).size(), 2);  // one free key
        EXPECT_FALSE(store->tables.value(208).isEmpty());
        // The counter was set to 0 for this case, so the product count display is refreshed once
        // in a whole run.
        EXPECT_EQ(countRefreshes, 1);
        // The run must let go of its database when it ends; the later tests check this for aborted
        // and refused runs too.
        EXPECT_EQ(currentComms.run.runDatabase, nullptr);
    }
}

// A 1370's direct-key record is the key and ten PLU codes of 7 bytes: a row
// with three levels sends a shorter record, which the register refuses (a NAK
// to every attempt on serial, "Return=0" over HTTP, code 130 over MWS); ten
// levels it takes.
TEST_F(SendRun, ADirectKeyRecordTheRegisterRefusesNamesTheRefusal)
{
    struct Case {
        int kind;
        int levels;
        Line want;
        int stored;
    } cases[] = {
        {commsSerial, 3, failed("Direct Key Table", "Refused by ECR"), 0},
        {commsHttp, 3, failed("Direct Key Table", "Refused by ECR"), 0},
        {commsMws, 3, failed("Direct Key Table", "Refused by ECR"), 0},
        {commsSerial, 10, ok("Direct Key Table"), 1},
        {commsHttp, 10, ok("Direct Key Table"), 1},
        {commsMws, 10, ok("Direct Key Table"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SCOPED_TRACE(c.levels);
        // Leaves only the row of this case, because the UPDATE below has no WHERE clause and would
        // change the rows of earlier registers as well.
        exec(QStringLiteral("DELETE FROM DirectKey"));
        makeRegister(1370, c.kind);
        profileLayouts();
        everyGroupsRows();
        // everyGroupsRows fills levels 1 to 3. With levels = 3 the loop does not run and the codes
        // take 21 bytes; with 10 it fills seven more levels and they take 70. Each value is 14 hex
        // digits, which is 7 bytes.
        for (int level = 4; level <= c.levels; ++level)
            exec(QStringLiteral("UPDATE DirectKey SET CodeLevel%1 = 'FF000000000000'").arg(level));
        tabs = {};
        tabs.directKey = true;
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraSend();
        EXPECT_EQ(lines(), std::vector<Line>{c.want});
        // On the serial link the send can return before the emulated register has dealt with the
        // last of it, so the store is read only after it settles. Where nothing is to be stored
        // there is nothing to wait for.
        if (pty && c.stored > 0) {
            ASSERT_TRUE(pty->settle()) << "the register takes the end of the send";
        }
        EXPECT_EQ(store->file(179)->rows.size(), c.stored);
    }
}

TEST_F(SendRun, RefusalsBeforeAnyTraffic)
{
    // Two cases store the layout on a type that refuses the step anyway, and two leave the layout
    // out. The wording without a layout depends on the step: "Not Supported (No FDS)" for linked
    // EANs, "No FDS" for condiments.
    struct Case {
        int16_t type;
        bool links;       // tick linked EANs (else condiments)
        bool withLayout;  // the file's layout is stored
        Line want;
    } cases[] = {
        {1050, true, true, failed("PLU Linked EANs", "Not Supported")},
        {1170, true, false, failed("PLU Linked EANs", "Not Supported (No FDS)")},
        {1150, false, true, failed("Condiment Table", "Not Supported")},
        {1300, false, false, failed("Condiment Table", "No FDS")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        makeRegister(c.type);
        // Rows for both steps exist in each case, so a refusal cannot come from a lack of data.
        // The link table is not emptied between cases; the type in the EAN tells the rows apart,
        // 500000001050 and then 500000001170.
        exec(QStringLiteral("INSERT INTO tblLinkedBarcodes (PluNum, EanNum) VALUES ('00000000000001', ?)"),
             Parameters{QStringLiteral("50000000%1").arg(c.type)});
        condimentTable(1);
        if (c.withLayout) {  // the type refuses what the layouts would allow
            layout(178, 5000, 7, {3});
            layout(20, 99, 1, {71, 0, 0, 12});
        }
        tabs = {};
        tabs.eanLinks = c.links;
        tabs.condiments = !c.links;
        frmCommsResult::instance().txtCommsResults->clear();
        VeltraSend();
        EXPECT_EQ(lines(), std::vector<Line>{c.want});
        // The refusal has to come before the link is used, so not a single job may reach the
        // register.
        EXPECT_TRUE(reg->jobs().isEmpty());
        // The step announced itself before it refused.
        const frmRVProgress& progress = frmRVProgress::instance();
        EXPECT_EQ(progress.lbCurCmd->text(),
                  c.links ? QStringLiteral("Sending EAN to PLU Links") : QStringLiteral("Send Condiment Tables"));
        EXPECT_EQ(progress.lbInfo->text(), QStringLiteral("Establishing WEB Communications . . ."));
        EXPECT_EQ(progress.windowTitle(), QStringLiteral("Send to ECR ") + regno);
        frmCommsResult::unload();
        frmCommsResult::instance();
    }
}

TEST_F(SendRun, NoRoomInFileEndsTheRunAndNothingFollows)
{
    struct Case {
        int16_t type;
        int16_t label;
        int plus, eans;
        const char* reason;
    } cases[] = {
        {1300, 6, 500, 0, "No room in file [500 -> 400]"},
        // EANs share the PLU file when its label is above 6 bytes: 300 PLUs
        // fit, 300 + 200 do not.
        {1200, 7, 300, 200, "No room in file [500 -> 400]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        makeRegister(c.type);
        // Room for 400 records, while each case brings 500: 500 PLUs in the first, 300 PLUs and
        // 200 EANs in the second. A label of 6 bytes would not count the EANs into this file.
        layout(17, 400, c.label, {6, 0, 3});
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        plus(c.plus);
        eans(c.eans);
        tabs = {};
        tabs.pluOption = 0;
        // Ticked only as a step that would follow. If the run went on after the room check, a
        // second line would show up in the results.
        tabs.time = true;
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraSend();
        EXPECT_EQ(lines(), std::vector<Line>{failed("PLU", c.reason)});
        // Other jobs are allowed before the run ends; only those starting with "/10-" are ruled
        // out.
        for (const QByteArray& j : reg->jobs())
            EXPECT_FALSE(j.startsWith("/10-")) << j.constData();
        EXPECT_EQ(currentComms.run.runDatabase, nullptr);
    }
}

TEST_F(SendRun, SeparateEanFileWithoutEansSaysSoBeforeTheSend)
{
    // This type keeps EANs in a file of their own. With two products and no EANs, the empty EAN
    // part gets its own failed line first, and the product step still ends with Ok.
    makeRegister(1044, commsSerial);
    presetLayouts();
    plus(2);
    tabs.pluOption = 0;
    VeltraSend();
    EXPECT_EQ(lines(), (std::vector<Line>{failed("EAN's", "No data to send"), ok("PLU's & EAN's")}));
}

TEST_F(SendRun, An801CountsTheModifiedRecordsUpToItsPluFile)
{
    // Five modified PLUs and two modified EANs make 7. A file for 100 records takes them all; a
    // file for 5 limits the count to 5, and the line then names the type.
    struct Case {
        int32_t records;
        const char* comment;
    } cases[] = {{100, "7 records"}, {5, "5 records (QV-801)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        makeRegister(801, commsSerial);
        layout(17, c.records, 2, {2, 0, 3, 12});
        // Both cases insert the same codes, so the rows of the first have to go.
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        plus(5, 1, true);
        plus(3, 100, false);  // not modified: not counted
        eans(2, true);
        tabs = {};
        // Option 1 takes modified records only, which leaves out the three products from code 100
        // on.
        tabs.pluOption = 1;
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraSend();
        EXPECT_EQ(lines(), std::vector<Line>{ok("Modified PLU's & EAN's", c.comment)});
    }
}

TEST_F(SendRun, APluLayoutWithoutDescriptionLevelsIsReportedAsSuch)
{
    // Descriptions of 48 bytes need three or four prices of 3 bytes in field 3.
    makeRegister(1300);
    QVector<int> sizes(47, 0);
    // Index 0 is field 1, so this sets fields 1, 3 and 4. Field 3 has 6 bytes, room for two prices
    // of 3 bytes, where descriptions of 48 bytes call for 9 or 12.
    sizes[0] = 24, sizes[2] = 6, sizes[3] = 48;
    layout(17, 2000, 7, sizes);
    plus(2);
    tabs.pluOption = 0;
    VeltraSend();
    EXPECT_EQ(lines(), std::vector<Line>{failed("PLU's & EAN's", "PLU file incorrectly setup")});
    // The layout is judged before anything is sent, so the register sees no job.
    EXPECT_TRUE(jobs().isEmpty());
}

TEST_F(SendRun, PricesTheRegisterCannotHoldAreNotSentAndTheStepFails)
{
    // Six price digits (two of them decimals) and no sign: 9999.99 is the most.
    makeRegister(1370);
    presetLayouts();  // three price levels and two pint prices
    struct Product {
        int code;
        const char* column;
        double value;
    } prices[] = {
        {1, "Price1", 12.5},   {2, "Price1", 10000},   {3, "Price1", 12345.67}, {4, "Price1", 99999999},
        {5, "Price1", -5},     {6, "Price1", 9999.99}, {6, "Price2", 1.005},    {7, "Price3", 10000},
        {8, "PintPrice2", -1}, {9, "Price5", 99999},  // a level the layout has not: not sent anyway
    };
    for (const Product& p : prices) {
        const QString code = QString::number(p.code);
        // Product 6 is listed twice; its row is inserted once, and the second entry only sets
        // another price. A new row starts with Price1 at 1, so product 7 is held back for its
        // Price3 alone.
        if (count(QStringLiteral("tblPluRetail WHERE Code = ?"), Parameters{code}) == 0)
            exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, Price1, DeptNum, Modified, "
                                "[Delete]) VALUES (?, ?, 'ITEM', 1, 1, No, No)"),
                 Parameters{code, code.rightJustified(14, QLatin1Char('0'))});
        // A column name cannot be a bound parameter, so it is put into the text from the fixed
        // table above; the value and the code are bound.
        exec(QStringLiteral("UPDATE tblPluRetail SET %1 = ? WHERE Code = ?").arg(QLatin1String(p.column)),
             Parameters{p.value, code});
    }
    // One department within the limit and one above it, to show that departments are held back by
    // the same rule as products.
    exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription, Price) VALUES (1, 'FOOD', 5), "
                        "(2, 'WINE', 10000)"));
    tabs.pluOption = 0;
    tabs.dept = true;
    VeltraSend();
    // Each step's line counts the records it held back; the rest were sent.
    // clang-format off
    EXPECT_EQ(lines(), (std::vector<Line>{
                           failed("PLU 2", "Not sent: Price1 10000 does not fit the ECR"),
                           failed("PLU 3", "Not sent: Price1 12345.67 does not fit the ECR"),
                           failed("PLU 4", "Not sent: Price1 99999999 does not fit the ECR"),
                           failed("PLU 5", "Not sent: Price1 -5 does not fit the ECR"),
                           failed("PLU 7", "Not sent: Price3 10000 does not fit the ECR"),
                           failed("PLU 8", "Not sent: PintPrice2 -1 does not fit the ECR"),
                           failed("PLU's & EAN's", "6 records not sent: values do not fit the ECR"),
                           failed("Dept 2", "Not sent: Price 10000 does not fit the ECR"),
                           failed("Departments", "1 record not sent: values do not fit the ECR")}));
    // clang-format on
    // The register has the records that fit, and no cut value of the others.
    const regsim::RecordStore::File* plu = store->file(17);
    ASSERT_NE(plu, nullptr);
    QStringList lastDigits;
    // The codes have one digit, so the last character of the key is enough to tell the records
    // apart. Of nine products six are held back, which leaves 1, 6 and 9.
    for (auto it = plu->rows.cbegin(); it != plu->rows.cend(); ++it) {
        lastDigits << QString::fromLatin1(it.key().right(1));
        if (it.key().endsWith('6')) {
            // Three prices of six digits: 999999 for 9999.99, 000100 for 1.005 rounded to 1.00,
            // and 000000 for the level that was never set.
            EXPECT_EQ(it.value().value(2), QByteArray("999999000100000000"));  // 1.005 rounds to even
        }
    }
    EXPECT_EQ(lastDigits, (QStringList{"1", "6", "9"}));
    ASSERT_NE(store->file(1), nullptr);
    EXPECT_EQ(store->file(1)->rows.size(), 1);
}

// Descriptions longer than their fields (16 characters a level on a 1300, 12
// on its departments) reach the register cut, and each step's line counts and
// names the records whose descriptions were cut, a record once whatever levels
// it cut, the first ten by code; blanks past the width are no cut, and a record
// held back counts none.
TEST_F(SendRun, DescriptionsCutToTheRegistersWidthAreCountedInTheStepsLine)
{
    makeRegister(1300);
    presetLayouts();  // three description levels of 16 bytes, departments 12
    const QString long45 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghi");
    // Each product tries one rule of the cut: a repeated description, a cut on level 2 only,
    // blanks past the width, two levels cut in one record, and a record that is not sent at all.
    // left(17) is one character too long, the smallest possible cut.
    struct Product {
        int code;
        QString d1, d2, d3;
        double price;
    } products[] = {
        {1, long45, {}, {}, 1},                                            // cut once, repeated on levels 2 and 3
        {2, QStringLiteral("SHORT"), QStringLiteral("TWENTY CHARACTERS OK"), {}, 1},  // level 2 cut
        {3, QStringLiteral("SIXTEEN CHARS OK          "), {}, {}, 1},   // only blanks past 16
        {4, long45.left(17), {}, long45.left(17), 1},                      // levels 1 and 3 cut
        {5, long45, {}, {}, 10000},                                        // not sent: counts no cut
    };
    for (const Product& p : products)
        exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, Description2, Description3, "
                            "Price1, DeptNum, Modified, [Delete]) VALUES (?, ?, ?, ?, ?, ?, 1, No, No)"),
             Parameters{QString::number(p.code), QString::number(p.code).rightJustified(14, QLatin1Char('0')), p.d1,
                        p.d2, p.d3, p.price});
    // Together with products 1, 2 and 4 these make twelve, more than the ten codes a line names.
    for (int code = 11; code <= 19; ++code)  // nine more cut: twelve in all
        exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, Price1, DeptNum, Modified, [Delete]) "
                            "VALUES (?, ?, ?, 1, 1, No, No)"),
             Parameters{QString::number(code), QString::number(code).rightJustified(14, QLatin1Char('0')), long45});
    exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription, Price) VALUES (1, 'FROZEN FOODS AISLE', "
                        "5), (2, 'WINE', 1)"));
    tabs.pluOption = 0;
    tabs.dept = true;
    VeltraSend();
    // The line names 1, 2, 4 and 11 to 17, which is ten, and sums up 18 and 19 as "2 more".
    // Product 3 lost only blanks, and product 5 was held back for its price, so neither is
    // counted. A cut alone does not fail a step: the departments line stays Ok.
    EXPECT_EQ(lines(),
              (std::vector<Line>{failed("PLU 5", "Not sent: Price1 10000 does not fit the ECR"),
                                 failed("PLU's & EAN's", "1 record not sent: values do not fit the ECR; 12 products "
                                                         "with descriptions cut to 16 characters: 1, 2, 4, 11, 12, "
                                                         "13, 14, 15, 16, 17 and 2 more"),
                                 ok("Departments", "2 records; 1 department with descriptions cut to 12 characters: 1")}));
    // The store keeps fields as uppercase hex text, so one character of a description takes two
    // digits.
    const auto hex = [](const QString& t) { return t.toLatin1().toHex().toUpper(); };
    const regsim::RecordStore::File* plu = store->file(17);
    ASSERT_NE(plu, nullptr);
    // Levels 2 and 3 were left empty, and the register gets the cut level 1 in their place, hence
    // the same 16 characters three times.
    EXPECT_EQ(plu->rows.value("00000000000001").value(3), hex(long45.left(16)).repeated(3));
    // "SHORT" is 10 hex digits, filled with '0' to 32 for a level of 16 bytes. Level 2 is the text
    // cut after 16 characters, and the empty level 3 takes level 1 again.
    EXPECT_EQ(plu->rows.value("00000000000002").value(3),
              hex(QStringLiteral("SHORT")).leftJustified(32, '0') + hex(QStringLiteral("TWENTY CHARACTER")) +
                  hex(QStringLiteral("SHORT")).leftJustified(32, '0'));
    ASSERT_NE(store->file(1), nullptr);
    // "FROZEN FOODS AISLE" cut after 12 characters is exactly "FROZEN FOODS".
    EXPECT_EQ(store->file(1)->rows.value("01").value(3), hex(QStringLiteral("FROZEN FOODS")));
}

// A register that answers but holds no layout of the PLU file: sending and
// retrieving the PLUs give that reason, never "No register detected".
TEST_F(SendRun, ARegisterWithoutLayoutsIsNotSupportedNoFds)
{
    // No layout helper is called after this, so neither the FDS table nor the register's store has
    // the PLU file.
    makeRegister(1370);
    plus(2);
    tabs.pluOption = 0;
    VeltraSend();
    EXPECT_EQ(lines(), std::vector<Line>{failed("PLU's & EAN's", "Not Supported (No FDS)")});
    frmCommsResult::unload();
    frmCommsResult::instance();
    tabs = {};
    tabs.getPlus = true;
    VeltraRetrieve();
    // Only the last line is compared, because the retrieve may report other lines before it. The
    // check for an empty list has to be fatal, since back() on an empty vector is undefined.
    const std::vector<Line> got = lines();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().reason, QStringLiteral("Not Supported (No FDS)"));
    EXPECT_EQ(got.back().word, QStringLiteral("Failed"));
}

TEST_F(SendRun, CodesThatAreNoNumberAreNotSentAsOtherKeys)
{
    makeRegister(1370);
    presetLayouts();
    // Two of the eight are usable, "5" and the fourteen-digit form of 12. The others hold letters,
    // a quote, a blank inside or in front, a NUL character, which the results show as '?', or too
    // many digits. Reading "12AB" as 12 would write over the real product 12.
    const QString codes[] = {QStringLiteral("5"),
                             QStringLiteral("12AB"),
                             QStringLiteral("7'Q"),
                             QStringLiteral("9 9"),
                             QStringLiteral("4") + QChar(0) + QStringLiteral("4"),
                             QStringLiteral("12345678901234567890"),
                             QStringLiteral(" 6"),
                             QStringLiteral("00000000000012")};
    // rightJustified pads but does not shorten, so right(14) is needed for the code of twenty
    // digits. Its Code14 becomes 78901234567890, a plausible number, and the product must still be
    // refused because of Code.
    for (const QString& code : codes)
        exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1, Price1, DeptNum, Modified, "
                            "[Delete]) VALUES (?, ?, 'ITEM', 1, 1, Yes, No)"),
             Parameters{code, code.rightJustified(14, QLatin1Char('0')).right(14)});
    tabs.pluOption = 0;
    VeltraSend();
    // clang-format off
    EXPECT_EQ(lines(), (std::vector<Line>{
                           failed("PLU 12AB", "Not sent: Code 12AB does not fit the ECR"),
                           failed("PLU 7'Q", "Not sent: Code 7'Q does not fit the ECR"),
                           failed("PLU 9 9", "Not sent: Code 9 9 does not fit the ECR"),
                           failed("PLU 4?4", "Not sent: Code 4?4 does not fit the ECR"),
                           failed("PLU 12345678901234567890",
                                  "Not sent: Code 12345678901234567890 does not fit the ECR"),
                           failed("PLU  6", "Not sent: Code  6 does not fit the ECR"),
                           failed("PLU's & EAN's", "6 records not sent: values do not fit the ECR")}));
    // clang-format on
    const regsim::RecordStore::File* plu = store->file(17);
    ASSERT_NE(plu, nullptr);
    EXPECT_EQ(plu->rows.keys(), (QList<QByteArray>{"00000000000005", "00000000000012"}));
    // Only what the register took loses its mark.
    EXPECT_EQ(count(QStringLiteral("tblPluRetail WHERE Modified = Yes")), 6);
}

TEST_F(SendRun, ModifiedRegisterRefreshesItsLayoutsFirst)
{
    // Stored: the product layouts only. The register has the files of a
    // 1300, the firmware identity (file 16) and condiment tables among them.
    makeRegister(1300);
    // Only this call writes FDS rows. The defineProfile call after it fills the register's store
    // alone, so the register has files the database does not know until the refresh.
    presetLayouts();
    regsim::defineProfile(*store, 1300);
    condimentTable(1);
    // Without a WHERE clause this marks each register in the table; here there is only the one
    // just made.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = Yes"));
    tabs.time = tabs.condiments = true;
    VeltraSend();
    // The refresh adds two lines in front of the ticked steps. The condiment step can succeed only
    // because the refresh brought in its layout, which presetLayouts had not stored.
    EXPECT_EQ(lines(),
              (std::vector<Line>{ok("Update FDS"), ok("Get Firmware Version", "DEV 1300"), ok("Date & Time"),
                                 ok("Condiment Table", "1 tables")}));
    EXPECT_FALSE(IsRegisterModified(regno));
    // The layout request must be the very first job, since the steps after it depend on the
    // layouts it fetches.
    EXPECT_TRUE(reg->jobs().first().startsWith("/90-"));
    // The stored rows now match the register's profile one for one: the product layouts from
    // before are not doubled.
    EXPECT_EQ(count(QStringLiteral("FDS WHERE RegisterNumber = ?"), Parameters{regno}),
              int(regsim::profileFiles(1300).size()));
    // The refresh must not leave a transaction open behind it.
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
}

TEST_F(SendRun, FailedLayoutRefreshKeepsTheMarkAndTheStoredLayouts)
{
    makeRegister(1300);
    presetLayouts();
    // Counted before the run, to compare with the number of rows after the failed refresh.
    const int stored = count(QStringLiteral("FDS WHERE RegisterNumber = ?"), Parameters{regno});
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterModified = Yes"));
    // The register turns down jobs starting with "/90-", the layout request, and serves the rest,
    // so only the refresh fails.
    store->refused.append("/90-");
    plus(2);
    tabs.pluOption = 0;
    tabs.time = true;
    VeltraSend();
    const std::vector<Line> got = lines();
    // Fatal, because the entries are indexed below. For the refresh only operation and word are
    // compared, as its reason is an error text; the two steps after it are compared whole.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].op, QStringLiteral("Update FDS"));
    EXPECT_EQ(got[0].word, QStringLiteral("Failed"));
    EXPECT_EQ(got[1], ok("PLU's & EAN's"));
    EXPECT_EQ(got[2], ok("Date & Time"));
    // The mark stays, so the refresh is still due. Until then the run works with the layouts
    // stored earlier, and both products arrive.
    EXPECT_TRUE(IsRegisterModified(regno));
    EXPECT_EQ(count(QStringLiteral("FDS WHERE RegisterNumber = ?"), Parameters{regno}), stored);
    EXPECT_EQ(store->file(17)->rows.size(), 2);
}

TEST_F(SendRun, StopDuringAStepAbortsItAndEveryLaterTickedStep)
{
    // Stop pressed as the register takes the k-th job (date and time,
    // departments, SRV parameters: one job each), or at the first record
    // packet of the second job.
    struct Case {
        int kind;
        int stopAtJob;  // 0: at a record packet
        std::vector<Line> want;
    } cases[] = {
        {commsSerial,
         2,
         {ok("Date & Time"), failed("Departments", "User Aborted"), failed("Service Parameters", "User Aborted")}},
        {commsMws,
         1,
         {failed("Date & Time", "User Aborted"), failed("Departments", "User Aborted"),
          failed("Service Parameters", "User Aborted")}},
        {commsHttp,
         3,
         {ok("Date & Time"), ok("Departments", "3 records"), failed("Service Parameters", "User Aborted")}},
        {commsHttp,
         0,
         {ok("Date & Time"), failed("Departments", "User Aborted"), failed("Service Parameters", "User Aborted")}},
    };
    for (const Case& c : cases) {
        // Puts both values into one number: the emulated link kind times ten plus the job at which
        // Stop is pressed.
        SCOPED_TRACE(c.kind * 10 + c.stopAtJob);
        makeRegister(1300, c.kind);
        presetLayouts();
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        depts(3);
        srv(901, "0101");
        tabs = {};
        tabs.time = tabs.dept = tabs.srv = true;
        // Has to be cleared by hand, because the case before leaves it set and a run that starts
        // with it set aborts its steps.
        userAborted = false;
        int records = 0;
        if (c.stopAtJob > 0)
            onJob([&](int k, const QByteArray&) {
                if (k == c.stopAtJob)
                    userAborted = true;
            });
        else
            QObject::connect(reg.get(), &regsim::TcpRegister::packetReceived, [&](int index) {
                if (index == 1 && ++records == 2)  // the first record packet of the second job
                    userAborted = true;
            });
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraSend();
        EXPECT_EQ(lines(), c.want);
        // No job after the Stop.
        EXPECT_EQ(jobs().size(), c.stopAtJob > 0 ? c.stopAtJob : 2) << jobs().join(" ").constData();
        EXPECT_EQ(currentComms.run.runDatabase, nullptr);
        // A serial run that was aborted must close its port just like one that finished; on the
        // other links the port was never opened.
        EXPECT_FALSE(serial.PortOpen());
    }
}

TEST_F(SendRun, TouchScreenGoesToTheSenderOnlyWhereServed)
{
    makeRegister(1300);
    // The row is stored under type 3999, matching the regtype set below. The emulated register
    // stays a 1300; only what the send believes about the type changes.
    exec(QStringLiteral("INSERT INTO FreeKey3900 (RegisterNumber, RegType) VALUES (?, 3999)"), Parameters{regno});
    tabs.touch = true;
    currentComms.layout.regtype = 3999;
    VeltraSend();
    // Taken between the two runs, so that the second can be shown to add no job. The results
    // window is not emptied, which is why the lines of both runs are compared together at the end.
    const qsizetype sent = jobs().size();
    currentComms.layout.regtype = 1370;
    VeltraSend();
    EXPECT_GT(sent, 0);
    EXPECT_EQ(jobs().size(), sent);  // nothing went to the type without the keyboard
    EXPECT_EQ(lines(),
              (std::vector<Line>{ok("Touch Screen Keyboard", "ECR requires a SRV Reset"),
                                 failed("Touch Screen Keyboard", "Not Supported")}));
}

TEST_F(SendRun, TheRestoreOfAllFilesAsksFirstAndNeedsTheDump)
{
    // The cases follow the order of the checks: the setting, whether the type has a dump, the
    // question, and then the dump file. Only the last two reach the question, so the first two
    // have no answer queued.
    struct Case {
        const char* name;
        bool setting20;
        int16_t type;
        int answer;  // 0: no question
        std::vector<Line> want;
    } cases[] = {
        {"setting off", false, 1170, 0, {}},
        {"no dump of the type", true, 1171, 0, {failed("All ECR Files", "Not Supported (No FDS)")}},
        {"no dump file", true, 1170, platform::forms::vbOK, {failed("All ECR Files", "No data to send")}},
        {"cancelled", true, 1300, platform::forms::vbCancel, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigValues[20] = c.setting20;
        makeRegister(c.type);
        tabs = {};
        tabs.blow = true;
        userAborted = false;
        // The list of prompts grows over the cases, so each compares with the number it started
        // from.
        const size_t asked = dialogs->prompts().size();
        if (c.answer != 0)
            dialogs->answer(c.answer, QStringLiteral("MUST MATCH the File Structure of the source register."));
        frmCommsResult::unload();
        frmCommsResult::instance();
        VeltraSend();
        EXPECT_EQ(lines(), c.want);
        EXPECT_EQ(dialogs->prompts().size(), asked + (c.answer != 0 ? 1 : 0));
        if (c.answer != 0) {
            EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Please be aware . . ."));
            // The second button is the default, so pressing Enter at once does not choose the
            // first one.
            EXPECT_EQ(dialogs->prompts().back().defaultButton(), platform::forms::vbDefaultButton2);
        }
        // Cancelling counts as a Stop by the user and leaves no result line, while the refusals do
        // not touch the flag.
        EXPECT_EQ(userAborted, c.answer == platform::forms::vbCancel);
        EXPECT_FALSE(perRecordProgress);
        EXPECT_TRUE(jobs().isEmpty());
        EXPECT_EQ(currentComms.run.runDatabase, nullptr);
    }
}

TEST_F(SendRun, TheDumpOfARetrieveIsRestoredBySend)
{
    // Needed for both halves: the retrieve that makes the dump and the send that restores it.
    ConfigValues[20] = true;
    makeRegister(1300);
    profileLayouts();
    // One record goes into each of two files, so the dump has something to bring back. 142 hex
    // digits are 71 bytes, and the empty fields keep their places so that the text stays the
    // fourth field.
    store->file(20)->rows.insert("05", {QByteArray(142, '1'), {}, {}, regsim::textHex("SAUCE", 12)});
    store->file(162)->rows.insert("000A", {regsim::textHex("TOTAL", 12)});
    tabs.suck = true;
    dialogs->answer(platform::forms::vbOK, QStringLiteral("NB. THIS DATA IS NOT EDITABLE!"));
    VeltraRetrieve();
    // Fatal, because without a dump the restore below would have nothing to prove.
    ASSERT_EQ(lines(), std::vector<Line>{ok("All ECR Files")});

    // The register loses the files; the send puts them back from the dump.
    store->file(20)->rows.clear();
    store->file(162)->rows.clear();
    // Clears the retrieve's tick as well, so that only the restore is asked for.
    tabs = {};
    tabs.blow = true;
    dialogs->answer(platform::forms::vbOK, QStringLiteral("EXCEPT PLUs, EANs and Departments."));
    frmCommsResult::unload();
    frmCommsResult::instance();
    VeltraSend();
    EXPECT_EQ(lines(), std::vector<Line>{ok("All ECR Files")});
    // The store was emptied before the send, so these keys can only come from the dump.
    EXPECT_EQ(store->file(20)->rows.keys(), QList<QByteArray>{"05"});
    EXPECT_EQ(store->file(162)->rows.keys(), QList<QByteArray>{"000A"});
    EXPECT_FALSE(perRecordProgress);
}

TEST_F(SendRun, KeyboardCopyTicksFreeKeysAndClearsTheMarkOnlyAfterTheirSend)
{
    makeRegister(1300);
    presetLayouts();
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterKbdCopied = Yes"));
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, 1300, 1, 258)"),
         Parameters{regno});
    tabs.directKey = true;
    tabs.allRam = true;
    VeltraSend();
    // Ticking direct keys on a register with a copied keyboard ticks the free keys too, and that
    // tick clears the memory image box. The image still has a line of its own, first in the list,
    // so its step was taken before the box was cleared.
    EXPECT_EQ(tabs.freeKeyTicks, 1);
    EXPECT_FALSE(tabs.allRam);
    const std::vector<Line> got = lines();
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0].op, QStringLiteral("All RAM Data"));
    EXPECT_EQ(got[1].op, QStringLiteral("Free Key Table"));
    EXPECT_EQ(got[1], ok("Free Key Table"));
    // The mark goes once the free keys have arrived.
    EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterKbdCopied = Yes")), 0);

    // A failed free-key send keeps the mark.
    exec(QStringLiteral("UPDATE RegisterParameters SET RegisterKbdCopied = Yes"));
    // The tabs still have free and direct keys ticked from the first run, and the memory image is
    // off, so the refused job is the one for the free keys.
    reg->addFault(regsim::TcpFault::RefuseJob);
    VeltraSend();
    const std::vector<Line> again = lines();
    // The window was not emptied: three lines of the first run and two of this one. The free keys
    // come just before the direct keys, hence the last but one.
    ASSERT_GE(again.size(), 5u);
    EXPECT_EQ(again[again.size() - 2].op, QStringLiteral("Free Key Table"));
    EXPECT_EQ(again[again.size() - 2].word, QStringLiteral("Failed"));
    EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterKbdCopied = Yes")), 1);

    // After a Stop the rule still ticks the box; both steps are aborted.
    tabs = {};
    // The fresh tab values also set the tick counter back to 0, so the 1 expected below is counted
    // in this run alone.
    tabs.directKey = true;
    userAborted = true;
    frmCommsResult::unload();
    frmCommsResult::instance();
    VeltraSend();
    EXPECT_EQ(tabs.freeKeyTicks, 1);
    EXPECT_EQ(
        lines(),
        (std::vector<Line>{failed("Free Key Table", "User Aborted"), failed("Direct Key Table", "User Aborted")}));
    EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterKbdCopied = Yes")), 1);
}

TEST_F(SendRun, AModemLineKeepsTheSerialPortOpenAfterEitherRun)
{
    // Both runs have the same signature, so one table can hold them with and without a modem.
    struct Case {
        const char* name;
        void (*run)();
        bool modem;
    } cases[] = {
        {"send", VeltraSend, false},
        {"send, modem", VeltraSend, true},
        {"retrieve", VeltraRetrieve, false},
        {"retrieve, modem", VeltraRetrieve, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeRegister(1300, commsSerial);
        profileLayouts();
        // Set after makeRegister, which sets up CommsParams anew for the register and would undo
        // an earlier change.
        CommsParams.modemConnected = c.modem;
        tabs = {};
        tabs.time = true;         // the send
        tabs.getAutoKeys = true;  // the retrieve
        c.run();
        // Shows that the link was really used; a port that is closed because nothing was sent
        // would prove nothing.
        ASSERT_FALSE(jobs().isEmpty());
        // With a modem connected the port has to stay open, since closing it would drop the call;
        // without one the run closes it.
        EXPECT_EQ(serial.PortOpen(), c.modem);
        EXPECT_EQ(currentComms.run.runDatabase, nullptr);
        // The next case uses a new pseudo-terminal on the same port number, so the port must not
        // stay open on the old one.
        if (serial.PortOpen())
            serial.setPortOpen(false);
    }
}

}  // namespace
