/*
 * Carries a record between a recordset and a window's controls, driven by a list of fields that
 * tie a column to a control, a group of controls or a constant. The fields are added first; show
 * or showDefaults then fills the controls, setEditable opens them, and store puts their values
 * back into the columns. What a control cannot display (text wider than its mask, a position
 * outside the list, bits without a box) is remembered when the value is shown, so that store can
 * hand it back. The user-edit callback registered by add makes store take what is on the screen
 * instead of remembered text or a remembered position.
 */
#include "common/forms/field_bindings.h"

#include "common/forms/field_checks.h"

#include "common/forms/gui_common.h"
#include "common/null_safe.h"
#include "faults/fs_guard.h"
#include "platform/errors.h"
#include "platform/forms/control_table.h"
#include "platform/forms/controls.h"
#include "platform/forms/masked_edit.h"
#include "platform/vb_runtime.h"

#include <algorithm>

using namespace platform::forms;

namespace {

constexpr const char* kModule = "FieldBindings";
// VB colours hold blue in the high byte and red in the low one, so 0x00FFFF is red plus green,
// which is yellow; read as RGB it would be cyan.
constexpr long kYellow = 0x00FFFF;
constexpr long kWhite = 0xFFFFFF;

// The stored value read by the number rule as a 16-bit whole number (0 when it is none).
int16_t wholeNumber(const QVariant& v)
{
    int32_t n = 0;
    if (!toInt32HalfEven(NullSafeNum(v), n))
        return 0;
    // Values beyond 16 bits stop at the limit instead of wrapping: 40000 gives 32767, where the
    // bare cast would give -25536.
    return int16_t(std::clamp<int32_t>(n, INT16_MIN, INT16_MAX));
}

QString boxText(const QWidget* w)
{
    if (auto* m = dynamic_cast<const MaskEdBox*>(w))
        return m->Text();
    if (auto* t = dynamic_cast<const TextBox*>(w))
        return t->Text();
    platform::raise(438, {}, QString::fromLatin1(kModule));  // not a box
}

void setBoxText(QWidget* w, const QString& text)
{
    if (auto* m = dynamic_cast<MaskEdBox*>(w))
        m->setText(text);
    else if (auto* t = dynamic_cast<TextBox*>(w))
        t->setText(text);
    else
        platform::raise(438, {}, QString::fromLatin1(kModule));
}

// The text of a list entry up to its first blank.
QString entryKey(const QString& entry)
{
    // "12 North" gives "12". An entry that begins with a blank gives an empty key, which store()
    // turns into Null for a number column.
    return entry.section(QLatin1Char(' '), 0, 0);
}

// Tells store() which columns cannot take an empty list key as text.
bool numberColumn(int type)
{
    using namespace platform::dao;
    return type == dbByte || type == dbInteger || type == dbLong || type == dbCurrency || type == dbSingle ||
        type == dbDouble;
}

// Serves two settings of a field: whether its column is written at all, and whether an empty box
// is written as Null. Both depend on whether the record is being added or changed.
bool applies(FieldBindings::Saved when, bool adding)
{
    using S = FieldBindings::Saved;
    return when == S::Always || (when == S::OnAdd && adding) || (when == S::OnChange && !adding);
}

// Runs first, then then; either may be empty.
std::function<void()> chain(std::function<void()> first, std::function<void()> then)
{
    if (!first)
        return then;
    // Both handlers are held by value, so the control's own handler may be overwritten with the
    // chain that contains it.
    return [first = std::move(first), then = std::move(then)] {
        first();
        then();
    };
}

}  // namespace

// ---- the table rows --------------------------------------------------------------

FieldBindings::Field FieldBindings::Field::make(const QString& column, Kind kind, QWidget* control)
{
    Field f;
    f.column_ = column;
    f.kind_ = kind;
    f.control_ = control;
    return f;
}

// Numbers are normalised unless the caller turns it off with normalised(false); text fields start
// without it.
FieldBindings::Field FieldBindings::Field::number(const QString& column, QWidget* box)
{
    return make(column, Kind::Number, box).normalised();
}

FieldBindings::Field FieldBindings::Field::text(const QString& column, QWidget* box)
{
    return make(column, Kind::Text, box);
}

FieldBindings::Field FieldBindings::Field::listPosition(const QString& column, ComboBox* list)
{
    return make(column, Kind::ListPosition, list);
}

FieldBindings::Field FieldBindings::Field::listPositionPlus1(const QString& column, ComboBox* list)
{
    return make(column, Kind::ListPositionPlus1, list);
}

// The order of the boxes is the order of the bits: the first box is bit 0 (value 1), the third is
// bit 2 (value 4). control_ stays null for a group, so the edit watching in add() does not cover
// it.
FieldBindings::Field FieldBindings::Field::bits(const QString& column, QList<CheckBox*> boxes)
{
    Field f = make(column, Kind::Bits, nullptr);
    for (CheckBox* b : boxes)
        f.members_ << b;
    return f;
}

FieldBindings::Field FieldBindings::Field::yesNo(const QString& column, CheckBox* box)
{
    return make(column, Kind::YesNo, box);
}

FieldBindings::Field FieldBindings::Field::listEntry(const QString& column, ComboBox* list)
{
    return make(column, Kind::ListEntry, list);
}

// The stored value is the position of the chosen button in this list, counted from 0, so
// reordering the buttons changes the meaning of saved records.
FieldBindings::Field FieldBindings::Field::option(const QString& column, QList<OptionButton*> options)
{
    Field f = make(column, Kind::Option, nullptr);
    for (OptionButton* o : options)
        f.members_ << o;
    return f;
}

// The value is placed in default_ without setting hasDefault_, so showDefaults() passes the field
// by and only store() uses it.
FieldBindings::Field FieldBindings::Field::constant(const QString& column, const QVariant& value)
{
    Field f = make(column, Kind::Constant, nullptr);
    f.default_ = value;
    return f;
}

// Unlike showValue()'s own text for a number field, this one is not converted to the regional
// separators.
QString plainNumberText(const QVariant& value)
{
    return NullSafeNum(value).toString();
}

// Pads to at least three digits: 5 becomes "005" and 1234 stays "1234". Null or empty stays empty
// rather than becoming "000".
QString hundredthsText(const QVariant& value)
{
    const QString px = NullSafeStr(value).toString();
    return px.isEmpty() ? px : platform::vb::Format(px, QStringLiteral("000"));
}

FieldBindings::Field FieldBindings::Field::hundredths(const QString& column, QWidget* box)
{
    return text(column, box).shown(hundredthsText);
}

// The separate flag lets 0 or an empty text count as a real default; a field without the flag is
// left as it is by showDefaults().
FieldBindings::Field& FieldBindings::Field::byDefault(const QVariant& value)
{
    default_ = value;
    hasDefault_ = true;
    return *this;
}

// The list row shown when the stored value matches none; it applies to the three list kinds in
// showValue().
FieldBindings::Field& FieldBindings::Field::otherwise(int position)
{
    otherwise_ = position;
    return *this;
}

FieldBindings::Field& FieldBindings::Field::readOnly()
{
    access_ = Access::ReadOnly;
    return *this;
}

FieldBindings::Field& FieldBindings::Field::addOnly()
{
    access_ = Access::AddOnly;
    return *this;
}

FieldBindings::Field& FieldBindings::Field::saved(Saved when)
{
    saved_ = when;
    return *this;
}

FieldBindings::Field& FieldBindings::Field::shown(std::function<QString(const QVariant&)> toText)
{
    toText_ = std::move(toText);
    return *this;
}

FieldBindings::Field& FieldBindings::Field::stored(std::function<QVariant(const QString&)> fromText)
{
    fromText_ = std::move(fromText);
    return *this;
}

// Replaces the whole showing step for this field, including the kept-value handling. store() still
// reads the control by the field's kind, so the callback must leave the control in a state that
// reads back correctly.
FieldBindings::Field& FieldBindings::Field::shownBy(std::function<void(const QVariant&)> show)
{
    show_ = std::move(show);
    return *this;
}

FieldBindings::Field& FieldBindings::Field::normalised(bool on)
{
    normalised_ = on;
    return *this;
}

// Tested in store() before the converter given to stored(), so that converter does not see an
// empty text in the cases chosen here.
FieldBindings::Field& FieldBindings::Field::nullWhenEmpty(Saved when)
{
    nullWhenEmpty_ = when;
    return *this;
}

FieldBindings::Field& FieldBindings::Field::highlight(Highlight how)
{
    highlight_ = how;
    return *this;
}

FieldBindings::Field& FieldBindings::Field::keepsOtherBits()
{
    keepsOther_ = true;
    return *this;
}

FieldBindings::Field& FieldBindings::Field::keepsUnlisted()
{
    keepsUnlisted_ = true;
    return *this;
}

FieldBindings& FieldBindings::add(Field field)
{
    if (field.control_)
        watchEdits(field.control_);
    fields_.push_back(std::move(field));
    return *this;
}

// Builds fields from a static table. A Bits or Option row makes one field with several members;
// another row makes one field per element, each with its own column and control. With index 2 and
// elements 3, a column "Zone%1" gives Zone2, Zone3 and Zone4.
FieldBindings& FieldBindings::add(std::span<const FieldRow> rows, const platform::forms::ControlSet& controls,
                                  const std::function<void(const FieldRow& row, Field& field)>& special)
{
    for (const FieldRow& row : rows) {
        const QString name = QString::fromLatin1(row.control);
        const bool group = row.kind == Kind::Bits || row.kind == Kind::Option;
        QList<QWidget*> members;
        const auto member = [&](const QString& member, int index) -> QWidget* {
            if (row.kind == Kind::Bits)
                return controls.get<CheckBox>(member, index);
            return controls.get<OptionButton>(member, index);
        };
        // Members of a group are either separate controls, named "a|b|c" in bit or option order,
        // or consecutive elements of one control array that start at row.index.
        if (group && name.contains(QLatin1Char('|'))) {
            for (const QString& one : name.split(QLatin1Char('|')))
                members << member(one, -1);
        } else if (group) {
            for (int i = 0; i < row.elements; ++i)
                members << member(name, row.index + i);
        }
        const int fields = group ? 1 : row.elements;
        for (int i = 0; i < fields; ++i) {
            // A negative index means the control is no array element, and is passed on as -1.
            const int element = row.index < 0 ? -1 : row.index + i;
            QString column = QString::fromLatin1(row.column);
            if (row.elements > 1 && !group)
                column = column.arg(element);
            Field f = Field::make(column, row.kind, group || !row.control ? nullptr : controls.get<QWidget>(name, element));
            f.members_ = members;
            if (row.kind == Kind::Constant)
                f.default_ = QVariant(row.value != 0);
            else if (row.text)
                f.byDefault(QString::fromLatin1(row.text));
            else if (row.value != kNoDefault)
                f.byDefault(row.kind == Kind::YesNo ? QVariant(row.value != 0) : QVariant(row.value));
            f.otherwise_ = row.otherwise;
            f.access_ = row.access;
            f.saved_ = row.saved;
            f.nullWhenEmpty_ = row.nullWhenEmpty;
            f.highlight_ = row.highlight;
            // NotNormalised wins over both the number kind and the Normalised flag.
            f.normalised_ = (row.kind == Kind::Number || (row.flags & common::fieldflag::Normalised)) &&
                !(row.flags & common::fieldflag::NotNormalised);
            f.keepsOther_ = row.flags & common::fieldflag::KeepsOtherBits;
            f.keepsUnlisted_ = row.flags & common::fieldflag::KeepsUnlisted;
            if (row.shown)
                f.toText_ = row.shown;
            if (row.stored)
                f.fromText_ = row.stored;
            // Runs after the row's settings are applied and before the field is stored, so the
            // callback can override what the table says.
            if ((row.flags & common::fieldflag::Special) && special)
                special(row, f);
            add(std::move(f));
        }
    }
    return *this;
}

void FieldBindings::watchEdits(QWidget* control)
{
    if (Control* c = controlOf(control)) {
        // The callback holds this object and the control by plain pointer, so the bindings must
        // stay at the same address and alive for as long as the control can report edits.
        c->onUserEdit([this, control] {
            edited_.insert(control);
            clearKept(control);
        });
    }
}

void FieldBindings::markKept(QWidget* control, const QString& stored)
{
    // The control's own tip is saved only the first time. Showing a second kept value without an
    // edit between them would otherwise save the first note as if it were the window's tip.
    if (!ownTips_.contains(control))
        ownTips_.insert(control, control->toolTip());
    const QString own = ownTips_.value(control);
    const QString note = QStringLiteral("Stored value %1 is kept unless you change this field.").arg(stored);
    control->setToolTip(own.isEmpty() ? note : own + QLatin1Char('\n') + note);
}

void FieldBindings::clearKept(QWidget* control)
{
    const auto it = ownTips_.find(control);
    if (it == ownTips_.end())
        return;
    control->setToolTip(*it);
    ownTips_.erase(it);
}

// ---- showing -------------------------------------------------------------------------

void FieldBindings::show(platform::dao::Recordset& rs)
{
    FS_PROC(kModule, "Sub show");
    for (Field& f : fields_) {
        // Constants are skipped before the column is looked up, so the recordset that is shown
        // need not contain them.
        if (f.kind_ != Kind::Constant)
            showValue(f, rs.Fields(f.column_).Value());
    }
}

// Updates every field bound to the column, as one column may feed several controls; the name is
// compared without regard to case.
void FieldBindings::show(const QString& column, const QVariant& value)
{
    for (Field& f : fields_) {
        if (f.kind_ != Kind::Constant && f.column_.compare(column, Qt::CaseInsensitive) == 0)
            showValue(f, value);
    }
}

void FieldBindings::showValue(Field& f, const QVariant& v)
{
    // A newly shown value starts unedited; a mark left from the previous record would make store()
    // drop the value kept for this one.
    edited_.remove(f.control_);
    if (f.show_) {
        f.show_(v);
        return;
    }
    switch (f.kind_) {
    case Kind::Number:
    case Kind::Text: {
        // A number is shown with the regional separators, as VB's CStr writes it.
        const QString t = f.toText_ ? f.toText_(v)
            : f.kind_ == Kind::Number ? platform::vb::regionalFromPlain(NullSafeNum(v).toString())
                                      : NullSafeStr(v).toString();
        setBoxText(f.control_, t);
        // A value wider than the box's mask is kept whole until the user edits the box.
        if (auto* m = dynamic_cast<MaskEdBox*>(f.control_); m && m->Text() != t) {
            // Holds the full text first and the displayed text second. If 12345 appears as 123 in
            // a narrow box, text() returns 12345 for as long as the box still reads 123 and the
            // user has not edited it.
            wide_.insert(m, {t, m->Text()});
            markKept(m, t);
        } else {
            wide_.remove(f.control_);
            clearKept(f.control_);
        }
        break;
    }
    case Kind::ListPosition: {
        auto* list = static_cast<ComboBox*>(f.control_);
        const int32_t listed = NullSafeListIndex(v, list->ListCount(), -1);
        list->setListIndex(listed >= 0 ? listed : f.otherwise_);
        const bool keep = f.keepsUnlisted_ && listed < 0 && !platform::dao::isNull(v);
        // With keepsUnlisted, a value outside the list is remembered together with the row shown
        // in its place. A stored 7 in a list of three rows with otherwise 0 shows row 0, and
        // store() writes 7 back if nothing is touched. Null is not kept.
        f.unlisted_ = keep ? v : QVariant();
        f.unlistedShown_ = keep ? list->ListIndex() : -1;
        if (keep)
            markKept(list, v.toString());
        else
            clearKept(list);
        break;
    }
    case Kind::ListPositionPlus1: {
        auto* list = static_cast<ComboBox*>(f.control_);
        const int16_t n = wholeNumber(v);
        // The column counts from 1 and the list from 0: a stored 3 selects row 2. Values below 1
        // or past the end show the otherwise row.
        list->setListIndex(n >= 1 && n <= list->ListCount() ? n - 1 : f.otherwise_);
        break;
    }
    case Kind::ListEntry: {
        auto* list = static_cast<ComboBox*>(f.control_);
        const QString wanted = f.toText_ ? f.toText_(v) : NullSafeStr(v).toString();
        int found = f.otherwise_;
        // The first entry with the wanted key wins when keys repeat.
        for (int i = 0; i < list->ListCount(); ++i) {
            if (entryKey(list->List(i)) == wanted) {
                found = i;
                break;
            }
        }
        // An otherwise row past the end falls back to the last row, and an empty list gives -1, no
        // selection.
        list->setListIndex(std::min(found, list->ListCount() - 1));
        break;
    }
    case Kind::Bits: {
        int16_t n = wholeNumber(v);
        // Bits above the last box are set aside for store(). With three boxes and a stored 22, the
        // mask clears the low three bits and keeps 16, while the boxes show off, on, on (2 + 4).
        // Without keepsOtherBits those higher bits are lost on saving.
        f.keptBits_ = f.keepsOther_ ? n & ~((1 << f.members_.size()) - 1) : 0;
        for (QWidget* w : f.members_) {
            static_cast<CheckBox*>(w)->setValue(n % 2 ? vbChecked : vbUnchecked);
            n = int16_t(n / 2);
        }
        break;
    }
    case Kind::YesNo:
        static_cast<CheckBox*>(f.control_)->setValue(NullSafeBoolean(v) ? vbChecked : vbUnchecked);
        break;
    case Kind::Option: {
        const int16_t n = wholeNumber(v);
        if (!platform::dao::isNull(v) && n >= 0 && n < f.members_.size())
            static_cast<OptionButton*>(f.members_[n])->setValue(true);
        break;
    }
    case Kind::Constant: break;
    }
}

void FieldBindings::showDefaults()
{
    FS_PROC(kModule, "Sub showDefaults");
    for (Field& f : fields_) {
        if (f.hasDefault_)
            showDefault(f);
    }
}

void FieldBindings::showDefault(Field& f)
{
    edited_.remove(f.control_);
    if (f.control_)
        clearKept(f.control_);
    // Forgets what was kept from the record shown before, so that its extra bits or unlisted
    // position do not end up in the new one.
    f.keptBits_ = 0;
    f.unlisted_ = QVariant();
    f.unlistedShown_ = -1;
    switch (f.kind_) {
    case Kind::Number:
    case Kind::Text: setText(f.control_, f.default_.toString()); break;
    case Kind::ListPosition:
    case Kind::ListPositionPlus1:
    case Kind::ListEntry: {
        auto* list = static_cast<ComboBox*>(f.control_);
        // A default past the end selects the last row: 5 in a list of three gives row 2. An empty
        // list gets no selection.
        list->setListIndex(std::min(f.default_.toInt(), list->ListCount() - 1));
        break;
    }
    case Kind::Bits: {
        int n = f.default_.toInt();
        for (QWidget* w : f.members_) {
            static_cast<CheckBox*>(w)->setValue(n % 2 ? vbChecked : vbUnchecked);
            n /= 2;
        }
        break;
    }
    case Kind::YesNo: static_cast<CheckBox*>(f.control_)->setValue(f.default_.toBool() ? vbChecked : vbUnchecked); break;
    case Kind::Option: {
        const int n = f.default_.toInt();
        if (n >= 0 && n < f.members_.size())
            static_cast<OptionButton*>(f.members_[n])->setValue(true);
        break;
    }
    case Kind::Constant: break;
    }
}

// ---- saving --------------------------------------------------------------------------

void FieldBindings::store(platform::dao::Recordset& rs, bool adding, const QStringList& skip)
{
    FS_PROC(kModule, "Sub store", faults::fsArgs("adding", adding));
    for (const Field& f : fields_) {
        if (!applies(f.saved_, adding) || skip.contains(f.column_, Qt::CaseInsensitive))
            continue;
        platform::dao::Field& column = rs.Fields(f.column_);
        QVariant v;
        switch (f.kind_) {
        case Kind::Number:
        case Kind::Text: {
            // Goes through text() rather than reading the box, so a value too wide for the mask is
            // saved whole.
            const QString t = text(f.control_);
            if (t.isEmpty() && applies(f.nullWhenEmpty_, adding))
                v = QVariant();
            else if (f.fromText_)
                v = f.fromText_(t);
            else if (f.kind_ == Kind::Number && platform::vb::isRegionalNumber(t))
                v = platform::vb::plainFromRegional(t);  // the engine reads "." and ","
            else
                v = t;
            break;
        }
        case Kind::ListPosition: {
            const int shown = static_cast<ComboBox*>(f.control_)->ListIndex();
            // The remembered value is used only if a substitute row was shown, the user has not
            // edited the list and that row is still selected. The last test also catches a row
            // changed by the program, which sets no edit mark.
            const bool kept = f.unlistedShown_ >= 0 && !edited_.contains(f.control_) && shown == f.unlistedShown_;
            v = kept ? f.unlisted_ : QVariant(shown);
            break;
        }
        // No selection is -1 in the list and is therefore saved as 0.
        case Kind::ListPositionPlus1: v = static_cast<ComboBox*>(f.control_)->ListIndex() + 1; break;
        case Kind::ListEntry: {
            auto* list = static_cast<ComboBox*>(f.control_);
            const QString key = list->ListIndex() < 0 ? QString() : entryKey(list->Text());
            // v stays Null when nothing is selected, and also when the key is empty and the column
            // is numeric, since an empty text is no number.
            if (list->ListIndex() >= 0 && !(key.isEmpty() && numberColumn(column.Type())))
                v = key;
            break;
        }
        case Kind::Bits: {
            // The kept bits lie above those of the boxes, so adding cannot carry into them: 16
            // kept plus boxes 2 and 4 gives 22 again.
            int n = f.keptBits_;
            for (int i = 0; i < f.members_.size(); ++i)
                n += static_cast<CheckBox*>(f.members_[i])->Value() == vbChecked ? 1 << i : 0;
            v = n;
            break;
        }
        case Kind::YesNo: {
            const bool ticked = static_cast<CheckBox*>(f.control_)->Value() == vbChecked;
            // Only a Boolean column receives a Boolean; a numeric one gets 1 or 0 explicitly.
            v = column.Type() == platform::dao::dbBoolean ? QVariant(ticked) : QVariant(ticked ? 1 : 0);
            break;
        }
        case Kind::Option: {
            // With no button chosen the first position, 0, is saved.
            int chosen = 0;
            for (int i = 0; i < f.members_.size(); ++i)
                if (static_cast<OptionButton*>(f.members_[i])->Value())
                    chosen = i;
            v = chosen;
            break;
        }
        case Kind::Constant: v = f.default_; break;
        }
        column.setValue(v);
    }
}

// ---- enabling, normalising, highlighting -----------------------------------------------

void FieldBindings::setEditable(bool on, bool adding)
{
    for (const Field& f : fields_) {
        // Read-only fields stay disabled in both cases; add-only ones need an open entry that is
        // also an addition.
        const bool enabled = f.access_ == Access::Editable ? on : f.access_ == Access::AddOnly ? on && adding : false;
        if (f.control_)
            f.control_->setEnabled(enabled);
        for (QWidget* w : f.members_)
            w->setEnabled(enabled);
        // A box that had the focus when it was disabled shows no focus colour.
        if (!enabled && highlighted_ && f.highlight_ != Highlight::None) {
            if (f.control_)
                restColour(f.control_);
            for (QWidget* w : f.members_)
                restColour(w);
        }
    }
}

// Check boxes rest in the button colour and text or masked boxes in white; other controls are left
// as they are.
void FieldBindings::restColour(QWidget* w)
{
    if (auto* check = dynamic_cast<CheckBox*>(w))
        check->setBackColor(vbButtonFace);
    else if (auto* colours = dynamic_cast<Colours*>(w); colours && (dynamic_cast<TextBox*>(w) || dynamic_cast<MaskEdBox*>(w)))
        colours->setBackColor(kWhite);
}

// Limits typing to what the column can hold, so that a long text is stopped in the box and not at
// saving. Columns the table lacks or that are not of the Text type are skipped.
void FieldBindings::fitTextLengths(platform::dao::Database& db, const QString& table)
{
    FS_PROC(kModule, "Sub fitTextLengths", faults::fsArgs("table", table));
    platform::dao::TableDefPtr td = db.TableDefs().Item(table);
    for (const Field& f : fields_) {
        if (f.kind_ != Kind::Text || !td->Fields().contains(f.column_))
            continue;
        platform::dao::Field& column = td->Fields()(f.column_);
        if (column.Type() != platform::dao::dbText || column.Size() <= 0)
            continue;
        const int size = column.Size();
        // A stricter limit already set on the box stays: 10 against a column of 20 remains 10. A
        // limit of 0 counts as none and takes the column's size. A masked box is limited only when
        // its mask is empty.
        if (auto* t = dynamic_cast<TextBox*>(f.control_))
            t->setMaxLength(t->MaxLength() > 0 ? std::min(t->MaxLength(), size) : size);
        else if (auto* m = dynamic_cast<MaskEdBox*>(f.control_); m && m->Mask().isEmpty())
            m->setMaxLength(m->MaxLength() > 0 ? std::min(m->MaxLength(), size) : size);
    }
}

// Returns false when the content was refused and the box should keep the focus. A line edit is
// judged by refuseNoNumber; in another kind of box a text that is no number is replaced by 0 and
// accepted.
bool FieldBindings::normalise(QWidget* box)
{
    bool cancel = false;
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return !refuseNoNumber(*this, line, cancel, &platform::vb::isRegionalNumber);
    if (!platform::vb::isRegionalNumber(text(box)))
        setText(box, QStringLiteral("0"));
    return true;
}

// Stops at the first box that refuses and returns it, so the caller can move the focus there; null
// means that all passed. Boxes before it may already have been changed.
QWidget* FieldBindings::normaliseNumbers()
{
    FS_PROC(kModule, "Function normaliseNumbers");
    for (const Field& f : fields_) {
        if (f.normalised_ && f.control_ && !normalise(f.control_))
            return f.control_;
    }
    return nullptr;
}

// Call it after the fields are added, since later ones are not wired. Focus handlers the window
// has set by then run first; one assigned afterwards replaces the colouring.
void FieldBindings::highlight(const bool* cancelling)
{
    highlighted_ = true;
    auto wire = [&](QWidget* w, Highlight how) {
        Control* c = controlOf(w);
        if (!c || how == Highlight::None)
            return;
        if (auto* check = dynamic_cast<CheckBox*>(w)) {
            c->GotFocus = chain(c->GotFocus, [check] { check->setBackColor(kYellow); });
            c->LostFocus = chain(c->LostFocus, [check] { check->setBackColor(vbButtonFace); });
            return;
        }
        if (!dynamic_cast<TextBox*>(w) && !dynamic_cast<MaskEdBox*>(w))
            return;
        auto* colours = dynamic_cast<Colours*>(w);
        if (how == Highlight::ColourOnly) {
            c->GotFocus = chain(c->GotFocus, [colours] { colours->setBackColor(kYellow); });
            c->LostFocus = chain(c->LostFocus, [colours] { colours->setBackColor(kWhite); });
            return;
        }
        // The flag is read through the pointer at each focus change, not copied here, so it must
        // outlive the controls' handlers. A null pointer counts as not cancelling.
        c->GotFocus = chain(c->GotFocus, [w, cancelling] { HandleGotFocus(w, cancelling && *cancelling); });
        c->LostFocus = chain(c->LostFocus, [w, cancelling] { HandleLostFocus(w, cancelling && *cancelling); });
    };
    for (const Field& f : fields_) {
        if (f.control_)
            wire(f.control_, f.highlight_);
        for (QWidget* w : f.members_)
            wire(w, f.highlight_);
        if (f.normalised_ && f.control_) {
            Control* c = controlOf(f.control_);
            // A Validate handler the window already has takes precedence and is not chained,
            // unlike the focus handlers.
            if (c && !c->Validate)
                c->Validate = [this, box = f.control_](bool& Cancel) {
                    if (!normalise(box))
                        Cancel = true;
                };
        }
    }
}

// ---- the overflow guard ---------------------------------------------------------------------

QString FieldBindings::text(const QWidget* box) const
{
    // The comparison with the recorded display text guards against a box changed directly by the
    // program: the edit mark is then missing, but the text no longer matches and the visible one
    // is returned.
    const QString shown = boxText(box);
    const auto it = wide_.constFind(box);
    if (it != wide_.constEnd() && !edited_.contains(box) && shown == it->second)
        return it->first;
    return shown;
}

// True exactly when text() would return the remembered text instead of the visible one; the two
// conditions must stay the same.
bool FieldBindings::keepsStored(const QWidget* box) const
{
    const auto it = wide_.constFind(box);
    return it != wide_.constEnd() && !edited_.contains(box) && boxText(box) == it->second;
}

void FieldBindings::setText(QWidget* box, const QString& text)
{
    // Text set by the program replaces the kept value. Without this, setting "123" over a kept
    // 12345 that also displays as 123 would still save 12345.
    wide_.remove(box);
    clearKept(box);
    setBoxText(box, text);
}
