/*
 * Fills tblPluRetail anew from a product file; the scale variant stores the file's products a
 * second time under codes built for scales. Both menu handlers run importProducts, and
 * scaleImportMode tells it which variant is wanted. That flag picks the suggested file name, the
 * texts, the number of passes and some column values, so it has to be set before importProducts
 * starts and stay until it returns. In each pass storeProduct maps the fields of the current line
 * to the slots of one RowAppender, and the commit follows the last pass.
 */
#include "common/local_names.h"
#include "common/product_records.h"
#include "faults/fs_guard.h"
#include "platform/dao/dao.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/vb_runtime.h"
#include "tools/import_export_commands.h"
#include "tools/import_reader.h"

using namespace platform::forms;
using platform::dao::RowAppender;

// Read by storeProduct, productTexts and importProducts; the Mode object in
// mnuImportScalePLUData_Click sets and clears it.
bool scaleImportMode = false;

namespace {

constexpr const char* kModule = "frmRVmain";

// The appender's slots, in the order the columns are stored.
enum Slot {
    sCode,
    sCode14,
    sPluString,
    sDeptNum,
    sDescription1,
    // Seven slots in a row belong to each numbered group, so + n reaches column n + 1. The groups
    // start at 4, 11, 18, 25 and 32, which puts sPintQty at 39.
    sDisplayDesc1 = sDescription1 + 7,
    sPrice1 = sDisplayDesc1 + 7,
    sPoints1 = sPrice1 + 7,
    sPintPrice1 = sPoints1 + 7,
    sPintQty = sPintPrice1 + 7,
    sKeyAttribute,
    sPointsX,
    sEntryType,
    sTax,
    sKP1,
    sKP2,
    sCondimentTableNo,
    sCondimentProgram,
    sPrintOnReceipt,
    sGamingAllowAccrue,
    sGamingAllowRedeem,
    sGamingUseMultiplier,
    sTareTableScaleEntry,
    sGroupNumber,
    sPrintOnClerkReport,
};

// The names stand in the order of Slot. A column put into one and not the other would shift all
// values after it into the wrong columns.
std::unique_ptr<RowAppender> productAppender(platform::dao::Recordset& rs)
{
    return std::make_unique<RowAppender>(
        rs, std::initializer_list<const char*>{
                "Code",          "Code14",        "PluString",     "DeptNum",       "Description1",
                "Description2",  "Description3",  "Description4",  "Description5",  "Description6",
                "Description7",  "DisplayDesc1",  "DisplayDesc2",  "DisplayDesc3",  "DisplayDesc4",
                "DisplayDesc5",  "DisplayDesc6",  "DisplayDesc7",  "Price1",        "Price2",
                "Price3",        "Price4",        "Price5",        "Price6",        "Price7",
                "Points1",       "Points2",       "Points3",       "Points4",       "Points5",
                "Points6",       "Points7",       "PintPrice1",    "PintPrice2",    "PintPrice3",
                "PintPrice4",    "PintPrice5",    "PintPrice6",    "PintPrice7",    "PintQty",
                "KeyAttribute",  "PointsX",       "ProgramAmountEntry", "ProgramTax", "KP1",
                "KP2",           "CondimentTableNo", "CondimentProgram", "PS2PrintOnReceipt",
                "GamingAllowAccrue", "GamingAllowRedeem", "GamingUseMultiplier", "TareTableScaleEntry",
                "GroupNumber",   "ProgramPrintOnClerkReport"});
}

// The field as read, or fallback when it is empty.
QVariant orDefault(int field, int fallback)
{
    const QVariant v = csvField(field);
    // Only an empty text takes the fallback; a "0" in the file is kept.
    return v.toString().isEmpty() ? QVariant(fallback) : v;
}

// Stores one line's product; Bad when any column refuses its value or the
// row cannot be stored.
RowResult storeProduct(RowAppender& add, int pass)
{
    QString code = platform::vb::NullSafeStr(csvField(0)).toString();
    // Any other code would reach a register as another key, or not at all.
    if (!common::products::isProductCode(code))
        return RowResult::Bad;
    // The second pass stores a twelve-digit code: a 2, the last five digits and six zeros. "123"
    // becomes "200123000000" and "1234567" becomes "234567000000".
    if (pass == 2)
        code = QStringLiteral("2") + (QStringLiteral("00000") + code).right(5) + QStringLiteral("000000");
    const QString dept = platform::vb::Trim(csvField(1).toString());
    double deptNum = 0;
    // An empty department passes and leaves deptNum at 0, while a text that is no number makes the
    // line bad.
    if (!dept.isEmpty() && !platform::vb::isNumericValue(QVariant(dept), &deptNum))
        return RowResult::Bad;
    try {
        add.setText(sCode, code);
        // "123" gives "00000000000123" here and in PluString below. In the second pass both are
        // built from the scale code.
        add.setText(sCode14, (QStringLiteral("0000000000000") + code).right(14));
        add.setText(sPluString, (QStringLiteral("00000000000000") + code).right(14));
        // Departments above 0 and below 100 are stored as read; an empty field, "0" or "150" puts
        // the product in department 1.
        if (deptNum > 0 && deptNum < 100)
            add.setText(sDeptNum, dept);
        else
            add.setInt(sDeptNum, 1);
        // Each group has seven neighbouring fields, starting at 2, 9, 16, 23 and 30: n = 2 reads
        // fields 4, 11, 18, 25 and 32. Only an empty price is replaced, by 0; the other groups are
        // passed on as read.
        for (int n = 0; n < 7; ++n) {
            add.set(sDescription1 + n, csvField(2 + n));
            add.set(sDisplayDesc1 + n, csvField(9 + n));
            add.set(sPrice1 + n, orDefault(16 + n, 0));
            add.set(sPoints1 + n, csvField(23 + n));
            add.set(sPintPrice1 + n, csvField(30 + n));
        }
        add.set(sPintQty, orDefault(37, 10));
        // Key colours are the position in the list of sixteen plus one.
        double colour = 0;
        const QString key = csvField(38).toString();
        // An empty key colour or one outside 1 to 16 becomes 13, and the line still counts as
        // good.
        if (platform::vb::isDecimalNumber(key, &colour) && colour >= 1 && colour <= 16)
            add.setText(sKeyAttribute, key);
        else
            add.setInt(sKeyAttribute, 13);
        add.set(sPointsX, orDefault(39, 0));
        // An empty entry type becomes 3 in the first pass of a scale import, and 2 in its second
        // pass and in an ordinary import.
        add.set(sEntryType, orDefault(40, scaleImportMode && pass == 1 ? 3 : 2));
        add.set(sTax, csvField(41));
        add.set(sKP1, orDefault(42, 0));
        add.set(sKP2, orDefault(43, 0));
        add.set(sCondimentTableNo, csvField(44));
        add.set(sCondimentProgram, csvField(45));
        add.set(sPrintOnReceipt, orDefault(46, 1));
        add.set(sGamingAllowAccrue, csvField(47));
        add.set(sGamingAllowRedeem, csvField(48));
        add.set(sGamingUseMultiplier, csvField(49));
        // Only the scale import gives this column a value; otherwise it is left unset.
        if (scaleImportMode)
            add.setInt(sTareTableScaleEntry, 1);
        else
            add.unset(sTareTableScaleEntry);
        add.setInt(sGroupNumber, 1);
        add.setInt(sPrintOnClerkReport, 0);
        add.add();
    } catch (const platform::RuntimeError& e) {
        // A database that cannot take the row ends the import; the line is not at fault.
        if (platform::dao::isStorageFault(e))
            throw;
        return RowResult::Bad;
    }
    return RowResult::Stored;
}

ImportTexts productTexts(const QString& file)
{
    ImportTexts t;
    t.kind = QStringLiteral("Product");
    // Looks at scaleImportMode when the LineImport is made, so the flag has to be set by then.
    t.preparing = scaleImportMode ? QStringLiteral("Preparing to import Scale Product Data . . .")
                                  : QStringLiteral("Preparing to import All Product Data . . .");
    t.infoSuffix = QStringLiteral(" records");
    t.headerWord = QStringLiteral("code");
    t.invalidText = QStringLiteral("Sorry, the file ") + file + QStringLiteral(" doesn't appear to ba a valid ") +
        appShortName + QStringLiteral(" Product import file.");
    t.invalidTitle = QStringLiteral("Error Importing Products");
    t.invalidIcon = vbExclamation;
    t.noDataText = QStringLiteral("Sorry, [") + file + QStringLiteral("] has no data!");
    t.noDataTitle = QStringLiteral("Error Importing Product Data");
    t.tooManyKind = QStringLiteral("Product");
    t.tooManyTitle = QStringLiteral("Errors Importing Products");
    t.badLinesTitle = QStringLiteral("Product Import Error");
    return t;
}

// Both variants; the scale variant reads the file a second time under scale
// codes, in the same transaction, so that nothing stays of an import that
// does not end.
void importProducts()
{
    FS_PROC(kModule, "Sub importProducts");
    const std::optional<QString> chosen = chooseImportFile(
        QStringLiteral("Open Product Import Data File"), QStringLiteral("Text Files (*.csv;*.txt)|*.csv;*.txt"),
        dataDirectory,
        appShortName + (scaleImportMode ? QStringLiteral("ScaleProducts.csv") : QStringLiteral("Products.csv")));
    if (!chosen || chosen->isEmpty())
        return;
    const QString file = *chosen;
    LineImport run(productTexts(file), file);
    try {
        if (!run.prepare())
            return;
        // Stands outside the loop: the second pass adds its rows to those of the first and must
        // not clear them.
        auto rs = run.emptyTable(QStringLiteral("tblPluRetail"));
        auto add = productAppender(*rs);
        const int passes = scaleImportMode ? 2 : 1;
        for (int pass = 1; pass <= passes; ++pass) {
            // The first pass has read the file through, so it is prepared again before the second.
            if (pass > 1 && !run.prepare())
                return;
            if (run.readPass([&](int32_t) { return storeProduct(*add, pass); }) == LineImport::PassEnd::Ended)
                return;
            if (!run.keepDespiteBadLines())
                return;
            run.endPass();
        }
        // Appender, recordset, commit, in this order: the appender works on the recordset, and
        // both are finished before the transaction ends.
        add.reset();
        rs->Close();
        run.commitTrans();
    } catch (const platform::RuntimeError& e) {
        reportImportFailure(e, file, QStringLiteral("Product"),
                            QStringLiteral("Error: Import of product Data failed - "));
        return;
    }
    reportImportSuccess(file, QStringLiteral("Product"), run);
}

}  // namespace

void mnuImportProductData_Click()
{
    FS_PROC(kModule, "Sub mnuImportProductData_Click");
    importProducts();
}

void mnuImportScalePLUData_Click()
{
    FS_PROC(kModule, "Sub mnuImportScalePLUData_Click");
    // The destructor clears the flag however importProducts is left, by an early return or an
    // exception too. Otherwise the next ordinary import would run as a scale import.
    struct Mode {
        Mode() { scaleImportMode = true; }
        ~Mode() { scaleImportMode = false; }
    } mode;
    importProducts();
}
