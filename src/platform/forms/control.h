#pragma once
// What every control of the forms layer shares: the focus events, Validate with
// CausesValidation, Tag and Index, and BackColor/ForeColor. The focus watcher
// raises the events in VB's order (Validate, LostFocus, GotFocus) and keeps the
// focus where a Validate refuses it, swallowing the click that tried to move it.

#include <QPalette>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace platform::forms {

class Control {
public:
    virtual ~Control() = default;

    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    // Set Cancel to true to refuse the value: the focus stays on the control.
    std::function<void(bool& Cancel)> Validate;
    // Whether moving the focus here first validates the control left.
    bool CausesValidation = true;
    QString Tag;
    // Index in a control array, -1 when the control is in none.
    int Index = -1;

    // Observers of the user's own edits (typing, pasting, choosing an entry);
    // code that sets the value raises none. Every observer added is kept.
    void onUserEdit(std::function<void()> observer) { editObservers_.push_back(std::move(observer)); }

protected:
    void userEdited() const
    {
        for (const auto& o : editObservers_)
            o();
    }

private:
    std::vector<std::function<void()>> editObservers_;
};

// BackColor and ForeColor as VB colour values (system colours included),
// kept in the widget's palette: the back colour on the control's background
// role, the fore colour on its text role. A control reads its design colours
// until one is set.
class Colours {
public:
    long BackColor() const { return back_; }
    void setBackColor(long vbColour);
    long ForeColor() const { return fore_; }
    void setForeColor(long vbColour);

protected:
    Colours(QWidget* self, QPalette::ColorRole backRole, QPalette::ColorRole foreRole, long back, long fore);

private:
    QWidget* self_;
    QPalette::ColorRole backRole_, foreRole_;
    long back_, fore_;
};

// VB's system colours (the high bit set).
constexpr long vbWindowBackground = 0x80000005, vbWindowText = 0x80000008, vbHighlight = 0x8000000D,
               vbButtonFace = 0x8000000F, vbButtonText = 0x80000012;

// The layer's Control part of a widget, or null for a plain Qt widget.
Control* controlOf(QWidget* w);

// A control's own Enabled, as VB keeps it: a disabled container leaves it as it is.
bool Enabled(const QWidget* w);
// Whether the control can take the focus now: shown (its form and containers
// too) and enabled (its containers too). A box enabled inside a disabled frame
// is not.
bool isEffectivelyEnabled(const QWidget* w);

// Places w at x, y with the given width and height, in twips within its parent.
void placeTwips(QWidget* w, int x, int y, int width, int height);

// Gives w the focus when it can take it: shown and enabled (a field enabled in
// a disabled frame is not). Null does nothing.
void focusIfShown(QWidget* w);

// Starts the focus watcher (once per application); every form does this.
void watchFocus();

// Runs action (a Click of a button that causes no validation, such as Cancel)
// with no check on the focus moves it makes.
void runUnchecked(const std::function<void()>& action);

// Runs the Validate of the control that has the focus in w's window, as if the
// focus left it for a control that causes validation. False when refused.
bool validateActiveControl(QWidget* w);

}  // namespace platform::forms
