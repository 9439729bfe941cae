#include "App/Ui/AsyncRelayCommand.h"

#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"

#include <QPointer>

namespace velmor {

AsyncRelayCommand::AsyncRelayCommand(Function execute, Predicate canExecute, QObject* parent)
    : Command(parent)
    , m_execute(std::move(execute))
    , m_canExecute(std::move(canExecute))
{
}

AsyncRelayCommand::~AsyncRelayCommand()
{
    if (m_run)
        m_run->request_stop();
}

bool AsyncRelayCommand::CanExecute(const QVariant& parameter) const
{
    return !m_run && (!m_canExecute || m_canExecute(parameter));
}

void AsyncRelayCommand::Execute(const QVariant& parameter)
{
    if (!m_run)
        Detach(ExecuteAsync(parameter));
}

QCoro::Task<> AsyncRelayCommand::ExecuteAsync(QVariant parameter)
{
    if (m_run || !m_execute)
        co_return;
    auto run = std::make_shared<std::stop_source>();
    SetRun(run);
    // The command may be destroyed while the run is suspended: after the await, `this` is
    // reached only through the guard. The function is copied into this frame so that the
    // closure a coroutine lambda runs in outlives the run.
    QPointer<AsyncRelayCommand> self(this);
    const Function execute = m_execute;
    std::exception_ptr failure;
    try {
        QCoro::Task<> task = execute(std::move(parameter), run->get_token());
        co_await task;
    } catch (const OperationCanceledException&) {
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && self->m_run == run)
        self->SetRun(nullptr);
    if (failure)
        std::rethrow_exception(failure);
}

void AsyncRelayCommand::Cancel()
{
    if (m_run)
        m_run->request_stop();
}

void AsyncRelayCommand::SetRun(std::shared_ptr<std::stop_source> run)
{
    m_run = std::move(run);
    emit IsRunningChanged();
    emit CanExecuteChanged();
}

} // namespace velmor
