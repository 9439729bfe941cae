#pragma once

#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/Setup/SetupChoice.h"
#include "Review/ProviderAccount.h"

#include <QCoroTask>

#include <memory>
#include <vector>

namespace velmor {

class Command;
class IAccountDirectory;
class ObjectListModel;

// The account search of one hosting service on the wizard's accounts step: finds the
// signed-in user's organisations (quietly when the step opens, with a sign-in when the
// user asks) and lets the user untick the ones not to follow. A search runs at most once
// to success.
class SetupServiceAccounts final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_MOC_INCLUDE("App/Ui/ObjectListModel.h")
    Q_PROPERTY(QString Name READ Name CONSTANT)
    Q_PROPERTY(QString Subtitle READ Subtitle WRITE SetSubtitle NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsShown READ IsShown WRITE SetIsShown NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsConnected READ IsConnected NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSearching READ IsSearching NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::ObjectListModel* Accounts READ Accounts CONSTANT)
    Q_PROPERTY(bool ShowsGitHubLogo READ ShowsGitHubLogo CONSTANT)
    Q_PROPERTY(bool ShowsAzureDevOpsLogo READ ShowsAzureDevOpsLogo CONSTANT)
    Q_PROPERTY(bool HasButton READ HasButton NOTIFY PropertyChanged)
    Q_PROPERTY(QString ButtonLabel READ ButtonLabel NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* FindCommand READ FindCommand CONSTANT)

public:
    // `directory` may be null: the service then has nothing to search and no button.
    SetupServiceAccounts(QString name, std::shared_ptr<IAccountDirectory> directory, QString subtitle, QString signInHint,
                         QObject* parent = nullptr);

    const QString& Name() const { return m_name; }
    const QString& Subtitle() const { return m_subtitle; }
    void SetSubtitle(const QString& subtitle) { SetField(m_subtitle, subtitle, "Subtitle"); }
    bool IsShown() const { return m_isShown; }
    void SetIsShown(bool shown) { SetField(m_isShown, shown, "IsShown"); }
    bool IsConnected() const { return m_isConnected; }
    bool IsSearching() const { return m_isSearching; }
    ObjectListModel* Accounts() const { return m_accounts; }
    void SetLogo(SetupLogo logo) { m_logo = logo; }
    bool ShowsGitHubLogo() const { return m_logo == SetupLogo::GitHub; }
    bool ShowsAzureDevOpsLogo() const { return m_logo == SetupLogo::AzureDevOps; }
    bool HasButton() const { return !m_isConnected && m_directory != nullptr; }
    QString ButtonLabel() const;
    // A search with sign-in allowed; disabled while one runs.
    Command* FindCommand();
    bool CanFind() const { return !m_isSearching; }

    // Searches the service once: the found organisations become checked choices and the
    // subtitle names the signed-in user. A provider failure leaves the list as it was and
    // shows the sign-in hint (quiet, or no usable credentials) or the service's sentence;
    // other failures pass on. Nothing happens without a directory, while a search runs or
    // once one succeeded.
    QCoro::Task<> FindAsync(bool quiet);
    // FindAsync with sign-in prompts suppressed.
    QCoro::Task<> FindQuietlyAsync();
    // The found accounts whose organisation is still ticked, in the order found.
    std::vector<ProviderAccount> Chosen() const;

private:
    void SetIsConnected(bool connected) { SetField(m_isConnected, connected, "IsConnected", {"ButtonLabel", "HasButton"}); }
    void SetIsSearching(bool searching);

    QString m_name;
    std::shared_ptr<IAccountDirectory> m_directory;
    QString m_subtitle;
    QString m_signInHint;
    SetupLogo m_logo = SetupLogo::None;
    bool m_isShown = false;
    bool m_isConnected = false;
    bool m_isSearching = false;
    std::vector<ProviderAccount> m_found;
    ObjectListModel* m_accounts = nullptr;
    Command* m_findCommand = nullptr;
};

} // namespace velmor
