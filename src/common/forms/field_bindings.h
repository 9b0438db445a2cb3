#pragma once
// The field bindings of an editor window (editors' kit): one table per window
// of (column, control, kind, default, access) from which the window's showing,
// saving, new-record defaults, enabling, number normalising and focus
// highlighting come. The window keeps only its special cases.
//
// Kinds, as a row is shown and saved:
//   number      box: the stored number as text ("0" for empty or no number),
//               with the regional separators; saved as the box's text (a
//               number typed with the regional separators as "." writes it);
//               normalised on leaving the box and by normaliseNumbers(): an
//               empty text becomes "0", a text that is no number is refused
//               with its message (refuseNoNumber)
//   text        box: the stored text ("" for Null); saved as the text
//   listPosition      list: the entry at the stored position (else `otherwise`,
//                     0 unless set); saved as the position
//   listPositionPlus1 list: the entry at the stored value - 1; saved as position + 1
//   bits        check boxes, box i bit i of the stored whole number; saved as
//               the sum of the ticked boxes' bits (hidden boxes pass their bit on)
//   yesNo       check box: ticked when the value is not 0; saved as Yes/No, or
//               1/0 in a number column
//   listEntry   list: the entry whose text up to its first blank equals the
//               stored text (else `otherwise`); saved as that text, Null
//               when no entry is chosen or a number column gets an empty one
//   option      option buttons: the one at the stored index; saved as the
//               index of the one chosen (0 when none is)
//   constant    no control: the value, saved only
//
// A masked box keeps a stored value wider than its mask whole: while the user
// has not edited the box since the row was shown, the value is saved as stored
// (PintQty 100 in a "9.#" box stays 100); once the user types into it, what
// the box shows is saved, even the same text again. text() and setText() are
// the box's text as saved and the window's way to change it. Lists and bits
// can keep what they cannot show too (keepsUnlisted, keepsOtherBits); a list
// keeps its unlisted value until the user chooses an entry. A box or list that
// keeps a value says so in its tooltip ("Stored value 200 is kept unless you
// change this field.").
//
// A window's bindings are one const table of FieldRow, read with the controls
// its control table made; the rows a window marks Special get their own
// showing from the window's code as they are read.
//
//   constexpr FieldRow kFields[] = {
//       {.kind = Kind::Number, .column = "BaseQty", .control = "mebBaseQty", .text = "0",
//        .access = Access::ReadOnly},
//       {.kind = Kind::ListPositionPlus1, .column = "KeyAttribute", .control = "cboKeyAttribute",
//        .value = 13, .otherwise = 13},
//   };
//   fields_.add(kFields, controls);     // controls: what buildControls made
//   fields_.show(*rs);                  // Primary2Right
//   fields_.store(*rs, adding);         // Primary2Db
//   fields_.highlight(&bCancelling);    // focus colours, once

#include "platform/dao/dao.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include <climits>
#include <cstdint>
#include <span>

class QWidget;

namespace platform::forms {
class CheckBox;
class ComboBox;
class ControlSet;
class OptionButton;
}  // namespace platform::forms

struct FieldRow;

class FieldBindings {
public:
    using CheckBox = platform::forms::CheckBox;
    using ComboBox = platform::forms::ComboBox;
    using OptionButton = platform::forms::OptionButton;

    enum class Kind { Number, Text, ListPosition, ListPositionPlus1, Bits, YesNo, ListEntry, Option, Constant };
    // Enabled while an entry is open (Editable), only while adding (AddOnly), never (ReadOnly).
    enum class Access { Editable, AddOnly, ReadOnly };
    // When store() writes the column.
    enum class Saved { Always, OnAdd, OnChange, Never };
    // Focus colours: check boxes yellow then button face; boxes select their
    // text and turn yellow then white unless the window is cancelling (ByKind);
    // yellow then white whatever it does, the text not selected (ColourOnly).
    enum class Highlight { ByKind, None, ColourOnly };

    class Field {
    public:
        static Field number(const QString& column, QWidget* box);
        static Field text(const QString& column, QWidget* box);
        static Field listPosition(const QString& column, ComboBox* list);
        static Field listPositionPlus1(const QString& column, ComboBox* list);
        static Field bits(const QString& column, QList<CheckBox*> boxes);
        static Field yesNo(const QString& column, CheckBox* box);
        static Field listEntry(const QString& column, ComboBox* list);
        static Field option(const QString& column, QList<OptionButton*> options);
        static Field constant(const QString& column, const QVariant& value);
        // Hundredths in a "9.99" box (150 as 1.50); an empty value shows empty.
        static Field hundredths(const QString& column, QWidget* box);

        // A new record's value as the control holds it: a box's text, a list
        // position, the bits' whole number, ticked, an option index.
        Field& byDefault(const QVariant& value);
        // Lists: the position shown for a value that names no entry.
        Field& otherwise(int position);
        Field& readOnly();
        Field& addOnly();
        Field& saved(Saved when);
        // Boxes: the text shown for a stored value; lists of entries: the
        // entry text looked for. Default: the kind's rule.
        Field& shown(std::function<QString(const QVariant&)> toText);
        // Boxes: the value saved for the box's text.
        Field& stored(std::function<QVariant(const QString&)> fromText);
        // Any kind: the window shows the value itself.
        Field& shownBy(std::function<void(const QVariant&)> show);
        Field& normalised(bool on = true);
        // Boxes: an empty text is saved as Null (on an add, a change, or always).
        Field& nullWhenEmpty(Saved when = Saved::Always);
        Field& highlight(Highlight how);
        // Bits: the stored bits beyond the boxes are saved back as they came
        // (197 in six boxes shows 5 and saves 197 again).
        Field& keepsOtherBits();
        // Lists by position: a stored value that names no entry is saved back
        // as it came while the list still shows the entry shown for it.
        Field& keepsUnlisted();

    private:
        friend class FieldBindings;
        static Field make(const QString& column, Kind kind, QWidget* control);
        QString column_;
        Kind kind_ = Kind::Text;
        QWidget* control_ = nullptr;
        QList<QWidget*> members_;  // bits and options
        QVariant default_;
        bool hasDefault_ = false;
        int otherwise_ = 0;
        Access access_ = Access::Editable;
        Saved saved_ = Saved::Always;
        Saved nullWhenEmpty_ = Saved::Never;
        bool normalised_ = false;
        Highlight highlight_ = Highlight::ByKind;
        bool keepsOther_ = false, keepsUnlisted_ = false;
        // What showing kept of the stored value: bits beyond the boxes, or an
        // unlisted value with the position shown for it.
        int keptBits_ = 0;
        QVariant unlisted_;
        int unlistedShown_ = -1;
        std::function<QString(const QVariant&)> toText_;
        std::function<QVariant(const QString&)> fromText_;
        std::function<void(const QVariant&)> show_;
    };

    FieldBindings& add(Field field);
    // Adds a window's table, in order, its controls taken from those the
    // window's control table made; special shapes each Special row's field.
    FieldBindings& add(std::span<const FieldRow> rows, const platform::forms::ControlSet& controls,
                       const std::function<void(const FieldRow& row, Field& field)>& special = {});

    // Shows every bound column of the record set's current row, in table order.
    void show(platform::dao::Recordset& rs);
    // Shows one column's value (a window's special case).
    void show(const QString& column, const QVariant& value);
    // Shows every field's default, in table order (fields without one stay).
    void showDefaults();
    // Writes the columns into the record set's row (AddNew or Edit done),
    // but not those named in skip.
    void store(platform::dao::Recordset& rs, bool adding, const QStringList& skip = {});
    // Enables the fields for an entry (the add-only ones only when adding), or
    // disables every one.
    void setEditable(bool on, bool adding = true);
    // Every normalised box left empty gets "0"; the first whose text is no
    // number is refused with its message and returned (none: nullptr).
    QWidget* normaliseNumbers();
    // Every text field's box (a text box or a masked box without a mask)
    // takes no more than its column of the table holds as its MaxLength.
    void fitTextLengths(platform::dao::Database& db, const QString& table);
    // Wires the focus colours (after any focus handler the window has set) and
    // the normalising check of normalised boxes that have no check of their own.
    void highlight(const bool* cancelling);

    // A box's text as it is saved, and the window's way to set it.
    QString text(const QWidget* box) const;
    void setText(QWidget* box, const QString& text);
    // The box still shows, unedited, a stored value wider than its mask.
    bool keepsStored(const QWidget* box) const;

private:
    void showValue(Field& f, const QVariant& v);
    void showDefault(Field& f);
    bool normalise(QWidget* box);  // false: refused
    // The control keeps the stored value (its text for the tooltip), or no longer does.
    void markKept(QWidget* control, const QString& stored);
    void clearKept(QWidget* control);
    void watchEdits(QWidget* control);
    static void restColour(QWidget* w);

    std::vector<Field> fields_;
    bool highlighted_ = false;
    // Masked boxes showing a stored value they cannot hold: (stored, shown).
    QHash<const QWidget*, QPair<QString, QString>> wide_;
    // Controls the user has edited since their value was shown.
    QSet<const QWidget*> edited_;
    // Controls that keep a stored value: their own tooltip.
    QHash<QWidget*, QString> ownTips_;
};

// What a row of a window's field table sets beyond its column and control.
namespace common::fieldflag {
constexpr std::uint32_t Normalised = 1u << 0;     // a box normalised as a number (Number kind's default)
constexpr std::uint32_t NotNormalised = 1u << 1;  // a Number box that is not
constexpr std::uint32_t KeepsOtherBits = 1u << 2;
constexpr std::uint32_t KeepsUnlisted = 1u << 3;
constexpr std::uint32_t Special = 1u << 4;  // the window shapes the field as the table is read
}  // namespace common::fieldflag

// No new-record value.
constexpr int kNoDefault = INT_MIN;

// Short names for the field tables' rows.
namespace common::bound {
constexpr auto Number = FieldBindings::Kind::Number;
constexpr auto Text = FieldBindings::Kind::Text;
constexpr auto List = FieldBindings::Kind::ListPosition;
constexpr auto ListPlus1 = FieldBindings::Kind::ListPositionPlus1;
constexpr auto Bits = FieldBindings::Kind::Bits;
constexpr auto YesNo = FieldBindings::Kind::YesNo;
constexpr auto Entry = FieldBindings::Kind::ListEntry;
constexpr auto Option = FieldBindings::Kind::Option;
constexpr auto Constant = FieldBindings::Kind::Constant;
constexpr auto ReadOnly = FieldBindings::Access::ReadOnly;
constexpr auto AddOnly = FieldBindings::Access::AddOnly;
}  // namespace common::bound

// A row of a window's field table.
struct FieldRow {
    FieldBindings::Kind kind;
    // The column; with elements > 1, "%1" takes each element's index.
    const char* column;
    // The control by its name; Bits and Option: the boxes of a control array,
    // or their names separated by "|". Null for a constant.
    const char* control = nullptr;
    int index = -1;    // the (first) element of control array `control`
    int elements = 1;  // Bits and Option: the array's boxes; other kinds: one field for each element
    // A new record's value: a box's text, else a list position, the bits'
    // whole number, an option index, ticked (1) or not (0); a constant's value
    // is Yes (1) or No (0).
    const char* text = nullptr;
    int value = kNoDefault;
    int otherwise = 0;
    FieldBindings::Access access = FieldBindings::Access::Editable;
    FieldBindings::Saved saved = FieldBindings::Saved::Always;
    FieldBindings::Saved nullWhenEmpty = FieldBindings::Saved::Never;
    FieldBindings::Highlight highlight = FieldBindings::Highlight::ByKind;
    std::uint32_t flags = 0;
    // The format: the text shown for a stored value, the value saved for a text.
    QString (*shown)(const QVariant& value) = nullptr;
    QVariant (*stored)(const QString& text) = nullptr;
};

// The formats the windows share: a stored number as its plain text; hundredths
// in a "9.99" box (150 as 1.50, an empty value empty).
QString plainNumberText(const QVariant& value);
QString hundredthsText(const QVariant& value);
