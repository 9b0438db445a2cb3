/*
 * Imports a text file into a database table in two passes over the file, inside one transaction
 * and with a progress window up. prepare() counts the lines, emptyTable() begins the transaction
 * and deletes the old rows, and readPass() scans each line into the shared CsvFields before
 * calling storeRow, which is handed only the line number. prepare() has to come first, because
 * readPass() measures its progress against the total. Nothing is kept until commitTrans(): an
 * object destroyed before that rolls back, which brings the old rows back. The free functions
 * choose the file and tell the user and the log how the import ended.
 */
#include "tools/import_reader.h"

#include "common/comms_log.h"
#include "common/csv.h"
#include "common/local_names.h"
#include "comms_runs/run_services.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/progress.h"
#include "platform/dao/dao.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "tools/data_file_dialog.h"

#include <QFileInfo>
#include <cstring>
#include <utility>

using namespace platform::forms;

namespace {

constexpr const char* kModule = "frmRVmain";
const QString kCrLf = QStringLiteral("\r\n");
const QString kWaitingText = QStringLiteral("Waiting for the database (another program may be using it) . . .");

// Opens the file for reading: 53 when there is none, 70 when it may not be
// read, 75 when it is no regular file (a FIFO or a device would never end or
// never start) or cannot be opened.
std::unique_ptr<QFile> openForReading(const QString& file)
{
    // No case has a break after raise, so the switch depends on raise throwing: if it returned, 53
    // would run on into the error for 70.
    auto f = std::make_unique<QFile>();
    switch (platform::os::openRegularFile(*f, platform::os::localPath(file))) {
    case 0: return f;
    case 53: platform::raise(53, QStringLiteral("File not found"), QString::fromLatin1(kModule));
    case 70: platform::raise(70, QStringLiteral("Permission denied"), QString::fromLatin1(kModule));
    default: platform::raise(75, QStringLiteral("Path/File access error"), QString::fromLatin1(kModule));
    }
}

}  // namespace

// Gives a field of the line scanned last. The index is not checked, and a negative one would turn
// into a huge size_t, so it must be a column the scanner provides.
QVariant csvField(int index)
{
    return CsvFields[size_t(index)];
}

LineImport::LineImport(ImportTexts texts, QString file) : texts_(std::move(texts)), file_(std::move(file)) {}

LineImport::~LineImport()
{
    // An error leaving a destructor would end the program, so one raised by the rollback is only
    // noted and the closing steps below still run.
    if (inTrans_) {
        try {
            rollback();
        } catch (const platform::RuntimeError& e) {
            platform::noteError(e);
        }
    }
    in_.reset();
    ResetProgressForm(true);
    setMousePointer(vbDefault);
}

bool LineImport::readLine(QString& line)
{
    if (in_->atEnd())
        return false;
    QByteArray bytes = in_->readLine();
    if (bytes.isEmpty() && in_->error() != QFileDevice::NoError)
        platform::raise(62, QStringLiteral("Input past end of file"), QString::fromLatin1(kModule));
    // The LF goes first because the CR stands before it: "A" CR LF becomes "A". A last line
    // without a line end stays whole.
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = platform::os::fromCp1252(bytes);
    return true;
}

bool LineImport::prepare()
{
    FS_TRACE(kModule, "Function LineImport::prepare");
    in_ = openForReading(file_);
    // The lines readLine gives: one per line end, and a last one without it.
    int32_t n = 0;
    char block[65536];
    char last = '\n';
    for (qint64 got; (got = in_->read(block, sizeof block)) > 0;) {
        // The search length shrinks as p moves on, so it ends at the bytes of this read; the rest
        // of the block may still hold bytes of an earlier one. Past the last byte the length is 0
        // and memchr gives null.
        for (const char* p = block; (p = static_cast<const char*>(std::memchr(p, '\n', size_t(got - (p - block)))));
             ++p)
            ++n;
        last = block[got - 1];
        doEvents();
    }
    // "A" LF "B" has one line end and last is "B", so the total is 1 + 1 = 2; with an LF after "B"
    // it is 2 + 0. An empty file leaves last at its starting LF and gives 0.
    lineTotal_ = last == '\n' ? n : n + 1;
    in_.reset();
    int32_t barMax = lineTotal_;
    SetProgressBarStartValues(barMax);
    ShowProgressForm(false);
    UpdateProgress(QStringLiteral("Import"), texts_.preparing, QString(), false, false);
    doEvents();
    setMousePointer(vbHourglass);
    if (lineTotal_ == 0) {
        // Nothing to import is no reason to empty the table.
        MsgBox(texts_.invalidText, vbOKOnly + texts_.invalidIcon, texts_.invalidTitle);
        return false;
    }
    return true;
}

platform::dao::RecordsetPtr LineImport::emptyTable(const QString& table)
{
    FS_TRACE(kModule, "Function LineImport::emptyTable", faults::fsArgs("table", table));
    // A database another program holds keeps the import waiting here: the
    // window says so, drawn before the wait.
    UpdateProgress(QStringLiteral("Import"), texts_.preparing, kWaitingText, false, false);
    PaintProgressForm();
    auto rs = TheDatabase->OpenRecordset(table, platform::dao::dbOpenDynaset, platform::dao::dbAppendOnly);
    mainWorkspace->BeginTrans();
    // Set before the Delete runs, so that an error raised there, which dbFailOnError asks for,
    // makes the destructor roll back.
    inTrans_ = true;
    TheDatabase->Execute(QStringLiteral("Delete * from ") + table, platform::dao::dbFailOnError);
    UpdateProgress(QStringLiteral("Import"), texts_.preparing, QString(), false, false);
    return rs;
}

void LineImport::commitTrans()
{
    // The flag is cleared only after the commit has gone through: a commit that raises leaves it
    // set, and the destructor then rolls back.
    mainWorkspace->CommitTrans();
    inTrans_ = false;
}

void LineImport::rollback()
{
    // Cleared first, unlike in commitTrans(), so that the destructor does not repeat a Rollback
    // that raised.
    inTrans_ = false;
    mainWorkspace->Rollback();
}

// The early returns leave in_ open and the transaction pending; endPass(), rollback() or the
// destructor see to them. The bad-line list and its count are not reset here, so a second pass on
// the same object would add to them.
LineImport::PassEnd LineImport::readPass(const std::function<RowResult(int32_t line)>& storeRow)
{
    FS_TRACE(kModule, "Function LineImport::readPass");
    in_ = openForReading(file_);
    const QString name = QFileInfo(file_).fileName();
    const QString command = QStringLiteral("Importing ") + texts_.kind + QStringLiteral(" Data from file ") + name;
    int32_t handled = 0;
    int32_t dataLines = 0;  // neither header nor without a first field
    bool noDataShown = false;
    QString line;
    for (int32_t number = 1; readLine(line); ++number) {
        doEvents();
        if (!ScanCSV(line)) {
            // A file with a header is none when its first line cannot be read.
            if (number == 1 && !texts_.headerWord.isEmpty()) {
                MsgBox(texts_.invalidText, vbOKOnly + texts_.invalidIcon, texts_.invalidTitle);
                return PassEnd::Ended;
            }
            if (MsgBox(QStringLiteral("There was a problem with line ") + QString::number(number) +
                           QStringLiteral(" of the input file. Its contents could not be understood!"),
                       vbOKCancel + vbExclamation) == vbCancel)
                return PassEnd::Ended;
            // When a file with a header has given no data line by now, noData() turns the stop
            // into Ended, so the caller is not told to keep an emptied table.
            stoppedLine_ = number;
            return noData(dataLines, noDataShown) ? PassEnd::Ended : PassEnd::Stopped;
        }
        const QString first = CsvFields[0].toString();
        bool passOver = false;
        if (!texts_.headerWord.isEmpty()) {
            // Only the file's word is put in lower case, so headerWord must be so already. A
            // header repeated further down is passed over too.
            const bool header = first.toLower() == texts_.headerWord;
            if (number == 1 && !header) {
                MsgBox(texts_.invalidText, vbOKOnly + texts_.invalidIcon, texts_.invalidTitle);
                return PassEnd::Ended;
            }
            passOver = header;
        }
        if (!passOver && first.isEmpty()) {
            MsgBox(texts_.noDataText, vbOKOnly + vbInformation, texts_.noDataTitle);
            noDataShown = true;
            passOver = true;
        }
        if (!passOver) {
            // Counted before the row is stored, so bad and dropped rows are data too: a file whose
            // rows all fail is not reported as having none.
            ++dataLines;
            switch (storeRow(number)) {
            case RowResult::Stored:
            case RowResult::Dropped: break;
            case RowResult::Cancel: return PassEnd::Ended;
            case RowResult::Bad:
                badLines_ += QString::number(number) + QLatin1Char(' ');
                // The count goes up before the test: the 20th bad line compares 20 > 20 and the
                // pass goes on, the next compares 21 > 20 and ends it.
                if (++badCount_ > 20) {
                    MsgBox(QStringLiteral("There have been 20 lines in the ") + texts_.tooManyKind +
                               QStringLiteral(" import file ") + file_ + QStringLiteral(" that couldn't be imported.  ") +
                               appShortName +
                               QStringLiteral(" will cancel this import.  Please check the file before trying the "
                                              "import again.") +
                               kCrLf + kCrLf + QStringLiteral("Lines: ") + badLines_,
                           vbOKOnly + vbExclamation, texts_.tooManyTitle);
                    return PassEnd::Ended;
                }
                break;
            }
        }
        // Passed-over and bad lines count as well, so that handled reaches lineTotal_ on the last
        // line: a header, a line without a first field and a row make 1, 2 and 3 of 3.
        ++handled;
        Step_Progress(progressBar);
        UpdateProgress(handled == lineTotal_, [&] {
            return ProgressTexts{QStringLiteral("Import"), command,
                                 QStringLiteral("Record %1 of %2").arg(handled).arg(lineTotal_) + texts_.infoSuffix,
                                 false, false};
        });
    }
    showProgressBar();
    in_.reset();
    return noData(dataLines, noDataShown) ? PassEnd::Ended : PassEnd::Read;
}

bool LineImport::noData(int32_t dataLines, bool shown) const
{
    // A header alone is no reason to empty the table.
    if (texts_.headerWord.isEmpty() || dataLines > 0)
        return false;
    if (!shown)
        MsgBox(texts_.noDataText, vbOKOnly + vbInformation, texts_.noDataTitle);
    return true;
}

bool LineImport::keepDespiteBadLines()
{
    if (badLines_.isEmpty())
        return true;
    // No is the default button, so pressing Enter at once does not keep a partial import.
    return MsgBox(QStringLiteral("The data on the following lines could not be imported") + kCrLf + kCrLf +
                      QStringLiteral("Lines: ") + badLines_ + kCrLf + kCrLf +
                      QStringLiteral("Do you wish to import the rest anyway?"),
                  vbYesNo + vbExclamation + vbDefaultButton2, texts_.badLinesTitle) == vbYes;
}

void LineImport::endPass()
{
    in_.reset();
    ResetProgressForm(true);
}

std::optional<QString> chooseImportFile(const QString& title, const QString& filter, const QString& initDir,
                                        const QString& proposed)
{
    FS_TRACE(kModule, "Function chooseImportFile");
    CommonDialog dlg = dataFileDialog(title, filter, proposed);
    dlg.InitDir = initDir;
    try {
        dlg.ShowOpen();
    } catch (const platform::RuntimeError& e) {
        // The dialog reports Cancel as an error; only that number becomes nullopt, and other
        // errors go on to the caller.
        if (e.number() != cdlCancel)
            throw;
        ChangeDriveAndPath(dataDirectory);
        return std::nullopt;
    }
    // The dialog may have moved the working directory.
    ChangeDriveAndPath(dataDirectory);
    return dlg.FileName;
}

void reportImportFailure(const platform::RuntimeError& e, const QString& file, const QString& what,
                         const QString& logPrefix)
{
    const int number = e.number();
    // Storage faults are picked out before the number is looked at, because their message gives
    // the database's reason. The log line at the end is written in all three cases.
    if (platform::dao::isStorageFault(e))
        reportStorageFault(e, what);
    else if (number == 53)
        MsgBox(appShortName + QStringLiteral(" cannot find the Import File ") + file + QStringLiteral(". "),
               vbOKOnly + vbCritical, QStringLiteral("Error Opening File"));
    else
        MsgBox(appShortName + QStringLiteral(" encountered error (") + QString::number(number) +
                   QStringLiteral(") during ") + what + QStringLiteral(" Import."),
               vbOKOnly + vbCritical, appShortName);
    LogNonCommsMessage(logPrefix + QString::number(number) + QLatin1Char('.'));
}

void reportStorageFault(const platform::RuntimeError& e, const QString& what)
{
    // Nothing is rolled back here: the text that the table is unchanged holds only if the caller's
    // transaction is undone.
    MsgBox(appShortName + QStringLiteral(" encountered error (") + QString::number(e.number()) +
               QStringLiteral(") during ") + what + QStringLiteral(" Import. The table is unchanged: ") +
               platform::dao::storageFaultReason(e) + QLatin1Char('.'),
           vbOKOnly + vbCritical, appShortName);
}

void reportImportSuccess(const QString& file, const QString& kind, const LineImport& run)
{
    if (run.stoppedLine() > 0) {
        // Kept at the user's word after a line that could not be understood.
        const QString kept = QString::number(run.stoppedLine() - 1);
        const QString stopped = QString::number(run.stoppedLine());
        MsgBox(appShortName + QStringLiteral(" database updated from lines 1 to ") + kept + QStringLiteral(" of [") +
                   file + QStringLiteral("] only; line ") + stopped +
                   QStringLiteral(" and the lines after it were not imported."),
               vbOKOnly + vbExclamation, QStringLiteral("Database Import"));
        doEvents();
        LogNonCommsMessage(QStringLiteral("File: ") + kind + QStringLiteral(" Data imported from lines 1 to ") + kept +
                           QStringLiteral(" of ") + QString::number(run.lineTotal()) + QStringLiteral(" of [") + file +
                           QStringLiteral("]; line ") + stopped + QStringLiteral(" could not be understood."));
        comms_runs::hooks().updatePLUCountDisplay();
        return;
    }
    const int32_t lines = run.lineTotal();
    MsgBox(appShortName + QStringLiteral(" database successfully updated from [") + file + QStringLiteral("]."),
           vbOKOnly + vbInformation, QStringLiteral("Database Import"));
    doEvents();
    LogNonCommsMessage(QStringLiteral("File: ") + kind + QStringLiteral(" Data successfully imported from [") + file +
                       QStringLiteral("] ") + QString::number(lines) + QStringLiteral(" records."));
    comms_runs::hooks().updatePLUCountDisplay();
}
