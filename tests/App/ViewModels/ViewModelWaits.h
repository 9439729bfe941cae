#pragma once

#include "App/Ui/ObservableObject.h"

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace velmor::test {

// Runs the event loop until `done` holds, checking it after each change that `model`
// announces; false when it still does not hold after the time-out.
inline bool WaitUntil(ObservableObject* model, const std::function<bool()>& done, int timeoutMs = 20'000)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    const QMetaObject::Connection changed = QObject::connect(model, &ObservableObject::PropertyChanged, &loop, [&] {
        if (done())
            loop.quit();
    });
    timeout.start(timeoutMs);
    loop.exec();
    QObject::disconnect(changed);
    return done();
}

} // namespace velmor::test
