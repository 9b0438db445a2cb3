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
#include "editors/keyboards/fr_auto_keys.h"
#include "common/forms/register_frame.h"
#include "tools/change_database.h"
#include "tools/frm_delete_data.h"
#include "storage_faults.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::forms;
using testsupport::StorageFault;

namespace {

// The fixture behind both action tables. StorageFaultFixture adds the fault of the test's
// parameter (fault_) to the editor data, and underFault wraps one user action in that fault. The
// table entries are captureless lambdas, not members, so whatever they use of the base classes has
// to be made public here.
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
    // Seeds what stays for the whole test: department 2 and register 000012 of type 1020. Products
    // are not added here, because freshRows renews them before each table entry.
    void SetUp() override
    {
        StorageFaultFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked for here. Otherwise the rows below would be added to a fixture that was not
        // set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        addDepartment(2);
        addRegister(QStringLiteral("000012"), 1020, QStringLiteral("Bar"));
    }
    // Each action starts on the same two products and the department without a description.
    void freshRows()
    {
        // Only products and department descriptions are reset. The department row itself and the
        // registers are left alone, so an action that deletes the department, adds a register or
        // renames one has to put that back itself at its end.
        exec(QStringLiteral("DELETE FROM tblPluRetail"));
        exec(QStringLiteral("UPDATE tblDepartments SET DEPTDescription = NULL"));
        addProduct(QStringLiteral("7"), QStringLiteral("Seven"));
        addProduct(QStringLiteral("8"), QStringLiteral("Eight"));
    }
    void TearDown() override
    {
        // The windows are reached through static functions, so one that a failed assertion left
        // open would outlive this test object. They are unloaded before the base TearDown runs,
        // while the fixture they were opened on still stands.
        frmProducts39::unload();
        frmDepartments::unload();
        frmRegSelect::unload();
        frCommSettings::unload();
        frmTcpConfig::unload();
        frAutoKeys::unload();
        frmDeleteData::unload();
        StorageFaultFixture::TearDown();
    }

public:

    // Runs a user's action while the fault lasts. One that writes fails under
    // every fault, one that only reads under an exclusive lock alone: its
    // message names the database's reason, and nothing else is asked.
    bool underFault(bool writes, const std::function<void()>& action)
    {
        // For a reading action this is true only when the fault stops reads, so a reader on the
        // file or a full disk lets it go through. The value is also the return value, which
        // callers use to tell a refused action from one that worked.
        const bool fails = writes || fault_->readsFail();
        // Answers queued before are for the action's own questions.
        const size_t before = dialogs->prompts().size() + dialogs->pending();
        fault_->arm(currentDatabasePath);
        // Queued after the answers the caller has already given, so the action's own questions are
        // answered first and the failure message last. A failed write gives the reason that
        // belongs to the fault, a failed read the lock's reason.
        if (fails)
            dialogs->answer(vbOK, message(writes ? fault_->writerReason() : testsupport::StorageFaults::kLocked));
        action();
        // Released before the checks, because the caller goes on to read the stored rows and to
        // repeat the action, and both need a database that can be reached.
        fault_->release();
        EXPECT_EQ(dialogs->pending(), 0u);
        // Counts prompts, so that an unexpected extra message is noticed. With no prompts so far
        // and one confirmation queued, before is 1: a failing action must end at 2 prompts (the
        // confirmation and the failure), a working one at 1.
        EXPECT_EQ(dialogs->prompts().size(), before + (fails ? 1 : 0));
        // The failure must leave nothing behind in the program: it has not ended, no transaction
        // is still open that would swallow the next write, and the mouse pointer is back from any
        // busy shape.
        EXPECT_EQ(endedWith, -1);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
        EXPECT_EQ(mousePointer(), vbDefault);
        return fails;
    }
    // Builds the full text the program is expected to show. With the lock's reason it reads "The
    // database is in use by another program: Couldn't update; currently locked.  Nothing has been
    // changed; please try again later."
    static QString message(const QString& reason)
    {
        // A full disk has no other program to blame, so it gets its own opening words. Every other
        // reason is treated as a database in use.
        const QString cause = reason == testsupport::StorageFaults::kFull
            ? QStringLiteral("The database cannot be written: ")
            : QStringLiteral("The database is in use by another program: ");
        return cause + reason + QStringLiteral(".  Nothing has been changed; please try again later.");
    }
    // Gives the table's actions a public way to value(), for comparing what is in the database
    // with what the window shows.
    QVariant stored(const QString& sql) { return value(sql); }

    // The user leaves box, holding text, by Tab while the fault lasts: its
    // check reads the database. Under an exclusive lock the check fails with
    // the database's reason and the focus stays; once the lock has gone the
    // same Tab runs the check again, which refuses the number (refusal).
    void leaveCheckedBox(QWidget* box, const QString& text, const QString& refusal)
    {
        // The check under test runs when the box loses the focus. The events are processed so that
        // the focus has really arrived before typing; without it, Tab would not leave this box and
        // no check would run.
        box->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), box);
        QTest::keyClicks(box, text);
        // Where reads still work, the check reaches its verdict during the first Tab. The refusal
        // is queued before underFault, which therefore counts it as the action's own question and
        // not as a database failure.
        if (!fault_->readsFail())
            dialogs->answer(vbOK, refusal);
        underFault(false, [&] { QTest::keyClick(box, Qt::Key_Tab); });
        EXPECT_EQ(QApplication::focusWidget(), box);
        // In this case the refusal has already been seen and the focus checked, so there is
        // nothing to repeat. Only a check that failed to read goes on to the second Tab.
        if (!fault_->readsFail())
            return;
        // The text was typed once and is still in the box. The second Tab must run the whole check
        // again: a box that remembered the failed check as done would let the duplicate number
        // through.
        dialogs->answer(vbOK, refusal);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(dialogs->pending(), 0u);
        EXPECT_EQ(QApplication::focusWidget(), box);
    }

    // The product editor opened from the main window's button, act on it, closed.
    void inProducts(const std::function<void(frmProducts39&)>& act)
    {
        // The handler is registered before the click, because the click opens the window modally
        // and does not return until the handler has closed it. A failed ASSERT inside act returns
        // from act alone, so btClose is still clicked and the modal call ends.
        modals->onModal(QStringLiteral("frmProducts39"), [act](Form& form) {
            auto& f = static_cast<frmProducts39&>(form);
            makeReady(f);
            act(f);
            f.btClose->click();
        });
        frmMain::instance().cmdEditProducts->click();
        // A handler still pending means that the button did not open the window, and that act with
        // all its checks never ran.
        EXPECT_EQ(modals->pending(), 0u);
    }
    // The same sequence as inProducts for the department window: register the handler, click the
    // main window's button, run act, close.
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
    // A plain function pointer, so the lambdas in the table cannot capture anything. They work on
    // the running test through t.
    void (*run)(HeldDatabase& t);
};

// clang-format off
const Action kActions[] = {
    {"product editor: Ok of an edit", true, [](HeldDatabase& t) {
        // The Edit button serves twice: the first click opens the entry and turns the caption to
        // "&Ok", the second saves. Only the saving click is made under the fault, on the first
        // product, code 7.
        t.inProducts([&](frmProducts39& f) {
            f.btEdit->click();
            f.txtDesc(1).setText(QStringLiteral("Changed"));
            const bool failed = t.underFault(true, [&] { f.btEdit->click(); });
            ASSERT_TRUE(failed);
            // The entry is still open with the user's text; the grid and the row are as they were.
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Ok"));
            EXPECT_EQ(f.txtDesc(1).Text(), QStringLiteral("Changed"));
            EXPECT_EQ(f.vsFgProd->TextMatrix(1, 1), QStringLiteral("Seven"));
            // The grid's drawing mode must be back at buffered after the failed save; a grid left
            // with drawing switched off would look frozen to the user.
            EXPECT_EQ(f.vsFgProd->Redraw(), FlexGrid::flexRDBuffered);
            EXPECT_EQ(t.stored(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '7'")),
                      QVariant(QStringLiteral("Seven")));
            // The same click as the one that failed, without typing again: this shows that the
            // entry which was kept is complete enough to be saved. Grid and table must now both
            // hold the new text.
            f.btEdit->click();
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
            EXPECT_EQ(f.vsFgProd->TextMatrix(1, 1), QStringLiteral("Changed"));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '7'")),
                      QVariant(QStringLiteral("Changed")));
        });
    }},
    {"product editor: Ok of an addition", true, [](HeldDatabase& t) {
        // Starts from products 7 and 8, so a rolled back addition leaves the count at 2 and the
        // grid without code 42. The second Ok then saves what is still in the boxes.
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
            // 42 is expected after 7 and 8. Sorted as text it would stand before them.
            EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), (QStringList{"7", "8", "42"}));
            EXPECT_EQ(t.stored(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '42'")),
                      QVariant(QStringLiteral("Added")));
        });
    }},
    {"product editor: Delete", true, [](HeldDatabase& t) {
        // The window opens on the first product, so the confirmation names code 7. It is answered
        // under the fault, before the delete itself fails, and is therefore queued before
        // underFault counts the pending answers.
        t.inProducts([&](frmProducts39& f) {
            t.dialogs->answer(vbYes, QStringLiteral("Please confirm deletion of Code: 7"));
            ASSERT_TRUE(t.underFault(true, [&] { f.btDelete->click(); }));
            EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), (QStringList{"7", "8"}));
            EXPECT_EQ(f.vsFgProd->Redraw(), FlexGrid::flexRDBuffered);
            EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 2);
            // The failed attempt used up its confirmation, so the repeated delete asks again and
            // needs an answer of its own.
            t.dialogs->answer(vbYes, QStringLiteral("Please confirm deletion of Code: 7"));
            f.btDelete->click();
            EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), QStringList{"8"});
            EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 1);
        });
    }},
    {"department editor: Ok of an edit", true, [](HeldDatabase& t) {
        // freshRows left the description NULL. After the failed save the grid cell must still be
        // empty and the stored value still NULL, which would also show up a save that had written
        // an empty text. The queries need no WHERE, because there is one department.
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
        // This window is opened and closed here directly instead of through a helper. Its button
        // changes between "Change Details" and "Save Details", and the caption tells whether the
        // entry is still open. The queries without WHERE rely on 000012 being the only register at
        // this point.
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
        // freshRows does not touch the registers, so the action gives the register its old name
        // back.
        t.exec(QStringLiteral("UPDATE RegisterParameters SET RegisterName = 'Bar'"));
    }},
    {"TCP/IP window: Ok of an edit", true, [](HeldDatabase& t) {
        // Adds a second register for this window and removes it again at the end. Later entries
        // count registers, for example the selection window of RETRIEVE, which must list exactly
        // one.
        t.addRegister(QStringLiteral("000015"), 1370, QStringLiteral("Till"));
        t.addLayout(QStringLiteral("000015"), 1370, 15, 1, 20);
        t.exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, ISPUserName) VALUES ('000015', 'old')"));
        const QString user = QStringLiteral("SELECT ISPUserName FROM tblTcpConfig");
        t.modals->onModal(QStringLiteral("frmTcpConfig"), [&](Form& form) {
            auto& f = static_cast<frmTcpConfig&>(form);
            HeldDatabase::makeReady(f);
            f.btEdit->click();
            // The two texts go to different tables, ISPUserName to tblTcpConfig and the register's
            // name to RegisterParameters. Checking both after the failure shows that neither half
            // of the save stayed behind; checking both after the repeat shows that the whole save
            // was made.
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
        // Opening the editor only reads. A handler is therefore registered only when the fault
        // allows reads: under the exclusive lock the window must not open, and an unused handler
        // would still be pending at the end.
        frmMain& main = frmMain::instance();
        bool shown = false;
        if (!t.fault_->readsFail())
            t.modals->onModal(QStringLiteral("frmProducts39"), [&](Form& form) {
                shown = true;
                static_cast<frmProducts39&>(form).btClose->click();
            });
        const bool failed = t.underFault(false, [&] { main.cmdEditProducts->click(); });
        // Exactly one of the two must have happened: the failure message or the window.
        EXPECT_EQ(shown, !failed);
        EXPECT_EQ(t.modals->pending(), 0u);
        EXPECT_FALSE(frmProducts39::loaded());
        // The main window takes the next command: the editor opens.
        t.inProducts([](frmProducts39& f) { EXPECT_EQ(HeldDatabase::gridColumn(f.vsFgProd), (QStringList{"7", "8"})); });
    }},
    {"main window: the TCP/IP and Auto Keys windows", false, [](HeldDatabase& t) {
        // With this register beside 000012 the two windows differ in what they list: the TCP/IP
        // window 1 register, Auto Keys 2.
        t.addRegister(QStringLiteral("000015"), 1370, QStringLiteral("Till"));
        t.addLayout(QStringLiteral("000015"), 1370, 15, 1, 20);
        t.addLayout(QStringLiteral("000015"), 1370, 212, 1, 20);
        // Describes a window so that one loop can test several: the member pointer picks the main
        // window's button, frame casts the general Form to its own class to reach the register
        // list, and loaded tells whether an instance is still there.
        struct Window {
            const char* form;
            platform::forms::CommandButton* frmMain::*button;
            RegisterFrame& (*frame)(Form&);
            bool (*loaded)();
            int registers;  // the TCP/IP window lists the TCP/IP register, Auto Keys every register
        };
        const Window windows[] = {
            {"frmTcpConfig", &frmMain::cmdTcpConfig,
             [](Form& f) -> RegisterFrame& { return static_cast<frmTcpConfig&>(f).ecr; }, &frmTcpConfig::loaded, 1},
            {"frAutoKeys", &frmMain::cmdAutoKeys,
             [](Form& f) -> RegisterFrame& { return static_cast<frAutoKeys&>(f).ecr; }, &frAutoKeys::loaded, 2},
        };
        frmMain& main = frmMain::instance();
        for (const Window& w : windows) {
            SCOPED_TRACE(w.form);
            int listed = -1;
            // Keeps the number of registers listed and closes the window. listed stays at -1 if
            // the window never opens, which sets that apart from an empty list with 0 entries.
            auto look = [&listed, &w](Form& form) {
                HeldDatabase::makeReady(form);
                listed = w.frame(form).cbRegno->ListCount();
                form.Unload();
            };
            if (!t.fault_->readsFail())
                t.modals->onModal(QString::fromLatin1(w.form), look);
            const bool failed = t.underFault(false, [&] { (main.*w.button)->click(); });
            // Refused, the window does not open; else it lists the register.
            EXPECT_EQ(listed, failed ? -1 : w.registers);
            EXPECT_EQ(t.modals->pending(), 0u);
            EXPECT_FALSE(w.loaded());
            // Once the lock has gone the window opens on what the database holds.
            listed = -1;
            t.modals->onModal(QString::fromLatin1(w.form), look);
            (main.*w.button)->click();
            EXPECT_EQ(listed, w.registers);
            EXPECT_EQ(t.modals->pending(), 0u);
        }
        // Both layouts and the register are removed, so that the next entries find only register
        // 000012 again.
        t.exec(QStringLiteral("DELETE FROM FDS WHERE RegisterNumber = '000015'"));
        t.exec(QStringLiteral("DELETE FROM RegisterParameters WHERE RegisterNumber = '000015'"));
    }},
    {"main window: RETRIEVE's selection window", false, [](HeldDatabase& t) {
        frmMain& main = frmMain::instance();
        int rows = -1;
        // Rows() includes the heading row, so one is taken off: a grid of 2 rows lists 1 register.
        // As the window is then cancelled, no run with a register starts. rows stays at -1 if the
        // window never opens.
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
        // These are globals shared by the communication commands. A refused selection and a
        // cancelled one must both leave them clear, with no register chosen and no result shown.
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
        // Both commands go through the same selection window as RETRIEVE, each with a global mode
        // flag of its own. Both flags are checked after each command, because a flag left set
        // would outlast it.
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
        // The warning comes up when the menu item is triggered, before the window opens, so its
        // answer has to be queued ahead of openModal.
        t.dialogs->answer(vbYes, QStringLiteral("BE WARNED! This option allows you to delete data"));
        t.openModal(
            QStringLiteral("frmDeleteData"),
            [] { frmMain::instance().menu(QStringLiteral("mnuDeleteData"))->action()->trigger(); },
            [&](Form& form) {
                auto& f = static_cast<frmDeleteData&>(form);
                f.optDeleteData(0).click();
                // The window's own failure, with the reason after it.
                t.underFault(true, [&] { f.btDelete->click(); });
                // underFault queued the general database message as the expected text. This checks
                // in addition that the window's own sentence stands in front of it.
                EXPECT_TRUE(t.dialogs->prompts().back().text.startsWith(
                    QStringLiteral("There was a problem removing the PLU and Department data from the database.  ")));
                EXPECT_TRUE(Enabled(&f.optDeleteData(0)));
                // The deletion covers two tables. Both counts are checked, so that products
                // removed without the departments, or the reverse, would be noticed.
                EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 2);
                EXPECT_EQ(t.count(QStringLiteral("tblDepartments")), 1);
                // The option is chosen again before the repeat, as a user would do it, and the
                // button now has to empty the table.
                f.optDeleteData(0).click();
                t.dialogs->answer(vbOK, QStringLiteral("All PLU and Department data has been removed from the database."));
                f.btDelete->click();
                EXPECT_EQ(t.count(QStringLiteral("tblPluRetail")), 0);
                f.btCancel->click();
            });
        // The successful deletion took the department too, and freshRows only updates departments
        // that exist. It is added again so that whatever runs next finds department 2.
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
            // Code 7 comes from freshRows, so it is a duplicate and must be refused whenever the
            // check can read the table.
            t.leaveCheckedBox(f.mebCode, QStringLiteral("7"), QStringLiteral("PLU Code 7 already exists."));
            // Leaves the entry first, so that the closing click in inProducts finds the window out
            // of its adding state.
            f.btCancel->click();
        });
    }},
    {"department editor: the number of a new department", [](HeldDatabase& t) {
        t.inDepartments([&](frmDepartments& f) {
            f.btAdd->click();
            // Department 2 is the one added in SetUp, so this number is always taken.
            t.leaveCheckedBox(f.mebCode, QStringLiteral("2"), QStringLiteral("Department Number 2 already exists."));
            f.btCancel->click();
        });
    }},
    {"register window: the number of a new register", [](HeldDatabase& t) {
        t.modals->onModal(QStringLiteral("frCommSettings"), [&](Form& form) {
            auto& f = static_cast<frCommSettings&>(form);
            HeldDatabase::makeReady(f);
            f.btAddRegister->click();
            // The user types 12 and the message speaks of 000012: the number is filled up to six
            // digits before it is looked up, and so it meets the register from SetUp.
            t.leaveCheckedBox(f.tbRegno, QStringLiteral("12"), QStringLiteral("Register 000012 is already defined."));
            // The first Cancel gives up the new register, the second closes the window.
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
    // The checks share one test object and one database, so the trace names the one that failed
    // and freshRows renews the products before each.
    for (const FieldCheck& c : kFieldChecks) {
        SCOPED_TRACE(c.name);
        freshRows();
        c.run(*this);
        // After a refused entry the main window must still be there and take clicks. A modal
        // window that did not end properly could leave it disabled.
        EXPECT_TRUE(frmMain::loaded());
        EXPECT_TRUE(frmMain::instance().isEnabled());
    }
}

TEST_P(HeldDatabase, EachActionSaysWhyItFailedAndKeepsTheWindowAndTheData)
{
    // The entries run in table order on the same database. Each has to clean up what freshRows
    // does not reset, or the counts in a later entry no longer hold.
    for (const Action& a : kActions) {
        SCOPED_TRACE(a.name);
        freshRows();
        a.run(*this);
        EXPECT_TRUE(frmMain::loaded());
        EXPECT_TRUE(frmMain::instance().isEnabled());
    }
}

// The database commands (Compact/Repair, Open Database, Create New Database)
// while another program holds a database: in use, said with the reason, and
// the open database stays open and usable for the next commands.
class HeldByAnother : public HeldDatabase {};

// Runs Compact, Open, Create and a last Open in one test, each followed by usable(), so a command
// also has to work after the failed ones before it. The fault is released before usable() each
// time, because that writes.
TEST_P(HeldByAnother, DatabaseCommandsKeepTheOpenDatabaseUsable)
{
    frmMain& main = frmMain::instance();
    // Kept as a copy, because currentDatabasePath follows the database that is open and may change
    // during the Open command.
    const QString site = currentDatabasePath;
    // Proves that the open database can be worked with, not only that it is flagged open: it saves
    // an edit through the product window, reads it back and lets RETRIEVE list the register. It
    // works on whichever database is open, so it also serves after a switch to Kiosk.
    auto usable = [&](const char* after) {
        SCOPED_TRACE(after);
        EXPECT_EQ(endedWith, -1);
        ASSERT_TRUE(DatabaseIsOpen);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
        // Puts the product's description back to "Seven", so that finding "Saved" below comes from
        // this round and not from an earlier one.
        freshRows();
        inProducts([](frmProducts39& f) {
            EXPECT_EQ(gridColumn(f.vsFgProd), (QStringList{"7", "8"}));
            f.btEdit->click();
            f.txtDesc(1).setText(QStringLiteral("Saved"));
            f.btEdit->click();
            EXPECT_EQ(f.btEdit->Caption(), QStringLiteral("&Edit"));
        });
        EXPECT_EQ(stored(QStringLiteral("SELECT Description1 FROM tblPluRetail WHERE Code = '7'")),
                  QVariant(QStringLiteral("Saved")));
        int rows = -1;
        modals->onModal(QStringLiteral("frmRegSelect"), [&rows](Form& form) {
            auto& f = static_cast<frmRegSelect&>(form);
            rows = f.vsFgRegisters->Rows() - 1;
            f.btCancel->click();
        });
        main.cmdRetrieve->click();
        // The one register is 000012. The Kiosk database has it too, being a file copy of the
        // site's database.
        EXPECT_EQ(rows, 1);
        EXPECT_EQ(modals->pending(), 0u);
    };
    const QString inUse = QStringLiteral("in use by another program: ");

    // Compact/Repair: cancelled before the database is closed.
    fault_->arm(site);
    dialogs->answer(vbOK, QStringLiteral("Please confirm you wish to Compact the VeltraLink Database."));
    // The callback looks at DatabaseIsOpen while the message is being answered. A check after the
    // command could not tell a database that stayed open from one that was closed and opened
    // again.
    dialogs->answer(vbOK,
                    QStringLiteral("The Compaction has been cancelled as the database is in use by another program: "
                                   "Couldn't update; currently locked. The database is unchanged."),
                    [] { EXPECT_TRUE(DatabaseIsOpen); });
    main.menu(QStringLiteral("mnuCompactDatabase"))->action()->trigger();
    fault_->release();
    EXPECT_EQ(dialogs->pending(), 0u);
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Compaction Failed"));
    usable("compact");

    // Open Database on a customer database another program holds.
    const QString kiosk = QDir(customersFolder()).filePath(QStringLiteral("Kiosk"));
    // QFile::copy does not create folders, so the customer's folder has to exist first. The copy
    // is taken while no fault is armed.
    QDir().mkpath(kiosk);
    const QString other = QDir(kiosk).filePath(QStringLiteral("VeltraLink.mdb"));
    ASSERT_TRUE(QFile::copy(site, other));
    fault_->arm(other);
    // The fault now holds the database to be opened, not the one that is open. The message is
    // answered without an expected text, because it depends on the fault; it is examined below.
    dialogs->answerInput(QStringLiteral("Kiosk"));
    dialogs->answer(vbOK);
    main.menu(QStringLiteral("mnuOpenDatabase"))->action()->trigger();
    fault_->release();
    EXPECT_EQ(dialogs->pending(), 0u);
    const QString said = dialogs->prompts().back().text;
    if (fault_->readsFail()) {
        // An exclusive lock keeps the upgrade's open out.
        EXPECT_EQ(said, QStringLiteral("The database ") + other + QStringLiteral(" is in use by another program: ") +
                            QStringLiteral("Could not update; currently locked. (") + other +
                            QStringLiteral(").  VeltraLink goes on with the database it had open."));
        EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Error Opening Database"));
        // The switch was given up, so the program must be back on the database it had before.
        EXPECT_EQ(currentDatabasePath, site);
    } else {
        // A reader lets the switch read and open it.
        EXPECT_TRUE(said.startsWith(QStringLiteral("Now using ")) || said.contains(inUse)) << said.toStdString();
    }
    usable("open");
    // If the switch succeeded, Kiosk is open now. The site's database is opened again by choosing
    // its folder, because the steps below hold that file and expect it to be the open one.
    if (currentDatabasePath != site) {
        dialogs->answerInput(QString());
        dialogs->answerFolder(QFileInfo(site).absolutePath());
        dialogs->answer(vbOK);
        main.menu(QStringLiteral("mnuOpenDatabase"))->action()->trigger();
        ASSERT_EQ(currentDatabasePath, site);
    }

    // Create New Database while the open database is held.
    fault_->arm(site);
    dialogs->answerInput(QStringLiteral("Annex"));
    // The exclusive lock stops the copy, so a failure is reported. With a reader the copy succeeds
    // and a question about the new customer folder follows; answering No keeps the site's database
    // open, as checked below.
    if (fault_->readsFail())
        dialogs->answer(vbOK, QStringLiteral("There was a problem creating the file ["));
    else
        dialogs->answer(vbNo, QStringLiteral("Customer Folder ["));
    main.menu(QStringLiteral("mnuCreateCustFile"))->action()->trigger();
    fault_->release();
    EXPECT_EQ(dialogs->pending(), 0u);
    const QString annex = QDir(customersFolder()).filePath(QStringLiteral("Annex"));
    if (fault_->readsFail()) {
        EXPECT_EQ(dialogs->prompts().back().text,
                  QStringLiteral("There was a problem creating the file [") + annex +
                      QStringLiteral("/VeltraLink.mdb].  The database is in use by another program: Couldn't update; "
                                     "currently locked.  Nothing has been changed; please try again later."));
        // The failed command must take away the new folder as well, not only the file in it.
        EXPECT_FALSE(QFileInfo::exists(annex));
    } else {
        // A reader lets the copy be taken whole.
        EXPECT_TRUE(QFileInfo::exists(QDir(annex).filePath(QStringLiteral("VeltraLink.mdb"))));
    }
    EXPECT_EQ(currentDatabasePath, site);
    usable("create");

    if (!fault_->readsFail())
        return;
    // The database that was open is held too when it is opened again: the
    // dealer is told why and retries until the other program lets go.
    testsupport::StorageFaults siteHeld(StorageFault::Exclusive, dataFile(QStringLiteral("disk2")));
    // Two locks at once: fault_ holds Kiosk, siteHeld the database that is open. The switch closes
    // the site's database, fails on Kiosk, and then finds its way back blocked too.
    fault_->arm(other);
    siteHeld.arm(site);
    const QString retry = QStringLiteral("The VeltraLink database is in use by another program: Could not update; "
                                         "currently locked. (") +
        site +
        QStringLiteral(").  VeltraLink cannot go on without it: click Retry once the other program has let it go, or "
                       "Cancel to end VeltraLink.");
    dialogs->answerInput(QStringLiteral("Kiosk"));
    dialogs->answer(vbOK, QStringLiteral("The database ") + other + QStringLiteral(" is in use by another program"));
    // At this point neither database is open. The first Retry changes nothing, so the same
    // question must come again. The second answer releases the lock in its callback, so the
    // attempt that follows it succeeds and no third question is asked.
    dialogs->answer(vbRetry, retry, [] { EXPECT_FALSE(DatabaseIsOpen); });
    dialogs->answer(vbRetry, retry, [&] { siteHeld.release(); });
    main.menu(QStringLiteral("mnuOpenDatabase"))->action()->trigger();
    fault_->release();
    EXPECT_EQ(dialogs->pending(), 0u);
    EXPECT_EQ(dialogs->prompts().back().title, QStringLiteral("Database In Use"));
    EXPECT_EQ(dialogs->prompts().back().buttons, vbRetryCancel + vbExclamation);
    // After the last Retry the program is on the site's database again, and the Kiosk switch has
    // been dropped.
    EXPECT_EQ(currentDatabasePath, site);
    usable("open again");
}

// Between the dealer's actions no window holds a read of the database, so
// that another program can write it while a window stands open.
class IdleWindows : public EditorData {
protected:
    void TearDown() override
    {
        // Catches a handler whose window never opened, also when the test stopped early.
        EXPECT_EQ(modals->pending(), 0u);
        EditorData::TearDown();
    }
};

// Opens the windows one after another with no fault armed and asks, while each stands open,
// whether another program could write the database. A query left open by a window would show up
// here as a refused write.
TEST_F(IdleWindows, NoWindowHoldsAReadWhileItWaitsForTheDealer)
{
    addDepartment(2);
    addProduct(QStringLiteral("7"), QStringLiteral("Seven"));
    addRegister(QStringLiteral("000015"), 1370, QStringLiteral("Till"));
    // The layouts and the rows below give the windows data to load. On empty tables a window might
    // have nothing to read, and a read left open would go unnoticed.
    for (int file : {15, 164, 179, 195, 210, 212})
        addLayout(QStringLiteral("000015"), 1370, file, 1, 20);
    exec(QStringLiteral("INSERT INTO tblTcpConfig (RegisterNumber, ISPUserName) VALUES ('000015', 'user')"));
    exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) "
                        "VALUES ('000015', 1370, 1, 5)"));
    exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, IsPreset) "
                        "VALUES ('000015', 1370, 5, Yes)"));
    exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncTextOrg, FuncText) "
                        "VALUES ('000015', 1370, 1, 'TOTAL', 'TOTAL')"));
    exec(QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) "
                        "VALUES ('000015', 1370, 1, 'Hello')"));
    exec(QStringLiteral("INSERT INTO ModemConfig (ModemConfigName, ModemConfigPort) VALUES ('Shop', 1)"));
    exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber, SKSN1) "
                        "VALUES ('000015', 1370, 1, 5)"));
    addCatalogueRow(1370, 5, QStringLiteral("CASH"));
    struct Window {
        const char* form;
        platform::forms::CommandButton* frmMain::*button;
    };
    const Window windows[] = {
        {"frmProducts39", &frmMain::cmdEditProducts}, {"frmDepartments", &frmMain::cmdEditDepartments},
        {"frCommSettings", &frmMain::cmdEditECR},     {"frmTcpConfig", &frmMain::cmdTcpConfig},
        {"frAutoKeys", &frmMain::cmdAutoKeys},        {"frModemConfig", &frmMain::cmdModemConfig},
        {"frmLocations", &frmMain::cmdLocations},     {"frmFreeKeys", &frmMain::cmdFreeKey},
        {"frDKeys", &frmMain::cmdDirectKeys},         {"frmFunctionText", &frmMain::cmdFunctionText},
        {"frmRegisterLogo", &frmMain::cmdLogoText},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.form);
        bool shown = false;
        // The handler runs while the window is open and waiting, which is the moment in question.
        // makeReady comes first, so that the window has finished loading before the write is
        // tried.
        modals->onModal(QString::fromLatin1(w.form), [&shown](Form& form) {
            shown = true;
            makeReady(form);
            // Compared as text, so that a failing test prints the reason why the other program
            // could not write.
            EXPECT_EQ(testsupport::otherProgramCannotWrite(currentDatabasePath).toStdString(), "");
            form.Unload();
        });
        (frmMain::instance().*w.button)->click();
        // Without this a window that failed to open would skip the check above and not be noticed
        // here.
        EXPECT_TRUE(shown);
        EXPECT_EQ(modals->pending(), 0u);
    }
}

// Runs both table tests once for each fault. The naming function puts the fault's name into the
// test's name, so a failure shows which fault it belongs to.
INSTANTIATE_TEST_SUITE_P(Faults, HeldDatabase,
                         ::testing::Values(StorageFault::Reader, StorageFault::Exclusive, StorageFault::FullDisk),
                         [](const auto& info) { return std::string(testsupport::storageFaultName(info.param)); });
// A suite of its own, because these commands are tested against another program holding the file,
// and a full disk is no such case.
INSTANTIATE_TEST_SUITE_P(Faults, HeldByAnother,
                         ::testing::Values(StorageFault::Reader, StorageFault::Exclusive),
                         [](const auto& info) { return std::string(testsupport::storageFaultName(info.param)); });

}  // namespace
