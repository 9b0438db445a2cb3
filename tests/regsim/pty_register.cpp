// The register's transport on a pseudo-terminal: the master side read into
// the engine, the engine's answers written back, paced at a line rate when
// one is set.

#include "regsim.h"

#include "pseudo_terminal.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cmath>
#include <unistd.h>

namespace regsim {

PtyRegister::PtyRegister(int type, int number, QObject* parent) : RegisterEngine(type, number, parent)
{
    setOutput([this](const QByteArray& bytes) {
        out_ += bytes;
        flushOut();
    });
}

PtyRegister::~PtyRegister()
{
    readNotifier_.reset();
    writeNotifier_.reset();
    if (slaveFd_ >= 0)
        ::close(slaveFd_);
    if (masterFd_ >= 0)
        ::close(masterFd_);
}

bool PtyRegister::open()
{
    // Holding the slave side open keeps the master from reading EIO while the
    // program has the port closed.
    if (!openPseudoTerminal(masterFd_, slaveFd_, slavePath_))
        return false;

    readNotifier_ = std::make_unique<QSocketNotifier>(masterFd_, QSocketNotifier::Read);
    connect(readNotifier_.get(), &QSocketNotifier::activated, this, &PtyRegister::readInput);
    writeNotifier_ = std::make_unique<QSocketNotifier>(masterFd_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    connect(writeNotifier_.get(), &QSocketNotifier::activated, this, &PtyRegister::flushOut);
    paceTimer_ = std::make_unique<QTimer>();
    // A UART with a 16-byte FIFO hands a 9600-baud line over about every 10 ms.
    paceTimer_->setInterval(10);
    paceTimer_->setTimerType(Qt::PreciseTimer);
    connect(paceTimer_.get(), &QTimer::timeout, this, &PtyRegister::flushOut);
    return true;
}

void PtyRegister::readInput()
{
    feed(readWaiting(masterFd_));
}

void PtyRegister::flushOut()
{
    if (out_.isEmpty()) {
        paceTimer_->stop();
        writeNotifier_->setEnabled(false);
        credit_ = 0;
        return;
    }
    qsizetype allowed = out_.size();
    if (baud_ > 0) {
        if (!paceTimer_->isActive()) {
            paceClock_.start();
            credit_ = 1;  // the first character goes at once
            paceTimer_->start();
        } else {
            credit_ += double(paceClock_.nsecsElapsed()) / 1e9 * (baud_ / 10.0);
            paceClock_.restart();
        }
        allowed = qMin<qsizetype>(allowed, qsizetype(credit_));
    }
    if (allowed <= 0)
        return;
    const ssize_t n = ::write(masterFd_, out_.constData(), size_t(allowed));
    if (n > 0) {
        out_.remove(0, n);
        bytesSent_ += n;
        credit_ -= double(n);
    }
    writeNotifier_->setEnabled(baud_ == 0 && !out_.isEmpty());
    if (baud_ > 0) {
        if (out_.isEmpty()) {
            paceTimer_->stop();
            credit_ = 0;
        } else {
            // The tail of a frame goes when its line time is up, not at the next tick.
            const double cps = baud_ / 10.0;
            const double needMs = (double(out_.size()) - credit_) / cps * 1000.0;
            paceTimer_->start(int(qBound(1.0, std::ceil(needMs), 10.0)));
        }
    }
}

}  // namespace regsim
