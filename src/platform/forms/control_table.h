#pragma once
// A window's controls as one const table. Each row names a control's kind,
// name, caption, place in twips, container (the client area, a frame or
// picture by name, or a page of a tab control), and the attributes a window
// sets at design time; buildControls() creates the rows in order, places
// them, and hands each to the form member the row names. A window's code then
// holds only its events and its special cases. A label whose caption has an
// access key names the control of the next row that is no label: the key
// focuses that control.
//
//   using F = frmChangeType;
//   const ControlRow kControls[] = {
//       {.kind = Kind::Frame, .name = "Frame3", .caption = "New Type",
//        .rect = {120, 1560, 2000, 855}, .member = to<&F::Frame3>},
//       {.kind = Kind::Button, .name = "cmdConvert", .caption = "&Convert",
//        .rect = {1020, 270, 1300, 435}, .parent = "Frame3", .member = to<&F::cmdConvert>,
//        .click = call<&F::cmdConvert_Click>},
//   };

#include "platform/forms/control_array.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <span>
#include <type_traits>

class QWidget;

namespace platform::forms {

class Form;
class MenuItem;
enum class BorderStyle;
enum class StartUpPosition;

enum class Kind : std::uint8_t {
    Label,     // Label
    Text,      // TextBox
    Masked,    // MaskEdBox
    Check,     // CheckBox
    Option,    // OptionButton
    List,      // ListBox
    Combo,     // ComboBox
    Button,    // CommandButton
    Frame,     // QGroupBox
    Tabs,      // TabControl: one tab per "|"-separated caption
    Grid,      // FlexGrid
    Picture,   // PictureBox
    Progress,  // ProgressBar
};

// What a row sets beyond its place; combined with |.
namespace flag {
constexpr std::uint32_t Default = 1u << 0;       // Enter presses it
constexpr std::uint32_t Cancel = 1u << 1;        // Esc presses it
constexpr std::uint32_t Locked = 1u << 2;        // a text box that takes no typing
constexpr std::uint32_t Disabled = 1u << 3;      // Enabled = False
constexpr std::uint32_t Hidden = 1u << 4;        // Visible = False
constexpr std::uint32_t NoValidation = 1u << 5;  // CausesValidation = False
constexpr std::uint32_t Checked = 1u << 6;       // a check box ticked, an option selected
constexpr std::uint32_t WordWrap = 1u << 7;      // a label's lines wrap (labels' default)
constexpr std::uint32_t NoWrap = 1u << 8;        // a label on one line
constexpr std::uint32_t AutoSize = 1u << 9;      // a label sized to its caption
constexpr std::uint32_t AlignRight = 1u << 10;   // text or label right-justified
constexpr std::uint32_t AlignCenter = 1u << 11;  // text or label centred
constexpr std::uint32_t CaptionLeft = 1u << 12;  // a check box's caption left of its box
constexpr std::uint32_t Bordered = 1u << 13;     // BorderStyle 1 (fixed single)
constexpr std::uint32_t Borderless = 1u << 14;   // BorderStyle 0
constexpr std::uint32_t Graphical = 1u << 15;    // a button that shows its BackColor
constexpr std::uint32_t Password = 1u << 16;     // a text box that shows "*"
constexpr std::uint32_t Bold = 1u << 17;
constexpr std::uint32_t Italic = 1u << 18;
constexpr std::uint32_t NoAccessKey = 1u << 19;  // a button whose letter another control takes
// Left to the window: a rule of its own that its code gives the row's control.
constexpr std::uint32_t WindowRule = 1u << 31;
}  // namespace flag

// A place in twips within the container (for a tab page: within the whole tab
// control, its rows of tabs included).
struct Twips {
    int left = 0, top = 0, width = 0, height = 0;
};

// A face and size; empty keeps the container's font.
struct FontSpec {
    const char* face = nullptr;
    double points = 0;
};

// No colour given: the control keeps its design colours.
constexpr long kDesignColour = -1;

// Hands a made control to the form (its member, or its control array at index).
using MemberBinder = void (*)(Form& form, QWidget* control, int index);
// Runs a handler of the form (index: the control's Index, or a tab control's
// previous tab).
using Handler = void (*)(Form& form, int index);

struct ControlRow {
    Kind kind;
    const char* name;
    const char* caption = nullptr;
    Twips rect = {};
    // The container's name: a frame, picture or tab control made before this
    // row (or by the window before the build); null: the client area.
    const char* parent = nullptr;
    // The tab control's page the control lies on (parent names the tab control).
    int page = -1;
    // The element of control array `name`; -1: no array.
    int index = -1;
    // Tab order: rows with a tab index are chained in its order.
    int tabIndex = -1;
    const char* tip = nullptr;
    // Tag ("=tip" stores the tool tip's text there too); a frame keeps it as
    // its property "Tag".
    const char* tag = nullptr;
    std::uint32_t flags = 0;
    FontSpec font = {};
    long fore = kDesignColour;
    long back = kDesignColour;
    int maxLength = 0;
    const char* mask = nullptr;    // a masked box's Mask
    const char* format = nullptr;  // a masked box's display Format
    const char* items = nullptr;   // a list's or combo's entries, "|"-separated
    int tabsPerRow = 0;            // a tab control's tabs in one row (0: all)
    MemberBinder member = nullptr;
    Handler click = nullptr;
};

// The controls one build made, by name (an array element as "name(index)").
class ControlSet {
public:
    QWidget* find(const QString& name, int index = -1) const;
    // The control, of type T; a missing one or another type is a fault of
    // the window's table and raises std::logic_error naming it.
    template <class T>
    T* get(const QString& name, int index = -1) const
    {
        return checkedType<T>(find(name, index), name);
    }
    void add(const QString& name, int index, QWidget* w);

    template <class T>
    static T* checkedType(QWidget* w, const QString& name)
    {
        if (auto* t = dynamic_cast<T*>(w))
            return t;
        wrongType(name, w != nullptr);
    }

private:
    [[noreturn]] static void wrongType(const QString& name, bool exists);
    QHash<QString, QWidget*> byName_;
};

// Makes the rows on the form, in order. Containers are looked up among the
// rows already made, then among the form's children by name.
ControlSet buildControls(Form& form, std::span<const ControlRow> rows);

// A window's own set-up: caption, border, start-up position and size. A size
// is the window's client area (the inner area a form's design stores), unless
// its description calls it the window's outer size: that one is converted to
// the client area once, by Form::setOuterSizeTwips.
struct WindowRow {
    const char* caption;
    BorderStyle border;
    StartUpPosition position;
    int width, height;  // twips
    bool outer = false;
};
void setUpWindow(Form& form, const WindowRow& window);

// A menu's items as one table: top-level menus (no parent) and their items,
// in order; the caption "-" makes a separator.
struct MenuRow {
    const char* name;
    const char* caption;
    const char* parent = nullptr;    // the menu or item the row is added to
    const char* shortcut = nullptr;  // as QKeySequence reads it: "Ctrl+Q"
    std::uint32_t flags = 0;         // flag::Hidden, flag::Disabled, flag::Checked
    Handler click = nullptr;
};

// The menu items one build made, by name.
class MenuSet {
public:
    MenuItem* find(const QString& name) const { return byName_.value(name); }
    // The item; a missing one raises std::logic_error naming it.
    MenuItem* get(const QString& name) const;
    // Every item in the table's order.
    const QList<MenuItem*>& all() const { return all_; }
    void add(MenuItem* item);

private:
    QHash<QString, MenuItem*> byName_;
    QList<MenuItem*> all_;
};

// Adds the rows' menus and items to the form; a parent must come before its items.
MenuSet buildMenus(Form& form, std::span<const MenuRow> rows);

// ---- binding rows to the form -----------------------------------------------------

namespace detail {
template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using Class = C;
    using Type = T;
};
template <class T>
struct IsControlArray : std::false_type {};
template <class T>
struct IsControlArray<ControlArray<T>> : std::true_type {};

template <auto M>
void bindMember(Form& form, QWidget* control, int index)
{
    using C = typename MemberOf<decltype(M)>::Class;
    using T = typename MemberOf<decltype(M)>::Type;
    C& owner = static_cast<C&>(form);
    if constexpr (IsControlArray<T>::value) {
        using E = typename T::value_type;
        (owner.*M).add(index, ControlSet::checkedType<E>(control, control->objectName()));
    } else {
        static_assert(std::is_pointer_v<T>, "a row binds a control pointer or a control array");
        owner.*M = ControlSet::checkedType<std::remove_pointer_t<T>>(control, control->objectName());
    }
}

template <auto M>
void callHandler(Form& form, int index)
{
    using C = typename MemberOf<decltype(M)>::Class;
    C& owner = static_cast<C&>(form);
    if constexpr (std::is_invocable_v<decltype(M), C&>)
        (owner.*M)();
    else
        (owner.*M)(index);
}
}  // namespace detail

// The form member a row's control is handed to: to<&frmX::cmdOk>.
template <auto M>
inline constexpr MemberBinder to = &detail::bindMember<M>;
// The handler a row's Click runs: call<&frmX::cmdOk_Click>; one that takes an
// argument receives the control's Index (a tab control's: the previous tab).
template <auto M>
inline constexpr Handler call = &detail::callHandler<M>;

}  // namespace platform::forms
