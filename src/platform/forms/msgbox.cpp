/*
 * Shows message and input boxes, or answers them from a script without showing a window. MsgBox
 * and InputBox first ask for an active DialogScript, then for a QApplication, and only then build
 * a dialog and run it. The layout code measures the prompt against the screen and picks a wrapped
 * label or, in a message box, a scrolling text. A script records each prompt it is given and uses
 * its queued answers in order; scripts nest through previous_, so the last one made must be
 * destroyed first.
 */
#include "platform/forms/msgbox.h"

#include "platform/forms/boxes.h"
#include "platform/forms/events.h"

#include "platform/os.h"
#include "platform/passed_faults.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

#include <cmath>

namespace platform::forms {

namespace {
// A static inside a function exists from the first call on, whatever the order in which other
// files' statics are set up.
QString& titleStore()
{
    static QString t;
    return t;
}
DialogScript*& activeScript()
{
    static DialogScript* s = nullptr;
    return s;
}

struct ButtonSpec {
    int result;
    const char* label;
};

// The order counts twice: it is the order on the screen, left to right, and the index the
// default-button bits refer to. An unknown set gets a lone OK.
std::vector<ButtonSpec> buttonsFor(int set)
{
    switch (set) {
    case vbOKCancel: return {{vbOK, "OK"}, {vbCancel, "Cancel"}};
    case vbAbortRetryIgnore: return {{vbAbort, "&Abort"}, {vbRetry, "&Retry"}, {vbIgnore, "&Ignore"}};
    case vbYesNoCancel: return {{vbYes, "&Yes"}, {vbNo, "&No"}, {vbCancel, "Cancel"}};
    case vbYesNo: return {{vbYes, "&Yes"}, {vbNo, "&No"}};
    case vbRetryCancel: return {{vbRetry, "&Retry"}, {vbCancel, "Cancel"}};
    default: return {{vbOK, "OK"}};
    }
}

// The answer a closed box gives: Cancel when there is one, else the only button.
int closeResult(int set)
{
    // Two sets have no Cancel and more than one button: Abort, Retry, Ignore closes as Abort, and
    // Yes, No closes as No.
    switch (set) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNo: return vbNo;
    default: return vbOK;
    }
}

QString kindName(DialogPrompt::Kind kind)
{
    switch (kind) {
    case DialogPrompt::OpenFile: return QStringLiteral("an open dialog");
    case DialogPrompt::SaveFile: return QStringLiteral("a save dialog");
    case DialogPrompt::Folder: return QStringLiteral("the folder browser");
    case DialogPrompt::PageSetup: return QStringLiteral("a page set-up dialog");
    case DialogPrompt::Print: return QStringLiteral("a print dialog");
    case DialogPrompt::Input: return QStringLiteral("an input box");
    default: return QStringLiteral("a message box");
    }
}

// The low four bits choose the set, the bits of 0xF00 the default button counted from 0. Yes, No,
// Cancel with 0x100 gives index 1, so vbNo; Yes, No with 0x300 gives index 3, past the end, so the
// first button, vbYes.
int defaultResult(int buttons)
{
    const auto specs = buttonsFor(buttons & 0x0F);
    const size_t idx = size_t((buttons & 0xF00) >> 8);
    return specs[idx < specs.size() ? idx : 0].result;
}
}  // namespace

QString appTitle()
{
    // Setting an empty title brings the program's name back.
    return titleStore().isEmpty() ? os::exeName() : titleStore();
}

void setAppTitle(const QString& title)
{
    titleStore() = title;
}

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    const QString caption = title.isEmpty() ? appTitle() : title;
    // Asked before the application check, so a script also answers where no QApplication exists.
    // Its fallback is the default button, as if Enter had been pressed.
    if (DialogScript* s = DialogScript::active()) {
        DialogPrompt p;
        p.kind = DialogPrompt::Message;
        p.text = prompt;
        p.title = caption;
        p.buttons = buttons;
        DialogAnswer fallback;
        fallback.result = defaultResult(buttons);
        return s->take(p, fallback).result;
    }
    // Widgets need a QApplication; without one the default button's result is returned and nothing
    // is shown.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return defaultResult(buttons);

    MessageBoxWindow w = buildMessageBox(prompt, buttons, caption);
    const ActivationReturn back;
    int result = QDialog::Rejected;
    {
        // The inner block ends this object's life as soon as exec() returns, before the result is
        // looked at.
        const OutsideStorageFaultScopes handlers;
        result = w.box->exec();
    }
    // Escape or the close box: the dialog's own "rejected", never a vb* result.
    return result == QDialog::Rejected ? w.closeResult : result;
}

namespace {
QRect availableScreen()
{
    // With no screen a fixed size keeps the limits worked out from it above zero.
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// The prompt as a label shows it: CR LF and CR are line breaks.
QString promptLines(const QString& text)
{
    QString shown = text;
    // The pair goes first: replacing single CRs first would turn each CR LF into two line breaks.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// The tallest a prompt's text stands in a box; a longer text scrolls.
int promptHeightLimit()
{
    // A screen with 1080 usable pixels in height allows 648.
    return availableScreen().height() * 3 / 5;
}

// A label's text, wrapped at the prompt width: as wide as its longest line
// needs, no wider; a word longer than that width (a path) widens it, up to the
// screen's width. False when the label cannot show the whole text: a word
// wider than that, or more lines than a box has room for.
bool wrapPrompt(QLabel* label)
{
    // With wrapping off, the size hint is as wide as the longest line.
    label->setWordWrap(false);
    const int natural = label->sizeHint().width();
    const QFontMetrics fm(label->font());
    int widestWord = 0;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const QString& word : label->text().split(blanks, Qt::SkipEmptyParts))
        widestWord = qMax(widestWord, fm.horizontalAdvance(word));
    const int room = availableScreen().width() * 9 / 10;
    // On a screen 1920 wide, room is 1728 and the wrap width 1280. A natural width of 400 stays
    // 400; one of 3000 with short words becomes 1280; with a word of 1500 and no margin it becomes
    // 1502.
    const int width = qMin(natural, qMin(room, qMax(promptWrapWidth(), widestWord + 2 * label->margin() + 2)));
    label->setWordWrap(true);
    label->setFixedWidth(width);
    // Asked only once wrapping is on, since the height depends on the width just for wrapped text.
    const int height = label->heightForWidth(width);
    label->setMinimumHeight(qMin(height, availableScreen().height() * 3 / 4));
    // The same sum as in the width above, so a word counts as fitting exactly when the room did
    // not cut it short.
    return widestWord + 2 * label->margin() + 2 <= room && height <= promptHeightLimit();
}

// Past this length a prompt is not laid out as a label at all: it scrolls.
constexpr qsizetype kLabelPromptLength = 8000;

// A prompt too long for the box: read-only text at the prompt width, wrapped
// at words and inside a word wider than the box, scrolling within the height
// a box has room for.
QPlainTextEdit* scrolledPrompt(const QString& text, QWidget* box)
{
    auto* edit = new QPlainTextEdit(box);
    edit->setObjectName(QStringLiteral("prompt"));
    edit->setReadOnly(true);
    edit->setFrameShape(QFrame::NoFrame);
    // The edit and its viewport both take the window's colour role, so the text stands on the
    // box's background rather than in a field.
    edit->setBackgroundRole(QPalette::Window);
    edit->viewport()->setBackgroundRole(QPalette::Window);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    edit->setPlainText(text);
    // The scroll bar's width is reserved even when no bar appears, so the text keeps its width and
    // wraps the same either way.
    const int bar = edit->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, edit);
    const int margins = 2 * int(edit->document()->documentMargin()) + 2 * edit->frameWidth();
    int width = promptWrapWidth();
    // A longer text skips the measuring here and below, which would lay out all of it, and takes
    // the full prompt width and the height limit.
    if (text.size() <= kLabelPromptLength) {
        // Short lines: no wider than the widest of them.
        const QFontMetrics fm(edit->font());
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, fm.horizontalAdvance(line) + 1);
        width = qMin(width, widest);
    }
    edit->setFixedWidth(width + bar + margins);
    int height = promptHeightLimit();
    if (text.size() <= kLabelPromptLength) {
        // A short text with a long word: only as tall as its lines (and the
        // pixel below the last one the edit keeps free).
        QTextDocument doc;
        // A scratch document with the same font and wrap mode measures the height. Its margin is 0
        // because the edit's margins are added afterwards.
        doc.setDefaultFont(edit->font());
        doc.setDocumentMargin(0);
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(wrap);
        doc.setPlainText(text);
        doc.setTextWidth(width);
        // Rounded up so that a fraction of a pixel does not cut the last line: 52.5 with margins
        // of 8 gives 53 + 8 + 1 = 62.
        height = qMin(height, int(std::ceil(doc.size().height())) + margins + 1);
    }
    edit->setFixedHeight(height);
    edit->moveCursor(QTextCursor::Start);
    return edit;
}

// The message box: its size is its layout's, fixed; a long prompt scrolls. A button's letter alone presses it and Ctrl+C copies the text, as in a
// Windows message box.
class MessageDialog : public QDialog {
public:
    // Each button with the result it stands for; keyPressEvent looks through these for a letter.
    std::vector<std::pair<QPushButton*, int>> buttons;
    // The text Ctrl+C copies, with its line breaks already turned to LF.
    QString prompt;
    // Null when the prompt is a label; Page Up and Page Down then go on to QDialog.
    QPlainTextEdit* scrolled = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->matches(QKeySequence::Copy)) {
            QGuiApplication::clipboard()->setText(prompt);
            return;
        }
        // Page Up and Page Down scroll a long text from the buttons too.
        if (scrolled && (e->key() == Qt::Key_PageUp || e->key() == Qt::Key_PageDown) &&
            e->modifiers() == Qt::NoModifier) {
            scrolled->verticalScrollBar()->triggerAction(e->key() == Qt::Key_PageUp
                                                              ? QAbstractSlider::SliderPageStepSub
                                                              : QAbstractSlider::SliderPageStepAdd);
            return;
        }
        // Shift may be held; combinations with Alt, Ctrl or Meta are left to Qt, which handles Alt
        // and the letter itself.
        if (!(e->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
            for (auto& [button, result] : buttons) {
                // The shortcut of "&Yes" is Alt+Y, and key() leaves out the Alt, so a plain Y
                // matches. "OK" and "Cancel" have no access key; their empty sequence must be
                // ruled out before its first key is read.
                const QKeySequence key = button->shortcut();
                if (!key.isEmpty() && key[0].key() == Qt::Key(e->key())) {
                    // Shows the button going down and then emits clicked, so the box closes by the
                    // same path as with the mouse.
                    button->animateClick();
                    return;
                }
            }
        }
        // Enter and Escape get their usual meaning in a dialog here.
        QDialog::keyPressEvent(e);
    }
};

QStyle::StandardPixmap iconOf(int buttons)
{
    // Only the bits of 0x70 count; a value that is none of the three named gets the information
    // icon. The caller asks only when one of these bits is set.
    switch (buttons & 0x70) {
    case vbCritical: return QStyle::SP_MessageBoxCritical;
    case vbQuestion: return QStyle::SP_MessageBoxQuestion;
    case vbExclamation: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
    }
}
}  // namespace

int promptWrapWidth()
{
    return availableScreen().width() * 2 / 3;
}

MessageBoxWindow buildMessageBox(const QString& prompt, int buttons, const QString& caption)
{
    MessageBoxWindow w;
    auto dialog = std::make_unique<MessageDialog>();
    // The reference stays good when the pointer is moved at the end, because the dialog itself
    // stays where it is on the heap. The buttons' handlers rely on that.
    QDialog& box = *dialog;
    box.setWindowTitle(caption);
    // Qt::Widget is 0, so without vbSystemModal no flag is added.
    box.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint | ((buttons & vbSystemModal) ? Qt::WindowStaysOnTopHint : Qt::Widget));
    auto* grid = new QGridLayout(&box);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setHorizontalSpacing(2 * grid->horizontalSpacing());
    if (buttons & 0x70) {
        auto* icon = new QLabel(&box);
        icon->setObjectName(QStringLiteral("icon"));
        const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
        icon->setPixmap(box.style()->standardIcon(iconOf(buttons), nullptr, &box).pixmap(size, size));
        grid->addWidget(icon, 0, 0, Qt::AlignTop);
    }
    // The box sizes itself to its text: wrapped at the prompt width, as Windows
    // wraps it; a text the box cannot hold scrolls inside it.
    const QString lines = promptLines(prompt);
    const int lineSpacing = QFontMetrics(box.font()).lineSpacing();
    // A cheap test before any label is made: 100 lines of 16 pixels need 1600, which is over a
    // limit of 648, so such a prompt goes straight to the scrolling text.
    if (lines.size() <= kLabelPromptLength && (lines.count(QLatin1Char('\n')) + 1) * lineSpacing <= promptHeightLimit()) {
        w.prompt = new QLabel(lines, &box);
        w.prompt->setObjectName(QStringLiteral("prompt"));
        w.prompt->setTextFormat(Qt::PlainText);
        w.prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (wrapPrompt(w.prompt)) {
            grid->addWidget(w.prompt, 0, 1);
        } else {
            // The label is deleted and the pointer cleared, so the next block builds the scrolling
            // text. In the end exactly one of w.prompt and w.scrolled is set.
            delete w.prompt;
            w.prompt = nullptr;
        }
    }
    if (!w.prompt) {
        w.scrolled = scrolledPrompt(lines, &box);
        grid->addWidget(w.scrolled, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const ButtonSpec& b : buttonsFor(buttons & 0x0F)) {
        auto* button = new QPushButton(QString::fromLatin1(b.label), &box);
        // The result is captured by value because b ends with the loop pass; done() makes exec()
        // return it.
        QObject::connect(button, &QPushButton::clicked, &box, [&box, result = b.result] { box.done(result); });
        row->addWidget(button);
        w.buttons.emplace_back(button, b.result);
    }
    row->addStretch();
    grid->addLayout(row, 1, 0, 1, 2);
    // Wide enough for the caption, as a Windows box widens for its title: a
    // window manager draws it bold, beside the window's icon and three buttons.
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    // Four title-bar heights stand for the icon and the three buttons: a caption of 300 pixels
    // with a bar of 30 asks for 420.
    const int title = QFontMetrics(titleFont).horizontalAdvance(caption) +
        4 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &box);
    // The spacer lies in the same cells as the button row and has no height, so it only widens the
    // box, up to nine tenths of the screen.
    grid->addItem(new QSpacerItem(qMin(title, availableScreen().width() * 9 / 10), 0), 1, 0, 1, 2);
    // The same rule as in defaultResult(), so a script's fallback and the button Enter presses
    // agree. An index past the end means the first button.
    const size_t def = size_t((buttons & 0xF00) >> 8);
    QPushButton* initial = w.buttons[def < w.buttons.size() ? def : 0].first;
    initial->setDefault(true);
    initial->setFocus();
    w.closeResult = closeResult(buttons & 0x0F);
    // Filled in after the loop, when all the buttons exist. The dialog is handed over last, as the
    // local pointer is empty after the move.
    dialog->buttons = w.buttons;
    dialog->prompt = lines;
    dialog->scrolled = w.scrolled;
    w.box = std::move(dialog);
    return w;
}

InputBoxWindow::InputBoxWindow(const QString& promptText, const QString& caption, const QString& defaultText)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout(this);
    prompt = new QLabel(this);
    prompt->setObjectName(QStringLiteral("prompt"));
    prompt->setTextFormat(Qt::PlainText);
    prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    prompt->setText(promptLines(promptText));
    // The text must be set before this measures it. The result is not used: an input box keeps its
    // prompt as a label in every case.
    wrapPrompt(prompt);
    ok = new QPushButton(QStringLiteral("OK"), this);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Enter in the text field presses the default button and so accepts the text.
    ok->setDefault(true);
    auto* buttonsColumn = new QVBoxLayout;
    buttonsColumn->addWidget(ok);
    buttonsColumn->addWidget(cancel);
    buttonsColumn->addStretch();
    edit = new QLineEdit(defaultText, this);
    // The default text starts selected, so the first key typed replaces it.
    edit->selectAll();
    grid->addWidget(prompt, 0, 0);
    grid->addLayout(buttonsColumn, 0, 1);
    grid->addWidget(edit, 1, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    edit->setFocus();
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    const QString caption = title.isEmpty() ? appTitle() : title;
    // Only the answer's text is returned; its result is not looked at, so a script plays Cancel by
    // answering with an empty text. The fallback accepts the default text.
    if (DialogScript* s = DialogScript::active()) {
        DialogPrompt p;
        p.kind = DialogPrompt::Input;
        p.text = prompt;
        p.title = caption;
        p.buttons = vbOKCancel;
        p.defaultText = defaultText;
        DialogAnswer fallback;
        fallback.text = defaultText;
        return s->take(p, fallback).text;
    }
    // Unlike the script's fallback, this gives an empty string and not the default text, the same
    // as Cancel does.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QString();
    InputBoxWindow box(prompt, caption, defaultText);
    const ActivationReturn back;
    const OutsideStorageFaultScopes handlers;
    // OK on an empty field and Cancel both come back as an empty string; the caller cannot tell
    // them apart.
    return box.exec() == QDialog::Accepted ? box.edit->text() : QString();
}

// ---- DialogScript -----------------------------------------------------------

DialogScript::DialogScript(Report report) : report_(std::move(report))
{
    previous_ = activeScript();
    activeScript() = this;
}

DialogScript::~DialogScript()
{
    // The outer script is active again before the report runs, so a dialog shown by the callback
    // would go to that one.
    activeScript() = previous_;
    if (!answers_.empty() && report_)
        report_(QStringLiteral("%1 scripted dialog answer(s) were never used").arg(answers_.size()));
}

void DialogScript::answer(int result, const QString& expectText, std::function<void()> whileShown)
{
    // kind stays unset, which take() accepts for a message box or an input box but not for a file
    // or settings dialog.
    DialogAnswer a;
    a.result = result;
    a.expectText = expectText;
    a.whileShown = std::move(whileShown);
    answers_.push_back(a);
}

void DialogScript::answerInput(const QString& text, const QString& expectText)
{
    // kind is unset here too, so this answer also passes for a message box, which would then
    // return the result a DialogAnswer starts with.
    DialogAnswer a;
    a.text = text;
    a.expectText = expectText;
    answers_.push_back(a);
}

void DialogScript::answerOpen(const QString& path, const QString& expectText)
{
    answerPath(DialogPrompt::OpenFile, path, expectText);
}

void DialogScript::answerSave(const QString& path, const QString& expectText)
{
    answerPath(DialogPrompt::SaveFile, path, expectText);
}

void DialogScript::answerFolder(const QString& path, const QString& expectText)
{
    answerPath(DialogPrompt::Folder, path, expectText);
}

void DialogScript::answerPath(DialogPrompt::Kind kind, const QString& path, const QString& expectText)
{
    // With the kind set, take() gives the path only to that very dialog; an open answer does not
    // serve a save dialog.
    DialogAnswer a;
    a.kind = kind;
    a.text = path;
    a.expectText = expectText;
    answers_.push_back(a);
}

void DialogScript::answerPageSetup(int result, const QVariantMap& settings)
{
    answerSettings(DialogPrompt::PageSetup, result, settings);
}

void DialogScript::answerPrint(int result, const QVariantMap& settings)
{
    answerSettings(DialogPrompt::Print, result, settings);
}

void DialogScript::answerSettings(DialogPrompt::Kind kind, int result, const QVariantMap& settings)
{
    // expectText stays empty, so take() checks the kind alone and not the wording.
    DialogAnswer a;
    a.kind = kind;
    a.result = result;
    a.settings = settings;
    answers_.push_back(a);
}

void DialogScript::report(const QString& problem)
{
    if (report_)
        report_(problem);
}

DialogScript* DialogScript::active()
{
    return activeScript();
}

DialogAnswer DialogScript::take(const DialogPrompt& prompt, const DialogAnswer& fallback)
{
    // Recorded before anything can fail, so unexpected and wrongly answered dialogs are on the
    // list too.
    prompts_.push_back(prompt);
    if (answers_.empty()) {
        // The answerer is asked only once the queue is empty, and then nothing is reported as
        // unexpected.
        if (answerer_)
            return answerer_(prompt, fallback);
        if (report_)
            report_(QStringLiteral("unexpected dialog \"%1\": %2").arg(prompt.title, prompt.text));
        return fallback;
    }
    // Copied and removed before whileShown runs, so a dialog opened from there takes the next
    // answer and not this one again.
    DialogAnswer a = answers_.front();
    answers_.pop_front();
    // With a kind, it must be the prompt's own; without one, file and settings dialogs are
    // refused. A plain answer(vbYes) that meets an open dialog is reported and used up, and the
    // caller gets the fallback.
    if (a.kind ? *a.kind != prompt.kind : prompt.isFileDialog() || prompt.isSettingsDialog()) {
        report(QStringLiteral("dialog \"%1\" (%2) was given the answer for %3")
                   .arg(prompt.title, kindName(prompt.kind), a.kind ? kindName(*a.kind) : kindName(DialogPrompt::Message)));
        return fallback;
    }
    // Unexpected wording is only reported; the answer still holds. An empty expectText checks
    // nothing.
    if (!a.expectText.isEmpty() && !prompt.text.contains(a.expectText) && report_)
        report_(QStringLiteral("dialog \"%1\" was expected to say \"%2\"").arg(prompt.text, a.expectText));
    // Runs before the answer is returned, so the code that asked is still waiting, as it would be
    // with the box on the screen.
    if (a.whileShown)
        a.whileShown();
    return a;
}

}  // namespace platform::forms
