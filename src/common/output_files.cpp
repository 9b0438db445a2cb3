/*
 * Opens, writes and closes the single output file that outputStream owns, and turns failures to
 * open, write or close it into a message and commsErrorCode 47. createOutputFile picks a plain
 * QFile or a ReplacingFile and records the choice in replacing; the writers go through
 * writeOutputText, where the first failure sets outputFailed and blocks later writes.
 * closeOutputFile or discardOutputFile ends the run by moving the stream out and clearing both
 * flags. OutputFileName must be set before the file is created, since the path and the messages
 * are taken from it.
 */
#include "common/output_files.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "platform/dao/storage_faults.h"
#include "platform/errors.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

QString OutputFileName;
std::unique_ptr<QFile> outputStream;

namespace {

// A write to the open output file has failed (and been reported).
bool outputFailed = false;
// The open output file is written under a temporary name.
bool replacing = false;

// Whether the output file can be written to path under a temporary name
// beside it: a file, a symbolic link or nothing at path (a device such as
// /dev/full is written in place).
bool replaceable(const QString& path)
{
    struct stat st {};
    // lstat looks at a link itself, so a link counts as replaceable whatever it points to. A
    // failed lstat is taken as nothing at the path.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return true;
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode);
}

// Error 61 for a full disk, 75 for any other failure, as the message shows it.
bool reportOutputFailure(QFile& f, const QString& why)
{
    // The code is set on every call, but the message and commsErrorDetail only at the first
    // failure of a file, so a long export shows one box. errno is read here, so nothing may
    // disturb it between the failed call and this report.
    commsErrorCode = 47;
    if (!outputFailed) {
        outputFailed = true;
        commsErrorDetail = why;
        const int number = f.error() == QFileDevice::ResourceError || errno == ENOSPC ? 61 : 75;
        platform::forms::MsgBox(exportFailureText(OutputFileName, number, why), platform::forms::vbOKOnly,
                                platform::forms::appTitle());
    }
    return false;
}
bool reportOutputFailure(QFile& f)
{
    return reportOutputFailure(f, fileFailure(f));
}

}  // namespace

// The new file is held in a local pointer and reaches outputStream only once it is open, so a
// failure leaves outputStream as it was. Success destroys a stream still held there.
bool createOutputFile(OutputWrite how)
{
    FS_PROC("OutputFiles", "Function createOutputFile");
    const QString path = platform::os::localPath(OutputFileName);
    const bool replace = how != OutputWrite::InPlace && replaceable(path);
    std::unique_ptr<QFile> f;
    bool opened = false;
    // The read-only attribute refuses the file whoever runs the program.
    const bool readOnly = platform::os::isNormalFile(path) && platform::os::isReadOnly(path);
    if (replace) {
        using Mode = platform::os::ReplacingFile::Mode;
        auto temp = std::make_unique<platform::os::ReplacingFile>(
            path, how == OutputWrite::ReplaceOwnerOnly ? Mode::OwnerOnly : Mode::LikeReplaced);
        opened = !readOnly && temp->open();
        f = std::move(temp);
    } else {
        f = std::make_unique<QFile>(path);
        opened = !readOnly && f->open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    if (opened) {
        outputStream = std::move(f);
        outputFailed = false;
        // closeOutputFile casts the stream by this flag, so it must change together with
        // outputStream.
        replacing = replace;
        return true;
    }
    commsErrorCode = 47;
    commsErrorDetail = fileFailure(*f);
    const QFileInfo info(path);
    int number = 75;  // path/file access error
    // The missing folder is tested first and wins over a permission problem. A replacing file also
    // needs a writable folder, because its temporary file is created there.
    if (!info.absoluteDir().exists())
        number = 76;  // path not found
    else if (readOnly || f->error() == QFileDevice::PermissionsError || (info.exists() && !info.isWritable()) ||
             (replace && !QFileInfo(info.absolutePath()).isWritable()))
        number = 70;
    if (number == 70)
        platform::forms::MsgBox(
            QStringLiteral("Permission denied opening file ") + OutputFileName + QStringLiteral("."),
            platform::forms::vbOKOnly, platform::forms::appTitle());
    else
        platform::forms::MsgBox(exportFailureText(OutputFileName, number, commsErrorDetail), platform::forms::vbOKOnly,
                                platform::forms::appTitle());
    return false;
}

bool closeOutputFile()
{
    FS_PROC("OutputFiles", "Function closeOutputFile");
    if (!outputStream)
        return true;
    // Moving the stream out first leaves outputStream empty on every path below, so a second close
    // finds nothing to do and returns true.
    std::unique_ptr<QFile> f = std::move(outputStream);
    errno = 0;
    // After a failed write a replacing file is cancelled instead of committed, so a partial file
    // does not take the final name.
    bool ok = !outputFailed;
    if (std::exchange(replacing, false)) {
        // In place of the file, or of a symbolic link, of the final name.
        auto& temp = static_cast<platform::os::ReplacingFile&>(*f);
        if (ok && !temp.commit()) {
            reportOutputFailure(*f, temp.failure());
            outputFailed = false;
            return false;
        }
        if (!ok)
            temp.cancelWriting();
    } else {
        // QFile buffers writes, so a full disk may show only at the flush; fsync then pushes the
        // data to the device. EINVAL and EROFS are let through because fsync gives them for
        // targets that do not support synchronising, such as some devices.
        ok = ok && f->flush() && f->error() == QFileDevice::NoError;
        if (ok && ::fsync(f->handle()) != 0 && errno != EINVAL && errno != EROFS)
            ok = false;
        f->close();
        if (f->error() != QFileDevice::NoError)
            ok = false;
    }
    // When a write had already failed this only sets the code again: outputFailed still holds back
    // a second message and is cleared just after, for the next file.
    if (!ok)
        reportOutputFailure(*f);
    outputFailed = false;
    return ok;
}

void discardOutputFile()
{
    FS_PROC("OutputFiles", "Sub discardOutputFile");
    // A temporary file is removed as it closes.
    std::unique_ptr<QFile> f = std::move(outputStream);
    replacing = false;
    outputFailed = false;
}

bool writeOutputLine(const QString& line)
{
    FS_PROC("OutputFiles", "Function writeOutputLine", faults::fsArgs("line", line));
    if (!outputStream)
        return false;
    if (outputFailed)
        return false;
    return writeOutputText(platform::os::toCp1252(line) + "\r\n");
}

bool writeOutputText(QByteArrayView bytes)
{
    if (!outputStream || outputFailed)
        return false;
    // Cleared so that an ENOSPC left by some earlier call is not reported as a full disk.
    errno = 0;
    if (outputStream->write(bytes.data(), bytes.size()) != bytes.size() ||
        outputStream->error() != QFileDevice::NoError)
        return reportOutputFailure(*outputStream);
    return true;
}

bool writeOutputLine(const QByteArray& line)
{
    FS_PROC("OutputFiles", "Function writeOutputLine", faults::fsArgs("line", line));
    if (!outputStream)
        return false;
    if (outputFailed)
        return false;
    // Codes 80-9F stand for control characters, which the code page may lack.
    const auto control = [](char c) { return uint8_t(c) >= 0x80 && uint8_t(c) <= 0x9F; };
    // Bytes outside 80-9F are the same in Latin-1 and code page 1252 (E9, for example), so such a
    // line goes out without a copy. Otherwise a copy is converted byte by byte, with room reserved
    // for its CR LF.
    if (std::any_of(line.begin(), line.end(), control)) {
        QByteArray bytes;
        bytes.reserve(line.size() + 2);
        bytes += line;
        for (char& c : bytes)
            if (control(c))
                c = char(platform::os::unicodeToCp1252(char16_t(uint8_t(c))));
        bytes += "\r\n";
        return writeOutputText(bytes);
    }
    return writeOutputText(line) && writeOutputText(QByteArrayView("\r\n", 2));
}

bool isFileReadOnly(const QString& filespec)
{
    FS_PROC("OutputFiles", "Function isFileReadOnly", faults::fsArgs("filespec", filespec));
    const QString path = platform::os::localPath(filespec);
    return platform::os::isNormalFile(path) && platform::os::isReadOnly(path);
}

QString fileFailure(const QFileDevice& f)
{
    FS_PROC("OutputFiles", "Function fileFailure");
    // The file object's own text comes first; errno serves when the object reports no error, as
    // after a failed fsync. With neither the result is empty.
    if (f.error() != QFileDevice::NoError && !f.errorString().isEmpty())
        return f.errorString();
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QString();
}

QString exportFailureText(const QString& name, int number, const QString& why)
{
    FS_PROC("OutputFiles", "Function exportFailureText", faults::fsArgs("name", name, "number", number, "why", why));
    QString cause;
    // Numbers with a fixed cause are tested before why, so 61 reads as a full disk whatever the
    // system said. A period is added only when why lacks one.
    if (number == 61 || number == 3026)
        cause = QStringLiteral("The disk is full.");
    else if (number == 76)
        cause = QStringLiteral("The folder does not exist.");
    else if (platform::dao::isStorageFault(number))
        cause = platform::dao::storageFaultMessage(number, why);
    else if (!why.isEmpty())
        cause = why.endsWith(QLatin1Char('.')) ? why : why + QLatin1Char('.');
    else
        cause = platform::errorText(number) + QLatin1Char('.');
    return QStringLiteral("Exporting data to file ") + name + QStringLiteral(" was not successful (Error ") +
        QString::number(number) + QStringLiteral(").  ") + cause;
}
