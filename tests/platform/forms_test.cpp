#include "fixtures.h"
#include "platform/forms/events.h"
#include "platform/forms/boxes.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/msgbox.h"
#include "platform/forms/vb.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest-spi.h>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

using namespace platform::forms;

TEST(DialogScript, AnswersInOrderAndRecordsEveryPrompt)
{
    QStringList problems;
    {
        DialogScript script([&](const QString& p) { problems << p; });
        script.answer(vbNo);
        script.answerInput(QStringLiteral("4711"), QStringLiteral("type"));
        script.answer(vbCancel, QStringLiteral("Close"));

        EXPECT_EQ(MsgBox("Delete it?", vbYesNo + vbQuestion + vbDefaultButton2, "Delete"), vbNo);
        EXPECT_EQ(InputBox("Please type 4711", "Confirm", "0815"), "4711");
        EXPECT_EQ(MsgBox("Close the program?", vbOKCancel + vbExclamation), vbCancel);

        ASSERT_EQ(script.prompts().size(), 3u);
        const DialogPrompt& first = script.prompts()[0];
        EXPECT_EQ(first.kind, DialogPrompt::Message);
        EXPECT_EQ(first.text, "Delete it?");
        EXPECT_EQ(first.title, "Delete");
        EXPECT_EQ(first.icon(), vbQuestion);
        EXPECT_EQ(first.buttonSet(), vbYesNo);
        EXPECT_EQ(first.defaultButton(), vbDefaultButton2);
        EXPECT_EQ(script.prompts()[1].kind, DialogPrompt::Input);
        EXPECT_EQ(script.prompts()[1].defaultText, "0815");
        EXPECT_EQ(script.prompts()[2].title, appTitle());
        EXPECT_EQ(script.prompts()[2].icon(), vbExclamation);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
}

TEST(DialogScript, ProblemsAreReported)
{
    QStringList problems;
    {
        DialogScript script([&](const QString& p) { problems << p; });
        // Nothing queued: reported, and the default button answers.
        EXPECT_EQ(MsgBox("Surprise", vbYesNo + vbDefaultButton2), vbNo);
        EXPECT_EQ(MsgBox("Surprise", vbYesNoCancel + vbDefaultButton3), vbCancel);
        EXPECT_EQ(MsgBox("Surprise"), vbOK);
        script.answer(vbOK, QStringLiteral("expected words"));
        MsgBox("other words");
        script.answer(vbOK);  // never used
    }
    ASSERT_EQ(problems.size(), 5);
    EXPECT_TRUE(problems[0].contains("unexpected dialog"));
    EXPECT_TRUE(problems[3].contains("expected words"));
    EXPECT_TRUE(problems[4].contains("never used"));
}

TEST(DialogScript, AnAnswererTakesWhatNothingQueuedAnswers)
{
    QStringList problems;
    std::vector<DialogPrompt> asked;
    {
        DialogScript script([&](const QString& p) { problems << p; });
        script.setAnswerer([&](const DialogPrompt& p, const DialogAnswer& fallback) {
            asked.push_back(p);
            return fallback;
        });
        script.answer(vbYes);  // a queued answer still comes first
        EXPECT_EQ(MsgBox("First?", vbYesNo + vbDefaultButton2), vbYes);
        // Then the answerer, given the default button or the proposed text.
        EXPECT_EQ(MsgBox("Replace it?", vbYesNo + vbDefaultButton2), vbNo);
        EXPECT_EQ(MsgBox("Clear?", vbYesNoCancel + vbDefaultButton1), vbYes);
        EXPECT_EQ(InputBox("Number?", "Confirm", "12"), "12");
        CommonDialog save;
        save.FileName = QStringLiteral("SALES.CSV");
        save.InitDir = QDir::tempPath();
        save.ShowSave();  // the fallback of a file dialog cancels it
        EXPECT_TRUE(save.FileName.isEmpty());
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0].text, "Replace it?");
    EXPECT_EQ(asked[2].kind, DialogPrompt::Input);
    EXPECT_EQ(asked[3].kind, DialogPrompt::SaveFile);
    EXPECT_EQ(asked[3].text, "SALES.CSV");
}

static void showUnexpectedDialog()
{
    testsupport::ScriptedDialogs dialogs;
    MsgBox("nobody expects this");
}

TEST(DialogScript, FixtureFailsTheTestOnAnUnexpectedDialog)
{
    EXPECT_NONFATAL_FAILURE(showUnexpectedDialog(), "unexpected dialog");
}

// No fixture, no script of its own: the test main's script still catches it.
TEST(DialogScript, TestMainFailsAPlainTestOnAnUnexpectedDialog)
{
    EXPECT_NONFATAL_FAILURE(MsgBox("nobody scripted this", vbYesNo), "unexpected dialog");
}

TEST(Wait, ReturnsAtOnceWhenAnEventArrives)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }, 2000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(waitUntil([&] { return client.state() == QAbstractSocket::ConnectedState; }, 2000));

    QTimer::singleShot(20, peer, [peer] { peer->write("x"); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(waitUntil([&] { return client.bytesAvailable() > 0; }, 5000));
    // Well under the five-second limit: the data woke the wait.
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(Wait, TimesOutOnTime)
{
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(waitUntil([] { return false; }, 200));
    const qint64 took = clock.elapsed();
    EXPECT_GE(took, 200);
    EXPECT_LT(took, 1000);

    clock.restart();
    waitForEvents(50);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(VbValues, TwipsColoursAndPointer)
{
    EXPECT_EQ(twipsToPixels(1500), 100);
    EXPECT_EQ(twipsToPixels(15), 1);
    EXPECT_EQ(pixelsToTwips(3), 45);
    EXPECT_EQ(vbColor(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(vbColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(vbColor(0x00C0C0), QColor(0xC0, 0xC0, 0));
    EXPECT_EQ(vbColorValue(QColor(1, 2, 3)), 0x030201);
    setMousePointer(vbHourglass);
    setMousePointer(vbHourglass);
    EXPECT_EQ(mousePointer(), vbHourglass);
    setMousePointer(vbDefault);
    EXPECT_EQ(mousePointer(), vbDefault);
}

// A long prompt wraps at about two thirds of the screen and the box, buttons
// and all, stays on the screen with the whole text inside it; a short one
// keeps its one line. On a wide screen of the real platform (scripts/test runs
// it under Xvfb too) a box with limits of its own cut such texts.
TEST(BoxShape, LongPromptsWrapAndTheBoxStaysOnTheScreen)
{
    const QString sentence = QStringLiteral("If the register currently doesn't have an IP Address then FDS and All "
                                            "Ram Data will be deleted, as well as Function Text. ");
    const QString longPrompt = QStringLiteral("Current ECR Number is: 000012\r\n\r\n") + sentence.repeated(6) +
        QStringLiteral("\r\n\r\nEnter a TCP/IP Address to change the ECR to and select OK.");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_GT(QFontMetrics(QApplication::font()).horizontalAdvance(sentence.repeated(6)), screen.width())
        << "the case needs a prompt wider than the screen";

    struct Case {
        const char* name;
        QString prompt;
        int minLines, maxLines;
    } cases[] = {
        {"long", longPrompt, 9, 1000},
        {"short", QStringLiteral("Please enter a new Type."), 1, 1},
        // The boxes a dealer met cut at the right edge on a wide screen.
        {"product code",
         QStringLiteral("The PLU/EAN Code cannot be left blank or contain non-numeric characters. PLU Codes can be "
                        "between 1 and 999999.  Codes greater than this are EAN's.  NB.  On the KM-1200 and KM-1300 "
                        "PLU numbers are between 1 and 99999, numbers of 6 digits and above are EANs!!!"),
         2, 1000},
        {"no register",
         QStringLiteral("There was no register detected.  Please check that the register is turned on, and you can do "
                        "a NoSale, it may be in the middle of a transaction.  For registers with the facility, ensure "
                        "the register has an On-Line or ONL light, otherwise check that the correct cable is plugged "
                        "in and the current communication settings match the register.  If you have changed the file "
                        "structure of the register you should check your changes, retrieve the FDS Data and try "
                        "again.  "),
         2, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InputBoxWindow input(c.prompt, QStringLiteral("Change Register Number"), QStringLiteral("0815"));
        MessageBoxWindow message = buildMessageBox(c.prompt, vbYesNo + vbExclamation, QStringLiteral("Convert"));
        QList<std::pair<QWidget*, QList<QWidget*>>> boxes = {
            {&input, {input.ok, input.cancel, input.edit}},
            {message.box.get(), {message.buttons[0].first, message.buttons[1].first}}};
        for (auto& [box, parts] : boxes) {
            box->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
            QLabel* label = box == &input ? input.prompt : message.prompt;
            ASSERT_NE(label, nullptr);
            EXPECT_LE(box->width(), screen.width());
            EXPECT_LE(box->height(), screen.height());
            EXPECT_LE(label->width(), screen.width() * 2 / 3 + 1);
            const int lines = label->heightForWidth(label->width()) / QFontMetrics(label->font()).lineSpacing();
            EXPECT_GE(lines, c.minLines) << "the prompt's lines wrap";
            EXPECT_LE(lines, c.maxLines);
            // Every line of the prompt is shown whole, and every button lies inside the box.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
            EXPECT_TRUE(box->rect().contains(QRect(label->mapTo(box, QPoint()), label->size())));
            // The text as drawn, wrapped in the label's width, lies inside the box.
            const QRect inside = label->contentsRect();
            const QRect text = QFontMetrics(label->font())
                                   .boundingRect(QRect(inside.topLeft(), QSize(inside.width(), 100000)),
                                                 Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, label->text());
            EXPECT_LE(text.width(), inside.width());
            EXPECT_LE(text.height(), inside.height());
            EXPECT_TRUE(box->rect().contains(text.translated(label->mapTo(box, QPoint()))))
                << "text " << text.width() << "x" << text.height() << " in a box " << box->width() << "x"
                << box->height();
            for (QWidget* p : parts)
                EXPECT_TRUE(box->rect().contains(QRect(p->mapTo(box, QPoint()), p->size())))
                    << p->metaObject()->className();
            box->hide();
        }
        EXPECT_EQ(input.edit->text(), QStringLiteral("0815"));
        EXPECT_TRUE(input.ok->isDefault());
    }
}

// A text the screen cannot hold: the box stays on the screen with its
// buttons inside it and the text scrolls within it; a word wider than the box
// wraps inside the word. Page Down scrolls from the buttons and Enter still
// presses the default one. On the unmended box 200 lines stood 2844 px tall
// on a 1000 px screen and a 10,000-character word ran past the box.
TEST(BoxShape, ATextTheScreenCannotHoldScrollsInsideTheBox)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QString lines;
    for (int i = 1; i <= 200; ++i)
        lines += QStringLiteral("Line %1 of the fault report\r\n").arg(i);
    QString megabyte;
    while (megabyte.size() < 1024 * 1024)
        megabyte += QStringLiteral("Recv: 0A 30 31 32 FF 00 17 4E 41 4B retrying the packet\r\n");
    struct Case {
        const char* name;
        QString prompt;
        bool scrolls;  // taller than a box has room for
    } cases[] = {
        {"200 lines", lines, true},
        {"a word of 10,000 characters", QStringLiteral("Cannot open ") + QString(10000, QLatin1Char('x')), true},
        {"a word wider than the screen", QStringLiteral("Cannot open ") + QString(400, QLatin1Char('W')) +
                                             QStringLiteral(" for writing."), false},
        {"1 MB", megabyte, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxWindow message = buildMessageBox(c.prompt, vbYesNo + vbCritical + vbDefaultButton2, QStringLiteral("Error"));
        QDialog* box = message.box.get();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        EXPECT_LE(box->width(), screen.width());
        EXPECT_LE(box->height(), screen.height() * 9 / 10) << "room for the title bar";
        for (auto& [button, result] : message.buttons)
            EXPECT_TRUE(box->rect().contains(QRect(button->mapTo(box, QPoint()), button->size())))
                << button->text().toStdString() << " lies outside a box " << box->width() << "x" << box->height();
        ASSERT_EQ(message.prompt, nullptr) << "a label cannot hold the text";
        QPlainTextEdit* text = message.scrolled;
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(box->rect().contains(QRect(text->mapTo(box, QPoint()), text->size())));
        EXPECT_EQ(text->toPlainText(), QString(c.prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << "the whole text, nothing cut";
        // No line runs past the box: the long word wraps inside itself.
        const int room = text->viewport()->width();
        for (QTextBlock b = text->document()->begin(); b.isValid() && b.blockNumber() < 5; b = b.next()) {
            QTextLayout* layout = b.layout();
            ASSERT_NE(layout, nullptr);
            for (int i = 0; i < layout->lineCount(); ++i)
                EXPECT_LE(layout->lineAt(i).naturalTextWidth(), room) << "block " << b.blockNumber();
        }
        QScrollBar* bar = text->verticalScrollBar();
        EXPECT_EQ(bar->maximum() > 0, c.scrolls);
        EXPECT_EQ(bar->value(), 0) << "the text shows from its start";
        // By keys: Page Down scrolls with the focus on the default button, Enter presses it.
        box->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        QWidget* focused = box->focusWidget();
        ASSERT_EQ(focused, message.buttons[1].first);
        if (c.scrolls) {
            QTest::keyClick(focused, Qt::Key_PageDown);
            EXPECT_GT(bar->value(), 0);
            QTest::keyClick(focused, Qt::Key_PageUp);
            EXPECT_EQ(bar->value(), 0);
        }
        QTest::keyClick(focused, Qt::Key_Return);
        EXPECT_EQ(box->result(), vbNo);
        EXPECT_FALSE(box->isVisible());
    }
}

// A box is as wide as its caption needs in a title bar: bold, beside the
// window's icon and three buttons, each a title bar's height wide. A short
// prompt under a longer caption had its caption cut by the window manager
// ("Changi... tabase").
TEST(BoxShape, TheCaptionFitsInTheTitleBar)
{
    struct Case {
        const char* prompt;
        const char* caption;
    } cases[] = {
        {"Starting in /tmp/v", "Changing Database"},
        {"Ok?", "Communications Results - Retrieving"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        MessageBoxWindow message = buildMessageBox(QString::fromLatin1(c.prompt), vbOKOnly + vbInformation,
                                                   QString::fromLatin1(c.caption));
        QWidget* box = message.box.get();
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
        QFont bold = QApplication::font("QMdiSubWindowTitleBar");
        bold.setBold(true);
        const int buttons = 4 * box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(QString::fromLatin1(c.caption)) + buttons);
        box->hide();
    }
}
