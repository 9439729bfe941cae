/*
 * Drives one agent's button on the setup wizard: an agent that is absent gets its command shown,
 * one that is present gets the skill installed. The texts are worked out on demand from the
 * presence flag, the installed flag and the last error, so the setters must announce Status and
 * ActionLabel along with their own field. An install ends either in an error, which leaves the
 * button enabled, or in the installed flag, which disables it.
 */
#include "App/ViewModels/Setup/SetupAgent.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/ViewModels/Setup/SetupChoice.h"
#include "Foundation/IOException.h"

namespace velmor {

SetupAgent::SetupAgent(QString id, QString name, bool isPresent, bool isInstalled, InstallAction install, ShowCommandAction showCommand,
                       QObject* parent)
    : ObservableObject(parent)
    , m_id(std::move(id))
    , m_name(std::move(name))
    , m_isPresent(isPresent)
    , m_isInstalled(isInstalled)
    , m_install(std::move(install))
    , m_showCommand(std::move(showCommand))
{
}

QString SetupAgent::Badge() const
{
    return m_id == QLatin1String("claude") ? QStringLiteral("CC") : QStringLiteral("CX");
}

QString SetupAgent::Status() const
{
    // A failed install outranks the other states, so its reason stays visible until a later try
    // succeeds.
    if (m_error)
        return *m_error;
    if (m_isInstalled)
        return QStringLiteral("Skill installed");
    return m_isPresent ? QStringLiteral("Found on this computer") : QStringLiteral("Not found on this computer");
}

QString SetupAgent::ActionLabel() const
{
    if (m_isInstalled)
        return QStringLiteral("Installed");
    return m_isPresent ? QStringLiteral("Install skill") : QStringLiteral("Show command");
}

Command* SetupAgent::ActCommand()
{
    return CommandOnce(m_actCommand, [this] {
        return new AsyncRelayCommand([this](QVariant, std::stop_token) { return ActAsync(); },
                                     [this](const QVariant&) { return CanAct(); });
    });
}

QCoro::Task<> SetupAgent::ActAsync()
{
    if (!m_isPresent) {
        m_showCommand(m_id);
        co_return;
    }
    // Taken before the await, because this object may be destroyed while the install is suspended;
    // no member is touched afterwards without asking it.
    const LifetimeToken alive = Lifetime();
    try {
        QCoro::Task<> installing = m_install(m_id);
        co_await installing;
    } catch (const IOException& failure) {
        if (alive)
            SetError(QStringLiteral("Could not install the skill: ") + failure.Message());
        co_return;
    }
    if (!alive)
        co_return;
    // Without this, the message of an earlier failed try would keep hiding "Skill installed".
    SetError(std::nullopt);
    SetIsInstalled(true);
}

void SetupAgent::SetIsInstalled(bool installed)
{
    if (SetField(m_isInstalled, installed, "IsInstalled", {"Status", "ActionLabel"}) && m_actCommand)
        m_actCommand->RaiseCanExecuteChanged();
}

QVariant SetupAgent::ErrorValue() const
{
    return OptionalText(m_error);
}

} // namespace velmor
