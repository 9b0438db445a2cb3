#pragma once
// Operating-system services the program calls directly.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QFile;

namespace platform::os {

// ---- program identity -------------------------------------------------------
// Folder of the running executable (App.Path), without a trailing separator.
QString appPath();
// Executable name without folder and extension (App.EXEName).
QString exeName();
// Overrides both (tests use a temporary program folder; empty values restore).
void setProgramIdentity(const QString& path, const QString& exeName);
// The program's short name (messages, settings file and log names): start-up
// sets it from the edition; empty until then.
extern QString appShortName;
// The command line after the program name, as one text (VB's Command$).
QString commandLine();
void setCommandLine(const QStringList& args);

// ---- program folder ---------------------------------------------------------
// appPath() is the program folder: the databases, the settings, the logs. Run
// from where it was built, that is the executable's own folder. An installed
// program keeps its shipped, read-only files in a folder of their own (given
// relative to the executable's folder) and each user's program folder is
// "$XDG_DATA_HOME/<exeName>" (~/.local/share/<exeName>). The executable's folder
// stays the program folder while it is writable and holds a shipped file.
void setInstalledLayout(const QString& shippedFromExecutable);
// The running executable's file, symbolic links resolved.
QString executablePath();
// True when the program folder is the user's own and the shipped files lie
// in the installation's folder.
bool runsInstalled();
// The folder of the shipped read-only files (the schema updates): the
// installation's, else the program folder.
QString shippedFilesFolder();
// Makes the program folder when it is missing (mode 0700, its parents as the
// user's umask makes them) and copies into it each regular file of shipped
// that it lacks and that notCopied does not name, readable by the owner only.
// A file the folder holds is never replaced, even one another start copied
// meanwhile. Empty when all went well, else what failed ("<path>: <reason>").
QString prepareProgramFolder(const QString& shipped, const QString& folder, const QStringList& notCopied);

QString computerName();
QString userName();

// ---- working folder ---------------------------------------------------------
QString currentDir();
bool setCurrentDir(const QString& path);

// ---- Windows-1252 text ------------------------------------------------------
// Fixed table; every byte maps to one code point and back. The five bytes
// Windows-1252 leaves undefined map to the C1 control with the same value.
QString fromCp1252(const QByteArray& bytes);
QByteArray toCp1252(const QString& text);
// The code point of one byte and the byte of one character ('?' when none).
char16_t cp1252ToUnicode(uint8_t byte);
uint8_t unicodeToCp1252(char16_t ch, bool* ok = nullptr);

// ---- paths and files --------------------------------------------------------
// Root that stands for a Windows drive root ("\Customers" and "C:\Customers").
QString driveRoot();
void setDriveRoot(const QString& path);
// A Windows path as a local one: '\' becomes '/', a drive root maps to driveRoot().
QString localPath(const QString& windowsPath);
// True for an existing regular file (not a folder, not a device).
bool isNormalFile(const QString& path);
// Opens an existing regular file for reading, never waiting on a FIFO or
// reading a device: 0 with file open, else the run-time error (file left
// closed): 53 no such file, 70 it may not be read, 75 not a regular file or
// any other failure.
int openRegularFile(QFile& file, const QString& path);
// Finds an existing file whose name matches path without regard to case, folder
// by folder. Returns the path as it exists, or an empty text.
QString findFile(const QString& path);
// The read-only attribute: the owner's write permission.
bool isReadOnly(const QString& path);
bool setReadOnly(const QString& path, bool readOnly);

// A file written under a temporary name beside its path that takes the path's
// place only when commit() succeeds: a failed write leaves what the path held.
// A symbolic link (or a dangling one) at the path is replaced itself, its
// target never written. The file gets the mode of the file it replaces, or a
// new file's; an owner-only file is the owner's alone either way.
class ReplacingFile : public QTemporaryFile {
public:
    enum class Mode { LikeReplaced, OwnerOnly };
    explicit ReplacingFile(const QString& path, Mode mode = Mode::LikeReplaced);
    ~ReplacingFile() override;
    // open() (of QTemporaryFile) makes the temporary file.
    // Flushes, syncs and renames it over the path; false (the path as it was) on any failure.
    bool commit();
    // Removes the temporary file; the path keeps what it held.
    void cancelWriting();
    // Why the last commit failed ("No space left on device"); empty when it did not.
    QString failure() const { return failure_; }
    // A file another writer (the database engine) finished beside the path
    // takes its place the same way: synced, then renamed over it. False (errno
    // set, both files as they were) on failure.
    static bool replaceWith(const QString& written, const QString& path);

private:
    QString target_;
    Mode mode_;
    QString failure_;
};

// ---- profile strings --------------------------------------------------------
// GetPrivateProfileString: section and key without regard to case; the value
// trimmed and stripped of one pair of enclosing quotes; cut to bufferSize - 1
// characters; the default (trailing blanks removed) for a missing key or file.
QString getPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName, int bufferSize = 256);

// ---- processes and machine --------------------------------------------------
// Holds a lock for as long as the object lives; acquired() is false when another
// process of the same user already holds one of the same name, or when the lock
// file could not be made (failed(), with error() saying why). One lock per user
// and name: "<name>.instance.lock" in the private folder (mode 0700)
// ".local/state/<name>" of the user's home folder as the account database names
// it; when that home is not a folder of the user's, in "<name>" of the runtime
// folder $XDG_RUNTIME_DIR when that is the user's own and private, else in a
// folder "/tmp/<name>-<uid>-<random>" of the user's own with mode 0700 (made
// when there is none; the lock is then taken in every such folder, so that
// two instances starting together cannot each take one of their own). No
// other user can make, take or hold it.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    // The folder of the lock of a name.
    static QString folderFor(const QString& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;
    bool acquired() const { return fd_ >= 0; }
    bool failed() const { return !error_.isEmpty(); }
    QString error() const { return error_; }
    QString path() const { return path_; }

private:
    int fd_ = -1;
    std::vector<int> others_;  // the locks in the user's other temporary folders
    QString path_;
    QString error_;
};

// Tests: the folder that stands for the user's home folder for the
// single-instance locks (empty: the account's own).
void setInstanceLockHome(const QString& folder);

// Beeps: plays the desktop's bell sound from its sound theme (through
// libcanberra, loaded when the system has it), else rings the window system's
// bell. Tests may count the beeps instead (a null handler restores the bell).
void beep();
void setBeepHandler(std::function<void()> handler);
// The window system's bell, which the forms layer installs (null: the
// terminal's bell).
void setWindowSystemBell(std::function<void()> bell);
bool startDetached(const QString& program, const QStringList& arguments = {});

struct MemoryStatus {
    int memoryLoad = 0;  // percent in use
    uint64_t totalPhys = 0, availPhys = 0;
    uint64_t totalPageFile = 0, availPageFile = 0;
    uint64_t totalVirtual = 0, availVirtual = 0;
};
MemoryStatus memoryStatus();

}  // namespace platform::os
