/*
 * Checks the transaction log report from the raw rows to the page. doTLogReport() takes member
 * rows from TLogData in a log database, finds location and product through the databases listed in
 * LocationMaster, and writes the named rows to TLogReport, which the window or a ReportControl
 * renders from an XML definition. The fixture builds these databases as files and points
 * ConfigValues[40] at their folder. Its helpers open a file just for their own work, so the run
 * under test finds it free. makeTLog() comes before addRows() and reportRows(), since it sets the
 * path they use.
 */
#include "report_fixture.h"

#include "common/config.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "reports/frm_report_print.h"
#include "reports/mdl_tlog.h"
#include "reports/report_control.h"

#include <QCoreApplication>
#include <QDir>

using namespace platform::dao;
using namespace platform::forms;

namespace {

// Shared by both tables, so their columns match by name. The order matters as well: addRows()
// inserts eleven values by position, without naming the columns.
const QString kTLogColumns = QStringLiteral(
    "RecordNumber LONG, BaseRecordNumber LONG, registerNumber TEXT(50), RegisterDateTime DATETIME, "
    "RegisterConsecNo LONG, RegisterMemberID TEXT(20), RegisterMemberName TEXT(50), RecordType TEXT(4), "
    "RecordID2 TEXT(20), RecordAmount1 CURRENCY, RegisterMemberPoints LONG");

// The QVariant members let a row hold NULL as well as an empty text, two cases the report has to
// handle. addRows() derives the remaining columns from the number.
struct TLogRow {
    int number;
    QVariant registerNumber;
    QVariant member;
    QString type;
    QVariant id2;
    int points = 0;
};

// The expected report row: location text, RecordID2, RecordText.
struct ReportRow {
    int number;
    QString location, id2, text;
};

class TLogReport : public ReportFixture {
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        appShortName = QStringLiteral("VeltraLink");
        folder = dataFile(QStringLiteral("tlog"));
        QDir().mkpath(folder);
        ConfigValues[40] = folder;
        // These lists are global and would otherwise carry the locations and registers of one test
        // into the next.
        tlogLocations.clear();
        tlogRegisters.clear();
        frmReportPrint::sortDescription.clear();
    }
    void TearDown() override
    {
        if (frmReportPrint::loaded())
            frmReportPrint::unload();
        // The window goes first, with its deferred deletes, so that it no longer uses a record set
        // when the databases are closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeDatabases();
        ConfigValues[40] = QVariant();
        ReportFixture::TearDown();
    }
    // Runs statements on a database file of its own workspace.
    void onFile(const QString& path, const std::function<void(Database&)>& work)
    {
        auto ws = DBEngine().CreateWorkspace(QStringLiteral("fixture"), QStringLiteral("Admin"), QString());
        auto db = ws->OpenDatabase(path);
        work(*db);
        // Closing both the database and the workspace frees the file for the next user, which may
        // be the report run or an exclusive open.
        db->Close();
        ws->Close();
    }
    QString makeTLog(const QString& name = QStringLiteral("RovanTlog.mdb"))
    {
        // Remembered for the other helpers, which take no path of their own.
        tlogPath = QDir(folder).filePath(name);
        auto ws = DBEngine().CreateWorkspace(QStringLiteral("fixture"), QStringLiteral("Admin"), QString());
        auto db = ws->CreateDatabase(tlogPath);
        db->Execute(QStringLiteral("CREATE TABLE TLogData (%1)").arg(kTLogColumns), dbFailOnError);
        db->Execute(QStringLiteral("CREATE TABLE TLogReport (%1, RecordText TEXT(100))").arg(kTLogColumns),
                    dbFailOnError);
        // As the T-Log server makes them: texts may be empty.
        for (const char* table : {"TLogData", "TLogReport"}) {
            for (const auto& field : db->TableDefs()(QString::fromLatin1(table)).Fields()) {
                if (field->Type() == dbText)
                    field->AllowZeroLength(true);
            }
        }
        db->Close();
        ws->Close();
        return tlogPath;
    }
    void addRows(const std::vector<TLogRow>& rows)
    {
        onFile(tlogPath, [&](Database& db) {
            // The derived values can be checked by hand: row 6 gets base number 1006, time 12:06,
            // consecutive number 12, name "Member 6" and amount 1.5. The remainder by 60 keeps the
            // minute valid for larger numbers.
            for (const TLogRow& r : rows)
                db.Execute(QStringLiteral("INSERT INTO TLogData VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                           dbFailOnError,
                           {r.number, r.number + 1000, r.registerNumber, QDateTime(QDate(2026, 3, 14), QTime(12, r.number % 60)),
                            r.number * 2, r.member, QStringLiteral("Member %1").arg(r.number), r.type, r.id2,
                            r.number / 4.0, r.points});
        });
    }
    // A location database with registers and products (code, description).
    QString location(const QString& name, const QStringList& registers,
                     const QList<QPair<QString, QVariant>>& products)
    {
        // A copy of the prepared site database brings the tables along, and each location gets a
        // file of its own under the name given.
        const QString path = testsupport::copyBuiltSiteDatabase(dataFile(name));
        onFile(path, [&](Database& db) {
            for (const QString& r : registers)
                db.Execute(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber) VALUES (?)"), dbFailOnError,
                           {r});
            // Code14 is the code filled with zeros on the left to 14 characters, so "123" is
            // stored as "00000000000123". The description may be NULL.
            for (const auto& [code, desc] : products)
                db.Execute(QStringLiteral("INSERT INTO tblPluRetail (Code, Code14, Description1) VALUES (?, ?, ?)"),
                           dbFailOnError, {code, code.rightJustified(14, QLatin1Char('0')), desc});
        });
        return path;
    }
    void listLocation(int number, const QVariant& desc, const QString& path)
    {
        // Goes to the main fixture database, while registers and products live in the location's
        // own file.
        exec(QStringLiteral("INSERT INTO LocationMaster (LocNum, LocDesc, LocDatabaseName) VALUES (?, ?, ?)"),
             {number, desc, path});
    }
    void twoLocations()
    {
        // The two locations overlap on purpose. Both list register 000005 and product 123, as Pie
        // here and as Cake in the south, so a lookup in the wrong location shows in the text.
        // Product 8 has no description.
        listLocation(1, QStringLiteral("North Bar"),
                     location(QStringLiteral("north.mdb"), {"000001", "000005"},
                              {{"123", QStringLiteral("Pie")}, {"8", QVariant()}}));
        listLocation(2, QStringLiteral("South Bar"),
                     location(QStringLiteral("south.mdb"), {"000005", "000002"},
                              {{"123", QStringLiteral("Cake")}, {"7", QStringLiteral("Tea")}}));
    }
    std::vector<ReportRow> reportRows()
    {
        std::vector<ReportRow> out;
        onFile(tlogPath, [&](Database& db) {
            auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM TLogReport ORDER BY RecordNumber"), dbOpenSnapshot);
            // The registerNumber column of TLogReport holds the location's description, not a
            // register. NULL fields come out as empty texts.
            for (; !rs->EOF_(); rs->MoveNext())
                out.push_back({rs->Fields("RecordNumber").Value().toInt(), rs->Fields("registerNumber").text(),
                               rs->Fields("RecordID2").text(), rs->Fields("RecordText").text()});
        });
        return out;
    }
    // Every listed location database can be had exclusively: none is left open.
    void expectLocationsClosed()
    {
        for (const char* name : {"north.mdb", "south.mdb"}) {
            if (!QFile::exists(dataFile(QString::fromLatin1(name))))
                continue;
            auto ws = DBEngine().CreateWorkspace(QStringLiteral("check"), QStringLiteral("Admin"), QString());
            // The second argument asks for exclusive use, which fails while another connection
            // still has the file open.
            EXPECT_NO_THROW(ws->OpenDatabase(dataFile(QString::fromLatin1(name)), true)->Close()) << name;
            ws->Close();
        }
    }

    QString folder, tlogPath;
};

// Declared in the same namespace as ReportRow so that argument-dependent lookup finds it when
// vectors are compared. GoogleTest finds PrintTo the same way for its failure output.
bool operator==(const ReportRow& a, const ReportRow& b)
{
    return a.number == b.number && a.location == b.location && a.id2 == b.id2 && a.text == b.text;
}
void PrintTo(const ReportRow& r, std::ostream* os)
{
    *os << "{" << r.number << ", " << r.location.toStdString() << ", " << r.id2.toStdString() << ", "
        << r.text.toStdString() << "}";
}

}  // namespace

TEST_F(TLogReport, AMissingTLogDatabaseIsToldAndNothingRuns)
{
    // The cases are an empty setting and a folder that exists but holds no log database. Both
    // return false after one message and leave the pointer at its default.
    struct Case {
        QString setting;
        QString message;
    } cases[] = {
        {QString(), "TLog database file is missing from 'VeltraLink.cfg'.  Can't produce report!"},
        {folder, "TLog database file '" + folder + "\\RovanTLog.mdb' does not exist. Can't produce report!"},
    };
    for (const Case& c : cases) {
        ConfigValues[40] = c.setting;
        dialogs->answer(vbOK);
        EXPECT_FALSE(doTLogReport());
        EXPECT_EQ(dialogs->prompts().back().text, c.message);
        EXPECT_EQ(dialogs->prompts().back().icon(), vbCritical);
        EXPECT_EQ(dialogs->prompts().back().title, appTitle());
        EXPECT_EQ(mousePointer(), vbDefault);
    }
}

TEST_F(TLogReport, MemberRowsAreNamedByTheirLocationsProducts)
{
    twoLocations();
    makeTLog(QStringLiteral("rovantLOG.MDB"));  // found whatever its case
    // Row 12 is inserted first to mix the order. Rows 2 and 3 have an empty and a NULL member and
    // row 7 has type 0100, and none of them reaches the report. Type 0200 becomes a product line
    // and type 0001 a points line.
    addRows({
        {12, "000002", "M3", "0200", "0007"},
        {1, "000001", "M1", "0200", "000123"},
        {2, "000001", "", "0200", "000123"},
        {3, "000001", QVariant(), "0200", "000123"},
        {4, "000001", "M1", "0200", "000999"},
        {5, "000001", "M1", "0200", "0000"},
        {6, "000001", "M1", "0001", "000123", 50},
        {7, "000001", "M1", "0100", "000123"},
        {8, "1", "M2", "0200", "000123"},
        {9, "000005", "M2", "0200", "000123"},
        {10, QVariant(), "M2", "0200", QVariant()},
        {11, "000001", "M1", "0200", "008"},
    });
    // A row left from an earlier run. It is missing from the expected rows, since a completed run
    // replaces the content of TLogReport.
    onFile(tlogPath, [](Database& db) {
        db.Execute(QStringLiteral("INSERT INTO TLogReport (RecordNumber, RecordText) VALUES (99, 'last run')"));
    });
    EXPECT_TRUE(doTLogReport());
    // Leading zeros are dropped, so "000123" becomes 123, and "0000" and NULL both become 0. An
    // unknown product reads "PLU" and its number, a known one its number and description, even an
    // empty one as in row 11. Registers are compared as text, so "1" in row 8 does not match
    // "000001" and gets no location, and without a location the product is not looked up either.
    const std::vector<ReportRow> want{
        {1, "North Bar", "123", "123, Pie"},
        {4, "North Bar", "999", "PLU 999"},
        {5, "North Bar", "0", "PLU 0"},
        {6, "North Bar", "", "Transaction Points"},
        {8, "*** No Location ***", "123", "PLU 123"},
        {9, "North Bar", "123", "123, Pie"},  // the first location listing the register
        {10, "*** No Location ***", "0", "PLU 0"},
        {11, "North Bar", "8", "8, "},
        {12, "South Bar", "7", "7, Tea"},
    };
    EXPECT_EQ(reportRows(), want);
    // The other columns are copied; the points only for a points transaction.
    onFile(tlogPath, [](Database& db) {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT * FROM TLogReport WHERE RecordNumber = 6"), dbOpenSnapshot);
        EXPECT_EQ(rs->Fields("BaseRecordNumber").Value().toInt(), 1006);
        EXPECT_EQ(rs->Fields("RegisterConsecNo").Value().toInt(), 12);
        EXPECT_EQ(rs->Fields("RegisterMemberID").text(), "M1");
        EXPECT_EQ(rs->Fields("RegisterMemberName").text(), "Member 6");
        EXPECT_EQ(rs->Fields("RecordType").text(), "0001");
        EXPECT_DOUBLE_EQ(rs->Fields("RecordAmount1").Value().toDouble(), 1.5);
        EXPECT_EQ(rs->Fields("RegisterMemberPoints").Value().toInt(), 50);
        EXPECT_EQ(rs->Fields("RegisterDateTime").Value().toDateTime(), QDateTime(QDate(2026, 3, 14), QTime(12, 6)));
        auto item = db.OpenRecordset(QStringLiteral("SELECT * FROM TLogReport WHERE RecordNumber = 1"), dbOpenSnapshot);
        // The source row holds 0 points, but a product line stores NULL instead of that 0.
        EXPECT_TRUE(isNull(item->Fields("RegisterMemberPoints").Value()));
    });
    expectLocationsClosed();
    // Two registers from each location. 000005 is listed by both and stays in the list twice.
    EXPECT_EQ(tlogRegisters.size(), 4u);
    EXPECT_EQ(findRegisterNumber(QStringLiteral("000005")), 1);
    // The search compares whole texts: "5" is not found although "000005" is there, and -1 stands
    // for no match.
    EXPECT_EQ(findRegisterNumber(QStringLiteral("5")), -1);
}

TEST_F(TLogReport, AMissingLocationDatabaseAsksWhetherToGoOn)
{
    makeTLog();
    addRows({{1, "000001", "M1", "0200", "123"}, {2, "000002", "M1", "0200", "7"}});
    onFile(tlogPath, [](Database& db) {
        db.Execute(QStringLiteral("INSERT INTO TLogReport (RecordNumber, RecordText) VALUES (99, 'last run')"));
    });
    listLocation(1, QStringLiteral("North Bar"),
                 location(QStringLiteral("north.mdb"), {"000001"}, {{"123", QStringLiteral("Pie")}}));
    const QString gone = dataFile(QStringLiteral("gone.mdb"));
    // The path is listed but the file is never created. The locations before and after it do
    // exist, so a run that stops here has databases to close.
    listLocation(3, QStringLiteral("Closed Bar"), gone);
    listLocation(2, QVariant(), location(QStringLiteral("south.mdb"), {"000002"}, {{"7", QStringLiteral("Tea")}}));
    const QString question = "Can not open Location 3 database (" + gone + "). Do you wish to continue?";

    // No: the rows of the last run stay; what was opened is closed.
    dialogs->answer(vbNo, question);
    // Refusing to go on still returns true, unlike the missing log database, so the caller cannot
    // tell a refusal from a finished run by the result.
    EXPECT_TRUE(doTLogReport());
    EXPECT_EQ(dialogs->prompts().back().icon(), vbInformation);
    EXPECT_EQ(dialogs->prompts().back().buttonSet(), vbYesNo);
    EXPECT_EQ(reportRows(), (std::vector<ReportRow>{{99, "", "", "last run"}}));
    expectLocationsClosed();

    // Yes: that location is left out; a location without a description has "".
    dialogs->answer(vbYes, question);
    EXPECT_TRUE(doTLogReport());
    // Row 99 is gone now: this run went through and replaced the old rows. Row 2 has an empty
    // location text because the description is NULL, yet its product is still found.
    EXPECT_EQ(reportRows(), (std::vector<ReportRow>{{1, "North Bar", "123", "123, Pie"}, {2, "", "7", "7, Tea"}}));
    expectLocationsClosed();
}

TEST_F(TLogReport, TheWindowsTLogSourceRendersTheReportDefinition)
{
    twoLocations();
    makeTLog();
    addRows({{1, "000001", "M1", "0200", "000123"}, {2, "000002", "M2", "0001", "", 7}});
    // The first report is there to show that the choice goes by name and not by position. The
    // source sets its own order, and the file name without a folder is looked for beside the
    // definition.
    writeFile(QDir(folder).filePath(QStringLiteral("MemberSummary.xml")),
              "<?xml version=\"1.0\"?>\n<Reports>\n"
              "  <Report Name=\"Other\" Title=\"x\" Database=\"none.mdb\"><Source>SELECT 1</Source></Report>\n"
              "  <Report Name=\"TLogReport\" Title=\"Member Summary\" Database=\"RovanTlog.mdb\">\n"
              "    <Source>SELECT RecordNumber, registerNumber AS Location, RegisterMemberName, RecordText,\n"
              "            RegisterMemberPoints FROM TLogReport ORDER BY RecordNumber</Source>\n"
              "  </Report>\n</Reports>\n");
    frmReportPrint& f = frmReportPrint::instance();
    f.Show();
    // Another source is chosen first, so that the checks below can show that the added item leaves
    // the record source and title prefix as they were.
    f.cbSource->setListIndex(2);
    const QString source = f.datReport->RecordSource();
    EXPECT_EQ(f.addCBOItem(f.cbSource, QStringLiteral("Member Summary"), QStringLiteral("P")), 3);
    f.cbSource->setListIndex(3);
    EXPECT_EQ(f.datReport->RecordSource(), source);
    EXPECT_EQ(f.reportTitlePrefix, "Products from ");
    // The definition carries its own ORDER BY, so the sort list is emptied and the sort controls
    // are disabled.
    EXPECT_EQ(f.cboSortField->ListCount(), 0);
    EXPECT_FALSE(f.cboSortField->isEnabled());
    EXPECT_FALSE(f.lblSortBy->isEnabled());
    EXPECT_FALSE(f.fraSortOrder->isEnabled());
    EXPECT_EQ(f.vsPrnReport->Orientation(), platform::print::orPortrait);

    // One click does the whole work: it fills TLogReport from TLogData, loads the definition and
    // renders it. The texts in column 4 exist only after the first step.
    f.btnExecute->click();
    ASSERT_EQ(f.vsPrnReport->PageCount(), 1);
    const platform::print::Table& t = *f.vsPrnReport->tables().at(0);
    EXPECT_EQ(t.rows, 2);
    EXPECT_EQ(t.cell(0, 2), "Location");
    EXPECT_EQ(t.cell(1, 4), "123, Pie");
    EXPECT_EQ(t.cell(2, 4), "Transaction Points");
    // The title is made of the definition's Title and the full path of its database, with no sort
    // text behind it.
    EXPECT_EQ(f.vsPrnReport->page(1).texts.at(1).text, "Member Summary from " + tlogPath);
    EXPECT_TRUE(f.sortDescription.isEmpty());

    // The page set-up renders the loaded report again, with the new rows.
    addRows({{3, "000002", "M2", "0200", "7"}});
    // Row 3 goes straight into TLogReport, so a render that reads the table again shows three rows
    // instead of two.
    onFile(tlogPath, [](Database& db) {
        db.Execute(QStringLiteral("INSERT INTO TLogReport (RecordNumber, RecordText) VALUES (3, 'added')"));
    });
    dialogs->answerPageSetup(vbOK);
    f.picBtn_DblClick(0);
    EXPECT_EQ(f.vsPrnReport->tables().at(0)->rows, 3);
}

TEST_F(TLogReport, AReportDefinitionThatCannotBeUsedIsToldAndRendersNothing)
{
    makeTLog();
    const QString file = QDir(folder).filePath(QStringLiteral("MemberSummary.xml"));
    // Used here without a window, so loading and rendering can be checked one at a time.
    reports::ReportControl control;
    platform::print::Document doc;
    struct Case {
        const char* what;
        QByteArray xml;
        QString message;
    } cases[] = {
        {"no file", {}, "could not be read"},
        {"no such report", "<Reports><Report Name=\"Other\" Database=\"RovanTlog.mdb\"><Source>SELECT 1</Source>"
                           "</Report></Reports>", "holds no report 'TLogReport'"},
        {"not XML", "<Reports><Report Name=\"TLogReport\"", "holds no report"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The file is removed before each case, and an empty xml writes none, so the first case
        // really runs without a definition.
        QFile::remove(file);
        if (!c.xml.isEmpty())
            writeFile(file, c.xml);
        // The expected text is just a part of the message here, as the full one may name the file.
        dialogs->answer(vbOK, c.message);
        EXPECT_FALSE(control.LoadReport(file, QStringLiteral("TLogReport")));
        EXPECT_FALSE(control.loaded());
        // Rendering after a failed load adds no page and raises no further dialog.
        control.Render(doc);
        EXPECT_EQ(doc.PageCount(), 0);
    }
    writeFile(file, "<Reports><Report Name=\"TLogReport\" Database=\"missing.mdb\"><Source>SELECT * FROM TLogReport"
                    "</Source></Report></Reports>");
    // The name is matched without regard to case. Loading succeeds although the database is
    // missing, because its file is not needed before Render().
    EXPECT_TRUE(control.LoadReport(file, QStringLiteral("tlogreport")));
    // A database name without a folder is resolved against the folder of the definition file.
    EXPECT_EQ(control.databasePath(), QDir(folder).filePath(QStringLiteral("missing.mdb")));
    dialogs->answer(vbOK, QStringLiteral("does not exist"));
    control.Render(doc);
    EXPECT_EQ(doc.PageCount(), 0);
}
