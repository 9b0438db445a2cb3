#include "platform/forms/form.h"

#include "platform/errors.h"
#include "platform/passed_faults.h"

#include "platform/forms/control.h"
#include "platform/forms/controls.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/events.h"
#include "platform/forms/fonts.h"
#include "platform/forms/form_style.h"
#include "platform/forms/menus.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/vb.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace platform::forms {

Form* formOf(QWidget* w)
{
    return w ? dynamic_cast<Form*>(w->window()) : nullptr;
}

Form::Form(const QString& name) : QWidget(nullptr, Qt::Window)
{
    watchFocus();
    installFontMapping();
    installFormStyle();
    setObjectName(name);
    setFont(vbFont(QStringLiteral("MS Sans Serif"), 8.25));
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setBorderStyle(BorderStyle::Sizable);
}

Form::~Form()
{
    for (MenuItem* m : menus_)
        delete m;
}

void Form::Load()
{
    if (loaded_ || unloading_)
        return;
    loaded_ = true;
    try {
        Form_Load();
    } catch (...) {
        // A load that fails leaves no half-made window behind: the next
        // opening loads it again.
        if (loaded_) {
            unloading_ = true;
            loaded_ = false;
            hide();
            unloaded();
            deleteLater();
        }
        throw;
    }
}

void Form::layoutClient()
{
    const int top = menuStrip_ ? menu_->sizeHint().height() : 0;
    if (menu_)
        menu_->setGeometry(0, 0, width(), top);
    client_->setGeometry(0, top, width(), height() - top);
}

void Form::resizeFrame(int width, int height)
{
    const bool fixed = border_ != BorderStyle::Sizable && border_ != BorderStyle::SizableToolWindow;
    if (fixed)  // a fixed border holds the old size: release it first
        setMinimumSize(0, 0), setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(width, height);
    if (fixed)
        setFixedSize(size());
}

void Form::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutClient();
    if (loaded_ && !unloading_)
        Form_Resize();
}

int Form::WindowState() const
{
    if (!isVisible())
        return windowState_;
    return isMinimized() ? vbMinimized : isMaximized() ? vbMaximized : vbNormal;
}

void Form::setVbWindowState(int state)
{
    if (state < vbNormal || state > vbMaximized)
        platform::raise(380, {}, objectName());
    windowState_ = state;
    if (isVisible())
        setWindowState(state == vbMaximized   ? Qt::WindowMaximized
                       : state == vbMinimized ? Qt::WindowMinimized
                                              : Qt::WindowNoState);
}

void Form::setClientSizeTwips(int width, int height)
{
    const int top = menuStrip_ ? menu_->sizeHint().height() : 0;
    resizeFrame(twipsToPixels(width), twipsToPixels(height) + top);
}

QSize Form::clientOfOuterTwips(BorderStyle border, bool menuStrip, int width, int height)
{
    // The frame (each side) and title bar of a Windows form, in twips:
    // 3 px and 19 px for a fixed border, 4 px for a sizable one, 15 px for a
    // tool window's title; a menu bar takes 20 px.
    int frame = 45, title = 285;
    switch (border) {
    case BorderStyle::None: frame = title = 0; break;
    case BorderStyle::Sizable: frame = 60; break;
    case BorderStyle::SizableToolWindow: frame = 60, title = 225; break;
    case BorderStyle::FixedToolWindow: title = 225; break;
    case BorderStyle::FixedSingle:
    case BorderStyle::FixedDialog: break;
    }
    return {width - 2 * frame, height - 2 * frame - title - (menuStrip ? 300 : 0)};
}

void Form::setOuterSizeTwips(int width, int height)
{
    const QSize client = clientOfOuterTwips(border_, menuStrip_, width, height);
    setClientSizeTwips(client.width(), client.height());
}

QMenuBar* Form::menuBar()
{
    if (!menu_) {
        menu_ = new QMenuBar(this);
        menu_->setObjectName(QStringLiteral("menuBar"));
        menu_->setNativeMenuBar(false);
        menuStrip_ = true;
        resizeFrame(width(), height() + menu_->sizeHint().height());
        layoutClient();
    }
    return menu_;
}

void Form::updateMenuStrip()
{
    if (!menu_)
        return;
    bool shown = menus_.empty();
    for (const MenuItem* m : menus_)
        shown = shown || m->Visible();
    if (shown == menuStrip_)
        return;
    menuStrip_ = shown;
    menu_->setVisible(shown);
    const int strip = shown ? menu_->sizeHint().height() : -menu_->height();
    resizeFrame(width(), height() + strip);
    layoutClient();
}

MenuItem* Form::addMenu(const QString& name, const QString& caption)
{
    auto* m = new MenuItem(this, name, caption, menuBar());
    menus_.push_back(m);
    return m;
}

void Form::setBorderStyle(BorderStyle b)
{
    border_ = b;
    Qt::WindowFlags flags = Qt::Window;
    switch (b) {
    case BorderStyle::None: flags |= Qt::FramelessWindowHint; break;
    case BorderStyle::FixedSingle:
        flags |= Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
            Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        break;
    case BorderStyle::FixedDialog:
    case BorderStyle::FixedToolWindow:
        flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (b == BorderStyle::FixedToolWindow)
            flags |= Qt::Tool;
        break;
    case BorderStyle::Sizable: break;
    case BorderStyle::SizableToolWindow: flags = Qt::Tool; break;
    }
    const bool wasVisible = isVisible();
    setWindowFlags(flags);
    if (b == BorderStyle::Sizable || b == BorderStyle::SizableToolWindow)
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), setMinimumSize(0, 0);
    else if (b != BorderStyle::None)
        setFixedSize(size());
    if (wasVisible)
        show();
}

void Form::centreOnScreen()
{
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect r = s->geometry();
    move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
}

void Form::centreOn(QWidget* owner)
{
    if (!owner || !owner->isVisible()) {
        centreOnScreen();
        return;
    }
    const QRect o = owner->window()->frameGeometry();
    move(o.x() + (o.width() - width()) / 2, o.y() + (o.height() - height()) / 2);
}

void Form::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (placed_)
        return;
    placed_ = true;
    if (windowState_ != vbNormal)
        return;
    if (startUp_ == StartUpPosition::CenterScreen)
        centreOnScreen();
    else if (startUp_ == StartUpPosition::CenterOwner)
        centreOn(owner_);
}

// A window shown with an owner stays above it, as an owned window does on
// Windows: the window manager keeps a transient window over its owner, even
// when the owner is clicked or a window it opened closes.
void Form::keepAboveOwner()
{
    QWidget* top = owner_ ? owner_->window() : nullptr;
    if (!top || top == this)
        return;
    winId();
    top->winId();
    if (QWindow* w = windowHandle())
        w->setTransientParent(top->windowHandle());
}

void Form::Show(int modal, QWidget* owner)
{
    Load();
    if (!loaded_)
        return;  // Form_Load unloaded it
    if (owner)
        owner_ = owner;
    if (!isVisible() && windowState_ == vbMaximized) {
        // The window fills the available area itself: without a window
        // manager the state alone leaves it at its designed size.
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen())
            setGeometry(s->availableGeometry());
    }
    if (!isVisible() && windowState_ != vbNormal)
        setWindowState(windowState_ == vbMaximized ? Qt::WindowMaximized : Qt::WindowMinimized);
    if (modal != vbModal) {
        keepAboveOwner();
        show();
        raise();
        activateWindow();
        return;
    }
    // A modal window with an owner is a dialog of the owner's window to the
    // window manager, which keeps it above that window, also when the owner
    // is clicked while a message box of this one is up.
    const bool owned = owner_ && owner_->window() != this;
    if (owned && !isVisible() && windowType() == Qt::Window)
        setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Dialog);
    keepAboveOwner();
    setWindowModality(Qt::ApplicationModal);
    const ActivationReturn back(owner_);
    QEventLoop loop;
    QPointer<Form> self(this);
    QEventLoop* outer = modalLoop_;
    modalLoop_ = &loop;
    ++modalLoops_;
    show();
    raise();
    activateWindow();
    {
        // The window's own events (a test's script stands for the user) are
        // no part of the work that showed it.
        const OutsideStorageFaultScopes handlers;
        if (ModalScript* script = ModalScript::active())
            script->drive(this);
        if (self && isVisible())
            loop.exec(QEventLoop::DialogExec);
    }
    if (self) {
        modalLoop_ = outer;
        --modalLoops_;
        setWindowModality(Qt::NonModal);
        if (QWindow* w = windowHandle())
            w->setTransientParent(nullptr);
    }
}

void Form::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    if (modalLoop_)
        modalLoop_->quit();
}

void Form::Hide()
{
    hide();
}

namespace {

// Form_Activate and Form_Deactivate run while the window system moves the
// activation between windows and still holds the window it leaves. A form
// deleted in events they run (DoEvents) would be deleted under it: such
// deletions wait until the outermost of them returns.
int activationHandlers = 0;

QList<QPointer<Form>>& heldDeletions()
{
    static QList<QPointer<Form>> held;
    return held;
}

struct InActivationHandler {
    InActivationHandler() { ++activationHandlers; }
    ~InActivationHandler()
    {
        if (--activationHandlers > 0)
            return;
        const QList<QPointer<Form>> held = std::exchange(heldDeletions(), {});
        for (const QPointer<Form>& f : held) {
            if (f)
                QCoreApplication::postEvent(f, new QDeferredDeleteEvent());
        }
    }
    InActivationHandler(const InActivationHandler&) = delete;
    InActivationHandler& operator=(const InActivationHandler&) = delete;
};

}  // namespace

bool Form::event(QEvent* e)
{
    if (e->type() == QEvent::DeferredDelete && activationHandlers > 0) {
        heldDeletions().append(this);
        return true;
    }
    if (e->type() == QEvent::WindowActivate && loaded_ && !unloading_) {
        const InActivationHandler handler;
        const QScopedValueRollback<bool> first(firstActivation_, !activatedOnce_);
        activatedOnce_ = true;
        runEvent([this] { Form_Activate(); });
    } else if (e->type() == QEvent::WindowDeactivate && loaded_ && !unloading_) {
        const InActivationHandler handler;
        runEvent([this] { Form_Deactivate(); });
    }
    return QWidget::event(e);
}

bool Form::Unload(int unloadMode)
{
    if (unloading_ || !loaded_)
        return !loaded_;
    bool cancel = false;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel)
        return false;
    return finishUnload(unloadMode);
}

bool Form::finishUnload(int mode)
{
    bool cancel = false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    unloading_ = true;
    loaded_ = false;
    hide();
    unloaded();
    deleteLater();
    return true;
}

void Form::closeEvent(QCloseEvent* e)
{
    if (unloading_ || !loaded_) {
        e->accept();
        return;
    }
    // A close that fails on the database leaves the window open.
    bool closed = false;
    runEvent([&] {
        bool cancel = false;
        Form_QueryUnload(cancel, vbFormControlMenu);
        closed = !cancel && finishUnload(vbFormControlMenu);
    });
    if (!closed) {
        e->ignore();
        return;
    }
    e->accept();
}

void Form::setDefaultButton(CommandButton* b)
{
    if (CommandButton* old = defaultButton(); old && old != b)
        old->QPushButton::setDefault(false);
    default_ = b;
    if (b)
        b->QPushButton::setDefault(true);
}

CommandButton* Form::defaultButton() const
{
    return dynamic_cast<CommandButton*>(default_.data());
}

CommandButton* Form::cancelButton() const
{
    return dynamic_cast<CommandButton*>(cancel_.data());
}

void Form::setCancelButton(CommandButton* b)
{
    cancel_ = b;
}

void Form::setTabOrder(const QList<QWidget*>& order)
{
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

bool Form::ValidateControls()
{
    return validateActiveControl(this);
}

}  // namespace platform::forms
