#pragma once

#include "App/Ui/ObservableObject.h"

#include <QCoroTask>
#include <QVariant>

#include <functional>
#include <optional>

namespace velmor {

class Command;

// One coding agent on the wizard's agents step: whether it is on this computer, whether
// it has the review skill, and the one action that installs the skill (or, for an agent
// that is not here, shows the command that would).
class SetupAgent final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(QString Id READ Id CONSTANT)
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QString Badge READ Badge CONSTANT)
    Q_PROPERTY(bool IsPresent READ IsPresent CONSTANT)
    Q_PROPERTY(bool IsInstalled READ IsInstalled NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant Error READ ErrorValue NOTIFY PropertyChanged)
    Q_PROPERTY(QString Status READ Status NOTIFY PropertyChanged)
    Q_PROPERTY(QString ActionLabel READ ActionLabel NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* ActCommand READ ActCommand CONSTANT)

public:
    // Writes the skill for the agent id; fails with IOException.
    using InstallAction = std::function<QCoro::Task<>(QString id)>;
    using ShowCommandAction = std::function<void(const QString& id)>;

    SetupAgent(QString id, QString name, bool isPresent, bool isInstalled, InstallAction install, ShowCommandAction showCommand,
               QObject* parent = nullptr);

    const QString& Id() const { return m_id; }
    const QString& Name() const { return m_name; }
    QString Badge() const;
    bool IsPresent() const { return m_isPresent; }
    bool IsInstalled() const { return m_isInstalled; }
    const std::optional<QString>& Error() const { return m_error; }
    QString Status() const;
    QString ActionLabel() const;
    // Runs ActAsync; enabled while the skill is not installed (and no install runs).
    Command* ActCommand();

    // An agent that is not here only shows its command. Otherwise the skill is installed;
    // a failed install shows why in Status and can be tried again.
    QCoro::Task<> ActAsync();
    bool CanAct() const { return !m_isInstalled; }

private:
    void SetIsInstalled(bool installed);
    void SetError(const std::optional<QString>& error) { SetField(m_error, error, "Error", {"Status"}); }
    QVariant ErrorValue() const;

    QString m_id;
    QString m_name;
    bool m_isPresent;
    bool m_isInstalled;
    InstallAction m_install;
    ShowCommandAction m_showCommand;
    std::optional<QString> m_error;
    Command* m_actCommand = nullptr;
};

} // namespace velmor
