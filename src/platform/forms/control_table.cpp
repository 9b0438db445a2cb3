/*
 * Turns a window's const tables into live widgets, menu items and window settings. buildControls()
 * walks its rows once: each widget is made under its container, handed to the form, placed, given
 * its attributes and its Click, and then entered in the ControlSet, where later rows look for
 * their container. Tab order and label access keys wait until the walk is done, because both can
 * refer to controls further down the table. buildMenus() likewise needs a parent before its items.
 * A container, parent or Click that cannot be resolved stops the build with std::logic_error.
 */
#include "platform/forms/control_table.h"

#include "platform/forms/controls.h"
#include "platform/forms/flexgrid.h"
#include "platform/forms/fonts.h"
#include "platform/forms/form.h"
#include "platform/forms/list_box.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/menus.h"
#include "platform/forms/tab_control.h"
#include "platform/forms/vb.h"

#include <QGroupBox>
#include <QKeySequence>
#include <algorithm>
#include <stdexcept>
#include <vector>

namespace platform::forms {

namespace {

// Reads the table's bytes as UTF-8; a null pointer gives a null QString, so optional fields need
// no test by the caller.
QString text(const char* s)
{
    return s ? QString::fromUtf8(s) : QString();
}

// Index 0 is an element of its own: ("opt", 0) gives "opt(0)", while ("opt", -1) gives "opt". An
// array's elements therefore never overwrite each other in the hash.
QString key(const QString& name, int index)
{
    return index < 0 ? name : QStringLiteral("%1(%2)").arg(name).arg(index);
}

// Creates the bare widget for a row; apply() adds the rest. The parent passed in owns the widget,
// as usual in Qt, so the ControlSet deletes nothing.
QWidget* make(const ControlRow& row, QWidget* parent)
{
    // Array elements take their name when added to the array.
    const QString name = row.index < 0 ? text(row.name) : QString();
    const QString caption = text(row.caption);
    switch (row.kind) {
    case Kind::Label:
        return new Label(parent, name, caption);
    case Kind::Text:
        return new TextBox(parent, name);
    case Kind::Masked:
        return new MaskEdBox(parent, name);
    case Kind::Check:
        return new CheckBox(parent, name, caption);
    case Kind::Option:
        return new OptionButton(parent, name, caption);
    case Kind::List:
        return new ListBox(parent, name);
    case Kind::Combo:
        return new ComboBox(parent, name);
    case Kind::Button:
        return new CommandButton(parent, name, caption);
    case Kind::Frame: {
        auto* f = new QGroupBox(caption, parent);
        f->setObjectName(name);
        return f;
    }
    case Kind::Tabs: {
        // "General|Fonts|Print" makes three tabs, all in one row when tabsPerRow is 0. A null
        // caption still splits into one empty string, so there is at least one tab.
        const QStringList captions = caption.split(QLatin1Char('|'));
        const int tabs = int(captions.size());
        auto* t = new TabControl(parent, name, tabs, row.tabsPerRow > 0 ? row.tabsPerRow : tabs);
        for (int i = 0; i < tabs; ++i)
            t->setTabCaption(i, captions[i]);
        return t;
    }
    case Kind::Grid: {
        auto* g = new FlexGrid(parent);
        g->setObjectName(name);
        return g;
    }
    case Kind::Picture:
        return new PictureBox(parent, name);
    case Kind::Progress:
        return new ProgressBar(parent, name);
    }
    // Reached only by a kind that has no case above.
    throw std::logic_error("control row of unknown kind");
}

// AlignCenter wins when a row sets both flags.
int alignment(std::uint32_t flags)
{
    if (flags & flag::AlignCenter)
        return vbCenter;
    if (flags & flag::AlignRight)
        return vbRightJustify;
    return vbLeftJustify;
}

void applyFont(QWidget* w, const ControlRow& row)
{
    // Returning before setFont() leaves the widget without a font of its own, so it goes on
    // following its container's.
    if (!row.font.face && row.font.points <= 0 && !(row.flags & (flag::Bold | flag::Italic)))
        return;
    // A face without a size gets 8.25 points. A size without a face, such as {nullptr, 12}, starts
    // from the widget's present font and changes only the size.
    QFont f = row.font.face ? vbFont(text(row.font.face), row.font.points > 0 ? row.font.points : 8.25)
                            : w->font();
    if (!row.font.face && row.font.points > 0)
        f.setPointSizeF(row.font.points);
    if (row.flags & flag::Bold)
        f.setBold(true);
    if (row.flags & flag::Italic)
        f.setItalic(true);
    w->setFont(f);
}

// The test for Colours is made at compile time, so a T without setForeColor() still compiles; its
// row's fore colour is then ignored.
template <class T>
void setColours(T* c, const ControlRow& row)
{
    if (row.back != kDesignColour)
        c->setBackColor(row.back);
    if constexpr (std::is_base_of_v<Colours, T>) {
        if (row.fore != kDesignColour)
            c->setForeColor(row.fore);
    }
}

// Empty parts are kept: "Red||Blue" adds three entries, the middle one empty. For a widget that is
// neither a combo nor a list the items are ignored.
void fill(QWidget* w, const char* items)
{
    if (!items)
        return;
    const QStringList list = text(items).split(QLatin1Char('|'));
    if (auto* cb = dynamic_cast<ComboBox*>(w)) {
        for (const QString& item : list)
            cb->AddItem(item);
    } else if (auto* lb = dynamic_cast<ListBox*>(w)) {
        for (const QString& item : list)
            lb->AddItem(item);
    }
}

// What the row says of the control beyond its place.
void apply(QWidget* w, const ControlRow& row)
{
    const std::uint32_t f = row.flags;
    if (row.tip)
        w->setToolTip(text(row.tip));
    // "=tip" on a row without a tip gives an empty tag.
    const QString tag = !row.tag ? QString() : qstrcmp(row.tag, "=tip") == 0 ? text(row.tip) : text(row.tag);
    if (row.tag && !controlOf(w))
        w->setProperty("Tag", tag);  // a frame: a plain widget
    if (Control* c = controlOf(w)) {
        if (row.tag)
            c->Tag = tag;
        if (f & flag::NoValidation)
            c->CausesValidation = false;
    }
    applyFont(w, row);
    fill(w, row.items);

    // Each branch reads just the flags its type can honour. A flag on another kind, such as Locked
    // on a label, has no effect and raises no error.
    if (auto* l = dynamic_cast<Label*>(w)) {
        if (f & flag::NoWrap)
            l->setWordWrap(false);
        if (f & flag::WordWrap)
            l->setWordWrap(true);
        if (f & (flag::AlignRight | flag::AlignCenter))
            l->setAlignment(alignment(f));
        if (f & flag::Bordered)
            l->setBorderStyle(1);
        // Comes after font, wrap and border, because setAutoSize() measures the label at once with
        // whatever is set by then.
        if (f & flag::AutoSize)
            l->setAutoSize(true);
        setColours(l, row);
    } else if (auto* t = dynamic_cast<TextBox*>(w)) {
        if (row.maxLength)
            t->setMaxLength(row.maxLength);
        if (f & flag::Locked)
            t->setLocked(true);
        if (f & flag::Password)
            t->setPasswordChar(QStringLiteral("*"));
        if (f & (flag::AlignRight | flag::AlignCenter))
            t->setAlignment(alignment(f));
        setColours(t, row);
    } else if (auto* m = dynamic_cast<MaskEdBox*>(w)) {
        if (row.maxLength)
            m->setMaxLength(row.maxLength);
        if (row.mask)
            m->setMask(text(row.mask));
        if (row.format)
            m->setFormat(text(row.format));
        if (f & flag::Locked)
            m->setReadOnly(true);
        setColours(m, row);
    } else if (auto* cb = dynamic_cast<CheckBox*>(w)) {
        if (f & flag::CaptionLeft)
            cb->setLayoutDirection(Qt::RightToLeft);
        // setValue() runs Click if one is set, but the row's own click is not wired yet, so
        // building a ticked box does not call that handler.
        if (f & flag::Checked)
            cb->setValue(vbChecked);
        setColours(cb, row);
    } else if (auto* o = dynamic_cast<OptionButton*>(w)) {
        // Clears the options already made in the same container, so if two rows of one group are
        // Checked, the later row stays selected.
        if (f & flag::Checked)
            o->setValue(true);
        setColours(o, row);
    } else if (auto* b = dynamic_cast<CommandButton*>(w)) {
        if (f & flag::Graphical)
            b->setGraphical(true);
        if (row.back != kDesignColour)
            b->setBackColor(row.back);
        if (f & flag::Default)
            b->setDefault(true);
        if (f & flag::Cancel)
            b->setCancel(true);
        if (f & flag::NoAccessKey)
            b->setAccessKey(false);
    } else if (auto* p = dynamic_cast<PictureBox*>(w)) {
        if (f & flag::Bordered)
            p->setBorderStyle(1);
        if (f & flag::Borderless)
            p->setBorderStyle(0);
        if (row.back != kDesignColour)
            p->setBackColor(row.back);
    }
    if (f & flag::Disabled)
        w->setEnabled(false);
    // An explicit hide lasts when the window is shown later; other controls appear together with
    // their parent.
    if (f & flag::Hidden)
        w->setVisible(false);
}

// Stores a closure in the widget's Click. It holds plain pointers to the form and the widget, so
// the form must live as long as the control can be clicked. A row with a click on a kind without
// that event, such as a text box or a frame, throws.
void wireClick(QWidget* w, const ControlRow& row, Form& form)
{
    if (!row.click)
        return;
    const Handler h = row.click;
    Form* f = &form;
    // Read at the click, not now, so a later change of Index is seen; a widget that is no Control
    // gives -1.
    auto index = [w] { return controlOf(w) ? controlOf(w)->Index : -1; };
    auto run = [f, h, index] { h(*f, index()); };
    if (auto* b = dynamic_cast<CommandButton*>(w))
        b->Click = run;
    else if (auto* c = dynamic_cast<CheckBox*>(w))
        c->Click = run;
    else if (auto* o = dynamic_cast<OptionButton*>(w))
        o->Click = run;
    else if (auto* cb = dynamic_cast<ComboBox*>(w))
        cb->Click = run;
    else if (auto* lb = dynamic_cast<ListBox*>(w))
        lb->Click = run;
    else if (auto* l = dynamic_cast<Label*>(w))
        l->Click = run;
    else if (auto* p = dynamic_cast<PictureBox*>(w))
        p->Click = run;
    else if (auto* t = dynamic_cast<TabControl*>(w))
        t->Click = [f, h](int PreviousTab) { h(*f, PreviousTab); };
    else
        throw std::logic_error(std::string("control ") + row.name + " has no Click");
}

// mnemonic() finds a letter in "&Name" but none in "Fish && Chips", where the doubled ampersand is
// a literal one.
bool hasAccessKey(const char* caption)
{
    return caption && !QKeySequence::mnemonic(text(caption)).isEmpty();
}

// A label with an access key names the control the table gives after it.
void nameLabelled(std::span<const ControlRow> rows, const std::vector<QWidget*>& made)
{
    // Relies on made[i] being the widget of rows[i]; buildControls() pushes exactly one widget per
    // row.
    for (size_t i = 0; i < rows.size(); ++i) {
        auto* label = dynamic_cast<Label*>(made[i]);
        if (!label || !hasAccessKey(rows[i].caption))
            continue;
        for (size_t j = i + 1; j < rows.size(); ++j) {
            // For the rows Label "&Name", Label, Text, the first label gets the text box. A frame
            // or tab control can be the target too: Label then picks a control inside it. A label
            // with nothing suitable after it stays unset and falls back to the tab order when
            // shown.
            if (rows[j].kind != Kind::Label && rows[j].kind != Kind::Progress) {
                label->setLabelled(made[j]);
                break;
            }
        }
    }
}

}  // namespace

// Gives null for an unknown name, which buildControls() uses to try the form next.
QWidget* ControlSet::find(const QString& name, int index) const
{
    return byName_.value(key(name, index));
}

// A repeated key replaces the earlier entry; the earlier widget still exists on the form but is no
// longer found here.
void ControlSet::add(const QString& name, int index, QWidget* w)
{
    byName_.insert(key(name, index), w);
}

void ControlSet::wrongType(const QString& name, bool exists)
{
    throw std::logic_error((exists ? "control of another kind: " : "no control named: ") + name.toStdString());
}

ControlSet buildControls(Form& form, std::span<const ControlRow> rows)
{
    ControlSet made;
    // Parallel to rows, for nameLabelled().
    std::vector<QWidget*> inOrder;
    std::vector<std::pair<int, QWidget*>> order;
    for (const ControlRow& row : rows) {
        QWidget* parent = form.clientArea();
        if (row.parent) {
            const QString name = text(row.parent);
            // The name is looked up as a key, so a parent of "Frame1(2)" reaches element 2 of an
            // array made earlier.
            parent = made.find(name);
            if (!parent)
                parent = form.findChild<QWidget*>(name);
            if (!parent)
                throw std::logic_error(std::string("control ") + row.name + ": no container " + row.parent);
        }
        // Only a page number puts the control on a page; with page -1 it becomes a child of the
        // tab control itself.
        auto* tabs = row.page >= 0 ? dynamic_cast<TabControl*>(parent) : nullptr;
        if (row.page >= 0 && !tabs)
            throw std::logic_error(std::string("control ") + row.name + ": " + row.parent + " has no pages");
        QWidget* w = make(row, tabs ? tabs->page(row.page) : parent);
        // Runs before placing and apply(), so an array's wire function sees a control without its
        // attributes. A Click it sets is replaced below if the row has a click too.
        if (row.member)
            row.member(form, w, row.index);
        // A row without a binder has not passed through ControlArray::add(), so its name and Index
        // are set here.
        if (row.index >= 0 && w->objectName().isEmpty())
            w->setObjectName(text(row.name));
        if (auto* c = controlOf(w); c && row.index >= 0)
            c->Index = row.index;
        const Twips& r = row.rect;
        // With width and height both 0, as in {120, 240, 0, 0}, the control is only moved and
        // keeps its own size.
        if (tabs)
            placeOnTab(w, *tabs, r.left, r.top, r.width, r.height);
        else if (r.width > 0 || r.height > 0)
            placeTwips(w, r.left, r.top, r.width, r.height);
        else
            w->move(twipsToPixels(r.left), twipsToPixels(r.top));
        // Placed first, because a wrapping AutoSize label keeps its width and computes its height
        // from it.
        apply(w, row);
        wireClick(w, row, form);
        made.add(text(row.name), row.index, w);
        inOrder.push_back(w);
        if (row.tabIndex >= 0)
            order.emplace_back(row.tabIndex, w);
    }
    if (!order.empty()) {
        // Stable, so equal indexes keep the table's order: a=2, b=0, c=2 gives b, a, c.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QWidget*> chain;
        for (const auto& [tabIndex, w] : order)
            chain << w;
        form.setTabOrder(chain);
    }
    nameLabelled(rows, inOrder);
    return made;
}

MenuItem* MenuSet::get(const QString& name) const
{
    if (MenuItem* m = find(name))
        return m;
    throw std::logic_error("no menu item named: " + name.toStdString());
}

// A repeated name replaces the earlier item in the lookup, while all_ keeps both.
void MenuSet::add(MenuItem* item)
{
    byName_.insert(item->Name(), item);
    all_ << item;
}

// Parents are looked up only among the items made here, not among menus the form already had. The
// shortcut of a top-level row is not read.
MenuSet buildMenus(Form& form, std::span<const MenuRow> rows)
{
    MenuSet made;
    for (const MenuRow& row : rows) {
        MenuItem* item = nullptr;
        if (!row.parent) {
            item = form.addMenu(text(row.name), text(row.caption));
        } else {
            MenuItem* parent = made.find(text(row.parent));
            if (!parent)
                throw std::logic_error(std::string("menu item ") + row.name + ": no menu " + row.parent);
            item = parent->add(text(row.name), text(row.caption),
                               row.shortcut ? QKeySequence(text(row.shortcut)) : QKeySequence());
        }
        if (row.flags & flag::Hidden)
            item->setVisible(false);
        if (row.flags & flag::Disabled)
            item->setEnabled(false);
        if (row.flags & flag::Checked)
            item->setChecked(true);
        if (row.click) {
            Form* f = &form;
            const Handler h = row.click;
            // A menu item has no Index, so a handler that takes an argument receives -1.
            item->Click = [f, h] { h(*f, -1); };
        }
        made.add(item);
    }
    return made;
}

void setUpWindow(Form& form, const WindowRow& window)
{
    form.setCaption(text(window.caption));
    form.setBorderStyle(window.border);
    form.setStartUpPosition(window.position);
    if (window.outer)
        form.setOuterSizeTwips(window.width, window.height);
    else
        form.setClientSizeTwips(window.width, window.height);
}

}  // namespace platform::forms
