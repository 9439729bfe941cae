// Recognising GitHub remotes, pull-request pages and account pages, and a host's API
// addresses.
#include "Providers/GitHub/GitHubUrls.h"
#include "Review/EnterpriseHosts.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The one Enterprise host that the tests list. It is in lower case, so a row spelled
// GHE.Example.COM shows that hosts match whatever their case and that the result carries the
// lower-case form.
const QString Ghe = QStringLiteral("ghe.example.com");

// Fills the host list in its constructor, so that a test can hold the whole thing as const and
// pass out a pointer to Hosts. The pointer is good only while this object lives.
struct Listed
{
    explicit Listed(const QStringList& hosts) { Hosts.Set(hosts); }
    EnterpriseHosts Hosts;
};

// Builds the expected value by hand rather than through GitHubUrls, so a wrong address there
// cannot also creep into the expectation. The web address keeps its escapes while owner and name
// are plain text: "my%20org" in the first goes with "my org" in the second.
RepositoryRef Repo(const char* webUrl, const char* owner, const char* name)
{
    return {QStringLiteral("github"), QUrl(QString::fromUtf8(webUrl)), QString::fromUtf8(owner), std::nullopt, QString::fromUtf8(name)};
}

TEST(GitHubUrlsTest, RecognisesRemotes)
{
    const Listed listed({Ghe});
    const EnterpriseHosts& enterprise = listed.Hosts;
    struct Case
    {
        // Kept as raw text, since git@host:owner/name is not a URL and surrounding spaces are part
        // of what is tested.
        const char* Remote;
        // Chooses between passing the Enterprise list and passing null. The ghe.example.com
        // address appears with both values, and matches only with the list.
        bool WithEnterprise;
        std::optional<RepositoryRef> Expected;
    };
    // Dot names are judged after unescaping and after one ".git" is removed: "...git" leaves ".."
    // and is refused, while "..." has no such ending and stands as a name. A reserved word such as
    // "settings" is refused as owner in a web address but accepted over SSH, where no site page
    // can be meant. Hosts must match whole, so a longer name that merely starts or ends with
    // github.com is refused.
    const Case cases[] = {
        {"git@github.com:o/r.git", false, Repo("https://github.com/o/r", "o", "r")},
        {"ssh://git@github.com:22/o/r.git/", false, Repo("https://github.com/o/r", "o", "r")},
        {"SSH://git@ssh.github.com:443/o/r.GIT", false, Repo("https://github.com/o/r", "o", "r")},
        {"  git@www.GitHub.com:o/r  ", false, Repo("https://github.com/o/r", "o", "r")},
        {"git@github.com:settings/r.git", false, Repo("https://github.com/settings/r", "settings", "r")},
        {"git@github.com:my%20org/r%2Bx.git", false, Repo("https://github.com/my%20org/r%2Bx", "my org", "r+x")},
        {"git@github.com:o/r/extra.git", false, std::nullopt},
        {"git@gitlab.com:o/r.git", false, std::nullopt},
        {"git@github.com:o/r x.git", false, std::nullopt},
        {"git@github.com:../x.git", false, std::nullopt},
        {"git@github.com:o/..", false, std::nullopt},
        {"git@github.com:o/%2e%2e.git", false, std::nullopt},
        {"git@github.com:%2E/r.git", false, std::nullopt},
        {"git@github.com:o/...git", false, std::nullopt},
        {"git@github.com:o/...", false, Repo("https://github.com/o/...", "o", "...")},
        {"https://github.com/o/r.git", false, Repo("https://github.com/o/r", "o", "r")},
        {"http://github.com/o/r/", false, Repo("https://github.com/o/r", "o", "r")},
        {"https://user@github.com/Owner/Repo", false, Repo("https://github.com/Owner/Repo", "Owner", "Repo")},
        {"https://github.com/o/r/extra", false, std::nullopt},
        {"https://github.com/o/%2e%2e", false, std::nullopt},
        {"https://github.com/%2E/r", false, std::nullopt},
        {"https://github.com/o/..git", false, std::nullopt},
        {"https://github.com/settings/r", false, std::nullopt},
        {"https://github.com/o", false, std::nullopt},
        {"ftp://github.com/o/r", false, std::nullopt},
        {"github.com/o/r", false, std::nullopt},
        {"https://GHE.Example.COM/team/tool.git", true, Repo("https://ghe.example.com/team/tool", "team", "tool")},
        {"git@GHE.example.com:team/tool.git", true, Repo("https://ghe.example.com/team/tool", "team", "tool")},
        {"https://GHE.Example.COM/team/tool.git", false, std::nullopt},
        {"https://evilgithub.com/o/r", true, std::nullopt},
        {"https://github.com.evil.example/o/r", true, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Remote);
        EXPECT_EQ(GitHubUrls::MatchRemote(QString::fromUtf8(c.Remote), c.WithEnterprise ? &enterprise : nullptr), c.Expected);
    }
    // An empty list must act like null: it recognises no Enterprise host.
    const Listed empty({});
    EXPECT_FALSE(GitHubUrls::MatchRemote(QStringLiteral("https://ghe.example.com/team/tool"), &empty.Hosts));
}

TEST(GitHubUrlsTest, RecognisesPullRequestPages)
{
    const Listed listed({Ghe});
    const EnterpriseHosts& enterprise = listed.Hosts;
    struct Case
    {
        const char* Url;
        std::optional<PullRequestRef> Expected;
    };
    // The number must fit a signed 32-bit int, so 2147483647 passes and 2147483648 is refused
    // instead of wrapping. Only plain ASCII digits count: "+1" and full-width digits are refused,
    // though a lenient number parser might take them. Unlike in a remote, ".git" stays in the name
    // here, and "settings" is allowed as owner because the "pull" segment already settles what the
    // page is.
    const Case cases[] = {
        {"https://github.com/o/r/pull/12", PullRequestRef{Repo("https://github.com/o/r", "o", "r"), 12}},
        {"https://github.com/o/r/pull/12/files", PullRequestRef{Repo("https://github.com/o/r", "o", "r"), 12}},
        {"http://www.github.com/o/r/PULL/7?diff=split#top", PullRequestRef{Repo("https://github.com/o/r", "o", "r"), 7}},
        {"https://ghe.example.com/o/r.git/pull/3", PullRequestRef{Repo("https://ghe.example.com/o/r.git", "o", "r.git"), 3}},
        {"https://github.com/settings/r/pull/1", PullRequestRef{Repo("https://github.com/settings/r", "settings", "r"), 1}},
        {"https://github.com/o/r/pull/2147483647", PullRequestRef{Repo("https://github.com/o/r", "o", "r"), 2147483647}},
        {"https://github.com/o/r/pull/2147483648", std::nullopt},
        {"https://github.com/o/r/pulls/12", std::nullopt},
        {"https://github.com/o/r/pull/x", std::nullopt},
        {"https://github.com/o/r/pull/+1", std::nullopt},
        {"https://github.com/o/r/pull/１２", std::nullopt},
        {"https://github.com/o/r/pull", std::nullopt},
        {"https://gitlab.com/o/r/pull/1", std::nullopt},
        {"ssh://github.com/o/r/pull/1", std::nullopt},
        {"https://github.com/o/%2e%2e/pull/1", std::nullopt},
        {"https://github.com/o/%2E/pull/1", std::nullopt},
        {"https://github.com/%2e%2e/r/pull/1", std::nullopt},
        {"https://ghe.example.com/%2e%2e/%2e%2e/pull/1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(GitHubUrls::ParsePullRequestUrl(QUrl(QString::fromUtf8(c.Url)), &enterprise), c.Expected);
    }
}

// An unusable owner refuses the whole address, but an unusable repository name only leaves the
// project list empty: "/acme/%2e%2e" still gives the account "acme".
TEST(GitHubUrlsTest, RecognisesAccountPages)
{
    const Listed listed({Ghe});
    const EnterpriseHosts& enterprise = listed.Hosts;
    struct Case
    {
        const char* Url;
        std::optional<ProviderAccount> Expected;
    };
    // Takes the projects by value so that each row can hand over a temporary, which is then moved
    // into the account.
    const auto account = [](const char* host, const char* owner, QStringList projects) {
        return ProviderAccount{QStringLiteral("github"), QString::fromUtf8(host), QString::fromUtf8(owner), std::move(projects)};
    };
    // "orgs" is a prefix only in lower case and with an owner after it. Alone it is itself the
    // owner, and "ORGS/acme" reads as owner "ORGS" with project "acme". After the prefix no
    // project is read, so "/orgs/acme/teams" gives none. Reserved pages such as "explore" are
    // refused in any case.
    const Case cases[] = {
        {"https://github.com/orgs/acme", account("github.com", "acme", {})},
        {"https://github.com/orgs/acme/teams", account("github.com", "acme", {})},
        {"https://github.com/acme/tool.git", account("github.com", "acme", {QStringLiteral("tool")})},
        {"https://github.com/acme/tool/pull/1", account("github.com", "acme", {QStringLiteral("tool")})},
        {"https://github.com/acme", account("github.com", "acme", {})},
        {"https://github.com/orgs", account("github.com", "orgs", {})},
        {"https://github.com/ORGS/acme", account("github.com", "ORGS", {QStringLiteral("acme")})},
        {"https://ghe.example.com/acme", account("ghe.example.com", "acme", {})},
        {"https://github.com/explore", std::nullopt},
        {"https://github.com/Explore/x", std::nullopt},
        {"https://github.com/", std::nullopt},
        {"https://gitlab.com/acme", std::nullopt},
        {"https://github.com/%2e%2e", std::nullopt},
        {"https://github.com/orgs/%2e%2e", std::nullopt},
        {"https://github.com/acme/%2e%2e", account("github.com", "acme", {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(GitHubUrls::MatchAccount(QUrl(QString::fromUtf8(c.Url)), &enterprise), c.Expected);
    }
}

TEST(GitHubUrlsTest, GivesEachHostItsApiAddresses)
{
    struct Case
    {
        const char* Host;
        const char* ApiRoot;
        const char* GraphQl;
        const char* CredentialRemote;
    };
    // The public host has its own API host, while an Enterprise host serves both APIs under paths
    // of its own. The "GitHub.com" row shows that this choice ignores case.
    const Case cases[] = {
        {"github.com", "https://api.github.com/", "https://api.github.com/graphql", "https://github.com/"},
        {"GitHub.com", "https://api.github.com/", "https://api.github.com/graphql", "https://GitHub.com/"},
        {"ghe.example.com", "https://ghe.example.com/api/v3/", "https://ghe.example.com/api/graphql", "https://ghe.example.com/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Host);
        const QString host = QString::fromLatin1(c.Host);
        EXPECT_EQ(GitHubUrls::ApiRootOf(host).toString(), QString::fromLatin1(c.ApiRoot));
        EXPECT_EQ(GitHubUrls::GraphQlOf(host).toString(), QString::fromLatin1(c.GraphQl));
        // Compared as QUrl, which lower-cases the host when parsing, so the "GitHub.com" row does
        // not depend on how the host was spelled.
        EXPECT_EQ(GitHubUrls::CredentialRemoteOf(host), QUrl(QString::fromLatin1(c.CredentialRemote)));
    }
}

// A slash inside an owner must become %2F, or "a b/c" would turn into two path segments and name
// another repository. Letters outside ASCII are escaped as UTF-8 bytes, so "é" gives %C3%A9, while
// "~", ".", "_" and "-" stay as they are.
TEST(GitHubUrlsTest, EscapesOwnersAndNamesAsUriData)
{
    const RepositoryRef repository = GitHubUrls::Repository(QStringLiteral("github.com"), QStringLiteral("a b/c"), QStringLiteral("é~x.y_z-1"));
    EXPECT_EQ(repository.WebUrl.toString(QUrl::FullyEncoded), QStringLiteral("https://github.com/a%20b%2Fc/%C3%A9~x.y_z-1"));
    // The path has no leading slash, so it can follow an API root, which ends with one.
    EXPECT_EQ(GitHubUrls::RepositoryPath(repository), QStringLiteral("repos/a%20b%2Fc/%C3%A9~x.y_z-1"));
    EXPECT_EQ(repository.Organization, QStringLiteral("a b/c"));
    // The path is split before it is unescaped, so "a%2Fb" stays one segment, "a/b". Doubled and
    // trailing slashes give no empty segments.
    EXPECT_EQ(GitHubUrls::Segments(QUrl(QStringLiteral("https://github.com//a%2Fb//c%20d/"))),
              (QStringList{QStringLiteral("a/b"), QStringLiteral("c d")}));
}

} // namespace
} // namespace velmor
