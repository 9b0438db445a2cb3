/*
 * Loads a saved AllRam image from a file into the database as the data of one register, and
 * deletes such files on request. The import command takes the register type and source register
 * from the file's name, lets the user choose the target register and passes both type and target
 * to ImportAllRamData(). That function reads and checks the whole file into memory first; only
 * then does storeImage() replace the register's data, inside one transaction, so a failure at
 * either stage leaves the database as it was. The line scanner hands its fields over through the
 * shared CsvFields.
 */
#include "tools/memory_image_files.h"

#include "common/comms_log.h"
#include "common/csv.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "common/reg_records.h"
#include "common/stored_data.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "link/progress.h"
#include "link/register_types.h"
#include "link/run_windows.h"
#include "link/veltra_comms.h"
#include "platform/errors.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"
#include "platform/os.h"
#include "platform/vb_runtime.h"
#include "tools/data_file_dialog.h"
#include "tools/file_commands.h"
#include "tools/main_transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <vector>

using namespace platform::forms;

namespace {
constexpr const char* kModule = "RovanLinkMain";
const QString kImportError = QStringLiteral("Error Importing AllRam");

// One checked line of the file: its fields 0 and 2. Field 1 is not read; the register type stored
// with the rows is the one passed to the import.
struct ImageRow {
    int32_t recordNumber;
    QString data;
};

// The file's lines (CR LF, LF or CR ends one); 0, or the run-time error of a
// file that cannot be read (53: there is none; 75: no regular file).
int readLines(const QString& path, QStringList& lines)
{
    const QString local = platform::os::localPath(path);
    const QString found = platform::os::findFile(local);
    QFile f;
    // When findFile() finds nothing the plain path is tried all the same, so that
    // openRegularFile() supplies the error number.
    if (const int failure = platform::os::openRegularFile(f, found.isEmpty() ? local : found))
        return failure;
    const QString text = platform::os::fromCp1252(f.readAll());
    if (text.isEmpty())
        return 0;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << line;
            line.clear();
            // CR LF must count as one line end: without this skip the LF would add an empty line
            // after each line of such a file. "A" CR LF CR LF "B" gives "A", one empty line and
            // "B".
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return 0;
}

// Called inside the import's transaction, so the new row disappears again if the image cannot be
// stored. Apart from the register's number and name, only the type and the logo width differ
// between the registers added here; the port settings are fixed starting values.
void addDefaultRegisterRow(const QString& regno, int16_t type)
{
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("RegisterParameters"), platform::dao::dbOpenDynaset);
    rs->AddNew();
    rs->Fields(QStringLiteral("RegisterNumber")) = regno;
    rs->Fields(QStringLiteral("RegType")) = type;
    rs->Fields(QStringLiteral("RegisterName")) = QStringLiteral("Register ") + regno;
    rs->Fields(QStringLiteral("RegisterPort")) = 1;
    rs->Fields(QStringLiteral("RegisterBaudRate")) = 19200;
    rs->Fields(QStringLiteral("RegisterParity")) = QStringLiteral("Odd");
    rs->Fields(QStringLiteral("RegisterDataBits")) = 7;
    rs->Fields(QStringLiteral("RegisterStopBits")) = 1;
    rs->Fields(QStringLiteral("RegisterModified")) = true;
    rs->Fields(QStringLiteral("RegisterLogoWidth")) = rvlink::regtypes::toolFacts(type).defaultLogoWidth;
    rs->Fields(QStringLiteral("RegisterCommsLog")) = QStringLiteral("Yes");
    rs->Fields(QStringLiteral("RegisterCommsRetries")) = 2;
    rs->Fields(QStringLiteral("RegisterModemNumber")) = QString();
    rs->Fields(QStringLiteral("DateUpdated")) = QDateTime::currentDateTime();
    // AddNew only prepares the row; without Update it would be dropped when the recordset closes.
    rs->Update();
    rs->Close();
}

// The register's earlier data out, its register row and the image in. Raises
// the engine's error; the caller rolls back.
void storeImage(const QString& regno, int16_t type, const std::vector<ImageRow>& rows, const QString& fileName)
{
    // This call reports failure by its result, so it is turned into an error here: only an error
    // makes inMainTransaction() roll back. 3146 stands in when Err holds no number, so that the
    // error raised never carries 0.
    if (!ZotRegisterFromDatabase(regno, false))
        platform::raise(platform::Err.Number ? platform::Err.Number : 3146, {}, QString::fromLatin1(kModule));
    // Looked up after the clearing, so the answer fits the state the clearing left.
    if (!CheckIfRegisterExists(regno))
        addDefaultRegisterRow(regno, type);
    auto rs = TheDatabase->OpenRecordset(QStringLiteral("AllRam"), platform::dao::dbOpenDynaset);
    // The numbers in the set calls are positions in this list. RegisterNumber (0) and RegType (2)
    // are the same for the whole image and are set once; the loop sets only 1 and 3, so it relies
    // on the appender keeping the other values from one add() to the next.
    platform::dao::RowAppender add(*rs, {"RegisterNumber", "RecordNumber", "RegType", "Data"});
    add.setText(0, regno);
    add.setInt(2, type);
    const int32_t count = int32_t(rows.size());
    int32_t j = 0;
    for (const ImageRow& row : rows) {
        ++j;
        rvlink::runWindows().stopButtonShown(false);
        doEvents();
        UpdateProgress(j == count, [&] {
            return ProgressTexts{QStringLiteral("Import to ECR ") + regno,
                                 QStringLiteral("Importing All Ram Data from file ") + fileName,
                                 QStringLiteral("Record %1 of %2 records").arg(j).arg(count), false, false};
        });
        Step_Progress();
        add.setInt(1, row.recordNumber);
        add.setText(3, row.data);
        add.add();
    }
    rs->Close();
}

}  // namespace

bool ImportAllRamData(const QString& reg_Number, int16_t reg_Type, const QString& import_File)
{
    FS_PROC(kModule, "Function ImportAllRamData",
            faults::fsArgs("reg_Number", reg_Number, "reg_Type", reg_Type, "import_File", import_File));
    const QString regno = RNFormat(reg_Number);
    const QString& shown = import_File;
    AppendHeaderToLogFile(false, true);
    if (commsLogActive) {
        WriteToVeltraLinkCommsLog(QStringLiteral("Info: Importing All Ram Data"));
        WriteToVeltraLinkCommsLog(QStringLiteral("From: ") + shown);
        WriteToVeltraLinkCommsLog(QStringLiteral("To  : ECR ") + regno);
    }
    // Closes the log at each return below, and also when an error leaves the function. A new early
    // return needs no closing call of its own.
    struct CloseLog {
        ~CloseLog() { CloseTheLogFile(); }
    } closeLog;

    QStringList lines;
    const int failure = readLines(import_File, lines);
    if (failure == 53) {
        MsgBox(QStringLiteral("The file ") + shown + QStringLiteral(" doesn't exist!"), vbOKOnly + vbInformation,
               kImportError);
        return false;
    }
    if (failure != 0) {
        MsgBox(appShortName + QStringLiteral(" encountered an error (%1).").arg(failure), vbOKOnly);
        return false;
    }
    if (lines.isEmpty()) {
        MsgBox(QStringLiteral("The file ") + shown + QStringLiteral(" was empty!"), vbOKOnly + vbInformation,
               kImportError);
        return false;
    }
    // Every line is checked before anything is changed: a damaged file leaves
    // the register as it was.
    std::vector<ImageRow> rows;
    rows.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
        int32_t recordNumber = 0;
        // The order of the tests matters: CsvFields belongs to this line only once ScanCSV has
        // succeeded, and recordNumber has its value only once field 0 has been read as a number.
        // Record number 0 is accepted, -1 is refused.
        if (!ScanCSV(line) || !csvFieldNumber(0, recordNumber) || recordNumber < 0) {
            MsgBox(QStringLiteral("There was a problem processing the file ") + shown +
                       QStringLiteral(".  It may not be a valid ") + appShortName + QStringLiteral(" AllRam Import."),
                   vbOKOnly + vbExclamation, kImportError);
            return false;
        }
        // The text is copied out now because the next ScanCSV refills CsvFields.
        rows.push_back({recordNumber, CsvFields[2].toString()});
    }

    int32_t count = int32_t(rows.size());
    SetProgressBarStartValues(count);
    try {
        // The deletion, the new rows and the modified mark are committed together or not at all.
        // An error in the last row therefore also brings back the data deleted at the start.
        inMainTransaction([&] {
            storeImage(regno, reg_Type, rows, QFileInfo(import_File).fileName().toUpper());
            MarkRegisterModified(regno, true);
        });
    } catch (const platform::RuntimeError& e) {
        // inMainTransaction() has already tried the rollback before passing the error on, which is
        // what the message about the unchanged register rests on.
        platform::noteError(e);
        ResetProgressForm(true);
        MsgBox(QStringLiteral("The AllRam Data of the file ") + shown +
                   QStringLiteral(" could not be stored (Error %1).  Register ").arg(e.number()) + regno +
                   QStringLiteral(" has been left as it was."),
               vbOKOnly + vbCritical, kImportError);
        return false;
    }
    ResetProgressForm(true);
    MsgBox(QStringLiteral("AllRam Data for register ") + regno + QStringLiteral(" successfully imported from file ") +
               import_File + QStringLiteral(" (%1 records).").arg(rows.size()),
           vbOKOnly + vbInformation, QStringLiteral("Import Result"));
    if (commsLogActive)
        WriteToVeltraLinkCommsLog(QStringLiteral("Rslt: All Ram Data successfully imported - %1 records").arg(rows.size()));
    return true;
}

void mnuImportAllRam_Click()
{
    FS_PROC("frmMain", "Sub mnuImportAllRam_Click");
    QString chosen;
    try {
        CommonDialog dlg = dataFileDialog(QStringLiteral("Open ") + appShortName + QStringLiteral(" Files"),
                                          QStringLiteral("AllRam Export Files (*.are)|*.are"), QString());
        dlg.DefaultExt = QStringLiteral(".are");
        dlg.ShowOpen();
        chosen = dlg.FileName;
    } catch (const platform::RuntimeError& e) {
        // Cancel ends the command without a message.
        platform::noteError(e);
        ChangeDriveAndPath(dataDirectory);
        return;
    }
    ChangeDriveAndPath(dataDirectory);
    if (chosen.isEmpty())
        return;

    const QString T = QFileInfo(chosen).fileName().toUpper();
    // T is in upper case, so names in lower case pass too. Counted from 0, the type is at 2 to 5,
    // the R at 6, and the register runs from 7 up to the extension.
    if (!T.startsWith(QStringLiteral("XT")) || T.mid(6, 1) != QStringLiteral("R") || !T.endsWith(QStringLiteral("ARE"))) {
        MsgBox(QStringLiteral("Sorry, the file you selected, ") + QFileInfo(chosen).fileName() +
                   QStringLiteral(", doesn't appear ") +
                   QStringLiteral("to be a valid AllRam Export File created by ") + appShortName + QLatin1Char('.'),
               vbOKOnly + vbExclamation, QStringLiteral("File Selection Error"));
        return;
    }
    // 11 is the 7 characters through the R plus the 4 of ".ARE". A name such as XT0012RARE passes
    // the test above with 10 characters and would give a length of -1 below.
    if (T.size() < 11) {
        // The register part would have a negative length.
        MsgBox(appShortName + QStringLiteral(" encountered an error (5)."), vbOKOnly);
        return;
    }
    double typeValue = 0;
    if (!platform::vb::isDecimalNumber(T.mid(2, 4), &typeValue) || std::fabs(typeValue) > 32767.5) {
        MsgBox(QStringLiteral("The fle you selected appears to have an invalid Register Number or Type."),
               vbOKOnly + vbCritical, QStringLiteral("Error Opening Import File"));
        return;
    }
    // In the default rounding mode halves go to the even neighbour, as in VB: 12.5 would give 12.
    // The range test above keeps the value within int16_t.
    const auto type = int16_t(std::nearbyint(typeValue));
    // XT0012R000345.ARE has 17 characters, so 17 - 11 = 6 are taken from position 7: "000345". A
    // longer register part, such as an IP address, comes out whole in the same way.
    const QString source = T.mid(7, T.size() - 11);
    if (!rvlink::regtypes::toolFacts(type).allRamImport) {
        MsgBox(QStringLiteral("Sorry, the file you selected [") + T + QStringLiteral("] had an invalid Register Type [") +
                   QString::number(type) + QStringLiteral("] in it.") + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("The format of the filename is ") +
                   QStringLiteral("XTttttRrrrrrr.ARE where the tttt is the 4 digit type and rrrrrr is the ") +
                   QStringLiteral("6 digit On-Line Number or valid IP Address.") + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("Modifying the filename ") +
                   QStringLiteral("is not recommended unless you are sure what Register Type the All Ram ") +
                   QStringLiteral("Data came from.  The import cannot continue."),
               vbOKOnly + vbCritical, QStringLiteral("Import Failure"));
        return;
    }
    regno_type_t sourceKind = 2;
    // Called for the kind it puts in sourceKind, not for its result; the loop below compares the
    // target's kind with it.
    verifyRegisterNumber(source, sourceKind);

    const QString prompt = QStringLiteral("The AllRam file you selected was created for ECR ") + source +
        QStringLiteral(", ") + EcrDescription(type) + QStringLiteral(".  If you wish to select a different ") +
        QStringLiteral("target ECR Number please enter it here, then press OK.  Note that ") +
        QStringLiteral("if you don't select a different ECR, then ALL DATA for an existing ") + QStringLiteral("ECR ") +
        source + QStringLiteral(" will be DELETED!");
    QString target;
    // Ends with a valid target of the source's kind, or of another kind once the user has said
    // Yes. After an invalid entry or a No the box comes up again, proposing the source register
    // and not what was typed.
    for (;;) {
        target = InputBox(prompt, QStringLiteral("Select ECR Number for AllRam Import"), source);
        if (target.isEmpty()) {
            MsgBox(QStringLiteral("All Ram Import cancelled. Either the Register Number was blank or you selected "
                                  "Cancel."),
                   vbOKOnly + vbInformation);
            return;
        }
        regno_type_t kind = 2;
        if (!verifyRegisterNumber(target, kind)) {
            MsgBox(QStringLiteral("Please enter a valid Register Number!"), vbOKOnly + vbExclamation,
                   QStringLiteral("Entry Error"));
            continue;
        }
        if (kind == sourceKind)
            break;
        if (MsgBox(QStringLiteral("Warning - you may be trying to import All Ram Data ") +
                       QStringLiteral("retrieved via RS232 to a TCP/IP Register (or vice versa).") +
                       QStringLiteral("\r\n\r\n") +
                       QStringLiteral("Do you wish to continue the import as the result may not be usable?"),
                   vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Import All Ram")) == vbYes)
            break;
    }
    // The question comes only for a register that exists, looked up in the RNFormat form that the
    // import itself uses. No is the default button, because going on deletes that register's data.
    if (CheckIfRegisterExists(RNFormat(target)) &&
        MsgBox(QStringLiteral("Register ") + target + QStringLiteral(" exists and all data ") +
                   QStringLiteral("for this register will be overwritten if you continue."),
               vbYesNo + vbQuestion + vbDefaultButton2, QStringLiteral("Import All RAM Data")) != vbYes)
        return;

    setMousePointer(vbHourglass);
    ShowProgressForm(0);
    UpdateProgress(QStringLiteral("Import to ECR ") + target, QStringLiteral("Preparing to import All Ram Data . . ."),
                   QString(), false, false);
    doEvents();
    // The register's earlier data go inside the import, with the new rows.
    ImportAllRamData(target, type, chosen);
    // Needed here as well, since ImportAllRamData() returns without closing the progress window
    // when the file cannot be read or a line is refused. Its result is not used: it has already
    // told the user how it went.
    ResetProgressForm(true);
    lastRegisterNumberUsed = target;
    setMousePointer(vbDefault);
}

void mnuDeleteAllRamExports_Click()
{
    FS_PROC("frmMain", "Sub mnuDeleteAllRamExports_Click");
    if (MsgBox(QStringLiteral("Please confirm that you wish to delete ALL the AllRam Export ") +
                   QStringLiteral("Files (*.are)."),
               vbOKCancel + vbQuestion + vbDefaultButton2, QStringLiteral("Delete AllRam Export Files")) != vbOK)
        return;
    const QString kResult = QStringLiteral("Delete Files Result");
    // Looks in the process's working directory, not in a folder the user picks. This is one reason
    // why the import command sets that directory again after its file dialog.
    const QStringList images = filesMatching(QDir::currentPath(), QStringLiteral("*.are"));
    if (images.isEmpty()) {
        MsgBox(QStringLiteral("There were no AllRam Export Files to delete."), vbOKOnly + vbExclamation, kResult);
        return;
    }
    int kept = 0;
    // A file that cannot be removed does not stop the loop: with 5 files and 2 failures, 3 are
    // gone and the message speaks of 2.
    for (const QString& path : images)
        if (!QFile::remove(path))
            ++kept;
    if (kept) {
        MsgBox(QString::number(kept) + QStringLiteral(" of the AllRam Export Files could not be deleted."),
               vbOKOnly + vbCritical, kResult);
        return;
    }
    MsgBox(QStringLiteral("ALL AllRam Export Files have been deleted."), vbOKOnly + vbInformation, kResult);
}
