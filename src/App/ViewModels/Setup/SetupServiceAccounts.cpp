/*
 * Searches one hosting service for the user's accounts and mirrors them as ticked rows. FindAsync
 * does the work for both the button and the quiet search; the found accounts stay in m_found while
 * the rows carry just the organisation name and the tick. Chosen later joins the two by that name.
 * The searching and connected flags together keep a second search from starting.
 */
#include "App/ViewModels/Setup/SetupServiceAccounts.h"

#include "App/Ui/AsyncRelayCommand.h"
#include "App/Ui/ObjectListModel.h"
#include "Review/IAccountDirectory.h"
#include "Review/PullRequestProviderException.h"

namespace velmor {

SetupServiceAccounts::SetupServiceAccounts(QString name, std::shared_ptr<IAccountDirectory> directory, QString subtitle,
                                           QString signInHint, QObject* parent)
    : ObservableObject(parent)
    , m_name(std::move(name))
    , m_directory(std::move(directory))
    , m_subtitle(std::move(subtitle))
    , m_signInHint(std::move(signInHint))
{
    m_accounts = new ObjectListModel(this);
}

QString SetupServiceAccounts::ButtonLabel() const
{
    return m_isSearching ? QStringLiteral("Looking…") : QStringLiteral("Sign in");
}

Command* SetupServiceAccounts::FindCommand()
{
    return CommandOnce(m_findCommand, [this] {
        return new AsyncRelayCommand([this](QVariant, std::stop_token) { return FindAsync(false); },
                                     [this](const QVariant&) { return CanFind(); });
    });
}

void SetupServiceAccounts::SetIsSearching(bool searching)
{
    if (SetField(m_isSearching, searching, "IsSearching", {"ButtonLabel"}) && m_findCommand)
        m_findCommand->RaiseCanExecuteChanged();
}

QCoro::Task<> SetupServiceAccounts::FindAsync(bool quiet)
{
    // CanFind looks at the searching flag alone, so the missing directory and the finished search
    // have to be turned away here.
    if (!m_directory || m_isSearching || m_isConnected)
        co_return;
    const LifetimeToken alive = Lifetime();
    // The directory lives as long as this search, whatever happens to the model.
    const std::shared_ptr<IAccountDirectory> directory = m_directory;
    SetIsSearching(true);
    AccountDiscovery discovery;
    try {
        QCoro::Task<AccountDiscovery> discovering = directory->DiscoverAsync(quiet ? SignInPrompts::Suppress() : SignInPrompts(), {});
        discovery = co_await discovering;
    } catch (const PullRequestProviderException& failure) {
        if (!alive)
            co_return;
        const bool noCredentials = failure.Kind() == PullRequestProviderErrorKind::CredentialFailure ||
                                   failure.Kind() == PullRequestProviderErrorKind::SignInRequired;
        // A quiet search was not asked for by the user, so its failure shows the hint whatever the
        // kind. After a click, a missing sign-in gives the hint too, and other kinds show their
        // own message.
        SetSubtitle(quiet || noCredentials ? m_signInHint : failure.Message());
        SetIsSearching(false);
        co_return;
    } catch (...) {
        // The flag must come down on this path too, or the button would stay at "Looking…" and
        // further searches would return at once.
        if (alive)
            SetIsSearching(false);
        throw;
    }
    if (!alive)
        co_return;
    m_found = std::move(discovery.Accounts);
    std::vector<QObject*> rows;
    for (const ProviderAccount& account : m_found)
        rows.push_back(new SetupChoice(account.Organization, std::nullopt, SetupLogo::None, true));
    m_accounts->Reset(std::move(rows));
    // Connected goes up before searching comes down, so a handler woken in between still finds
    // FindAsync closed.
    SetIsConnected(true);
    SetSubtitle(QStringLiteral("Signed in as ") + discovery.SignedInAs +
                (m_found.empty() ? QStringLiteral(", who belongs to none yet") : QString()));
    SetIsSearching(false);
}

QCoro::Task<> SetupServiceAccounts::FindQuietlyAsync()
{
    QCoro::Task<> finding = FindAsync(true);
    co_await finding;
}

std::vector<ProviderAccount> SetupServiceAccounts::Chosen() const
{
    std::vector<ProviderAccount> chosen;
    // Walking m_found and not the rows keeps the order found: with a, b and c found and b
    // unticked, the result is a, c. The break keeps an account from being added twice when two
    // rows bear its name.
    for (const ProviderAccount& account : m_found) {
        for (QObject* row : m_accounts->Rows()) {
            const auto* choice = qobject_cast<const SetupChoice*>(row);
            if (choice && choice->IsChecked() && choice->Name() == account.Organization) {
                chosen.push_back(account);
                break;
            }
        }
    }
    return chosen;
}

} // namespace velmor
