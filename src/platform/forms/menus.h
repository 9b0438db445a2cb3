#pragma once
// Menus as VB has them: a named item per entry, captions with "&" access keys
// and "&&" for an ampersand, "-" for a (named) separator, Visible, Enabled and
// Checked per item and per top-level menu, shortcuts, and pop-up menus. While a
// menu is disabled none of its items can be reached, by their shortcuts
// neither; the items keep their own Enabled. A form whose top-level menus are
// all hidden (menus kept for pop-ups only) shows no menu bar.

#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace platform::forms {

class Form;

class MenuItem {
public:
    // A top-level menu on the bar.
    MenuItem(Form* form, const QString& name, const QString& caption, QMenuBar* bar);
    ~MenuItem();
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    // A sub-item; the caption "-" makes a separator.
    MenuItem* add(const QString& name, const QString& caption, const QKeySequence& shortcut = {});
    MenuItem* item(const QString& name) const;
    const std::vector<MenuItem*>& items() const { return items_; }

    QString Name() const { return name_; }
    QString Caption() const { return caption_; }
    void setCaption(const QString& caption);
    bool Visible() const;
    void setVisible(bool v);
    bool Enabled() const;
    void setEnabled(bool e);
    bool Checked() const;
    void setChecked(bool c);
    bool isSeparator() const;
    // Enabled, and so is every menu above it.
    bool reachable() const;

    std::function<void()> Click;

    QAction* action() const { return action_; }
    // The sub-items' menu (null for a plain item).
    QMenu* menu() const { return menu_; }

private:
    void showCaption();
    MenuItem(Form* form, const QString& name, const QString& caption, QMenu* parent, const QKeySequence& shortcut);
    void ensureMenu();

    Form* form_;
    MenuItem* parent_ = nullptr;
    QString name_, caption_;
    QAction* action_ = nullptr;
    QMenu* menu_ = nullptr;
    std::vector<MenuItem*> items_;
};

// Starts the watch that lets a top-level menu's access key open the menu even
// where a control of its window has the same letter (once per application);
// every form with a menu bar does this.
void watchMenuAccessKeys();

// The text a caption shows: "&" marks the access key, "&&" shows one "&".
QString menuDisplayText(const QString& caption);

// Shows item's sub-items at the mouse (or at x/y, in twips on the form)
// and waits for a choice; runs the chosen item's Click. Under a modal script
// the script's next menu choice is taken instead of a person's.
void PopupMenu(Form* form, MenuItem* menu);
void PopupMenu(Form* form, MenuItem* menu, int xTwips, int yTwips);

}  // namespace platform::forms
