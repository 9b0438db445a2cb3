/*
 * Assembles the product export's headers and columns, partly from fixed pairs and partly from
 * numbered runs, and passes the result to the shared exporter. A caller with a path goes through
 * ExportProductData; the menu command receives that function as its writing callback. Both routes
 * build the description anew, so they cannot differ in layout.
 */
#include "faults/fs_guard.h"
#include "tools/export_csv.h"
#include "tools/import_export_commands.h"

namespace {

// Header names and the tblPluRetail columns behind them, in file order.
CsvExport productExport()
{
    CsvExport e;
    e.headers = {QStringLiteral("Code"), QStringLiteral("Dept")};
    e.columns = {QStringLiteral("Code"), QStringLiteral("DeptNum")};
    const char* const groups[][2] = {{"Description", "Description"}, {"DisplayDesc", "DisplayDesc"},
                                     {"Price", "Price"},             {"Points", "Points"},
                                     {"PintPrice", "PintPrice"}};
    // Each group runs through its seven numbers before the next begins: Description1 to
    // Description7, then DisplayDesc1 and so on, 35 columns. With the 2 before and the 13 after, a
    // row has 50 values. Appending header and column in the same pass keeps the two lists equal in
    // length and order.
    for (const auto& [header, column] : groups)
        for (int n = 1; n <= 7; ++n) {
            e.headers.append(QString::fromLatin1(header) + QString::number(n));
            e.columns.append(QString::fromLatin1(column) + QString::number(n));
        }
    // Three headers differ from their columns: EntryType, Tax and PrintOnReceipt. A column renamed
    // in the table is changed on the right only, which leaves the file's header as it was.
    const char* const rest[][2] = {{"PintQty", "PintQty"},
                                   {"KeyAttribute", "KeyAttribute"},
                                   {"PointsX", "PointsX"},
                                   {"EntryType", "ProgramAmountEntry"},
                                   {"Tax", "ProgramTax"},
                                   {"KP1", "KP1"},
                                   {"KP2", "KP2"},
                                   {"CondimentTableNo", "CondimentTableNo"},
                                   {"CondimentProgram", "CondimentProgram"},
                                   {"PrintOnReceipt", "PS2PrintOnReceipt"},
                                   {"GamingAllowAccrue", "GamingAllowAccrue"},
                                   {"GamingAllowRedeem", "GamingAllowRedeem"},
                                   {"GamingUseMultiplier", "GamingUseMultiplier"}};
    for (const auto& [header, column] : rest) {
        e.headers.append(QString::fromLatin1(header));
        e.columns.append(QString::fromLatin1(column));
    }
    e.table = QStringLiteral("tblPluRetail");
    // The sort column is not among the exported ones, so the row order cannot be read from the
    // file itself.
    e.orderBy = QStringLiteral("Code14");
    e.kind = QStringLiteral("Product");
    e.nothingText = QStringLiteral("There is no product Data to Export!");
    e.failureLog = QStringLiteral("Error: Product data export failed - Error ");
    e.fileSuffix = QStringLiteral("Products.csv");
    e.resultText = QStringLiteral("Basic product data has been exported to the comma delimited file ");
    return e;
}

}  // namespace

bool ExportProductData(const QString& export_filename)
{
    FS_PROC("RovanLinkMain", "Function ExportProductData", faults::fsArgs("export_filename", export_filename));
    return exportCsvFile(productExport(), export_filename);
}

void mnuExportProducts_Click()
{
    FS_PROC("frmRVmain", "Sub mnuExportProducts_Click");
    runCsvExportCommand(productExport(), ExportProductData);
}
