// File > Import/Export > "Import Wexa Pharmacy Data": the product table
// replaced from a pharmacy data file, under department 1, with a
// miscellaneous product.

#include "import_fixture.h"

#include "common/config.h"
#include "platform/os.h"

#include <QDir>

using namespace platform::forms;

namespace {

// The tests queue the dialog answers, fire the menu item and then look at the prompts, the tables
// and the log. Product 77 is the marker: an import replaces the table, so finding 77 alone means
// that nothing was changed.
class PharmacyFile : public ImportFixture {
protected:
    // The base goes first, as the lines after it use its window and database. The three settings
    // come back in the first test's expected rows: PH ends the short descriptions, 2 is the second
    // price and 9999 is the miscellaneous product's code.
    void SetUp() override
    {
        ImportFixture::SetUp();
        ConfigValues[1] = QStringLiteral("PH");
        ConfigValues[7] = 2.0;
        ConfigValues[11] = 9999;
        // The main window shows the item at its load when setting 1 is set.
        mainWindow().menu(QStringLiteral("mnuImportWexaPharmacyData"))->setVisible(true);
        addProduct({{"Code", "77"}, {"Description1", "OLD"}});
    }
    QString file(const QByteArray& lines) { return writeFile(dataFile(QStringLiteral("Pharmacy.txt")), lines); }
    static QString success()
    {
        return QStringLiteral("VeltraLink database successfully updated from Wexa Pharmacy Data File.");
    }
    // For an import that meets no trouble: two prompts, the file dialog and the success message.
    // Other tests queue their own answers, since a message in between needs its answer in the
    // right place.
    void importFile(const QString& path)
    {
        dialogs->answerOpen(path);
        dialogs->answer(vbOK, success());
        trigger("mnuImportWexaPharmacyData");
    }
    // Lines and fields count from 1, and the file has no header: (7, 5) is the price on the
    // seventh line.
    static QString conversionError(int line, int field)
    {
        return QStringLiteral("The contents of line %1 field %2 of the input file had a conversion error!")
            .arg(line)
            .arg(field);
    }
    // Code14 is the code padded with zeros to fourteen digits, so ordering by this text is
    // ordering by number: 45 comes before 123, which the plain code would put first.
    std::vector<QStringList> rows()
    {
        return rowsOf(QStringLiteral("SELECT Code, Code14, UserCode, LongDescription, Description1, PricingQty, "
                                     "Price1, Price2, DeptNum, ProgramAmountEntry FROM tblPluRetail ORDER BY Code14"));
    }
};

TEST_F(PharmacyFile, EachLineBecomesAProductOfDepartmentOneBesideTheMiscellaneousOne)
{
    const QString path = file("123,A1,PARACETAMOL 500MG TABS,1,4.95\r\n"
                              "45,,ASPIRIN,2,1.5,extra,fields\r\n"
                              "\"46\",B2,\"PLASTERS, LARGE\",1,3\r\n"
                              "47\r\n");
    importFile(path);
    ASSERT_EQ(dialogs->prompts().size(), 2u);
    const DialogPrompt& open = dialogs->prompts().front();
    EXPECT_EQ(open.title, QStringLiteral("Open Wexa Pharmacy Data File"));
    EXPECT_EQ(open.filter, QStringLiteral("Text Files (*.txt)|*.txt"));
    EXPECT_EQ(open.text, QStringLiteral("Pharmacy.txt"));
    EXPECT_EQ(open.folder, platform::os::appPath());
    EXPECT_EQ(lastPrompt().title, QStringLiteral("Database Import"));
    // The short description is the first nine characters of the long one, then a space and PH:
    // "PARACETAMOL 500MG TABS" gives "PARACETAM PH", and an empty one gives " PH". Fields a line
    // lacks stay empty, as the quantity and price of 47 do, while the second price and the
    // department are filled in.
    EXPECT_EQ(rows(), (std::vector<QStringList>{
                          {"45", "00000000000045", "", "ASPIRIN", "ASPIRIN PH", "2", "1.5", "2", "1", "3"},
                          {"46", "00000000000046", "B2", "PLASTERS, LARGE", "PLASTERS, PH", "1", "3", "2", "1", "3"},
                          {"47", "00000000000047", "", "", " PH", "", "", "2", "1", "3"},
                          {"123", "00000000000123", "A1", "PARACETAMOL 500MG TABS", "PARACETAM PH", "1", "4.95", "2",
                           "1", "3"},
                          {"9999", "00000000009999", "", "Miscellaneous Item", "Misc Item PH", "1", "0", "2", "1",
                           "1"},
                      }));
    // The test added no department, so this row was made by the import.
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT DeptNum, [Group], DEPTDescription, ProgramAmountEntry, Halo FROM "
                                    "tblDepartments")),
              (std::vector<QStringList>{{"1", "1", "Pharmacy", "1", "17"}}));
    // Four records for five rows: the miscellaneous product is not counted.
    EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nInfo: Successfully imported 4 Product records.\r\n")));
}

// The import makes department 1 when there is none; here its own name and Halo value must survive.
TEST_F(PharmacyFile, ADepartmentOneThereIsKept)
{
    addDepartment({{"DeptNum", 1}, {"DEPTDescription", "Tills"}, {"Halo", 3}});
    importFile(file("1,,X,1,1\r\n"));
    EXPECT_EQ(rowsOf(QStringLiteral("SELECT DeptNum, DEPTDescription, Halo FROM tblDepartments")),
              (std::vector<QStringList>{{"1", "Tills", "3"}}));
}

TEST_F(PharmacyFile, TheMiscellaneousCodeTakesNinesWhileItsCodeIsTaken)
{
    // The file brings 9999 itself, so the miscellaneous product takes one more nine and becomes
    // 99999.
    importFile(file("9999,,A,1,1\r\n"));
    EXPECT_EQ(codes(), (QStringList{"9999", "99999"}));

    // With 9999, 99999 and 999999 all taken by the file the import gives up on the miscellaneous
    // product. It reports that, keeps the three products and still ends with the success message.
    dialogs->answerOpen(file("9999,,A,1,1\r\n99999,,B,1,1\r\n999999,,C,1,1\r\n"));
    dialogs->answer(vbOK, QStringLiteral("Unable to create a miscellaneous PLU.  Please add this manually to the "
                                         "products table."));
    dialogs->answer(vbOK, success());
    trigger("mnuImportWexaPharmacyData");
    // Counted from the end, because the list also holds the prompts of the first import.
    EXPECT_EQ(dialogs->prompts()[dialogs->prompts().size() - 2].title, QStringLiteral("Error creating PLU"));
    EXPECT_EQ(codes(), (QStringList{"9999", "99999", "999999"}));
}

// A refused value brings a message with OK and Cancel. OK goes on without the value, or without
// the row when the code itself is refused; Cancel ends the import and leaves the old table.
TEST_F(PharmacyFile, AValueTheDatabaseRefusesIsLeftOutOrEndsTheImport)
{
    QByteArray content;
    for (int i = 1; i <= 8; ++i)
        content += QByteArray::number(i) + ",," + (i == 7 ? "TEA,1,cheap\r\n" : "TEA,1,1\r\n");
    content += "3,,AGAIN,1,1\r\n";  // a code seen before: the row is refused
    const QString path = file(content);
    // Cancel goes first because it leaves product 77 in place, so the second pass starts from the
    // same table without a reset.
    for (int answer : {vbCancel, vbOK}) {
        SCOPED_TRACE(answer);
        dialogs->answerOpen(path);
        dialogs->answer(answer, conversionError(7, 5));
        if (answer == vbOK) {
            dialogs->answer(vbOK, conversionError(9, 1));
            dialogs->answer(vbOK, success());
        }
        trigger("mnuImportWexaPharmacyData");
        EXPECT_EQ(dialogs->prompts()[1].title, QStringLiteral("Pharmacy Data Import"));
        EXPECT_EQ(dialogs->prompts()[1].buttons, vbOKCancel + vbExclamation);
        if (answer == vbCancel) {
            // The six lines before the bad one are dropped as well.
            EXPECT_EQ(codes(), QStringList{QStringLiteral("77")});
        } else {
            // Product 7 is there without its price, and product 3 keeps the description of its
            // first line, TEA and not AGAIN.
            EXPECT_EQ(codes(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9999"}));
            EXPECT_EQ(value(QStringLiteral("SELECT Price1 FROM tblPluRetail WHERE Code = '7'")), QVariant());
            EXPECT_EQ(value(QStringLiteral("SELECT LongDescription FROM tblPluRetail WHERE Code = '3'")).toString(),
                      QStringLiteral("TEA"));
        }
    }
}

// A quote that is not closed makes a line unreadable and ends the reading there, so good lines
// after it are not imported either. Cancel keeps the old table; OK keeps the lines before the bad
// one.
TEST_F(PharmacyFile, AnUnreadableLineKeepsTheLinesBeforeItOnlyAtTheUsersWord)
{
    const struct {
        int line;
        const char* content;
        const char* kept;  // the message's and the log line's words
        QStringList codes;
    } cases[] = {
        {5,
         "1,,A,1,1\r\n2,,B,1,1\r\n3,,C,1,1\r\n4,,D,1,1\r\n5,,\"E,1,1\r\n6,,F,1,1\r\n",
         "lines 1 to 4",
         {"1", "2", "3", "4", "9999"}},
        // The file has data: its first line is a line like any other.
        {1, "\"1,,A,1,1\r\n2,,B,1,1\r\n3,,C,1,1\r\n4,,D,1,1\r\n5,,E,1,1\r\n6,,F,1,1\r\n", "no line", {"9999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The OK run of the case before has replaced the table, so the marker product is put back.
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        addProduct({{"Code", "77"}, {"Description1", "OLD"}});
        const QString path = file(c.content);
        const QString problem = QStringLiteral("There was a problem with line %1 of the input file. Its contents "
                                               "could not be understood!")
                                    .arg(c.line);
        dialogs->answerOpen(path);
        dialogs->answer(vbCancel, problem);
        trigger("mnuImportWexaPharmacyData");
        EXPECT_EQ(lastPrompt().buttons, vbOKCancel + vbExclamation);
        EXPECT_EQ(codes(), QStringList{QStringLiteral("77")});

        // The same file again, now answered with OK. The closing message names the lines kept and
        // takes the place of the success message.
        dialogs->answerOpen(path);
        dialogs->answer(vbOK, problem);
        dialogs->answer(vbOK,
                        QStringLiteral("VeltraLink database updated from %1 of the Wexa Pharmacy Data File only; "
                                       "line %2 and the lines after it were not imported.")
                            .arg(QString::fromLatin1(c.kept))
                            .arg(c.line));
        trigger("mnuImportWexaPharmacyData");
        EXPECT_EQ(lastPrompt().icon(), vbExclamation);
        // Even with no line kept the old product is gone and the miscellaneous one is added, so
        // the second case ends with 9999 alone.
        EXPECT_EQ(codes(), c.codes);
        // The total of 6 takes in the lines that were not imported.
        EXPECT_TRUE(log().endsWith(QStringLiteral("\r\nInfo: Imported %1 of 6 of the Wexa Pharmacy Data File; line %2 "
                                                  "could not be understood.\r\n")
                                       .arg(QString::fromLatin1(c.kept))
                                       .arg(c.line)));
    }
}

TEST_F(PharmacyFile, ACodeThatIsNoNumberOfUpToFourteenDigitsIsAConversionError)
{
    const QString path = file(QByteArray("1,,A,1,1\r\n12AB,,B,1,1\r\n9 9,,C,1,1\r\n123456789012345,,D,1,1\r\n") +
                              QByteArray("4\0"
                                         "4,,E,1,1\r\n",
                                         12) +
                              "00000000000012,,F,1,1\r\n");
    for (int answer : {vbCancel, vbOK}) {
        SCOPED_TRACE(answer);
        dialogs->answerOpen(path);
        dialogs->answer(answer, conversionError(2, 1));
        if (answer == vbOK) {
            for (int line : {3, 4, 5})
                dialogs->answer(vbOK, conversionError(line, 1));
            dialogs->answer(vbOK, success());
        }
        trigger("mnuImportWexaPharmacyData");
        // The fourteen-digit code keeps its leading zeros in Code. It still sorts as 12, between 1
        // and 9999.
        EXPECT_EQ(codes(), answer == vbOK ? (QStringList{"1", "00000000000012", "9999"}) : QStringList{"77"});
    }
}

// A cancelled dialog, a file that is not there and an empty file must each leave the old table
// alone. The first two are logged with an error number; the empty file has a message and expects
// no log line.
TEST_F(PharmacyFile, AnImportThatDoesNotStartChangesNoProduct)
{
    const QString noData = QStringLiteral("Sorry, the Pharmacy Data File has no data!");
    const QString missing = dataFile(QStringLiteral("Missing.txt"));
    struct Case {
        const char* name;
        QString choice;  // "" cancels the dialog
        QByteArray content;
        QString message;
        QString logLine;
    };
    const Case cases[] = {
        {"cancelled", QString(), {}, QString(), QStringLiteral("Error: Pharmacy import failed - Error 32755.")},
        {"missing",
         missing,
         {},
         QStringLiteral("VeltraLink cannot find the Wexa Pharmacy Data File ") + missing +
             QStringLiteral(". "),
         QStringLiteral("Error: Pharmacy import failed - Error 53.")},
        {"empty", dataFile(QStringLiteral("Empty.txt")), QByteArray(""), noData, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The missing file must stay missing, and the cancelled case has no path to write to.
        if (c.choice != missing && !c.choice.isEmpty())
            writeFile(c.choice, c.content);
        dialogs->answerOpen(c.choice);
        if (!c.message.isEmpty())
            dialogs->answer(vbOK, c.message);
        trigger("mnuImportWexaPharmacyData");
        // After a cancel no message follows, so the last prompt is the file dialog itself, with
        // the name it proposed.
        EXPECT_EQ(lastPrompt().text, c.message.isEmpty() ? QStringLiteral("Pharmacy.txt") : c.message);
        EXPECT_EQ(codes(), QStringList{QStringLiteral("77")});
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(log().endsWith(QStringLiteral("\r\n") + c.logLine + QStringLiteral("\r\n")));
        }
    }
}

}  // namespace
