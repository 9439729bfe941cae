/*
 * Turns typed text into an address and works out the settings that result from adding an account
 * or an enterprise host. Each method leaves its arguments as they are and returns a value, so
 * nothing is stored here.
 */
#include "App/Settings/AccountRegistrar.h"

#include <algorithm>

namespace velmor {

std::optional<QUrl> AccountRegistrar::Url(const QString& text)
{
    QString address = text.trimmed();
    if (!address.contains(QStringLiteral("://")))
        address.prepend(QStringLiteral("https://"));
    // Tolerant parsing escapes a blank in the path, as a typed address expects; a blank in
    // the host still makes the address invalid.
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

AppSettings AccountRegistrar::Add(const AppSettings& settings, const ProviderAccount& account)
{
    QList<ProviderAccount> accounts = settings.Accounts;
    // The non-const begin() detaches the copied list, so writing through the iterator later leaves
    // the caller's settings alone.
    const auto listed = std::find_if(accounts.begin(), accounts.end(),
                                     [&account](const ProviderAccount& candidate) { return candidate.IsSameAccount(account); });
    if (listed == accounts.end()) {
        accounts.append(account);
    } else {
        ProviderAccount merged = *listed;
        // WithProject returns a new record, so each round must build on the result of the one
        // before to keep the projects already added.
        for (const QString& project : account.Projects)
            merged = merged.WithProject(project);
        *listed = std::move(merged);
    }
    AppSettings result = settings;
    result.Accounts = std::move(accounts);
    return result;
}

AppSettings AccountRegistrar::AddEnterpriseHost(const AppSettings& settings, const QString& host)
{
    // With "Git.Local" listed, adding "git.local" changes nothing, and the first spelling stays.
    if (settings.GitHubEnterpriseHosts.contains(host, Qt::CaseInsensitive))
        return settings;
    AppSettings result = settings;
    result.GitHubEnterpriseHosts.append(host);
    return result;
}

} // namespace velmor
