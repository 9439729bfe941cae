// The settings screen's accounts and GitHub Enterprise hosts.
#include "App/ViewModels/SettingsViewModel.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Settings/AccountRegistrar.h"
#include "App/Ui/ObjectListModel.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/AccountItemViewModel.h"
#include "App/ViewModels/SettingsChanges.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"
#include "Review/IAccountSession.h"
#include "Review/IPullRequestProvider.h"

#include <QLocale>
#include <QPointer>
#include <QRegularExpression>

namespace velmor {

namespace {

// Shown both when the text cannot be read as an address and when no provider recognizes the
// address.
const QString NoAccountSentence = QStringLiteral(
    "Enter an Azure DevOps organization or project URL, such as https://dev.azure.com/example-org/Platform, or a GitHub owner "
    "or repository URL, such as https://github.com/example-org. For GitHub Enterprise Server, add its host below first.");

// Compares position by position, so order counts: "A, b" equals "a, B", but "a, b" differs from
// "b, a".
bool SameIgnoringCase(const QStringList& first, const QStringList& second)
{
    if (first.size() != second.size())
        return false;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first[i].compare(second[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

QString SettingsViewModel::AccountsSummary() const
{
    const int count = m_accounts->Count();
    if (count == 0)
        return QStringLiteral("No accounts yet");
    if (count == 1)
        return QStringLiteral("1 account connected");
    // The number follows the user's locale, so 1200 reads "1,200 accounts connected" in US
    // English.
    return QLocale().toString(count) + QStringLiteral(" accounts connected");
}

void SettingsViewModel::SetNewAccountUrl(const QString& url)
{
    // The command may not have been asked for yet, hence the null test. Its enabled state depends
    // on this text, so it must be told when the text changes.
    if (SetField(m_newAccountUrl, url, "NewAccountUrl") && m_addAccountCommand)
        m_addAccountCommand->RaiseCanExecuteChanged();
}

Command* SettingsViewModel::AddAccountCommand()
{
    return CommandOnce(m_addAccountCommand, [this] {
        return new RelayCommand([this](const QVariant&) { Detach(AddAccountAsync()); },
                                [this](const QVariant&) { return !m_newAccountUrl.trimmed().isEmpty(); });
    });
}

// Reads the address, finds the account it stands for, then stores it and reloads the screen. When
// no account matches, the typed text is left in place so the user can correct it.
QCoro::Task<> SettingsViewModel::AddAccountAsync()
{
    const std::optional<QUrl> address = AccountRegistrar::Url(m_newAccountUrl);
    const std::optional<ProviderAccount> account = address ? m_locator->MatchAccount(*address) : std::nullopt;
    if (!account) {
        SetAccountError(NoAccountSentence);
        co_return;
    }
    SetAccountError(std::nullopt);
    // Clearing the text also disables the add command while the settings are being written. The
    // account was already worked out above, so the text is no longer needed.
    SetNewAccountUrl(QString());
    const LifetimeToken alive = Lifetime();
    // A listed account that is the same one takes the address's project instead.
    SettingsChange adding = [account = *account](const AppSettings& settings) { return AccountRegistrar::Add(settings, account); };
    QCoro::Task<> storing = StoreSettingsChangeAsync(m_apply, std::move(adding));
    co_await std::move(storing);
    // The rows are rebuilt from the settings instead of appending one, because adding may have
    // changed a listed account rather than added a new one.
    if (alive)
        Reload();
}

void SettingsViewModel::ReloadAccounts(const AppSettings& settings)
{
    std::vector<QObject*> rows;
    rows.reserve(static_cast<size_t>(settings.Accounts.size()));
    for (const ProviderAccount& account : settings.Accounts)
        rows.push_back(MakeRow(account));
    m_accounts->Reset(std::move(rows));
}

AccountItemViewModel* SettingsViewModel::MakeRow(const ProviderAccount& account)
{
    const std::shared_ptr<IPullRequestProvider> provider = m_locator->Provider(account.ProviderId);
    // Rows live inside this model, so they never call it after it is gone.
    return new AccountItemViewModel(
        account, provider ? provider->DisplayName() : account.ProviderId,
        [this](AccountItemViewModel* row, std::stop_token token) { return SignOutAsync(row, std::move(token)); },
        [this](AccountItemViewModel* row, QStringList projects) { SetProjects(row, std::move(projects)); });
}

// Stores the new project list and updates the row at once, without waiting for the write. The
// change function replaces the matching account in whatever settings it is given and leaves the
// others alone; if the account is no longer listed, it is not added back.
void SettingsViewModel::SetProjects(AccountItemViewModel* row, QStringList projects)
{
    ProviderAccount updated = row->Account();
    updated.Projects = std::move(projects);
    Detach(StoreSettingsChangeAsync(m_apply, [updated](const AppSettings& settings) {
        AppSettings changed = settings;
        for (ProviderAccount& account : changed.Accounts) {
            if (account.IsSameAccount(updated))
                account = updated;
        }
        return changed;
    }));
    // The change function above captured its own copy, so `updated` can be moved from here, but
    // not earlier.
    row->SetAccount(std::move(updated));
}

// Signs out first and forgets the account only after that succeeded, so a failure or a
// cancellation leaves it listed. Without a session the account is just removed from the settings.
// The row may be deleted during either await, so its account and title are copied up front and
// later uses go through the guard.
QCoro::Task<> SettingsViewModel::SignOutAsync(AccountItemViewModel* row, std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    const QPointer<AccountItemViewModel> guard(row);
    const ProviderAccount account = row->Account();
    const QString title = row->Title();
    row->SetIsSigningOut(true);
    // The session is held here, so that it outlives this model while it signs out.
    if (const std::shared_ptr<IAccountSession> session = m_accountSession) {
        std::optional<QString> failure;
        try {
            QCoro::Task<void> signingOut = session->SignOutAsync(account, token);
            co_await std::move(signingOut);
        } catch (const OperationCanceledException&) {
            // Cancelling is not reported as an error: the row becomes usable again and the
            // exception goes on to the caller.
            if (guard)
                guard->SetIsSigningOut(false);
            throw;
        } catch (...) {
            // The failure is only noted here and shown below, after the token has confirmed that
            // this model still exists.
            failure = FailureMessage(std::current_exception());
        }
        if (!alive)
            co_return;
        if (failure) {
            SetAccountError(QStringLiteral("Could not sign out of ") + title + QStringLiteral(": ") + *failure);
            if (guard)
                guard->SetIsSigningOut(false);
            co_return;
        }
    }
    SetAccountError(std::nullopt);
    SettingsChange forgetting = [account](const AppSettings& settings) {
        AppSettings changed = settings;
        changed.Accounts.removeIf([&account](const ProviderAccount& listed) { return listed.IsSameAccount(account); });
        return changed;
    };
    QCoro::Task<> storing = StoreSettingsChangeAsync(m_apply, std::move(forgetting));
    co_await std::move(storing);
    if (!alive)
        co_return;
    // The position is looked up after the write, since the list may have been rebuilt or shifted
    // meanwhile. A deleted row gives -1 and nothing is removed.
    if (const int index = guard ? m_accounts->IndexOf(guard) : -1; index >= 0)
        m_accounts->RemoveAt(index);
    // The summary is computed from the row count, so it is announced after the row is removed.
    RaisePropertyChanged("AccountsSummary");
}

void SettingsViewModel::SetGitHubEnterpriseHostsText(const QString& text)
{
    // The text is kept as typed, even when it yields no host. During a reload the text comes from
    // the settings, so it must not be saved back.
    if (!SetField(m_hostsText, text, "GitHubEnterpriseHostsText") || m_reloading)
        return;
    const QStringList hosts = ParseHosts(text);
    // Edits that touch only separators, letter case or repeated names leave the parsed list equal
    // and cause no write.
    if (SameIgnoringCase(hosts, m_settings().GitHubEnterpriseHosts))
        return;
    Save(ReplaceMember(&AppSettings::GitHubEnterpriseHosts, hosts));
}

// Splits at commas, semicolons and spaces and keeps the first of names that differ only in case,
// in typed order. "a; b, A" gives the pieces a, b and A, with the empty ones between "; " and ", "
// skipped; if each reads as a host, the last is dropped as a duplicate of the first. Pieces that
// cannot be read are left out silently.
QStringList SettingsViewModel::ParseHosts(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[,; ]"));
    QStringList hosts;
    for (const QString& piece : text.split(separators, Qt::SkipEmptyParts)) {
        const std::optional<QString> host = HostName(piece.trimmed());
        if (host && !hosts.contains(*host, Qt::CaseInsensitive))
            hosts.append(*host);
    }
    return hosts;
}

std::optional<QString> SettingsViewModel::HostName(const QString& text)
{
    const std::optional<QUrl> address = AccountRegistrar::Url(text);
    if (!address)
        return std::nullopt;
    // Only the host remains, so a pasted address loses its scheme, port and path.
    return address->host();
}

} // namespace velmor
