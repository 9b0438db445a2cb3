#pragma once
// The product and department exports: every row of one query written as
// quoted values under a quoted header, in the single-byte code page with CR LF
// line ends, under a temporary name that replaces the file only when whole.

#include <QString>
#include <QStringList>

struct CsvExport {
    QString table, orderBy;
    QStringList headers;
    QStringList columns;  // one per header, in the same order
    QString kind;         // "Product": "Exporting Product Data to file "
    QString nothingText;  // "There is no product Data to Export!"
    QString failureLog;   // "Error: Product data export failed - Error "
    QString fileSuffix;   // "Products.csv": the file beside the database
    QString resultText;   // "Basic product data has been exported to the comma delimited file "
};

// Writes the file; False after its own message when there were no rows or
// writing failed (the file then keeps what it held).
bool exportCsvFile(const CsvExport& spec, const QString& path);

// The menu command: the file of fileSuffix in the data directory, confirmed
// when it exists, written, and the result shown.
void runCsvExportCommand(const CsvExport& spec, bool (*exportData)(const QString&));
