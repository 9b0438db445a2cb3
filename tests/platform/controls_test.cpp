// Ordinary controls: Click from code, option groups, combo lists, text boxes.

#include "fixtures.h"
#include "platform/errors.h"
#include "platform/forms/fonts.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

using namespace platform::forms;

namespace {

class frmCtl : public FormInstance<frmCtl> {
public:
    frmCtl() : FormInstance(QStringLiteral("frmCtl")) {}
};

class Controls : public testsupport::TempFolders {
protected:
    // The form goes first, then its deferred deletion is carried out, and the base class clears up
    // last, so no control from this test is left when the next one starts.
    void TearDown() override
    {
        frmCtl::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempFolders::TearDown();
    }
    // The tests create controls with plain new and do not delete most of them: the client area is
    // their Qt parent and deletes them when the form goes.
    QWidget* area() { return frmCtl::instance().clientArea(); }
};

TEST_F(Controls, NestedClickChainsSetFromCode)
{
    auto* a = new CheckBox(area(), "chkA");
    auto* b = new CheckBox(area(), "chkB");
    auto* c = new CheckBox(area(), "chkC");
    QStringList log;
    a->Click = [&] {
        log << QStringLiteral("A %1 in").arg(a->Value());
        b->setValue(a->Value());  // nested, synchronous
        log << "A out";
    };
    b->Click = [&] {
        log << QStringLiteral("B %1 in").arg(b->Value());
        // A checked B makes C grayed rather than checked, so C's entry in the log shows 2 and
        // differs from the values passed on by A and B.
        c->setValue(b->Value() == vbChecked ? vbGrayed : vbUnchecked);
        log << "B out";
    };
    c->Click = [&] { log << QStringLiteral("C %1").arg(c->Value()); };
    a->setValue(vbChecked);
    // The inner handlers finish before setValue returns, so C's line falls between B's two lines,
    // and B's lines between A's.
    EXPECT_EQ(log, (QStringList{"A 1 in", "B 1 in", "C 2", "B out", "A out"}));
    log.clear();
    a->setValue(vbChecked);  // no change, no Click
    EXPECT_TRUE(log.isEmpty());
    // A person's click: grayed goes to unchecked, and the chain runs once.
    c->setValue(vbGrayed);
    log.clear();
    frmCtl::instance().show();
    // The click is aimed at the left edge, halfway down, where the check mark is drawn.
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(5, c->height() / 2));
    EXPECT_EQ(c->Value(), vbUnchecked);
    EXPECT_EQ(log, QStringList{"C 0"});
    // The three states are 0, 1 and 2; another value is refused with an error instead of being
    // clipped.
    EXPECT_THROW(a->setValue(3), platform::RuntimeError);
}

TEST_F(Controls, CheckBoxUserClickComesOnlyFromTheUser)
{
    auto* chk = new CheckBox(area(), "chkMinus", "Minus");
    chk->setGeometry(0, 0, 80, 20);
    QStringList log;
    chk->Click = [&] { log << QStringLiteral("Click %1").arg(chk->Value()); };
    // UserClick reads the value too, which shows that the new state is already set when it runs,
    // after Click.
    chk->UserClick = [&] { log << QStringLiteral("UserClick %1").arg(chk->Value()); };
    chk->setValue(vbChecked);
    chk->setValue(vbGrayed);
    EXPECT_EQ(log, (QStringList{"Click 1", "Click 2"}));
    log.clear();
    frmCtl::instance().show();
    chk->setFocus();
    QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
    QTest::keyClick(chk, Qt::Key_Space);
    // Code left the box grayed, so the mouse click takes it to 0 and the space key then to 1. Both
    // kinds of input raise the pair, Click first.
    EXPECT_EQ(log, (QStringList{"Click 0", "UserClick 0", "Click 1", "UserClick 1"}));
}

TEST_F(Controls, EffectivelyEnabledNeedsShownAndEnabledContainers)
{
    auto* frame = new QFrame(area());
    auto* inFrame = new TextBox(frame, "txtInFrame");
    auto* alone = new TextBox(area(), "txtAlone");
    EXPECT_FALSE(isEffectivelyEnabled(alone));  // the form is not shown yet
    frmCtl::instance().show();
    EXPECT_TRUE(isEffectivelyEnabled(alone));
    EXPECT_TRUE(isEffectivelyEnabled(inFrame));
    frame->setEnabled(false);
    EXPECT_TRUE(Enabled(inFrame));  // its own Enabled is kept...
    EXPECT_FALSE(isEffectivelyEnabled(inFrame));  // ...but it cannot take the focus
    frame->setEnabled(true);
    frame->hide();
    // The frame is enabled again at this point, so the hidden container alone makes the answer
    // false.
    EXPECT_FALSE(isEffectivelyEnabled(inFrame));
    alone->setEnabled(false);
    EXPECT_FALSE(isEffectivelyEnabled(alone));
    // A null control counts as not enabled, so callers may ask without checking first.
    EXPECT_FALSE(isEffectivelyEnabled(nullptr));
}

TEST_F(Controls, OptionGroupsTheLayerOwnsAndDeselectingAll)
{
    OptionButton* opt[3];
    QStringList log;
    for (int i = 0; i < 3; ++i) {
        opt[i] = new OptionButton(area(), QStringLiteral("optKind"), QString::number(i));
        opt[i]->setGeometry(0, i * 20, 80, 20);
        // i is captured by value because the handlers run after the loop has ended; a reference to
        // it would dangle.
        opt[i]->Click = [&log, i] { log << QStringLiteral("opt %1").arg(i); };
    }
    auto* frame = new QFrame(area());
    frame->setGeometry(100, 0, 100, 60);
    auto* other = new OptionButton(frame, "optOther");
    other->setValue(true);  // another container: its own group

    opt[1]->setValue(true);
    opt[1]->setValue(true);
    opt[2]->setValue(true);
    // Selecting opt[1] a second time is no change and logs nothing, so three calls give two
    // entries.
    EXPECT_EQ(log, (QStringList{"opt 1", "opt 2"}));
    EXPECT_FALSE(opt[1]->Value());
    EXPECT_TRUE(other->Value());
    // Code clears them all; no Click for a deselection.
    opt[2]->setValue(false);
    for (OptionButton* o : opt)
        EXPECT_FALSE(o->Value());
    EXPECT_EQ(log.size(), 2);
    // A click selects; a click on the selected one raises nothing.
    frmCtl::instance().show();
    QTest::mouseClick(opt[0], Qt::LeftButton, {}, QPoint(5, 10));
    QTest::mouseClick(opt[0], Qt::LeftButton, {}, QPoint(5, 10));
    EXPECT_TRUE(opt[0]->Value());
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(log.last(), "opt 0");
    // A control's own Enabled: a disabled container does not change it.
    frame->setEnabled(false);
    EXPECT_FALSE(other->isEnabled());
    EXPECT_TRUE(Enabled(other));
    // The option's own setting is changed while its frame is disabled. It has to be remembered and
    // still be false once the frame is enabled again.
    other->setEnabled(false);
    frame->setEnabled(true);
    EXPECT_FALSE(Enabled(other));
}

TEST_F(Controls, ComboListIndexItemDataAndClearWithoutClick)
{
    auto* cbo = new ComboBox(area(), "cboRegno");
    int clicks = 0, drops = 0;
    cbo->Click = [&] { ++clicks; };
    cbo->DropDown = [&] { ++drops; };
    cbo->AddItem("one");
    // NewIndex is the position of the entry just added, which is how the data is tied to the right
    // entry before later inserts move it.
    cbo->setItemData(cbo->NewIndex(), 101);
    cbo->AddItem("two");
    cbo->setItemData(cbo->NewIndex(), 202);
    // Inserting at 0 pushes the others down: "two" goes from 1 to 2 and its data, 202, moves with
    // it.
    cbo->AddItem("zero", 0);
    EXPECT_EQ(cbo->NewIndex(), 0);
    EXPECT_EQ(cbo->ListIndex(), -1);  // adding selects nothing
    EXPECT_EQ(cbo->Text(), QString());
    EXPECT_EQ(cbo->ListCount(), 3);
    EXPECT_EQ(cbo->List(2), "two");
    EXPECT_EQ(cbo->ItemData(2), 202);
    // The second identical call changes nothing and raises no Click, so the count stays at 1.
    cbo->setListIndex(2);
    cbo->setListIndex(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cbo->Text(), "two");
    // Going back to no selection counts as a change and does raise Click.
    cbo->setListIndex(-1);
    EXPECT_EQ(clicks, 2);
    // With three entries the valid indexes are -1 to 2.
    EXPECT_THROW(cbo->setListIndex(3), platform::RuntimeError);
    cbo->setListIndex(1);
    // The third Click came from selecting entry 1 just above. Clear drops that selection as well
    // but raises nothing.
    cbo->Clear();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(cbo->ListCount(), 0);
    // A person choosing with the keyboard raises Click; opening raises DropDown.
    cbo->AddItem("a");
    cbo->AddItem("b");
    frmCtl::instance().show();
    cbo->setFocus();
    // Nothing is selected yet, so the key moves to an entry and raises one Click.
    QTest::keyClick(cbo, Qt::Key_Down);
    EXPECT_EQ(clicks, 4);
    cbo->showPopup();
    cbo->hidePopup();
    EXPECT_EQ(drops, 1);
}

TEST_F(Controls, TextBoxKeyPressMaxLengthPasswordLockedAndSelection)
{
    auto* txt = new TextBox(area(), "txtCode");
    frmCtl::instance().show();
    txt->setFocus();
    int changes = 0;
    txt->Change = [&] { ++changes; };
    // The handler gets the character by reference: what it leaves there is what is typed, and 0
    // drops the key.
    txt->KeyPress = [](int& KeyAscii) {
        if (KeyAscii >= 'a' && KeyAscii <= 'z')
            KeyAscii -= 32;  // upper case
        else if (KeyAscii == '-')
            KeyAscii = 0;  // discarded
    };
    txt->setMaxLength(4);
    // "a" and "b" become capitals, "-" is dropped without using up a place, "1" passes, "c"
    // becomes the fourth character and "d" no longer fits: AB1C.
    QTest::keyClicks(txt, "a-b1cd");
    EXPECT_EQ(txt->Text(), "AB1C");
    txt->setText("longer than four");  // code keeps it whole
    EXPECT_EQ(txt->Text(), "longer than four");
    // At 16 characters the text is far over the limit of 4, so a further letter is refused, while
    // Backspace still works because it shortens the text.
    QTest::keyClick(txt, Qt::Key_X);
    EXPECT_EQ(txt->Text(), "longer than four");
    QTest::keyClick(txt, Qt::Key_Backspace);
    EXPECT_EQ(txt->Text(), "longer than fou");
    EXPECT_GE(changes, 5);

    // Positions count from 0, so four characters from position 2 of "longer than fou" are "nger".
    txt->setSelStart(2);
    txt->setSelLength(4);
    EXPECT_EQ(txt->SelText(), "nger");
    EXPECT_EQ(txt->SelStart(), 2);
    EXPECT_EQ(txt->SelLength(), 4);
    txt->setAlignment(vbRightJustify);
    EXPECT_EQ(txt->Alignment(), vbRightJustify);
    txt->setPasswordChar("*");
    EXPECT_EQ(txt->echoMode(), QLineEdit::Password);
    // Qt's password mode draws the style's own mask character unless told otherwise, so the
    // displayed text is checked for stars. Text() still gives the real contents.
    EXPECT_EQ(txt->displayText(), QString(txt->Text().size(), '*'));
    txt->setLocked(true);
    QTest::keyClick(txt, Qt::Key_Z);
    EXPECT_EQ(txt->Text(), "longer than fou");
    EXPECT_EQ(txt->focusPolicy() & Qt::TabFocus, Qt::TabFocus);  // locked still takes the focus
}

// A button's access key moves the focus to it and then presses it, as a
// click does: the box left is checked first, and a refusal keeps the focus
// there with no press.
TEST_F(Controls, AButtonsAccessKeyFocusesItThenPressesItUnlessTheBoxLeftRefuses)
{
    auto* txt = new TextBox(area(), "txtCode");
    auto* btn = new CommandButton(area(), "cmdGo", "&Go");
    btn->move(0, 40);
    int clicks = 0;
    btn->Click = [&] { ++clicks; };
    bool refuse = true;
    // Setting Cancel to true refuses the move and keeps the focus in the box. refuse is captured
    // by reference, so the test can change its mind between two key presses.
    txt->Validate = [&](bool& Cancel) { Cancel = refuse; };
    frmCtl::instance().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmCtl::instance()));
    // Focus and access keys depend on an active window, so the form is exposed and activated
    // before focusWidget() is relied on.
    QApplication::setActiveWindow(&frmCtl::instance());
    txt->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    QTest::qWait(300);  // a press by access key comes a moment later
    EXPECT_EQ(QApplication::focusWidget(), txt);
    // Checked after the wait, since a count read at once would be 0 even if a press were still on
    // its way.
    EXPECT_EQ(clicks, 0);
    refuse = false;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), btn);
    // The focus has moved by the time the key call returns, but the press comes later and has to
    // be waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return clicks == 1; }, 2000));
}

TEST_F(Controls, LabelsButtonsProgressAndTimer)
{
    auto* lbl = new Label(area(), "lblCode", "&Code:\r\nsecond line");
    auto* txt = new TextBox(area(), "txtCode");
    auto* btn = new CommandButton(area(), "cmdColour", "Red");
    EXPECT_EQ(lbl->text(), "&Code:\nsecond line");
    // The label draws its text with plain line feeds but gives back the caption exactly as it was
    // set, carriage return included.
    EXPECT_EQ(lbl->Caption(), "&Code:\r\nsecond line");
    frmCtl::instance().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmCtl::instance()));
    QApplication::setActiveWindow(&frmCtl::instance());
    // Nothing here sets a buddy: the label is paired with the text box, the control made next
    // after it, and not with the button.
    EXPECT_EQ(lbl->buddy(), txt);
    // The focus is put on the button first, so that finding it in the text box proves the access
    // key moved it.
    btn->setFocus();
    QTest::keyClick(&frmCtl::instance(), Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), txt);

    btn->setGraphical(true);
    btn->setBackColor(0x0000FF);  // BGR: red
    btn->resize(60, 30);
    const QImage shot = btn->grab().toImage();
    // The point is in the middle of the width but near the top, clear of the caption centred in
    // the 30 pixel height.
    EXPECT_EQ(QColor(shot.pixel(30, 8)).red(), 255);
    EXPECT_EQ(QColor(shot.pixel(30, 8)).blue(), 0);
    int clicks = 0;
    btn->Click = [&] { ++clicks; };
    btn->setValue(true);
    EXPECT_EQ(clicks, 1);

    auto* bar = new ProgressBar(area(), "ProgressBar1");
    bar->setMax(10);
    bar->setValue(10);
    // A value above Max is refused with an error, not cut down to 10.
    EXPECT_THROW(bar->setValue(11), platform::RuntimeError);

    Timer tmr(nullptr, "tmrPoll");
    int ticks = 0;
    tmr.Tick = [&] { ++ticks; };
    tmr.setInterval(5);
    // Ticks are delivered by the event loop, so the test must wait through Qt; a plain sleep would
    // see none.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
    tmr.setEnabled(false);
    const int seen = ticks;
    // 30 ms is six intervals of 5 ms, enough for a timer that was still running to tick again.
    QTest::qWait(30);
    EXPECT_EQ(ticks, seen);
}

}  // namespace

TEST_F(Controls, PictureBoxMouseEventsInTwips)
{
    auto* pic = new PictureBox(area(), "picBtn");
    pic->setBorderStyle(0);
    // The box is 30 by 14 pixels. The expected figures below use 15 twips to a pixel, so it spans
    // 450 by 210 twips, and larger or negative values lie outside it.
    pic->setGeometry(10, 10, 30, 14);
    frmCtl::instance().Show();
    QStringList log;
    auto record = [&](const char* what) {
        // The returned handler copies the pointer to the literal and holds a reference to log, so
        // it stays valid after record has returned and as long as log exists.
        return [&log, what](int button, int shift, float x, float y) {
            log << QStringLiteral("%1 %2 %3 %4 %5").arg(QLatin1String(what)).arg(button).arg(shift).arg(x).arg(y);
        };
    };
    pic->MouseDown = record("Down");
    pic->MouseMove = record("Move");
    pic->MouseUp = record("Up");
    pic->Click = [&] { log << "Click"; };
    pic->DblClick = [&] { log << "DblClick"; };
    // button is the one that caused the event and held the ones still down, so a move has no
    // button of its own and a release no longer lists the one let go. The event is sent
    // synchronously, and the log is complete when this returns.
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                    Qt::KeyboardModifiers mods = {}) {
        QMouseEvent e(type, QPointF(at), pic->mapToGlobal(QPointF(at)), button, held, mods);
        QApplication::sendEvent(pic, &e);
    };

    // Pressed, dragged out and back (the buttons held), released: then Click.
    send(QEvent::MouseButtonPress, {2, 3}, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    send(QEvent::MouseMove, {40, 3}, Qt::NoButton, Qt::LeftButton);
    // Left is 1 and right is 2, so both held give 3. The point (-1, 20) becomes -15 and 300 twips,
    // outside the box on two sides.
    send(QEvent::MouseMove, {-1, 20}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
    // Shift is 1, Control 2 and Alt 4, so Control with Alt arrives as 6; no button is held, so the
    // first number is 0.
    send(QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton, Qt::ControlModifier | Qt::AltModifier);
    // Leaving the box during the drag does not matter: the release is inside it, so Click follows
    // Up.
    send(QEvent::MouseButtonRelease, {5, 5}, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, (QStringList{"Down 1 1 30 45", "Move 1 0 600 45", "Move 3 0 -15 300", "Move 0 6 75 75",
                                "Up 1 0 75 75", "Click"}));
    log.clear();
    // Released outside: no Click.
    send(QEvent::MouseButtonPress, {2, 3}, Qt::RightButton, Qt::RightButton);
    // The release at x 50 is beyond the width of 30 pixels. Up is still reported, at 750 twips,
    // but no Click follows.
    send(QEvent::MouseButtonRelease, {50, 3}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(log, (QStringList{"Down 2 0 30 45", "Up 2 0 750 45"}));
    log.clear();
    // A double click: its second press is DblClick, its release no Click.
    send(QEvent::MouseButtonPress, {2, 3}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {2, 3}, Qt::LeftButton, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, {2, 3}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {2, 3}, Qt::LeftButton, Qt::NoButton);
    // The second press gives DblClick in place of Down, and its release gives Up alone.
    EXPECT_EQ(log, (QStringList{"Down 1 0 30 45", "Up 1 0 30 45", "Click", "DblClick", "Up 1 0 30 45"}));
}

namespace {

// The colour in the middle of a box as it is drawn.
QColor drawnBackground(QWidget* w)
{
    // The boxes are drawn without text, so the middle pixel is background. grab() renders the
    // widget itself, whatever lies over it on the screen.
    const QImage shot = w->grab().toImage();
    return QColor(shot.pixel(shot.width() / 2, shot.height() / 2));
}

}  // namespace

// A box that takes no typing (locked, or disabled) shows the window's colour
// behind its text, as the desktop draws a read-only field, also when it was
// made white; an editable box, a box with a colour of its own and a box
// unlocked again do not. A read-only text view likewise.
TEST_F(Controls, ReadOnlyBoxesShowTheDesktopsReadOnlyColours)
{
    const QColor window = area()->palette().color(QPalette::Window);
    const QColor base = area()->palette().color(QPalette::Base);
    // If the desktop used one colour for both, the cases below could not tell a read-only box from
    // an editable one.
    ASSERT_NE(window, base);
    struct Case {
        const char* what;
        // The box is made by a function, so it is created inside the loop, when the form is
        // already on screen.
        std::function<QWidget*()> make;
        QColor drawn;
    } cases[] = {
        {"editable", [&] { return new TextBox(area(), "txtEdit"); }, base},
        {"locked",
         [&] {
             auto* t = new TextBox(area(), "txtShown");
             t->setLocked(true);
             return t;
         },
         window},
        {"locked, its own colour",
         [&] {
             auto* t = new TextBox(area(), "txtOwn");
             t->setLocked(true);
             // A colour set by the program wins over the read-only colour, even though the box was
             // locked before it was set.
             t->setBackColor(0x00FFFF);  // yellow
             return t;
         },
         QColor(Qt::yellow)},
        {"disabled, white as a box to type in",
         [&] {
             auto* t = new TextBox(area(), "txtOff");
             // White is the exception to a box keeping its own colour: once the box takes no
             // typing, it is drawn in the window's colour all the same.
             t->setBackColor(0xFFFFFF);
             t->setEnabled(false);
             return t;
         },
         window},
        {"unlocked again",
         [&] {
             auto* t = new TextBox(area(), "txtAgain");
             t->setLocked(true);
             // Unlocking has to bring the editable colour back, not just allow typing again.
             t->setLocked(false);
             return t;
         },
         base},
        {"read-only view",
         [&] {
             // This is a plain Qt view and not one of the layer's text boxes, so the colour cannot
             // depend on the TextBox class alone.
             auto* v = new QPlainTextEdit(area());
             v->setReadOnly(true);
             return v;
         },
         window},
    };
    frmCtl::instance().show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* w = c.make();
        w->setGeometry(10, 10, 120, 40);
        // A child added to a window that is already shown stays hidden until it is shown itself.
        w->show();
        EXPECT_EQ(drawnBackground(w), c.drawn);
        // Removed at once so that the next case starts with an empty client area; the form would
        // otherwise keep it until TearDown.
        delete w;
    }
}
