/*
 * Stands in for the user in tests of modal windows and pop-up menus. Steps and menu choices wait
 * in two separate queues, each used from the front; drive() takes a step for a form being shown,
 * takeMenuChoice() a choice for a menu. A mismatch goes to the report callback and the run carries
 * on. Scripts nest through previous_, so they must be destroyed in the reverse order of their
 * making.
 */
#include "platform/forms/modal_script.h"

#include "platform/forms/form.h"

#include <QPointer>
#include <exception>

namespace platform::forms {

namespace {
ModalScript*& activeScript()
{
    static ModalScript* s = nullptr;
    return s;
}
}  // namespace

ModalScript::ModalScript(Report report) : report_(std::move(report))
{
    previous_ = activeScript();
    activeScript() = this;
}

ModalScript::~ModalScript()
{
    activeScript() = previous_;
    if (pending() && report_)
        report_(QStringLiteral("%1 scripted modal step(s) were never used").arg(pending()));
}

ModalScript* ModalScript::active()
{
    return activeScript();
}

void ModalScript::onModal(const QString& formName, Action action)
{
    actions_.push_back({formName, std::move(action)});
}

void ModalScript::chooseMenu(const QString& menuName, const QString& itemName)
{
    menus_.emplace_back(menuName, itemName);
}

void ModalScript::report(const QString& problem)
{
    if (report_)
        report_(problem);
}

void ModalScript::drive(Form* form)
{
    // The action may delete the form; the guarded pointer then reads null.
    QPointer<Form> f(form);
    const QString name = form->objectName();
    shown_.push_back(name);
    if (actions_.empty()) {
        report(QStringLiteral("unexpected modal window \"%1\"").arg(name));
    } else {
        // The step leaves the queue before it runs, so a modal form opened by the action gets the
        // next step. A wrong name is reported, but the action still runs.
        Step step = std::move(actions_.front());
        actions_.pop_front();
        if (step.name != name)
            report(QStringLiteral("modal window \"%1\" shown where \"%2\" was expected").arg(name, step.name));
        try {
            step.action(*form);
        } catch (const std::exception& e) {
            report(QStringLiteral("modal step for \"%1\" threw: %2").arg(name, QString::fromLocal8Bit(e.what())));
        }
        // Deleted, hidden or unloaded all count as closed by the action.
        if (!f || !f->isVisible() || !f->isLoaded())
            return;
        report(QStringLiteral("modal window \"%1\" was left open").arg(name));
    }
    // When Unload returns false the form is hidden instead, so it does not stay open.
    if (f && !f->Unload(vbFormCode))
        f->Hide();
}

QString ModalScript::takeMenuChoice(const QString& menuName)
{
    if (menus_.empty()) {
        report(QStringLiteral("unexpected pop-up menu \"%1\"").arg(menuName));
        return {};
    }
    // Copied out before the pop, which would destroy the strings. With a wrong menu name the item
    // is still returned after the report.
    auto [menu, item] = menus_.front();
    menus_.pop_front();
    if (menu != menuName)
        report(QStringLiteral("pop-up menu \"%1\" shown where \"%2\" was expected").arg(menuName, menu));
    return item;
}

}  // namespace platform::forms
