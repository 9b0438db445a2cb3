#pragma once
// The test hook for modal windows, as DialogScript is for message boxes: while
// a script is active, each form shown modally gets the next queued action,
// which acts on the form (fills it, presses its buttons) and closes it, so the
// code after the modal show runs on. A modal form with nothing queued, or one
// an action leaves open, is reported and closed: a test never hangs on it.

#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace platform::forms {

class Form;

class ModalScript {
public:
    using Report = std::function<void(const QString& problem)>;
    using Action = std::function<void(Form& form)>;
    explicit ModalScript(Report report);
    ~ModalScript();
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    // Acts on the next modal form, which must have this name.
    void onModal(const QString& formName, Action action);
    // Chooses an item of the next pop-up menu ("" chooses nothing).
    void chooseMenu(const QString& menuName, const QString& itemName);

    // The names of the modal forms shown, in order.
    const std::vector<QString>& shown() const { return shown_; }
    size_t pending() const { return actions_.size() + menus_.size(); }

    static ModalScript* active();
    // Used by the forms layer.
    void drive(Form* form);
    QString takeMenuChoice(const QString& menuName);
    void report(const QString& problem);

private:
    struct Step {
        QString name;
        Action action;
    };
    Report report_;
    std::deque<Step> actions_;
    std::deque<std::pair<QString, QString>> menus_;
    std::vector<QString> shown_;
    ModalScript* previous_ = nullptr;
};

}  // namespace platform::forms
