#include "common/settle/Settle.h"

#include "Foundation/WorkInFlight.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThreadPool>
#include <QTimer>

namespace velmor::test {

namespace {

// A round that handled nothing may still have missed a timer that fell due during it;
// this many quiet rounds in a row mean settled.
constexpr int QuietRounds = 3;
// While work is in flight the loop waits for events; a timer wakes it this often to look
// at the deadline again.
constexpr int InFlightWakeMs = 20;

} // namespace

bool Settle(QDeadlineTimer deadline)
{
    QThreadPool* pool = QThreadPool::globalInstance();
    int quiet = 0;
    while (!deadline.hasExpired()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const bool handled = QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
        if (pool->activeThreadCount() > 0) {
            // Waits on the pool's own condition, not a fixed pause.
            pool->waitForDone(10);
            quiet = 0;
            continue;
        }
        if (WorkInFlight::Count() > 0) {
            // A child process or the object reader answers through the event loop.
            QTimer wake;
            wake.start(InFlightWakeMs);
            QCoreApplication::eventDispatcher()->processEvents(QEventLoop::WaitForMoreEvents);
            quiet = 0;
            continue;
        }
        quiet = handled ? 0 : quiet + 1;
        if (quiet >= QuietRounds)
            return true;
    }
    return false;
}

} // namespace velmor::test
