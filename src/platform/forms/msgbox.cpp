#include "platform/forms/msgbox.h"

#include "platform/forms/boxes.h"

#include "platform/os.h"
#include "platform/passed_faults.h"

#include <QApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace platform::forms {

namespace {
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
    QMessageBox::ButtonRole role;
};

std::vector<ButtonSpec> buttonsFor(int set)
{
    switch (set) {
    case vbOKCancel: return {{vbOK, "OK", QMessageBox::AcceptRole}, {vbCancel, "Cancel", QMessageBox::RejectRole}};
    case vbAbortRetryIgnore:
        return {{vbAbort, "&Abort", QMessageBox::RejectRole},
                {vbRetry, "&Retry", QMessageBox::AcceptRole},
                {vbIgnore, "&Ignore", QMessageBox::AcceptRole}};
    case vbYesNoCancel:
        return {{vbYes, "&Yes", QMessageBox::YesRole},
                {vbNo, "&No", QMessageBox::NoRole},
                {vbCancel, "Cancel", QMessageBox::RejectRole}};
    case vbYesNo: return {{vbYes, "&Yes", QMessageBox::YesRole}, {vbNo, "&No", QMessageBox::NoRole}};
    case vbRetryCancel:
        return {{vbRetry, "&Retry", QMessageBox::AcceptRole}, {vbCancel, "Cancel", QMessageBox::RejectRole}};
    default: return {{vbOK, "OK", QMessageBox::AcceptRole}};
    }
}

// The answer a closed box gives: Cancel when there is one, else the only button.
int closeResult(int set)
{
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

int defaultResult(int buttons)
{
    const auto specs = buttonsFor(buttons & 0x0F);
    const size_t idx = size_t((buttons & 0xF00) >> 8);
    return specs[idx < specs.size() ? idx : 0].result;
}
}  // namespace

QString appTitle()
{
    return titleStore().isEmpty() ? os::exeName() : titleStore();
}

void setAppTitle(const QString& title)
{
    titleStore() = title;
}

int MsgBox(const QString& prompt, int buttons, const QString& title)
{
    const QString caption = title.isEmpty() ? appTitle() : title;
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
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return defaultResult(buttons);

    MessageBoxWindow w = buildMessageBox(prompt, buttons, caption);
    {
        const OutsideStorageFaultScopes handlers;
        w.box->exec();
    }
    for (auto& [btn, result] : w.buttons) {
        if (w.box->clickedButton() == btn)
            return result;
    }
    return w.closeResult;
}

namespace {
QRect availableScreen()
{
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A label's text, wrapped at the prompt width: as wide as its longest line
// needs, no wider.
void wrapPrompt(QLabel* label)
{
    label->setWordWrap(false);
    const int natural = label->sizeHint().width();
    label->setWordWrap(true);
    label->setFixedWidth(qMin(natural, promptWrapWidth()));
    label->setMinimumHeight(qMin(label->heightForWidth(label->width()), availableScreen().height() * 3 / 4));
}

// Qt's box fixes its own size when shown, with limits of its own; it takes
// at least what its wrapped prompt needs.
class WrappedMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        const QSize need = layout()->totalMinimumSize().expandedTo(size());
        if (need != size())
            setFixedSize(need);
    }
};
}  // namespace

int promptWrapWidth()
{
    return availableScreen().width() * 2 / 3;
}

MessageBoxWindow buildMessageBox(const QString& prompt, int buttons, const QString& caption)
{
    MessageBoxWindow w;
    w.box = std::make_unique<WrappedMessageBox>();
    QMessageBox& box = *w.box;
    box.setWindowTitle(caption);
    box.setText(prompt);
    box.setTextFormat(Qt::PlainText);
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    // The box sizes itself to its text: wrapped at the prompt width, as Windows wraps it.
    if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        wrapPrompt(label);
    const auto specs = buttonsFor(buttons & 0x0F);
    for (const ButtonSpec& b : specs)
        w.buttons.emplace_back(box.addButton(QString::fromLatin1(b.label), b.role), b.result);
    const size_t def = size_t((buttons & 0xF00) >> 8);
    box.setDefaultButton(w.buttons[def < w.buttons.size() ? def : 0].first);
    w.closeResult = closeResult(buttons & 0x0F);
    for (auto& [btn, result] : w.buttons) {
        if (result == w.closeResult)
            box.setEscapeButton(btn);
    }
    if (buttons & vbSystemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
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
    QString shown = promptText;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    prompt->setText(shown);
    wrapPrompt(prompt);
    ok = new QPushButton(QStringLiteral("OK"), this);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok->setDefault(true);
    auto* buttonsColumn = new QVBoxLayout;
    buttonsColumn->addWidget(ok);
    buttonsColumn->addWidget(cancel);
    buttonsColumn->addStretch();
    edit = new QLineEdit(defaultText, this);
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
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QString();
    InputBoxWindow box(prompt, caption, defaultText);
    const OutsideStorageFaultScopes handlers;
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
    activeScript() = previous_;
    if (!answers_.empty() && report_)
        report_(QStringLiteral("%1 scripted dialog answer(s) were never used").arg(answers_.size()));
}

void DialogScript::answer(int result, const QString& expectText, std::function<void()> whileShown)
{
    DialogAnswer a;
    a.result = result;
    a.expectText = expectText;
    a.whileShown = std::move(whileShown);
    answers_.push_back(a);
}

void DialogScript::answerInput(const QString& text, const QString& expectText)
{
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
    prompts_.push_back(prompt);
    if (answers_.empty()) {
        if (report_)
            report_(QStringLiteral("unexpected dialog \"%1\": %2").arg(prompt.title, prompt.text));
        return fallback;
    }
    DialogAnswer a = answers_.front();
    answers_.pop_front();
    if (a.kind ? *a.kind != prompt.kind : prompt.isFileDialog() || prompt.isSettingsDialog()) {
        report(QStringLiteral("dialog \"%1\" (%2) was given the answer for %3")
                   .arg(prompt.title, kindName(prompt.kind), a.kind ? kindName(*a.kind) : kindName(DialogPrompt::Message)));
        return fallback;
    }
    if (!a.expectText.isEmpty() && !prompt.text.contains(a.expectText) && report_)
        report_(QStringLiteral("dialog \"%1\" was expected to say \"%2\"").arg(prompt.text, a.expectText));
    if (a.whileShown)
        a.whileShown();
    return a;
}

}  // namespace platform::forms
