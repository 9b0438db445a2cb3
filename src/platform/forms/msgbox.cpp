#include "platform/forms/msgbox.h"

#include "platform/os.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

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

    QMessageBox box;
    box.setWindowTitle(caption);
    box.setText(prompt);
    switch (buttons & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const auto specs = buttonsFor(buttons & 0x0F);
    std::vector<std::pair<QPushButton*, int>> made;
    for (const ButtonSpec& b : specs)
        made.emplace_back(box.addButton(QString::fromLatin1(b.label), b.role), b.result);
    const size_t def = size_t((buttons & 0xF00) >> 8);
    box.setDefaultButton(made[def < made.size() ? def : 0].first);
    const int onClose = closeResult(buttons & 0x0F);
    for (auto& [btn, result] : made) {
        if (result == onClose)
            box.setEscapeButton(btn);
    }
    if (buttons & vbSystemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    for (auto& [btn, result] : made) {
        if (box.clickedButton() == btn)
            return result;
    }
    return onClose;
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
        DialogAnswer fallback;
        fallback.text = defaultText;
        return s->take(p, fallback).text;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return QString();
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString ShowSaveDialog(const SaveFileRequest& request)
{
    QString chosen;
    if (DialogScript* s = DialogScript::active()) {
        DialogPrompt p{DialogPrompt::SaveFile, request.fileName, request.title, vbOKCancel,
                       request.filter,         request.initDir};
        chosen = s->take(p, DialogAnswer{}).text;
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // "(*.CSV) | *.csv" becomes Qt's "(*.CSV) (*.csv)".
        QString filter;
        const QStringList parts = request.filter.split(QLatin1Char('|'));
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            filter += (filter.isEmpty() ? QString() : QStringLiteral(";;")) + parts[i].trimmed() +
                QStringLiteral(" (") + parts[i + 1].trimmed() + QLatin1Char(')');
        chosen = QFileDialog::getSaveFileName(nullptr, request.title, QDir(request.initDir).filePath(request.fileName),
                                              filter, nullptr, QFileDialog::DontConfirmOverwrite);
    }
    if (chosen.isEmpty())
        return QString();
    if (request.overwritePrompt && QFileInfo::exists(chosen)) {
        const QString prompt =
            QFileInfo(chosen).fileName() + QStringLiteral(" already exists.\nDo you want to replace it?");
        if (MsgBox(prompt, vbYesNo + vbExclamation, request.title) != vbYes)
            return QString();
    }
    return chosen;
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
    if (!a.expectText.isEmpty() && !prompt.text.contains(a.expectText) && report_)
        report_(QStringLiteral("dialog \"%1\" was expected to say \"%2\"").arg(prompt.text, a.expectText));
    if (a.whileShown)
        a.whileShown();
    return a;
}

}  // namespace platform::forms
