#pragma once

#include <QObject>

namespace velmor {

// Tells its owner that something in a clone may have changed, so that the owner lists the
// changes again. `Changed` carries no detail; subscribers must not assume the thread it
// arrives on and post to their own context.
class IRepositoryWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~IRepositoryWatcher() override = default;

    // Stops watching; `Changed` is not raised afterwards. The owner calls it once.
    virtual void Dispose() = 0;

signals:
    void Changed();
};

} // namespace velmor
