// A walk over every window the main window opens, while the site database's
// storage fails (another process reading it, holding it exclusively, a full
// disk). The windows come from the main window's own buttons and menus, so a
// new one is walked as well. Each command runs once under the fault; then its
// window, opened while the database is well, is walked under the fault as a
// user would go through it: a click into each field, a digit and Tab out, a
// double click on a grid's row, a click on each button, list, check box and
// option (twice round, so an entry's Ok follows its Edit), the windows opened
// from inside walked too, the buttons that close it last. The program answers
// with messages (answered with their default buttons), never ends, leaves no
// transaction open and no guard set, writes nothing, each grid still shows
// what it showed from the database before the walk, and the window's own
// closing button closes it.

#include "editor_fixture.h"
#include "fault_fixture.h"

#include "app/frm_main.h"
#include "comms_runs/run_globals.h"
#include "common/reg_lookups.h"
#include "common/windows/frm_config.h"
#include "database/database_access.h"
#include "platform/forms/events.h"
#include "platform/forms/list_box.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/menus.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/tab_control.h"
#include "platform/forms/vb.h"
#include "send/memory_image.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <utility>

using namespace platform::forms;
using testsupport::StorageFault;

namespace {

// The main window's commands the walk leaves out, with the reason. SEND,
// RETRIEVE and the other commands that choose registers run: their selection
// window is walked, and its Ok, which starts the run, is a closing button the
// walk never presses (the runs have tests of their own against emulated
// registers); Hangup runs with no line up.
const QHash<QString, QString> kLeftOut = {
    {QStringLiteral("mnuF_exit"), QStringLiteral("ends the program, as asked")},
    {QStringLiteral("mnuCreateCustFile"),
     QStringLiteral("switches to a new, empty database: the walk after it would run on another one")},
};

// The answers that open a command's window where the default answer opens none.
const std::map<QString, std::pair<int, QString>> kOpening = {
    {QStringLiteral("mnuDeleteData"), {vbYes, QStringLiteral("BE WARNED!")}},
};

// Captions of the buttons that close a window: the walk presses them only
// when it closes the window (an Ok that closes may also start a run).
bool closes(const CommandButton* b)
{
    static const QStringList captions = {QStringLiteral("close"), QStringLiteral("exit"), QStringLiteral("cancel"),
                                         QStringLiteral("done"),  QStringLiteral("ok"),   QStringLiteral("quit")};
    return captions.contains(b->text().remove(QLatin1Char('&')).trimmed().toLower());
}
bool cancels(const CommandButton* b)
{
    return b->text().remove(QLatin1Char('&')).trimmed().compare(QStringLiteral("cancel"), Qt::CaseInsensitive) == 0;
}

// The widgets of type T below w, in the order they were made.
template <class T>
QList<T*> childrenOf(const QObject& w)
{
    QList<T*> out;
    for (QWidget* c : w.findChildren<QWidget*>())
        if (auto* t = dynamic_cast<T*>(c))
            out << t;
    return out;
}

// What a grid shows: its cells, row by row.
QStringList gridText(const FlexGrid* g)
{
    QStringList rows;
    for (int r = 0; r < g->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g->Cols(); ++c)
            cells << g->TextMatrix(r, c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

class WindowWalk : public StorageFaultFixture<EditorData> {
protected:
    void SetUp() override
    {
        StorageFaultFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One register, so that each window shows its rows and no register
        // list can choose another one.
        addRegister(QStringLiteral("000012"), 1300, QStringLiteral("Bar"));
        lastRegisterNumberUsed = QStringLiteral("000012");
        addDepartment(2, QStringLiteral("Food"));
        addProduct(QStringLiteral("1001"), QStringLiteral("Cola"));
        addProduct(QStringLiteral("1002"), QStringLiteral("Tea"));
        addLayout(QStringLiteral("000012"), 1300, 17, 3, 2000);
        for (int file : {20, 171, 164, 195, 179, 210, 212})
            addLayout(QStringLiteral("000012"), 1300, file, 7, 10);
        addCatalogueRow(1300, 261, QStringLiteral("CASH"));
        // Free key 1 holds direct key 5, a preset PLU.
        exec(QStringLiteral("INSERT INTO FreeKey (RegisterNumber, RegType, KeyNumber, KeyValue) "
                            "VALUES ('000012', 0, 1, 5)"));
        exec(QStringLiteral("INSERT INTO DirectKey (RegisterNumber, RegType, KeyNumber, IsPreset, CodeLevel1) "
                            "VALUES ('000012', 0, 5, 1, '001234')"));
        exec(QStringLiteral("INSERT INTO tblLogoText (RegisterNumber, RegType, LogoLine, LogoText) "
                            "VALUES ('000012', 1300, 1, 'Bar')"));
        exec(QStringLiteral("INSERT INTO FuncText (RegisterNumber, RegType, FuncNo, FuncTextOrg, FuncText) "
                            "VALUES ('000012', 1300, 1, 'CASH', 'CASH')"));
        exec(QStringLiteral("INSERT INTO tblAutoKey (RegisterNumber, RegType, KeyNumber) VALUES ('000012', 1300, 1)"));
        // A condiment table and a PLU menu of two slots each, the first holding a product.
        for (int seq : {1, 2}) {
            const QVariant code = seq == 1 ? QVariant(QStringLiteral("00000000001001")) : QVariant();
            exec(QStringLiteral("INSERT INTO CondimentTables (RegisterNumber, RegType, CondoTable, CondoLink, "
                                "CondoDesc, CondoPluSeq, CondoPluNum) VALUES ('000012', 1300, 1, ?, ?, ?, ?)"),
                 {seq == 1 ? QVariant(0) : QVariant(), seq == 1 ? QVariant(QStringLiteral("Sauces")) : QVariant(), seq,
                  code});
            exec(QStringLiteral("INSERT INTO PluMenuPreset (RegisterNumber, RegType, MenuNumber, MenuDesc, MenuPluSeq, "
                                "MenuPluNum) VALUES ('000012', 1300, 1, ?, ?, ?)"),
                 {seq == 1 ? QVariant(QStringLiteral("Drinks")) : QVariant(), seq, code});
        }
    }
    void TearDown() override
    {
        allRamSelectMode = keyboardConversionMode = false;
        StorageFaultFixture::TearDown();
    }

    struct Command {
        QString name;
        std::function<void()> run;
    };

    // The main window's buttons and menu items, in their order; hidden items
    // too (a setting shows them).
    std::vector<Command> commands()
    {
        frmMain& main = frmMain::instance();
        std::vector<Command> out;
        for (CommandButton* b : childrenOf<CommandButton>(main)) {
            if (kLeftOut.contains(b->objectName()))
                continue;
            out.push_back({b->objectName(), [b] { QTest::mouseClick(b, Qt::LeftButton); }});
        }
        std::function<void(MenuItem*)> add = [&](MenuItem* m) {
            if (!m->items().empty()) {
                for (MenuItem* i : m->items())
                    add(i);
                return;
            }
            if (m->isSeparator() || !m->Click || kLeftOut.contains(m->Name()))
                return;
            out.push_back({m->Name(), [m] { m->action()->trigger(); }});
        };
        for (QMenuBar* bar : main.findChildren<QMenuBar*>())
            for (QAction* a : bar->actions())
                if (MenuItem* m = main.menu(a->objectName()))
                    add(m);
        return out;
    }

    // Everything the site database holds, table by table.
    QStringList contents()
    {
        QStringList out;
        for (const auto& t : TheDatabase->TableDefs()) {
            if (t->Name().startsWith(QStringLiteral("MSys"), Qt::CaseInsensitive))
                continue;
            auto rs = TheDatabase->OpenRecordset(QStringLiteral("SELECT * FROM [%1]").arg(t->Name()),
                                                 platform::dao::dbOpenSnapshot);
            QStringList rows;
            while (!rs->EOF_()) {
                QStringList cells;
                for (const auto& f : rs->Fields())
                    cells << f->Value().toString();
                rows << cells.join(QLatin1Char('|'));
                rs->MoveNext();
            }
            rows.sort();
            out << t->Name() + QLatin1Char(':') + rows.join(QLatin1Char('\n'));
        }
        return out;
    }

    // The program after each command and window: still running, no
    // transaction open, no launch guard or run mode left set, the main window
    // ready for the next command.
    void expectProgramGoesOn(const QString& where)
    {
        SCOPED_TRACE(where.toStdString());
        // Each command is judged on its own.
        EXPECT_EQ(std::exchange(endedWith, -1), -1);
        EXPECT_EQ(mainWorkspace->transactionLevel(), 0);
        EXPECT_TRUE(frmMain::loaded());
        if (frmMain::loaded()) {
            EXPECT_TRUE(frmMain::instance().isEnabled());
            EXPECT_FALSE(frmMain::instance().editorLaunchBusy);
        }
        EXPECT_FALSE(allRamSelectMode);
        EXPECT_FALSE(keyboardConversionMode);
        EXPECT_EQ(mousePointer(), vbDefault);
        for (const DialogPrompt& p : prompts_)
            EXPECT_FALSE(p.text.contains(QStringLiteral("fatal error"))) << p.text.toStdString();
        for (const QString& p : problems_)
            EXPECT_FALSE(p.contains(QStringLiteral(" threw: "))) << p.toStdString();
        // WALK_DEBUG=1 lists each command's dialogs and script reports.
        if (qEnvironmentVariableIsSet("WALK_DEBUG")) {
            std::cout << "== " << where.toStdString() << "\n";
            for (const DialogPrompt& p : prompts_)
                std::cout << "   dialog: " << p.text.left(150).toStdString() << "\n";
            for (const QString& p : problems_)
                std::cout << "   problem: " << p.left(150).toStdString() << "\n";
        }
        prompts_.clear();
        problems_.clear();
    }

    // Every dialog answered with its default button; every modal window the
    // walk does not go through closed; each recorded.
    struct Permissive {
        explicit Permissive(WindowWalk& t)
            : dialogs([&t](const QString& p) { t.problems_ << p; }),
              modals([&t](const QString& p) { t.problems_ << p; }), t_(t)
        {
        }
        ~Permissive()
        {
            for (const DialogPrompt& p : dialogs.prompts())
                t_.prompts_.push_back(p);
        }
        DialogScript dialogs;
        ModalScript modals;
        WindowWalk& t_;
    };

    // Runs the command; the first window it shows gets act, others are closed.
    // False when no window was shown.
    bool withWindow(const Command& c, const std::function<void(Form&)>& act)
    {
        bool shown = false;
        Permissive script(*this);
        modals_ = &script.modals;
        const auto gone = qScopeGuard([this] { modals_ = nullptr; });
        // The questions before a window the walk goes on to.
        if (const auto a = kOpening.find(c.name); a != kOpening.end())
            script.dialogs.answer(a->second.first, a->second.second);
        script.modals.onModal(QStringLiteral("(the command's window)"), [&](Form& f) {
            shown = true;
            makeReady(f);
            act(f);
        });
        c.run();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        doEvents();
        // A window the command left shown without a modal loop.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* f = dynamic_cast<Form*>(w);
            if (f && f != &frmMain::instance() && f->isVisible() &&
                f->objectName() != QStringLiteral("frmRVProgress")) {
                shown = true;
                act(*f);
            }
        }
        return shown;
    }

    // The next modal window shown, opened from inside the one walked, is
    // walked too (while the fault lasts) and closed; so is each after it.
    void offerInner()
    {
        modals_->onModal(QStringLiteral("(a window opened from inside)"), [this](Form& g) {
            makeReady(g);
            QPointer<Form> alive(&g);
            SCOPED_TRACE(g.objectName().toStdString());
            walked_ << QStringLiteral("(") + g.objectName() + QStringLiteral(")");
            walkPages(g, alive);
            // Its Ok stores what it holds (and fails under the fault).
            for (CommandButton* b : childrenOf<CommandButton>(g)) {
                if (alive && g.isVisible() && b->isVisible() && b->isEnabled() &&
                    b->text().remove(QLatin1Char('&')).trimmed().compare(QStringLiteral("ok"), Qt::CaseInsensitive) == 0)
                    QTest::mouseClick(b, Qt::LeftButton);
            }
            if (alive && g.isVisible())
                close(g, alive);
            offerInner();
        });
    }

    void walkPages(Form& f, const QPointer<Form>& alive)
    {
        QList<TabControl*> tabs = childrenOf<TabControl>(f);
        const int pages = tabs.isEmpty() ? 1 : tabs.front()->Tabs();
        // The closing buttons as the window opened: a button that becomes Ok
        // in an entry saves it.
        QSet<QWidget*> closing;
        for (CommandButton* b : childrenOf<CommandButton>(f))
            if (closes(b))
                closing.insert(b);
        // Twice: the second press of a button finishes what its first began.
        for (int pass = 0; pass < 2; ++pass) {
            for (int page = 0; page < pages && alive && f.isVisible(); ++page) {
                if (!tabs.isEmpty() && tabs.front()->isEnabled())
                    QTest::mouseClick(tabs.front(), Qt::LeftButton, {}, tabs.front()->tabRect(page).center());
                walkControls(f, alive, closing);
            }
        }
    }

    // A user's way through the window while the fault lasts; then the fault
    // goes and the grids are compared with what they showed before.
    void walk(Form& f)
    {
        QPointer<Form> alive(&f);
        const QString name = f.objectName();
        SCOPED_TRACE(name.toStdString());
        walked_ << name;
        offerInner();
        QHash<QString, QStringList> before;
        for (FlexGrid* g : childrenOf<FlexGrid>(f))
            if (g->isVisible())
                before.insert(g->objectName(), gridText(g));
        const QStringList held = contents();

        fault_->arm(currentDatabasePath);
        // The fault goes however the walk ends.
        const auto release = qScopeGuard([this] { fault_->release(); });
        walkPages(f, alive);
        // Cancel ends an entry begun; the grids are then as the window shows its rows.
        for (CommandButton* b : childrenOf<CommandButton>(f)) {
            if (alive && f.isVisible() && cancels(b) && b->isVisible() && b->isEnabled())
                QTest::mouseClick(b, Qt::LeftButton);
        }
        doEvents();
        fault_->release();
        if (!alive || !f.isVisible())
            return;
        EXPECT_EQ(contents(), held) << "the walk wrote to the database";
        for (FlexGrid* g : childrenOf<FlexGrid>(f)) {
            if (g->isVisible() && before.contains(g->objectName())) {
                EXPECT_EQ(gridText(g), before.value(g->objectName())) << g->objectName().toStdString();
            }
        }
        close(f, alive);
    }

    void walkControls(Form& f, const QPointer<Form>& alive, const QSet<QWidget*>& closing)
    {
        QList<QPointer<QWidget>> controls;
        for (QWidget* w : f.findChildren<QWidget*>())
            if (dynamic_cast<Control*>(w) || dynamic_cast<FlexGrid*>(w))
                controls << w;
        for (const QPointer<QWidget>& w : controls) {
            if (!alive || !f.isVisible())
                return;
            if (!w || !w->isVisible() || !w->isEnabled() || w->window() != &f)
                continue;
            SCOPED_TRACE(w->objectName().toStdString());
            if (auto* b = dynamic_cast<CommandButton*>(w.data())) {
                if (!closing.contains(b))
                    QTest::mouseClick(b, Qt::LeftButton);
            } else if (dynamic_cast<CheckBox*>(w.data()) || dynamic_cast<OptionButton*>(w.data())) {
                QTest::mouseClick(w, Qt::LeftButton);
            } else if (dynamic_cast<TextBox*>(w.data()) || dynamic_cast<MaskEdBox*>(w.data()) ||
                       dynamic_cast<ComboBox*>(w.data()) || dynamic_cast<ListBox*>(w.data()) ||
                       dynamic_cast<FlexGrid*>(w.data())) {
                enterAndLeave(w);
            }
            doEvents();
        }
    }

    // A click into the field (on its first row, for a list or grid), a digit,
    // Tab; a grid's first row double-clicked.
    static void enterAndLeave(QWidget* w)
    {
        QWidget* target = w;
        QPoint at = w->rect().center();
        if (auto* g = dynamic_cast<FlexGrid*>(w); g && g->Rows() > 1) {
            std::tie(target, at) = gridPoint(g, 1, 0);
        } else if (auto* l = dynamic_cast<ListBox*>(w); l && l->ListCount() > 0) {
            target = l->viewport();
            at = l->visualItemRect(l->item(0)).center();
        }
        QPointer<QWidget> field(w);
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        if (field && QApplication::focusWidget() == field) {
            QTest::keyClick(field, Qt::Key_1);
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, Qt::Key_Escape);
            if (field && QApplication::focusWidget() == field)
                QTest::keyClick(field, Qt::Key_Tab);
        }
        // A grid's row is opened by a double click.
        if (auto* g = dynamic_cast<FlexGrid*>(field.data()); g && g->isVisible() && g->isEnabled() && g->Rows() > 1) {
            const auto [cell, point] = gridPoint(g, 1, 0);
            doubleClickAt(cell, point);
        }
    }

    // Closes the window as a user does: Cancel ends an entry (or closes),
    // then its closing button closes it; a question on the way (abandon the
    // entry?) is answered yes. A window without such a button goes by its
    // close box.
    static void close(Form& f, const QPointer<Form>& alive)
    {
        auto press = [&](const QString& caption) {
            for (CommandButton* b : childrenOf<CommandButton>(f)) {
                if (alive && f.isVisible() && b->isVisible() && b->isEnabled() &&
                    b->text().remove(QLatin1Char('&')).trimmed().toLower() == caption) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return true;
                }
            }
            return false;
        };
        DialogScript yes([](const QString&) {});
        for (int i = 0; i < 4; ++i)
            yes.answer(vbYes);
        press(QStringLiteral("cancel"));
        for (const char* caption : {"close", "exit", "done", "quit"}) {
            if (!alive || !f.isVisible())
                return;
            if (press(QString::fromLatin1(caption))) {
                EXPECT_TRUE(!alive || !f.isVisible()) << f.objectName().toStdString() << " stayed open after its "
                                                      << caption << " button";
            }
        }
        if (alive && f.isVisible())
            f.Unload(vbFormControlMenu);
    }

    ModalScript* modals_ = nullptr;
    std::vector<DialogPrompt> prompts_;
    QStringList problems_;
    QStringList walked_;
};

TEST_P(WindowWalk, EveryWindowOfTheMainWindowGoesOnUnderTheFault)
{
    const std::vector<Command> all = commands();
    ASSERT_GT(all.size(), 30u);
    for (const Command& c : all) {
        SCOPED_TRACE(c.name.toStdString());
        // The command while the fault lasts: a message, or its window, closed.
        fault_->arm(currentDatabasePath);
        {
            const auto release = qScopeGuard([this] { fault_->release(); });
            withWindow(c, [](Form& f) {
                QPointer<Form> alive(&f);
                close(f, alive);
            });
        }
        expectProgramGoesOn(c.name + QStringLiteral(" under the fault"));
        // Its window opened while the database is well, walked under the fault.
        withWindow(c, [this](Form& f) { walk(f); });
        expectProgramGoesOn(c.name + QStringLiteral(" walked"));
    }
    // The settings editor: the main window shows it in configuration mode.
    withWindow({QStringLiteral("frmConfig"), [] { frmConfig::instance().Show(vbModal, &frmMain::instance()); }},
               [this](Form& f) { walk(f); });
    expectProgramGoesOn(QStringLiteral("frmConfig walked"));
    // The walk reached the windows (a window that stops opening would leave it nothing to walk).
    for (const char* form : {"frmRegSelect", "frCommSettings", "frmRegisterLogo", "frmFreeKeys", "frmProducts39",
                             "frmCondiments", "frModemConfig", "frmLocations", "frmFunctionText", "frDKeys",
                             "frmDepartments", "frmPluMenus", "frmTcpConfig", "frAutoKeys", "frmReportPrint",
                             "frmDeleteData", "frmDuplicateData", "frmViewData", "frAbout", "frmConfig"})
        EXPECT_TRUE(walked_.contains(QString::fromLatin1(form))) << form;
    std::cout << "walked: " << walked_.join(QStringLiteral(", ")).toStdString() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowWalk,
                         ::testing::Values(StorageFault::Reader, StorageFault::Exclusive, StorageFault::FullDisk),
                         [](const auto& info) { return std::string(testsupport::storageFaultName(info.param)); });

}  // namespace
