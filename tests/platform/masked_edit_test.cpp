// Masked edit box: text and display cases, typing, the mask removed at run time.

#include "fixtures.h"
#include "platform/errors.h"
#include "platform/forms/fonts.h"
#include "platform/forms/display_format.h"
#include "platform/forms/form.h"
#include "platform/forms/masked_edit.h"

#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>

using namespace platform::forms;

namespace {

class frmMask : public FormInstance<frmMask> {
public:
    frmMask() : FormInstance(QStringLiteral("frmMask"))
    {
        meb = new MaskEdBox(clientArea(), "mebPrice");
        other = new MaskEdBox(clientArea(), "mebOther");
        other->move(0, 30);
    }
    MaskEdBox* meb;
    MaskEdBox* other;
};

class MaskedEdit : public testsupport::TempFolders {
protected:
    void SetUp() override
    {
        TempFolders::SetUp();
        frmMask::instance().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frmMask::instance()));
        QApplication::setActiveWindow(&frmMask::instance());
    }
    void TearDown() override
    {
        frmMask::unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempFolders::TearDown();
    }
    MaskEdBox* meb() { return frmMask::instance().meb; }
};

TEST_F(MaskedEdit, TextSetByCodeAndItsDisplay)
{
    struct Case {
        const char* mask;
        const char* format;
        const char* set;
        const char* editing;    // shown with the focus
        const char* unfocused;  // shown without it
        const char* text;       // read back
    };
    const Case cases[] = {
        {"9.99", "", "150", "1.50", "1.50", "150"},
        {"9.#", "", "05", "0.5", "0.5", "05"},
        {"9.99", "", "1.50", "1.50", "1.50", "150"},
        {"9.99", "0.00", "7", "7.  ", "7.00", "700"},
        {"99.99", "0.0", "1234", "12.34", "12.3", "1234"},
        {"999", "0", "42", "42 ", "42", "42"},
        {"999", "", "4x2", "42 ", "42 ", "42"},  // only digits go into digit places
        {"9.99", "", "", " .  ", " .  ", ""},
        {"", "", "free text", "free text", "free text", "free text"},
        {"", "$#,##0.00;($#,##0.00)", "1234.5", "1234.5", "$1,234.50", "1234.5"},
        {"", "$#,##0.00;($#,##0.00)", "-3", "-3", "($3.00)", "-3"},
        {"", "0.0", "2.25", "2.25", "2.3", "2.25"},
        {"", "0.00", "abc", "abc", "abc", "abc"},
        {">?\?-99", "", "ab12", "AB-12", "AB-12", "AB12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.format + " / " + c.set);
        frmMask::instance().other->setFocus();
        meb()->setMask(QString());
        meb()->setFormat(c.format);
        meb()->setMask(c.mask);
        meb()->setText(c.set);
        EXPECT_EQ(meb()->text(), QString(c.unfocused));
        EXPECT_EQ(meb()->Text(), QString(c.text));
        meb()->setFocus();
        EXPECT_EQ(meb()->text(), QString(c.editing));
        EXPECT_EQ(meb()->Text(), QString(c.text));
    }
}

TEST_F(MaskedEdit, TypingFillsDigitPlacesOnlyAndReadsUnfilledDecimalsAsZero)
{
    struct Case {
        const char* mask;
        const char* keys;
        const char* shown;
        const char* text;
    };
    const Case cases[] = {
        {"9.99", "1.5", "1.5 ", "150"},                                    // not 15
        {"9.99", "150", "1.50", "150"},   {"9.99", "1a5", "1.5 ", "150"},  // the letter is refused
        {"99.99", "1.5", "1 .5 ", "150"}, {"9.#", "5", "5. ", "50"},      {"999", "7", "7  ", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " typed " + c.keys);
        meb()->setMask(QString());
        meb()->setFormat(QString());
        meb()->setMask(c.mask);
        meb()->setText(QString());
        meb()->setFocus();
        meb()->setCursorPosition(0);
        QTest::keyClicks(meb(), c.keys);
        EXPECT_EQ(meb()->text(), QString(c.shown));
        EXPECT_EQ(meb()->Text(), QString(c.text));
    }
    // Backspace clears the place before the cursor.
    QTest::keyClick(meb(), Qt::Key_Backspace);
    EXPECT_EQ(meb()->text(), "   ");
    EXPECT_EQ(meb()->Text(), "");
}

TEST_F(MaskedEdit, KeyPressChangeAndTheMaskRemovedAtRunTime)
{
    int changes = 0;
    meb()->Change = [&] { ++changes; };
    meb()->KeyPress = [](int& KeyAscii) {
        if (KeyAscii == '3')
            KeyAscii = 0;
    };
    meb()->setMask("9999");
    meb()->setFocus();
    meb()->setCursorPosition(0);
    QTest::keyClicks(meb(), "1234");
    EXPECT_EQ(meb()->Text(), "124");
    EXPECT_GE(changes, 3);
    // No mask: the text stays, free text up to MaxLength is typed, longer text set by code is kept.
    meb()->setMask(QString());
    EXPECT_EQ(meb()->Text(), "124");
    meb()->setMaxLength(5);
    meb()->setCursorPosition(3);
    QTest::keyClicks(meb(), "ab9");
    EXPECT_EQ(meb()->Text(), "124ab");
    meb()->setText("a much longer description");
    EXPECT_EQ(meb()->Text(), "a much longer description");
}

TEST_F(MaskedEdit, AWholeSelectionStaysWholeAcrossTheFocus)
{
    // Selected while the box shows its display form, as a refused check does
    // before the focus comes back: the edit form is selected whole.
    meb()->setMask(QStringLiteral("9.99"));
    meb()->setFormat(QStringLiteral("0.00"));
    meb()->setText(QStringLiteral("7"));
    frmMask::instance().other->setFocus();
    ASSERT_EQ(meb()->text(), QStringLiteral("7.00"));
    meb()->setSelection(0, 4);
    meb()->setFocus();
    EXPECT_EQ(meb()->text(), QStringLiteral("7.  "));
    EXPECT_EQ(meb()->selectedText(), QStringLiteral("7.  "));
    // Typing over it replaces it.
    QTest::keyClicks(meb(), QStringLiteral("2"));
    EXPECT_EQ(meb()->Text(), QStringLiteral("200"));
}

// A value whose display form is wider than its box (the product editor's
// price box, 1095 twips, bold 8.25-point "MS Sans Serif") shows whole in a
// smaller size of the box's font; a value that fits, and the box while it has
// the focus, keep the font as designed. The unmended box cut "$99,999,999.00"
// after "$99,999,999".
TEST_F(MaskedEdit, AValueWiderThanItsBoxShowsWhole)
{
    const QFont designed = vbFont(QStringLiteral("MS Sans Serif"), 8.25, true);
    meb()->setMask(QString());
    meb()->setFormat(QStringLiteral("$#,##0.00;($#,##0.00)"));
    meb()->setFont(designed);
    meb()->resize(1095 / 15, 300 / 15);
    // The room QLineEdit gives its text.
    auto room = [&] {
        QStyleOptionFrame panel;
        panel.initFrom(meb());
        panel.lineWidth = meb()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &panel, meb());
        return meb()->style()->subElementRect(QStyle::SE_LineEditContents, &panel, meb()).width() - 4;
    };
    struct Case {
        const char* set;
        const char* shown;
        bool smaller;
    } cases[] = {
        {"5", "$5.00", false},
        {"99999999", "$99,999,999.00", true},
        {"-99999999", "($99,999,999.00)", true},
        {"1234.5", "$1,234.50", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        frmMask::instance().other->setFocus();
        meb()->setText(QString::fromLatin1(c.set));
        ASSERT_EQ(meb()->text(), QString::fromLatin1(c.shown));
        EXPECT_LE(QFontMetrics(meb()->font()).horizontalAdvance(meb()->text()), room()) << "shown whole";
        EXPECT_EQ(meb()->font().pointSizeF() < designed.pointSizeF(), c.smaller);
        EXPECT_EQ(meb()->font().family(), designed.family());
        EXPECT_TRUE(meb()->font().bold());
        // Typing shows the designed font again.
        meb()->setFocus();
        EXPECT_EQ(meb()->text(), QString::fromLatin1(c.set));
        EXPECT_EQ(meb()->font(), designed);
    }
    // A box made wider by code shows the value in the designed font again.
    frmMask::instance().other->setFocus();
    meb()->setText(QStringLiteral("99999999"));
    meb()->resize(4 * 1095 / 15, 300 / 15);
    EXPECT_EQ(meb()->font(), designed);
}

TEST(DisplayFormat, NumbersAsFormatWritesThem)
{
    struct Case {
        double v;
        const char* fmt;
        const char* out;
    };
    const Case cases[] = {{2.5, "0", "3"},
                          {0.04, "0.0", "0.0"},
                          {-1.255, "0.00", "-1.26"},
                          {1234567.891, "#,##0.00", "1,234,567.89"},
                          {0, "$#,##0.00;($#,##0.00)", "$0.00"},
                          {-12.5, "$#,##0.00;($#,##0.00)", "($12.50)"},
                          {7, "0.00", "7.00"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.v, c.fmt), QString(c.out)) << c.v << " " << c.fmt;
}

}  // namespace
