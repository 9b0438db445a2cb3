/*
 * Builds VB-style menus on top of Qt's: each MenuItem wraps a QAction, and one with sub-items a
 * QMenu too, so the visible, enabled and checked states live in the action and are not stored
 * twice. Top-level items are made on a menu bar; deeper ones come from add(), which creates the
 * parent's menu on demand and links the child both ways. A click, a shortcut and a scripted pop-up
 * choice all end in runEvent on the item's Click. An event filter on the application sees to the
 * access keys of top-level menus.
 */
#include "platform/forms/menus.h"

#include "platform/forms/event_faults.h"
#include "platform/forms/form.h"
#include "platform/forms/modal_script.h"
#include "platform/forms/vb.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>

namespace platform::forms {

namespace {

// Alt and a top-level menu's letter opens that menu, also where a control of
// the window has the same letter: the control is reached by Tab instead. Qt
// would take the two for one ambiguous key and only move the focus, or open
// the menus of one letter in turn.
class MenuAccessKeys : public QObject {
public:
    MenuAccessKeys() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Returning false hands the event on to Qt's own handling; every test below that does not
        // apply leaves the same way.
        if (e->type() != QEvent::Shortcut)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        // The type test above is what makes this cast valid.
        auto* shortcut = static_cast<QShortcutEvent*>(e);
        // Two menus of one letter: the first opens, every time.
        if (!w || qobject_cast<QMenu*>(w) || (qobject_cast<QMenuBar*>(w) && !shortcut->isAmbiguous()))
            return false;
        auto* form = dynamic_cast<Form*>(w->window());
        QMenuBar* bar = form ? form->findChild<QMenuBar*>(QStringLiteral("menuBar"), Qt::FindDirectChildrenOnly)
                             : nullptr;
        if (!bar || !bar->isVisible())
            return false;
        // The key carries its Alt: the mnemonic of "&File" is Alt+F, so the two sequences compare
        // directly.
        const QKeySequence key = shortcut->key();
        for (QAction* a : bar->actions()) {
            if (a->isVisible() && a->isEnabled() && !a->text().isEmpty() && QKeySequence::mnemonic(a->text()) == key) {
                bar->setActiveAction(a);
                return true;
            }
        }
        // No open choice for this letter on the bar, so a control with the same letter still gets
        // it.
        return false;
    }
};

}  // namespace

void watchMenuAccessKeys()
{
    static MenuAccessKeys* watcher = nullptr;
    // Without a QApplication nothing is made and watcher stays null, so a later call tries again;
    // after the first success further calls do nothing.
    if (!watcher && qobject_cast<QApplication*>(QCoreApplication::instance()))
        watcher = new MenuAccessKeys();
}

QString menuDisplayText(const QString& caption)
{
    QString out;
    for (int i = 0; i < caption.size(); ++i) {
        // "&File" gives "File" and "Save && Exit" gives "Save & Exit"; a single "&" at the very
        // end is dropped.
        if (caption[i] == QLatin1Char('&')) {
            if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
                out += QLatin1Char('&'), ++i;
            continue;
        }
        out += caption[i];
    }
    return out;
}

MenuItem::MenuItem(Form* form, const QString& name, const QString& caption, QMenuBar* bar)
    : form_(form), name_(name), caption_(caption)
{
    // The bar is the menu's Qt parent and deletes it; the MenuItem only points to it.
    menu_ = new QMenu(caption, bar);
    menu_->setObjectName(name);
    action_ = bar->addMenu(menu_);
    action_->setObjectName(name);
}

MenuItem::MenuItem(Form* form, const QString& name, const QString& caption, QMenu* parent, const QKeySequence& shortcut)
    : form_(form), name_(name), caption_(caption)
{
    // Added without a text because showCaption() decides between a caption and a separator.
    action_ = parent->addAction(QString());
    action_->setObjectName(name);
    showCaption();
    if (!shortcut.isEmpty()) {
        action_->setShortcut(shortcut);
        action_->setShortcutContext(Qt::WindowShortcut);
        form->addAction(action_);  // the shortcut works while the menu is closed
    }
    // Click is read when the action fires, so a handler assigned after construction runs too.
    // reachable() is asked because the action's own enabled state says nothing of a disabled menu
    // above it, while its shortcut on the form can still fire.
    QObject::connect(action_, &QAction::triggered, action_, [this] {
        if (Click && reachable())
            runEvent(Click);
    });
}

MenuItem::~MenuItem()
{
    // Sub-items are owned and go recursively; the actions and menus are left to their Qt parents.
    for (MenuItem* i : items_)
        delete i;
}

void MenuItem::ensureMenu()
{
    // Only the first sub-item creates the menu; a top-level item has one from its constructor.
    if (menu_)
        return;
    menu_ = new QMenu(caption_, form_);
    action_->setMenu(menu_);
}

MenuItem* MenuItem::add(const QString& name, const QString& caption, const QKeySequence& shortcut)
{
    ensureMenu();
    auto* i = new MenuItem(form_, name, caption, menu_, shortcut);
    // reachable() climbs by this link; a null parent_ marks a top-level menu.
    i->parent_ = this;
    items_.push_back(i);
    return i;
}

MenuItem* MenuItem::item(const QString& name) const
{
    // Depth first: an item's own sub-items are searched before its next sibling, and the first
    // match wins when a name occurs twice. The item it is called on is not compared.
    for (MenuItem* i : items_) {
        if (i->name_ == name)
            return i;
        if (MenuItem* sub = i->item(name))
            return sub;
    }
    return nullptr;
}

void MenuItem::setCaption(const QString& caption)
{
    caption_ = caption;
    showCaption();
}

void MenuItem::showCaption()
{
    // A separator shows no text: styles draw a separator's text beside its line.
    const bool separator = caption_ == QLatin1String("-");
    // Both properties are set each time, so a change from "-" to a text turns the separator back
    // into a plain entry.
    action_->setSeparator(separator);
    action_->setText(separator ? QString() : caption_);
}

bool MenuItem::Visible() const
{
    return action_->isVisible();
}
void MenuItem::setVisible(bool v)
{
    action_->setVisible(v);
    // Only a top-level menu bears on whether the form shows a menu bar.
    if (!parent_ && form_)
        form_->updateMenuStrip();
}
bool MenuItem::Enabled() const
{
    return action_->isEnabled();
}
void MenuItem::setEnabled(bool e)
{
    action_->setEnabled(e);
}
bool MenuItem::Checked() const
{
    return action_->isChecked();
}
void MenuItem::setChecked(bool c)
{
    // Qt ignores setChecked on an action that is not checkable.
    action_->setCheckable(true);
    action_->setChecked(c);
}
bool MenuItem::isSeparator() const
{
    return action_->isSeparator();
}

bool MenuItem::reachable() const
{
    for (const MenuItem* m = this; m; m = m->parent_)
        if (!m->Enabled())
            return false;
    return true;
}

namespace {
void popup(Form* form, MenuItem* menu, const QPoint& global)
{
    // An item without sub-items has no menu. Leaving here keeps the script's queued choice for the
    // next pop-up.
    if (!menu || !menu->menu())
        return;
    if (ModalScript* s = ModalScript::active()) {
        // Empty means that the script chooses nothing or had nothing queued; takeMenuChoice() has
        // already reported the second case.
        const QString choice = s->takeMenuChoice(menu->Name());
        if (choice.isEmpty())
            return;
        MenuItem* chosen = menu->item(choice);
        if (!chosen || !chosen->Visible() || !chosen->Enabled() || chosen->isSeparator()) {
            s->report(QStringLiteral("menu item \"%1\" cannot be chosen in \"%2\"").arg(choice, menu->Name()));
            return;
        }
        // No action is triggered under a script, so Click is run directly.
        if (chosen->Click)
            runEvent(chosen->Click);
        return;
    }
    // Items of a hidden top-level menu still pop up.
    menu->menu()->exec(global);
}
}  // namespace

void PopupMenu(Form* form, MenuItem* menu)
{
    popup(form, menu, QCursor::pos());
}

void PopupMenu(Form* form, MenuItem* menu, int xTwips, int yTwips)
{
    // The point counts from the client area's corner; exec() wants screen coordinates.
    popup(form, menu, form->clientArea()->mapToGlobal(QPoint(twipsToPixels(xTwips), twipsToPixels(yTwips))));
}

}  // namespace platform::forms
