#pragma once

#include "App/Ui/Command.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <stop_token>

namespace velmor {

// A command that runs a coroutine. It reports that it runs (IsRunning), cannot run while
// it runs (CanExecute is false and Execute does nothing; a second run is never queued),
// and can be cancelled. Cancellation ends a run silently; any other failure of a run
// started by Execute goes to the unobserved-failure handler (see Detach).
class AsyncRelayCommand final : public Command
{
    Q_OBJECT
    Q_PROPERTY(bool IsRunning READ IsRunning NOTIFY IsRunningChanged)

public:
    using Function = std::function<QCoro::Task<>(QVariant parameter, std::stop_token stopToken)>;
    using Predicate = std::function<bool(const QVariant& parameter)>;

    explicit AsyncRelayCommand(Function execute, Predicate canExecute = {}, QObject* parent = nullptr);
    // Cancels a run in progress; the run's coroutine finishes on its own.
    ~AsyncRelayCommand() override;

    bool CanExecute(const QVariant& parameter) const override;
    using Command::CanExecute;
    // Starts a run unless one is in progress; does not wait for it.
    void Execute(const QVariant& parameter = QVariant()) override;
    // Runs and waits for the run; ends at once when a run is already in progress.
    // Rethrows the run's failure, except cancellation, which ends it normally.
    QCoro::Task<> ExecuteAsync(QVariant parameter);

    bool IsRunning() const { return m_run != nullptr; }
    // Asks the current run to stop (through its stop token).
    Q_INVOKABLE void Cancel();

signals:
    void IsRunningChanged();

private:
    void SetRun(std::shared_ptr<std::stop_source> run);

    Function m_execute;
    Predicate m_canExecute;
    std::shared_ptr<std::stop_source> m_run;
};

} // namespace velmor
