// Recognising Azure DevOps remotes, pull-request pages and account pages, and the
// addresses requests are made to.
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The web address is given escaped and the names are given plain, as in "My%20Project" and "My
// Project". Building the value by hand keeps the expectations independent of
// AzureDevOpsUrls::Repository.
RepositoryRef MakeRepo(const char* webUrl, const char* organisation, const char* project, const char* name)
{
    return {QStringLiteral("azure-devops"), QUrl(QString::fromUtf8(webUrl)), QString::fromUtf8(organisation),
            QString::fromUtf8(project), QString::fromUtf8(name)};
}

// Different spellings of one remote must give equal references, so that a clone over SSH and one
// over HTTPS count as the same repository.
TEST(AzureDevOpsUrlsTest, RecognisesRemotes)
{
    struct Case
    {
        const char* Remote;
        std::optional<RepositoryRef> Expected;
    };
    // The user name, DefaultCollection and the case of host and "_git" are dropped from the
    // result. Without a project the repository's name is used for it, so org/_git/Repo becomes
    // org/Repo/_git/Repo. SSH paths need exactly organisation, project and repository after v3,
    // and the vs-ssh host leads to the legacy web address. Outer white space is trimmed, but a
    // ".git" ending stays, as it is part of the name. In the short SSH form the text after the
    // colon is a path, so a port there is refused.
    const Case cases[] = {
        {"https://org@dev.azure.com/org/Proj/_git/Repo", MakeRepo("https://dev.azure.com/org/Proj/_git/Repo", "org", "Proj", "Repo")},
        {"https://dev.azure.com/org/_git/Repo", MakeRepo("https://dev.azure.com/org/Repo/_git/Repo", "org", "Repo", "Repo")},
        {"HTTPS://DEV.AZURE.COM/org/Proj/_GIT/Repo", MakeRepo("https://dev.azure.com/org/Proj/_git/Repo", "org", "Proj", "Repo")},
        {"https://org.visualstudio.com/DefaultCollection/Proj/_git/Repo",
         MakeRepo("https://org.visualstudio.com/Proj/_git/Repo", "org", "Proj", "Repo")},
        {"https://org.visualstudio.com/_git/Repo", MakeRepo("https://org.visualstudio.com/Repo/_git/Repo", "org", "Repo", "Repo")},
        {"https://dev.azure.com/org/My%20Project/_git/My%20Repo",
         MakeRepo("https://dev.azure.com/org/My%20Project/_git/My%20Repo", "org", "My Project", "My Repo")},
        // A remote keeps the pull request out of it.
        {"https://dev.azure.com/org/Proj/_git/Repo/pullrequest/42", MakeRepo("https://dev.azure.com/org/Proj/_git/Repo", "org", "Proj", "Repo")},
        {"git@ssh.dev.azure.com:v3/org/Proj/Repo", MakeRepo("https://dev.azure.com/org/Proj/_git/Repo", "org", "Proj", "Repo")},
        {"ssh://git@ssh.dev.azure.com/v3/org/Proj/Repo/", MakeRepo("https://dev.azure.com/org/Proj/_git/Repo", "org", "Proj", "Repo")},
        {"org@vs-ssh.visualstudio.com:v3/org/Proj/Repo", MakeRepo("https://org.visualstudio.com/Proj/_git/Repo", "org", "Proj", "Repo")},
        {"git@SSH.dev.azure.com:v3/org/My%20Project/Repo.git",
         MakeRepo("https://dev.azure.com/org/My%20Project/_git/Repo.git", "org", "My Project", "Repo.git")},
        {"  git@ssh.dev.azure.com:v3/org/Proj/Repo\n", MakeRepo("https://dev.azure.com/org/Proj/_git/Repo", "org", "Proj", "Repo")},
        {"git@ssh.dev.azure.com:22/v3/org/Proj/Repo", std::nullopt},
        {"git@ssh.dev.azure.com:v3/org/Proj", std::nullopt},
        {"git@github.com:v3/org/Proj/Repo", std::nullopt},
        {"https://dev.azure.com/org/Proj/Sub/_git/Repo", std::nullopt},
        {"https://dev.azure.com/org/Proj/_git", std::nullopt},
        {"https://dev.azure.com/org/Proj", std::nullopt},
        {"https://example.com/org/Proj/_git/Repo", std::nullopt},
        {"ftp://dev.azure.com/org/Proj/_git/Repo", std::nullopt},
        {"", std::nullopt},
        // Dot segments would climb out of the repository's path once resolved.
        {"https://dev.azure.com/org/%2E%2E/_git/Repo", std::nullopt},
        {"https://dev.azure.com/org/Proj/_git/%2E", std::nullopt},
        {"git@ssh.dev.azure.com:v3/org/../Repo", std::nullopt},
        {"git@ssh.dev.azure.com:v3/org/Proj/%2e%2e", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Remote);
        // Equality covers the web address as well as the names, so a right name with a wrong host
        // still fails.
        EXPECT_EQ(AzureDevOpsUrls::MatchRemote(QString::fromUtf8(c.Remote)), c.Expected);
    }
}

// Stricter than matching a remote, which accepts a pull-request address and ignores its number:
// here the number is required and must be the last segment.
TEST(AzureDevOpsUrlsTest, RecognisesPullRequestPages)
{
    const RepositoryRef repo = MakeRepo("https://dev.azure.com/org/Proj/_git/Repo", "org", "Proj", "Repo");
    struct Case
    {
        const char* Url;
        std::optional<PullRequestRef> Expected;
    };
    // The query is ignored, but a further segment such as "overview" is refused. The number takes
    // digits only, so "+42" fails, and it must fit an int: 2147483647 is accepted, 99999999999 is
    // not.
    const Case cases[] = {
        {"https://dev.azure.com/org/Proj/_git/Repo/pullrequest/42", PullRequestRef{repo, 42}},
        {"https://dev.azure.com/org/Proj/_git/Repo/PullRequest/42?_a=files", PullRequestRef{repo, 42}},
        {"https://org.visualstudio.com/DefaultCollection/Proj/_git/Repo/pullrequest/7",
         PullRequestRef{MakeRepo("https://org.visualstudio.com/Proj/_git/Repo", "org", "Proj", "Repo"), 7}},
        {"https://dev.azure.com/org/Proj/_git/Repo/pullrequest/2147483647", PullRequestRef{repo, 2147483647}},
        {"https://dev.azure.com/org/Proj/_git/Repo/pullrequest/42/overview", std::nullopt},
        {"https://dev.azure.com/org/Proj/_git/Repo/pullrequest/abc", std::nullopt},
        {"https://dev.azure.com/org/Proj/_git/Repo/pullrequest/+42", std::nullopt},
        {"https://dev.azure.com/org/Proj/_git/Repo/pullrequest/99999999999", std::nullopt},
        {"https://dev.azure.com/org/Proj/_git/Repo/pullrequests/42", std::nullopt},
        {"https://dev.azure.com/org/Proj/_git/Repo", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(AzureDevOpsUrls::ParsePullRequestUrl(QUrl(QString::fromUtf8(c.Url))), c.Expected);
    }
}

TEST(AzureDevOpsUrlsTest, RecognisesAccountPages)
{
    // The projects are a list that stays empty when the page belongs to the whole organisation.
    const auto account = [](const char* host, const char* organisation, QStringList projects) {
        return ProviderAccount{QStringLiteral("azure-devops"), QString::fromUtf8(host), QString::fromUtf8(organisation), projects};
    };
    struct Case
    {
        const char* Url;
        std::optional<ProviderAccount> Expected;
    };
    // On dev.azure.com the organisation is the first path segment, so the bare host gives nothing.
    // On the legacy host it is the label before visualstudio.com, which must not be missing or
    // empty. The next segment is the project unless it starts with an underscore, as "_git" and
    // "_settings" do. What follows the project doesn't matter, and the host comes back in lower
    // case.
    const Case cases[] = {
        {"https://dev.azure.com/", std::nullopt},
        {"https://dev.azure.com", std::nullopt},
        {"https://dev.azure.com/org", account("dev.azure.com", "org", {})},
        {"https://DEV.azure.com/org/Proj", account("dev.azure.com", "org", {QStringLiteral("Proj")})},
        {"https://dev.azure.com/org/Proj/_git/Repo", account("dev.azure.com", "org", {QStringLiteral("Proj")})},
        {"https://dev.azure.com/org/Proj/pullrequest/3", account("dev.azure.com", "org", {QStringLiteral("Proj")})},
        {"https://dev.azure.com/org/_git/Repo", account("dev.azure.com", "org", {})},
        {"https://dev.azure.com/org/_settings", account("dev.azure.com", "org", {})},
        {"https://Org.VisualStudio.com", account("org.visualstudio.com", "org", {})},
        {"https://org.visualstudio.com/DefaultCollection", account("org.visualstudio.com", "org", {})},
        {"https://org.visualstudio.com/DefaultCollection/Proj/_git/R", account("org.visualstudio.com", "org", {QStringLiteral("Proj")})},
        {"https://org.visualstudio.com/_git/Repo", account("org.visualstudio.com", "org", {})},
        {"https://visualstudio.com/org", std::nullopt},
        {"https://.visualstudio.com/org", std::nullopt},
        {"https://example.com/org", std::nullopt},
        {"ssh://dev.azure.com/org", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(AzureDevOpsUrls::MatchAccount(QUrl(QString::fromUtf8(c.Url))), c.Expected);
    }
}

TEST(AzureDevOpsUrlsTest, BuildsOrganisationUrlsAndRepositoryPaths)
{
    struct Case
    {
        const char* Host;
        const char* Organisation;
        const char* Expected;
    };
    // The legacy host already names the organisation, so its path is just a slash. Any other host
    // falls back to dev.azure.com with the organisation as one escaped segment: "a/b" becomes
    // a%2Fb and can't turn into two.
    const Case cases[] = {
        {"dev.azure.com", "org", "https://dev.azure.com/org/"},
        {"dev.azure.com", "my org", "https://dev.azure.com/my%20org/"},
        {"org.visualstudio.com", "org", "https://org.visualstudio.com/"},
        {"Org.VisualStudio.COM", "org", "https://org.visualstudio.com/"},
        // Only a plain host name takes the legacy form: nothing else may carry the token.
        {"evil.test/.visualstudio.com", "org", "https://dev.azure.com/org/"},
        {"evil.test?.visualstudio.com", "org", "https://dev.azure.com/org/"},
        {"user@evil.test:1/x.visualstudio.com", "x", "https://dev.azure.com/x/"},
        {"example.com", "a/b", "https://dev.azure.com/a%2Fb/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Host);
        // Fully encoded output is needed because QUrl's default form shows %20 as a plain space,
        // which would hide missing escaping.
        EXPECT_EQ(AzureDevOpsUrls::OrganizationUrl(QString::fromUtf8(c.Host), QString::fromUtf8(c.Organisation)).toString(QUrl::FullyEncoded),
                  QString::fromUtf8(c.Expected));
    }

    // The slash in the repository name must be escaped to stay inside one segment, while the tilde
    // is left alone.
    const RepositoryRef spaced = AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("My Project"), QStringLiteral("a/b~c"), false);
    EXPECT_EQ(spaced.WebUrl.toString(QUrl::FullyEncoded), QStringLiteral("https://dev.azure.com/org/My%20Project/_git/a%2Fb~c"));
    EXPECT_EQ(AzureDevOpsUrls::OrganizationUrl(spaced), QUrl(QStringLiteral("https://dev.azure.com/org/")));
    // The path has no leading slash and the organisation's address ends in one, so the two join
    // without losing the organisation.
    EXPECT_EQ(AzureDevOpsUrls::RepositoryApiPath(spaced), QStringLiteral("My%20Project/_apis/git/repositories/a%2Fb~c"));

    // True selects the legacy host, and the organisation address worked out from the reference has
    // to stay on that host.
    const RepositoryRef legacy = AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("P"), QStringLiteral("R"), true);
    EXPECT_EQ(legacy.WebUrl.toString(QUrl::FullyEncoded), QStringLiteral("https://org.visualstudio.com/P/_git/R"));
    EXPECT_EQ(AzureDevOpsUrls::OrganizationUrl(legacy), QUrl(QStringLiteral("https://org.visualstudio.com/")));

    // Without a project the repository's name fills its place, the same rule as for remotes that
    // leave the project out.
    RepositoryRef withoutProject = spaced;
    withoutProject.Project.reset();
    EXPECT_EQ(AzureDevOpsUrls::RepositoryApiPath(withoutProject), QStringLiteral("a%2Fb~c/_apis/git/repositories/a%2Fb~c"));
    // Escaping works on UTF-8 bytes, so Ü becomes the two groups %C3%9C. The signs ~ - . _ stay as
    // they are, while $, &, + and / are escaped although a URL path could hold them.
    EXPECT_EQ(AzureDevOpsUrls::EscapeDataString(QStringLiteral("Ünï $&+/~-._")), QStringLiteral("%C3%9Cn%C3%AF%20%24%26%2B%2F~-._"));
}

} // namespace
} // namespace velmor
