/*
 * Gives Qt widgets the properties, events and error numbers of VB's controls. Events are callable
 * members that may be empty and are tested before each call, most of them run through runEvent().
 * A user's action arrives as a Qt signal or an overridden handler; for check boxes and options it
 * goes through the same setter that code uses, so Click follows a change of value from either
 * side. Setters that check a range raise a VB error before they change anything. The default and
 * cancel roles of buttons are kept by the Form, not by the buttons.
 */
#include "platform/forms/controls.h"

#include "platform/errors.h"
#include "platform/forms/event_faults.h"
#include "platform/forms/form.h"
#include "platform/forms/vb.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcutEvent>
#include <QValidator>

namespace platform::forms {

// ---- CheckBox -----------------------------------------------------------------

CheckBox::CheckBox(QWidget* parent, const QString& name, const QString& caption)
    : QCheckBox(caption, parent), Colours(this, QPalette::Window, QPalette::WindowText, vbButtonFace, vbButtonText)
{
    setObjectName(name);
    setTristate(true);  // Grayed is set by code only; a click goes 0 -> 1 -> 0
    // clicked comes from a click, not from setCheckState(), so UserClick stays silent when code
    // sets the value. It runs after Click, which nextCheckState() has already raised by then.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (UserClick)
            runEvent(UserClick);
    });
}

int CheckBox::Value() const
{
    switch (checkState()) {
    case Qt::Checked: return vbChecked;
    case Qt::PartiallyChecked: return vbGrayed;
    default: return vbUnchecked;
    }
}

// Click follows a change made by code as well as one by the user; setting the present value again
// runs nothing.
void CheckBox::setValue(int v)
{
    if (v < vbUnchecked || v > vbGrayed)
        platform::raise(380, {}, objectName());
    if (v == Value())
        return;
    setCheckState(v == vbChecked ? Qt::Checked : v == vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
    if (Click)
        runEvent(Click);
}

// Replaces Qt's cycle through three states: a grayed box, like a ticked one, goes to unchecked.
// Going through setValue() is what raises Click for a user's click.
void CheckBox::nextCheckState()
{
    setValue(Value() == vbUnchecked ? vbChecked : vbUnchecked);
}

// ---- OptionButton ---------------------------------------------------------------

OptionButton::OptionButton(QWidget* parent, const QString& name, const QString& caption)
    : QRadioButton(caption, parent), Colours(this, QPalette::Window, QPalette::WindowText, vbButtonFace, vbButtonText)
{
    setObjectName(name);
    // setValue() does the grouping itself. With Qt's own exclusivity the selected button could not
    // be switched off by setChecked(false).
    setAutoExclusive(false);
}

void OptionButton::setValue(bool v)
{
    if (v == isChecked())
        return;
    // Clearing an option runs no Click.
    if (!v) {
        setChecked(false);
        return;
    }
    // The group is the set of options directly under the same parent, so options in another frame
    // are untouched. They are cleared before this one is set, without their Click, so a handler
    // finds exactly one selected.
    if (QWidget* group = parentWidget()) {
        for (QObject* o : group->children()) {
            auto* other = dynamic_cast<OptionButton*>(o);
            if (other && other != this)
                other->setChecked(false);
        }
    }
    setChecked(true);
    if (Click)
        runEvent(Click);
}

// A click on the selected option neither clears it nor runs Click again.
void OptionButton::nextCheckState()
{
    if (!isChecked())
        setValue(true);
}

// ---- ComboBox -------------------------------------------------------------------

ComboBox::ComboBox(QWidget* parent, const QString& name) : QComboBox(parent)
{
    setObjectName(name);
    setEditable(false);
    setCurrentIndex(-1);
    // activated is sent for the user's choice only, even if the same item is chosen again;
    // setListIndex() runs Click for code.
    connect(this, &QComboBox::activated, this, [this](int) {
        userEdited();
        if (Click)
            runEvent(Click);
    });
}

// With three items, index 1 inserts there and newIndex_ becomes 1; index -1, 3 or more appends and
// newIndex_ becomes 3. The current index is noted first because Qt selects the first item put into
// an empty combo.
void ComboBox::AddItem(const QString& item, int index)
{
    const int keep = currentIndex();
    if (index < 0 || index >= count()) {
        addItem(item);
        newIndex_ = count() - 1;
    } else {
        insertItem(index, item);
        newIndex_ = index;
    }
    // Adding never selects: a list that had no current item keeps none.
    if (keep < 0 && currentIndex() >= 0)
        setCurrentIndex(-1);
}

void ComboBox::Clear()
{
    clear();
    newIndex_ = -1;
}

long ComboBox::ItemData(int index) const
{
    if (index < 0 || index >= count())
        platform::raise(381, {}, objectName());
    // An item that was never given data reads as 0.
    return long(itemData(index).toLongLong());
}

void ComboBox::setItemData(int index, long value)
{
    if (index < 0 || index >= count())
        platform::raise(381, {}, objectName());
    QComboBox::setItemData(index, qlonglong(value));
}

// -1 is valid and clears the selection; that too runs Click if an item was selected.
void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= count())
        platform::raise(380, {}, objectName());
    if (index == currentIndex())
        return;
    setCurrentIndex(index);
    if (Click)
        runEvent(Click);
}

void ComboBox::showPopup()
{
    // Runs before the list opens, so a handler can still fill it.
    if (DropDown)
        DropDown();
    QComboBox::showPopup();
}

// ---- TextBox --------------------------------------------------------------------

namespace {
// Refuses an edit that makes the text longer than MaxLength; text already
// longer (set by code) may still shrink.
class LengthLimit : public QValidator {
public:
    // Being a child of the box, the validator is deleted with it.
    explicit LengthLimit(TextBox* box) : QValidator(box), box_(box)
    {
        connect(box, &QLineEdit::textChanged, this, [this](const QString& t) { last_ = t; });
    }
    State validate(QString& input, int&) const override
    {
        const int max = box_->MaxLength();
        // With a limit of 5 and 8 characters set by code, an edit down to 7 passes, one up to 9 is
        // refused. A limit of 0 means none.
        if (max > 0 && input.size() > max && input.size() > last_.size())
            return Invalid;
        return Acceptable;
    }

    // Text set by code is the new base, whatever its length.
    void expect(const QString& t) { last_ = t; }

private:
    TextBox* box_;
    // The text before the edit under test: validation comes before textChanged, which updates
    // this.
    QString last_;
};
}  // namespace

TextBox::TextBox(QWidget* parent, const QString& name)
    : QLineEdit(parent), Colours(this, QPalette::Base, QPalette::Text, vbWindowBackground, vbWindowText)
{
    setObjectName(name);
    // Created before Change is connected below, so the limit has the new text before a Change
    // handler runs.
    setValidator(new LengthLimit(this));
    // textEdited is sent for the user's edits only, while textChanged also follows setText();
    // hence Change runs for both.
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (Change)
            runEvent(Change);
    });
}

void TextBox::setText(const QString& t)
{
    // Must precede QLineEdit::setText(), which validates: the new text has to count as the base
    // already, or one longer than MaxLength would be judged invalid.
    if (auto* v = dynamic_cast<LengthLimit*>(const_cast<QValidator*>(validator())))
        v->expect(t);
    QLineEdit::setText(t);
}

// Only the first character counts, and an empty string shows plain text again. The style sheet
// takes the character's code, so "*" is written as 42. Any other style sheet on the box is
// replaced.
void TextBox::setPasswordChar(const QString& c)
{
    password_ = c.left(1);
    setEchoMode(password_.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    setStyleSheet(password_.isEmpty()
                      ? QString()
                      : QStringLiteral("lineedit-password-character: %1;").arg(password_.at(0).unicode()));
}

int TextBox::Alignment() const
{
    const Qt::Alignment a = QLineEdit::alignment() & Qt::AlignHorizontal_Mask;
    return a & Qt::AlignRight ? vbRightJustify : a & Qt::AlignHCenter ? vbCenter : vbLeftJustify;
}

// A value other than right or centre aligns left. Vertical centring is given again each time
// because Qt's setter replaces both directions.
void TextBox::setAlignment(int a)
{
    QLineEdit::setAlignment((a == vbRightJustify ? Qt::AlignRight
                                 : a == vbCenter ? Qt::AlignHCenter
                                                 : Qt::AlignLeft) |
                            Qt::AlignVCenter);
}

// Without a selection this is the cursor's position.
int TextBox::SelStart() const
{
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void TextBox::setSelStart(int s)
{
    // Setting SelStart clears the selection, as in VB.
    setCursorPosition(qBound(0, s, text().size()));
}

int TextBox::SelLength() const
{
    return hasSelectedText() ? selectedText().size() : 0;
}

// Set SelStart first, since setting it drops the selection. The length is cut to the text: with 10
// characters and SelStart 7, a length of 5 selects 3.
void TextBox::setSelLength(int n)
{
    const int start = SelStart();
    setSelection(start, qBound(0, n, text().size() - start));
}

// KeyPress sees keys that yield one character without Ctrl or Alt; others, such as the arrows, go
// straight to Qt. The handler may change the code: 0 swallows the key, an unchanged code passes
// the original event on, and 97 changed to 65 types "A" instead of "a".
void TextBox::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    if (!KeyPress || t.size() != 1 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    int keyAscii = t.at(0).unicode();
    const int original = keyAscii;
    runEvent([&] { KeyPress(keyAscii); });
    if (keyAscii == 0)
        return;
    if (keyAscii == original) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    const QChar c(keyAscii);
    // QLineEdit recognises a backspace by its key and not by its text, so code 8 needs the real
    // key; for other codes the text alone is inserted.
    QKeyEvent replaced(QEvent::KeyPress, keyAscii == 8 ? Qt::Key_Backspace : Qt::Key_unknown, Qt::NoModifier,
                       QString(c));
    QLineEdit::keyPressEvent(&replaced);
}

// ---- Label ----------------------------------------------------------------------

Label::Label(QWidget* parent, const QString& name, const QString& caption)
    : QLabel(parent), Colours(this, QPalette::Window, QPalette::WindowText, vbButtonFace, vbButtonText)
{
    setObjectName(name);
    setWordWrap(true);
    setAlignment(vbLeftJustify);
    setCaption(caption);
}

void Label::setCaption(const QString& caption)
{
    // Kept as given, while the text shown has its line breaks changed.
    caption_ = caption;
    QString shown = caption;
    // Pairs go first; otherwise the next replacement would turn each "\r\n" into two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Keeps Qt from reading a caption such as "<b>" as markup.
    setTextFormat(Qt::PlainText);
    setText(shown);
    fitText();
}

void Label::setAlignment(int a)
{
    QLabel::setAlignment((a == vbRightJustify ? Qt::AlignRight
                              : a == vbCenter ? Qt::AlignHCenter
                                              : Qt::AlignLeft) |
                         Qt::AlignTop);
}

void Label::setBorderStyle(int style)
{
    border_ = style ? 1 : 0;
    setFrameStyle(border_ ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    setLineWidth(1);
    fitText();
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    fitText();
}

// A wrapping label keeps its width and adapts only its height; a single-line one takes both from
// its text. Without AutoSize the placed size stays.
void Label::fitText()
{
    if (!autoSize_)
        return;
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}

void Label::changeEvent(QEvent* e)
{
    // The base class goes first so that the size is measured with the new font.
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        fitText();
}

namespace {

// The control of a container that a label's access key focuses: its selected
// option, else its first control in the tab order.
QWidget* labelledTarget(QWidget* control)
{
    if (control->focusPolicy() & Qt::TabFocus)
        return control;
    QWidget* first = nullptr;
    // The focus chain is a ring, so the walk ends on coming back to the control. It does not stop
    // at the first candidate, because a selected option further on takes precedence.
    for (QWidget* w = control->nextInFocusChain(); w && w != control; w = w->nextInFocusChain()) {
        if (!control->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (auto* o = dynamic_cast<OptionButton*>(w); o && o->isChecked())
            return o;
        if (!first)
            first = w;
    }
    // A container with nothing to focus is returned itself.
    return first ? first : control;
}

}  // namespace

bool Label::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut && labelled_) {
        // The container's option selected now, not the one at the first show.
        if (QWidget* target = labelledTarget(labelled_); target->isEnabled())
            target->setFocus(Qt::ShortcutFocusReason);
        // The key counts as handled even if the target is disabled, so QLabel does not pass the
        // focus to the buddy.
        return true;
    }
    return QLabel::event(e);
}

// QLabel listens for its access key only while it has a buddy, so one is set here even though
// event() chooses the target again at each press.
void Label::showEvent(QShowEvent* e)
{
    QLabel::showEvent(e);
    if (!caption_.contains(QLatin1Char('&')))
        return;
    if (labelled_) {
        setBuddy(labelledTarget(labelled_));
        return;
    }
    // The access key goes to the next control in the tab order that takes the focus.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        // Other controls may not be shown yet at this moment, so the test is whether they would be
        // visible along with the window.
        if (w->window() == window() && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(window())) {
            setBuddy(w);
            return;
        }
    }
}

void Label::mouseReleaseEvent(QMouseEvent* e)
{
    QLabel::mouseReleaseEvent(e);
    // A release outside the label gives no Click.
    if (Click && rect().contains(e->position().toPoint()))
        runEvent(Click);
}

// ---- CommandButton --------------------------------------------------------------

CommandButton::CommandButton(QWidget* parent, const QString& name, const QString& caption)
    : QPushButton(caption, parent)
{
    setObjectName(name);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (!Click)
            return;
        // Read at each click, so a later change of CausesValidation takes effect.
        if (CausesValidation)
            runEvent(Click);
        else
            runUnchecked([this] { runEvent(Click); });
    });
}

bool CommandButton::event(QEvent* e)
{
    // Moves the focus before the click, so the control being left handles its loss of focus first.
    // If the focus does not end up here, for instance because a handler sent it elsewhere, the key
    // is used up without a click. An ambiguous key is left to Qt.
    if (e->type() == QEvent::Shortcut && !static_cast<QShortcutEvent*>(e)->isAmbiguous() && isEnabled() &&
        focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::ShortcutFocusReason);
        if (!hasFocus())
            return true;
    }
    return QPushButton::event(e);
}

// click() does nothing on a disabled button, and false is ignored.
void CommandButton::setValue(bool v)
{
    if (v)
        click();
}

bool CommandButton::Default() const
{
    Form* f = formOf(const_cast<CommandButton*>(this));
    return f && f->defaultButton() == this;
}

// Passing false clears the role only if this button holds it, so another button's role is not
// lost. Without a form the call has no effect.
void CommandButton::setDefault(bool d)
{
    Form* f = formOf(this);
    if (!f)
        return;
    if (d)
        f->setDefaultButton(this);
    else if (f->defaultButton() == this)
        f->setDefaultButton(nullptr);
}

bool CommandButton::Cancel() const
{
    Form* f = formOf(const_cast<CommandButton*>(this));
    return f && f->cancelButton() == this;
}

void CommandButton::setCancel(bool c)
{
    Form* f = formOf(this);
    if (!f)
        return;
    if (c)
        f->setCancelButton(this);
    else if (f->cancelButton() == this)
        f->setCancelButton(nullptr);
}

void CommandButton::setGraphical(bool g)
{
    graphical_ = g;
    paintColour();
}

void CommandButton::setBackColor(long vbColour)
{
    back_ = vbColour;
    paintColour();
}

// back_ is kept even while the button is not graphical, so setGraphical() and setBackColor() may
// come in either order. The border is the same colour at half the brightness.
void CommandButton::paintColour()
{
    if (!graphical_) {
        setStyleSheet(QString());
        return;
    }
    const QColor c = vbColor(back_);
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; padding: 2px; }"
                                 "QPushButton:pressed { border-style: inset; }")
                      .arg(c.name(), c.darker(200).name()));
}

// ---- PictureBox -----------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent, const QString& name) : QFrame(parent)
{
    setObjectName(name);
    setBorderStyle(1);
    setMouseTracking(true);  // MouseMove with no button held, too
}

void PictureBox::setBackColor(long vbColour)
{
    back_ = vbColour;
    update();
}

void PictureBox::setPicture(const QPixmap& p)
{
    picture_ = p;
    update();
}

void PictureBox::setBorderStyle(int style)
{
    setFrameStyle(style ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

// The picture is drawn unscaled, just inside the frame, and the frame goes on top. The painter
// must end before the base class paints, as only one may be active on a widget.
void PictureBox::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    p.fillRect(rect(), vbColor(back_));
    if (!picture_.isNull())
        p.drawPixmap(frameWidth(), frameWidth(), picture_);
    p.end();
    QFrame::paintEvent(e);
}

namespace {
// Combines held buttons into one mask: left 1 and right 2 give 3. Press and release pass the one
// button that changed, a move passes those held down.
int vbButtons(Qt::MouseButtons b)
{
    return (b & Qt::LeftButton ? vbLeftButton : 0) | (b & Qt::RightButton ? vbRightButton : 0) |
        (b & Qt::MiddleButton ? vbMiddleButton : 0);
}
int vbShift(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? vbShiftMask : 0) | (m & Qt::ControlModifier ? vbCtrlMask : 0) |
        (m & Qt::AltModifier ? vbAltMask : 0);
}
float twipsOf(qreal pixels)
{
    return float(pixels * kTwipsPerPixel);
}
}  // namespace

void PictureBox::mousePressEvent(QMouseEvent* e)
{
    QFrame::mousePressEvent(e);
    doubleClicked_ = false;
    if (MouseDown)
        MouseDown(vbButtons(e->button()), vbShift(e->modifiers()), twipsOf(e->position().x()), twipsOf(e->position().y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* e)
{
    QFrame::mouseMoveEvent(e);
    if (MouseMove)
        MouseMove(vbButtons(e->buttons()), vbShift(e->modifiers()), twipsOf(e->position().x()), twipsOf(e->position().y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    if (MouseUp)
        MouseUp(vbButtons(e->button()), vbShift(e->modifiers()), twipsOf(e->position().x()), twipsOf(e->position().y()));
    // Qt sends a double click as press, release, double click, release. The flag marks the second
    // release, so the events are MouseDown, MouseUp, Click, DblClick, MouseUp, with no second
    // Click.
    const bool second = doubleClicked_;
    doubleClicked_ = false;
    if (!second && Click && rect().contains(e->position().toPoint()))
        runEvent(Click);
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The base class is not called, because its version forwards to mousePressEvent(), which would
    // run MouseDown again and clear the flag.
    e->accept();
    doubleClicked_ = true;
    if (DblClick)
        runEvent(DblClick);
}

// ---- ProgressBar ----------------------------------------------------------------

ProgressBar::ProgressBar(QWidget* parent, const QString& name) : QProgressBar(parent)
{
    setObjectName(name);
    setTextVisible(false);
    setRange(0, 100);
    // A new QProgressBar has no value yet and reports -1, so it is set to the start of the range.
    QProgressBar::setValue(0);
}

void ProgressBar::setValue(int v)
{
    if (v < minimum() || v > maximum())
        platform::raise(380, {}, objectName());
    QProgressBar::setValue(v);
}

// ---- Timer ----------------------------------------------------------------------

Timer::Timer(QObject* parent, const QString& name) : QObject(parent)
{
    setObjectName(name);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (Tick)
            runEvent(Tick);
    });
}

// An interval of 0 is valid and keeps the timer from running, even while it is enabled.
void Timer::setInterval(int ms)
{
    if (ms < 0 || ms > 65535)
        platform::raise(380, {}, objectName());
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool e)
{
    enabled_ = e;
    restart();
}

void Timer::restart()
{
    // Setting either property starts the count again.
    timer_.stop();
    // Both conditions are needed, so the properties may be set in either order: enabling with
    // interval 0 starts nothing, and a later interval of 1000 does.
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
}

// ---- Screen ---------------------------------------------------------------------

int screenWidthTwips()
{
    QScreen* s = QGuiApplication::primaryScreen();
    // The whole primary screen, taskbar included; 0 when there is no screen.
    return s ? pixelsToTwips(s->geometry().width()) : 0;
}

int screenHeightTwips()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? pixelsToTwips(s->geometry().height()) : 0;
}

}  // namespace platform::forms
