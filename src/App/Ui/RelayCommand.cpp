/*
 * Forwards the command's two questions to stored functions, either of which may be empty: no
 * predicate means yes, no action means Execute does nothing.
 */
#include "App/Ui/RelayCommand.h"

namespace velmor {

RelayCommand::RelayCommand(Action execute, Predicate canExecute, QObject* parent)
    : Command(parent)
    , m_execute(std::move(execute))
    , m_canExecute(std::move(canExecute))
{
}

bool RelayCommand::CanExecute(const QVariant& parameter) const
{
    return !m_canExecute || m_canExecute(parameter);
}

void RelayCommand::Execute(const QVariant& parameter)
{
    if (m_execute)
        m_execute(parameter);
}

} // namespace velmor
