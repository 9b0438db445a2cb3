// The imports when the site database's storage fails under them (another
// process reading it, another process holding it exclusively, a full disk):
// the message says so with the database's reason, the table stays as it was,
// the program keeps running, and once the fault is gone the import works.

#include "fault_fixture.h"
#include "import_fixture.h"

#include "common/config.h"
#include "common/local_names.h"
#include "database/database_access.h"
#include "platform/dao/storage_faults.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <algorithm>
#include <functional>
#include <vector>

using namespace platform::forms;
using testsupport::StorageFault;

namespace {

// Calls seen with each widget about to be painted while it lives.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void(QWidget*)> seen) : seen_(std::move(seen)) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType())
            seen_(static_cast<QWidget*>(o)->window());
        return false;
    }

private:
    std::function<void(QWidget*)> seen_;
};

class ImportFaults : public StorageFaultFixture<ImportFixture> {
protected:
    void SetUp() override
    {
        StorageFaultFixture::SetUp();
        if (IsSkipped())
            return;
        ConfigValues[1] = QStringLiteral("PH");
        ConfigValues[7] = 2.0;
        ConfigValues[11] = 9999;
        mainWindow().menu(QStringLiteral("mnuImportWexaPharmacyData"))->setVisible(true);
    }
};

TEST_P(ImportFaults, EveryImportSaysWhyAndKeepsTheTable)
{
    struct Case {
        const char* menuItem;
        const char* what;  // in the messages
        QByteArray file;
        QString done;  // the success message for file
        std::function<QStringList()> table;
    };
    const QString products = dataFile(QStringLiteral("products.csv"));
    const QString departments = dataFile(QStringLiteral("departments.csv"));
    const QString pharmacy = dataFile(QStringLiteral("Pharmacy.txt"));
    const Case cases[] = {
        {"mnuImportProductData", "Product", "Code,Dept,Description1\r\n11,2,NEW\r\n12,2,NEW\r\n",
         QStringLiteral("VeltraLink database successfully updated from [") + products + QStringLiteral("]."),
         [this] { return codes(); }},
        {"mnuImportDepartmentData", "Department", "DeptNum,Description\r\n5,NEW\r\n",
         QStringLiteral("VeltraLink database successfully updated from [") + departments + QStringLiteral("]."),
         [this] {
             QStringList out;
             for (const QStringList& row : this->departments())
                 out << row.join(QLatin1Char('|'));
             return out;
         }},
        {"mnuImportWexaPharmacyData", "Wexa Pharmacy", "123,A1,PARACETAMOL 500MG TABS,1,4.95\r\n",
         QStringLiteral("VeltraLink database successfully updated from Wexa Pharmacy Data File."),
         [this] { return codes(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menuItem);
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        exec(QStringLiteral("DELETE FROM tblDepartments"));
        addProduct({{"Code", "77"}, {"DeptNum", 4}, {"Description1", "KEEP"}});
        addDepartment({{"DeptNum", 4}, {"DEPTDescription", "KEEP"}});
        const QString file = QString::fromLatin1(c.menuItem) == QLatin1String("mnuImportProductData") ? products
            : QString::fromLatin1(c.menuItem) == QLatin1String("mnuImportDepartmentData")             ? departments
                                                                                                      : pharmacy;
        writeFile(file, c.file);
        const QStringList before = c.table();
        const int number = GetParam() == StorageFault::FullDisk ? 3026 : 3260;
        fault_->arm(currentDatabasePath);
        dialogs->answerOpen(file);
        dialogs->answer(vbOK,
                        QStringLiteral("VeltraLink encountered error (%1) during %2 Import. The table is "
                                       "unchanged: %3.")
                            .arg(number)
                            .arg(QString::fromLatin1(c.what), fault_->writerReason()));
        trigger(c.menuItem);
        fault_->release();
        EXPECT_EQ(c.table(), before);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
        EXPECT_EQ(endedWith, -1);

        // The fault gone, the same file imports.
        dialogs->answerOpen(file);
        dialogs->answer(vbOK, c.done);
        trigger(c.menuItem);
        EXPECT_NE(c.table(), before);
    }
}

// The product export only reads the database: a reader does not stop it; an
// exclusive lock does, and so does a full disk under the file.
TEST_P(ImportFaults, AnExportThatFailsSaysWhy)
{
    addProduct({{"Code", "77"}, {"DeptNum", 4}, {"Description1", "KEEP"}});
    if (GetParam() == StorageFault::FullDisk)
        dataDirectory = QFileInfo(currentDatabasePath).absolutePath();
    const QString path = QDir(dataDirectory).filePath(QStringLiteral("VeltraLinkProducts.csv"));
    const QString failed = QStringLiteral("Exporting data to file ") + path + QStringLiteral(" was not successful ");
    const QString expected = GetParam() == StorageFault::Reader
        ? QStringLiteral("Basic product data has been exported to the comma delimited file ") + path + QLatin1Char('.')
        : GetParam() == StorageFault::Exclusive
        ? failed + QStringLiteral("(Error 3260).  The database is in use by another program: ") +
            testsupport::StorageFaults::kLocked + QStringLiteral(".  Nothing has been changed; please try again later.")
        : failed + QStringLiteral("(Error 61).  The disk is full.");
    fault_->arm(currentDatabasePath);
    dialogs->answer(vbOK, expected);
    trigger("mnuExportProducts");
    fault_->release();
    EXPECT_EQ(dialogs->prompts().size(), 1u);
    EXPECT_EQ(endedWith, -1);
    EXPECT_EQ(QFile::exists(path), GetParam() == StorageFault::Reader);
}

// An import that waits for a database another program holds: its window is
// on the screen, saying what it waits for, before the wait holds the event
// loop (no paint can come during it), so at least the busy wait before the
// message that ends the import.
class ImportWait : public StorageFaultFixture<ImportFixture> {};

TEST_P(ImportWait, TheWindowIsDrawnAndSaysWhatItWaitsForBeforeTheWait)
{
    const QString file = dataFile(QStringLiteral("products.csv"));
    writeFile(file, "Code,Dept,Description1\r\n11,2,NEW\r\n");
    struct Painted {
        qint64 at;
        QString info;
    };
    std::vector<Painted> paints;
    QElapsedTimer clock;
    clock.start();
    PaintWatch watch([&](QWidget* w) {
        if (w->objectName() != QLatin1String("frmRVProgress"))
            return;
        QStringList texts;
        for (const QLabel* l : w->findChildren<QLabel*>())
            texts << l->text();
        paints.push_back({clock.elapsed(), texts.join(QLatin1Char('|'))});
    });
    const QString waiting = QStringLiteral("Waiting for the database (another program may be using it) . . .");
    fault_->arm(currentDatabasePath);
    dialogs->answerOpen(file);
    qint64 messageAt = -1;
    dialogs->answer(vbOK, QStringLiteral("during Product Import"), [&] { messageAt = clock.elapsed(); });
    trigger("mnuImportProductData");
    fault_->release();
    ASSERT_GE(messageAt, 0);
    const auto drawn = std::find_if(paints.begin(), paints.end(),
                                    [&](const Painted& p) { return p.info.contains(waiting); });
    ASSERT_NE(drawn, paints.end()) << "the window was never drawn saying what it waits for";
    EXPECT_GE(messageAt - drawn->at, platform::dao::busyTimeout() - 10);
}

INSTANTIATE_TEST_SUITE_P(HeldDatabase, ImportWait, ::testing::Values(StorageFault::Exclusive),
                         [](const ::testing::TestParamInfo<StorageFault>& i) {
                             return testsupport::storageFaultName(i.param);
                         });

INSTANTIATE_TEST_SUITE_P(Faults, ImportFaults,
                         ::testing::Values(StorageFault::Reader, StorageFault::Exclusive, StorageFault::FullDisk),
                         [](const ::testing::TestParamInfo<StorageFault>& i) {
                             return testsupport::storageFaultName(i.param);
                         });

}  // namespace
