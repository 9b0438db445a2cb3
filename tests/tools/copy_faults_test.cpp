// The copy when the site database's storage fails under it (another process
// reading it, another process holding it exclusively, a full disk): every
// target's copy fails with the database's reason in the comms log, the
// targets keep their rows and marks, the report says there were errors and
// the program keeps running.

#include "copy_fixture.h"
#include "fault_fixture.h"

#include "app/program_services.h"
#include "common/local_names.h"
#include "common/reg_lookups.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/msgbox.h"

#include <QFile>

using namespace platform::forms;
using testsupport::StorageFault;

namespace {

class CopyFaults : public StorageFaultFixture<CopyFixture> {
protected:
    void SetUp() override
    {
        StorageFaultFixture::SetUp();
        if (IsSkipped())
            return;
        addRegister(QStringLiteral("000012"), 1300, QStringLiteral("Bar"));
        for (const char* t : {"000013", "000014"}) {
            addRegister(QString::fromLatin1(t), 1300);
            insert(QStringLiteral("FreeKey"), QString::fromLatin1(t), 1300, {"KeyNumber", "KeyValue"}, {1, 7});
        }
        insert(QStringLiteral("FreeKey"), QStringLiteral("000012"), 1300, {"KeyNumber", "KeyValue"}, {1, 300});
        exec(QStringLiteral("UPDATE RegisterParameters SET RegisterTicked = Yes WHERE RegisterNumber <> '000012'"));
        lastRegisterNumberUsed = QStringLiteral("000012");
        QFile::remove(logFileName);
    }
    static QStringList logLines()
    {
        QFile f(logFileName);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_P(CopyFaults, EveryTargetFailsWithTheReasonAndKeepsItsRows)
{
    const auto targetRows = [this] {
        return rowsOf(QStringLiteral("FreeKey"), QStringLiteral("000013"), {"KeyNumber", "KeyValue"}) +
            rowsOf(QStringLiteral("FreeKey"), QStringLiteral("000014"), {"KeyNumber", "KeyValue"});
    };
    const QStringList before = targetRows();
    if (fault_->readsFail()) {
        // While the window is open it reads the database, so another process
        // can hold the file only from before: the command says so and opens nothing.
        fault_->arm(currentDatabasePath);
        dialogs->answer(vbOK,
                        QStringLiteral("The database cannot be read now (") + testsupport::StorageFaults::kLocked +
                            QStringLiteral(").  Please try again later."));
        trigger("mnuCopyDataFiles");
        fault_->release();
        EXPECT_FALSE(frmDuplicateData::loaded());
    } else {
        openCopy([&](frmDuplicateData& f) {
            tick(f, 1);
            dialogs->answer(vbOK, QStringLiteral("You are about to overwrite data stored in the database"));
            dialogs->answer(vbOK, QStringLiteral("Copy completed, but there were some errors.  The Log File ("));
            fault_->arm(currentDatabasePath);
            f.cmdCopy->click();
            doEvents();
            fault_->release();
            f.btClose->click();
        });
        // Each target's failure names the reason; nothing says it was copied.
        const QString reason = QStringLiteral(" - Failed [") + fault_->writerReason() + QLatin1Char(']');
        const QStringList lines = logLines();
        for (const char* target : {"000013", "000014"}) {
            const QStringList of = lines.filter(QString::fromLatin1(target));
            ASSERT_FALSE(of.isEmpty()) << target << "\n" << lines.join('\n').toStdString();
            for (const QString& l : of)
                EXPECT_TRUE(l.endsWith(reason)) << l.toStdString();
        }
    }
    EXPECT_EQ(targetRows(), before);
    EXPECT_EQ(count(QStringLiteral("RegisterParameters WHERE RegisterKbdCopied = Yes")), 0);
    EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
    EXPECT_EQ(endedWith, -1);
}

INSTANTIATE_TEST_SUITE_P(Faults, CopyFaults,
                         ::testing::Values(StorageFault::Reader, StorageFault::Exclusive, StorageFault::FullDisk),
                         [](const ::testing::TestParamInfo<StorageFault>& i) {
                             return testsupport::storageFaultName(i.param);
                         });

}  // namespace
