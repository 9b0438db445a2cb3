/*
 * Runs the program's commands with a recording shell script in place of the text editor, and
 * supplies customer folders, row counts and paths that hold no regular file. SetUp names the
 * script in VISUAL; when a command starts it, it leaves its arguments in a file that editorStarted
 * and editorArguments look for. TearDown puts the environment back. NoRegularFile stands apart
 * from the fixture and owns its path and, for a FIFO, the thread that serves it.
 */
#include "tools_fixture.h"

#include "common/local_names.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/os.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::dao;

void ToolsFixture::SetUp()
{
    EditorData::SetUp();
    // The editor: one line with the argument count, then each argument.
    editorRecord_ = dataFile(QStringLiteral("editor-arguments.txt"));
    const QString script = writeFile(dataFile(QStringLiteral("bin/record-editor")),
                                     "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$ORV_EDITOR_RECORD.part\"\n"
                                     "mv \"$ORV_EDITOR_RECORD.part\" \"$ORV_EDITOR_RECORD\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Kept apart from the value because qgetenv returns an empty array both for an unset and for
    // an empty variable.
    hadVisual_ = qEnvironmentVariableIsSet("VISUAL");
    previousVisual_ = qgetenv("VISUAL");
    qputenv("VISUAL", script.toLocal8Bit());
    qputenv("ORV_EDITOR_RECORD", editorRecord_.toLocal8Bit());
}

void ToolsFixture::TearDown()
{
    if (hadVisual_)
        qputenv("VISUAL", previousVisual_);
    else
        qunsetenv("VISUAL");
    qunsetenv("ORV_EDITOR_RECORD");
    EditorData::TearDown();
}

void ToolsFixture::trigger(const char* menuItem)
{
    // A missing item ends only this helper, not the calling test, since ASSERT_NE just returns
    // from the function it stands in.
    platform::forms::MenuItem* item = mainWindow().menu(QString::fromLatin1(menuItem));
    ASSERT_NE(item, nullptr) << menuItem;
    item->action()->trigger();
    platform::forms::doEvents();
}

int ToolsFixture::rows(const QString& databaseFile, const QString& table)
{
    DatabasePtr db = mainWorkspace->OpenDatabase(databaseFile, false, true, QString());
    RecordsetPtr rs = db->OpenRecordset(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table), dbOpenSnapshot);
    // COUNT(*) gives one row even for an empty table, so the field is read without an
    // end-of-records check.
    const int n = rs->Fields(0).Value().toInt();
    rs->Close();
    db->Close();
    return n;
}

WorkspacePtr ToolsFixture::otherWorkspace()
{
    const QString ini = programFile(QStringLiteral("Installation.ini"));
    return DBEngine().CreateWorkspace(
        QStringLiteral("other"),
        platform::os::getPrivateProfileString(QStringLiteral("Workgroup"), QStringLiteral("UserName"), {}, ini),
        platform::os::getPrivateProfileString(QStringLiteral("Workgroup"), QStringLiteral("Password"), {}, ini));
}

void ToolsFixture::expectOpenDialog(const platform::forms::DialogPrompt& p, const char* title, const char* filter,
                                    const char* fileName)
{
    EXPECT_EQ(p.kind, platform::forms::DialogPrompt::OpenFile);
    EXPECT_EQ(p.title, QString::fromLatin1(title));
    EXPECT_EQ(p.filter, QString::fromLatin1(filter));
    EXPECT_EQ(p.filterIndex, 1);
    EXPECT_EQ(p.text, QString::fromLatin1(fileName));
    EXPECT_EQ(p.folder, dataDirectory);
}

QString ToolsFixture::customers() const
{
    return QDir(platform::os::driveRoot()).filePath(QStringLiteral("Customers"));
}

QString ToolsFixture::makeCustomer(const QString& name, bool withRegister)
{
    const QString folder = QDir(customers()).filePath(name);
    QDir().mkpath(folder);
    const QString file = testsupport::copyBuiltSiteDatabase(QDir(folder).filePath(QStringLiteral("VeltraLink.mdb")));
    if (withRegister) {
        DatabasePtr db = mainWorkspace->OpenDatabase(file, false, false, QString());
        db->Execute(QStringLiteral("INSERT INTO RegisterParameters (RegisterNumber, RegType) VALUES ('000007', 1170)"));
        db->Close();
    }
    return folder;
}

bool ToolsFixture::editorStarted() const
{
    return QFileInfo::exists(editorRecord_);
}

QStringList ToolsFixture::editorArguments()
{
    // Events are handled while waiting, for at most 5 seconds. The record is not removed after
    // reading, so a later call in the same test returns at once with what is there.
    QElapsedTimer t;
    t.start();
    while (!editorStarted() && t.elapsed() < 5000)
        platform::forms::doEvents();
    if (!editorStarted())
        return {};
    // The last line break leaves one empty piece, and only that one is dropped: a single empty
    // argument is recorded as "1", "" and stays in the list.
    QStringList lines = QString::fromLocal8Bit(readFile(editorRecord_)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    EXPECT_FALSE(lines.isEmpty());
    if (lines.isEmpty())
        return {};
    // An argument "x\ny" would give count 1 but two lines after it.
    EXPECT_EQ(lines.first().toInt(), lines.size() - 1) << "an argument holds a line break";
    lines.removeFirst();
    return lines;
}

NoRegularFile::NoRegularFile(const QString& path, Kind kind) : path_(path), kind_(kind)
{
    QFile::remove(path);
    const QByteArray name = QFile::encodeName(path);
    switch (kind) {
    case Fifo:
        if (::mkfifo(name.constData(), 0600) != 0)
            ADD_FAILURE() << "no FIFO " << path.toStdString();
        // A reader waiting to open it gets a writer that closes at once.
        releaser_ = std::thread([this, name] {
            // With O_NONBLOCK the open fails at once while no reader has the FIFO open, so the
            // thread never hangs there and sees stop_ within about 20 ms.
            while (!stop_) {
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        break;
    case Device:
        if (!QFile::link(QStringLiteral("/dev/null"), path))
            ADD_FAILURE() << "no link " << path.toStdString();
        break;
    case Folder:
        if (!QDir().mkpath(path))
            ADD_FAILURE() << "no folder " << path.toStdString();
        break;
    }
}

NoRegularFile::~NoRegularFile()
{
    // The flag must be set before the join, or the loop would not end. The join is needed because
    // destroying a joinable std::thread terminates the program; for the other kinds no thread was
    // started.
    stop_ = true;
    if (releaser_.joinable())
        releaser_.join();
    // For a device this removes the link, not /dev/null itself.
    if (kind_ == Folder)
        QDir(path_).removeRecursively();
    else
        QFile::remove(path_);
}

const char* NoRegularFile::name(Kind kind)
{
    return kind == Fifo ? "FIFO" : kind == Device ? "device" : "folder";
}
