/*
 * Works out the program's names and paths from its executable name and configuration file, and
 * holds a few system helpers. GetLocalNames fills the shared name and path variables, so it has to
 * run before code that reads them. The other functions stand alone: they change the current
 * directory, tidy the computer name and raise an error on demand.
 */
#include "common/local_names.h"

#include "common/config.h"
#include "common/csv.h"
#include "common/null_safe.h"
#include "database/database_access.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QFile>

const QString applicationTitle = QStringLiteral("VeltraLink");

QString startDirectory;
QString dataDirectory;
QString defaultDatabasePath;
bool developerPc = false;

namespace {

// A row with a displayName also needs baseName and databaseFile, since GetLocalNames reads the
// three together.
struct Edition {
    const char* exe;
    const char* shortName;
    const char* displayName;  // nullptr: only the short name is set
    const char* baseName;
    const char* databaseFile;
};

constexpr Edition kEditions[] = {
    {"VeltraLink", "VeltraLink", "VeltraLink", "VeltraLink", "Veltralink.mdb"},
    {"Ombrel", "Ombrel", "Ombrel", "VeltraLink", "Veltralink.mdb"},
    {"Quendra", "Quendra", "Quendra", "Quendra", "Quendra.mdb"},
    {"RovanLink", "RovanLink", "RovanLink", "VeltraLink", "Veltralink.mdb"},
    {"RovanConfig", "RovanConfig", "RovanConfig", "RovanConfig", "RovanConfig.mdb"},
    {"FVusk", "FVusk", nullptr, nullptr, nullptr},
    {"LVusk", "LVusk", nullptr, nullptr, nullptr},
    {"Vusk", "Vusk", nullptr, nullptr, nullptr},
    {"RovanKeys", "RovanKeys", nullptr, nullptr, nullptr},
};

}  // namespace

// The configuration is read first because setting 35 may supply the start directory; when it is
// empty the program's own directory serves. The database path is built on that directory, so the
// order matters.
void GetLocalNames()
{
    FS_PROC("LocalNames", "Sub GetLocalNames");
    const QString program = platform::os::appPath();
    const QString exe = platform::os::exeName();
    readConfigFile(false, program + QLatin1Char('/') + exe + QStringLiteral(".cfg"));
    startDirectory = NullSafeStr(getConfig(35)).toString();
    if (startDirectory.isEmpty())
        startDirectory = program;

    // An edition that sets only its short name leaves the other names empty.
    appDisplayName.clear();
    databaseBaseName.clear();
    defaultDatabasePath.clear();
    // The match ignores case and ends the function. A program named ombrel gets its own short and
    // display names but the VeltraLink base name and database file. Only an executable missing
    // from the table reaches the defaults below.
    for (const Edition& e : kEditions) {
        if (exe.compare(QLatin1String(e.exe), Qt::CaseInsensitive) != 0)
            continue;
        appShortName = QString::fromLatin1(e.shortName);
        if (e.displayName) {
            appDisplayName = QString::fromLatin1(e.displayName);
            databaseBaseName = QString::fromLatin1(e.baseName);
            defaultDatabasePath = startDirectory + QLatin1Char('/') + QString::fromLatin1(e.databaseFile);
        }
        return;
    }
    appShortName = applicationTitle;
    appDisplayName = applicationTitle;
    databaseBaseName = applicationTitle;
    defaultDatabasePath = startDirectory + QLatin1Char('/') + applicationTitle + QStringLiteral(".mdb");
}

// An empty path leaves the current directory as it is.
void ChangeDriveAndPath(const QString& path_name)
{
    FS_PROC("LocalNames", "Sub ChangeDriveAndPath", faults::fsArgs("path_name", path_name));
    if (path_name.isEmpty())
        return;
    // There are no drives here: a drive letter maps through the platform's root.
    platform::os::setCurrentDir(platform::os::localPath(path_name));
}

// Anything from the first NUL on is padding and is dropped, so a name followed by NULs comes back
// bare; the result is at most 255 characters.
QString GetThisComputerName()
{
    FS_PROC("LocalNames", "Function GetThisComputerName");
    QString name = platform::os::computerName();
    const qsizetype nul = name.indexOf(QChar(0));
    if (nul >= 0)
        name.truncate(nul);
    return name.left(255);
}

// Does nothing unless ForceRunTimeError.txt is found as a normal file; then it always raises an
// error. The first field of the first line gives the number, so a line starting "13," raises 13.
// An empty or unreadable file, or a field that is not a number, leaves 42.
void ForceRunTimeErrorCheck()
{
    const QString path = platform::os::findFile(QStringLiteral("ForceRunTimeError.txt"));
    if (path.isEmpty() || !platform::os::isNormalFile(path))
        return;
    int number = 42;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
        if (!f.atEnd()) {
            QByteArray first = f.readLine();
            // Line ends are stripped so that they do not become part of the last field.
            while (first.endsWith('\n') || first.endsWith('\r'))
                first.chop(1);
            if (ScanCSV(platform::os::fromCp1252(first))) {
                const QVariant field = NullSafeStr(QVariant(CsvFields[0].toString().trimmed()));
                int32_t n = 0;
                if (toInt32HalfEven(field, n))
                    number = n;
            }
        }
        f.close();
    }
    platform::raise(number);
}
