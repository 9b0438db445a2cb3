#include "platform/forms/control.h"

#include "platform/forms/controls.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/form.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>

#include <functional>
#include <utility>

namespace platform::forms {

Control* controlOf(QWidget* w)
{
    return w ? dynamic_cast<Control*>(w) : nullptr;
}

bool Enabled(const QWidget* w)
{
    return w && !w->testAttribute(Qt::WA_ForceDisabled);
}

bool isEffectivelyEnabled(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled();
}

Colours::Colours(QWidget* self, QPalette::ColorRole backRole, QPalette::ColorRole foreRole, long back, long fore)
    : self_(self), backRole_(backRole), foreRole_(foreRole), back_(back), fore_(fore)
{
}

void Colours::setBackColor(long vbColour)
{
    back_ = vbColour;
    QPalette p = self_->palette();
    p.setColor(backRole_, vbColor(vbColour));
    self_->setPalette(p);
    // A window-role background is painted only when the widget fills it.
    if (backRole_ == QPalette::Window)
        self_->setAutoFillBackground(true);
}

void Colours::setForeColor(long vbColour)
{
    fore_ = vbColour;
    QPalette p = self_->palette();
    p.setColor(foreRole_, vbColor(vbColour));
    self_->setPalette(p);
}

void placeTwips(QWidget* w, int x, int y, int width, int height)
{
    w->setGeometry(twipsToPixels(x), twipsToPixels(y), twipsToPixels(width), twipsToPixels(height));
}

void focusIfShown(QWidget* w)
{
    if (isEffectivelyEnabled(w))
        w->setFocus(Qt::OtherFocusReason);
}

namespace {

bool causesValidation(QWidget* w)
{
    Control* c = controlOf(w);
    return !c || c->CausesValidation;
}

// The widget a mouse press on w gives the focus to, as Qt chooses it.
QWidget* clickFocusTarget(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (p->isEnabled() && (p->focusPolicy() & Qt::ClickFocus))
            return p->focusProxy() ? p->focusProxy() : p;
        if (p->isWindow())
            break;
    }
    return nullptr;
}

}  // namespace

// Watches every focus move inside the forms and every press that would move it.
class FocusWatcher : public QObject {
public:
    FocusWatcher()
    {
        qApp->installEventFilter(this);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { moved(now); });
    }

    // Runs prev's Validate for a move towards next; false when refused.
    bool validate(QWidget* prev, QWidget* next)
    {
        Control* c = controlOf(prev);
        if (!c || !c->Validate || !causesValidation(next) || validating_)
            return true;
        bool cancel = false;
        const QScopedValueRollback<bool> busy(validating_, true);
        // A check that cannot read the database refuses the move.
        if (!runEvent([&] { c->Validate(cancel); }))
            return false;
        return !cancel;
    }

    // validate, with refuse run when the check refuses the move or fails (the
    // database held), before the failure goes on.
    bool validateOrRefuse(QWidget* prev, QWidget* next, const std::function<void()>& refuse)
    {
        bool passed = false;
        try {
            passed = validate(prev, next);
        } catch (...) {
            refuse();
            throw;
        }
        if (!passed)
            refuse();
        return passed;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return press(o);
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
            if (swallowed_ && o == swallowed_) {
                if (e->type() == QEvent::MouseButtonRelease)
                    swallowed_ = nullptr;
                return true;
            }
            return false;
        case QEvent::KeyPress: return key(o, static_cast<QKeyEvent*>(e));
        case QEvent::FocusAboutToChange:
        case QEvent::FocusIn: reason_ = static_cast<QFocusEvent*>(e)->reason(); return false;
        default: return false;
        }
    }

private:
    bool press(QObject* o)
    {
        // A new press: the release of a refused one may never have come (the
        // refusal's message box took it), so it no longer waits to be eaten.
        swallowed_ = nullptr;
        auto* w = qobject_cast<QWidget*>(o);
        Form* f = w ? formOf(w) : nullptr;
        if (!f || validating_)
            return false;
        QWidget* target = clickFocusTarget(w);
        QWidget* prev = f->lastFocus_;
        if (!target || !prev || formOf(target) != f)
            return false;
        if (refused_.first == prev && refused_.second == target) {
            // The focus move this press caused was refused already.
            refused_ = {};
            swallowed_ = w;
            return true;
        }
        if (target == prev)
            return false;
        if (validateOrRefuse(prev, target, [&] { keepFocusOn(prev, w); })) {
            passed_ = {prev, target};
            return false;
        }
        return true;
    }

    // Refused: the focus stays and the click on w never happens.
    void keepFocusOn(QWidget* prev, QWidget* w)
    {
        swallowed_ = w;
        if (QApplication::focusWidget() != prev)
            prev->setFocus(Qt::OtherFocusReason);
    }

    bool key(QObject* o, QKeyEvent* k)
    {
        const int code = k->key();
        if (code != Qt::Key_Return && code != Qt::Key_Enter && code != Qt::Key_Escape)
            return false;
        if (k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        // The focus widget's key, or the window's own when nothing in it has the focus.
        QWidget* focus = QApplication::focusWidget();
        if (!w || (w != focus && (focus || !w->isWindow())))
            return false;
        Form* f = formOf(w);
        if (!f)
            return false;
        CommandButton* b = nullptr;
        if (code == Qt::Key_Escape && !f->cancelButton() && f->escapeUnloads()) {
            f->Unload(vbFormControlMenu);
            return true;
        }
        if (code == Qt::Key_Escape) {
            b = f->cancelButton();
        } else if (auto* own = dynamic_cast<CommandButton*>(w)) {
            b = own;  // a button with the focus is pressed by Enter itself
        } else {
            b = f->defaultButton();
        }
        if (!b || !b->isVisible() || !b->isEnabled())
            return false;
        b->setValue(true);
        return true;
    }

    void moved(QWidget* now)
    {
        if (!now || restoring_ || validating_)
            return;
        Form* f = formOf(now);
        if (!f)
            return;
        QPointer<QWidget> prev = f->lastFocus_;
        if (prev == now)
            return;
        const bool checked = passed_.first == prev && passed_.second == now;
        passed_ = {};
        const Qt::FocusReason reason = std::exchange(reason_, Qt::OtherFocusReason);
        // Only a move the user makes is checked (a click, Tab, an access key);
        // one the program makes (SetFocus, disabling or hiding the control
        // left, anything a Cancel does) is not.
        const bool byUser = unchecked_ == 0 && isEffectivelyEnabled(prev) &&
            (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
             reason == Qt::ShortcutFocusReason);
        if (prev && !checked && byUser && !validateOrRefuse(prev, now, [&] { refuse(prev, now); }))
            return;
        f->lastFocus_ = now;
        // A Validate that disabled and enabled again a container of the new
        // control took the focus away: it stays where the user moved it.
        if (!QApplication::focusWidget() && isEffectivelyEnabled(now)) {
            const QScopedValueRollback<bool> restoring(restoring_, true);
            now->setFocus(Qt::OtherFocusReason);
        }
        if (Control* c = controlOf(prev); c && c->LostFocus)
            runEvent(c->LostFocus);
        QPointer<QWidget> guard(now);
        if (Control* c = controlOf(guard); c && c->GotFocus)
            runEvent(c->GotFocus);
    }

    // The focus goes back to prev, which refused the move to next.
    void refuse(QWidget* prev, QWidget* next)
    {
        refused_ = {prev, next};
        const QScopedValueRollback<bool> restoring(restoring_, true);
        prev->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QObject> swallowed_;
    std::pair<QPointer<QWidget>, QPointer<QWidget>> passed_, refused_;
    bool restoring_ = false;
    bool validating_ = false;
    Qt::FocusReason reason_ = Qt::OtherFocusReason;  // of the focus move under way
    int unchecked_ = 0;  // depth of Clicks of buttons that cause no validation
    friend bool validateActiveControl(QWidget*);
    friend void runUnchecked(const std::function<void()>&);
};

namespace {
FocusWatcher* g_watcher = nullptr;
}

void watchFocus()
{
    if (!g_watcher && qobject_cast<QApplication*>(QCoreApplication::instance()))
        g_watcher = new FocusWatcher();
}

void runUnchecked(const std::function<void()>& action)
{
    if (!g_watcher) {
        action();
        return;
    }
    ++g_watcher->unchecked_;
    struct Leave {
        ~Leave() { --g_watcher->unchecked_; }
    } leave;
    action();
}

bool validateActiveControl(QWidget* w)
{
    Form* f = formOf(w);
    if (!f || !g_watcher)
        return true;
    QWidget* active = f->ActiveControl();
    Control* c = controlOf(active);
    if (!c || !c->Validate || g_watcher->validating_)
        return true;
    bool cancel = false;
    const QScopedValueRollback<bool> busy(g_watcher->validating_, true);
    if (!runEvent([&] { c->Validate(cancel); }))
        return false;
    return !cancel;
}

}  // namespace platform::forms

#include "platform/errors.h"
#include "platform/forms/control_array.h"

namespace platform::forms {
void raiseNoSuchElement(const QString& name, int index)
{
    platform::raise(340, {}, QStringLiteral("%1(%2)").arg(name).arg(index));
}
}  // namespace platform::forms
