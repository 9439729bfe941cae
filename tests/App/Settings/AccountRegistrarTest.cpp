/*
 * Checks how AccountRegistrar turns typed text into an address and how it merges accounts and
 * enterprise hosts into settings. Add and AddEnterpriseHost are tested as functions from one
 * AppSettings to another: the result is compared while the input settings stay in use for the next
 * case. Matching ignores letter case in hosts, organizations and projects but not in provider ids,
 * and a match keeps the spelling already listed.
 */
#include "App/Settings/AccountRegistrar.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

ProviderAccount Account(const char* provider, const char* host, const char* organization, QStringList projects)
{
    return {QLatin1String(provider), QLatin1String(host), QLatin1String(organization), std::move(projects)};
}

TEST(AccountRegistrarTest, UrlMakesAnAbsoluteAddressOrNone)
{
    struct Row
    {
        const char* text;
        const char* expected; // null: none
    };
    // Text without a scheme gets https, surrounding blanks are dropped and the host comes out in
    // lower case. No address results from a blank inside the host, a missing host, the file scheme
    // or a port above 65535 such as 99999.
    const Row rows[] = {
        {"  github.com/orbesk \t", "https://github.com/orbesk"},
        {"http://ghe.contoso.com", "http://ghe.contoso.com"},
        {"ssh://git@ghe.contoso.com:2222/x", "ssh://git@ghe.contoso.com:2222/x"},
        {"dev.azure.com/Contoso/My Project", "https://dev.azure.com/Contoso/My%20Project"},
        {"GHE.Contoso.COM:8443", "https://ghe.contoso.com:8443"},
        {"", nullptr},
        {" \t ", nullptr},
        {"ghe contoso.com", nullptr},
        {"https://", nullptr},
        {"file:///home/ada", nullptr},
        {"ghe.contoso.com:99999", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const std::optional<QUrl> url = AccountRegistrar::Url(QString::fromUtf8(row.text));
        if (!row.expected) {
            // The message is built only when the comparison fails, and then url holds a value, so
            // reading through it is valid.
            EXPECT_EQ(url, std::nullopt) << url->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(url);
        // The encoded form makes the space in My Project visible as %20.
        EXPECT_EQ(url->toString(QUrl::FullyEncoded), QLatin1String(row.expected));
    }
}

TEST(AccountRegistrarTest, AddFoldsASameAccountIntoTheListedOneAndAppendsAnyOther)
{
    AppSettings settings;
    settings.Accounts = {Account("azure-devops", "dev.azure.com", "contoso", {QStringLiteral("Web")}),
                         Account("github", "github.com", "Orbesk", {QStringLiteral("velmor"), QStringLiteral("Tools")}),
                         Account("github", "github.com", "other", {})};
    struct Row
    {
        const char* name;
        ProviderAccount added;
        QList<ProviderAccount> expected;
    };
    // In the first row tools matches the listed Tools and is dropped, while docs is new and goes
    // last, giving velmor, Tools, docs. The account keeps its place in the list.
    const Row rows[] = {
        {"only the new project of a same account in another letter case is added, at its end",
         Account("github", "GitHub.com", "orbesk", {QStringLiteral("tools"), QStringLiteral("docs")}),
         {settings.Accounts[0], Account("github", "github.com", "Orbesk", {QStringLiteral("velmor"), QStringLiteral("Tools"), QStringLiteral("docs")}),
          settings.Accounts[2]}},
        {"another provider id is another account",
         Account("GitHub", "github.com", "Orbesk", {QStringLiteral("velmor")}),
         {settings.Accounts[0], settings.Accounts[1], settings.Accounts[2], Account("GitHub", "github.com", "Orbesk", {QStringLiteral("velmor")})}},
        {"a listed account with all its projects stays as it is",
         Account("azure-devops", "DEV.azure.com", "Contoso", {QStringLiteral("web")}),
         settings.Accounts},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const AppSettings result = AccountRegistrar::Add(settings, row.added);
        EXPECT_EQ(result.Accounts, row.expected);
        // Comparing whole records also catches a change to a member other than Accounts.
        AppSettings expected = settings;
        expected.Accounts = row.expected;
        EXPECT_EQ(result, expected);
    }
    // A record equal to the given one, so that callers skip the write.
    EXPECT_EQ(AccountRegistrar::Add(settings, Account("github", "github.com", "orbesk", {QStringLiteral("velmor")})), settings);
}

TEST(AccountRegistrarTest, AddEnterpriseHostKeepsAListedHostAndAppendsANewOneAsGiven)
{
    AppSettings settings;
    settings.GitHubEnterpriseHosts = {QStringLiteral("ghe.contoso.com")};
    // Set so that the last check can tell whether another member is carried over.
    settings.InboxRefreshMinutes = 15;

    EXPECT_EQ(AccountRegistrar::AddEnterpriseHost(settings, QStringLiteral("GHE.Contoso.com")).GitHubEnterpriseHosts,
              settings.GitHubEnterpriseHosts);

    const AppSettings added = AccountRegistrar::AddEnterpriseHost(settings, QStringLiteral("Git.Fabrikam.com"));
    EXPECT_EQ(added.GitHubEnterpriseHosts, (QStringList{QStringLiteral("ghe.contoso.com"), QStringLiteral("Git.Fabrikam.com")}));
    EXPECT_EQ(added.InboxRefreshMinutes, 15);
}

} // namespace
} // namespace velmor
