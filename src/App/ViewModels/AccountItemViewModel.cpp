/*
 * Presents one account as texts and turns edits into callbacks. Typed project text is stored
 * first, then parsed, and only a changed list reaches the owner. Signing out runs the owner's
 * function through a command that is disabled while the signing-out flag is set.
 */
#include "App/ViewModels/AccountItemViewModel.h"

#include "App/Ui/AsyncRelayCommand.h"

#include <QLocale>

namespace velmor {

namespace {

const QString AzureDevOpsId = QStringLiteral("azure-devops");
const QString GitHubId = QStringLiteral("github");

} // namespace

// The projects text reads m_account, not the parameter, which has been moved from by then.
AccountItemViewModel::AccountItemViewModel(ProviderAccount account, QString providerName, SignOut signOut,
                                           ProjectsChanged projectsChanged, QObject* parent)
    : ObservableObject(parent)
    , m_account(std::move(account))
    , m_providerName(std::move(providerName))
    , m_signOut(std::move(signOut))
    , m_projectsChanged(std::move(projectsChanged))
    , m_projectsText(m_account.Projects.join(QStringLiteral(", ")))
{
}

void AccountItemViewModel::SetAccount(ProviderAccount account)
{
    // Description is computed from the account, so it is announced along with it.
    SetField(m_account, std::move(account), "Account", {"Description"});
}

QString AccountItemViewModel::Badge() const
{
    if (m_account.ProviderId == AzureDevOpsId)
        return QStringLiteral("AZ");
    if (m_account.ProviderId == GitHubId)
        return QStringLiteral("GH");
    // The C locale keeps the capitals independent of the user's language; an id of "gitlab" gives
    // "GI".
    return QLocale::c().toUpper(m_account.ProviderId.left(2));
}

bool AccountItemViewModel::IsAzureDevOps() const
{
    return m_account.ProviderId == AzureDevOpsId;
}

QString AccountItemViewModel::Title() const
{
    // Host "acme.example.com" with organisation "Acme" is shown alone, while "github.com" with
    // "acme" becomes "github.com/acme".
    if (m_account.Host.startsWith(m_account.Organization + QLatin1Char('.'), Qt::CaseInsensitive))
        return m_account.Host;
    return m_account.Host + QLatin1Char('/') + m_account.Organization;
}

QString AccountItemViewModel::Description() const
{
    if (m_account.Projects.isEmpty())
        return m_providerName + QStringLiteral(" · all projects");
    return m_providerName + QStringLiteral(" · projects: ") + m_account.Projects.join(QStringLiteral(", "));
}

void AccountItemViewModel::SetProjectsText(const QString& text)
{
    if (!SetField(m_projectsText, text, "ProjectsText"))
        return;
    QStringList projects = ParseProjects(text);
    // Typing a trailing comma changes the text but not the parsed list, so the owner is not
    // called. The comparison respects case and order: "b, a" after "a, b" counts as a change.
    if (projects != m_account.Projects && m_projectsChanged)
        m_projectsChanged(this, std::move(projects));
}

void AccountItemViewModel::SetIsSigningOut(bool signingOut)
{
    // The flag is stored before the command is told, since its predicate reads the flag. Until the
    // command is first read there is nothing to tell.
    if (SetField(m_isSigningOut, signingOut, "IsSigningOut") && m_signOutCommand)
        m_signOutCommand->RaiseCanExecuteChanged();
}

Command* AccountItemViewModel::SignOutCommand()
{
    // The command becomes a child of this object, which the captured pointer relies on.
    return CommandOnce(m_signOutCommand, [this] {
        return new AsyncRelayCommand(
            [this](const QVariant&, std::stop_token token) { return m_signOut(this, std::move(token)); },
            [this](const QVariant&) { return !m_isSigningOut; });
    });
}

QStringList AccountItemViewModel::ParseProjects(const QString& text)
{
    QStringList projects;
    for (const QString& piece : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString project = piece.trimmed();
        // For example, "web, API, ,api" gives "web" and "API": the blank piece is empty once
        // trimmed, and "api" repeats an earlier entry.
        if (!project.isEmpty() && !projects.contains(project, Qt::CaseInsensitive))
            projects.append(project);
    }
    return projects;
}

} // namespace velmor
