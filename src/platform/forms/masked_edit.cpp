/*
 * Runs a text box in two modes: free text kept in free_, or a mask that setMask parses into
 * slots_, one per shown position. In masked mode the slots are the value and the line edit only
 * displays them: keys go through keyPressEvent to typeChar or clearPlaces, which change slots,
 * then refresh redraws and edited raises Change. Without the focus, refresh shows a number in the
 * display format instead, and fitShownValue shrinks the font when it is too wide. Code that
 * changes slots_ must call refresh afterwards, as the shown text does not follow by itself.
 */
#include "platform/forms/masked_edit.h"

#include "platform/forms/display_format.h"
#include "platform/forms/event_faults.h"
#include "platform/vb_runtime.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLocale>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>

namespace platform::forms {

MaskEdBox::MaskEdBox(QWidget* parent, const QString& name)
    : QLineEdit(parent), Colours(this, QPalette::Base, QPalette::Text, vbWindowBackground, vbWindowText)
{
    setObjectName(name);
    designedFont_ = font();
    // textEdited comes only from the user's edits, not from setText, so restoring free_ below does
    // not re-enter this handler.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (slots_.empty()) {
            // Free text: typing beyond MaxLength is undone.
            if (maxLength_ > 0 && t.size() > maxLength_ && t.size() > free_.size()) {
                // With MaxLength 5 and "12345", a 6 typed after the 3 gives "123645" with the
                // cursor at 4; the old text returns with the cursor at 4 - 1 = 3. Text that code
                // set beyond the limit can still be shortened, since only growth is refused.
                const int pos = cursorPosition() - int(t.size() - free_.size());
                QLineEdit::setText(free_);
                setCursorPosition(qMax(0, pos));
                return;
            }
            free_ = t;
            userEdited();
            changed();
        }
    });
}

void MaskEdBox::setMask(const QString& mask)
{
    // Read while the old slots still stand; the value is then poured into the new mask by setText,
    // which also raises Change.
    const QString keep = Text();
    mask_ = mask;
    slots_.clear();
    int caseMode = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        Slot s;
        s.caseMode = caseMode;
        switch (c.unicode()) {
        case '9':
        case '#': s.kind = Digit; break;
        case '?': s.kind = Letter; break;
        case 'A':
        case 'a': s.kind = AlphaNum; break;
        case '&':
        case 'C': s.kind = Any; break;
        // A case mark takes no position of its own and holds until the next one: ">AA-##" makes
        // five slots, with letters typed in the first two turned to upper case.
        case '>': caseMode = 1; continue;
        case '<': caseMode = -1; continue;
        case '\\':
            if (i + 1 < mask.size())
                s.ch = mask[++i];
            break;
        default: s.ch = c; break;
        }
        slots_.push_back(s);
    }
    // The standard menu's Cut and Paste would change the shown text and leave the slots behind.
    setContextMenuPolicy(slots_.empty() ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    free_.clear();
    setText(keep);
}

bool MaskEdBox::fits(const Slot& s, QChar c) const
{
    switch (s.kind) {
    case Digit: return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case Letter: return c.isLetter();
    case AlphaNum: return c.isLetterOrNumber();
    case Any: return c.isPrint();
    default: return false;
    }
}

// The value without its literals: under "##.##", a box showing "12.5_" gives "1250". An empty
// digit place counts as 0 only after the point, and a box with no place filled gives an empty
// string, not zeros.
QString MaskEdBox::Text() const
{
    if (slots_.empty())
        return free_;
    bool any = false, afterPoint = false;
    for (const Slot& s : slots_)
        any = any || (s.kind != Literal && !s.ch.isNull());
    if (!any)
        return {};
    QString out;
    for (const Slot& s : slots_) {
        if (s.kind == Literal) {
            afterPoint = afterPoint || s.ch == QLatin1Char('.');
            continue;
        }
        if (!s.ch.isNull())
            out += s.ch;
        else if (afterPoint && s.kind == Digit)
            out += QLatin1Char('0');
    }
    return out;
}

void MaskEdBox::setText(const QString& text)
{
    if (slots_.empty()) {
        free_ = text;
    } else {
        for (Slot& s : slots_) {
            if (s.kind != Literal)
                s.ch = QChar();
        }
        // Literals in the text are optional: "12/34" and "1234" fill "##/##" alike, because a
        // literal that differs from the next character is stepped over and one that matches uses
        // it up. Characters that do not fit their place are dropped, and so is whatever follows
        // the last slot.
        size_t p = 0;
        for (QChar c : text) {
            while (p < slots_.size() && slots_[p].kind == Literal && slots_[p].ch != c)
                ++p;
            if (p >= slots_.size())
                break;
            if (slots_[p].kind == Literal) {
                ++p;  // the literal itself
                continue;
            }
            if (!fits(slots_[p], c))
                continue;
            slots_[p].ch = slots_[p].caseMode > 0 ? c.toUpper() : slots_[p].caseMode < 0 ? c.toLower() : c;
            ++p;
        }
    }
    refresh();
    changed();
}

// Gives exactly one character per slot, so a cursor position in this text is also an index into
// slots_; the key handling relies on that. prompt_ must not be empty.
QString MaskEdBox::editText() const
{
    if (slots_.empty())
        return free_;
    QString out;
    for (const Slot& s : slots_)
        out += s.ch.isNull() ? prompt_.at(0) : s.ch;
    return out;
}

void MaskEdBox::setFormat(const QString& format)
{
    format_ = format;
    refresh();
}

void MaskEdBox::refresh()
{
    const int pos = cursorPosition();
    // A whole selection stays whole when the box changes between its edit and
    // display forms (a refused check selects the text before the focus returns).
    const bool whole = hasSelectedText() && selectedText() == text();
    QString shown = editText();
    if (!hasFocus() && !format_.isEmpty()) {
        QString number = shown;
        // An unfilled "_5.00" has to lose its prompt before it parses as 5. Text that is no number
        // stays in its edit form, prompts included.
        number.remove(prompt_.at(0));
        // A mask's "." is its own; free text is typed with the regional separators.
        double v = 0;
        bool ok = false;
        if (slots_.empty())
            ok = platform::vb::isRegionalNumber(number, &v);
        else
            v = number.trimmed().toDouble(&ok);
        if (ok)
            shown = formatNumber(v, format_);
    }
    if (shown != text())
        QLineEdit::setText(shown);
    fitShownValue();
    if (whole)
        setSelection(0, int(shown.size()));
    else
        setCursorPosition(qMin(pos, int(shown.size())));
}

void MaskEdBox::edited()
{
    userEdited();
    changed();
}

void MaskEdBox::changed()
{
    // A Change handler may set the text itself; the new value is stored and shown, but Change is
    // not raised again inside it.
    if (Change && !inChange_) {
        const QScopedValueRollback<bool> inChange(inChange_, true);
        runEvent(Change);
    }
}

int MaskEdBox::placeAtOrAfter(int pos) const
{
    for (int i = qMax(0, pos); i < int(slots_.size()); ++i) {
        if (slots_[size_t(i)].kind != Literal)
            return i;
    }
    return -1;
}

// The nearest place to the left that can be filled, or -1: under "##/##", position 3 gives 1, past
// the literal at 2.
int MaskEdBox::placeBefore(int pos) const
{
    for (int i = qMin(pos, int(slots_.size())) - 1; i >= 0; --i) {
        if (slots_[size_t(i)].kind != Literal)
            return i;
    }
    return -1;
}

void MaskEdBox::clearPlaces(int from, int to)
{
    for (int i = qMax(0, from); i < to && i < int(slots_.size()); ++i) {
        if (slots_[size_t(i)].kind != Literal)
            slots_[size_t(i)].ch = QChar();
    }
}

// Puts one character at the cursor, replacing a selection first, and tells whether the mask took
// it. It leaves edited() to the caller, so a paste of many characters raises a single Change.
bool MaskEdBox::typeChar(QChar c)
{
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        clearPlaces(pos, pos + int(selectedText().size()));
    }
    // Typing a literal that no place before it takes steps over to it.
    for (int i = pos; i < int(slots_.size()); ++i) {
        const Slot& s = slots_[size_t(i)];
        if (s.kind != Literal && fits(s, c))
            break;
        // Under "##/##" with the cursor at 1, "/" does not fit the second digit place, so the
        // cursor jumps to 3 and that place stays empty.
        if (s.kind == Literal && s.ch == c) {
            refresh();
            setCursorPosition(i + 1);
            return true;
        }
    }
    const int p = placeAtOrAfter(pos);
    if (p < 0 || !fits(slots_[size_t(p)], c)) {
        refresh();
        setCursorPosition(pos);
        return false;
    }
    Slot& s = slots_[size_t(p)];
    s.ch = s.caseMode > 0 ? c.toUpper() : s.caseMode < 0 ? c.toLower() : c;
    refresh();
    // This may land on a literal; the next character passes over it through placeAtOrAfter.
    setCursorPosition(p + 1);
    return true;
}

void MaskEdBox::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Zero stands for a key that KeyPress does not see: one with no single character, or one
    // pressed with Ctrl or Alt.
    int keyAscii = t.size() == 1 && plain ? t.at(0).unicode() : 0;
    if (keyAscii && KeyPress) {
        runEvent([&] { KeyPress(keyAscii); });
        if (keyAscii == 0)
            return;
    }
    if (slots_.empty()) {
        // A non-zero keyAscii implies that t holds one character, which is what allows t.at(0)
        // here.
        if (keyAscii && keyAscii != t.at(0).unicode()) {
            QKeyEvent replaced(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(keyAscii)));
            QLineEdit::keyPressEvent(&replaced);
            return;
        }
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (isReadOnly()) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    // Pasted characters go in as if typed, but without KeyPress or a beep; those that do not fit
    // are skipped.
    if (e->matches(QKeySequence::Paste)) {
        for (QChar c : QApplication::clipboard()->text())
            typeChar(c);
        edited();
        return;
    }
    switch (e->key()) {
    case Qt::Key_Backspace: {
        const int from = hasSelectedText() ? selectionStart() : -1;
        if (from >= 0) {
            clearPlaces(from, from + int(selectedText().size()));
            refresh();
            setCursorPosition(from);
        } else if (const int p = placeBefore(cursorPosition()); p >= 0) {
            // Places are emptied and nothing moves up, so the rest keep their positions: Backspace
            // at 3 in "12/34" leaves "1_/34" with the cursor at 1.
            slots_[size_t(p)].ch = QChar();
            refresh();
            setCursorPosition(p);
        }
        edited();
        return;
    }
    case Qt::Key_Delete: {
        const int from = hasSelectedText() ? selectionStart() : cursorPosition();
        // Without a selection this covers just the position at the cursor; on a literal nothing is
        // cleared.
        const int to = hasSelectedText() ? from + int(selectedText().size()) : from + 1;
        clearPlaces(from, to);
        refresh();
        setCursorPosition(from);
        edited();
        return;
    }
    default: break;
    }
    if (keyAscii >= 32) {
        if (typeChar(QChar(keyAscii)))
            edited();
        else
            QApplication::beep();
        return;
    }
    if (!t.isEmpty() && plain && e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter &&
        e->key() != Qt::Key_Escape && e->key() != Qt::Key_Tab)
        return;  // other characters never reach a masked box
    QLineEdit::keyPressEvent(e);
}

// A value shown in its display format that is wider than the box (a price of
// 99999999 as "$99,999,999.00") is drawn in a smaller size of the box's font,
// so it shows whole; typing, and any text that fits, keep the font as designed.
void MaskEdBox::fitShownValue()
{
    QFont want = designedFont_;
    if (!hasFocus() && !format_.isEmpty()) {
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        const QMargins margins = textMargins();
        // QLineEdit keeps two pixels free on each side of its text.
        const int room = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).width() -
            margins.left() - margins.right() - 4;
        // Tries sizes in quarter-point steps, 9, 8.75 and so on down to 5.25, and keeps the last
        // one even if the text is still too wide. A font sized in pixels reports -1 points, so the
        // loop does not run and the font stays as designed.
        for (double points = designedFont_.pointSizeF(); points > 5.0; points -= 0.25) {
            want.setPointSizeF(points);
            if (QFontMetrics(want).horizontalAdvance(text()) <= room)
                break;
        }
    }
    if (want == font())
        return;
    // setFont sends a FontChange at once; without this flag changeEvent would take the reduced
    // font for the designed one, and the box could not grow back to its proper size.
    const QScopedValueRollback<bool> fitting(fitting_, true);
    setFont(want);
}

void MaskEdBox::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::FontChange && !fitting_) {
        // A font set from outside becomes the new starting size, and the shown value is fitted
        // again from there.
        designedFont_ = font();
        QLineEdit::changeEvent(e);
        fitShownValue();
        return;
    }
    QLineEdit::changeEvent(e);
}

void MaskEdBox::resizeEvent(QResizeEvent* e)
{
    QLineEdit::resizeEvent(e);
    // The room for the text follows the box's width, so a wider box may get its larger font back.
    fitShownValue();
}

void MaskEdBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // refresh goes by hasFocus(), so entering the box swaps the formatted number for the text to
    // edit, and leaving it swaps back.
    refresh();
}

void MaskEdBox::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    refresh();
}

}  // namespace platform::forms
