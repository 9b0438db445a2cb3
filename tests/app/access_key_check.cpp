/*
 * Checks the access keys of a form in two passes. It first gathers everything shown that holds a
 * key, with the tab page it lies on, and compares the owners in pairs for shared keys. It then
 * presses the keys of menus and labels and looks at what opened or took the focus, putting the
 * focus back between presses so that each one starts alike. The expected target of a label is
 * worked out from the layout, independently of its buddy. Problems are collected as texts, and the
 * run goes on after each.
 */
#include "access_key_check.h"

#include "platform/forms/events.h"
#include "platform/forms/form.h"
#include "platform/forms/tab_control.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QWindow>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <optional>
#include <vector>

using namespace platform::forms;

namespace {

// Null tabs means the control lies on no tab page and so can show beside anything.
struct Page {
    const TabControl* tabs = nullptr;
    int tab = -1;
};

// One thing an access key reaches.
struct Owner {
    QKeySequence key;
    QString what;
    QWidget* control = nullptr;  // null for a menu
    QAction* menu = nullptr;
    Page page;
};

// The tab page a control lies on, if any.
Page pageOf(const QWidget* w, const Form& form)
{
    // The walk goes upwards from the control, so with nested tab controls the innermost page is
    // the one returned.
    for (const QWidget* p = w; p && p != &form; p = p->parentWidget()) {
        if (auto* tabs = dynamic_cast<const TabControl*>(p->parentWidget())) {
            for (int t = 0; t < tabs->Tabs(); ++t) {
                if (tabs->page(t) == p)
                    return {tabs, t};
            }
        }
    }
    return {};
}

// Tells a page from other children of a tab control, because a page that is not in front is hidden
// without its controls being out of use.
bool isTabPage(const QWidget* w)
{
    auto* tabs = dynamic_cast<const TabControl*>(w->parentWidget());
    if (!tabs)
        return false;
    for (int t = 0; t < tabs->Tabs(); ++t) {
        if (tabs->page(t) == w)
            return true;
    }
    return false;
}

// Shown in the window, on whichever tab page it lies.
bool shown(const QWidget* w, const Form& form)
{
    // Each ancestor is tested because isHidden speaks only for the widget itself: a control in a
    // hidden frame does not report itself hidden.
    for (const QWidget* p = w; p && p != &form; p = p->parentWidget()) {
        if (p->isHidden() && !isTabPage(p))
            return false;
    }
    return true;
}

// Two controls that can show at the same time.
bool together(const Page& a, const Page& b)
{
    // Only two different pages of the same tab control exclude each other: tabs 0 and 1 of one
    // control give false, tab 0 of one and tab 1 of another give true.
    return !a.tabs || !b.tabs || a.tabs != b.tabs || a.tab == b.tab;
}

QString describe(const QWidget* w, const QString& caption)
{
    return QStringLiteral("%1 \"%2\"").arg(w->objectName(), caption);
}

bool takesFocus(const QWidget* w, const Form& form)
{
    if (!shown(w, form))
        return false;
    if (w->focusPolicy() & Qt::TabFocus)
        return true;
    // A container that takes no Tab focus itself still counts when a shown control inside it does.
    for (const QWidget* c : w->findChildren<QWidget*>()) {
        if ((c->focusPolicy() & Qt::TabFocus) && shown(c, form))
            return true;
    }
    return false;
}

// The box a label labels: the nearest to its right on its line, else the
// nearest below it.
QWidget* labelledBox(const QLabel* label, const Form& form)
{
    // Label and candidates are children of one parent, so their geometries share one coordinate
    // system and can be compared directly.
    const QRect l = label->geometry();
    QWidget *right = nullptr, *below = nullptr;
    int rightGap = 0, belowGap = 0;
    for (QObject* o : label->parentWidget()->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || w == label || qobject_cast<QLabel*>(w) || w->isWindow() || !takesFocus(w, form))
            continue;
        const QRect c = w->geometry();
        // On the same line means that the vertical extents overlap. A label at x 10 and 80 wide
        // has its right edge at 89 and its centre at 49; boxes starting at 100 and 200 have gaps
        // 11 and 111, so the first wins. Starting from the centre admits a box that slightly
        // overlaps the label, with a negative gap. On equal gaps the earlier child stays.
        if (c.top() < l.bottom() && c.bottom() > l.top() && c.left() >= l.center().x()) {
            const int gap = c.left() - l.right();
            if (!right || gap < rightGap)
                right = w, rightGap = gap;
        } else if (c.left() < l.right() && c.right() > l.left() && c.top() >= l.center().y()) {
            const int gap = c.top() - l.bottom();
            if (!below || gap < belowGap)
                below = w, belowGap = gap;
        }
    }
    // A box to the right wins even when one below is closer.
    return right ? right : below;
}

std::vector<Owner> ownersOf(Form& form)
{
    std::vector<Owner> owners;
    auto add = [&](QWidget* w, const QString& caption, QAction* menu = nullptr) {
        // A caption without an access key gives an empty sequence and adds no owner.
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            owners.push_back({key, menu ? QStringLiteral("menu \"%1\"").arg(caption) : describe(w, caption),
                              menu ? nullptr : w, menu, menu ? Page{} : pageOf(w, form)});
    };
    for (QWidget* w : form.findChildren<QWidget*>()) {
        // Child windows of the form are left out, since their keys are not the form's.
        if (w->window() != &form || !shown(w, form))
            continue;
        if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            for (QAction* a : bar->actions()) {
                if (a->isVisible())
                    add(bar, a->text(), a);
            }
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // The key the button holds (none where another control takes its letter).
            if (!b->shortcut().isEmpty())
                add(b, b->text());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // A label passes its key on to its buddy; without one the key does nothing, so every
            // label owner has a buddy, which check relies on.
            if (l->buddy())
                add(l, l->text());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            add(g, g->title());
        } else if (auto* t = dynamic_cast<TabControl*>(w)) {
            // Captions get an empty page, so they are compared with the controls of every page,
            // their own control's included.
            for (int i = 0; i < t->Tabs(); ++i) {
                const QKeySequence key = QKeySequence::mnemonic(t->TabCaption(i));
                if (!key.isEmpty())
                    owners.push_back({key, describe(t, t->TabCaption(i)), t, nullptr, {}});
            }
        }
    }
    return owners;
}

void press(Form& form, const QKeySequence& key)
{
    // The key goes to the focused widget as real typing would, or to the form itself when the
    // focus is nowhere or in another window.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != &form)
        focus = &form;
    const QKeyCombination k = key[0];
    QTest::keyClick(focus, k.key(), k.keyboardModifiers());
    // Lets the effects of the key take place before the caller looks at the focus or the menu.
    doEvents();
}

}  // namespace

void AccessKeyCheck::offend(const QString& problem)
{
    // Uses the name set by check, so that must be stored before the first problem is reported.
    offences_ << window_ + QStringLiteral(": ") + problem;
}

void AccessKeyCheck::check(Form& form)
{
    window_ = form.objectName();
    const std::vector<Owner> owners = ownersOf(form);
    // Marks the owners that share a key; the second pass does not press those, as the outcome
    // would only repeat the clash already reported.
    std::vector<bool> clashes(owners.size(), false);
    for (size_t i = 0; i < owners.size(); ++i) {
        // Starting at i + 1 takes each pair once; three controls on one key that can show together
        // give three problems.
        for (size_t j = i + 1; j < owners.size(); ++j) {
            const Owner &a = owners[i], &b = owners[j];
            // Menus of one letter: the first opens (pressed below).
            if (a.key != b.key || !together(a.page, b.page) || (a.menu != nullptr) != (b.menu != nullptr) ||
                a.menu)
                continue;
            clashes[i] = clashes[j] = true;
            offend(QStringLiteral("%1 shares %2 with %3").arg(a.what, a.key.toString(), b.what));
        }
    }
    auto menuHas = [&](const QKeySequence& key) {
        for (const Owner& o : owners) {
            if (o.menu && o.key == key)
                return true;
        }
        return false;
    };
    // Disabled menus are passed over, so the menu expected to open is the first enabled one with
    // the key.
    auto firstMenu = [&](const QKeySequence& key) -> const Owner* {
        for (const Owner& o : owners) {
            if (o.menu && o.key == key && o.menu->isEnabled())
                return &o;
        }
        return nullptr;
    };
    // Remembered once, before any key is pressed; it can be null, in which case there is no
    // control to return to.
    QWidget* start = QApplication::focusWidget();
    for (size_t i = 0; i < owners.size(); ++i) {
        const Owner& o = owners[i];
        if (o.menu) {
            // Later menus with the same letter, and disabled ones, are not pressed.
            if (firstMenu(o.key) != &o)
                continue;
            // Twice: an ambiguous key would do something else the second time.
            for (int time = 1; time <= 2; ++time) {
                press(form, o.key);
                QMenu* menu = o.menu->menu();
                if (!menu || !menu->isVisible())
                    offend(QStringLiteral("%1 does not open %2 (press %3)").arg(o.key.toString(), o.what).arg(time));
                // Closes pop-ups one at a time until none is active, so that the next key reaches
                // the form and not an open menu.
                for (QWidget* popup = QApplication::activePopupWidget(); popup;
                     popup = QApplication::activePopupWidget()) {
                    QTest::keyClick(popup, Qt::Key_Escape);
                    doEvents();
                }
                // The offscreen platform leaves no window active after a pop-up
                // over a modal window; a window system gives it back.
                if (QGuiApplication::focusWindow() != form.windowHandle()) {
                    form.activateWindow();
                    (void)QTest::qWaitForWindowActive(&form, 1000);
                }
                // The focus back where it was leaves the menu bar's keys.
                if (start)
                    start->setFocus();
                else if (QWidget* bar = QApplication::focusWidget(); qobject_cast<QMenuBar*>(bar))
                    bar->clearFocus();
                doEvents();
            }
            continue;
        }
        auto* label = qobject_cast<QLabel*>(o.control);
        // Buttons, group boxes and tab captions take part only in the comparison; their keys are
        // not pressed.
        if (!label)
            continue;
        QWidget* box = labelledBox(label, form);
        QWidget* buddy = label->buddy();
        if (!box) {
            offend(QStringLiteral("label %1 labels no box").arg(o.what));
            continue;
        }
        // The buddy may be the box itself or a control inside it.
        if (buddy != box && !box->isAncestorOf(buddy)) {
            offend(QStringLiteral("label %1 sends the focus to %2, not to %3")
                       .arg(o.what, buddy->objectName(), box->objectName()));
            continue;
        }
        // A key that a menu also has, or whose buddy is disabled or on a page not in front, cannot
        // be judged by pressing it. The layout checks above still cover these labels.
        if (clashes[i] || menuHas(o.key) || !buddy->isVisible() || !buddy->isEnabled())
            continue;
        press(form, o.key);
        QWidget* now = QApplication::focusWidget();
        if (now != box && !box->isAncestorOf(now))
            offend(QStringLiteral("%1 of label %2 focuses %3, not %4")
                       .arg(o.key.toString(), o.what, now ? now->objectName() : QStringLiteral("nothing"),
                            box->objectName()));
        // Without this the next label could seem to work merely because its box already had the
        // focus.
        if (start)
            start->setFocus();
        doEvents();
    }
}
