#pragma once
// VB's masked edit box: a mask of places ("9" optional digit, "#" digit, "?"
// letter, "A"/"a" letter or digit, "&"/"C" any character, "\" escapes) and
// literals ("." and the rest); only fitting characters are typed into places;
// Text is the places' characters without the literals. Without the focus the
// box shows its value in its display format, in a smaller size of its font
// when the box is too narrow for it. No mask: free text.

#include "platform/forms/control.h"

#include <QLineEdit>
#include <vector>

namespace platform::forms {

class MaskEdBox : public QLineEdit, public Control, public Colours {
public:
    explicit MaskEdBox(QWidget* parent, const QString& name = {});

    QString Mask() const { return mask_; }
    // Setting "" removes the mask; the text is kept.
    void setMask(const QString& mask);
    // The places' characters, in order, without literals. Places after the
    // decimal point that were left unfilled read as 0 (1.5 typed into "9.99"
    // reads "150", not "15").
    QString Text() const;
    // Fills the places in order ("150" in "9.99" shows 1.50); a character
    // equal to the literal at its place steps over the literal.
    void setText(const QString& text);
    // The text with literals and prompts, as shown while editing.
    QString editText() const;
    QString Format() const { return format_; }
    void setFormat(const QString& format);
    // Without a mask, limits typing (0: no limit); text set by code is kept.
    int MaxLength() const { return maxLength_; }
    void setMaxLength(int n) { maxLength_ = n; }
    int SelStart() const { return cursorPosition(); }
    void setSelStart(int s) { setCursorPosition(s); }
    void setSelLength(int n) { setSelection(cursorPosition(), n); }

    std::function<void()> Change;
    std::function<void(int& KeyAscii)> KeyPress;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    enum Kind { Literal, Digit, Letter, AlphaNum, Any };
    struct Slot {
        Kind kind = Literal;
        QChar ch;          // the literal, or the character typed (null: unfilled)
        int caseMode = 0;  // 1 upper, -1 lower
    };
    bool fits(const Slot& s, QChar c) const;
    bool typeChar(QChar c);
    void clearPlaces(int from, int to);
    void refresh();
    void fitShownValue();
    void changed();
    // A change typed or pasted by the user.
    void edited();
    int placeAtOrAfter(int pos) const;
    int placeBefore(int pos) const;

    QString mask_, format_, prompt_ = QStringLiteral(" "), free_;
    std::vector<Slot> slots_;
    int maxLength_ = 0;
    bool inChange_ = false;
    QFont designedFont_;  // the box's font as set; a shown value too wide for the box is drawn smaller
    bool fitting_ = false;
};

}  // namespace platform::forms
