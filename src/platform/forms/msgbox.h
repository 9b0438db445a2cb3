#pragma once
// MsgBox and InputBox with VB's constants and results, and the scripted answers
// that stand in for a person in tests (also for the file dialogs of
// common_dialog.h).

#include <QString>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace platform::forms {

// Buttons
constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5;
// Icons
constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
// Default button and modality
constexpr int vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512, vbDefaultButton4 = 768,
              vbApplicationModal = 0, vbSystemModal = 4096, vbMsgBoxSetForeground = 65536;
// Results
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;

// The application title MsgBox and InputBox use when no title is given (App.Title).
QString appTitle();
void setAppTitle(const QString& title);

// Shows a message box; returns the vb* result of the button pressed. Closing the
// box answers Cancel where there is one, else the only or first button.
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {});

// Shows an input box; returns the text entered, or "" when cancelled.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& defaultText = {});

// ---- scripted answers -------------------------------------------------------

struct DialogPrompt {
    enum Kind { Message, Input, Other, SaveFile, OpenFile, Folder, PageSetup, Print } kind = Message;
    QString text;  // a file dialog: the proposed file name; the folder browser: its prompt
    QString title;
    int buttons = 0;  // the full buttons argument (buttons + icon + default)
    QString filter{};  // a file dialog: its filter and first folder
    QString folder{};
    long flags = 0;  // a file dialog: its cdlOFN flags, filter index and default extension
    int filterIndex = 0;
    QString defaultExt{};
    QString defaultText{};  // an input box: the text it proposes
    bool isFileDialog() const { return kind == SaveFile || kind == OpenFile || kind == Folder; }
    bool isSettingsDialog() const { return kind == PageSetup || kind == Print; }
    int icon() const { return buttons & 0x70; }
    int buttonSet() const { return buttons & 0x0F; }
    int defaultButton() const { return buttons & 0xF00; }
};

struct DialogAnswer {
    int result = vbOK;  // for a message box
    QString text;       // for an input box or a file dialog ("" = cancelled)
    QVariantMap settings;  // for a page set-up or print dialog: what was chosen in it
    // Set for the answer of a file, page set-up or print dialog or the folder
    // browser: the kind it answers. Those dialogs take only such answers.
    std::optional<DialogPrompt::Kind> kind;
    // When set, the prompt must contain this text or the script reports it.
    QString expectText;
    // Runs while the dialog is up, before it is answered (what the screen
    // shows at that moment).
    std::function<void()> whileShown;
};

// While a script is active, every dialog takes the next queued answer and is
// recorded instead of being shown. A dialog with nothing queued is unexpected:
// the script reports it through the handler and answers the default.
class DialogScript {
public:
    using Report = std::function<void(const QString& problem)>;
    explicit DialogScript(Report report);
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void answer(int result, const QString& expectText = {}, std::function<void()> whileShown = {});
    void answerInput(const QString& text, const QString& expectText = {});
    // A file dialog (ShowOpen, ShowSave) or the folder browser: the path
    // chosen ("" cancels); a name without a folder lies in the dialog's first
    // folder. expectText is looked for in the proposed file name (the
    // browser: its prompt).
    void answerOpen(const QString& path, const QString& expectText = {});
    void answerSave(const QString& path, const QString& expectText = {});
    void answerFolder(const QString& path, const QString& expectText = {});
    // A page set-up or print dialog: vbOK with the settings chosen in it (by
    // the names that dialog gives them; the others stay), or vbCancel.
    void answerPageSetup(int result, const QVariantMap& settings = {});
    void answerPrint(int result, const QVariantMap& settings = {});

    // Answers each dialog that finds nothing queued, instead of reporting it:
    // given the prompt and the answer its default button or proposal gives.
    using Answerer = std::function<DialogAnswer(const DialogPrompt& prompt, const DialogAnswer& fallback)>;
    void setAnswerer(Answerer answerer) { answerer_ = std::move(answerer); }

    const std::vector<DialogPrompt>& prompts() const { return prompts_; }
    size_t pending() const { return answers_.size(); }

    // Used by the dialogs themselves.
    static DialogScript* active();
    DialogAnswer take(const DialogPrompt& prompt, const DialogAnswer& fallback);
    void report(const QString& problem);

private:
    void answerPath(DialogPrompt::Kind kind, const QString& path, const QString& expectText);
    void answerSettings(DialogPrompt::Kind kind, int result, const QVariantMap& settings);
    Report report_;
    Answerer answerer_;
    std::deque<DialogAnswer> answers_;
    std::vector<DialogPrompt> prompts_;
    DialogScript* previous_ = nullptr;
};

}  // namespace platform::forms
