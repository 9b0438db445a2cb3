// Control colours, bordered and self-sizing labels, twips placement and the
// focus rule for fields that may be hidden or disabled.

#include "fixtures.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QGroupBox>
#include <QTest>
#include <functional>

using namespace platform::forms;

namespace {

// An otherwise empty form whose client area is the parent of the controls under test.
class frmColours : public FormInstance<frmColours> {
public:
    frmColours() : FormInstance(QStringLiteral("frmColours")) { setClientSizeTwips(6000, 4000); }
};

class ControlLook : public testsupport::TempFolders {
protected:
    // No event loop runs between tests, so pending deleteLater calls are carried out here by hand.
    // Each test then starts without the previous one's form, and the form is gone before the base
    // class cleans up.
    void TearDown() override
    {
        frmColours::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempFolders::TearDown();
    }
    // Controls are created with this as parent and are never deleted by the tests: Qt deletes them
    // with it.
    QWidget* area() { return frmColours::instance().clientArea(); }
};

TEST_F(ControlLook, ColoursAreReadBackFromThePaletteByKindOfControl)
{
    // One row for each kind of control: the palette roles its colours must land in, and the system
    // colour it reports before any is set. The entry fields use Base and Text, the others Window
    // and WindowText.
    struct Case {
        const char* kind;
        std::function<QWidget*(QWidget*)> make;
        QPalette::ColorRole back, fore;
        long designBack;
    };
    const std::vector<Case> cases = {
        {"text box", [](QWidget* p) { return new TextBox(p); }, QPalette::Base, QPalette::Text, vbWindowBackground},
        {"masked edit box", [](QWidget* p) { return new MaskEdBox(p); }, QPalette::Base, QPalette::Text,
         vbWindowBackground},
        {"check box", [](QWidget* p) { return new CheckBox(p); }, QPalette::Window, QPalette::WindowText,
         vbButtonFace},
        {"option box", [](QWidget* p) { return new OptionButton(p); }, QPalette::Window, QPalette::WindowText,
         vbButtonFace},
        {"label", [](QWidget* p) { return new Label(p); }, QPalette::Window, QPalette::WindowText, vbButtonFace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        QWidget* w = c.make(area());
        // A cast across from QWidget to a separate base class; null means that this kind of
        // control has no colour properties.
        auto* colours = dynamic_cast<Colours*>(w);
        ASSERT_NE(colours, nullptr);
        EXPECT_EQ(colours->BackColor(), c.designBack);
        // BGR: &H0000FFFF is yellow, &H00FF0000 blue.
        colours->setBackColor(0x00FFFF);
        colours->setForeColor(0xFF0000);
        EXPECT_EQ(colours->BackColor(), 0x00FFFF);
        EXPECT_EQ(colours->ForeColor(), 0xFF0000);
        // The low byte is red: 0x00FFFF splits into red 255, green 255 and blue 0, while 0xFF0000
        // gives blue alone.
        EXPECT_EQ(w->palette().color(c.back), QColor(255, 255, 0));
        EXPECT_EQ(w->palette().color(c.fore), QColor(0, 0, 255));
        // A window-role background shows only when the widget fills it.
        EXPECT_EQ(w->autoFillBackground(), c.back == QPalette::Window);
        // A system colour takes the application's palette.
        colours->setBackColor(vbButtonFace);
        EXPECT_EQ(w->palette().color(c.back), QApplication::palette().color(QPalette::Button));
        // The system colour itself must come back, not the RGB value it stands for at the moment,
        // which the palette alone could not tell.
        EXPECT_EQ(colours->BackColor(), vbButtonFace);
    }
}

TEST_F(ControlLook, BorderedAndSelfSizingLabels)
{
    frmColours::instance().show();
    auto* boxed = new Label(area(), QStringLiteral("lblBoxed"), QStringLiteral("000012"));
    placeTwips(boxed, 120, 120, 1500, 285);
    EXPECT_EQ(boxed->BorderStyle(), 0);
    EXPECT_EQ(boxed->frameWidth(), 0);
    boxed->setBorderStyle(1);
    EXPECT_EQ(boxed->BorderStyle(), 1);
    EXPECT_EQ(boxed->frameShape(), QFrame::Panel);
    EXPECT_GT(boxed->frameWidth(), 0);
    EXPECT_EQ(boxed->size(), QSize(twipsToPixels(1500), twipsToPixels(285)));  // a border keeps the size

    auto* line = new Label(area(), QStringLiteral("lblLine"), QStringLiteral("IP"));
    // Without wrapping, AutoSize has to widen the label to fit its caption; the wrapped label
    // further down grows in height instead.
    line->setWordWrap(false);
    placeTwips(line, 120, 600, 300, 255);
    line->setAutoSize(true);
    const QSize small = line->size();
    line->setCaption(QStringLiteral("VeltraLink IP Address: 127.0.0.1"));
    // The caption grows from 2 to 32 characters; asking for only four times the width leaves room
    // for differing fonts and margins.
    EXPECT_GT(line->width(), small.width() * 4);
    EXPECT_EQ(line->width(), line->sizeHint().width());
    const int plain = line->width();
    QFont bigger = line->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    // A new font alone must resize the label, with no new caption to prompt it.
    line->setFont(bigger);
    EXPECT_GT(line->width(), plain);
    // Unlike the fixed label above, a self-sizing one follows its size hint when it gets a border.
    line->setBorderStyle(1);
    EXPECT_EQ(line->size(), line->sizeHint());

    // A word-wrapping label keeps its width and takes the height of its lines.
    auto* wrapped = new Label(area(), QStringLiteral("lblWrapped"), QStringLiteral("one"));
    placeTwips(wrapped, 120, 1200, 1500, 255);
    wrapped->setAutoSize(true);
    // Measured after AutoSize has replaced the placed height, so it is the height of one real
    // line.
    const int oneLine = wrapped->height();
    wrapped->setCaption(QStringLiteral("one\r\ntwo\r\nthree"));
    EXPECT_EQ(wrapped->width(), twipsToPixels(1500));
    // Two pixels of slack: if one line takes 17 pixels, three must take at least 49.
    EXPECT_GE(wrapped->height(), 3 * oneLine - 2);
    // Without AutoSize the caption changes no size.
    line->setAutoSize(false);
    const QSize kept = line->size();
    line->setCaption(QStringLiteral("x"));
    EXPECT_EQ(line->size(), kept);
}

TEST_F(ControlLook, PlacementInTwipsAndFocusOnlyWhereTheFieldCanTakeIt)
{
    Form& f = frmColours::instance();
    auto* frame = new QGroupBox(area());
    placeTwips(frame, 100, 200, 3000, 1500);
    // The size divides evenly at 15 twips to the pixel: 3000 gives 200 and 1500 gives 100. The
    // position does not, so its rounding is left to twipsToPixels.
    EXPECT_EQ(frame->geometry(), QRect(twipsToPixels(100), twipsToPixels(200), 200, 100));
    auto* inFrame = new TextBox(frame, QStringLiteral("txtInFrame"));
    placeTwips(inFrame, 120, 240, 1200, 300);
    auto* hidden = new TextBox(area(), QStringLiteral("txtHidden"));
    hidden->hide();
    auto* disabled = new TextBox(area(), QStringLiteral("txtDisabled"));
    disabled->setEnabled(false);
    auto* free = new TextBox(area(), QStringLiteral("txtFree"));
    placeTwips(free, 3300, 200, 1200, 300);
    f.show();
    // Focus takes effect only in an active window, so the form must be on screen and activated
    // before any focus is checked.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);
    free->setFocus();
    QApplication::processEvents();
    // The focus starts on a known field, so that a refused request below shows as the focus
    // staying there.
    ASSERT_EQ(QApplication::focusWidget(), free);

    frame->setEnabled(false);  // the box keeps its own Enabled but cannot take the focus
    EXPECT_TRUE(Enabled(inFrame));
    // Four reasons to refuse: hidden, disabled itself, disabled through its parent, and no widget
    // at all, which must do nothing.
    for (QWidget* w : std::initializer_list<QWidget*>{hidden, disabled, inFrame, nullptr}) {
        focusIfShown(w);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), free) << (w ? w->objectName().toStdString() : "null");
    }
    // The same field now takes the focus, which shows that only the disabled frame had kept it
    // out.
    frame->setEnabled(true);
    focusIfShown(inFrame);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), inFrame);
}

}  // namespace
