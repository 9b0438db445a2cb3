// Department, condiment, direct key, function text and logo retrieves: what
// each type is asked for (or refused before anything is deleted), and the
// rows of the emulated register's files over serial, HTTP and MWS.

#include "db_engine.h"
#include "send_fixture.h"

#include "common/config.h"
#include "database/database_access.h"
#include "link/fixed_layouts.h"
#include "link/forms/frm_rv_progress.h"
#include "common/comms_log.h"
#include "link/forms/frm_comms_results.h"
#include "link/job_strings.h"
#include "link/link_hooks.h"
#include "link/session_drivers.h"
#include "receive/data_handlers.h"
#include "receive/dispatcher.h"
#include "receive/product_handlers.h"
#include "receive/rv_recv.h"
#include "send/product_senders.h"
#include "send/rv_send.h"

#include "platform/forms/events.h"

#include <QProgressBar>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

namespace {

using platform::dao::Parameters;
using Request = std::function<bool(comms_t&)>;

// Gives exactly two hex digits per byte of the field: leftJustified pads a short text with zero
// bytes but leaves a long one whole, so left() does the cutting. hexText("FOOD", 8) is
// "464F4F4400000000".
QByteArray hexText(const QByteArray& text, int bytes)
{
    return text.leftJustified(bytes, '\0').left(bytes).toHex().toUpper();
}

// Each test builds a register with makeRegister, gives it layouts and file contents, places old
// rows, runs one request through inTransaction and then compares the tables with what the register
// held. The old rows are what make it visible whether a request emptied a table or left it alone.
class DataRetrieve : public sendtest::SiteFixture {
protected:
    void SetUp() override
    {
        SiteFixture::SetUp();
        // The table is built anew with ten level columns and a key on register and key number, so
        // storing the same key twice for one register fails instead of adding a second row.
        exec(QStringLiteral("DROP TABLE DirectKey"));
        QString directKey =
            QStringLiteral("CREATE TABLE DirectKey (RegisterNumber TEXT(15), RegType SHORT, KeyNumber LONG");
        for (int i = 1; i <= 10; ++i)
            directKey += QStringLiteral(", CodeLevel%1 TEXT(20)").arg(i);
        exec(directKey +
             QStringLiteral(", IsPreset BIT, DateUpdated DATETIME, "
                            "CONSTRAINT PrimaryKey PRIMARY KEY (RegisterNumber, KeyNumber))"));
    }
    void TearDown() override
    {
        // Some tests put a lambda here that holds a reference to one of their locals, and one sets
        // userAborted. Both are global, so without this reset the next test would call into a dead
        // stack frame or start out already stopped.
        rvlink::hooks().handlerDispatch = rvrecv::dispatchReceivePacket;
        userAborted = false;
        SiteFixture::TearDown();
    }
    // The register number is bound to every query, so each one needs exactly one placeholder.
    // Queries on tables that are not filtered by register use up the value with a condition such
    // as "DeptNum <> ?".
    QList<QVariantList> rows(const QString& sql) { return testsupport::rows(*db, sql, {regno}); }
    // Runs a request the way its result demands: true commits, false rolls back. A refused or
    // broken retrieve thus gets back the rows it had already deleted, so the tests of kept rows
    // rely on calling requests through here.
    bool inTransaction(const Request& request)
    {
        mainWorkspace->BeginTrans();
        const bool ok = request(currentComms);
        if (ok)
            mainWorkspace->CommitTrans();
        else
            mainWorkspace->Rollback();
        return ok;
    }
    // One old row of each kind for the register (and the site's tables).
    void oldRows(int16_t type)
    {
        // Register and type fill the first two columns of the five register tables below. The
        // department and PLU tables are emptied first because kept() counts them without a
        // register, and a leftover row would spoil the count of one.
        const Parameters p{regno, type};
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        exec(QStringLiteral(
                 "INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoPluSeq, CondoPluNum) "
                 "VALUES (?, ?, 99, 1, '00000000000099')"),
             p);
        exec(QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuPluSeq, MenuPluNum) "
                            "VALUES (?, ?, 99, 1, '00000000000099')"),
             p);
        exec(QStringLiteral(
                 "INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, CodeLevel1) VALUES (?, ?, 999, 'OLD')"),
             p);
        exec(QStringLiteral(
                 "INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) VALUES (?, ?, 999, 'OLD')"),
             p);
        exec(QStringLiteral(
                 "INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) VALUES (?, ?, 99, 'OLD')"),
             p);
        // These two inserts name no register, so the rows belong to the whole site. Department 99
        // and the PLU starting with 4 differ from the department and PLU that the tests store
        // themselves.
        exec(QStringLiteral("INSERT INTO tblDepartments (DeptNum, DEPTDescription) VALUES (99, 'OLD')"));
        exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14) VALUES ('4000000000017', '04000000000017')"));
    }
    // The layout of a 3900's department file, and the fields of a department
    // priced 123.45 with its description and display text.
    QVector<QByteArray> departmentFields(const QByteArray& description, const QByteArray& display)
    {
        // Twenty fields, of which four have a size; a size of 0 means the field takes no bytes in
        // the record. The sizes are in bytes, so field 0 with 11 takes 22 hex digits and field 2
        // with 5 takes ten.
        QVector<int> sizes(20, 0);
        sizes[0] = 11, sizes[2] = 5, sizes[3] = 8, sizes[19] = 8;
        layout(1, 99, 1, sizes);
        QVector<QByteArray> fields(20);
        fields[0] = "C3050F17020312010B0000";
        // Ten digits with two implied decimals: 0000012345 is read back as 123.45.
        fields[2] = "0000012345";
        fields[3] = description;
        fields[19] = display;
        return fields;
    }
    // The old rows still there, by table.
    QList<int> kept()
    {
        // The order of this list is a contract: Case::touched in RequestsByType indexes it, from 0
        // for CondimentTables to 4 for tblLogoText, then 5 for departments and 6 for PLUs. The PLU
        // test also relies on the PLU count being last.
        QList<int> out;
        for (const char* t : {"CondimentTables", "PluMenuPreset", "DirectKey", "FuncText", "tblLogoText"})
            out.append(
                rows(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE RegisterNumber = ?").arg(QLatin1String(t)))[0][0]
                    .toInt());
        // The second condition is there to take the bound register number. The count covers new
        // departments as well as the old one, so 0 means that the table was emptied and nothing
        // was stored in it.
        out.append(rows(QStringLiteral("SELECT COUNT(*) FROM tblDepartments WHERE DeptNum = 99 OR DeptNum <> ?"))[0][0]
                       .toInt());
        out.append(rows(QStringLiteral("SELECT COUNT(*) FROM tblPluRetail WHERE Code <> ?"))[0][0].toInt());
        return out;
    }
};

// ---- what each type is asked for -----------------------------------------------

TEST_F(DataRetrieve, RequestsByType)
{
    struct Layout {
        int16_t file;
        int32_t records;
        int16_t label;
        QVector<int> sizes;
    };
    // The PLU file's layout, shared by the cases that need the width of a PLU number. Cases that
    // leave it out show which requests can't do without it: direct keys of type 1300 end with code
    // 26 although file 179 is there.
    const Layout plu{17, 100, 6, {5, 0, 12, 48}};
    constexpr int noCheck = -1000;  // the link's code, whatever it is
    QVector<int> dept20(20, 0);
    dept20[0] = 9, dept20[2] = 5, dept20[3] = 12, dept20[19] = 12;
    // One request for one register type. The first members set up the register, the rest say what
    // must be seen afterwards. In the rows below, code 26 goes with a layout that is absent and
    // code 30 with a type that is turned down, while some refusals leave the preset -1 alone.
    struct Case {
        const char* name;
        int16_t type;
        Request request;
        QList<Layout> layouts;
        bool result;
        int code;        // commsErrorCode afterwards (-1: the caller's preset)
        QString job;     // the job sent; empty: none
        // The maximum is not simply the record count of the layout: 50 condiment records expect
        // 100, and ten function text records of type 801 expect 130.
        int32_t barMax;  // the progress maximum at the layout packet; 0: not checked
        int touched;     // index into kept() of the table emptied; -1: nothing touched
        // The single byte stored for such a file is too short to complete a row, so the table
        // asked for ends up empty and its count in kept() falls to 0.
        int table = 0;   // an addressed file the register holds (one byte)
        // clang-format off
    } cases[] = {
        {"1350 condiments", 1350, GetCondimentFile, {{20, 50, 1, {25, 0, 0, 8}}, plu}, true, -1, "/20-00/14///9/", 100, 0},
        {"1350 PLU menus", 1350, GetPluMenuFile, {{171, 50, 1, {30, 0, 0, 12}}, plu}, false, 30, {}, 0, -1},
        {"1201 PLU menus", 1201, GetPluMenuFile, {{171, 50, 1, {30, 0, 0, 12}}, plu}, false, 30, {}, 0, -1},
        {"3999 condiments", 3999, GetCondimentFile, {{20, 50, 1, {25, 0, 0, 8}}, plu}, false, 30, {}, 0, -1},
        {"1300 condiments without a layout", 1300, GetCondimentFile, {plu}, false, 26, {}, 0, -1},
        {"3900 direct keys", 3900, GetDirectKeyTable, {plu}, false, -1, {}, 0, -1},
        {"1300 direct keys without file 17", 1300, GetDirectKeyTable, {{179, 160, 1, {36}}}, false, 26, {}, 0, -1},
        {"1370 direct keys", 1370, GetDirectKeyTable, {{179, 160, 1, {36}}, plu}, true, -1, "/20-00/B3/", 156, 2},
        {"1060 direct keys", 1060, GetDirectKeyTable, {}, true, -1, "/20-00/D5/", 10, 2, 213},
        {"1050 EANs with a layout", 1050, GetEANs, {{49, 100, 7, {5, 0, 12, 12}}}, false, 30, {}, 0, -1},
        {"1050 EANs without", 1050, GetEANs, {}, false, 26, {}, 0, -1},
        {"1020 function texts", 1020, GetFuncText, {{162, 60, 1, {8}}}, true, -1, "/20-00/A2///8000/", 60, 3},
        {"801 function texts", 801, GetFuncText, {{164, 10, 2, {8}}}, true, -1, "/20-00/A4/", 130, 3},
        {"1170 function texts", 1170, GetFuncText, {{164, 10, 2, {8}}}, true, -1, "/20-00/A4//0001-FFFF/", 306, 3},
        {"1300 function texts", 1300, GetFuncText, {{162, 60, 1, {8}}}, true, -1, "/20-00/A2//01-FF/", 60, 3},
        {"1040 function texts", 1040, GetFuncText, {}, true, -1, "/20-00/D6/", 1168, 3, 214},
        {"1300 function texts without a layout", 1300, GetFuncText, {}, false, 26, {}, 0, -1},
        {"1050 function texts", 1050, GetFuncText, {{162, 60, 1, {8}}}, false, -1, {}, 0, -1},
        {"1200 logo without a layout", 1200, GetLogo, {}, true, -1, "/20-00/A1//-/", 0, 4},
        {"1300 logo", 1300, GetLogo, {{161, 6, 1, {24}}}, true, -1, "/20-00/A1//01-FF/", 6, 4},
        {"1020 logo", 1020, GetLogo, {}, true, -1, "/20-00/D2/", 6, 4, 210},
        {"1372 logo", 1372, GetLogo, {}, false, 30, {}, 0, -1},
        {"1300 departments without a layout", 1300, getDepts, {}, false, 26, {}, 0, -1},
        {"1300 departments", 1300, getDepts, {{1, 99, 1, {10, 0, 5, 12}}}, true, -1, "/20-00/01///B/", 99, 5},
        {"3900 departments", 3900, getDepts, {{1, 99, 1, dept20}}, true, -1, "/20-00/01///B0001/", 99, 5},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The layouts and the file contents of a case go in after its register is made. HTTP is
        // enough here, as the job strings are what is compared; the rows are checked over the
        // three links by DataLinks.
        makeRegister(c.type, commsHttp);
        for (const Layout& l : c.layouts)
            layout(l.file, l.records, l.label, l.sizes);
        if (c.table)
            store->tables[c.table] = {{0, 0x41}};
        oldRows(c.type);
        // Counted after the old rows are in and before the request runs, so a difference later on
        // can only come from the request.
        const QList<int> before = kept();
        int32_t barMax = 0;
        // Wraps the real dispatcher to read the progress bar when packet 0, the layout, comes in.
        // The maximum must be set by then, since it is read before the packet is handed on. The
        // lambda refers to this round's barMax; the next round replaces it, and TearDown removes
        // the last one.
        rvlink::hooks().handlerDispatch = [&barMax](comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf) {
            if (packet == 0)
                barMax = frmRVProgress::instance().ProgressBar1->maximum();
            return rvrecv::dispatchReceivePacket(ct, handler, packet, buf);
        };
        // The count before the request separates a refusal without any job from a retrieve that
        // sent one. Looking at the last job alone could not tell, as it might be an earlier one.
        const int jobs = int(reg->jobs().size());
        currentComms.link.jobString.clear();
        // A preset that a request does not have to change, so that -1 afterwards means no error
        // code was set.
        commsErrorCode = -1;
        EXPECT_EQ(inTransaction(c.request), c.result) << c.name << " code " << commsErrorCode;
        if (c.code != noCheck) {
            EXPECT_EQ(commsErrorCode, c.code) << c.name;
        }
        if (c.job.isEmpty()) {
            EXPECT_EQ(reg->jobs().size(), jobs) << c.name;  // refused before any job
        } else {
            // This has to stop the test on failure, because last() on an empty list is not
            // allowed.
            ASSERT_GT(reg->jobs().size(), jobs) << c.name;
            EXPECT_EQ(QString::fromLatin1(reg->jobs().last()), c.job) << c.name;
        }
        if (c.barMax) {
            EXPECT_EQ(barMax, c.barMax) << c.name;
        }
        // Only the entry of the table asked for drops to 0. The other six must equal their earlier
        // counts, which catches a request that deletes from the wrong table.
        QList<int> expected = before;
        if (c.touched >= 0)
            expected[c.touched] = 0;
        EXPECT_EQ(kept(), expected) << c.name;
        // The pointer must be cleared on success and on refusal alike, or the next session could
        // write through a recordset that is already gone.
        EXPECT_EQ(currentComms.run.currentRecordset, nullptr) << c.name;
    }
}

// The third size of file 17 gives the description levels at three bytes each: 12 gives 4 and 9
// gives 3. A size of 15 would come to 5, and that is refused.
TEST_F(DataRetrieve, PluDescriptionLevelsBeforeAnythingIsDeleted)
{
    struct Case {
        int field3;
        bool ok;
        int16_t levels;
    } cases[] = {{12, true, 4}, {9, true, 3}, {15, false, -7}};
    for (const Case& c : cases) {
        makeRegister(1370, commsHttp);
        layout(17, 100, 6, {30, 0, int16_t(c.field3), 48});
        oldRows(1370);
        // No layout can give -7, so finding it again proves that the refused request never wrote
        // the level count.
        pluDescriptionLevels = -7;
        commsErrorCode = -1;
        EXPECT_EQ(inTransaction(GetPLUs), c.ok) << c.field3;
        EXPECT_EQ(pluDescriptionLevels, c.levels) << c.field3;
        if (!c.ok) {
            // This refusal sets no error code of its own, and the one old PLU is still there.
            EXPECT_EQ(commsErrorCode, -1);
            EXPECT_EQ(kept().last(), 1);
        }
    }
}

TEST_F(DataRetrieve, NumPluDigitsFromThePluLayoutOrTheFileItself)
{
    makeRegister(1300, commsHttp);
    // The condiment label is 4 bytes, which gives 8 digits at two digits a byte.
    layout(20, 50, 4, {25, 0, 0, 8});
    ASSERT_TRUE(inTransaction(GetCondimentFile));
    EXPECT_EQ(currentComms.layout.NumPluDigits, 8);  // no file 17: the condiment label
    // With file 17 present its label of 6 bytes decides, giving 12 digits, although the condiment
    // layout with its 4 bytes is still in place.
    layout(17, 100, 6, {5});
    ASSERT_TRUE(inTransaction(GetCondimentFile));
    EXPECT_EQ(currentComms.layout.NumPluDigits, 12);
}

// ---- the register's files as rows ----------------------------------------------------

class DataLinks : public DataRetrieve, public ::testing::WithParamInterface<int> {};

TEST_P(DataLinks, CondimentTables)
{
    makeRegister(1300, GetParam());
    // The label of 6 bytes sets the PLU width to 12 digits, so the 25 bytes of the condiment
    // record's first field split into four numbers of 6 bytes and one link byte.
    layout(17, 100, 6, {5});
    layout(20, 50, 1, {25, 0, 0, 8});
    auto& f = store->file(20)->rows;
    // Two of the four numbers are zero and still take up their places. The two empty entries in
    // the list stand for the fields of size 0, which must be there so that the name lands in the
    // fourth field.
    f["03"] = {"000000001234"
               "000000000000"
               "000000005678"
               "000000000000"
               "05",
               {},
               {},
               hexText("SIDES", 8)};
    f["05"] = {"000000000077"
               "000000000000"
               "000000000000"
               "000000000000"
               "00",
               {},
               {},
               hexText("SAUCE\xFF", 8)};
    oldRows(1300);
    ASSERT_TRUE(inTransaction(GetCondimentFile)) << commsErrorCode;
    const QList<QVariantList> got = rows(QStringLiteral(
        "SELECT CondoTable, CondoPluSeq, CondoPluNum, CondoLink, CondoDesc, RegType FROM CondimentTables "
        "WHERE RegisterNumber = ? ORDER BY CondoTable, CondoPluSeq"));
    // Two records of four entries give eight rows; zero entries are stored too, and the old row of
    // table 99 is gone.
    ASSERT_EQ(got.size(), 8);
    // Numbers are filled up from 12 to 14 digits with leading zeros. Link and name belong to the
    // whole record and are stored with its first entry only, so the third entry has nulls there.
    // Byte FF in a name becomes "^".
    EXPECT_EQ(got[0], (QVariantList{3, 1, "00000000001234", 5, "SIDES", 1300}));
    EXPECT_EQ(got[2], (QVariantList{3, 3, "00000000005678", QVariant(), QVariant(), 1300}));
    EXPECT_EQ(got[4], (QVariantList{5, 1, "00000000000077", 0, "SAUCE^", 1300}));
}

TEST_P(DataLinks, FunctionTextsOfRecordsAndOfTheTable)
{
    // This type keeps its texts as records. The one-byte label ends up in the high half of the
    // function number: label 01 gives 256 and label 02 gives 512.
    makeRegister(1200, GetParam());
    layout(162, 60, 1, {8});
    store->file(162)->rows["01"] = {hexText("SUBTOTAL", 8)};
    store->file(162)->rows["02"] = {hexText("CASH\xFF", 8)};
    ASSERT_TRUE(inTransaction(GetFuncText)) << commsErrorCode;
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT FuncNo, FuncText, FuncTextOrg FROM FuncText WHERE RegisterNumber = ? ORDER BY FuncNo")),
              (QList<QVariantList>{{256, "SUBTOTAL", "SUBTOTAL"}, {512, "CASH^", "CASH^"}}));

    // The same table over every link gives the same rows; 300 bytes span packets.
    makeRegister(1040, GetParam());
    // Texts of eight bytes, seven equal letters and a blank, with the letter moving on by one for
    // each text. A shift by a single byte at a packet boundary would therefore show in the rows.
    for (int a = 0; a < 300; ++a)
        store->tables[214][a] = uint8_t(a % 8 == 7 ? ' ' : 'A' + (a / 8) % 26);
    ASSERT_TRUE(inTransaction(GetFuncText)) << commsErrorCode;
    const QList<QVariantList> got =
        rows(QStringLiteral("SELECT FuncNo, FuncText FROM FuncText WHERE RegisterNumber = ? ORDER BY FuncNo"));
    // 300 bytes hold 37 whole texts, or 296 bytes; the four bytes left over must not become a row.
    ASSERT_EQ(got.size(), 37);  // the 38th text is cut off by the end of the file
    EXPECT_EQ(got[0], (QVariantList{1, "AAAAAAA "}));
    // The 37th text has index 36, and 36 modulo 26 is 10, the letter K. The blank at the end is
    // kept.
    EXPECT_EQ(got[36], (QVariantList{37, "KKKKKKK "}));
}

TEST_P(DataLinks, DirectKeysOfBothForms)
{
    // Layout A: 9 bytes a key.
    makeRegister(1010, GetParam());
    // Three levels of three bytes for each key. Keys carry no number of their own here: the
    // position in the table gives it, so the first nine bytes are key 1.
    const QByteArray keys = QByteArray::fromHex("FFFE01001234000056"
                                                "FE0002000777FFFFFF");
    for (int a = 0; a < keys.size(); ++a)
        store->tables[213][a] = uint8_t(keys[a]);
    ASSERT_TRUE(inTransaction(GetDirectKeyTable)) << commsErrorCode;
    // Only three levels come from the register, yet the tenth column holds FF0000 and not null.
    // The other form, below, leaves the columns it does not fill null.
    EXPECT_EQ(rows(QStringLiteral("SELECT KeyNumber, CodeLevel1, CodeLevel2, CodeLevel3, CodeLevel10 FROM DirectKey "
                                  "WHERE RegisterNumber = ? ORDER BY KeyNumber")),
              (QList<QVariantList>{{1, "FFFE01", "001234", "000056", "FF0000"},
                                   {2, "FE0002", "000777", "FFFFFF", "FF0000"}}));

    // Layout B: file 179, levels by the PLU width; presets marked from the free keys.
    makeRegister(1370, GetParam());
    // Label 6 makes a level 12 digits wide, so the 12 bytes of a file 179 record hold two levels.
    layout(17, 100, 6, {5});
    layout(179, 160, 1, {12});
    store->file(179)->rows["01"] = {"000000001234FE0000000005"};
    // The label is a binary number here: 2A is key 42.
    store->file(179)->rows["2A"] = {"FF0000000000000000000042"};
    // Has to be in place before the retrieve, which sets IsPreset by looking for the direct key's
    // number in KeyValue, not in the free key's own number 3.
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) VALUES (?, 1370, 3, 42)"),
         Parameters{regno});
    ASSERT_TRUE(inTransaction(GetDirectKeyTable)) << commsErrorCode;
    const QList<QVariantList> got =
        rows(QStringLiteral("SELECT KeyNumber, CodeLevel1, CodeLevel2, CodeLevel3, IsPreset "
                            "FROM DirectKey WHERE RegisterNumber = ? ORDER BY KeyNumber"));
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].mid(0, 4), (QVariantList{1, "000000001234", "FE0000000005", QVariant()}));
    EXPECT_EQ(got[1].mid(0, 4), (QVariantList{42, "FF0000000000", "000000000042", QVariant()}));
    // Free key 3 holds direct key 42.
    EXPECT_FALSE(got[0][4].toBool());
    EXPECT_TRUE(got[1][4].toBool());
}

TEST_P(DataLinks, LogoLinesAndDepartments)
{
    makeRegister(1150, GetParam());
    // The table has no separators: a line is the next 21 bytes. Both texts are filled up with
    // blanks, which are stored along with them.
    const QByteArray logo =
        QByteArray("THE SHOP").leftJustified(21, ' ') + QByteArray("OPEN 7 DAYS").leftJustified(21, ' ');
    for (int a = 0; a < logo.size(); ++a)
        store->tables[210][a] = uint8_t(logo[a]);
    ASSERT_TRUE(inTransaction(GetLogo)) << commsErrorCode;
    EXPECT_EQ(
        rows(QStringLiteral("SELECT LogoLine, LogoText FROM tblLogoText WHERE RegisterNumber = ? ORDER BY LogoLine")),
        (QList<QVariantList>{{1, QString::fromLatin1(logo.left(21))}, {2, QString::fromLatin1(logo.mid(21))}}));

    makeRegister(3900, GetParam());
    // departmentFields also gives the register its layout, so it can only be called once the new
    // register exists.
    QVector<QByteArray> fields = departmentFields(hexText("FOOD", 8), hexText("FOOD\xFF", 8));
    store->file(1)->rows["04"] = fields;
    fields[0] = "0100011702101200000000";
    fields[3] = hexText("REFUND", 8);
    // An empty display text must come back as null and not as an empty string.
    fields[19] = {};
    // Department labels are packed decimal: "10" is department 10, not 16 as it would be for a
    // direct key label.
    store->file(1)->rows["10"] = fields;
    ASSERT_TRUE(inTransaction(getDepts)) << commsErrorCode;
    EXPECT_EQ(rows(QStringLiteral(
                  "SELECT DeptNum, DEPTDescription, DEPTDispDesc, Price, halo, [Group], Discount, KeyAttribute "
                  "FROM tblDepartments WHERE DeptNum <> ? ORDER BY DeptNum")),
              (QList<QVariantList>{{4, "FOOD", "FOOD^", 123.45, 17, 3, false, 11},
                                   {10, "REFUND", QVariant(), 123.45, 17, 0, true, 10}}));
}

// A text with bytes 80, 93, 94 and 96 (the euro sign, curly quotes and a
// dash): sent to the register as those bytes and stored again, retrieved, as
// the same characters.
TEST_P(DataLinks, TextsOfEveryKindTravelInTheCodePage)
{
    const QString text = QStringLiteral("A") + QChar(0x20AC) + QChar(0x201C) + QChar(0x201D) + QChar(0x2013);
    // The text in Windows-1252, as hex: 41 for the A, then 80, 93, 94 and 96. In Latin-1 these
    // four are control codes, so a conversion by that table would lose the characters.
    const QByteArray bytes = "4180939496";
    // A case runs prepare, then send, then get, and compares the columns that stored selects.
    // Where send is null, prepare puts the bytes into the register directly.
    struct Case {
        const char* name;
        int16_t type;
        std::function<void()> prepare;  // layouts and the row holding the text
        Request send, get;
        const char* stored;  // the text columns
    };
    // The row holding the text, of the register.
    const auto holding = [&](const char* insert) { exec(QString::fromLatin1(insert), Parameters{regno, text}); };
    // Fixes the further arguments, so that the sender fits the Request signature.
    const Request sendLogo = [](comms_t& ct) { return SendLogoFile(ct, 0, false); };
    // Used twice in a case: before prepare, to drop the rows of the case before, and after
    // sending, so that the text can only come back from the register.
    const auto clear = [this] {
        for (const char* t :
             {"CondimentTables", "PluMenuPreset", "FuncText", "tblLogoText", "tblPluRetail", "tblTcpConfig"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    };
    const Case cases[] = {
        {"condiment name", 1300,
         [&] {
             layout(17, 100, 6, {5});
             layout(20, 50, 1, {25, 0, 0, 8});
             holding("INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoPluSeq, "
                     "CondoPluNum, CondoLink, CondoDesc) VALUES (?, 1300, 3, 1, '00000000001234', 5, ?)");
         },
         RVSendCondimentFile, GetCondimentFile, "SELECT CondoDesc FROM CondimentTables WHERE RegisterNumber = ?"},
        {"PLU menu name", 1300,
         [&] {
             layout(17, 100, 6, {5});
             layout(171, 50, 1, {30, 0, 0, 12});
             // A menu goes when all its five entries are there; the first holds the name.
             for (int seq = 1; seq <= 5; ++seq)
                 exec(QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuPluSeq, "
                                     "MenuPluNum, MenuDesc) VALUES (?, 1300, 4, ?, '00000000000011', ?)"),
                      Parameters{regno, seq, seq == 1 ? QVariant(text) : QVariant()});
         },
         RVSendPluMenuFile, GetPluMenuFile,
         "SELECT MenuDesc FROM PluMenuPreset WHERE RegisterNumber = ? AND MenuPluSeq = 1"},
        {"function text record", 1200,
         [&] {
             layout(162, 60, 1, {8});
             holding("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) "
                     "VALUES (?, 1200, 2, ?)");
         },
         SendFuncTextTable, GetFuncText, "SELECT FuncText FROM FuncText WHERE RegisterNumber = ?"},
        {"function text of the table", 1040,
         [&] {
             holding("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncText) "
                     "VALUES (?, 1040, 1, ?)");
         },
         SendFuncTextTable, GetFuncText, "SELECT FuncTextOrg FROM FuncText WHERE RegisterNumber = ? AND FuncNo = 1"},
        {"logo line record", 1300,
         [&] {
             layout(161, 12, 1, {24});
             holding("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) "
                     "VALUES (?, 1300, 3, ?)");
         },
         sendLogo, GetLogo, "SELECT LogoText FROM tblLogoText WHERE RegisterNumber = ?"},
        {"logo line of the table", 1150,
         [&] {
             holding("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) "
                     "VALUES (?, 1150, 1, ?)");
         },
         sendLogo, GetLogo, "SELECT LogoText FROM tblLogoText WHERE RegisterNumber = ? AND LogoLine = 1"},
        {"PLU description", 1370,
         [&] {
             presetLayouts();
             exec(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, PluString, DeptNum, Price1, Description1, "
                                 "Modified, [Delete]) VALUES ('123', '00000000000123', '00000000000123', 1, 2.5, ?, "
                                 "No, No)"),
                  Parameters{text});
         },
         [](comms_t& ct) { return sendPLUFile(ct, false, false); }, GetPLUs,
         "SELECT Description1 FROM tblPluRetail WHERE Code <> ?"},
        {"TCP/IP setting text", 1370,
         [&] {
             layout(15, 20, 1, {32});
             holding("INSERT INTO tblTcpConfig (RegisterNumber, ISPPhoneNumber) VALUES (?, ?)");
         },
         [](comms_t& ct) { return SendTcpConfig(ct, false); }, GetTcpConfig,
         "SELECT ISPPhoneNumber FROM tblTcpConfig WHERE RegisterNumber = ?"},
        // Texts the program only receives: the register holds them already.
        {"firmware name", 1300,
         [&] {
             // The file gets its row directly, and the row is shorter than the 20 bytes of the
             // layout: five bytes of text with no padding.
             layout(16, 6, 1, {20});
             store->file(16)->rows["02"] = {bytes};
         },
         nullptr, getRomVersionInfo, "SELECT ECRModel FROM RegisterParameters WHERE RegisterNumber = ?"},
        {"department name", 3900,
         [&] { store->file(1)->rows["04"] = departmentFields(bytes, bytes); },
         nullptr, getDepts,
         "SELECT DEPTDescription, DEPTDispDesc FROM tblDepartments WHERE DeptNum = 4 AND DeptNum <> ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: prepare needs the new register for its layouts, and clear has to come
        // before prepare because it would delete the row that prepare inserts.
        makeRegister(c.type, GetParam());
        clear();
        c.prepare();
        if (c.send) {
            ASSERT_TRUE(c.send(currentComms)) << commsErrorCode;
            // On the serial link the sender can return while the emulated register is still taking
            // in data, so the files are read only once it is idle, or after two seconds at most.
            if (pty)
                platform::forms::waitUntil([this] { return pty->idle(); }, 2000);
            // The register holds the text's bytes.
            QByteArray held;
            // Record files hold hex text already. The blank after each field keeps a match from
            // running over from one field into the next.
            for (const auto& f : store->files())
                for (const QVector<QByteArray>& fields : f.rows)
                    held += fields.toList().join(' ') + ' ';
            // Tables hold raw bytes, so each becomes two upper-case digits, with 5 written as 05,
            // to be searched for the same string as the records.
            for (const auto& t : store->tables)
                for (const uint8_t b : t)
                    held += QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
            EXPECT_TRUE(held.contains(bytes)) << held.constData();
            // Without this, a retrieve that stored nothing would still find the row that was sent
            // and pass.
            clear();
        }
        ASSERT_TRUE(inTransaction(c.get)) << commsErrorCode;
        const QList<QVariantList> got = rows(QString::fromLatin1(c.stored));
        ASSERT_FALSE(got.isEmpty());
        // The department case selects two columns, and both must match. Trimming takes off the
        // blanks that fill a text up to its fixed width.
        for (const QVariant& v : got[0])
            EXPECT_EQ(v.toString().trimmed(), text);
    }
}

TEST_P(DataLinks, ARefusedJobOrAStopKeepsTheOldRows)
{
    makeRegister(1040, GetParam());
    // 600 bytes, or 75 texts, are enough for more than one record packet, which the stop in the
    // second half needs.
    for (int a = 0; a < 600; ++a)
        store->tables[214][a] = uint8_t('A' + a % 26);
    oldRows(1040);
    const QList<int> before = kept();
    // Refused by the register.
    if (pty)
        pty->refuseJobs("/20-00/D6");
    else
        reg->refuseFile(214);
    EXPECT_FALSE(inTransaction(GetFuncText));
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);

    // Stopped at the second record packet.
    makeRegister(1040, GetParam());
    for (int a = 0; a < 600; ++a)
        store->tables[214][a] = uint8_t('A' + a % 26);
    oldRows(1040);
    // Packet 0 is the layout and packet 1 the first records, so at packet 2 rows have already been
    // written. The stop must undo these as well as bring back the old ones.
    rvlink::hooks().handlerDispatch = [](comms_t& ct, int16_t handler, int32_t packet, QByteArray& buf) {
        if (packet == 2)
            userAborted = true;
        return rvrecv::dispatchReceivePacket(ct, handler, packet, buf);
    };
    EXPECT_FALSE(inTransaction(GetFuncText));
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
}

TEST_P(DataLinks, AFailedSaveOrACutTransferKeepsTheOldRows)
{
    // A text of the table that cannot be saved: code 50, the session ends with -4.
    makeRegister(1040, GetParam());
    for (int a = 0; a < 600; ++a)
        store->tables[214][a] = uint8_t('A' + a % 26);
    oldRows(1040);
    const QList<int> before = kept();
    char* err = nullptr;
    // The trigger turns down text 30, which starts at byte 232. The 29 texts before it are stored
    // first, so the check of the old rows also proves that a half-filled table is rolled back.
    ASSERT_EQ(sqlite3_exec(db->handle(),
                           "CREATE TRIGGER full BEFORE INSERT ON FuncText WHEN NEW.FuncNo = 30 "
                           "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                           nullptr, nullptr, &err),
              SQLITE_OK);
    commsErrorCode = -1;
    EXPECT_FALSE(inTransaction(GetFuncText));
    EXPECT_EQ(commsErrorCode, 50);
    EXPECT_EQ(GetErrorReason(QString(), false), QStringLiteral("Database Update Failed"));
    EXPECT_EQ(kept(), before);
    // The trigger has to go before the next step, which creates another one of the same name.
    ASSERT_EQ(sqlite3_exec(db->handle(), "DROP TRIGGER full", nullptr, nullptr, &err), SQLITE_OK);
    // The session's own result for the refused packet.
    exec(QStringLiteral("DELETE FROM FuncText WHERE RegisterNumber = ?"), Parameters{regno});
    {
        // The session is driven by hand here, without the retrieve function around it, so the test
        // itself opens the recordset that the handler writes through and closes it again.
        auto rs = db->OpenRecordset(QStringLiteral("FuncText"), platform::dao::dbOpenTable);
        currentComms.run.currentRecordset = rs.get();
        ASSERT_EQ(sqlite3_exec(db->handle(),
                               "CREATE TRIGGER full BEFORE INSERT ON FuncText WHEN NEW.FuncNo = 2 "
                               "BEGIN SELECT RAISE(ABORT, 'disk full'); END",
                               nullptr, nullptr, &err),
                  SQLITE_OK);
        comms_params_init(currentComms, false, 0, -214, false, false, 0, 0);
        EXPECT_EQ(establishRecvComms(currentComms, 12), -4);
        // The refused insert can leave the row in edit; it is cancelled before the recordset is
        // closed.
        if (rs->EditMode() != 0)
            rs->CancelUpdate();
        rs->Close();
        // The recordset ends with this block, so the global pointer must not keep its address.
        currentComms.run.currentRecordset = nullptr;
    }

    // The register falls silent after the first record packet.
    makeRegister(1040, GetParam());
    for (int a = 0; a < 600; ++a)
        store->tables[214][a] = uint8_t('A' + a % 26);
    oldRows(1040);
    // Each link is cut by its own call, and the limit of 2 counts frames on serial and MWS but
    // lines on HTTP.
    if (pty)
        pty->cutAfterFrames("/20-00/D6", 2);
    else if (GetParam() == commsMws)
        reg->dropAfterFrames("/20-00/D6", 2);
    else
        reg->cutAfterLines("/20-00/D6", 2, false);
    rvlink::timing().responseSeconds = 1.0;
    commsErrorCode = -1;
    EXPECT_FALSE(inTransaction(GetFuncText));
    EXPECT_NE(commsErrorCode, -1);
    EXPECT_EQ(kept(), before);
    EXPECT_EQ(currentComms.run.currentRecordset, nullptr);
}

// The name becomes the suffix of each test. Every value other than serial and HTTP is called Mws,
// so a fourth link needs a branch of its own: GoogleTest does not accept the same name twice.
INSTANTIATE_TEST_SUITE_P(Links, DataLinks, ::testing::Values(commsSerial, commsHttp, commsMws), [](const auto& info) {
    return std::string(info.param == commsSerial ? "Serial" : info.param == commsHttp ? "Http" : "Mws");
});

}  // namespace
