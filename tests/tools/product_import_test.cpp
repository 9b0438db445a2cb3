// File > Import/Export: the product file written from tblPluRetail and read
// back into it, and the scale variant of the import.

#include "import_fixture.h"

#include "common/config.h"
#include "common/local_names.h"
#include "platform/os.h"
#include "tools/import_export_commands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace platform::forms;

namespace {

// Fifty quoted names and a line end, expected byte for byte at the start of an export. Their order
// is also the field order the import tests count commas by: Price1 is field 17, KeyAttribute 39
// and EntryType 41.
const QByteArray kHeader =
    "\"Code\",\"Dept\",\"Description1\",\"Description2\",\"Description3\",\"Description4\",\"Description5\","
    "\"Description6\",\"Description7\",\"DisplayDesc1\",\"DisplayDesc2\",\"DisplayDesc3\",\"DisplayDesc4\","
    "\"DisplayDesc5\",\"DisplayDesc6\",\"DisplayDesc7\",\"Price1\",\"Price2\",\"Price3\",\"Price4\",\"Price5\","
    "\"Price6\",\"Price7\",\"Points1\",\"Points2\",\"Points3\",\"Points4\",\"Points5\",\"Points6\",\"Points7\","
    "\"PintPrice1\",\"PintPrice2\",\"PintPrice3\",\"PintPrice4\",\"PintPrice5\",\"PintPrice6\",\"PintPrice7\","
    "\"PintQty\",\"KeyAttribute\",\"PointsX\",\"EntryType\",\"Tax\",\"KP1\",\"KP2\",\"CondimentTableNo\","
    "\"CondimentProgram\",\"PrintOnReceipt\",\"GamingAllowAccrue\",\"GamingAllowRedeem\",\"GamingUseMultiplier\"\r\n";

// Export and import meet here in one table and one file. The tests queue the answers, fire the
// menu item and compare rows, file bytes, prompts and the log.
class ProductFiles : public ImportFixture {
protected:
    // Built from dataDirectory at each call, so it follows a test that changes the folder.
    QString exportPath() const { return QDir(dataDirectory).filePath(QStringLiteral("VeltraLinkProducts.csv")); }
    QString successText() const
    {
        return QStringLiteral("Basic product data has been exported to the comma delimited file ") +
            exportPath() + QLatin1Char('.');
    }
    // Answers the success message alone. When the file exists already a question comes before it,
    // and the caller must queue that answer first.
    void exportProducts()
    {
        dialogs->answer(vbOK, successText());
        trigger("mnuExportProducts");
    }
    // Imports the file, answering the messages given and then the success message.
    void importFile(const QString& file, const char* menuItem = "mnuImportProductData")
    {
        // The answers go in the order the prompts appear: the file dialog, then the message. It
        // suits files without a bad line, as no question is answered here.
        dialogs->answerOpen(file);
        dialogs->answer(vbOK, QStringLiteral("VeltraLink database successfully updated from [") + file +
                                  QStringLiteral("]."));
        trigger(menuItem);
    }
    // Uses the same file name at each call, so a test needing two contents must finish with the
    // first before it writes the second.
    QString csv(const QByteArray& lines) { return writeFile(dataFile(QStringLiteral("in.csv")), lines); }
    // One product line: the code and the department, then empty fields.
    void addSample()
    {
        // Product 77 is the marker: a refused or abandoned import leaves it alone in the table,
        // and one that goes through removes it.
        addProduct({{"Code", "77"}, {"DeptNum", 4}, {"Description1", "KEEP"}});
    }
};

// Sixteen products are exported, the table is emptied, and the import must give the same rows
// back. The text of the file is checked in between, so a mistake that export and import share does
// not cancel itself out.
TEST_F(ProductFiles, AnExportedFileImportsBackWithEveryColumn)
{
    // Codes added out of order; key colours 1 to 16; Yes and No; prices 1.25
    // and 0; Null and comma-holding descriptions; a character of the code page.
    const QStringList codes{QStringLiteral("40"), QStringLiteral("5012345678900"), QStringLiteral("5")};
    // The first three products take the codes above, and the others 103 to 115.
    for (int i = 0; i < 16; ++i) {
        QVariantMap p;
        p.insert(QStringLiteral("Code"), i < 3 ? codes[i] : QString::number(100 + i));
        p.insert(QStringLiteral("DeptNum"), 1 + i % 5);
        for (int n = 1; n <= 7; ++n) {
            // Leaves out one description in four: product 2 has no Description2 or Description6,
            // since 2 + 2 and 2 + 6 divide by 4. These come out as empty quotes.
            if ((i + n) % 4 != 0)
                p.insert(QStringLiteral("Description%1").arg(n), QStringLiteral("Item, %1 Caf\u00e9 %2").arg(i).arg(n));
            if (n % 2 == 1)
                p.insert(QStringLiteral("DisplayDesc%1").arg(n), QStringLiteral("D%1").arg(i));
            // Product 0 has 1.25 in the seven prices and product 1 has 0, which makes both easy to
            // find in the file; the rest get varied amounts.
            p.insert(QStringLiteral("Price%1").arg(n), i == 0 ? 1.25 : i == 1 ? 0.0 : i * n * 0.05);
            p.insert(QStringLiteral("Points%1").arg(n), i + n);
            p.insert(QStringLiteral("PintPrice%1").arg(n), n * 0.5);
        }
        p.insert(QStringLiteral("PintQty"), i + 1);
        p.insert(QStringLiteral("KeyAttribute"), i + 1);
        p.insert(QStringLiteral("PointsX"), i % 3);
        p.insert(QStringLiteral("ProgramAmountEntry"), i % 4);
        p.insert(QStringLiteral("ProgramTax"), i % 7);
        p.insert(QStringLiteral("KP1"), i % 2);
        p.insert(QStringLiteral("KP2"), 1 - i % 2);
        p.insert(QStringLiteral("CondimentTableNo"), i);
        p.insert(QStringLiteral("CondimentProgram"), i % 3);
        p.insert(QStringLiteral("PS2PrintOnReceipt"), i % 2);
        p.insert(QStringLiteral("GamingAllowAccrue"), i % 2 == 0);
        p.insert(QStringLiteral("GamingAllowRedeem"), i % 3 == 0);
        p.insert(QStringLiteral("GamingUseMultiplier"), i % 2 == 1);
        // This column and the next are not in the file, so the import cannot bring the values
        // back. The check after the import expects 1 and 0 in their place.
        p.insert(QStringLiteral("GroupNumber"), 7);
        p.insert(QStringLiteral("ProgramPrintOnClerkReport"), 1);
        addProduct(p);
    }
    const std::vector<QStringList> before = products();
    exportProducts();

    const QByteArray file = readFile(exportPath());
    ASSERT_TRUE(file.startsWith(kHeader));
    const QList<QByteArray> lines = file.mid(kHeader.size()).split('\n');
    ASSERT_EQ(lines.size(), 17);  // 16 rows, each ended, nothing after
    EXPECT_TRUE(lines.last().isEmpty());
    // The file is in code order, so product 2, with code 5 and department 1 + 2 = 3, comes first.
    // The accented letter is the single byte E9, not the two of UTF-8.
    EXPECT_TRUE(lines[0].startsWith("\"5\",\"3\",\"Item, 2 Caf\xe9 1\",\"\",\"Item, 2 Caf\xe9 3\","));
    // Product 2 is even and not a multiple of 3, which gives 0 for the receipt and True, False,
    // False for the gaming flags. The carriage return is left over from splitting at the line
    // feed.
    EXPECT_TRUE(lines[0].endsWith("\"0\",\"True\",\"False\",\"False\"\r"));
    EXPECT_TRUE(lines[1].startsWith("\"40\",\"1\","));
    EXPECT_TRUE(lines[15].startsWith("\"5012345678900\",\"2\","));
    EXPECT_TRUE(lines[1].contains(",\"1.25\",\"1.25\",\"1.25\","));
    // A price of 0 is written as "0" and not left blank.
    EXPECT_TRUE(lines[15].contains(",\"0\",\"0\",\"0\","));
    EXPECT_TRUE(log().contains(QStringLiteral("File: Exported Product Data to ") + exportPath() +
                               QStringLiteral(" [16 records]")));

    exec(QStringLiteral("DELETE FROM tblPluRetail"));
    // A product the file does not have. It must be gone afterwards, or the comparison with the
    // rows from before the export fails.
    addSample();
    importFile(exportPath());
    EXPECT_EQ(products(), before);
    // Looks at columns the file does not carry. Code14 and PluString are worked out from the code,
    // 5 giving 00000000000005; the group and clerk report flag take fixed values, and the scale
    // entry stays empty.
    for (const QStringList& row : rowsOf(QStringLiteral("SELECT Code, Code14, PluString, GroupNumber, "
                                                        "ProgramPrintOnClerkReport, TareTableScaleEntry FROM "
                                                        "tblPluRetail"))) {
        const QString code14 = row[0].rightJustified(14, QLatin1Char('0'));
        EXPECT_EQ(row.mid(1), (QStringList{code14, code14, "1", "0", ""})) << row[0].toStdString();
    }
    // This count is one more than the sixteen products, the header line being in it.
    EXPECT_TRUE(log().contains(QStringLiteral("File: Product Data successfully imported from [") + exportPath() +
                               QStringLiteral("] 17 records.")));
}

// German settings write 1234.5 with a decimal comma, which would clash with the field separator
// and change the amount when read elsewhere. The file must have a point under both settings and be
// read that way under both.
TEST_F(ProductFiles, TheFileIsTheSameUnderAnyRegionalSettings)
{
    addProduct({{"Code", "42"}, {"DeptNum", 1}, {"Description1", "Cola"}, {"Price1", 1234.5}, {"Price2", 0.25},
                {"PintPrice1", 1.5}, {"PointsX", 150}});
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany)};
    QList<QByteArray> files;
    for (const QLocale& locale : locales) {
        testsupport::RegionalSettings regional(locale);
        // Removed so that the export finds no file and asks no question, which exportProducts()
        // would not answer.
        QFile::remove(exportPath());
        exportProducts();
        files << readFile(exportPath());
    }
    EXPECT_TRUE(files[0].contains(",\"1234.5\",\"0.25\","));
    EXPECT_EQ(QString::fromLatin1(files[1]), QString::fromLatin1(files[0]));
    // Read back under either: the same amounts.
    for (const QLocale& locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        testsupport::RegionalSettings regional(locale);
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        // The file is the one from the German pass, so the first reading crosses from one setting
        // to the other.
        importFile(exportPath());
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT Price1, Price2, PintPrice1 FROM tblPluRetail")),
                  (std::vector<QStringList>{{"1234.5", "0.25", "1.5"}}));
    }
}

TEST_F(ProductFiles, TheExportLeavesAnExistingFileAsTheUserSays)
{
    addSample();
    const QByteArray old = "\"Code\"\r\n\"1\"\r\n";
    // No: nothing written and nothing more shown.
    writeFile(exportPath(), old);
    dialogs->answer(vbNo, QStringLiteral("The export file [") +
                              QDir(dataDirectory).filePath(QStringLiteral("VeltraLinkProducts.csv")) +
                              QStringLiteral("] already exists.  Please confirm overwriting this file."));
    trigger("mnuExportProducts");
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(lastPrompt().title, QStringLiteral("File Exists"));
    // The second button is No, so pressing Enter without reading leaves the file as it is.
    EXPECT_EQ(lastPrompt().buttons, vbYesNo + vbQuestion + vbDefaultButton2);
    EXPECT_EQ(readFile(exportPath()), old);

    // Yes over a read-only file replaces it.
    QFile::setPermissions(exportPath(), QFile::ReadOwner | QFile::ReadGroup);
    // Queued ahead of the success message that exportProducts() adds, as the question about the
    // existing file comes first.
    dialogs->answer(vbYes);
    exportProducts();
    EXPECT_TRUE(readFile(exportPath()).startsWith(kHeader + "\"77\",\"4\",\"KEEP\","));
    // The file at this path is a new one that can be written to; the read-only mark went with the
    // old file.
    EXPECT_FALSE(platform::os::isReadOnly(exportPath()));
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Export Result"));
    EXPECT_EQ(lastPrompt().icon(), vbInformation);
}

TEST_F(ProductFiles, AnEmptyTableWritesNoFile)
{
    dialogs->answer(vbOK, QStringLiteral("There is no product Data to Export!"));
    trigger("mnuExportProducts");
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Nothing to Do"));
    EXPECT_EQ(lastPrompt().icon(), vbExclamation);
    // The check for products comes before the file is made, so no empty export or bare header is
    // left in the folder.
    EXPECT_FALSE(QFile::exists(exportPath()));
}

// The folder refuses new files while a good export lies in it. The export must fail with a message
// and leave that file whole, not emptied or half written.
TEST_F(ProductFiles, AnExportThatCannotBeWrittenKeepsTheFileThatWasThere)
{
    addSample();
    const QString site = dataFile(QStringLiteral("site"));
    const QByteArray good = kHeader + "\"1\",\"1\"\r\n";
    const QString target = writeFile(QDir(site).filePath(QStringLiteral("VeltraLinkProducts.csv")), good);
    // Moves the export to the folder made for this test, so the folder the fixture uses stays
    // writable.
    dataDirectory = site;
    testsupport::ReadOnlyFolder readOnly(site);
    // Where the restriction does not take hold the export would go through, and the checks below
    // would say nothing about a refused write.
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    dialogs->answer(vbYes);
    dialogs->answer(vbOK, QStringLiteral("Permission denied opening file ") + target + QLatin1Char('.'));
    trigger("mnuExportProducts");
    EXPECT_EQ(dialogs->prompts().size(), 2u);
    EXPECT_EQ(lastPrompt().buttons, vbOKOnly);
    EXPECT_EQ(lastPrompt().title, appTitle());
    EXPECT_EQ(readFile(target), good);
    // One file, the old one: no temporary or partial file stays behind in the folder.
    EXPECT_EQ(QDir(site).entryList(QDir::Files), QStringList{QStringLiteral("VeltraLinkProducts.csv")});
    EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nError: Product data export failed - Error 70.\r\n")));
}

// A link (or a dangling one) at the export name is replaced by the file; what
// it points to, outside the data folder, is never written or made.
TEST_F(ProductFiles, BothExportsReplaceALinkAtTheirNameNotItsTarget)
{
    addSample();
    addDepartment({{"DeptNum", 4}, {"DEPTDescription", "MEAT"}});
    const QString outside = dataFile(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    // One target exists and the other does not, so a write through the link would show either as
    // changed text or as a new file.
    const QString target = writeFile(QDir(outside).filePath(QStringLiteral("victim.txt")), "keep me");
    const QString missing = QDir(outside).filePath(QStringLiteral("made.txt"));
    const struct {
        const char* menu;
        const char* file;
        const char* result;
        QByteArray starts;
    } exports[] = {
        {"mnuExportProducts", "VeltraLinkProducts.csv",
         "Basic product data has been exported to the comma delimited file ", kHeader + "\"77\",\"4\",\"KEEP\","},
        {"mnuExportDepartmentData", "VeltraLinkDepartments.csv",
         "Basic Department data has been exported to the comma delimited file ", "\"DeptNum\",\"Description\","},
    };
    for (const auto& e : exports) {
        for (const QString& to : {target, missing}) {
            SCOPED_TRACE(std::string(e.menu) + " to " + to.toStdString());
            const QString path = QDir(dataDirectory).filePath(QString::fromLatin1(e.file));
            // Takes away the file of the pass before. On a link this removes the link and not what
            // it points to.
            QFile::remove(path);
            ASSERT_TRUE(QFile::link(to, path));
            // QFile::exists follows the link, so a dangling one counts as no file. The export then
            // asks nothing, and an answer queued for it would be left over.
            if (QFile::exists(path))
                dialogs->answer(vbYes);  // the file exists: overwrite it
            dialogs->answer(vbOK, QString::fromLatin1(e.result) + path + QLatin1Char('.'));
            trigger(e.menu);
            EXPECT_EQ(lastPrompt().title, QStringLiteral("Export Result"));
            EXPECT_FALSE(QFileInfo(path).isSymLink());
            EXPECT_TRUE(readFile(path).startsWith(e.starts)) << readFile(path).left(80).constData();
            EXPECT_EQ(readFile(target), QByteArray("keep me"));
            EXPECT_FALSE(QFile::exists(missing));
        }
    }
}

TEST_F(ProductFiles, OnlyTheWordCodeMakesTheFirstLineAHeader)
{
    // Case and quotes do not matter, but a space before or after the word does, and so does a
    // quote left open. In the third case a later line that begins with the word is passed over
    // without becoming a product or a bad line.
    const std::pair<const char*, bool> cases[] = {
        {"CODE,Dept\r\n11,2\r\n", true},     {"\"code\",\"Dept\"\r\n11,2\r\n", true},
        {"Code\r\n11,2\r\ncode,x\r\n", true}, {" code,Dept\r\n11,2\r\n", false},
        {"code ,Dept\r\n11,2\r\n", false},   {"11,2\r\n12,2\r\n", false},
        {"", false},                          {"\"code,Dept\r\n11,2\r\n", false},
    };
    for (const auto& [content, accepted] : cases) {
        SCOPED_TRACE(content);
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        addSample();
        const QString file = csv(content);
        if (accepted) {
            importFile(file);
            EXPECT_EQ(codes(), QStringList{QStringLiteral("11")});
        } else {
            // A refused file costs nothing: one message, and the old product stays.
            dialogs->answerOpen(file);
            dialogs->answer(vbOK, QStringLiteral("Sorry, the file ") + file +
                                      QStringLiteral(" doesn't appear to ba a valid VeltraLink Product import file."));
            trigger("mnuImportProductData");
            EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Importing Products"));
            EXPECT_EQ(lastPrompt().icon(), vbExclamation);
            EXPECT_EQ(codes(), QStringList{QStringLiteral("77")});
        }
    }
}

TEST_F(ProductFiles, AShortLineTakesTheDefaultsAndTheDepartmentIsKeptInRange)
{
    addSample();
    const QString file = csv("Code\r\n1,0\r\n2,100\r\n3,\r\n4,99\r\n5,abc\r\n6, 7 \r\n7,-3\r\n\r\n8\r\n");
    dialogs->answerOpen(file);
    // The order matters: the blank line is reported during the reading, the bad lines in one
    // question after it, and success at the end.
    dialogs->answer(vbOK, QStringLiteral("Sorry, [") + file + QStringLiteral("] has no data!"));
    dialogs->answer(vbYes, QStringLiteral("The data on the following lines could not be imported\r\n\r\nLines: 6 "
                                          "\r\n\r\nDo you wish to import the rest anyway?"));
    dialogs->answer(vbOK, QStringLiteral("successfully updated"));
    trigger("mnuImportProductData");
    EXPECT_EQ(dialogs->prompts()[1].title, QStringLiteral("Error Importing Product Data"));
    EXPECT_EQ(dialogs->prompts()[1].icon(), vbInformation);
    EXPECT_EQ(dialogs->prompts()[2].title, QStringLiteral("Product Import Error"));
    EXPECT_EQ(dialogs->prompts()[2].buttons, vbYesNo + vbExclamation + vbDefaultButton2);

    EXPECT_EQ(rowsOf(QStringLiteral("SELECT Code, DeptNum FROM tblPluRetail ORDER BY Code14")),
              (std::vector<QStringList>{{"1", "1"}, {"2", "1"}, {"3", "1"}, {"4", "99"}, {"6", "7"}, {"7", "1"},
                                        {"8", "1"}}));
    // Every row's defaults: no value from the file but the code and department.
    QStringList defaults = products().front().mid(2);
    // The empty strings are columns left without a value, unlike the seven prices, which become 0.
    // The last ten are the pint quantity 10, key colour 13, then the values up to the receipt
    // flag, which is 1.
    const QStringList expected = QStringList(7, QString()) + QStringList(7, QString()) +
        QStringList(7, QStringLiteral("0")) + QStringList(7, QString()) + QStringList(7, QString()) +
        QStringList{QStringLiteral("10"), QStringLiteral("13"), QStringLiteral("0"), QStringLiteral("2"), QString(),
                    QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), QStringLiteral("1")};
    // Cut to the 45 values listed, so columns after the receipt flag are not compared.
    defaults = defaults.mid(0, expected.size());
    EXPECT_EQ(defaults, expected);
}

TEST_F(ProductFiles, KeyColoursOutsideOneToSixteenBecomeThirteen)
{
    QByteArray content = "Code\r\n";
    const char* colours[] = {"1", "2", "9", "10", "15", "16", "17", "0", "135", "x", "", "-1", "1.5"};
    // The colour is field 39: the department is field 2, and 37 commas follow it. The position in
    // the list gives the code, so the rows come back in the same order.
    for (int i = 0; i < int(std::size(colours)); ++i)
        content += QByteArray::number(i + 1) + ",1" + QByteArray(37, ',') + colours[i] + "\r\n";
    importFile(csv(content));
    // Out of range, not a number and empty all give 13. The last value, 1.5, is rounded to 2
    // before the range is checked, so it is kept as 2.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT KeyAttribute FROM tblPluRetail ORDER BY Code14")),
              (std::vector<QStringList>{{"1"}, {"2"}, {"9"}, {"10"}, {"15"}, {"16"}, {"13"}, {"13"}, {"13"},
                                        {"13"}, {"13"}, {"13"}, {"2"}}));
}

// Up to twenty bad lines the user may still import the rest; one more ends the import without that
// choice.
TEST_F(ProductFiles, TwentyBadLinesAskTheQuestionAndTheTwentyFirstCancels)
{
    for (int bad : {20, 21}) {
        SCOPED_TRACE(bad);
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        addSample();
        QByteArray content = "Code\r\n";
        QString list;
        for (int i = 1; i <= bad; ++i) {
            content += QByteArray::number(100 + i) + ",abc\r\n";
            list += QString::number(i + 1) + QLatin1Char(' ');
        }
        content += "1,1\r\n";
        const QString file = csv(content);
        dialogs->answerOpen(file);
        if (bad == 20) {
            dialogs->answer(vbYes, QStringLiteral("Lines: ") + list + QStringLiteral("\r\n\r\nDo you wish"));
            dialogs->answer(vbOK, QStringLiteral("successfully updated"));
            trigger("mnuImportProductData");
            // The good line at the end is imported although twenty bad ones came before it.
            EXPECT_EQ(codes(), QStringList{QStringLiteral("1")});
        } else {
            dialogs->answer(vbOK, QStringLiteral("There have been 20 lines in the Product import file ") + file +
                                      QStringLiteral(" that couldn't be imported.  VeltraLink will cancel this "
                                                     "import.  Please check the file before trying the import "
                                                     "again.\r\n\r\nLines: ") +
                                      list);
            trigger("mnuImportProductData");
            EXPECT_TRUE(lastPrompt().text.endsWith(QStringLiteral("Lines: ") + list));
            EXPECT_EQ(lastPrompt().title, QStringLiteral("Errors Importing Products"));
            EXPECT_EQ(lastPrompt().icon(), vbExclamation);
            EXPECT_EQ(codes(), QStringList{QStringLiteral("77")});
        }
    }
}

TEST_F(ProductFiles, AnUnreadableLineEndsTheReadingKeepingWhatCameBeforeAtTheUsersWord)
{
    QByteArray content = "Code\r\n";
    for (int i = 2; i <= 10; ++i)
        content += i == 5 ? "5,1,\"open\r\n" : QByteArray::number(i) + ",1\r\n";
    const QString problem =
        QStringLiteral("There was a problem with line 5 of the input file. Its contents could not be understood!");
    for (int answer : {vbCancel, vbOK}) {
        SCOPED_TRACE(answer);
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        addSample();
        const QString file = csv(content);
        dialogs->answerOpen(file);
        dialogs->answer(answer, problem);
        // The import says which lines it kept, not that it succeeded.
        const QString kept = QStringLiteral("VeltraLink database updated from lines 1 to 4 of [") + file +
            QStringLiteral("] only; line 5 and the lines after it were not imported.");
        if (answer == vbOK)
            dialogs->answer(vbOK, kept);
        trigger("mnuImportProductData");
        EXPECT_EQ(dialogs->prompts()[1].buttons, vbOKCancel + vbExclamation);
        EXPECT_EQ(codes(), answer == vbOK ? (QStringList{"2", "3", "4"}) : QStringList{QStringLiteral("77")});
        if (answer == vbOK) {
            EXPECT_EQ(lastPrompt().text, kept);
            EXPECT_EQ(lastPrompt().icon(), vbExclamation);
            EXPECT_EQ(lastPrompt().title, QStringLiteral("Database Import"));
            // The log gives the length of the whole file, ten lines, beside the part that was
            // kept.
            EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nFile: Product Data imported from lines 1 to 4 of 10 of [") +
                                       file + QStringLiteral("]; line 5 could not be understood.\r\n")));
            EXPECT_FALSE(log().contains(QStringLiteral("successfully imported")));
        }
    }
}

TEST_F(ProductFiles, AFileWithoutDataLinesChangesNothing)
{
    // A header alone, or with lines that hold no product, is no reason to
    // delete every product.
    const struct {
        const char* content;
        bool problemOnLine2;  // answered OK
        int noDataMessages;
    } cases[] = {
        {"Code\r\n", false, 1},
        {"\"Code\",\"Dept\"", false, 1},
        {"Code\r\n\r\n,5\r\ncode\r\n", false, 2},  // one for each line without a first field
        {"Code\r\n\"11,2\r\n12,2\r\n", true, 1},
    };
    // The scale variant reads the file twice when there is data. The message counts are the same
    // for both items, so a first pass without a product ends the import.
    for (const char* item : {"mnuImportProductData", "mnuImportScalePLUData"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(item) + " " + c.content);
            exec(QStringLiteral("DELETE FROM tblPluRetail"));
            addSample();
            const QString file = csv(c.content);
            const QString noData = QStringLiteral("Sorry, [") + file + QStringLiteral("] has no data!");
            dialogs->answerOpen(file);
            if (c.problemOnLine2)
                dialogs->answer(vbOK, QStringLiteral("There was a problem with line 2 of the input file."));
            for (int i = 0; i < c.noDataMessages; ++i)
                dialogs->answer(vbOK, noData);
            trigger(item);
            EXPECT_EQ(lastPrompt().text, noData);
            EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Importing Product Data"));
            EXPECT_EQ(lastPrompt().icon(), vbInformation);
            EXPECT_EQ(codes(), QStringList{QStringLiteral("77")});
            // Nothing logged.
            EXPECT_FALSE(QFile::exists(programFile(logFileName())));
        }
    }
}

TEST_F(ProductFiles, CodesThatAreNoNumberOfUpToFourteenDigitsAreBadLines)
{
    // Lines 2 to 11; the good ones are kept at the user's word.
    const QByteArray content = QByteArray("Code\r\n5,1\r\n12AB,1\r\n\"7'Q\",1\r\n9 9,1\r\n") +
        QByteArray("4\0"
                   "4,1\r\n",
                   7) +
        "12345678901234567890,1\r\n123456789012345,1\r\n\" 6\",1\r\n-7,1\r\n" + "00000000000012,1\r\n";
    for (const char* item : {"mnuImportProductData", "mnuImportScalePLUData"}) {
        SCOPED_TRACE(item);
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        const QString file = csv(content);
        const bool scale = QByteArray(item).contains("Scale");
        dialogs->answerOpen(file);
        dialogs->answer(vbYes, QStringLiteral("Lines: 3 4 5 6 7 8 9 10 \r\n\r\n"));
        // The second pass adds its bad lines to the list of the first, so the same eight numbers
        // appear twice.
        if (scale)
            dialogs->answer(vbYes, QStringLiteral("Lines: 3 4 5 6 7 8 9 10 3 4 5 6 7 8 9 10 \r\n\r\n"));
        dialogs->answer(vbOK, QStringLiteral("successfully updated"));
        trigger(item);
        // Both good products come again under a scale code, a 2, the code in five digits and six
        // zeros: 5 becomes 200005000000 and 12 becomes 200012000000.
        EXPECT_EQ(codes(),
                  scale ? (QStringList{"5", "00000000000012", "200005000000", "200012000000"})
                        : (QStringList{"5", "00000000000012"}));
    }
}

// Opening a FIFO for reading normally waits for a writer, so an import that tried it would hang
// here and not fail. A device or folder has no product lines either, and the four imports report
// error 75 for the three kinds.
TEST_F(ProductFiles, AnythingButARegularFileIsRefusedByEveryImport)
{
    addSample();
    addDepartment({{"DeptNum", 4}});
    // The pharmacy import needs its setting and a visible menu item; the other three are ready as
    // they are.
    ConfigValues[1] = QStringLiteral("PH");
    mainWindow().menu(QStringLiteral("mnuImportWexaPharmacyData"))->setVisible(true);
    struct Item {
        const char* name;
        const char* message;  // nullptr: the log line only
        const char* logLine;
    };
    const Item items[] = {
        {"mnuImportProductData", "VeltraLink encountered error (75) during Product Import.",
         "Error: Import of product Data failed - 75."},
        {"mnuImportScalePLUData", "VeltraLink encountered error (75) during Product Import.",
         "Error: Import of product Data failed - 75."},
        {"mnuImportDepartmentData", "VeltraLink encountered error (75) during Department Import.",
         "Error: Import of Department Data failed - 75."},
        {"mnuImportWexaPharmacyData", nullptr, "Error: Pharmacy import failed - Error 75."},
    };
    const QString path = dataFile(QStringLiteral("special.csv"));
    for (const NoRegularFile::Kind kind : {NoRegularFile::Fifo, NoRegularFile::Device, NoRegularFile::Folder}) {
        for (const Item& item : items) {
            SCOPED_TRACE(std::string(NoRegularFile::name(kind)) + " " + item.name);
            // Lives for one pass, so the next kind can be made at the same path.
            NoRegularFile special(path, kind);
            // The list of prompts grows over the passes, so the number is measured from here. The
            // pharmacy import adds one, the file dialog; the others add a message to it.
            const size_t before = dialogs->prompts().size();
            dialogs->answerOpen(path);
            if (item.message)
                dialogs->answer(vbOK, QString::fromLatin1(item.message));
            trigger(item.name);
            ASSERT_EQ(dialogs->prompts().size(), before + (item.message ? 2 : 1));
            if (item.message) {
                EXPECT_EQ(lastPrompt().text, QString::fromLatin1(item.message));
                EXPECT_EQ(lastPrompt().icon(), vbCritical);
            }
            EXPECT_TRUE(
                log().endsWith(QStringLiteral("\r\n") + QString::fromLatin1(item.logLine) + QStringLiteral("\r\n")));
            EXPECT_EQ(codes(), QStringList{QStringLiteral("77")});
            EXPECT_EQ(departments().size(), 1u);
        }
    }
}

// Choosing a file that is not there gives a message and error 53 in the log. The table must not
// have been emptied by then.
TEST_F(ProductFiles, AFileThatIsNotThereIsReportedAndChangesNothing)
{
    addSample();
    const QString file = dataFile(QStringLiteral("missing.csv"));
    dialogs->answerOpen(file);
    dialogs->answer(vbOK, QStringLiteral("VeltraLink cannot find the Import File ") + file +
                              QStringLiteral(". "));
    trigger("mnuImportProductData");
    EXPECT_EQ(lastPrompt().text, QStringLiteral("VeltraLink cannot find the Import File ") + file +
                                     QStringLiteral(". "));
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Error Opening File"));
    EXPECT_EQ(lastPrompt().icon(), vbCritical);
    EXPECT_EQ(codes(), QStringList{QStringLiteral("77")});
    EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nError: Import of product Data failed - 53.\r\n")));
    // The import ends with the data folder as the current directory, also when it fails.
    EXPECT_EQ(QDir::currentPath(), dataDirectory);
}

TEST_F(ProductFiles, TheDialogProposesTheFileOfEachVariant)
{
    for (const auto& [item, name] : {std::pair{"mnuImportProductData", "VeltraLinkProducts.csv"},
                                     std::pair{"mnuImportScalePLUData", "VeltraLinkScaleProducts.csv"}}) {
        // An empty path cancels the dialog, so nothing is imported and the prompt can be read
        // afterwards.
        dialogs->answerOpen(QString());
        trigger(item);
        const DialogPrompt& open = lastPrompt();
        EXPECT_EQ(open.kind, DialogPrompt::OpenFile);
        EXPECT_EQ(open.title, QStringLiteral("Open Product Import Data File"));
        EXPECT_EQ(open.filter, QStringLiteral("Text Files (*.csv;*.txt)|*.csv;*.txt"));
        EXPECT_EQ(open.filterIndex, 1);
        EXPECT_EQ(open.text, QString::fromLatin1(name));
        EXPECT_EQ(open.folder, dataDirectory);
    }
    // The mode is shared by both variants. If a cancelled scale import left it set, the next plain
    // import would run as a scale import.
    EXPECT_FALSE(scaleImportMode);
}

TEST_F(ProductFiles, TheScaleVariantAddsEachProductAgainUnderItsScaleCode)
{
    addSample();
    // The second product's entry type is given (field 40).
    const QString file = csv("Code\r\n1234,2\r\n123456,3" + QByteArray(39, ',') + "1\r\n");
    importFile(file, "mnuImportScalePLUData");
    // The scale code is a 2, the last five digits of the code and six zeros: 1234 gives
    // 201234000000 and 123456 gives 223456000000. Without an entry type in the file the product
    // gets 3 and its scale copy 2; the type given, 1, is used for both. The scale entry flag is 1
    // on the four rows.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT Code, Code14, PluString, DeptNum, TareTableScaleEntry, "
                                    "ProgramAmountEntry FROM tblPluRetail ORDER BY Code14")),
              (std::vector<QStringList>{{"1234", "00000000001234", "00000000001234", "2", "1", "3"},
                                        {"123456", "00000000123456", "00000000123456", "3", "1", "1"},
                                        {"201234000000", "00201234000000", "00201234000000", "2", "1", "2"},
                                        {"223456000000", "00223456000000", "00223456000000", "3", "1", "1"}}));
    EXPECT_FALSE(scaleImportMode);
}

TEST_F(ProductFiles, BothScalePassesAreKeptOrDroppedTogether)
{
    // 23456 and 123456 share their scale code: line 3 is bad in the second pass.
    const QString file = csv("Code\r\n23456,1\r\n123456,1\r\n77,abc\r\n");
    const QString firstPass = QStringLiteral("Lines: 4 \r\n\r\n");
    // The list runs on from the first pass: 4 from that one, then 3 for the clash of scale codes
    // and 4 once more.
    const QString secondPass = QStringLiteral("Lines: 4 3 4 \r\n\r\n");
    for (int answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer);
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        addSample();
        dialogs->answerOpen(file);
        dialogs->answer(vbYes, firstPass);
        // The first question is answered with Yes in both runs, so No here must also undo products
        // the user had already agreed to.
        dialogs->answer(answer, secondPass);
        if (answer == vbYes)
            dialogs->answer(vbOK, QStringLiteral("successfully updated"));
        trigger("mnuImportScalePLUData");
        // With Yes both plain products stay, but only 23456, which came first, has a scale copy.
        // With No the table is back to product 77.
        EXPECT_EQ(codes(), answer == vbYes ? (QStringList{"23456", "123456", "223456000000"})
                                           : QStringList{QStringLiteral("77")});
        EXPECT_FALSE(scaleImportMode);
    }
}

}  // namespace
