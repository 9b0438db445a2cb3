// An imported product file sent to an emulated register (PLUs ALL) and
// retrieved into an empty product table: the rows are the file's.

#include "command_fixture.h"
#include "row_texts.h"

#include "app/frm_main.h"
#include "database/database_access.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "loopback.h"

#include <QDir>
#include <QFile>

namespace {

using namespace platform::forms;

// The test takes the same three products through the import, the send and the retrieve, and reads
// the table with one query after the import and again at the end.
class ImportedProducts : public cmdtest::CommandFixture {
protected:
    std::vector<QStringList> rows(const QString& sql) { return rowTexts(sql); }
};

TEST_F(ImportedProducts, ComeBackFromTheRegisterAsTheFileHasThem)
{
    tcpRegister(testsupport::loopbackHost(2), 2, 1370);
    // Code, department, two descriptions, three prices, a pint price, the pint
    // quantity, key colour, entry type, tax, kitchen printers, receipt print.
    struct Product {
        const char *code, *dept, *desc1, *desc2, *price1, *price2, *price3, *pint, *pintQty, *key, *entry, *tax,
            *kp1, *kp2, *receipt;
    };
    // The second product has a comma inside a description. The third has department 99 and key
    // colour 16, and its prices run from 0.01 to 100.
    const Product products[] = {
        {"1", "1", "COLA", "LARGE", "1.25", "0", "2.5", "1.2", "2", "3", "2", "1", "0", "1", "1"},
        {"40", "12", "CRISPS, SALT", "BAG", "0.99", "1", "0", "0", "10", "13", "1", "2", "1", "0", "0"},
        {"999999", "99", "LAST", "ONE", "12.34", "0.01", "100", "5", "3", "16", "3", "0", "1", "1", "1"},
    };
    QByteArray file = "\"Code\"\r\n";
    for (const Product& p : products) {
        // The runs of commas skip columns the test leaves empty. Thirteen of them lead from the
        // second description, field 4, to the first price, field 17.
        QByteArray line = QByteArray(p.code) + ',' + p.dept + ",\"" + p.desc1 + "\"," + p.desc2 + QByteArray(13, ',');
        // From the third price, field 19, twelve commas pass four prices and seven points columns
        // and reach the first pint price, field 31.
        line += QByteArray(p.price1) + ',' + p.price2 + ',' + p.price3 + QByteArray(4 + 7 + 1, ',');
        // Seven commas lead on to the pint quantity, field 38. The fixed 0 fills field 40, between
        // key colour and entry type, and the last three commas pass two condiment columns.
        line += QByteArray(p.pint) + QByteArray(7, ',') + p.pintQty + ',' + p.key + ",0," + p.entry + ',' + p.tax +
            ',' + p.kp1 + ',' + p.kp2 + ",,," + p.receipt + "\r\n";
        file += line;
    }
    const QString path = writeFile(dataFile(QStringLiteral("products.csv")), file);
    dialogs->answerOpen(path);
    dialogs->answer(vbOK, QStringLiteral("successfully updated"));
    main().menu(QStringLiteral("mnuImportProductData"))->action()->trigger();

    const QString columns =
        QStringLiteral("SELECT Code, DeptNum, Description1, Description2, Price1, Price2, Price3, PintPrice1, "
                       "PintQty, KeyAttribute, ProgramAmountEntry, ProgramTax, KP1, KP2, PS2PrintOnReceipt FROM "
                       "tblPluRetail ORDER BY Code14");
    std::vector<QStringList> expected;
    for (const Product& p : products)
        expected.push_back({p.code, p.dept, p.desc1, p.desc2, p.price1, p.price2, p.price3, p.pint, p.pintQty, p.key,
                            p.entry, p.tax, p.kp1, p.kp2, p.receipt});
    // Checked before anything is sent, so a difference found at the end belongs to the link and
    // not to the import.
    ASSERT_EQ(rows(columns), expected);

    dialogs->answer(vbYes, QStringLiteral("Selecting this option will first DELETE ALL PRODUCTS"));
    main().optSendPluOption(0).click();
    choose();
    main().cmdSend->click();
    // Stops the test before the next line would use a null pointer.
    ASSERT_NE(registers.front()->store->file(17), nullptr);
    EXPECT_EQ(registers.front()->store->file(17)->rows.size(), 3);

    // With the table empty, the rows compared below can only have come back from the register.
    exec(QStringLiteral("DELETE FROM tblPluRetail"));
    main().chkGetPLUs->setValue(vbChecked);
    choose();
    main().cmdRetrieve->click();
    EXPECT_EQ(rows(columns), expected);
}

}  // namespace
