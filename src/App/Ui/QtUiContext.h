#pragma once

#include "App/Ui/IUiContext.h"

#include <memory>

class QObject;

namespace velmor {

// Posts to the event loop of the thread that made it (the UI thread). Work still queued
// when the context is destroyed is dropped; the context must outlive the threads that
// post to it.
class QtUiContext final : public IUiContext
{
public:
    QtUiContext();
    ~QtUiContext() override;

    void Post(std::function<void()> work) override;
    void PostLow(std::function<void()> work) override;

private:
    class Receiver;
    std::unique_ptr<Receiver> m_receiver;
};

} // namespace velmor
