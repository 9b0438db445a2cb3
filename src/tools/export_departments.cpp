/*
 * Builds the description of the department CSV export and passes it to the shared exporter by two
 * routes: ExportDepartmentData writes to a path given by its caller, and the menu command hands
 * that same function over as its writing callback. Each route builds the description afresh, so
 * both use the same columns and texts and nothing is kept between calls.
 */
#include "faults/fs_guard.h"
#include "tools/export_csv.h"
#include "tools/import_export_commands.h"

namespace {

CsvExport departmentExport()
{
    CsvExport e;
    e.headers = {QStringLiteral("DeptNum"), QStringLiteral("Description"), QStringLiteral("DisplayDescription"),
                 QStringLiteral("Price"),   QStringLiteral("KeyAttribute"), QStringLiteral("PointsX"),
                 QStringLiteral("EntryType"), QStringLiteral("Tax"),        QStringLiteral("Halo")};
    // Matched to the nine headers by position alone, so a name added to or moved in one list needs
    // the same change in the other, or later values land under the wrong title. EntryType, for
    // example, is seventh and takes ProgramAmountEntry.
    e.columns = {QStringLiteral("DeptNum"),      QStringLiteral("DEPTDescription"), QStringLiteral("DEPTDispDesc"),
                 QStringLiteral("Price"),        QStringLiteral("KeyAttribute"),    QStringLiteral("PointsX"),
                 QStringLiteral("ProgramAmountEntry"), QStringLiteral("ProgramTax"), QStringLiteral("Halo")};
    e.table = QStringLiteral("tblDepartments");
    e.orderBy = QStringLiteral("DeptNum");
    e.kind = QStringLiteral("Department");
    e.nothingText = QStringLiteral("There is no Department Data to Export!");
    e.failureLog = QStringLiteral("Error: Department data export failed - Error ");
    e.fileSuffix = QStringLiteral("Departments.csv");
    e.resultText = QStringLiteral("Basic Department data has been exported to the comma delimited file ");
    return e;
}

}  // namespace

bool ExportDepartmentData(const QString& export_filename)
{
    FS_PROC("RovanLinkMain", "Function ExportDepartmentData", faults::fsArgs("export_filename", export_filename));
    return exportCsvFile(departmentExport(), export_filename);
}

void mnuExportDepartmentData_Click()
{
    FS_PROC("frmRVmain", "Sub mnuExportDepartmentData_Click");
    runCsvExportCommand(departmentExport(), ExportDepartmentData);
}
