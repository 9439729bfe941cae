// The signed-in identity and the inbox rows of an account, through the real stack against
// the loopback fakes, and the flags of one row.
#include "AzureDevOpsTestBench.h"

#include "Providers/AzureDevOps/AzureDevOpsMapper.h"
#include "Providers/AzureDevOps/AzureDevOpsUrls.h"

#include <gtest/gtest.h>

#include <QString>

namespace velmor {
namespace {

using namespace test;
using Kind = PullRequestProviderErrorKind;

const QByteArray Me = "Me Id";
// The id has a space, so the searches that use it show whether it is escaped: Search expects
// "Me%20Id".
const QByteArray ConnectionData = R"({"authenticatedUser": {"id": "Me Id", "providerDisplayName": "Me"}, "instanceId": "x"})";

// The scope is either empty, for the whole organisation, or an encoded project name with its
// slash. Search("B/", "creatorId") begins
// "B/_apis/git/pullrequests?searchCriteria.creatorId=Me%20Id". The order of the parameters is part
// of the expected target.
QByteArray Search(const QByteArray& scope, const char* criterion)
{
    return scope + "_apis/git/pullrequests?searchCriteria." + criterion + "=Me%20Id&searchCriteria.status=active&$top=200&api-version=7.1";
}

// Builds one pull request as the service would list it. A null project or repository leaves the
// key out, while "" writes an empty name, so a test can check both forms of missing data.
Json Row(int id, const char* project, const char* repository, const char* created)
{
    // The title comes from the id alone, so rows with the same id in different repositories share
    // a title and have to be told apart by repository.
    Json row{{"pullRequestId", id}, {"title", QStringLiteral("t%1").arg(id).toStdString()}, {"creationDate", created}};
    // Starting from an explicit object keeps "repository" an object even when neither name is set;
    // a default Json value would be written as null.
    Json repo = Json::object();
    if (repository)
        repo["name"] = repository;
    if (project)
        repo["project"] = Json{{"name", project}};
    row["repository"] = repo;
    return row;
}

// Wraps the rows in the service's list form. Callers build rows with Json::array, because size()
// on an object would count its keys instead.
QByteArray List(const Json& rows)
{
    return QByteArray::fromStdString(Json{{"count", rows.size()}, {"value", rows}}.dump());
}

// Takes the titles in row order, so comparing them checks the sorting too.
std::vector<QString> Titles(const std::vector<PullRequestSummary>& rows)
{
    std::vector<QString> titles;
    for (const PullRequestSummary& row : rows)
        titles.push_back(row.PullRequest.Title);
    return titles;
}

// The host decides which form of address the provider uses, and the projects limit the search; an
// empty list means the whole organisation.
ProviderAccount Account(const QString& host, QStringList projects)
{
    return ProviderAccount{QStringLiteral("azure-devops"), host, QStringLiteral("org"), std::move(projects)};
}

// The listing first asks who is signed in, then runs two searches per project, and finally merges
// the rows. A pull request is the same one only if both its repository and its id agree.
TEST(AzureDevOpsInboxTest, SearchesEachProjectForReviewerAndCreatorThenMergesNewestFirst)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    FakeHttpServer& cloud = bench.Cloud();
    cloud.Add(Answer("GET", "/org/_apis/connectionData", 200, ConnectionData));
    // 1 in R is found by both searches; 1 in S and 1 in r are other pull requests; B's rows
    // lack what they need or tie on the date.
    cloud.Add(Answer("GET", "/org/" + Search("My%20Project/", "reviewerId"), 200,
                     List(Json::array({Row(1, "My Project", "R", "2026-01-02T00:00:00Z"), Row(1, "My Project", "S", "2026-01-03T00:00:00Z"),
                                       Row(1, "My Project", "r", "2026-01-01T00:00:00Z")}))));
    // The same pull request as in the reviewer search, but with a different title. The merge must
    // keep the first copy, so "second copy" may not appear among the titles.
    Json createdAndReviewed = Row(1, "My Project", "R", "2026-01-02T00:00:00Z");
    createdAndReviewed["title"] = "second copy";
    cloud.Add(Answer("GET", "/org/" + Search("My%20Project/", "creatorId"), 200, List(Json::array({createdAndReviewed}))));
    // Rows 5 and 6 have no usable project name and are dropped, although their May date would put
    // them first. Row 7 lacks only the repository name and is kept.
    cloud.Add(Answer("GET", "/org/" + Search("B/", "reviewerId"), 200,
                     List(Json::array({Row(5, nullptr, "R", "2026-05-01T00:00:00Z"), Row(6, "", "R", "2026-05-01T00:00:00Z"),
                                       Row(7, "B", nullptr, "2026-01-02T00:00:00Z")}))));
    cloud.Add(Answer("GET", "/org/" + Search("B/", "creatorId"), 200, R"({"count": 0})"));

    const std::vector<PullRequestSummary> rows =
        Await(bench.Provider().ListMineAsync(Account(QStringLiteral("dev.azure.com"), {QStringLiteral("My Project"), QStringLiteral("B")}), {}, {}));
    // The order of the targets is fixed: the identity comes first because the searches need its
    // id, then reviewer before creator, project by project.
    EXPECT_EQ(Targets(cloud), (std::vector<QByteArray>{"GET /org/_apis/connectionData", "GET /org/" + Search("My%20Project/", "reviewerId"),
                                                       "GET /org/" + Search("My%20Project/", "creatorId"), "GET /org/" + Search("B/", "reviewerId"),
                                                       "GET /org/" + Search("B/", "creatorId")}));
    // Newest first; 1 in R and 7 tie and keep the order they were found in.
    EXPECT_EQ(Titles(rows), (std::vector<QString>{QStringLiteral("t1"), QStringLiteral("t1"), QStringLiteral("t7"), QStringLiteral("t1")}));
    // The checks below index up to row 3, so a wrong count must stop the test here.
    ASSERT_EQ(rows.size(), 4u);
    // By date the rows are S on 3 January, R and row 7 on 2 January, and r on 1 January. That "r"
    // is still there beside "R" shows that repository names are compared with their case.
    EXPECT_EQ(rows[3].PullRequest.Ref.Repository.Name, QStringLiteral("r"));
    EXPECT_EQ(rows[0].PullRequest.Ref.Repository, AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("My Project"), QStringLiteral("S"), false));
    EXPECT_EQ(rows[1].PullRequest.Ref.Repository.Name, QStringLiteral("R"));
    // A missing repository name becomes an empty one and does not remove the row.
    EXPECT_EQ(rows[2].PullRequest.Ref.Repository.Name, QStringLiteral(""));
    EXPECT_EQ(rows[0].PullRequest.WebUrl, QUrl(QStringLiteral("https://dev.azure.com/org/My%20Project/_git/S/pullrequest/1")));
}

// Without projects there is one pair of searches over the whole organisation. On the legacy host
// the organisation is part of the host name, so the targets have no "/org" in front.
TEST(AzureDevOpsInboxTest, AnAccountWithoutProjectsSearchesTheOrganisationAndALegacyOneKeepsItsForm)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    FakeHttpServer& legacy = bench.Legacy();
    legacy.Add(Answer("GET", "/_apis/connectionData", 200, ConnectionData));
    legacy.Add(Answer("GET", "/" + Search("", "reviewerId"), 200, List(Json::array({Row(3, "P", "R", "2026-01-01T00:00:00Z")}))));
    // A null list counts as empty, just like one that is left out.
    legacy.Add(Answer("GET", "/" + Search("", "creatorId"), 200, R"({"value": null})"));
    // The host is given in mixed case on purpose. It must still be recognised as the legacy form,
    // and the links come out in lower case.
    const std::vector<PullRequestSummary> rows = Await(bench.Provider().ListMineAsync(Account(QStringLiteral("ORG.VisualStudio.com"), {}), {}, {}));
    EXPECT_EQ(Targets(legacy), (std::vector<QByteArray>{"GET /_apis/connectionData", "GET /" + Search("", "reviewerId"),
                                                        "GET /" + Search("", "creatorId")}));
    ASSERT_EQ(rows.size(), 1u);
    // The links stay on the legacy host and are not rewritten to dev.azure.com.
    EXPECT_EQ(rows[0].PullRequest.Ref.Repository.WebUrl, QUrl(QStringLiteral("https://org.visualstudio.com/P/_git/R")));
    EXPECT_EQ(rows[0].PullRequest.WebUrl, QUrl(QStringLiteral("https://org.visualstudio.com/P/_git/R/pullrequest/3")));
}

// One failing search fails the listing as a whole: the row already found in A is not returned, and
// the caller gets the kind of the failed request.
TEST(AzureDevOpsInboxTest, AFailingSearchEndsTheListingAndNothingLaterIsSent)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    FakeHttpServer& cloud = bench.Cloud();
    cloud.Add(Answer("GET", "/org/_apis/connectionData", 200, ConnectionData));
    cloud.Add(Answer("GET", "/org/" + Search("A/", "reviewerId"), 200, List(Json::array({Row(1, "A", "R", "2026-01-01T00:00:00Z")}))));
    cloud.Add(Answer("GET", "/org/" + Search("A/", "creatorId"), 200, R"({"count": 0})"));
    cloud.Add(Answer("GET", "/org/" + Search("B/", "reviewerId"), 404, "{}"));
    const auto failure = FailureOf<PullRequestProviderException>([&] {
        Await(bench.Provider().ListMineAsync(Account(QStringLiteral("dev.azure.com"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
                                             {}, {}));
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::NotFound);
    // The four are the identity, both searches of A, and the reviewer search of B. The creator
    // search of B and everything for C must not be sent.
    EXPECT_EQ(cloud.RequestCount(), 4);
}

// As path segments, "." and ".." are removed when an address is resolved, so "/org/../_apis" would
// become "/_apis" and leave the organisation.
TEST(AzureDevOpsInboxTest, ProjectNamesThatWouldLeaveTheOrganisationSendNothing)
{
    for (const char* project : {".", ".."}) {
        SCOPED_TRACE(project);
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        bench.Cloud().Add(Answer("GET", "/org/_apis/connectionData", 200, ConnectionData));
        const auto failure = FailureOf<PullRequestProviderException>([&] {
            // The valid project A stands first. That still nothing is sent shows that all names
            // are checked before the first request, even the one for the identity.
            Await(bench.Provider().ListMineAsync(Account(QStringLiteral("dev.azure.com"), {QStringLiteral("A"), QString::fromLatin1(project)}),
                                                 {}, {}));
        });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), Kind::Failed);
        EXPECT_EQ(failure->Message(), QStringLiteral("'%1' is not an Azure DevOps project.").arg(QString::fromLatin1(project)));
        EXPECT_EQ(bench.Cloud().RequestCount(), 0);
    }
}

// The id is what the searches and the identity rest on, so an absent user, an empty id and a user
// with only a display name all fail with the same sentence.
TEST(AzureDevOpsInboxTest, ConnectionDataWithoutAnIdSendsNoSearch)
{
    for (const char* answer : {R"({"instanceId": "x"})", R"({"authenticatedUser": {"id": ""}})", R"({"authenticatedUser": {"providerDisplayName": "Ann"}})"}) {
        SCOPED_TRACE(answer);
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        bench.Cloud().Add(Answer("GET", "/org/_apis/connectionData", 200, answer));
        bench.Cloud().Add(Answer("GET", "/org/_apis/connectionData", 200, answer));
        // Call 0 goes through the listing and call 1 through the identity lookup. Both ask the
        // service, which is why the answer is scripted twice: a failed lookup is not remembered.
        for (int call = 0; call < 2; ++call) {
            const auto failure = FailureOf<PullRequestProviderException>([&] {
                if (call == 0)
                    Await(bench.Provider().ListMineAsync(Account(QStringLiteral("dev.azure.com"), {}), {}, {}));
                else
                    Await(bench.Provider().GetCurrentIdentityAsync(AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("P"), QStringLiteral("R"), false), {}, {}));
            });
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->Kind(), Kind::Failed);
            EXPECT_EQ(failure->Message(), QStringLiteral("Azure DevOps did not say who is signed in."));
        }
        // One identity request per call and no search after either.
        EXPECT_EQ(bench.Cloud().RequestCount(), 2);
    }
}

// The identity takes its name from the provider's display name and falls back to the id.
TEST(AzureDevOpsInboxTest, TheSignedInIdentityNamesItselfOrItsId)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    bench.Legacy().Add(Answer("GET", "/_apis/connectionData", 200, ConnectionData));
    bench.Legacy().Add(Answer("GET", "/_apis/connectionData", 200, R"({"authenticatedUser": {"id": "u-2"}})"));
    // MatchRemote gives an optional, which is dereferenced at once because this remote is known to
    // match. Its legacy host sends the requests to the legacy fake.
    const RepositoryRef repository = *AzureDevOpsUrls::MatchRemote(QStringLiteral("https://org.visualstudio.com/P/_git/R"));
    EXPECT_EQ(Await(bench.Provider().GetCurrentIdentityAsync(repository, {}, {})), (ReviewIdentity{QStringLiteral("Me Id"), QStringLiteral("Me")}));
    // The same repository now yields a different user, so the identity is asked for again on each
    // call.
    EXPECT_EQ(Await(bench.Provider().GetCurrentIdentityAsync(repository, {}, {})), (ReviewIdentity{QStringLiteral("u-2"), QStringLiteral("u-2")}));
}

// Checks the mapping of one pull request directly, without requests: whether the user wrote it,
// whether they review it, and how they voted.
TEST(AzureDevOpsInboxTest, TheFlagsOfARow)
{
    const RepositoryRef repository = AzureDevOpsUrls::Repository(QStringLiteral("org"), QStringLiteral("P"), QStringLiteral("R"), false);
    const auto reviewer = [](const char* id, int vote) { return AdoReviewer{QString::fromLatin1(id), QStringLiteral("N"), QString(), vote, false}; };
    struct Case
    {
        const char* Name;
        std::optional<AdoIdentity> CreatedBy;
        std::optional<std::vector<AdoReviewer>> Reviewers;
        bool IsAuthor;
        ReviewVote MyVote;
        bool IsReviewer;
    };
    // In the first case the user abc-def matches the creator "abc-DEF" and the reviewer "ABC-def",
    // so ids are compared ignoring case. Of the two matching reviewers the first counts: its -7
    // reads as WaitingForAuthor, and the later 10 is ignored. A vote of 0 still makes the user a
    // reviewer, with ReviewVote::None.
    const std::vector<Case> cases = {
        {"created by the user, in another case, and reviewed", AdoIdentity{QStringLiteral("abc-DEF"), {}, {}},
         std::vector{reviewer("x", 10), reviewer("ABC-def", -7), reviewer("abc-def", 10)}, true, ReviewVote::WaitingForAuthor, true},
        {"a reviewer without a vote", AdoIdentity{QStringLiteral("x"), {}, {}}, std::vector{reviewer("abc-def", 0)}, false, ReviewVote::None, true},
        {"someone else's, without reviewers", AdoIdentity{QStringLiteral("x"), {}, {}}, std::nullopt, false, ReviewVote::None, false},
        {"no creator, another reviewer", std::nullopt, std::vector{reviewer("y", 10)}, false, ReviewVote::None, false},
        {"a creator without an id", AdoIdentity{}, std::vector<AdoReviewer>{}, false, ReviewVote::None, false},
    };
    for (const Case& c : cases) {
        AdoPullRequest pullRequest;
        pullRequest.PullRequestId = 4;
        pullRequest.CreatedBy = c.CreatedBy;
        pullRequest.Reviewers = c.Reviewers;
        // The last argument is the signed-in user's id, against which creator and reviewers are
        // compared.
        const PullRequestSummary row = AzureDevOpsMapper::ToSummary(repository, pullRequest, QStringLiteral("abc-def"));
        EXPECT_EQ(row.IsAuthor, c.IsAuthor) << c.Name;
        EXPECT_EQ(row.MyVote, c.MyVote) << c.Name;
        EXPECT_EQ(row.IsReviewer, c.IsReviewer) << c.Name;
        EXPECT_FALSE(row.MentionsMe) << c.Name;
        // The row lists all reviewers, not just the user, and an absent list becomes an empty one.
        EXPECT_EQ(row.Reviewers.size(), c.Reviewers ? c.Reviewers->size() : 0u) << c.Name;
        EXPECT_EQ(row.PullRequest.Ref, (PullRequestRef{repository, 4})) << c.Name;
    }
}

} // namespace
} // namespace velmor
