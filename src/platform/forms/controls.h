#pragma once
// The ordinary controls with VB's behaviour: Click also when code changes a
// value, option buttons whose exclusivity the layer owns, KeyPress with the
// key by reference, MaxLength that limits typing only, drop-down lists with
// ListIndex and ItemData, labels with CR LF lines (bordered or sized to their
// text), graphical buttons; text, check and option boxes and labels carry
// BackColor and ForeColor.

#include "platform/forms/control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace platform::forms {

// Check box Value.
constexpr int vbUnchecked = 0, vbChecked = 1, vbGrayed = 2;
// Alignment of text boxes and labels.
constexpr int vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2;

class CheckBox : public QCheckBox, public Control, public Colours {
public:
    explicit CheckBox(QWidget* parent, const QString& name = {}, const QString& caption = {});
    int Value() const;
    // Raises Click on every real change, at once (also inside another Click).
    void setValue(int v);
    std::function<void()> Click;
    // Raised only when the user changes the box (mouse or Space), after Click;
    // never for a value set by code.
    std::function<void()> UserClick;

protected:
    void nextCheckState() override;
};

// Option buttons in one container (form, frame, picture box) form a group:
// selecting one clears the others; code may clear them all.
class OptionButton : public QRadioButton, public Control, public Colours {
public:
    explicit OptionButton(QWidget* parent, const QString& name = {}, const QString& caption = {});
    bool Value() const { return isChecked(); }
    // Click is raised only when the button becomes selected.
    void setValue(bool v);
    std::function<void()> Click;

protected:
    void nextCheckState() override;
    void checkStateSet() override {}
};

// A drop-down list (VB's Style 2).
class ComboBox : public QComboBox, public Control {
public:
    explicit ComboBox(QWidget* parent, const QString& name = {});
    void AddItem(const QString& item, int index = -1);
    // Empties the list; raises no Click.
    void Clear();
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    long ItemData(int index) const;
    void setItemData(int index, long value);
    int ListIndex() const { return currentIndex(); }
    // -1 shows no item; a change raises Click.
    void setListIndex(int index);
    QString Text() const { return currentIndex() < 0 ? QString() : currentText(); }
    int NewIndex() const { return newIndex_; }
    std::function<void()> Click;
    std::function<void()> DropDown;

    void showPopup() override;

private:
    int newIndex_ = -1;
};

class TextBox : public QLineEdit, public Control, public Colours {
public:
    explicit TextBox(QWidget* parent, const QString& name = {});
    QString Text() const { return text(); }
    // Text set by code is kept whole, also beyond MaxLength.
    void setText(const QString& t);
    int MaxLength() const { return maxLength_; }
    // 0: no limit. Limits what is typed or pasted, never what code sets.
    void setMaxLength(int n) { maxLength_ = n; }
    QString PasswordChar() const { return password_; }
    void setPasswordChar(const QString& c);
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool l) { setReadOnly(l); }
    int Alignment() const;
    void setAlignment(int a);
    int SelStart() const;
    void setSelStart(int s);
    int SelLength() const;
    void setSelLength(int n);
    QString SelText() const { return selectedText(); }

    std::function<void()> Change;
    // KeyAscii by reference: 0 discards the key, another code replaces it.
    std::function<void(int& KeyAscii)> KeyPress;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    int maxLength_ = 0;
    QString password_;
};

class Label : public QLabel, public Control, public Colours {
public:
    explicit Label(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const { return caption_; }
    // CR LF (or LF) breaks the line; "&" marks the access key that moves the
    // focus to the control the label names (else to the next control in the
    // tab order), "&&" shows "&".
    void setCaption(const QString& caption);
    // The control the label names: a box, or a container whose selected option
    // (else first control) takes the focus.
    void setLabelled(QWidget* control) { labelled_ = control; }
    void setAlignment(int a);
    // 0 none, 1 fixed single (a sunken edge).
    int BorderStyle() const { return border_; }
    void setBorderStyle(int style);
    // AutoSize: the label takes the size of its caption (a word-wrapping label
    // keeps its width and takes the height), again whenever caption or font change.
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    std::function<void()> Click;

protected:
    void showEvent(QShowEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void changeEvent(QEvent* e) override;
    // The access key focuses the control named, never presses it.
    bool event(QEvent* e) override;

private:
    void fitText();
    QString caption_;
    QPointer<QWidget> labelled_;
    int border_ = 0;
    bool autoSize_ = false;
};

class CommandButton : public QPushButton, public Control {
public:
    explicit CommandButton(QWidget* parent, const QString& name = {}, const QString& caption = {});
    QString Caption() const { return text(); }
    void setCaption(const QString& c)
    {
        setText(c);
        if (!accessKey_)
            setShortcut({});
    }
    // Off: the caption's access key belongs to another control of the window;
    // the button is reached by Tab.
    void setAccessKey(bool on)
    {
        accessKey_ = on;
        setCaption(text());
    }
    // Value = True presses the button from code.
    void setValue(bool v);
    // Enter presses the default button, Esc the cancel button (one each per form).
    bool Default() const;
    void setDefault(bool d);
    bool Cancel() const;
    void setCancel(bool c);
    // Style 1 (graphical): the button shows its BackColor.
    void setGraphical(bool g);
    void setBackColor(long vbColour);
    long BackColor() const { return back_; }
    std::function<void()> Click;

protected:
    // Its access key moves the focus to the button, then presses it, as a
    // click does: the control left is checked first, and keeps the focus
    // (no press) when its check refuses.
    bool event(QEvent* e) override;

private:
    void paintColour();
    bool graphical_ = false;
    bool accessKey_ = true;
    long back_ = 0x8000000F;
};

// Mouse buttons and Shift states of the mouse events.
constexpr int vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
constexpr int vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;

// A container with a back colour and an optional picture.
class PictureBox : public QFrame, public Control {
public:
    explicit PictureBox(QWidget* parent, const QString& name = {});
    void setBackColor(long vbColour);
    long BackColor() const { return back_; }
    void setPicture(const QPixmap& p);
    void setBorderStyle(int style);  // 0 none, 1 fixed single
    std::function<void()> Click;
    // Button: the button pressed or released (MouseMove: the buttons held);
    // X and Y in the box's twips, outside it while a pressed button drags out.
    // The second press of a double click raises DblClick instead of MouseDown,
    // and its release no Click.
    std::function<void(int Button, int Shift, float X, float Y)> MouseDown, MouseMove, MouseUp;
    std::function<void()> DblClick;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    long back_ = 0x8000000F;
    QPixmap picture_;
    bool doubleClicked_ = false;
};

class ProgressBar : public QProgressBar, public Control {
public:
    explicit ProgressBar(QWidget* parent, const QString& name = {});
    int Min() const { return minimum(); }
    int Value() const { return value(); }
    void setMin(int m) { setMinimum(m); }
    void setMax(int m) { setMaximum(m); }
    // Outside Min..Max raises error 380, as VB's bar does.
    void setValue(int v);
};

// VB's Timer: Interval in ms (0 stops it), Enabled, the Timer event.
class Timer : public QObject {
public:
    explicit Timer(QObject* parent, const QString& name = {});
    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool e);
    std::function<void()> Tick;

private:
    void restart();
    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

// The screen in twips (Screen.Width, Screen.Height).
int screenWidthTwips();
int screenHeightTwips();

}  // namespace platform::forms
