// A user's actions in the windows while the site database's storage fails:
// another process reading it (a write's commit waits, then fails busy),
// another process holding it exclusively (reads fail too) or a full disk.
// The action says so in a message with the database's reason, what it wrote is
// rolled back, the window and the user's entry stay as they were and the
// program goes on; once the fault has gone the same action works.

#include "editor_fixture.h"
#include "fault_fixture.h"

#include "app/frm_main.h"
#include "app/frm_reg_select.h"
#include "comms_runs/run_globals.h"
#include "link/comms_results.h"
#include "send/memory_image.h"
#include "database/database_access.h"
#include "editors/departments/frm_departments.h"
#include "editors/products/frm_products39.h"
#include "editors/register_settings/fr_comm_settings.h"
#include "editors/tcp_config/frm_tcp_config.h"
#include "tools/frm_delete_data.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::forms;
using testsupport::StorageFault;

namespace {

class HeldDatabase : public StorageFaultFixture<EditorData> {
public:
    // For the table's actions.
    using StorageFaultFixture::fault_;
    using EditorData::addDepartment;
    using EditorData::addLayout;
    using EditorData::addRegister;
    using EditorData::count;
    using EditorData::dialogs;
    using EditorData::exec;
    using EditorData::gridColumn;
    using EditorData::makeReady;
    using EditorData::modals;
    using EditorData::openModal;

protected:
    void SetUp() override
    {
        StorageFaultFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addDepartment(2);
        addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
    }
    // Each action starts on the same two products and the department without a description.
    void freshRows()
    {
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        exec(QStringLiteral("UPDATE tblDepartments SET DEPTDescription = NULL"));
        addProduct(QStringLiteral("7"), QStringLiteral("Seven"));
        addProduct(QStringLiteral("8"), QStringLiteral("Eight"));
    }
    void TearDown() override
    {
        frmProducts39::unload();
        frmDepartments::unload();
        frmRegSelect::unload();
        frCommSettings::unload();
        frmTcpConfig::unload();
        frmDeleteData::unload();
        StorageFaultFixture::TearDown();
    }

public:

    // Runs a user's action while the fault lasts. One that writes fails under
    // every fault, one that only reads under an exclusive lock alone: its
    // message names the database's reason, and nothing else is asked.
    bool underFault(bool writes, const std::function<void()>& action)
    {
        const bool fails = writes || fault_->readsFail();
        // Answers queued before are for the action's own questions.
        const size_t before = dialogs->prompts().size() + dialogs->pending();
        fault_->arm(currentDatabasePath);
        if (fails)
            dialogs->answer(vbOK, message(writes ? fault_->writerReason() : testsupport::StorageFaults::kLocked));
        action();
        fault_->release();
        EXPECT_EQ(dialogs->pending(), 0u);
        EXPECT_EQ(dialogs->prompts().size(), before + (fails ? 1 : 0));
        EXPECT_EQ(endedWith, -1);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
        EXPECT_EQ(mousePointer(), vbDefault);
        return fails;
    }
    static QString message(const QString& reason)
    {
        const QString cause = reason == testsupport::StorageFaults::kFull
            ? QStringLiteral("The database cannot be written: ")
            : QStringLiteral("The database is in use by another program: ");
        return cause + reason + QStringLiteral(".  Nothing has been changed; please try again later.");
    }
    QVariant stored(const QString& sql) { return value(sql); }

    // The user leaves box, holding text, by Tab while the fault lasts: its
    // check reads the database. Under an exclusive lock the check fails with
    // the database's reason and the focus stays; once the lock has gone the
    // same Tab runs the check again, which refuses the number (refusal).
    void leaveCheckedBox(QWidget* box, const QString& text, const QString& refusal)
    {
        box->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, text);
        if (!fault_->readsFail())
            dialogs->answer(vbOK, refusal);
        underFault(false, [&] { QTest::keyClick(box, Qt::Key_Tab); });
        EXPECT_EQ(QApplication::focusWidget(), box);
        if (!fault_->readsFail())
            return;
        dialogs->answer(vbOK, refusal);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(dialogs->pending(), 0u);
        EXPECT_EQ(QApplication::focusWidget(), box);
    }

    // The product editor opened from the main window's button, act on it, closed.
    void inProducts(const std::function<void(frmProducts39&)>& act)
    {
        modals->onModal(QStringLiteral("frmProducts39"), [act](Form& form) {
            auto& f = static_cast<frmProducts39&>(form);
            makeReady(f);
            act(f);
            f.btClose->click();
        });
        frmMain::instance().cmdEditProducts->click();
        EXPECT_EQ(modals->pending(), 0u);
    }
    void inDepartments(const std::function<void(frmDepartments&)>& act)
    {
        modals->onModal(QStringLiteral("frmDepartments"), [act](Form& form) {
            auto& f = static_cast<frmDepartments&>(form);
            makeReady(f);
            act(f);
            f.btClose->click();
        });
        frmMain::instance().cmdEditDepartments->click();
        EXPECT_EQ(modals->pending(), 0u);
    }
};

struct Action {
    const char* name;
    bool writes;
    void (*run)(HeldDatabase& t);
};

// clang-format off
const Action kActions[] = {
    {"product editor: Ok of an edit", true, [](HeldDatabase& t) {
        t.inProducts([&](frmProducts39& f) {
            f.btEdit->click();
            f.txtDesc(1).setText(QStringLiteral("Changed"));
            const bool failed = t.underFault(true, [&] { f.btEdit->click(); });
            ASSERT_TRUE(failed);
            // The entry is still open with the user's text; the grid and the row are as they were.
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
            EXPECT_EQ(f.txtDesc(1).Text(), QStringLiteral("Changed"));
            EXPECT_EQ(f.vsFgProd->TextMatrix(1, 1), QStringLiteral("Seven"));
            EXPECT_EQ(f.vsFgProd->Redraw(), FlexGrid::flexRDBuffered);
            EXPECT_EQ(t.stored(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '7'")),
                      QVariant(QStringLiteral("Seven")));
            f.btEdit->click();
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
            EXPECT_EQ(f.vsFgProd->TextMatrix(1, 1), QStringLiteral("Changed"));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '7'")),
                      QVariant(QStringLiteral("Changed")));
        });
    }},
    {"product editor: Ok of an addition", true, [](HeldDatabase& t) {
        t.inProducts([&](frmProducts39& f) {
            f.btAdd->click();
            f.mebCode->setText(QStringLiteral("42"));
            f.txtDesc(1).setText(QStringLiteral("Added"));
            ASSERT_TRUE(t.underFault(true, [&] { f.btAdd->click(); }));
            EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Ok"));
            EXPECT_EQ(f.mebCode->Text(), QStringLiteral("42"));
            EXPECT_EQ(f.txtDesc(1).Text(), QStringLiteral("Added"));
            EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 2);
            EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), (QStringList{"7", "8"}));
            f.btAdd->click();
            EXPECT_EQ(f.btAdd->Caption(), QStringLiteral("&Add"));
            EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), (QStringList{"7", "8", "42"}));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '42'")),
                      QVariant(QStringLiteral("Added")));
        });
    }},
    {"product editor: Delete", true, [](HeldDatabase& t) {
        t.inProducts([&](frmProducts39& f) {
            t.dialogs->answer(vbYes, QStringLiteral("Please confirm deletion of Code: 7"));
            ASSERT_TRUE(t.underFault(true, [&] { f.btDelete->click(); }));
            EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), (QStringList{"7", "8"}));
            EXPECT_EQ(f.vsFgProd->Redraw(), FlexGrid::flexRDBuffered);
            EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 2);
            t.dialogs->answer(vbYes, QStringLiteral("Please confirm deletion of Code: 7"));
            f.btDelete->click();
            EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), QStringList{"8"});
            EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 1);
        });
    }},
    {"department editor: Ok of an edit", true, [](HeldDatabase& t) {
        t.inDepartments([&](frmDepartments& f) {
            f.btEdit->click();
            f.txtDesc->setText(QStringLiteral("Drinks"));
            ASSERT_TRUE(t.underFault(true, [&] { f.btEdit->click(); }));
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
            EXPECT_EQ(f.txtDesc->Text(), QStringLiteral("Drinks"));
            EXPECT_EQ(f.vsFgDept->TextMatrix(1, 1), QString());
            EXPECT_TRUE(t.stored(QStringLiteral("SELECT DEPTDescription FROM tblDepartments")).isNull());
            f.btEdit->click();
            EXPECT_EQ(f.vsFgDept->TextMatrix(1, 1), QStringLiteral("Drinks"));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT DEPTDescription FROM tblDepartments")),
                      QVariant(QStringLiteral("Drinks")));
        });
    }},
    {"register window: Save Details", true, [](HeldDatabase& t) {
        t.modals->onModal(QStringLiteral("frCommSettings"), [&](Form& form) {
            auto& f = static_cast<frCommSettings&>(form);
            HeldDatabase::makeReady(f);
            f.btChangeDetails->click();
            f.tbRegisterName->setText(QStringLiteral("Bar 2"));
            ASSERT_TRUE(t.underFault(true, [&] { f.btChangeDetails->click(); }));
            EXPECT_EQ(f.btChangeDetails->Caption(), QStringLiteral("Save Details"));
            EXPECT_EQ(f.tbRegisterName->Text(), QStringLiteral("Bar 2"));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT RegisterName FROM RegisterParameters")),
                      QVariant(QStringLiteral("Bar")));
            f.btChangeDetails->click();
            EXPECT_EQ(f.btChangeDetails->Caption(), QStringLiteral("Change Details"));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT RegisterName FROM RegisterParameters")),
                      QVariant(QStringLiteral("Bar 2")));
            f.btCancel->click();
        });
        frmMain::instance().cmdEditECR->click();
        EXPECT_EQ(t.modals->pending(), 0u);
        t.exec(QStringLiteral("UPDATE RegisterParameters SET RegisterName = 'Bar'"));
    }},
    {"TCP/IP window: Ok of an edit", true, [](HeldDatabase& t) {
        t.addRegister(QStringLiteral("000015"), 1370, QStringLiteral("Till"));
        t.addLayout(QStringLiteral("000015"), 1370, 15, 1, 20);
        t.exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, ISPUserName) VALUES ('000015', 'old')"));
        const QString user = QStringLiteral("SELECT ISPUserName FROM tblTcpConfig");
        t.modals->onModal(QStringLiteral("frmTcpConfig"), [&](Form& form) {
            auto& f = static_cast<frmTcpConfig&>(form);
            HeldDatabase::makeReady(f);
            f.btEdit->click();
            f.txtISPUserName->setText(QStringLiteral("new"));
            f.txtGamingRegisterName->setText(QStringLiteral("Till 2"));
            ASSERT_TRUE(t.underFault(true, [&] { f.btEdit->click(); }));
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
            EXPECT_EQ(f.txtISPUserName->Text(), QStringLiteral("new"));
            EXPECT_EQ(t.stored(user), QVariant(QStringLiteral("old")));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT RegisterName FROM RegisterParameters WHERE RegisterNumber = "
                                              "'000015'")),
                      QVariant(QStringLiteral("Till")));
            f.btEdit->click();
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
            EXPECT_EQ(t.stored(user), QVariant(QStringLiteral("new")));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT RegisterName FROM RegisterParameters WHERE RegisterNumber = "
                                              "'000015'")),
                      QVariant(QStringLiteral("Till 2")));
            f.btClose->click();
        });
        frmMain::instance().cmdTcpConfig->click();
        EXPECT_EQ(t.modals->pending(), 0u);
        t.exec(QStringLiteral("DELETE FROM tblTcpConfig"));
        t.exec(QStringLiteral("DELETE FROM FDS WHERE RegisterNumber = '000015'"));
        t.exec(QStringLiteral("DELETE FROM RegisterParameters WHERE RegisterNumber = '000015'"));
    }},
    {"main window: the product editor's button", false, [](HeldDatabase& t) {
        frmMain& main = frmMain::instance();
        bool shown = false;
        if (!t.fault_->readsFail())
            t.modals->onModal(QStringLiteral("frmProducts39"), [&](Form& form) {
                shown = true;
                static_cast<frmProducts39&>(form).btClose->click();
            });
        const bool failed = t.underFault(false, [&] { main.cmdEditProducts->click(); });
        EXPECT_EQ(shown, !failed);
        EXPECT_EQ(t.modals->pending(), 0u);
        EXPECT_FALSE(frmProducts39::loaded());
        // The main window takes the next command: the editor opens.
        t.inProducts([](frmProducts39& f) { EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), (QStringList{"7", "8"})); });
    }},
    {"main window: RETRIEVE's selection window", false, [](HeldDatabase& t) {
        frmMain& main = frmMain::instance();
        int rows = -1;
        auto cancel = [&rows](Form& form) {
            auto& f = static_cast<frmRegSelect&>(form);
            rows = f.vsFgRegisters->Rows() - 1;
            f.btCancel->click();
        };
        if (!t.fault_->readsFail())
            t.modals->onModal(QStringLiteral("frmRegSelect"), cancel);
        const bool failed = t.underFault(false, [&] { main.cmdRetrieve->click(); });
        EXPECT_EQ(rows, failed ? -1 : 1);
        EXPECT_EQ(t.modals->pending(), 0u);
        EXPECT_FALSE(registerSelectionMade);
        EXPECT_FALSE(frmRegSelect::loaded());
        EXPECT_FALSE(commsResultShown);
        // The command works again: the window lists the register.
        rows = -1;
        t.modals->onModal(QStringLiteral("frmRegSelect"), cancel);
        main.cmdRetrieve->click();
        EXPECT_EQ(rows, 1);
    }},
    {"main window: the selection windows of the keyboard conversion and the RAM export", false,
     [](HeldDatabase& t) {
        frmMain& main = frmMain::instance();
        for (const char* item : {"mnuConvertkeyboardToGaming", "mnuExportAllRam"}) {
            SCOPED_TRACE(item);
            bool shown = false;
            if (!t.fault_->readsFail())
                t.modals->onModal(QStringLiteral("frmRegSelect"), [&](Form& form) {
                    shown = true;
                    static_cast<frmRegSelect&>(form).btCancel->click();
                });
            const bool failed = t.underFault(false, [&] { main.menu(QString::fromLatin1(item))->action()->trigger(); });
            EXPECT_EQ(shown, !failed);
            EXPECT_EQ(t.modals->pending(), 0u);
            // The mode ends with the command, however it ended.
            EXPECT_FALSE(keyboardConversionMode);
            EXPECT_FALSE(allRamSelectMode);
            EXPECT_FALSE(frmRegSelect::loaded());
        }
    }},
    {"tools: Delete Data of the products and departments", true, [](HeldDatabase& t) {
        t.dialogs->answer(vbYes, QStringLiteral("BE WARNED! This option allows you to delete data"));
        t.openModal(
            QStringLiteral("frmDeleteData"),
            [] { frmMain::instance().menu(QStringLiteral("mnuDeleteData"))->action()->trigger(); },
            [&](Form& form) {
                auto& f = static_cast<frmDeleteData&>(form);
                f.optDeleteData(0).click();
                // The window's own failure, with the reason after it.
                t.underFault(true, [&] { f.btDelete->click(); });
                EXPECT_TRUE(t.dialogs->prompts().back().text.startsWith(
                    QStringLiteral("There was a problem removing the PLU and Department data from the database.  ")));
                EXPECT_TRUE(Enabled(&f.optDeleteData(0)));
                EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 2);
                EXPECT_EQ(t.count(QStringLiteral("tblDepartments")), 1);
                f.optDeleteData(0).click();
                t.dialogs->answer(vbOK, QStringLiteral("All PLU and Department data has been removed from the database."));
                f.btDelete->click();
                EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 0);
                f.btCancel->click();
            });
        t.addDepartment(2);
    }},
};
// clang-format on

struct FieldCheck {
    const char* name;
    void (*run)(HeldDatabase& t);
};

// clang-format off
const FieldCheck kFieldChecks[] = {
    {"product editor: the code of a new product", [](HeldDatabase& t) {
        t.inProducts([&](frmProducts39& f) {
            f.btAdd->click();
            t.leaveCheckedBox(f.mebCode, QStringLiteral("7"), QStringLiteral("PLU Code 7 already exists."));
            f.btCancel->click();
        });
    }},
    {"department editor: the number of a new department", [](HeldDatabase& t) {
        t.inDepartments([&](frmDepartments& f) {
            f.btAdd->click();
            t.leaveCheckedBox(f.mebCode, QStringLiteral("2"), QStringLiteral("Department Number 2 already exists."));
            f.btCancel->click();
        });
    }},
    {"register window: the number of a new register", [](HeldDatabase& t) {
        t.modals->onModal(QStringLiteral("frCommSettings"), [&](Form& form) {
            auto& f = static_cast<frCommSettings&>(form);
            HeldDatabase::makeReady(f);
            f.btAddRegister->click();
            t.leaveCheckedBox(f.tbRegno, QStringLiteral("12"), QStringLiteral("Register 000012 is already defined."));
            f.btCancel->click();
            f.btCancel->click();
        });
        frmMain::instance().cmdEditECR->click();
        EXPECT_EQ(t.modals->pending(), 0u);
    }},
};
// clang-format on

TEST_P(HeldDatabase, AFieldCheckThatReadsTheDatabaseSaysWhyAndKeepsTheFocus)
{
    for (const FieldCheck& c : kFieldChecks) {
        SCOPED_TRACE(c.name);
        freshRows();
        c.run(*this);
        EXPECT_TRUE(frmMain::loaded());
        EXPECT_TRUE(frmMain::instance().isEnabled());
    }
}

TEST_P(HeldDatabase, EachActionSaysWhyItFailedAndKeepsTheWindowAndTheData)
{
    for (const Action& a : kActions) {
        SCOPED_TRACE(a.name);
        freshRows();
        a.run(*this);
        EXPECT_TRUE(frmMain::loaded());
        EXPECT_TRUE(frmMain::instance().isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, HeldDatabase,
                         ::testing::Values(StorageFault::Reader, StorageFault::Exclusive, StorageFault::FullDisk),
                         [](const auto& info) { return std::string(testsupport::storageFaultName(info.param)); });

}  // namespace
