/*
 * Runs a test's action inside a modal window's own loop, then clears up after it. The action is
 * registered before show(), which may not return until the window closes.
 */
#include "modal_window.h"

#include "platform/forms/events.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace testsupport {

using platform::forms::Form;

void openModal(platform::forms::ModalScript& modals, const QString& formName, const std::function<void()>& show,
               const std::function<void(Form&)>& action)
{
    modals.onModal(formName, [action](Form& form) {
        makeReady(form);
        action(form);
    });
    show();
    // Deferred deletions are sent explicitly, because ordinary event processing may leave them
    // pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    platform::forms::doEvents();
}

void makeReady(Form& f)
{
    // A failed ASSERT leaves only this function, so openModal still runs the action.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);
    platform::forms::doEvents();
}

}  // namespace testsupport
