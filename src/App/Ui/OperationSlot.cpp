/*
 * Hands out numbered runs and keeps only the latest. Start stops the previous run before storing
 * the new one, and IsCurrent compares both the id and the stop state.
 */
#include "App/Ui/OperationSlot.h"

namespace velmor {

namespace {

struct ForwardStop
{
    std::stop_source Target;
    void operator()() const { Target.request_stop(); }
};

} // namespace

struct OperationSlot::Current
{
    // A caller token that has already stopped runs the callback right here, so the run begins
    // stopped.
    Current(std::uint64_t id, const std::stop_token& callerToken)
        : Id(id)
        , FromCaller(callerToken, ForwardStop{Source})
    {
    }

    std::uint64_t Id;
    std::stop_source Source;
    // Declared after Source, so it is gone before the source it forwards to.
    std::stop_callback<ForwardStop> FromCaller;
};

OperationSlot::OperationSlot() = default;

OperationSlot::~OperationSlot()
{
    Stop();
}

OperationRun OperationSlot::Start(std::stop_token callerToken)
{
    Stop();
    m_current = std::make_unique<Current>(++m_lastId, callerToken);
    return OperationRun(m_current->Id, m_current->Source.get_token());
}

void OperationSlot::Stop()
{
    // The slot is emptied first because request_stop runs stop callbacks synchronously, and those
    // may call back into it.
    if (auto current = std::move(m_current))
        current->Source.request_stop();
}

bool OperationSlot::IsCurrent(const OperationRun& run) const
{
    return m_current && run.m_id == m_current->Id && !run.m_token.stop_requested();
}

} // namespace velmor
