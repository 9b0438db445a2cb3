#include "common/output_files.h"

#include "faults/fs_guard.h"
#include "link/comms_context.h"
#include "platform/forms/msgbox.h"
#include "platform/os.h"

#include <QFileInfo>

QString OutputFileName;
std::unique_ptr<QFile> outputStream;

bool createOutputFile()
{
    FS_PROC("OutputFiles", "Function createOutputFile");
    const QString path = platform::os::localPath(OutputFileName);
    auto f = std::make_unique<QFile>(path);
    // The read-only attribute refuses the file whoever runs the program.
    const bool readOnly = platform::os::isNormalFile(path) && platform::os::isReadOnly(path);
    if (!readOnly && f->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        outputStream = std::move(f);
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
        platform::forms::MsgBox(QStringLiteral("Permission denied opening file ") + OutputFileName + QStringLiteral("."),
                                platform::forms::vbOKOnly, platform::forms::appTitle());
    else
        platform::forms::MsgBox(QStringLiteral("Exporting data to file ") + OutputFileName +
                                    QStringLiteral(" was not successful (Error ") + QString::number(number) +
                                    QStringLiteral(")."),
                                platform::forms::vbOKOnly, platform::forms::appTitle());
    return false;
}

void closeOutputFile()
{
    FS_PROC("OutputFiles", "Sub closeOutputFile");
    if (outputStream)
        outputStream->close();
    outputStream.reset();
}

void writeOutputLine(const QString& line)
{
    FS_PROC("OutputFiles", "Sub writeOutputLine", faults::fsArgs("line", line));
    if (outputStream)
        outputStream->write(platform::os::toCp1252(line) + "\r\n");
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
