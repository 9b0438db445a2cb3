/*
 * Checks how readConfigFile turns "key = value" lines into typed settings that getConfig returns
 * by number. ConfigTable supplies the keys and records in inFile which of them the file held; each
 * read starts again from the defaults. The fixture's read writes a fresh file to the data folder
 * and loads it, so one test can go through several files. Setting 32 names a second file, whose
 * rows end up in the global deptPluGroupLinks.
 */
#include "common/config.h"
#include "common/local_names.h"
#include "faults/fs_secrets.h"
#include "faults/mod_fail_safe.h"
#include "fixtures.h"
#include "platform/os.h"

namespace {

class ConfigFile : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        appShortName = QStringLiteral("VeltraLink");
    }
    void read(const QByteArray& content)
    {
        writeFile(dataFile(QStringLiteral("VeltraLink.cfg")), content);
        EXPECT_TRUE(readConfigFile(true, QStringLiteral("VeltraLink.cfg")));
    }
    // A number that is not in the table also gives false, so a false result does not prove that
    // the entry exists.
    static bool inFile(int id)
    {
        for (const ConfigEntry& e : ConfigTable)
            if (e.id == id)
                return e.inFile;
        return false;
    }
};

TEST_F(ConfigFile, MissingOrEmptyFileLeavesEveryDefault)
{
    // No file has been written yet. The first argument decides how that counts: true makes a
    // missing file a failure, false accepts it.
    EXPECT_FALSE(readConfigFile(true, QStringLiteral("VeltraLink.cfg")));
    EXPECT_TRUE(readConfigFile(false, QStringLiteral("VeltraLink.cfg")));
    read("# only a comment\r\n\r\n   \r\n");
    EXPECT_EQ(getConfig(10).toInt(), 60);
    EXPECT_EQ(getConfig(27).toString(), QStringLiteral("register"));
    EXPECT_TRUE(getConfig(30).toBool());
    // A setting without a default is an invalid QVariant, which is different from an empty string
    // or false.
    EXPECT_FALSE(getConfig(28).isValid());
    for (const ConfigEntry& e : ConfigTable)
        EXPECT_FALSE(e.inFile) << e.key.toStdString();
}

struct ValueCase {
    const char* line;
    int id;
    QVariant expected;  // invalid = empty
};

class ConfigValuesPerType : public ConfigFile, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ConfigValuesPerType, ReadsTheValue)
{
    const ValueCase& c = GetParam();
    read(QByteArray(c.line) + "\r\n");
    const QVariant v = getConfig(int16_t(c.id));
    if (!c.expected.isValid()) {
        EXPECT_FALSE(v.isValid()) << c.line << " gave " << v.toString().toStdString();
    } else {
        // QVariant treats an int and a double of equal value as equal, so the type is compared
        // separately; otherwise 2.0 would pass for 2.
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.line;
        EXPECT_EQ(v, c.expected) << c.line << " gave " << v.toString().toStdString();
    }
}

// Keys match in any case and blanks around "=" are dropped, but a blank inside a key matches
// nothing. A yes/no setting that is named without a value is false. Whole numbers round halves to
// the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and one too large gives an empty setting.
// For setting 26 a small "y" means 1 while a capital one is refused. Text is split at the first
// "=" and keeps its trailing blanks.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConfigValuesPerType,
    ::testing::Values(
        ValueCase{"DEBUGGINGMODE=Yes", 2, true}, ValueCase{"debuggingmode = 1", 2, true},
        ValueCase{"debuggingmode = true", 2, true}, ValueCase{"alwaysgetfds = n", 6, false},
        ValueCase{"alwaysgetfds = 0", 6, false}, ValueCase{"alwaysgetfds =", 6, false},
        ValueCase{"alwaysgetfds", 6, false}, ValueCase{"debugging mode = y", 2, false},  // matches nothing: the default
        ValueCase{"tcptimeout = abc", 10, QVariant()}, ValueCase{"tcptimeout =", 10, QVariant()},
        ValueCase{"tcptimeout = 25", 10, 25}, ValueCase{"tcptimeout = 2.5", 10, 2},
        ValueCase{"tcptimeout = 3.5", 10, 4}, ValueCase{"tcptimeout = -7", 10, -7},
        ValueCase{"tcptimeout = 99999999999", 10, QVariant()}, ValueCase{"overriders232withtcp = y", 26, 1},
        ValueCase{"overriders232withtcp = Y", 26, QVariant()}, ValueCase{"overriders232withtcp = 2", 26, 2},
        ValueCase{"concessionprice = 1.25", 7, 1.25}, ValueCase{"concessionprice = x", 7, QVariant()},
        ValueCase{"defaultdirectory = c:\\data=old", 35, QStringLiteral("c:\\data=old")},
        ValueCase{"defaultdirectory =    c:\\data  ", 35, QStringLiteral("c:\\data  ")}, ValueCase{" # note", 2, false},
        ValueCase{"usetermfile = y", 0, true}));

// The file's numbers mean the same in every locale: "." and no grouping; a
// decimal comma as a German system wrote it reads too.
TEST_F(ConfigFile, NumbersReadTheSameInEveryLocale)
{
    // "1.500" must be 1.5 even under German settings, where the point groups thousands. Text with
    // both separators, or with one of them twice, is refused rather than guessed at.
    struct Case {
        const char* value;
        QVariant expected;  // invalid = empty
    } cases[] = {
        {"0.125", 0.125},        {"1.500", 1.5},          {"2.5", 2.5},          {"2,5", 2.5},
        {"0,125", 0.125},        {"1500", 1500.0},        {"1e+20", 1e20},       {" -3.25 ", -3.25},
        {"1,234.5", QVariant()}, {"1.234,5", QVariant()}, {"1,2,3", QVariant()}, {"2.5.1", QVariant()},
    };
    for (const QLocale& locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
        // Holds for one pass of the loop, so every value is read under each locale in turn.
        testsupport::RegionalSettings regional(locale);
        for (const Case& c : cases) {
            SCOPED_TRACE(locale.name().toStdString() + " " + c.value);
            read(QByteArray("concessionprice = ") + c.value + "\r\n");
            const QVariant v = getConfig(7);
            EXPECT_EQ(v.isValid(), c.expected.isValid()) << v.toString().toStdString();
            if (c.expected.isValid()) {
                EXPECT_DOUBLE_EQ(v.toDouble(), c.expected.toDouble());
            }
        }
    }
}

TEST_F(ConfigFile, LaterLineWinsAndKeysAreMarkedInFile)
{
    // The second line ends in a bare line feed and the others in CR LF; both endings must split
    // lines. Of the two timeouts the later one, 7, counts.
    read("tcptimeout = 5\r\ntcptimeout = 7\nmodemsetupstring = ATZ\r\n");
    EXPECT_EQ(getConfig(10).toInt(), 7);
    EXPECT_EQ(getConfig(4).toString(), QStringLiteral("ATZ"));
    EXPECT_TRUE(inFile(10));
    EXPECT_TRUE(inFile(4));
    EXPECT_FALSE(inFile(2));
    // A later read starts again from the defaults.
    read("debuggingmode = y\r\n");
    EXPECT_EQ(getConfig(10).toInt(), 60);
    EXPECT_FALSE(inFile(10));
}

TEST_F(ConfigFile, GetConfigOutsideTheTable)
{
    // Setting 0 is made true first, so the false expected for -1 and 256 cannot have come from
    // entry 0.
    read("usetermfile = y\r\n");
    EXPECT_EQ(getConfig(-1), QVariant(false));
    EXPECT_EQ(getConfig(256), QVariant(false));
    // Within the range but without a value: the result is invalid, not the false given for numbers
    // outside the range.
    EXPECT_FALSE(getConfig(41).isValid());
    EXPECT_EQ(getConfig(0), QVariant(true));
}

TEST_F(ConfigFile, RealmPasswordIsScrambledInTheFile)
{
    // Contains a blank and a tilde, the two ends of the printable range 32 to 126.
    const QString clear = QStringLiteral("S3cret pass!~");
    const QString scrambled = MungRealmPassword(clear);
    EXPECT_EQ(scrambled.size(), clear.size());
    EXPECT_NE(scrambled, clear);
    // Scrambling is its own inverse, so the same call serves for writing and reading.
    EXPECT_EQ(MungRealmPassword(scrambled), clear);
    // Every printable code has a printable partner, and it is its own inverse.
    for (int c = 32; c <= 126; ++c) {
        const QString one = QString(QChar(char16_t(c)));
        const QString m = MungRealmPassword(one);
        ASSERT_GE(m.at(0).unicode(), 32);
        ASSERT_LE(m.at(0).unicode(), 126);
        EXPECT_EQ(MungRealmPassword(m), one);
    }
    // A character outside the printable range is lost: it becomes "?" and does not return.
    EXPECT_EQ(MungRealmPassword(MungRealmPassword(QString(QChar(0xE9)))), QStringLiteral("?"));

    read("realmpassword = " + platform::os::toCp1252(MungRealmPassword(QStringLiteral("abc"))) + "\r\n");
    EXPECT_EQ(getConfig(28).toString(), QStringLiteral("abc"));
}

TEST_F(ConfigFile, RealmPasswordReachesNoCapturedTraceLine)
{
    // "Capture To Disk" traces every procedure with its arguments, the split
    // of each settings line among them.
    writeFile(programFile(exeName + QStringLiteral(".INI")), "[log file]\nWrite To Disk=1\nCapture To Disk=1\n");
    // The fail-safe state is reset and started only after the INI file is in place, so that the
    // start finds capturing switched on.
    faults::fsResetForTest();
    faults::fsSTART();
    const QString clear = QStringLiteral("Rlm#9pwd");
    const QString munged = MungRealmPassword(clear);
    read("realmusername = admin\r\nrealmpassword = " + platform::os::toCp1252(munged) + "\r\n");
    EXPECT_EQ(getConfig(28).toString(), clear);
    faults::fsResetForTest();  // closes the trace
    const QByteArray trace = readFile(programFile(QStringLiteral("error.log")));
    faults::clearSecrets();
    // These two checks prove that the trace did record the settings lines; without them an empty
    // trace would pass the two below.
    EXPECT_TRUE(trace.contains("Function SSplit")) << "the split is traced";
    EXPECT_TRUE(trace.contains("realmusername = admin"));
    // The scrambled form must be absent as well, since scrambling it once more gives the clear
    // password.
    EXPECT_FALSE(trace.contains(munged.toLatin1()));
    EXPECT_FALSE(trace.contains(clear.toLatin1()));
}

struct LinkCase {
    const char* content;
    bool kept;
    std::vector<DeptPluGroupLink> rows;
};

class LinkFile : public ConfigFile, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkFile, IsReadOrClearsTheSetting)
{
    const LinkCase& c = GetParam();
    // The link file goes to the program folder, while the settings file that names it is in the
    // data folder.
    writeFile(programFile(QStringLiteral("links.csv")), c.content);
    read("focuspluGroupfile = links.csv\r\n");
    if (!c.kept) {
        // A refused file leaves the setting as a valid but empty string, not unset.
        EXPECT_EQ(getConfig(32), QVariant(QString()));
        return;
    }
    EXPECT_EQ(getConfig(32).toString(), QStringLiteral("links.csv"));
    ASSERT_EQ(deptPluGroupLinks.size(), c.rows.size());
    for (size_t i = 0; i < c.rows.size(); ++i) {
        EXPECT_EQ(deptPluGroupLinks[i].firstNumber, c.rows[i].firstNumber) << i;
        EXPECT_EQ(deptPluGroupLinks[i].linkText, c.rows[i].linkText) << i;
        EXPECT_EQ(deptPluGroupLinks[i].secondNumber, c.rows[i].secondNumber) << i;
    }
}

// Rows are written as first number, second number, text, unlike the file's order of number, text,
// number. A missing third field gives 0, a blank line gives a row of zeros, and 2.5 is stored as
// 2. A heading line, an unclosed quote or the number 40000 causes the whole file to be refused.
INSTANTIATE_TEST_SUITE_P(
    Files, LinkFile,
    ::testing::Values(LinkCase{"5,Drinks\r\n", true, {{5, 0, QStringLiteral("Drinks")}}},
                      LinkCase{"1,\"Hot, cold\",12\r\n\r\n2.5,x,-3\r\n",
                               true,
                               {{1, 12, QStringLiteral("Hot, cold")}, {0, 0, QString()}, {2, -3, QStringLiteral("x")}}},
                      LinkCase{"Dept,Text,Group\r\n1,a,2\r\n", false, {}}, LinkCase{"1,\"open,2\r\n", false, {}},
                      LinkCase{"40000,a,1\r\n", false, {}}));

TEST_F(ConfigFile, LinkFileOutsideTheProgramFolderClearsTheSetting)
{
    // The file exists and is well formed, but it is in the data folder, where it is not looked
    // for.
    writeFile(dataFile(QStringLiteral("links.csv")), "1,a,2\r\n");
    read("focuspluGroupfile = links.csv\r\n");
    EXPECT_EQ(getConfig(32), QVariant(QString()));
}

}  // namespace
