// Form base: life cycle, modal windows driven by the test hook, menus,
// Enter/Esc with moving default and cancel buttons, Validate.

#include "fixtures.h"
#include "platform/errors.h"
#include "platform/forms/fonts.h"
#include "platform/forms/control_array.h"
#include "platform/forms/controls.h"
#include "platform/forms/events.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/menus.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/tab_control.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

using namespace platform::forms;

namespace {

struct Log {
    QStringList lines;
    void operator()(const QString& s) { lines << s; }
};

class frmProbe : public FormInstance<frmProbe> {
public:
    frmProbe() : FormInstance(QStringLiteral("frmProbe"))
    {
        txtA = new TextBox(clientArea(), QStringLiteral("txtA"));
        txtA->setGeometry(10, 10, 100, 20);
        txtB = new TextBox(clientArea(), QStringLiteral("txtB"));
        txtB->setGeometry(10, 40, 100, 20);
        btOk = new CommandButton(clientArea(), QStringLiteral("btOk"), QStringLiteral("&OK"));
        btOk->setGeometry(10, 70, 80, 24);
        btCancel = new CommandButton(clientArea(), QStringLiteral("btCancel"), QStringLiteral("Cancel"));
        btCancel->setGeometry(100, 70, 80, 24);
        btOther = new CommandButton(clientArea(), QStringLiteral("btOther"), QStringLiteral("Other"));
        btOther->setGeometry(190, 70, 80, 24);
        resize(300, 120);
        for (TextBox* t : {txtA, txtB}) {
            const QString n = t->objectName();
            t->GotFocus = [this, n] { log << n + " GotFocus"; };
            t->LostFocus = [this, n] { log << n + " LostFocus"; };
        }
        btOk->Click = [this] { log << "btOk_Click"; };
        btCancel->Click = [this] { log << "btCancel_Click"; };
        btOther->Click = [this] { log << "btOther_Click"; };
    }
    TextBox* txtA;
    TextBox* txtB;
    CommandButton* btOk;
    CommandButton* btCancel;
    CommandButton* btOther;
    QStringList log;
    bool refuseClose = false;
    bool refuseUnload = false;
    std::function<void()> onActivate;

protected:
    void Form_Load() override { log << "Form_Load"; }
    void Form_Activate() override
    {
        log << (firstActivation() ? "Form_Activate first" : "Form_Activate");
        if (onActivate)
            onActivate();
    }
    void Form_QueryUnload(bool& Cancel, int UnloadMode) override
    {
        log << QStringLiteral("Form_QueryUnload %1").arg(UnloadMode);
        Cancel = refuseClose;
    }
    void Form_Unload(bool& Cancel) override
    {
        log << "Form_Unload";
        Cancel = refuseUnload;
    }
};

class FormBase : public testsupport::TempFolders {
protected:
    void TearDown() override
    {
        if (frmProbe::loaded()) {
            frmProbe::instance().refuseClose = frmProbe::instance().refuseUnload = false;
            frmProbe::unload();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempFolders::TearDown();
    }
    static void showAndWait(Form& f)
    {
        f.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        QApplication::setActiveWindow(&f);
        doEvents();
    }
};

TEST_F(FormBase, LifeCycleRunsInVbOrderAndUnloadCanBeRefused)
{
    frmProbe& f = frmProbe::instance();
    EXPECT_EQ(f.log, QStringList{"Form_Load"});
    showAndWait(f);
    EXPECT_TRUE(f.log.contains("Form_Activate first"));
    f.log.clear();

    // The close box asks with vbFormControlMenu; refused, the form stays.
    f.refuseClose = true;
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(frmProbe::loaded());
    EXPECT_EQ(f.log, QStringList{"Form_QueryUnload 0"});
    f.refuseClose = false;
    f.refuseUnload = true;
    EXPECT_FALSE(f.Unload());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.log, (QStringList{"Form_QueryUnload 0", "Form_QueryUnload 1", "Form_Unload"}));

    // Unloaded from its own handler: the widget lives on until the handler returns.
    f.refuseUnload = false;
    QPointer<frmProbe> old(&f);
    f.btOk->Click = [&] {
        EXPECT_TRUE(f.Unload());
        f.log << "after Unload";  // still safe here
    };
    f.btOk->click();
    EXPECT_FALSE(frmProbe::loaded());
    ASSERT_TRUE(old);
    EXPECT_TRUE(old->log.endsWith("after Unload"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(old);
    // The next use loads a fresh form.
    EXPECT_EQ(frmProbe::instance().log, QStringList{"Form_Load"});
}

TEST_F(FormBase, ModalWindowsAreDrivenAndClosedByTheHook)
{
    QStringList problems;
    QStringList after;
    {
        ModalScript script([&](const QString& p) { problems << p; });
        script.onModal("frmProbe", [&](Form& form) {
            auto& f = static_cast<frmProbe&>(form);
            EXPECT_TRUE(f.isModalShown());
            EXPECT_EQ(f.windowModality(), Qt::ApplicationModal);
            f.txtA->setText("typed");
            f.btOk->Click = [&f] { f.Hide(); };
            f.btOk->click();
        });
        frmProbe::instance().Show(vbModal);
        after << "after first show" << frmProbe::instance().txtA->Text();
        EXPECT_FALSE(frmProbe::instance().isVisible());

        // Nothing queued: reported and closed, never a hang.
        frmProbe::instance().Show(vbModal);
        after << "after second show";
        EXPECT_EQ(script.shown(), (std::vector<QString>{"frmProbe", "frmProbe"}));
    }
    EXPECT_EQ(after, (QStringList{"after first show", "typed", "after second show"}));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("unexpected modal window \"frmProbe\""));
    EXPECT_FALSE(frmProbe::loaded());
}

class frmInner : public FormInstance<frmInner> {
public:
    frmInner() : FormInstance(QStringLiteral("frmInner")) { setBorderStyle(BorderStyle::FixedDialog); }
};

TEST_F(FormBase, ModalOverModalReturnsInOrderAndLeftOpenIsReported)
{
    QStringList problems, order;
    {
        ModalScript script([&](const QString& p) { problems << p; });
        script.onModal("frmProbe", [&](Form& outer) {
            frmInner::instance().setStartUpPosition(StartUpPosition::CenterOwner);
            frmInner::instance().resize(100, 60);
            frmInner::instance().Show(vbModal, &outer);
            order << "inner returned";
            EXPECT_TRUE(outer.isVisible());
            outer.Unload();
        });
        script.onModal("frmInner", [&](Form& inner) {
            order << "inner shown";
            EXPECT_EQ(inner.frameGeometry().center().x() / 10, frmProbe::instance().frameGeometry().center().x() / 10);
            // left open on purpose
        });
        frmProbe::instance().Show(vbModal);
        order << "outer returned";
    }
    EXPECT_EQ(order, (QStringList{"inner shown", "inner returned", "outer returned"}));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("\"frmInner\" was left open"));
    EXPECT_FALSE(frmInner::loaded());
}

// An outer size (a form's Width and Height) leaves the client area Windows
// gave it: VB's new form of 4800 x 3600 has a client area of 4680 x 3195.
TEST_F(FormBase, AnOuterSizeBecomesTheClientAreaItLeaves)
{
    struct Case {
        BorderStyle border;
        bool menu;
        QSize outer, client;
    } cases[] = {
        {BorderStyle::Sizable, false, {4800, 3600}, {4680, 3195}},
        {BorderStyle::FixedSingle, false, {6135, 3720}, {6045, 3345}},
        {BorderStyle::FixedDialog, true, {6135, 3720}, {6045, 3045}},
        {BorderStyle::FixedToolWindow, false, {3000, 2000}, {2910, 1685}},
        {BorderStyle::None, false, {3000, 2000}, {3000, 2000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.border));
        EXPECT_EQ(Form::clientOfOuterTwips(c.border, c.menu, c.outer.width(), c.outer.height()), c.client);
    }
    frmProbe& f = frmProbe::instance();
    f.setBorderStyle(BorderStyle::FixedSingle);
    f.setOuterSizeTwips(6135, 3720);
    EXPECT_EQ(f.size(), QSize(twipsToPixels(6045), twipsToPixels(3345)));
}

// A window shown with an owner, blocking or not (the register window or the
// results window over the main window), stays above that owner, as an owned
// window does on Windows, also when the owner is clicked while a message box
// of the window is up: the window manager is told it belongs to the owner's
// window (a modal one as a dialog of it, while it is shown). Without an owner
// it belongs to no window.
TEST_F(FormBase, AWindowWithAnOwnerStaysAboveIt)
{
    struct Case {
        const char* name;
        int modal;
        bool owned;
    } cases[] = {
        {"modeless, owned", vbModeless, true},
        {"modeless", vbModeless, false},
        {"modal, owned", vbModal, true},
    };
    frmProbe& owner = frmProbe::instance();
    showAndWait(owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWindow* above = nullptr;
        Qt::WindowType type = Qt::Widget;
        QStringList problems;
        {
            ModalScript script([&](const QString& p) { problems << p; });
            auto look = [&](Form& inner) {
                ASSERT_NE(inner.windowHandle(), nullptr);
                above = inner.windowHandle()->transientParent();
                type = inner.windowType();
                inner.Unload();
            };
            if (c.modal == vbModal) {
                script.onModal("frmInner", look);
                frmInner::instance().setBorderStyle(BorderStyle::FixedSingle);  // a plain window
            }
            frmInner::instance().Show(c.modal, c.owned ? owner.clientArea() : nullptr);
            if (c.modal != vbModal)
                look(frmInner::instance());
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_EQ(above, c.owned ? owner.windowHandle() : nullptr);
        if (c.modal == vbModal) {
            EXPECT_EQ(type, Qt::Dialog);
        }
        EXPECT_FALSE(frmInner::loaded());
    }
}

// A modal window that closes (Escape, its Close, Ok) gives the activation back
// to its owner, or without one to the window active before it, as Windows
// does: the owner's keys (Alt and a menu letter) work again without a click.
TEST_F(FormBase, AClosedModalWindowActivatesItsOwnerAgain)
{
    struct Case {
        const char* name;
        bool owned;
        std::function<void(Form&)> close;
    } cases[] = {
        {"Escape", true,
         [](Form& f) {
             auto* cancel = new CommandButton(f.clientArea(), QStringLiteral("btClose"), QStringLiteral("Close"));
             cancel->setCancel(true);
             cancel->Click = [&f] { f.Unload(); };
             cancel->show();
             cancel->setFocus();
             QTest::keyClick(cancel, Qt::Key_Escape);
         }},
        {"Close without an owner", false, [](Form& f) { f.Unload(); }},
        {"hidden", true, [](Form& f) { f.Hide(); }},
    };
    frmProbe& owner = frmProbe::instance();
    showAndWait(owner);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        QStringList problems;
        bool wasActive = false;
        {
            ModalScript script([&](const QString& p) { problems << p; });
            script.onModal("frmInner", [&](Form& inner) {
                // The window itself, not its owner: a window above an active
                // owner counts as active to QTest.
                wasActive = waitUntil([&] { return QApplication::activeWindow() == &inner; }, 2000);
                c.close(inner);
            });
            frmInner::instance().Show(vbModal, c.owned ? &owner : nullptr);
        }
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        EXPECT_TRUE(wasActive);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&owner, 2000));
        EXPECT_EQ(QApplication::activeWindow(), &owner);
        frmInner::unload();
    }
}

// A window unloaded while it is still the active one waits for its deletion;
// the next window's Form_Activate runs events (a grid filled with DoEvents)
// while the activation moves away from it. The deletion must not run inside
// that activation (the window system still holds the old window there), yet
// must follow once the activation has been delivered.
TEST_F(FormBase, AWindowUnloadedWhileActiveIsDeletedAfterTheNextActivation)
{
    frmInner& gone = frmInner::instance();
    showAndWait(gone);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&gone));
    QPointer<Form> old(&gone);
    ASSERT_TRUE(gone.Unload());

    frmProbe& next = frmProbe::instance();
    int activations = 0;
    bool aliveInside = false;
    next.onActivate = [&] {
        ++activations;
        doEvents();
        aliveInside = !old.isNull();
    };
    next.Show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&next));
    EXPECT_GE(activations, 1);
    EXPECT_TRUE(aliveInside);
    EXPECT_TRUE(waitUntil([&] { return old.isNull(); }, 2000));
    EXPECT_FALSE(frmInner::loaded());
}

TEST_F(FormBase, EnterAndEscPressTheMovingDefaultAndCancelButtons)
{
    frmProbe& f = frmProbe::instance();
    showAndWait(f);
    f.txtA->setFocus();
    doEvents();
    f.log.clear();
    QTest::keyClick(f.txtA, Qt::Key_Return);
    QTest::keyClick(f.txtA, Qt::Key_Escape);
    EXPECT_TRUE(f.log.isEmpty()) << f.log.join(", ").toStdString();  // none set yet

    f.btOk->setDefault(true);
    f.btCancel->setCancel(true);
    QTest::keyClick(f.txtA, Qt::Key_Return);
    QTest::keyClick(f.txtA, Qt::Key_Escape);
    EXPECT_EQ(f.log, (QStringList{"btOk_Click", "btCancel_Click"}));
    EXPECT_EQ(QApplication::focusWidget(), f.txtA);  // the focus never moved
    // Moved at run time: the old buttons are no longer pressed.
    f.log.clear();
    f.btOther->setDefault(true);
    f.btOther->setCancel(true);
    EXPECT_FALSE(f.btOk->Default());
    QTest::keyClick(f.txtA, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(f.txtA, Qt::Key_Escape);
    EXPECT_EQ(f.log, (QStringList{"btOther_Click", "btOther_Click"}));
    // A disabled default button is not pressed; a button with the focus is.
    f.log.clear();
    f.btOther->setEnabled(false);
    QTest::keyClick(f.txtA, Qt::Key_Return);
    f.btOk->setFocus();
    doEvents();
    QTest::keyClick(f.btOk, Qt::Key_Return);
    EXPECT_EQ(f.log.filter("Click"), QStringList{"btOk_Click"});
}

TEST_F(FormBase, ValidateRefusalKeepsTheFocusAndSwallowsTheClick)
{
    frmProbe& f = frmProbe::instance();
    showAndWait(f);
    bool refuse = true;
    f.txtA->Validate = [&](bool& Cancel) {
        f.log << "txtA Validate";
        Cancel = refuse;
    };
    f.txtA->setFocus();
    doEvents();
    f.log.clear();

    QTest::mouseClick(f.btOk, Qt::LeftButton);
    EXPECT_EQ(f.log, QStringList{"txtA Validate"});  // no click, no focus events
    EXPECT_EQ(QApplication::focusWidget(), f.txtA);
    QTest::keyClick(f.txtA, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.txtA);
    // A control that causes no validation takes the focus and the click.
    f.log.clear();
    f.btCancel->CausesValidation = false;
    QTest::mouseClick(f.btCancel, Qt::LeftButton);
    EXPECT_EQ(f.log, (QStringList{"txtA LostFocus", "btCancel_Click"}));
    // Back to the box; now the value is accepted: Validate, LostFocus, GotFocus, Click.
    f.txtA->setFocus();
    doEvents();
    refuse = false;
    f.log.clear();
    QTest::mouseClick(f.txtB, Qt::LeftButton);
    EXPECT_EQ(f.log, (QStringList{"txtA Validate", "txtA LostFocus", "txtB GotFocus"}));
    // ValidateControls runs it on demand (the OK button's own check).
    refuse = true;
    f.txtA->setFocus();
    doEvents();
    EXPECT_FALSE(f.ValidateControls());
    // A refusal's message box takes the release of the press it refused (a
    // window under a modal box gets no mouse events); the next click on that
    // button, once the value is good, still clicks.
    f.log.clear();
    QTest::mousePress(f.btOk, Qt::LeftButton);
    EXPECT_EQ(f.log, QStringList{"txtA Validate"});
    refuse = false;
    f.log.clear();
    QTest::mouseClick(f.btOk, Qt::LeftButton);
    EXPECT_EQ(f.log, (QStringList{"txtA Validate", "txtA LostFocus", "btOk_Click"}));
    EXPECT_FALSE(f.btOk->isDown());
}

// A check runs on a focus move the user makes (a click elsewhere, Tab, an
// access key), never on one the program makes: Ok or Cancel disabling or
// hiding the box that has the focus, a SetFocus, anything a Cancel does
// (Escape presses Cancel with the focus still in the box).
TEST_F(FormBase, OnlyTheUsersFocusMovesRunTheCheck)
{
    enum class Act { Escape, Enter, ClickCancel, ClickElsewhere, Tab, AccessKey };
    enum class Does { Disable, Hide, SetFocus };
    struct Case {
        const char* name;
        Act act;
        Does does;  // what the Ok and Cancel buttons' Click do to txtA
        bool checked;
        const char* click;  // the button clicked, or none
    };
    const Case cases[] = {
        {"Escape, Cancel disables the box", Act::Escape, Does::Disable, false, "btCancel_Click"},
        {"Escape, Cancel hides the box", Act::Escape, Does::Hide, false, "btCancel_Click"},
        {"Escape, Cancel moves the focus", Act::Escape, Does::SetFocus, false, "btCancel_Click"},
        {"Enter, Ok disables the box", Act::Enter, Does::Disable, false, "btOk_Click"},
        {"Enter, Ok hides the box", Act::Enter, Does::Hide, false, "btOk_Click"},
        {"Enter, Ok moves the focus", Act::Enter, Does::SetFocus, false, "btOk_Click"},
        {"a click on Cancel", Act::ClickCancel, Does::Disable, false, "btCancel_Click"},
        {"a click elsewhere", Act::ClickElsewhere, Does::Disable, true, nullptr},
        {"Tab", Act::Tab, Does::Disable, true, nullptr},
        {"an access key", Act::AccessKey, Does::Disable, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmProbe& f = frmProbe::instance();
        auto* label = new Label(f.clientArea(), QStringLiteral("lblB"), QStringLiteral("&Bee"));
        label->setGeometry(120, 40, 60, 20);
        f.setTabOrder({f.txtA, f.txtB, f.btOk, f.btCancel, f.btOther});
        f.btOk->setDefault(true);
        f.btCancel->setCancel(true);
        f.btCancel->CausesValidation = false;
        int checks = 0;
        f.txtA->Validate = [&](bool& Cancel) {
            ++checks;
            Cancel = true;
        };
        auto act = [&f, &c](const char* click) {
            f.log << QString::fromLatin1(click);
            if (c.does == Does::Disable)
                f.txtA->setEnabled(false);
            else if (c.does == Does::Hide)
                f.txtA->hide();
            else
                f.txtB->setFocus();
        };
        f.btOk->Click = [&] { act("btOk_Click"); };
        f.btCancel->Click = [&] { act("btCancel_Click"); };
        showAndWait(f);
        label->setBuddy(f.txtB);
        f.txtA->setFocus();
        doEvents();
        ASSERT_EQ(QApplication::focusWidget(), f.txtA);
        f.log.clear();

        switch (c.act) {
        case Act::Escape: QTest::keyClick(f.txtA, Qt::Key_Escape); break;
        case Act::Enter: QTest::keyClick(f.txtA, Qt::Key_Return); break;
        case Act::ClickCancel: QTest::mouseClick(f.btCancel, Qt::LeftButton); break;
        case Act::ClickElsewhere: QTest::mouseClick(f.txtB, Qt::LeftButton); break;
        case Act::Tab: QTest::keyClick(f.txtA, Qt::Key_Tab); break;
        case Act::AccessKey: QTest::keyClick(&f, Qt::Key_B, Qt::AltModifier); break;
        }
        doEvents();
        EXPECT_EQ(checks, c.checked ? 1 : 0);
        EXPECT_EQ(f.log.filter("Click"), c.click ? QStringList{QString::fromLatin1(c.click)} : QStringList{});
        if (c.checked)
            EXPECT_EQ(QApplication::focusWidget(), f.txtA);  // refused: the focus stays
        else
            EXPECT_NE(QApplication::focusWidget(), f.txtA);
        f.txtA->Validate = nullptr;
        frmProbe::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(FormBase, MenusCaptionsVisibilityShortcutsAndPopups)
{
    frmProbe& f = frmProbe::instance();
    MenuItem* file = f.addMenu("mnuFile", "&File");
    int saved = 0, exited = 0;
    MenuItem* save = file->add("mnuSave", "&Save && Close", QKeySequence(Qt::CTRL | Qt::Key_S));
    save->Click = [&] { ++saved; };
    MenuItem* sep = file->add("mnuSep1", "-");
    MenuItem* exitItem = file->add("mnuExit", "E&xit");
    exitItem->Click = [&] { ++exited; };
    MenuItem* pop = f.addMenu("mnuPopup", "Popup");
    pop->setVisible(false);
    pop->add("mnuPopDelete", "&Delete")->Click = [&] { ++exited; };
    pop->add("mnuPopOff", "Off")->setEnabled(false);

    EXPECT_EQ(menuDisplayText(save->Caption()), QStringLiteral("Save & Close"));
    EXPECT_EQ(save->action()->text(), QStringLiteral("&Save && Close"));
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(file->item("mnuSep1"), sep);
    EXPECT_EQ(f.controls<QWidget>().contains(f.menuBar()), true);
    EXPECT_FALSE(pop->Visible());
    showAndWait(f);
    EXPECT_GT(f.clientArea()->y(), 0);  // the controls sit below the menu bar
    f.txtA->setFocus();
    QTest::keyClick(f.txtA, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    save->setEnabled(false);
    QTest::keyClick(f.txtA, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 1);
    // A disabled menu shuts its items' shortcuts off; they keep their own state.
    save->setEnabled(true);
    file->setEnabled(false);
    QTest::keyClick(f.txtA, Qt::Key_S, Qt::ControlModifier);
    save->action()->trigger();
    EXPECT_EQ(saved, 1);
    EXPECT_TRUE(save->Enabled());
    EXPECT_FALSE(save->reachable());
    file->setEnabled(true);
    QTest::keyClick(f.txtA, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved, 2);

    QStringList problems;
    {
        ModalScript script([&](const QString& p) { problems << p; });
        script.chooseMenu("mnuPopup", "mnuPopDelete");
        script.chooseMenu("mnuPopup", "mnuPopOff");
        PopupMenu(&f, pop);
        PopupMenu(&f, pop, 300, 300);
    }
    EXPECT_EQ(exited, 1);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains("mnuPopOff"));
}

TEST_F(FormBase, MenusKeptForPopupsOnlyShowNoMenuBar)
{
    Form& f = frmInner::instance();  // a fixed border: the resizes must hold
    f.setClientSizeTwips(3000, 1500);
    MenuItem* pop = f.addMenu("mnuPopup", "Popup");
    pop->add("mnuPopDelete", "&Delete");
    pop->setVisible(false);
    MenuItem* more = f.addMenu("mnuMore", "More");
    more->setVisible(false);
    showAndWait(f);
    EXPECT_TRUE(f.menuBar()->isHidden());
    EXPECT_EQ(f.clientArea()->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(f.size(), QSize(200, 100));

    // One top-level menu shown brings the strip back above the same client area.
    more->setVisible(true);
    EXPECT_FALSE(f.menuBar()->isHidden());
    EXPECT_GT(f.clientArea()->y(), 0);
    EXPECT_EQ(f.clientArea()->size(), QSize(200, 100));
    EXPECT_EQ(f.height(), 100 + f.clientArea()->y());
    more->setVisible(false);
    EXPECT_EQ(f.clientArea()->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(f.size(), QSize(200, 100));
    f.setClientSizeTwips(1500, 750);
    EXPECT_EQ(f.size(), QSize(100, 50));

    // The hidden menu still pops up.
    bool deleted = false;
    pop->item("mnuPopDelete")->Click = [&] { deleted = true; };
    QStringList problems;
    {
        ModalScript script([&](const QString& p) { problems << p; });
        script.chooseMenu("mnuPopup", "mnuPopDelete");
        PopupMenu(&f, pop);
    }
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(problems.isEmpty());
    f.Unload();
}

// Refuses to open: its Form_Load unloads it, before it is ever shown.
class frmRefusing : public FormInstance<frmRefusing> {
public:
    frmRefusing() : FormInstance(QStringLiteral("frmRefusing")) {}
    static inline bool refuse = true;
    static inline int loads = 0;

protected:
    void Form_Load() override
    {
        ++loads;
        if (refuse)
            Unload();
    }
};

TEST_F(FormBase, FormLoadThatUnloadsLeavesNoInstanceAndShowDoesNothing)
{
    frmRefusing::loads = 0;
    frmRefusing::refuse = true;
    QPointer<frmRefusing> refused(&frmRefusing::instance());
    EXPECT_FALSE(frmRefusing::loaded());
    ASSERT_TRUE(refused);  // deleted only at the next turn of the event loop
    refused->Show();
    refused->Show(vbModal);  // no modal window: the script sees none
    EXPECT_FALSE(refused->isVisible());
    EXPECT_EQ(frmRefusing::loads, 1);
    EXPECT_FALSE(frmRefusing::loaded());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(refused);

    // The next use is a fresh form, loaded once.
    frmRefusing::refuse = false;
    frmRefusing& f = frmRefusing::instance();
    EXPECT_NE(&f, refused.data());
    f.Show();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(frmRefusing::loads, 2);
    EXPECT_TRUE(frmRefusing::loaded());
    frmRefusing::unload();
    EXPECT_FALSE(frmRefusing::loaded());
}

TEST_F(FormBase, ControlsByPrefixArraysAndTabOrder)
{
    frmProbe& f = frmProbe::instance();
    ControlArray<CommandButton> cmdKey("cmdKey");
    QList<int> pressed;
    for (int i : {3, 7, 12})
        cmdKey.add(i, new CommandButton(f.clientArea(), {}, QString::number(i)));
    cmdKey.wire([&](int Index, CommandButton& b) { b.Click = [&, Index] { pressed << Index; }; });
    cmdKey.add(20, new CommandButton(f.clientArea()));  // loaded later: wired too
    cmdKey(7).click();
    cmdKey(20).click();
    EXPECT_EQ(pressed, (QList<int>{7, 20}));
    EXPECT_EQ(cmdKey.LBound(), 3);
    EXPECT_EQ(cmdKey.UBound(), 20);
    EXPECT_EQ(cmdKey.Count(), 4);
    EXPECT_THROW(cmdKey(4), platform::RuntimeError);
    EXPECT_EQ(f.controls<CommandButton>("cmdKey").size(), 4);
    EXPECT_EQ(f.controls<TextBox>("txt").size(), 2);
    EXPECT_EQ(f.controls<CommandButton>("bt").size(), 3);

    f.setTabOrder({f.txtB, f.btCancel, f.txtA});
    showAndWait(f);
    f.txtB->setFocus();
    doEvents();
    QTest::keyClick(f.txtB, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.btCancel);
    QTest::keyClick(f.btCancel, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.txtA);
}

TEST_F(FormBase, FontsMapToInstalledFacesOfTheSameMetricsAndScreenIsInTwips)
{
    // The windows' font is Wine's Tahoma (scripts/deps installs it), at every
    // size, and the captions laid out for MS Sans Serif fit.
    const QFont ms = vbFont("MS Sans Serif", 8.25);
    EXPECT_EQ(dialogFace(), QStringLiteral("Tahoma"));
    EXPECT_EQ(QFontInfo(ms).family(), dialogFace());
    EXPECT_GT(QFontMetrics(vbFont("MS Sans Serif", 12)).horizontalAdvance("Departments"),
              QFontMetrics(ms).horizontalAdvance("Departments"));
    EXPECT_EQ(QFontInfo(vbFont("Microsoft Sans Serif", 8.25)).family(), dialogFace());
    // Arial, and print, keep Arial's metrics.
    EXPECT_EQ(QFontInfo(vbFont("Arial", 10)).family(), narrowSansFace());
    EXPECT_EQ(narrowSansFace(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(printFace(QStringLiteral("MS Sans Serif")), narrowSansFace());
    EXPECT_EQ(printFace(QStringLiteral("Courier New")), QStringLiteral("Courier New"));
    // Captions laid out in twips to fit their controls fit there.
    struct Case {
        const char* caption;
        int twips;
    } cases[] = {{"Departments", 1215}, {"File Data Structure", 1620}, {"Clear ECR Sales", 1500},
                 {"Don't send Plu's or EAN's", 2100}};
    for (const Case& c : cases)
        EXPECT_LE(QFontMetrics(ms).horizontalAdvance(QString::fromLatin1(c.caption)), twipsToPixels(c.twips) - 17)
            << c.caption;
    EXPECT_EQ(screenWidthTwips(), QGuiApplication::primaryScreen()->geometry().width() * 15);
    EXPECT_GT(screenHeightTwips(), 0);
}

// Bold text at the windows' sizes reads as bold: its strokes are darker, not
// only its letters wider (the ink of the same words, and of each letter).
TEST_F(FormBase, BoldTextOfTheWindowsFontIsDrawnDarker)
{
    const QString words = QStringLiteral("Register 000012 Yes");
    for (double points : {8.25, 9.75}) {
        SCOPED_TRACE(points);
        const auto ink = [&](bool bold) {
            QImage img(400, 40, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(vbFont(QStringLiteral("MS Sans Serif"), points, bold));
            p.setPen(Qt::black);
            p.drawText(4, 28, words);
            p.end();
            double sum = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    sum += 255 - qGray(img.pixel(x, y));
            return sum / QFontMetrics(vbFont(QStringLiteral("MS Sans Serif"), points, bold)).horizontalAdvance(words);
        };
        EXPECT_GT(ink(true), 1.25 * ink(false));
    }
}

}  // namespace

namespace {

// The size set in twips holds whatever the border style was set before it.
TEST_F(FormBase, ResizeEventsAndAMaximisedStart)
{
    class frmSized : public Form {
    public:
        frmSized() : Form(QStringLiteral("frmSized")) {}
        std::vector<QSize> sizes;

    protected:
        void Form_Resize() override { sizes.push_back(clientArea()->size()); }
    };
    frmSized f;
    f.resize(200, 100);  // not loaded yet: no Form_Resize
    EXPECT_TRUE(f.sizes.empty());
    EXPECT_THROW(f.setVbWindowState(3), platform::RuntimeError);
    f.setVbWindowState(vbMaximized);
    EXPECT_EQ(f.WindowState(), vbMaximized);
    f.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    doEvents();
    EXPECT_EQ(f.WindowState(), vbMaximized);
    const QRect screen = f.screen()->availableGeometry();
    EXPECT_EQ(f.frameGeometry().size(), screen.size());
    ASSERT_FALSE(f.sizes.empty());
    EXPECT_EQ(f.sizes.back(), f.clientArea()->size());

    f.setVbWindowState(vbNormal);
    doEvents();
    f.resize(300, 200);
    doEvents();
    EXPECT_EQ(f.WindowState(), vbNormal);
    EXPECT_EQ(f.sizes.back(), QSize(300, 200));
    f.Unload();
}

TEST(FormSize, ClientSizeInTwipsAfterAFixedBorder)
{
    for (BorderStyle b : {BorderStyle::FixedSingle, BorderStyle::FixedDialog, BorderStyle::Sizable}) {
        Form f(QStringLiteral("frmSized"));
        f.setBorderStyle(b);
        f.setClientSizeTwips(9285, 5355);
        EXPECT_EQ(f.size(), QSize(619, 357)) << int(b);
        f.setClientSizeTwips(3000, 1500);
        EXPECT_EQ(f.size(), QSize(200, 100)) << int(b);
    }
}

}  // namespace
