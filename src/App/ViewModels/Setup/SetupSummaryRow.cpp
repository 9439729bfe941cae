/*
 * Keeps a step number with a callback and offers one command, held in a member, that passes the
 * number to the callback when run.
 */
#include "App/ViewModels/Setup/SetupSummaryRow.h"

#include "App/Ui/RelayCommand.h"

namespace velmor {

SetupSummaryRow::SetupSummaryRow(QString name, int step, std::function<void(int step)> go, QObject* parent)
    : ObservableObject(parent)
    , m_name(std::move(name))
    , m_step(step)
    , m_go(std::move(go))
{
}

Command* SetupSummaryRow::ChangeCommand()
{
    return CommandOnce(m_changeCommand, [this] { return new RelayCommand([this](const QVariant&) { m_go(m_step); }); });
}

} // namespace velmor
