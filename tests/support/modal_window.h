#pragma once
// A window under test shown modally and handed to the test ready for input.

#include "platform/forms/form.h"
#include "platform/forms/modal_script.h"

#include <QString>
#include <functional>

namespace testsupport {

// Shows a modal window through show() and runs action on it once it is shown
// and active; an action that leaves it open is reported. The closed window
// goes before anything else is shown.
void openModal(platform::forms::ModalScript& modals, const QString& formName, const std::function<void()>& show,
               const std::function<void(platform::forms::Form&)>& action);
// Waits until the window is shown and makes it active, so the focus moves as a
// user's clicks move it.
void makeReady(platform::forms::Form& f);

}  // namespace testsupport
