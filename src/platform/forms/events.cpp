/*
 * Pumps the Qt event loop for code that has to wait in place, and holds guards whose effect lasts
 * as long as the object lives. waitUntil checks its condition between calls of waitForEvents,
 * which returns early once events were handled. The guards act in their constructors and undo it
 * in their destructors, so they belong on the stack around the wait or question they cover.
 */
#include "platform/forms/events.h"

#include "platform/passed_faults.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QWidget>

namespace platform::forms {

void doEvents()
{
    const OutsideStorageFaultScopes handlers;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void waitForEvents(int maxMs)
{
    const OutsideStorageFaultScopes handlers;
    if (!QCoreApplication::instance()) {
        // A negative maxMs counts as 0, since cast to unsigned as it stands it would become a huge
        // sleep.
        QThread::msleep(static_cast<unsigned long>(qMax(maxMs, 0)));
        return;
    }
    QCoreApplication::sendPostedEvents();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) {
        QThread::msleep(static_cast<unsigned long>(qMax(maxMs, 0)));
        return;
    }
    // One non-blocking pass first: when it handled something, return at once.
    if (dispatcher->processEvents(QEventLoop::AllEvents))
        return;
    if (maxMs <= 0)
        return;
    // Nothing pending: block until any event or the timer wakes the loop.
    QTimer wake;
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    wake.start(maxMs);
    dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
}

bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done())
            return true;
        qint64 left = 10;
        if (timeoutMs >= 0) {
            // With a time-out of 25 ms and no events the waits are about 10, 10 and 5 ms, then
            // done() is asked a last time.
            left = timeoutMs - clock.elapsed();
            if (left <= 0)
                return done();
        }
        waitForEvents(static_cast<int>(qMin<qint64>(left, 10)));
    }
}

namespace {
// A count, not a flag, so that nested holds end only with the outermost.
int linksHeld = 0;
}  // namespace

LinksHeld::LinksHeld()
{
    ++linksHeld;
}

LinksHeld::~LinksHeld()
{
    --linksHeld;
}

bool LinksHeld::active()
{
    return linksHeld > 0;
}

ShownWindowsDisabled::ShownWindowsDisabled()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isEnabled()) {
            w->setEnabled(false);
            disabled_.append(w);
        }
    }
}

ShownWindowsDisabled::~ShownWindowsDisabled()
{
    // Windows that were already disabled are not in the list and stay disabled.
    for (QWidget* w : disabled_)
        w->setEnabled(true);
}

ActivationReturn::ActivationReturn(QWidget* owner)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    owner_ = owner ? owner->window() : nullptr;
    before_ = QApplication::activeWindow();
}

ActivationReturn::~ActivationReturn()
{
    // A window destroyed meanwhile reads as null here, so the next candidate gets its turn.
    for (QWidget* w : {owner_.data(), before_.data()}) {
        if (w && w->isVisible() && !w->isMinimized()) {
            w->activateWindow();
            return;
        }
    }
}

}  // namespace platform::forms
