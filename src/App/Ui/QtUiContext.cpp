/*
 * Carries functions to the UI thread as Qt events. Post and PostLow wrap the work in a WorkEvent
 * and queue it for the receiver, whose event method runs it on the thread the receiver was made
 * on.
 */
#include "App/Ui/QtUiContext.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace velmor {

namespace {

class WorkEvent final : public QEvent
{
public:
    static QEvent::Type EventType()
    {
        // Registered once, on first use; a static local is initialised thread-safely, so any
        // posting thread may come first.
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    explicit WorkEvent(std::function<void()> work)
        : QEvent(EventType())
        , Work(std::move(work))
    {
    }

    std::function<void()> Work;
};

} // namespace

// An event target rather than QMetaObject::invokeMethod, which cannot choose the priority.
class QtUiContext::Receiver final : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() != WorkEvent::EventType())
            return QObject::event(event);
        static_cast<WorkEvent*>(event)->Work();
        return true;
    }
};

QtUiContext::QtUiContext()
    : m_receiver(std::make_unique<Receiver>())
{
}

QtUiContext::~QtUiContext() = default;

void QtUiContext::Post(std::function<void()> work)
{
    // postEvent takes ownership of the event, which must therefore be on the heap, and may be
    // called from any thread.
    QCoreApplication::postEvent(m_receiver.get(), new WorkEvent(std::move(work)), Qt::NormalEventPriority);
}

void QtUiContext::PostLow(std::function<void()> work)
{
    QCoreApplication::postEvent(m_receiver.get(), new WorkEvent(std::move(work)), Qt::LowEventPriority);
}

} // namespace velmor
