/*
 * Turns a chosen GLU buffer CSV file into a short report in fixed-width columns and opens it in
 * the text editor. The menu handler asks for the file, derives the report name and calls
 * writeReport, whose Outcome decides the closing message. writeReport splits one line at a time
 * into the shared CsvFields, remembers the date and time of the latest "0001" record and writes a
 * line for a "0005" record with a positive balance. The lines go through Report, whose close has
 * to succeed for the report to count as saved.
 */
#include "tools/glu_totals_report.h"

#include "common/comms_log.h"
#include "common/csv.h"
#include "common/local_names.h"
#include "common/rv_misc.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/forms/frm_rv_progress.h"
#include "platform/errors.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"
#include "sales/rtv_file_names.h"
#include "tools/data_file_dialog.h"
#include "tools/text_editor.h"

#include <QDir>
#include <QFile>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "frmMain";

// The last width characters of blanks followed by text: right-aligned, a
// longer text keeps its end.
QString rightAligned(const QString& text, int width, QChar fill = QLatin1Char(' '))
{
    // The fill goes in front and the last width characters are kept: "42" with width 8 and fill
    // "0" gives "00000042".
    return (QString(width, fill) + text).right(width);
}

QString field(int index)
{
    // Reads from the line ScanCSV split last. The next ScanCSV replaces the fields, so what is
    // needed later is copied out, as writeReport does with the date and time.
    return CsvFields[size_t(index)].toString();
}

// The report under a temporary name beside it: it takes the report's place
// (a link there replaced, never written through) only when whole, so a failed
// report leaves an earlier one as it was.
class Report {
public:
    explicit Report(const QString& path) : file_(path) {}
    bool open() { return file_.open(); }
    bool write(const QString& line)
    {
        // Lines end in CR LF and are encoded as Windows-1252. A line counts as written only when
        // the file took all of its bytes.
        const QByteArray bytes = platform::os::toCp1252(line) + "\r\n";
        return file_.write(bytes) == bytes.size();
    }
    bool close() { return file_.commit(); }

private:
    platform::os::ReplacingFile file_;
};

// The line of one "0005" record: GLU, new balance, date and time of last use.
QString reportLine(const QString& glu, double balance, const QString& date, const QString& time)
{
    // Cuts the date into pairs without looking at their order and puts 20 before the year:
    // "011524" becomes "01/15/2024". An empty date gives a blank column.
    const QString lastUsed = date.isEmpty() ? QString()
                                            : date.mid(0, 2) + QLatin1Char('/') + date.mid(2, 2) +
            QStringLiteral("/20") + date.mid(4, 2);
    // Uses the first four characters, so "134205" and "1342" both give "13:42".
    const QString at = time.isEmpty() ? QString() : time.mid(0, 2) + QLatin1Char(':') + time.mid(2, 2);
    // The widths 8, 14, 14 and 9 are the lengths of the four heading texts in writeReport; change
    // them together or the columns no longer line up.
    return rightAligned(glu, 8, QLatin1Char('0')) + QLatin1Char(',') +
        rightAligned(platform::vb::Format(balance, QStringLiteral("Currency")), 14) + QLatin1Char(',') +
        rightAligned(lastUsed, 14) + QLatin1Char(',') + rightAligned(at, 9);
}

// NotABuffer also covers a source file that cannot be opened; NotWritten is about the report file
// alone.
enum class Outcome { Saved, NoData, NotABuffer, NotWritten };

// Reads the buffer twice, to count its lines for the progress bar and to
// write the report; a line that cannot be split, or a new balance that is no
// number, ends it, and no report is saved.
Outcome writeReport(const QString& source, const QString& reportPath, const QString& reportName)
{
    QFile buffer(source);
    if (!buffer.open(QIODevice::ReadOnly))
        return Outcome::NotABuffer;
    // Counts by path, apart from the open buffer, so the loop below still starts at the first
    // line.
    int32_t lines = countLinesInStream(source);
    // Leaves before the Report is opened, so an empty buffer does not touch an earlier report.
    if (lines == 0) {
        if (commsLogActive)
            WriteToVeltraLinkCommsLog(QStringLiteral("Info: No GLU Data to Export"));
        return Outcome::NoData;
    }
    SetProgressBarStartValues(lines);
    Report report(reportPath);
    if (!report.open() || !report.write(QStringLiteral("     GLU") + QLatin1Char(',') +
                                        QStringLiteral("   New Balance") + QLatin1Char(',') +
                                        QStringLiteral("     Last Used") + QLatin1Char(',') +
                                        QStringLiteral("     Time")))
        return Outcome::NotWritten;

    QString date, time;  // of the last "0001" record
    for (int32_t j = 1; !buffer.atEnd(); ++j) {
        // Lets the windows repaint and react while a long file is read.
        doEvents();
        QByteArray bytes = buffer.readLine();
        // Takes off LF as well as CR LF, so that no line end sticks to the last field.
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        if (!ScanCSV(platform::os::fromCp1252(bytes)))
            return Outcome::NotABuffer;
        const QString type = field(1);
        // The date and time hold for the "0005" records that follow, until the next "0001" record.
        // A "0005" record ahead of the first "0001" gets blank columns.
        if (type == QLatin1String("0001")) {
            date = field(3);
            time = field(5);
        } else if (type == QLatin1String("0005")) {
            // An empty balance counts as 0 and gives no line, while a text such as "abc" rejects
            // the whole buffer.
            const QString balanceText = platform::vb::Trim(field(3));
            double balance = 0;
            if (!balanceText.isEmpty() && !platform::vb::isNumericValue(balanceText, &balance))
                return Outcome::NotABuffer;
            // Zero and negative balances are left out: "12.50" is written, "0" and "-3" are not.
            if (balance > 0 && !report.write(reportLine(field(0), balance, date, time)))
                return Outcome::NotWritten;
        }
        // The j shown counts the lines read, whatever their type, because the total from
        // countLinesInStream counts lines too.
        UpdateProgress(QStringLiteral("Export GLU Buffer"),
                       QStringLiteral("Exporting GLU Data to file ") + reportName,
                       QStringLiteral("Record ") + QString::number(j) + QStringLiteral(" of ") +
                           QString::number(lines) + QStringLiteral(" records"),
                       false, false);
        Step_Progress();
    }
    ResetProgressForm(true);
    WriteToVeltraLinkCommsLog(QStringLiteral("Info: GLU Totals Report saved to ") + reportName);
    // The last step can still fail after every line was accepted, so the result of close decides
    // between Saved and NotWritten.
    return report.close() ? Outcome::Saved : Outcome::NotWritten;
}

}  // namespace

QString GluTotalsReportName(const QString& bufferFileTitle)
{
    FS_PROC(kModule, "Function GluTotalsReportName", faults::fsArgs("bufferFileTitle", bufferFileTitle));
    // Only the part after the last dot is cut: "a.b.csv" is passed on as "a.b", and a name without
    // a dot is passed on whole.
    const qsizetype dot = bufferFileTitle.lastIndexOf(QLatin1Char('.'));
    return BuildRtvFileName(dot < 0 ? bufferFileTitle : bufferFileTitle.left(dot), true, false);
}

void mnuGluTotalsReport_Click()
{
    FS_PROC(kModule, "Sub mnuGluTotalsReport_Click");
    CommonDialog dlg = dataFileDialog(QStringLiteral("Open ") + appShortName + QStringLiteral(" GLU Buffer Files"),
                                      QStringLiteral("CSV Files (*.csv)|*.csv"), QStringLiteral("*GLU.csv"));
    try {
        dlg.ShowOpen();
    } catch (const platform::RuntimeError& e) {
        // The dialog reports Cancel as an error. That one ends the command quietly; any other
        // error goes on to the caller.
        if (e.number() != cdlCancel)
            throw;
        ChangeDriveAndPath(dataDirectory);
        return;
    }
    // The dialog can change the current directory, and the report path below is built from
    // QDir::current(), so this has to come before it.
    ChangeDriveAndPath(dataDirectory);
    registerLogEnabled = true;
    try {
        AppendHeaderToLogFile(false, false);
    } catch (const platform::RuntimeError& e) {
        // A log that cannot be opened (a read-only folder) keeps no lines of
        // the report; the report itself says what becomes of it.
        platform::noteError(e);
    }
    const QString source = dlg.FileName;
    MsgBox(appShortName + QStringLiteral(" is about to collect the GLU New Balance Totals from the ") +
               QStringLiteral("GLU Buffer file [") + source + QStringLiteral("]."),
           vbOKOnly + vbInformation, QStringLiteral("GLU Totals Report"));
    const QString reportName = GluTotalsReportName(dlg.FileTitle);
    // The report replaces a file of its name, whatever that file's letter case.
    QString reportPath = platform::os::findFile(QDir::current().filePath(reportName));
    if (reportPath.isEmpty())
        reportPath = QDir::current().filePath(reportName);
    switch (writeReport(source, reportPath, reportName)) {
    case Outcome::Saved:
        MsgBox(QStringLiteral("A GLU Totals report was saved to ") + reportName + QStringLiteral("."),
               vbOKOnly + vbInformation, QStringLiteral("Export Result"));
        // By now writeReport has returned and the report stands under its final name, so the
        // editor opens the finished file.
        openInTextEditor(reportPath);
        break;
    case Outcome::NoData:
        MsgBox(QStringLiteral("There was no GLU Data to Export."), vbOKOnly + vbExclamation,
               QStringLiteral("Export Result"));
        break;
    case Outcome::NotABuffer:
        if (commsLogActive)
            WriteToVeltraLinkCommsLog(QStringLiteral("Info: GLU Totals Export Failed"));
        MsgBox(QStringLiteral("There was a problem processing the file ") + source +
                   QStringLiteral(".  It may not be a valid ") + appShortName + QStringLiteral(" GLU Buffer file."),
               vbOKOnly + vbExclamation, QStringLiteral("Error Exporting GLU Buffer"));
        break;
    case Outcome::NotWritten:
        if (commsLogActive)
            WriteToVeltraLinkCommsLog(QStringLiteral("Info: GLU Totals Export Failed"));
        MsgBox(QStringLiteral("The GLU Totals report ") + reportPath + QStringLiteral(" could not be written."),
               vbOKOnly + vbExclamation, QStringLiteral("Error Exporting GLU Buffer"));
        break;
    }
    // Reached after each outcome, which is why the cases break and do not return.
    CloseTheLogFile();
}
