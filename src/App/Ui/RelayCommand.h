#pragma once

#include "App/Ui/Command.h"

#include <functional>

namespace velmor {

// A command that runs a function synchronously.
class RelayCommand final : public Command
{
    Q_OBJECT

public:
    using Action = std::function<void(const QVariant& parameter)>;
    using Predicate = std::function<bool(const QVariant& parameter)>;

    // Without a predicate the command can always run.
    explicit RelayCommand(Action execute, Predicate canExecute = {}, QObject* parent = nullptr);

    bool CanExecute(const QVariant& parameter) const override;
    using Command::CanExecute;
    // Runs the action whatever CanExecute says: a view asks CanExecute before it offers
    // the command, and the action guards what it must.
    void Execute(const QVariant& parameter = QVariant()) override;

private:
    Action m_execute;
    Predicate m_canExecute;
};

} // namespace velmor
