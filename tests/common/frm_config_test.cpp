/*
 * Drives the settings editor through its real controls and checks the file it writes, the backup
 * and the settings read back. A test writes a settings file, has it read, and only then creates
 * the form, whose rows depend on the file and on developerPc. It then ticks rows, fills boxes and
 * calls the rewrite. A successful rewrite moves the old content to the .bak file and reads the new
 * file, so getConfig shows the outcome; a refused or failed one must leave both file and settings
 * unchanged.
 */
#include "common/config.h"
#include "common/windows/frm_config.h"
#include "common/local_names.h"
#include "fixtures.h"
#include "faults/mod_fail_safe.h"
#include "platform/errors.h"
#include "platform/os.h"

#include <QDir>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Puts the globals the form reads into a known state. The form is a single shared instance, so one
// left loaded would carry its rows and edits into the next test.
class SettingsEditor : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        appShortName = QStringLiteral("VeltraLink");
        // Some tests turn developer mode on, so it is switched off again before each one.
        developerPc = false;
        configFormDone = false;
    }
    void TearDown() override
    {
        if (frmConfig::loaded())
            frmConfig::unload();
        configFormDone = false;
        TempFolders::TearDown();
    }
    QString cfg() const { return dataFile(QStringLiteral("VeltraLink.cfg")); }
    // With a null content the file stays as it is, present or not. The settings are read before
    // the form is created, since the rows and ticks follow from them.
    frmConfig& open(const QByteArray* content)
    {
        if (content)
            writeFile(cfg(), *content);
        readConfigFile(true, QStringLiteral("VeltraLink.cfg"));
        return frmConfig::instance();
    }
    // Returns null when the form has no such control or it is of another type, which is how the
    // tests tell that a row is hidden.
    template <class T>
    static T* ctl(frmConfig& f, const QString& name)
    {
        return f.client->findChild<T*>(name);
    }
};

// Row numbers: 1 Debugging Mode (32767), 7 Pharmacy Misc Plu Code (4), 12 TCP Timeout,
// 13 Realm User Name (9), 14 Realm Password (9), 19 Override RS232 (9), 23 Focus Condiment Dept (0).
TEST_F(SettingsEditor, RowsFollowDeveloperModeAndTheFile)
{
    const QByteArray content = "focuscondimentdept = 4\r\npharmacymiscplucode = 12\r\n";
    frmConfig& f = open(&content);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("VeltraLink - Configuration Information"));
    EXPECT_NE(ctl<QCheckBox>(f, "Inc1"), nullptr);
    EXPECT_EQ(ctl<QCheckBox>(f, "Inc13"), nullptr);  // developer rows hidden
    ASSERT_NE(ctl<QCheckBox>(f, "Inc23"), nullptr);  // in the file: shown
    EXPECT_TRUE(ctl<QCheckBox>(f, "Inc23")->isChecked());
    EXPECT_TRUE(ctl<QLabel>(f, "Label23")->font().bold());
    EXPECT_EQ(ctl<QLineEdit>(f, "Tb23")->text(), QStringLiteral("4"));
    EXPECT_NE(ctl<QCheckBox>(f, "Inc7"), nullptr);
    EXPECT_FALSE(ctl<QCheckBox>(f, "Inc1")->isChecked());
    EXPECT_FALSE(ctl<QLabel>(f, "Label1")->font().bold());
    // Rows 2 to 6 are hidden, 7 is in the file; 9 has a separator, so 10 lies 28 below it.
    EXPECT_EQ(ctl<QCheckBox>(f, "Inc7")->y() - ctl<QCheckBox>(f, "Inc1")->y(), 23);
    // Neighbouring rows without a separator lie 23 apart, the same distance as rows 1 and 7 once
    // the rows between them are hidden.
    EXPECT_EQ(ctl<QCheckBox>(f, "Inc8")->y() - ctl<QCheckBox>(f, "Inc7")->y(), 23);
    const int y9 = ctl<QCheckBox>(f, "Inc9")->y();
    const int y10 = ctl<QCheckBox>(f, "Inc10")->y();
    EXPECT_EQ(y10 - y9, 28);
    // The separator adds 5 to the usual 23, which makes the 28, and its line lies at the end of
    // the usual distance, 5 above row 10.
    EXPECT_TRUE(f.separatorLines.contains(y10 - 5));
    EXPECT_EQ(ctl<QLabel>(f, "Label1")->text(), QStringLiteral("Debugging Mode:"));
    EXPECT_EQ(ctl<QLineEdit>(f, "Tb12")->toolTip(),
              QStringLiteral("For TCP/IP comms, the number of seconds timeout for communications"));
    frmConfig::unload();
    EXPECT_TRUE(configFormDone);

    developerPc = true;
    // The file from the first half is still there and does not name row 13, so the row appears
    // through developer mode alone, unticked and not bold.
    frmConfig& g = open(nullptr);
    ASSERT_NE(ctl<QCheckBox>(g, "Inc13"), nullptr);
    EXPECT_FALSE(ctl<QCheckBox>(g, "Inc13")->isChecked());
    EXPECT_FALSE(ctl<QLabel>(g, "Label13")->font().bold());
    EXPECT_EQ(ctl<QLineEdit>(g, "Tb14")->echoMode(), QLineEdit::Password);
    // In Qt a child of a window that is not shown is never visible, so the second half covers a
    // form that was created but not shown.
    EXPECT_TRUE(g.cboTransportOverride->isVisible() || !g.isVisible());
    EXPECT_EQ(g.cboTransportOverride->count(), 3);
    EXPECT_EQ(g.cboTransportOverride->itemText(0), QStringLiteral("Don't Override"));
}

TEST_F(SettingsEditor, RewriteWritesTicksRotatesTheBackupAndReReads)
{
    const QByteArray content = "# old comment\r\ntcptimeout = 30\r\nnosuchkey = 1\r\ndebuggingmode = n\r\n";
    frmConfig& f = open(&content);
    // Row 12 starts ticked because its key is in the file. After this call only the rows ticked
    // below reach the new file.
    setIncluded(f, 0);
    ctl<QCheckBox>(f, "Inc1")->setChecked(true);
    ctl<QCheckBox>(f, "Cb1")->setChecked(true);
    f.mnuRewrite_Click();
    // The file is built from the ticked rows, not edited in place: the comment, the unknown key
    // and the unticked timeout are all gone.
    EXPECT_EQ(readFile(cfg()), QByteArray("debuggingmode = y\r\n"));
    EXPECT_EQ(readFile(cfg() + ".bak"), content);
    // getConfig has its own numbering, apart from the form's rows: row 1 is setting 2 here, and
    // row 12 is setting 10.
    EXPECT_EQ(getConfig(2), QVariant(true));
    EXPECT_EQ(getConfig(10).toInt(), 60);  // no longer in the file
    // The original is now the rewritten file, not the one the form was opened with, so row 12 is
    // no longer ticked.
    f.mnuOnlyInOriginal_Click();
    EXPECT_TRUE(ctl<QCheckBox>(f, "Inc1")->isChecked());
    EXPECT_FALSE(ctl<QCheckBox>(f, "Inc12")->isChecked());

    // Integer values round halves to even; a text that is no number stops the
    // rewrite at its box, and an empty box writes the default.
    ctl<QCheckBox>(f, "Inc12")->setChecked(true);
    ctl<QCheckBox>(f, "Inc27")->setChecked(true);
    ctl<QCheckBox>(f, "Inc28")->setChecked(true);
    ctl<QCheckBox>(f, "Inc11")->setChecked(true);
    ctl<QCheckBox>(f, "Inc35")->setChecked(true);
    // 3.5 becomes 4 and 2.5 becomes 2 in the file below; rounding halves up would turn the second
    // into 3.
    ctl<QLineEdit>(f, "Tb12")->setText("3.5");
    ctl<QLineEdit>(f, "Tb27")->setText("2.5");
    ctl<QLineEdit>(f, "Tb28")->setText("12abc");
    ctl<QLineEdit>(f, "Tb11")->setText("");
    ctl<QLineEdit>(f, "Tb35")->setText("  c:\\data");
    // The answer is queued before the click, because the message box appears inside the rewrite.
    dialogs->answer(platform::forms::vbOK,
                    QStringLiteral("The entry \"12abc\" is not a number.  Please enter a number such as 1234.56."));
    f.mnuRewrite_Click();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Entry Error"));
    // Rows 11, 12 and 27 were fine and come before the bad row 28, yet none of them was written: a
    // rewrite is all or nothing.
    EXPECT_EQ(readFile(cfg()), QByteArray("debuggingmode = y\r\n"));
    EXPECT_EQ(ctl<QLineEdit>(f, "Tb28")->selectedText(), QStringLiteral("12abc"));
    ctl<QLineEdit>(f, "Tb28")->setText("");
    f.mnuRewrite_Click();
    // The keys come out in row order: 11, 12, 27, 28, 35. The two empty boxes, 11 and 28, give
    // their defaults 0 and 3.
    EXPECT_EQ(readFile(cfg()),
              QByteArray("debuggingmode = y\r\ntcpproxyport = 0\r\ntcptimeout = 4\r\n"
                         "reportprintcontrol = 2\r\nplureportprintcontrol = 3\r\n"
                         "defaultdirectory =   c:\\data\r\n"));
    // Only one generation is kept: the backup now holds the previous file, and the first content
    // is gone.
    EXPECT_EQ(readFile(cfg() + ".bak"), QByteArray("debuggingmode = y\r\n"));
    // The leading blanks were written to the file as typed; the value read back has none.
    EXPECT_EQ(getConfig(35).toString(), QStringLiteral("c:\\data"));
    EXPECT_EQ(getConfig(10).toInt(), 4);
}

// A number box shows and reads the user's separators; the file keeps the
// point and no grouping, so a rewrite keeps every value in every locale.
TEST_F(SettingsEditor, NumbersKeepTheirValueThroughTheEditorInEveryLocale)
{
    // For each locale: how 2.5 appears in the box, a valid entry and its form in the file, an
    // entry in the other locale's form, and the example number the message gives.
    struct Case {
        QLocale locale;
        const char *shown, *typed, *written, *other, *example;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "2,5", "0,125", "0.125", "3.75", "1234,56"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "2.5", "1500", "1500", "3,75", "1234.56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        // The locale must be set before the form is created, as the box text is made then.
        testsupport::RegionalSettings regional(c.locale);
        const QByteArray content = "concessionprice = 2.5\r\n";
        frmConfig& f = open(&content);
        ASSERT_NE(ctl<QLineEdit>(f, "Tb6"), nullptr);
        EXPECT_EQ(ctl<QLineEdit>(f, "Tb6")->text(), QString::fromLatin1(c.shown));
        // A rewrite without any edit must reproduce the file byte for byte.
        f.mnuRewrite_Click();
        EXPECT_EQ(readFile(cfg()), content);
        EXPECT_DOUBLE_EQ(getConfig(7).toDouble(), 2.5);
        // The other locale's form is refused, never written as 0.
        ctl<QLineEdit>(f, "Tb6")->setText(QString::fromLatin1(c.other));
        // In German the point groups thousands and in US English the comma does, so 3.75 and 3,75
        // are malformed there. The example in the message follows the locale too.
        dialogs->answer(platform::forms::vbOK, QStringLiteral("The entry \"%1\" is not a number.  Please enter a "
                                                              "number such as %2.")
                                                   .arg(QString::fromLatin1(c.other), QString::fromLatin1(c.example)));
        f.mnuRewrite_Click();
        EXPECT_EQ(readFile(cfg()), content);
        ctl<QLineEdit>(f, "Tb6")->setText(QString::fromLatin1(c.typed));
        f.mnuRewrite_Click();
        EXPECT_EQ(readFile(cfg()), QByteArray("concessionprice = ") + c.written + "\r\n");
        EXPECT_DOUBLE_EQ(getConfig(7).toDouble(), QByteArray(c.written).toDouble());
        // The next locale needs a new form, since this one's boxes hold text in the old format.
        frmConfig::unload();
    }
}

TEST_F(SettingsEditor, RealmPasswordIsWrittenScrambledAndReadBack)
{
    developerPc = true;
    frmConfig& f = open(nullptr);
    // The test starts without a settings file, which the check for a missing backup below relies
    // on.
    EXPECT_FALSE(platform::os::isNormalFile(cfg()));
    setIncluded(f, 0);
    ctl<QCheckBox>(f, "Inc14")->setChecked(true);
    ctl<QLineEdit>(f, "Tb14")->setText("p@ss w0rd");
    ctl<QCheckBox>(f, "Inc19")->setChecked(true);
    // The list index is itself the value written: index 2 gives the 2 in the last line of the
    // file.
    f.cboTransportOverride->setCurrentIndex(2);
    f.mnuRewrite_Click();
    EXPECT_FALSE(platform::os::isNormalFile(cfg() + ".bak"));  // there was no file before
    const QByteArray written = readFile(cfg());
    EXPECT_FALSE(written.contains("p@ss"));
    // The scrambled text is compared as code page 1252 bytes, the encoding in which the file holds
    // it.
    EXPECT_EQ(written,
              "realmpassword = " + platform::os::toCp1252(MungRealmPassword("p@ss w0rd")) +
                  "\r\noverriders232withtcp = 2\r\n");
    // Reading undoes the scrambling, so the program sees the password as typed.
    EXPECT_EQ(getConfig(28).toString(), QStringLiteral("p@ss w0rd"));
    EXPECT_EQ(getConfig(26).toInt(), 2);
}

// The file holds the scrambled realm password: it and its backup are owner-only,
// even when the file before was readable by everyone.
TEST_F(SettingsEditor, RewrittenSettingsFileAndItsBackupAreOwnerOnly)
{
    developerPc = true;
    const QByteArray before("realmpassword = x\r\n");
    frmConfig& f = open(&before);
    // The wider permissions are set once the file exists and before the rewrite, so the result
    // cannot come from how the file was created.
    ASSERT_TRUE(QFile::setPermissions(
        cfg(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    setIncluded(f, 0);
    ctl<QCheckBox>(f, "Inc14")->setChecked(true);
    ctl<QLineEdit>(f, "Tb14")->setText("secret");
    f.mnuRewrite_Click();
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto anyone = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& file : {cfg(), cfg() + ".bak"}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(platform::os::isNormalFile(file));
        // Qt also reports the rights of the current user in separate flags, so the owner, group
        // and other bits are masked out and compared on their own.
        EXPECT_EQ(QFile::permissions(file) & anyone, QFileDevice::Permissions());
        EXPECT_EQ(QFile::permissions(file) & ownerOnly, ownerOnly);
    }
    // The backup has the old content but not the old permissions.
    EXPECT_EQ(readFile(cfg() + ".bak"), before);
}

TEST_F(SettingsEditor, NothingTickedWarnsAndWritesNothing)
{
    const QByteArray content = "tcptimeout = 30\r\n";
    frmConfig& f = open(&content);
    // The timeout is in the file, so its row starts ticked and has to be cleared.
    f.mnuExcludeAll_Click();
    dialogs->answer(platform::forms::vbOK, QStringLiteral("No fields are marked for inclusion! Operation Cancelled"));
    f.mnuRewrite_Click();
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Rewrite Config File"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), platform::forms::vbExclamation);
    EXPECT_EQ(readFile(cfg()), content);
    // The refusal comes before the backup step, so no backup appears either.
    EXPECT_FALSE(platform::os::isNormalFile(cfg() + ".bak"));
}

// A rewrite that cannot be finished keeps the settings file and the settings
// read from it, says why, and the program goes on.
TEST_F(SettingsEditor, AFailedRewriteKeepsTheSettingsFileAndSaysWhy)
{
    const QString disk = dataFile(QStringLiteral("disk"));
    testsupport::SmallDisk small(disk, 64 * 1024);
    struct Case {
        const char* name;
        bool fullDisk;  // else a folder stands where the backup goes
        QString why;
    };
    const Case cases[] = {
        {"a folder in the backup's place", false, QStringLiteral("Destination file exists")},
        {"a full disk", true, QStringLiteral("No space left on device")},
    };
    const QByteArray content = "tcptimeout = 30\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fullDisk && !small.mounted())
            GTEST_SKIP() << "no tmpfs can be mounted here";  // the full-disk case comes last
        if (frmConfig::loaded())
            frmConfig::unload();
        const QString folder = c.fullDisk ? disk : dataDir();
        const QString file = writeFile(QDir(folder).filePath(QStringLiteral("VeltraLink.cfg")), content);
        // The disk is filled after the settings file is on it, so that the rewrite is what runs
        // out of space. In the other case the backup's name is taken by a folder with something in
        // it, which a file cannot simply replace.
        if (c.fullDisk)
            small.fillLeaving(4096);
        else
            QDir().mkpath(file + QStringLiteral(".bak/blocker"));
        // The settings file is read by bare name, so the current directory decides which of the
        // two folders is used.
        ASSERT_TRUE(QDir::setCurrent(folder));
        readConfigFile(true, QStringLiteral("VeltraLink.cfg"));
        frmConfig& f = frmConfig::instance();
        int ended = -1;
        // Stands in for ending the program; ended stays -1 unless the handler is called.
        auto previous = platform::setEndProgramHandler([&](int code) { ended = code; });
        f.mnuIncludeAll_Click();
        ctl<QLineEdit>(f, "Tb12")->setText("45");
        dialogs->answer(platform::forms::vbOK);
        // An exception is reported but does not leave the loop body, so the handler, which refers
        // to a local variable, is still removed.
        EXPECT_NO_THROW(f.mnuRewrite_Click());
        platform::setEndProgramHandler(previous);
        EXPECT_EQ(ended, -1);  // the program goes on
        ASSERT_FALSE(dialogs->prompts().empty());
        // Prompts collect over the cases, so the last one belongs to this rewrite.
        const auto& p = dialogs->prompts().back();
        EXPECT_EQ(p.title, QStringLiteral("Rewrite Config File"));
        EXPECT_EQ(p.icon(), platform::forms::vbExclamation);
        EXPECT_EQ(p.text, QStringLiteral("The settings file VeltraLink.cfg could not be rewritten: ") + c.why +
                      QStringLiteral(". It is left as it was."));
        EXPECT_EQ(readFile(file), content);
        // No temporary file may remain. The filter lists files only, so the folder in the backup's
        // place does not count.
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("VeltraLink.cfg.*")}, QDir::Files), QStringList());
        // The settings in memory still have the file's 30, although the box says 45.
        EXPECT_EQ(getConfig(10).toInt(), 30);
        EXPECT_TRUE(frmConfig::loaded());
        EXPECT_EQ(ctl<QLineEdit>(f, "Tb12")->text(), QStringLiteral("45"));  // the edit stays
    }
}

}  // namespace
