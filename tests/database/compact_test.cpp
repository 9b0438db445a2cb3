// Compaction through a scratch file: confirmation, refusal, failure texts and
// a failure between the copy and its rename.

#include "db_fixture.h"

#include "database/database_compact.h"
#include "platform/forms/msgbox.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform::forms;

namespace {

// Fifty numbered products give the tests something to count, and a last row to read back, after
// the file has been rewritten.
class Compact : public dbtest::SiteDatabase {
protected:
    void SetUp() override
    {
        SiteDatabase::SetUp();
        QStringList sql{QStringLiteral("CREATE TABLE tblPluRetail (Code LONG, Description1 TEXT(40))")};
        // arg() replaces both %1 marks with the same number, so i = 50 gives the row (50, 'Item
        // 50').
        for (int i = 1; i <= 50; ++i)
            sql << QStringLiteral("INSERT INTO tblPluRetail VALUES (%1, 'Item %1')").arg(i);
        createDatabase(QStringLiteral("VeltraLink.mdb"), sql);
    }
    // Compaction writes its copy under this name beside the database and then renames it over the
    // original, so the file must be gone after success and failure alike.
    QString scratch() const { return dataFile(QStringLiteral("Compacted.mdb")); }
};

TEST_F(Compact, CancelAtTheQuestionChangesNothing)
{
    ASSERT_TRUE(OpenVeltraDbase(false));
    const QByteArray before = readFile(sitePath);
    dialogs->answer(vbCancel, QStringLiteral("Please confirm you wish to Compact the Veltra Link Database."));
    // Cancelling counts as true, not as a failure, and the open database is left open.
    EXPECT_TRUE(CompactOrRepairTheSecureDatabase(false, false, true, sitePath, QString()));
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_EQ(readFile(sitePath), before);
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Compact Database"));
    // The second button is Cancel, so pressing Enter without reading does not start a compaction.
    EXPECT_EQ(dialogs->prompts()[0].buttons, vbOKCancel + vbQuestion + vbDefaultButton2);
}

TEST_F(Compact, ConfirmedCompactionKeepsRowsShowsSuccessAndReopensShared)
{
    // A scratch file from an earlier run must not block this one or find its way into the result.
    writeFile(scratch(), "left by an interrupted run");
    // Answers are used in order: the first confirms the question, the second closes the success
    // message.
    dialogs->answer(vbOK);
    dialogs->answer(vbOK, QStringLiteral("The Veltra Link database has been successfully compacted."));
    EXPECT_TRUE(CompactOrRepairTheSecureDatabase(false, false, true, sitePath, QString()));
    EXPECT_TRUE(DatabaseIsOpen);
    EXPECT_FALSE(DatabaseOpenExclusive);
    EXPECT_FALSE(QFile::exists(scratch()));
    // Closed first so that the rows are counted through a fresh handle on the compacted file.
    CloseVeltraDbase();
    EXPECT_EQ(rowCount(sitePath, QStringLiteral("tblPluRetail")), 50);
}

TEST_F(Compact, UnconditionalSuccessShowsNothing)
{
    // With the second flag true and the third false, neither a question nor a success message
    // appears. The prefix shows up only in the titles of failure messages.
    EXPECT_TRUE(CompactOrRepairTheSecureDatabase(false, true, false, sitePath, QStringLiteral("VeltraLink startup ")));
    EXPECT_TRUE(dialogs->prompts().empty());
    EXPECT_TRUE(DatabaseIsOpen);
}

TEST_F(Compact, RefusedWhileAnotherProcessHoldsTheDatabase)
{
    // Even a shared user stops the compaction, because replacing the file needs it to be free of
    // others.
    dbtest::OtherProcess other(sitePath, false);
    const QByteArray before = readFile(sitePath);
    dialogs->answer(vbOK,
                    QStringLiteral("The Compaction has been cancelled as the database is already open. "
                                   "Please close any open form and try again."));
    EXPECT_FALSE(CompactOrRepairTheSecureDatabase(false, true, false, sitePath, QString()));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Compaction Failed"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbExclamation);
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_EQ(readFile(sitePath), before);
    EXPECT_FALSE(QFile::exists(scratch()));
}

TEST_F(Compact, FailureBetweenCopyAndRenameLeavesTheOriginalWhole)
{
    bool copied = false;
    // The hook runs once the compacted copy is complete but before it replaces the original.
    // Raising an error here stops the work at the last moment when the original is still in place.
    database::beforeCompactedFileReplaces = [&](const QString& path) {
        // Recorded so that the test can tell this failure from one that came before the copy was
        // written, which would also leave the original whole.
        copied = QFile::exists(path);
        platform::raise(61, QStringLiteral("Disk full"));
    };
    dialogs->answer(vbOK,
                    QStringLiteral("The Compaction of the database was not successful as there is not enough "
                                   "space on the disk. The database is unchanged. Veltra Link will now terminate."));
    EXPECT_FALSE(CompactOrRepairTheSecureDatabase(false, true, false, sitePath, QStringLiteral("VeltraLink startup ")));
    EXPECT_TRUE(copied);
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("VeltraLink startup Compact Database Error"));
    EXPECT_EQ(dialogs->prompts()[0].icon(), vbCritical);
    // The message announces the end of the program, so the site database is not reopened.
    EXPECT_FALSE(DatabaseIsOpen);
    EXPECT_EQ(rowCount(sitePath, QStringLiteral("tblPluRetail")), 50);
    EXPECT_EQ(column(sitePath, QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = 50")),
              QStringList{QStringLiteral("Item 50")});
}

TEST_F(Compact, ConditionalFailureTitlesWithoutPrefix)
{
    dialogs->answer(vbOK,
                    QStringLiteral("The Repair of the database was not successful, you may need to restore from "
                                   "a backup."));
    // The first flag changes the wording from Compact to Repair, and the omitted last argument
    // leaves the title without a prefix. The file does not exist, so the attempt must fail.
    EXPECT_FALSE(CompactOrRepairTheSecureDatabase(true, false, false, dataFile(QStringLiteral("Missing.mdb"))));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Repair Database Error"));
}

TEST_F(Compact, CustomerCopyIsCompactedAndTheSiteDatabaseReopened)
{
    const QString copy = createDatabase(QStringLiteral("Customer.mdb"), {QStringLiteral("CREATE TABLE T (A LONG)")});
    ASSERT_TRUE(OpenVeltraDbase(false));
    EXPECT_TRUE(CompactOrRepairTheSecureDatabase(false, true, false, copy));
    ASSERT_TRUE(DatabaseIsOpen);
    // Customer.mdb has only table T, so finding tblPluRetail shows that the site database is open
    // again and not the file just compacted.
    EXPECT_TRUE(findTbl(*TheDatabase, QStringLiteral("tblPluRetail")));
}

}  // namespace

namespace {

// The attributes that replacing a file by rename can lose: the new file starts with the mode,
// owner and group of the process that wrote it.
struct FileFacts {
    unsigned mode = 0;
    uid_t uid = 0;
    gid_t gid = 0;
    bool operator==(const FileFacts&) const = default;
};

FileFacts factsOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    // The mask drops the file-type bits and keeps the permission, set-id and sticky bits: a
    // regular file's 0100640 becomes 0640.
    return {unsigned(st.st_mode & 07777), st.st_uid, st.st_gid};
}

}  // namespace

TEST_F(Compact, CompactedDatabaseKeepsTheModeOwnerAndGroup)
{
    const QByteArray file = QFile::encodeName(sitePath);
    // A mode without access for others differs from what a newly created file commonly gets, so a
    // copy with default permissions would be noticed.
    ASSERT_EQ(::chmod(file.constData(), 0640), 0);
    // As root the file goes to another owner and group, as a shared site's file would.
    if (::geteuid() == 0) {
        // Only root can give a file away. For other users the owner and group checks compare their
        // own ids.
        ASSERT_EQ(::chown(file.constData(), 65534, 65534), 0);
    }
    const FileFacts before = factsOf(sitePath);
    EXPECT_TRUE(CompactOrRepairTheSecureDatabase(false, true, false, sitePath, QString()));
    const FileFacts after = factsOf(sitePath);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.uid, before.uid);
    EXPECT_EQ(after.gid, before.gid);
    CloseVeltraDbase();
    EXPECT_EQ(rowCount(sitePath, QStringLiteral("tblPluRetail")), 50);
}

TEST_F(Compact, DatabaseTheUserCannotWriteIsNotCompacted)
{
    const QString folder = dataFile(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString copy = QDir(folder).filePath(QStringLiteral("Customer.mdb"));
    // The copy has to be made before the folder turns read-only.
    ASSERT_TRUE(QFile::copy(sitePath, copy));
    const QByteArray before = readFile(copy);
    testsupport::ReadOnlyFolder readOnly(folder);
    // Where the restriction does not take hold, the compaction could succeed and the test would
    // prove nothing.
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    dialogs->answer(vbOK,
                    QStringLiteral("The Compaction has been cancelled as you do not have permission to change the "
                                   "database file. The database is unchanged."));
    EXPECT_FALSE(CompactOrRepairTheSecureDatabase(false, true, false, copy, QStringLiteral("VeltraLink startup ")));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("VeltraLink startup Compaction Failed"));
    EXPECT_EQ(readFile(copy), before);
}

TEST_F(Compact, FullDiskLeavesTheDatabaseUnchangedAndSaysWhy)
{
    const QString folder = dataFile(QStringLiteral("disk"));
    // The disk is mounted on the folder before the copy is made; mounting afterwards would hide
    // the file.
    testsupport::SmallDisk disk(folder, 2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const QString copy = QDir(folder).filePath(QStringLiteral("Customer.mdb"));
    ASSERT_TRUE(QFile::copy(sitePath, copy));
    const QByteArray before = readFile(copy);
    // Leaves a quarter of the database's size free, too little for the scratch copy: a 400 KB file
    // would leave 100 KB.
    disk.fillLeaving(before.size() / 4);
    dialogs->answer(vbOK,
                    QStringLiteral("The Compaction of the database was not successful as there is not enough "
                                   "space on the disk. The database is unchanged."));
    // With the second flag false, the same disk-full text comes without the sentence about
    // terminating.
    EXPECT_FALSE(CompactOrRepairTheSecureDatabase(false, false, false, copy, QString()));
    ASSERT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(dialogs->prompts()[0].title, QStringLiteral("Compact Database Error"));
    EXPECT_EQ(readFile(copy), before);
    // The partly written scratch file must be removed, or it would go on taking up the little
    // space left.
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("Compacted.mdb"))));
}
