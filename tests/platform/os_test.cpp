/*
 * Checks the operating-system helpers: code page 1252 conversion, INI lookups, file tests and
 * replacement, the program's folders, machine facts and the single-instance lock. The file tests
 * build their input with writeFile and dataFile from the TempFolders fixture, call one helper,
 * then look at the disk again, so both the return value and what is left behind count. Several
 * tests change state of the whole process (working folder, umask, an environment variable, program
 * identity, lock home); the last four are put back by the test that changed them, and a new test
 * must do the same.
 */
#include "fixtures.h"
#include "platform/os.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::os;

TEST(Cp1252, EveryByteRoundTrips)
{
    // The first byte is zero, so the size check below also shows that the conversion goes by
    // length and doesn't stop at a terminator.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromCp1252(all);
    // One UTF-16 unit for each byte: a mapping to two units or to none would change the count.
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toCp1252(text), all);
    // The same round trip through the single-character functions. `ok` starts false, so the
    // function has to set it to report a hit.
    for (int b = 0; b < 256; ++b) {
        bool ok = false;
        EXPECT_EQ(unicodeToCp1252(cp1252ToUnicode(uint8_t(b)), &ok), b) << b;
        EXPECT_TRUE(ok) << b;
    }
}

TEST(Cp1252, TableOfCodePoints)
{
    struct Case {
        uint8_t byte;
        char16_t code;
    };
    // Up to 0x7F and from 0xA0 the code point equals the byte. Between them lie the exceptions,
    // such as 0x80 for the euro sign U+20AC, and the five bytes the code page leaves unassigned
    // (0x81, 0x8D, 0x8F, 0x90, 0x9D), which map to the control code of the same number so that
    // they survive a round trip.
    const Case cases[] = {
        {0x00, 0x0000}, {0x41, 0x0041}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178},
        {0xA0, 0x00A0}, {0xA3, 0x00A3}, {0xE9, 0x00E9}, {0xFD, 0x00FD}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        // The byte is cast to int in the message because a uint8_t would be printed as a
        // character.
        EXPECT_EQ(cp1252ToUnicode(c.byte), c.code) << int(c.byte);
        EXPECT_EQ(unicodeToCp1252(c.code), c.byte) << int(c.byte);
    }
}

TEST(Cp1252, CharacterOutsideTheTableBecomesQuestionMark)
{
    // Starts true here, the opposite of the round-trip test, so that a flag left untouched would
    // be noticed.
    bool ok = true;
    EXPECT_EQ(unicodeToCp1252(0x0400, &ok), '?');
    EXPECT_FALSE(ok);
    // One question mark stands for one lost character, so the length and the neighbours stay as
    // they were.
    EXPECT_EQ(toCp1252(QStringLiteral("a\u0416b")), QByteArray("a?b"));
}

class ProfileString : public testsupport::TempFolders {};

TEST_F(ProfileString, TableOfLookups)
{
    // Trace stands in two sections with different values, so a lookup that ignored the section
    // would be caught. The blanks around "On" and inside the quotes check what is trimmed and what
    // is kept.
    const QString ini = writeFile(dataFile(QStringLiteral("Kit.INI")),
                                  "; comment\r\n"
                                  "[General]\r\n"
                                  "Trace = On \r\n"
                                  "Quoted=\"  spaced  \"\r\n"
                                  "Long=abcdefghij\r\n"
                                  "Empty=\r\n"
                                  "[Other]\r\n"
                                  "Trace=Off\r\n");
    struct Case {
        const char* section;
        const char* key;
        const char* def;
        int size;
        const char* want;
    };
    // The size counts the terminator as the Windows call does: "abcdefghij" with size 5 gives the
    // four characters "abcd", and size 1 leaves room for none. Defaults are cut the same way
    // ("default" with 4 gives "def") and lose their trailing blanks. A key present with nothing
    // after the equals sign gives an empty string, not the default. Quotes are removed but the
    // blanks within them stay.
    const Case cases[] = {
        {"General", "Trace", "x", 256, "On"},        {"GENERAL", "trace", "x", 256, "On"},
        {"other", "TRACE", "x", 256, "Off"},         {"General", "Quoted", "", 256, "  spaced  "},
        {"General", "Long", "", 5, "abcd"},          {"General", "Long", "", 1, ""},
        {"General", "Empty", "dflt", 256, ""},       {"General", "Missing", "dflt  ", 256, "dflt"},
        {"General", "Missing", "default", 4, "def"}, {"Nowhere", "Trace", "d", 256, "d"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getPrivateProfileString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                          QString::fromLatin1(c.def), ini, c.size),
                  QString::fromLatin1(c.want))
            << c.section << "/" << c.key << " size " << c.size;
    }
}

TEST_F(ProfileString, MissingAndEmptyFilesGiveTheDefault)
{
    // A file that doesn't exist is no error: the default comes back, just as for an empty file.
    EXPECT_EQ(getPrivateProfileString("S", "K", "d", dataFile("none.ini")), "d");
    const QString empty = writeFile(dataFile("empty.ini"), "");
    EXPECT_EQ(getPrivateProfileString("S", "K", "d", empty), "d");
    // A bare file name is looked up in the working folder, without regard to case.
    writeFile(dataFile("Mixed.Ini"), "[s]\nk=v\n");
    // Section, key and file name each differ in case from what is stored; the file is found
    // because the working folder is the fixture's data folder.
    EXPECT_EQ(getPrivateProfileString("S", "K", "d", "MIXED.INI"), "v");
}

class Files : public testsupport::TempFolders {};

TEST_F(Files, NormalFileAndCaseInsensitiveLookup)
{
    const QString f = writeFile(dataFile("Sub/Veltralink.mdb"), "x");
    EXPECT_TRUE(isNormalFile(f));
    // A folder exists but is not a normal file, so this is not a plain existence test.
    EXPECT_FALSE(isNormalFile(dataFile("Sub")));
    EXPECT_FALSE(isNormalFile(dataFile("nothing")));
    // The result carries the spelling on disk for the folder as well as the file, so it can be
    // opened on a case-sensitive file system. No match gives an empty string.
    EXPECT_EQ(findFile(dataFile("SUB/VELTRALINK.MDB")), f);
    EXPECT_EQ(findFile(dataFile("sub/missing.mdb")), QString());
}

TEST_F(Files, ReadOnlyIsTheOwnerWriteBit)
{
    const QString f = writeFile(dataFile("ro.txt"), "x");
    EXPECT_FALSE(isReadOnly(f));
    ASSERT_TRUE(setReadOnly(f, true));
    EXPECT_TRUE(isReadOnly(f));
    ASSERT_TRUE(setReadOnly(f, false));
    EXPECT_FALSE(isReadOnly(f));
}

TEST_F(Files, WindowsPathsBecomeLocal)
{
    // The kind of path has to be decided before the backslashes are turned: a leading backslash or
    // a drive letter means the drive root, while a leading slash is already local and stays as it
    // is. Turned first, "\Customers" would look like "/Customers" and miss the drive root.
    EXPECT_EQ(localPath("sub\\file.txt"), "sub/file.txt");
    EXPECT_EQ(localPath("\\Customers\\Site 1\\x.mdb"), driveRoot() + "/Customers/Site 1/x.mdb");
    EXPECT_EQ(localPath("C:\\Customers"), driveRoot() + "/Customers");
    EXPECT_EQ(localPath("/tmp/x"), "/tmp/x");
}

// A replacing file that cannot be finished, or a finished file that cannot be
// put in place, leaves the path as it was and says why.
TEST_F(Files, ReplacingOnAFullDiskKeepsThePathAndSaysWhy)
{
    const QString disk = dataFile("disk");
    testsupport::SmallDisk small(disk, 64 * 1024);
    if (!small.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Written before the disk is filled, as there has to be an old content to keep.
    const QString path = writeFile(QDir(disk).filePath("VeltraLink.cfg"), "old\r\n");
    // 4096 bytes stay free and the new content takes 8192, so the file can be opened but not
    // finished.
    small.fillLeaving(4096);
    ReplacingFile out(path, ReplacingFile::Mode::OwnerOnly);
    ASSERT_TRUE(out.open());
    // The result of the write is not looked at here; commit is where a failed write has to show.
    out.write(QByteArray(8192, 'x'));
    EXPECT_FALSE(out.commit());
    EXPECT_EQ(out.failure(), "No space left on device");
    EXPECT_EQ(readFile(path), QByteArray("old\r\n"));
    // The wildcard would also match a temporary file named after the path, so this shows that the
    // failed attempt took its own away.
    EXPECT_EQ(QDir(disk).entryList({"VeltraLink.cfg*"}, QDir::Files), QStringList{"VeltraLink.cfg"});
}

TEST_F(Files, AFinishedFileTakesThePathsPlace)
{
    const QString path = writeFile(dataFile("Veltralink.mdb"), "old");
    const QString done = writeFile(dataFile("Compacted.mdb"), "new");
    // The finished file is moved, not copied: afterwards its old name is gone and the path holds
    // its content.
    ASSERT_TRUE(ReplacingFile::replaceWith(done, path));
    EXPECT_EQ(readFile(path), QByteArray("new"));
    EXPECT_FALSE(QFile::exists(done));
    // Nothing finished: the path keeps what it held.
    EXPECT_FALSE(ReplacingFile::replaceWith(dataFile("missing.mdb"), path));
    EXPECT_EQ(readFile(path), QByteArray("new"));
}

TEST_F(Files, ProgramIdentityAndWorkingFolder)
{
    EXPECT_EQ(appPath(), programDir());
    EXPECT_EQ(platform::os::exeName(), "VeltraLink");
    // Compared as canonical paths, since a temporary folder may be reached through a link and then
    // has two spellings.
    EXPECT_EQ(QDir(currentDir()).canonicalPath(), QDir(dataDir()).canonicalPath());
    ASSERT_TRUE(setCurrentDir(programDir()));
    EXPECT_EQ(QDir(currentDir()).canonicalPath(), QDir(programDir()).canonicalPath());
    EXPECT_FALSE(setCurrentDir(dataFile("no/such/folder")));
}

namespace {

// Permission bits of the path itself: lstat does not follow a link. On failure it gives 0xFFFF,
// which no masked mode can equal because 07777 is 0x0FFF, so a missing file fails the comparison
// instead of matching by chance.
unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFFu;
}

}  // namespace

// An installed program's folder: made owner-only at the first start, each
// shipped file copied owner-only where the folder lacks it, nothing of the
// user's replaced.
TEST_F(Files, ProgramFolderIsMadeFromTheShippedFilesWithoutReplacingAny)
{
    const QString shipped = dataFile("share");
    for (const char* n : {"dbUpdates.mdb", "Veltralink.mdb", "Quendra.mdb"}) {
        writeFile(QDir(shipped).filePath(n), QByteArray("shipped ") + n);
        // Readable by everyone at the source, so the 0600 expected of the copies can't have been
        // carried over.
        ASSERT_EQ(::chmod(QFile::encodeName(QDir(shipped).filePath(n)).constData(), 0644), 0);
    }
    const QString folder = dataFile("home/.local/share/VeltraLink");
    // With this umask a folder made the usual way would get 0755 and a file 0644. The 0700 and
    // 0600 below therefore have to be asked for by the function itself.
    const mode_t umaskBefore = ::umask(0022);
    // The last argument names shipped files that are not copied, compared without regard to case:
    // DBUPDATES.MDB holds back dbUpdates.mdb. An empty result means success.
    EXPECT_EQ(prepareProgramFolder(shipped, folder, {"DBUPDATES.MDB"}), QString());
    ::umask(umaskBefore);
    EXPECT_EQ(modeOf(folder), 0700u);
    // Hidden files are listed too, so a leftover with a leading dot would show up here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Quendra.mdb", "Veltralink.mdb"}));
    for (const char* n : {"Veltralink.mdb", "Quendra.mdb"}) {
        EXPECT_EQ(readFile(QDir(folder).filePath(n)), QByteArray("shipped ") + n);
        EXPECT_EQ(modeOf(QDir(folder).filePath(n)), 0600u) << n;
    }

    // The user's work, a removed file, a link of the user's; then a newer package.
    writeFile(QDir(folder).filePath("Veltralink.mdb"), "the user's site");
    QFile::remove(QDir(folder).filePath("Quendra.mdb"));
    // The link points to a file that doesn't exist. A check that follows links would take the name
    // as free and copy onto it, so the link itself has to count as present.
    ASSERT_TRUE(QFile::link(dataFile("elsewhere.mdb"), QDir(folder).filePath("RovanConfig.mdb")));
    for (const char* n : {"Veltralink.mdb", "Quendra.mdb", "RovanConfig.mdb"})
        writeFile(QDir(shipped).filePath(n), QByteArray("newer ") + n);
    // The second start finds the three cases side by side: the changed file stays, the removed one
    // is copied again from the newer package, and the link is left alone.
    EXPECT_EQ(prepareProgramFolder(shipped, folder, {"dbUpdates.mdb"}), QString());
    EXPECT_EQ(readFile(QDir(folder).filePath("Veltralink.mdb")), QByteArray("the user's site"));
    EXPECT_EQ(readFile(QDir(folder).filePath("Quendra.mdb")), QByteArray("newer Quendra.mdb"));
    EXPECT_FALSE(QFile::exists(dataFile("elsewhere.mdb")));  // not written through the link
    EXPECT_EQ(QDir(folder).entryList({"*.XXXXXX", "*.mdb.*"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Files, AProgramFolderThatCannotBeMadeSaysWhy)
{
    const QString shipped = writeFile(dataFile("share/Veltralink.mdb"), "x");
    const QString inTheWay = writeFile(dataFile("VeltraLink"), "a file");
    // The message is the path, a colon and the system's text. For the folder below it only the
    // start is compared, so the test doesn't depend on which part of the path is named.
    EXPECT_EQ(prepareProgramFolder(dataFile("share"), inTheWay, {}), inTheWay + ": Not a directory");
    EXPECT_EQ(prepareProgramFolder(dataFile("share"), inTheWay + "/sub", {}).left(inTheWay.size() + 1),
              inTheWay + "/");
}

// Installed, the program folder is the user's own data folder, named after
// the program, and the schema updates are read where they were installed.
TEST_F(Files, AnInstalledProgramUsesTheUsersDataFolder)
{
    const QString shipped = writeFile(dataFile("usr/share/veltralink/dbUpdates.mdb"), "x");
    // The layout is given relative to the executable's folder, so the path to the shipped files is
    // computed from wherever the test program lies.
    const QString relative = QDir(QFileInfo(executablePath()).absolutePath()).relativeFilePath(dataFile("usr/share/veltralink"));
    // A null array means the variable was not set, which differs from set but empty; the end of
    // the test uses this to unset it or put the old value back.
    const QByteArray dataHomeBefore = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFile("data-home")));
    // With no folder given, the layout decides where the program folder lies. The fixture's
    // identity is put back in the last line.
    setProgramIdentity({}, "VeltraLink");
    setInstalledLayout(relative);
    EXPECT_TRUE(runsInstalled());
    EXPECT_EQ(appPath(), dataFile("data-home/VeltraLink"));
    EXPECT_EQ(QDir(shippedFilesFolder()).canonicalPath(), QDir(dataFile("usr/share/veltralink")).canonicalPath());
    // No shipped files there: the executable's folder, as when built.
    QFile::remove(shipped);
    // The shipped folder is still there but empty, so it is the files in it that make the program
    // count as installed.
    setInstalledLayout(relative);
    EXPECT_FALSE(runsInstalled());
    EXPECT_EQ(appPath(), QFileInfo(executablePath()).absolutePath());
    EXPECT_EQ(shippedFilesFolder(), appPath());
    if (dataHomeBefore.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHomeBefore);
    setProgramIdentity(programDir(), "VeltraLink");
}

TEST(Machine, NamesAndMemory)
{
    EXPECT_FALSE(computerName().isEmpty());
    EXPECT_FALSE(userName().isEmpty());
    const MemoryStatus m = memoryStatus();
    EXPECT_GT(m.totalPhys, 0u);
    // Only relations are checked, since the figures depend on the machine: free memory within the
    // total, and the load as a percentage.
    EXPECT_LE(m.availPhys, m.totalPhys);
    EXPECT_GE(m.memoryLoad, 0);
    EXPECT_LE(m.memoryLoad, 100);
}

TEST(Machine, SingleInstanceRefusesASecondHolder)
{
    QTemporaryDir home;
    // A lock folder of the test's own, and the process id in the name, keep this from meeting a
    // running program or another test run.
    setInstanceLockHome(home.path());
    const QString name = QStringLiteral("orv-test-%1").arg(QCoreApplication::applicationPid());
    {
        // Both holders live in one process, so the lock has to refuse a second object there too,
        // not just a second process. The inner block ends their lives and with them the lock.
        SingleInstance first(name);
        ASSERT_TRUE(first.acquired());
        SingleInstance second(name);
        EXPECT_FALSE(second.acquired());
    }
    SingleInstance again(name);
    EXPECT_TRUE(again.acquired());
    // The temporary folder goes away with the test, so the lock home must not keep pointing to it.
    setInstanceLockHome({});
}
