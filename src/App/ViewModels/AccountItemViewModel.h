#pragma once

#include "App/Ui/ObservableObject.h"
#include "Review/ProviderAccount.h"

#include <QCoroTask>
#include <QStringList>

#include <functional>
#include <stop_token>

namespace velmor {

class Command;

// One connected account of the settings screen: its badge, title and description, the
// projects the inbox shows as typed text, and signing out. The settings model hands it
// what signing out and a new project list do.
class AccountItemViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("App/Ui/Command.h")
    Q_PROPERTY(QString Badge READ Badge NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsAzureDevOps READ IsAzureDevOps NOTIFY PropertyChanged)
    Q_PROPERTY(QString Title READ Title NOTIFY PropertyChanged)
    Q_PROPERTY(QString Description READ Description NOTIFY PropertyChanged)
    Q_PROPERTY(QString ProjectsText READ ProjectsText WRITE SetProjectsText NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsSigningOut READ IsSigningOut WRITE SetIsSigningOut NOTIFY PropertyChanged)
    Q_PROPERTY(velmor::Command* SignOutCommand READ SignOutCommand CONSTANT)

public:
    using SignOut = std::function<QCoro::Task<>(AccountItemViewModel* row, std::stop_token token)>;
    using ProjectsChanged = std::function<void(AccountItemViewModel* row, QStringList projects)>;

    AccountItemViewModel(ProviderAccount account, QString providerName, SignOut signOut, ProjectsChanged projectsChanged,
                         QObject* parent = nullptr);

    const ProviderAccount& Account() const { return m_account; }
    void SetAccount(ProviderAccount account);
    const QString& ProviderName() const { return m_providerName; }

    // "AZ" for Azure DevOps, "GH" for GitHub, else the provider id's first two characters
    // in capitals.
    QString Badge() const;
    bool IsAzureDevOps() const;
    // The host alone when it begins with the organisation and a dot (the legacy hosts of
    // Azure DevOps organisations), else host/organisation.
    QString Title() const;
    QString Description() const;

    const QString& ProjectsText() const { return m_projectsText; }
    // A list that differs from the account's projects goes to the projects callback.
    void SetProjectsText(const QString& text);
    bool IsSigningOut() const { return m_isSigningOut; }
    void SetIsSigningOut(bool signingOut);
    Command* SignOutCommand();

    // The typed text as projects: split at commas, trimmed, empty pieces dropped, the first
    // of pieces equal ignoring case kept.
    static QStringList ParseProjects(const QString& text);

private:
    ProviderAccount m_account;
    QString m_providerName;
    SignOut m_signOut;
    ProjectsChanged m_projectsChanged;
    QString m_projectsText;
    bool m_isSigningOut = false;
    Command* m_signOutCommand = nullptr;
};

} // namespace velmor
