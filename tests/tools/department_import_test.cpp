// File > Import/Export: the department file written from tblDepartments and
// read back into it.

#include "import_fixture.h"

#include "common/local_names.h"

#include <QDir>
#include <QFile>

using namespace platform::forms;

namespace {

const QByteArray kHeader =
    "\"DeptNum\",\"Description\",\"DisplayDescription\",\"Price\",\"KeyAttribute\",\"PointsX\",\"EntryType\","
    "\"Tax\",\"Halo\"\r\n";

class DepartmentFiles : public ImportFixture {
protected:
    QString exportPath() const { return QDir(dataDirectory).filePath(QStringLiteral("VeltraLinkDepartments.csv")); }
    // For files that import without complaint: the queued answers are the file choice and the
    // success message, in the order in which they appear. Tests with bad lines queue their own
    // answers.
    void importFile(const QString& file)
    {
        dialogs->answerOpen(file);
        dialogs->answer(vbOK, QStringLiteral("VeltraLink database successfully updated from [") + file +
                                  QStringLiteral("]."));
        trigger("mnuImportDepartmentData");
    }
    // Each call writes to the same path, in.csv, so a test has one such file at a time.
    QString csv(const QByteArray& lines) { return writeFile(dataFile(QStringLiteral("in.csv")), lines); }
    QStringList numbers()
    {
        QStringList out;
        for (const QStringList& row : rowsOf(QStringLiteral("SELECT DeptNum FROM tblDepartments ORDER BY DeptNum")))
            out.append(row.first());
        return out;
    }
};

TEST_F(DepartmentFiles, AnExportedFileImportsBackWithItsNineColumns)
{
    for (int i = 1; i <= 16; ++i) {
        // Numbers run backwards, so i = 1 becomes department 16 and the export has to sort. Group,
        // ProgramPrintOnClerkReport and ProgramItemVP are not among the nine exported columns;
        // they get values that differ from what an import sets, so that the reset shows.
        QVariantMap d{{"DeptNum", 17 - i},
                      {"KeyAttribute", i},
                      {"Price", i == 1 ? 1.25 : i == 2 ? 0.0 : i * 0.1},
                      {"PointsX", i % 3},
                      {"ProgramAmountEntry", i % 4},
                      {"ProgramTax", i % 5},
                      {"Halo", i * 10},
                      {"Group", 4},
                      {"ProgramPrintOnClerkReport", 0},
                      {"ProgramItemVP", 3}};
        // Every third department has no description and every odd i no display text, so fields
        // that were never set are exported too. For i = 15 both are missing and department 2 is
        // written with two empty fields.
        if (i % 3 != 0)
            d.insert(QStringLiteral("DEPTDescription"), QStringLiteral("Dept, %1").arg(i));
        if (i % 2 == 0)
            d.insert(QStringLiteral("DEPTDispDesc"), QStringLiteral("D%1").arg(i));
        addDepartment(d);
    }
    const std::vector<QStringList> before = departments();
    dialogs->answer(vbOK, QStringLiteral("Basic Department data has been exported to the comma delimited file ") +
                              exportPath() + QLatin1Char('.'));
    trigger("mnuExportDepartmentData");
    const QByteArray file = readFile(exportPath());
    // Department 1 comes from i = 16: price 16 * 0.1 = 1.6, PointsX 16 % 3 = 1, entry type 16 % 4
    // = 0, tax 16 % 5 = 1 and Halo 160. The comma inside "Dept, 16" shows that the quotes keep a
    // field together.
    ASSERT_TRUE(file.startsWith(kHeader + "\"1\",\"Dept, 16\",\"D16\",\"1.6\",\"16\",\"1\",\"0\",\"1\",\"160\"\r\n"
                                          "\"2\",\"\",\"\",\"1.5\",\"15\",\"0\",\"3\",\"0\",\"150\"\r\n"));
    EXPECT_TRUE(file.endsWith("\"16\",\"Dept, 1\",\"\",\"1.25\",\"1\",\"1\",\"1\",\"1\",\"10\"\r\n"));
    EXPECT_TRUE(log().contains(QStringLiteral("File: Exported Department Data to ") + exportPath() +
                               QStringLiteral(" [16 records]")));

    exec(QStringLiteral("DELETE FROM tblDepartments"));
    // Department 40 is not in the file; the comparison with the earlier rows fails if the import
    // merges instead of replacing.
    addDepartment({{"DeptNum", 40}});
    importFile(exportPath());
    EXPECT_EQ(departments(), before);
    // Columns missing from the file come back with fixed values and not with the old ones: Group
    // goes from 4 to 1 and ProgramItemVP from 3 to 0.
    EXPECT_EQ(count(QStringLiteral("tblDepartments WHERE [Group] = 1 AND ProgramPrintOnClerkReport = 1 AND "
                                   "PS2PrintOnReceipt = 1 AND ProgramItemVP = 0 AND TareTableTareNo = 0")),
              16);
    // The import log counts the lines of the file, 16 departments and the header, while the export
    // log above counts 16 records.
    EXPECT_TRUE(log().contains(QStringLiteral("File: Department Data successfully imported from [") + exportPath() +
                               QStringLiteral("] 17 records.")));
}

TEST_F(DepartmentFiles, AnEmptyTableWritesNoFile)
{
    dialogs->answer(vbOK, QStringLiteral("There is no Department Data to Export!"));
    trigger("mnuExportDepartmentData");
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Nothing to Do"));
    EXPECT_FALSE(QFile::exists(exportPath()));
}

TEST_F(DepartmentFiles, EmptyAndOutOfRangeFieldsTakeTheirDefaults)
{
    // A header of one lower-case name is enough, and lines may stop early. KeyAttribute 17 and 0
    // lie outside 1 to 16 and become 10, as does a missing one; PointsX falls back to 0 and the
    // entry type to 1. Department 4 has valid values, 9, 2 and 3, and keeps them.
    importFile(csv("deptnum\r\n1\r\n2,A,B,1,17,,,3,4\r\n3,,,,0\r\n4,,,,9,2,3\r\n"));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT DeptNum, DEPTDescription, KeyAttribute, PointsX, ProgramAmountEntry "
                                    "FROM tblDepartments ORDER BY DeptNum")),
              (std::vector<QStringList>{
                  {"1", "", "10", "0", "1"}, {"2", "A", "10", "0", "1"}, {"3", "", "10", "0", "1"},
                  {"4", "", "9", "2", "3"}}));
}

TEST_F(DepartmentFiles, ADepartmentNumberSeenBeforeIsABadLine)
{
    addDepartment({{"DeptNum", 40}});
    const QString file = csv("\"DeptNum\"\r\n5,First\r\n5,Second\r\n6,Third\r\n");
    // No comes first: it has to leave department 40 alone, so the pass with Yes still starts from
    // the same table.
    for (int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer);
        dialogs->answerOpen(file);
        dialogs->answer(answer, QStringLiteral("The data on the following lines could not be imported\r\n\r\n"
                                               "Lines: 3 \r\n\r\nDo you wish to import the rest anyway?"));
        // The success message follows only when the rest is imported; after No there is no further
        // prompt to answer.
        if (answer == vbYes)
            dialogs->answer(vbOK, QStringLiteral("successfully updated"));
        trigger("mnuImportDepartmentData");
        // Index 0 holds the open dialog, so the question about bad lines is at index 1.
        EXPECT_EQ(dialogs->prompts()[1].title, QStringLiteral("Department Import Error"));
        EXPECT_EQ(numbers(), answer == vbYes ? (QStringList{"5", "6"}) : QStringList{QStringLiteral("40")});
    }
    // The first line with a number wins, and the repeated one does not overwrite it.
    EXPECT_EQ(value(QStringLiteral("SELECT DEPTDescription FROM tblDepartments WHERE DeptNum = 5")).toString(),
              QStringLiteral("First"));
}

TEST_F(DepartmentFiles, ADepartmentNumberThatIsNoWholeNumberIsABadLine)
{
    addDepartment({{"DeptNum", 40}});
    const QString file = csv("DeptNum\r\n5,A\r\nAB,B\r\n1.5,C\r\n1e1,D\r\n 7 ,E\r\n0x3,F\r\n8,G\r\n");
    dialogs->answerOpen(file);
    dialogs->answer(vbYes, QStringLiteral("Lines: 3 4 5 7 \r\n\r\n"));
    dialogs->answer(vbOK, QStringLiteral("successfully updated"));
    trigger("mnuImportDepartmentData");
    EXPECT_EQ(numbers(), (QStringList{"5", "7", "8"}));
}

TEST_F(DepartmentFiles, AnUnreadableLineKeepsTheLinesBeforeItAndSaysSo)
{
    const QString file = csv("DeptNum\r\n1,A\r\n2,B\r\n\"3,C\r\n4,D\r\n");
    const QString problem =
        QStringLiteral("There was a problem with line 4 of the input file. Its contents could not be understood!");
    for (int answer : {vbCancel, vbOK}) {
        SCOPED_TRACE(answer);
        // Both passes start from department 40 alone; Cancel has to keep it, while OK replaces it
        // with departments 1 and 2.
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        addDepartment({{"DeptNum", 40}});
        const QString kept = QStringLiteral("VeltraLink database updated from lines 1 to 3 of [") + file +
            QStringLiteral("] only; line 4 and the lines after it were not imported.");
        dialogs->answerOpen(file);
        dialogs->answer(answer, problem);
        // Cancel ends the import without a second message, so an answer is queued for OK alone.
        if (answer == vbOK)
            dialogs->answer(vbOK, kept);
        trigger("mnuImportDepartmentData");
        EXPECT_EQ(numbers(), answer == vbOK ? (QStringList{"1", "2"}) : QStringList{QStringLiteral("40")});
        if (answer == vbOK) {
            // A partial import is marked as a warning, not as a plain success.
            EXPECT_EQ(lastPrompt().icon(), vbExclamation);
            EXPECT_EQ(lastPrompt().title, QStringLiteral("Database Import"));
            EXPECT_TRUE(
                log().endsWith(QStringLiteral("\r\nFile: Department Data imported from lines 1 to 3 of 5 of [") + file +
                               QStringLiteral("]; line 4 could not be understood.\r\n")));
        }
    }
}

TEST_F(DepartmentFiles, AHeaderWithoutDepartmentsChangesNothing)
{
    addDepartment({{"DeptNum", 40}});
    for (const QByteArray& content :
         {QByteArray("DeptNum\r\n"), QByteArray("\"DeptNum\",\"Description\"\r\ndeptnum\r\n")}) {
        SCOPED_TRACE(content.constData());
        const QString file = csv(content);
        dialogs->answerOpen(file);
        dialogs->answer(vbOK, QStringLiteral("Sorry, [") + file + QStringLiteral("] has no data!"));
        trigger("mnuImportDepartmentData");
        EXPECT_EQ(lastPrompt().icon(), vbInformation);
        EXPECT_EQ(numbers(), QStringList{QStringLiteral("40")});
        // Nothing logged.
        EXPECT_FALSE(QFile::exists(programFile(logFileName())));
    }
}

TEST_F(DepartmentFiles, AFileThatIsNoDepartmentFileChangesNothing)
{
    addDepartment({{"DeptNum", 40}});
    // Three ways to fail the header check: data from the first line on, an empty file, and a
    // header whose quote is never closed.
    for (const QByteArray& content : {QByteArray("1,A\r\n2,B\r\n"), QByteArray(), QByteArray("\"DeptNum\r\n")}) {
        SCOPED_TRACE(content.constData());
        const QString file = csv(content);
        dialogs->answerOpen(file);
        dialogs->answer(vbOK, QStringLiteral("Sorry, the file ") + file +
                                  QStringLiteral(" doesn't appear to ba a valid VeltraLink Department import file."));
        trigger("mnuImportDepartmentData");
        EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Importing Departments"));
        EXPECT_EQ(numbers(), QStringList{QStringLiteral("40")});
    }
}

TEST_F(DepartmentFiles, AFileThatCannotBeReadIsReported)
{
    addDepartment({{"DeptNum", 40}});
    struct Case {
        QString file;
        int number;
        QString text;
    };
    const QString folder = dataFile(QStringLiteral("folder.csv"));
    // A folder with a .csv name exists but cannot be read as a file, which gives an error other
    // than the one for a missing path.
    QDir().mkpath(folder);
    const QString missing = dataFile(QStringLiteral("missing.csv"));
    // The missing file has a message of its own that names the path; the folder gets the general
    // one with the error number in it.
    const Case cases[] = {
        {missing, 53, QStringLiteral("VeltraLink cannot find the Import File ") + missing + QStringLiteral(". ")},
        {folder, 75, QStringLiteral("VeltraLink encountered error (75) during Department Import.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        dialogs->answerOpen(c.file);
        dialogs->answer(vbOK, c.text);
        trigger("mnuImportDepartmentData");
        // Other tests give the scripted answer just a part of the message, so this comparison pins
        // the full text.
        EXPECT_EQ(lastPrompt().text, c.text);
        EXPECT_EQ(lastPrompt().icon(), vbCritical);
        EXPECT_EQ(numbers(), QStringList{QStringLiteral("40")});
        EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nError: Import of Department Data failed - %1.\r\n").arg(c.number)));
    }
}

}  // namespace
