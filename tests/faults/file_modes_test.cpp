// The kit's files hold trace data: owner-only, and written where the user can
// write when the program folder is read-only.

#include "kit_fixture.h"

#include "faults/fs_error_log.h"
#include "faults/mod_fail_safe.h"

#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

using namespace faults;

namespace {

// The permission bits alone, without file type or set-id bits. A failed stat gives 07777, which no
// masked mode can equal, so a missing file fails the comparison.
unsigned modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 07777;
    return st.st_mode & 0777;
}

}  // namespace

TEST_F(KitTest, ErrorLogAndCircularLogAreCreatedOwnerOnly)
{
    // Under this mask an ordinary file made with 0666 would come out as 0644, so 0600 must come
    // from the kit itself.
    const mode_t old = ::umask(022);
    writeIni("[log file]\nWrite To Disk=1\nCapture To Disk=1\nLog File=trace.log\nCircularLog=1\n");
    fsSTART();
    pfWriteErrorLog();
    ::umask(old);
    ASSERT_TRUE(QFileInfo::exists(errorLogPath));
    ASSERT_TRUE(QFileInfo::exists(circularLogPath));
    EXPECT_EQ(modeOf(errorLogPath), 0600u);
    EXPECT_EQ(modeOf(circularLogPath), 0600u);
}

TEST_F(KitTest, ReadOnlyProgramFolderSendsTheErrorLogToTheWorkingFolder)
{
    // Skipped where the folder cannot be made read-only.
    testsupport::ReadOnlyFolder readOnly(programDir());
    if (!readOnly.active())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    fsSTART();
    // fsSTART has already settled on the other path, before anything is written.
    EXPECT_EQ(errorLogPath, dataFile(QStringLiteral("VeltraLinkError.log")));
    pfWriteErrorLog();
    EXPECT_TRUE(QFileInfo::exists(errorLogPath));
}
