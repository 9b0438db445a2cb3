/*
 * Writes the columns of a database table to a quoted CSV file, as a CsvExport describes them.
 * runCsvExportCommand settles the path, asks before overwriting and calls the given export
 * function. exportCsvFile opens the record set, counts it, writes the header line and then one
 * line per record, and commits the file at the end. An error number carried from stage to stage
 * makes the later ones be skipped and leads to one shared failure ending.
 */
#include "tools/export_csv.h"

#include "common/comms_log.h"
#include "common/local_names.h"
#include "common/output_files.h"
#include "common/stored_data.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_log_file.h"
#include "link/progress.h"
#include "platform/dao/dao.h"
#include "platform/errors.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <vector>

using namespace platform::forms;

namespace {

constexpr const char* kModule = "RovanLinkMain";

// Each value between double quotes, separated by commas, ended by CR LF.
void appendQuotedLine(QByteArray& out, const QStringList& values)
{
    // The values "1" and "Tea" give "1","Tea" and the line end; the comma belongs to the opening
    // of each value after the first, so none trails.
    for (qsizetype i = 0; i < values.size(); ++i) {
        out += i > 0 ? ",\"" : "\"";
        out += platform::os::toCp1252(values[i]);
        out += '"';
    }
    out += "\r\n";
}

// The error number a file that cannot be created gives.
int openFailure(const QString& local, const QFileDevice& f, int savedErrno)
{
    // The missing folder is tested first because it is the more exact reason. The caller passes
    // errno as a saved value, since this lookup may itself change it.
    if (!QFileInfo(local).absoluteDir().exists())
        return 76;
    if (f.error() == QFileDevice::PermissionsError || savedErrno == EACCES || savedErrno == EPERM ||
        savedErrno == EROFS)
        return 70;
    return 75;
}

}  // namespace

bool exportCsvFile(const CsvExport& spec, const QString& path)
{
    FS_PROC(kModule, "Function exportCsvFile", faults::fsArgs("export_filename", path));
    const QString& shown = path;
    // Stays 0 while all goes well. Each stage below runs only at 0, so a failure falls through to
    // the common ending, which needs the number for its message and log line.
    int number = 0;
    QString why;  // what the database or the system said
    platform::dao::RecordsetPtr rs;
    try {
        // Only the columns written: the set reads each row by its key as it is reached.
        rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT [") + spec.columns.join(QStringLiteral("], [")) +
                                            QStringLiteral("] FROM ") + spec.table + QStringLiteral(" ORDER BY ") +
                                            spec.orderBy,
                                        platform::dao::dbOpenSnapshot);
    } catch (const platform::RuntimeError& e) {
        number = e.number();
        why = e.description();
    }
    int32_t n = 0;
    // A link at the name is replaced, never written through.
    platform::os::ReplacingFile f(platform::os::localPath(path));
    if (number == 0) {
        if (!rs->EOF_()) {
            // A DAO snapshot counts only the records it has visited, so the set is run to its end
            // before RecordCount is read. An empty set has no last record to move to, hence the
            // test before.
            rs->MoveLast();
            n = int32_t(rs->RecordCount());
        }
        int32_t barMax = n;
        SetProgressBarStartValues(barMax);
        ShowProgressForm(false);
        // Nothing to export is reported in its own words and returns false without a failure log
        // entry; the output file has not been opened at this point.
        if (n == 0) {
            MsgBox(spec.nothingText, vbOKOnly + vbExclamation, QStringLiteral("Nothing to Do"));
            rs->Close();
            ResetProgressForm(true);
            return false;
        }
        // The counting left the set on its last record, so it must go back before the rows are
        // written.
        rs->MoveFirst();
        // A read-only file refuses the export whoever runs the program.
        const QString local = platform::os::localPath(path);
        if (platform::os::isNormalFile(local) && platform::os::isReadOnly(local))
            number = 70;
        else if (errno = 0; !f.open()) {
            // errno was cleared just before the opening, so the value passed on cannot be left
            // over from an earlier call.
            number = openFailure(local, f, errno);
            why = fileFailure(f);
        }
    }
    if (number == 0) {
        // The record set's fields, looked up once; they follow the current row.
        std::vector<platform::dao::Field*> fields;
        // These pointers belong to the record set and may be used only while it is open.
        for (const QString& column : spec.columns)
            fields.push_back(&rs->Fields(column));
        // Cleared so that a full disk reported below comes from this file's writing and not from
        // something earlier.
        errno = 0;
        QByteArray line;
        appendQuotedLine(line, spec.headers);
        // A short write counts as a failure too, not just a negative result.
        if (f.write(line) != line.size()) {
            number = errno == ENOSPC ? 61 : 75;
            why = fileFailure(f);
        }
        const QString name = QFileInfo(path).fileName();
        QStringList values;
        values.reserve(spec.columns.size());
        // c counts from 1, so c == n marks the last record. A failed write sets number, and the
        // condition then ends the loop before another row is read.
        for (int32_t c = 1; number == 0 && !rs->EOF_(); ++c, rs->MoveNext()) {
            doEvents();
            Step_Progress(progressBar);
            UpdateProgress(c == n, [&] {
                return ProgressTexts{QStringLiteral("Export"),
                                     QStringLiteral("Exporting ") + spec.kind + QStringLiteral(" Data to file ") + name,
                                     QStringLiteral("Record %1 of %2 records").arg(c).arg(n), false, false};
            });
            values.clear();
            for (const platform::dao::Field* field : fields)
                values.append(field->text());
            line.clear();
            appendQuotedLine(line, values);
            if (f.write(line) != line.size()) {
                number = errno == ENOSPC ? 61 : 75;
                why = fileFailure(f);
            }
        }
        // Reached with number 0 only when the header and every row were written in full, so an
        // incomplete export is never committed. The commit can still fail, and a resource error is
        // then reported like a full disk.
        if (number == 0 && !f.commit()) {
            number = errno == ENOSPC || f.error() == QFileDevice::ResourceError ? 61 : 75;
            why = f.failure();
        }
    }
    if (number == 0) {
        LogNonCommsMessage(QStringLiteral("File: Exported ") + spec.kind + QStringLiteral(" Data to ") + shown +
                           QStringLiteral(" [") + QString::number(n) + QStringLiteral(" records]"));
        rs->Close();
        ResetProgressForm(true);
        return true;
    }
    // Every failure ends here, including a query that failed before the file was opened.
    f.cancelWriting();
    if (number == 70)
        MsgBox(QStringLiteral("Permission denied opening file ") + shown + QLatin1Char('.'), vbOKOnly);
    else
        MsgBox(exportFailureText(shown, number, why), vbOKOnly);
    LogNonCommsMessage(spec.failureLog + QString::number(number) + QLatin1Char('.'));
    // The pointer is null when opening the record set raised the error.
    if (rs)
        rs->Close();
    ResetProgressForm(true);
    return false;
}

void runCsvExportCommand(const CsvExport& spec, bool (*exportData)(const QString&))
{
    FS_PROC(kModule, "Sub runCsvExportCommand");
    // The file of that name in the data directory, whatever its letter case;
    // messages show its path as it is spelt on disk.
    const QString name = appShortName + spec.fileSuffix;
    // Looking the name up without regard to case makes the export overwrite an existing file under
    // its own spelling instead of adding a second one beside it.
    QString path = platform::os::findFile(QDir(dataDirectory).filePath(name));
    if (path.isEmpty())
        path = QDir(dataDirectory).filePath(name);
    const QString& shown = path;
    if (CheckIfFileExists(path)) {
        if (MsgBox(QStringLiteral("The export file [") + shown +
                       QStringLiteral("] already exists.  Please confirm overwriting this file."),
                   vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("File Exists")) == vbNo)
            return;
        // exportCsvFile refuses a read-only file with error 70, so the flag is cleared once the
        // user has agreed to overwrite.
        ClearReadOnlyFlag(path);
    }
    setMousePointer(vbHourglass);
    // A false result shows nothing more here, as exportCsvFile gives its own message before it
    // returns false.
    if (exportData(path))
        MsgBox(spec.resultText + shown + QLatin1Char('.'), vbOKOnly + vbInformation,
               QStringLiteral("Export Result"));
    setMousePointer(vbDefault);
}
