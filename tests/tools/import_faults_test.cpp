// The imports when the site database's storage fails under them (another
// process reading it, another process holding it exclusively, a full disk):
// the message says so with the database's reason, the table stays as it was,
// the program keeps running, and once the fault is gone the import works.

#include "fault_fixture.h"
#include "import_fixture.h"

#include "common/config.h"
#include "database/database_access.h"

using namespace platform::forms;
using testsupport::StorageFault;

namespace {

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

INSTANTIATE_TEST_SUITE_P(Faults, ImportFaults,
                         ::testing::Values(StorageFault::Reader, StorageFault::Exclusive, StorageFault::FullDisk),
                         [](const ::testing::TestParamInfo<StorageFault>& i) {
                             return testsupport::storageFaultName(i.param);
                         });

}  // namespace
