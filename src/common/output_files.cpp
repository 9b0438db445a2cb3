#include "common/output_files.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <unistd.h>

QString OutputFileName;
std::unique_ptr<QFile> outputStream;

namespace {

// A write to the open output file has failed (and been reported).
bool outputFailed = false;

// Error 61 for a full disk, 75 for any other failure, as the message shows it.
bool reportOutputFailure(QFile& f)
{
    commsErrorCode = 47;
    if (!outputFailed) {
        outputFailed = true;
        const int number = f.error() == QFileDevice::ResourceError || errno == ENOSPC ? 61 : 75;
        platform::forms::MsgBox(QStringLiteral("Exporting data to file ") + OutputFileName +
                                    QStringLiteral(" was not successful (Error ") + QString::number(number) +
                                    QStringLiteral(")."),
                                platform::forms::vbOKOnly, platform::forms::appTitle());
    }
    return false;
}

}  // namespace

bool createOutputFile()
{
    FS_PROC("OutputFiles", "Function createOutputFile");
    const QString path = platform::os::localPath(OutputFileName);
    auto f = std::make_unique<QFile>(path);
    // The read-only attribute refuses the file whoever runs the program.
    const bool readOnly = platform::os::isNormalFile(path) && platform::os::isReadOnly(path);
    if (!readOnly && f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        outputStream = std::move(f);
        outputFailed = false;
        return true;
    }
    commsErrorCode = 47;
    const QFileInfo info(path);
    int number = 75;  // path/file access error
    if (!info.absoluteDir().exists())
        number = 76;  // path not found
    else if (readOnly || f->error() == QFileDevice::PermissionsError || (info.exists() && !info.isWritable()))
        number = 70;
    if (number == 70)
        platform::forms::MsgBox(
            QStringLiteral("Permission denied opening file ") + OutputFileName + QStringLiteral("."),
            platform::forms::vbOKOnly, platform::forms::appTitle());
    else
        platform::forms::MsgBox(QStringLiteral("Exporting data to file ") + OutputFileName +
                                    QStringLiteral(" was not successful (Error ") + QString::number(number) +
                                    QStringLiteral(")."),
                                platform::forms::vbOKOnly, platform::forms::appTitle());
    return false;
}

bool closeOutputFile()
{
    FS_PROC("OutputFiles", "Function closeOutputFile");
    if (!outputStream)
        return true;
    std::unique_ptr<QFile> f = std::move(outputStream);
    errno = 0;
    bool ok = !outputFailed && f->flush() && f->error() == QFileDevice::NoError;
    if (ok && ::fsync(f->handle()) != 0 && errno != EINVAL && errno != EROFS)
        ok = false;
    f->close();
    if (f->error() != QFileDevice::NoError)
        ok = false;
    if (!ok)
        reportOutputFailure(*f);
    outputFailed = false;
    return ok;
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

void ClearReadOnlyFlag(const QString& filespec)
{
    FS_PROC("OutputFiles", "Sub ClearReadOnlyFlag", faults::fsArgs("filespec", filespec));
    const QString path = platform::os::localPath(filespec);
    if (platform::os::isNormalFile(path) && platform::os::isReadOnly(path))
        platform::os::setReadOnly(path, false);
}
