// The GitHub client over the real stack (named client, pipeline, credential chain)
// against the loopback fakes: what goes on the wire, and a sentence for every failure.
#include "GitHubTestBench.h"

#include "Auth/CredentialException.h"
#include "Foundation/OperationCanceledException.h"
#include "Http/HttpRequestException.h"
#include "Providers/GitHub/Dto/GitHubGraphQlJsonContext.h"
#include "Providers/GitHub/Dto/GitHubJsonContext.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Kind = PullRequestProviderErrorKind;

// A binding turns a response body into a value, and the client takes it as an argument. The type
// is therefore independent of the address, which lets the tests below read users and organisations
// from paths that would serve something else.
const JsonBinding<GhUser> UserBinding = &GitHubJsonContext::Read<GhUser>;
const JsonBinding<std::vector<GhOrganization>> OrganisationsBinding = &GitHubJsonContext::Read<std::vector<GhOrganization>>;
const JsonBinding<GqlResponse<GqlPullRequestData>> PullRequestDataBinding =
    &GitHubGraphQlJsonContext::Read<GqlResponse<GqlPullRequestData>>;

// Waits for the read to end, so a failure leaves here as an exception that FailureOf can catch.
GhUser GetUser(const GitHubClient& client, SignInPrompts prompts = {}, std::stop_token stop = {})
{
    return Await(client.GetAsync(QStringLiteral("user"), UserBinding, prompts, stop));
}

// Returns the exception itself, so callers can check its kind and message directly. ASSERT macros
// need a function returning void, hence ADD_FAILURE; the empty exception returned after it only
// lets the caller carry on.
PullRequestProviderException FailureOfGetUser(GitHubTestBench& bench, SignInPrompts prompts = {})
{
    const auto failure = FailureOf<PullRequestProviderException>([&] { GetUser(bench.Client(), prompts); });
    if (!failure)
        ADD_FAILURE() << "the read did not fail";
    return failure.value_or(PullRequestProviderException(Kind::Failed, QString()));
}

// Records the warnings of the GitHub provider while it lives.
class GitHubWarnings
{
public:
    GitHubWarnings()
    {
        // The list is static and outlives the object, so warnings from an earlier case would
        // otherwise be counted again.
        s_messages.clear();
        // Qt takes a plain function pointer here, so the lambda cannot capture anything and has to
        // write to a static list. Messages of other categories or levels are dropped while the
        // handler is installed.
        m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg && qstrcmp(context.category, "velmor.github") == 0)
                s_messages.append(message);
        });
    }
    // Puts back the handler found at construction. Recorders that overlap would have to end in
    // reverse order, and they would share one list, so keep one at a time.
    ~GitHubWarnings() { qInstallMessageHandler(m_previous); }
    const QStringList& Messages() const { return s_messages; }

private:
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};

TEST(GitHubClientTest, EachHostGetsItsAddressesCredentialAndHeaders)
{
    struct Case
    {
        QString Host;
        bool Enterprise;
        QByteArray RestTarget;
        QByteArray GraphQlTarget;
        QString Remote;
    };
    // The public host serves REST from the root of its API host, while an enterprise host serves
    // it below /api/v3 and GraphQL at /api/graphql, outside that prefix. The %20 must arrive as it
    // was written, neither decoded nor escaped again to %2520.
    const Case cases[] = {
        {QStringLiteral("github.com"), false, "/repos/o/r%20x/pulls?per_page=1", "/graphql", QStringLiteral("https://github.com/")},
        {GitHubTestBench::EnterpriseHost, true, "/api/v3/repos/o/r%20x/pulls?per_page=1", "/api/graphql",
         QStringLiteral("https://ghe.example.com/")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Host.toStdString());
        GitHubTestBench bench;
        FakeHttpServer& server = c.Enterprise ? bench.Enterprise() : bench.Api();
        // A token its source calls Basic still goes as a bearer token.
        AccessToken token = bench.Tokens().Token(QStringLiteral("t1"));
        token.Scheme = AccessTokenScheme::Basic;
        bench.Tokens().AddToken(token);
        server.Add(Answer("GET", c.RestTarget, 200, R"([{"login": "acme"}])"));
        // The POST goes to the same path without the query: "/repos/o/r%20x/pulls?per_page=1" is
        // cut at the question mark to "/repos/o/r%20x/pulls".
        server.Add(Answer("POST", c.RestTarget.split('?').front(), 201, R"({"login": "made"})"));
        server.Add(Answer("POST", c.GraphQlTarget, 200, R"({"data": {"repository": null}})"));

        GitHubClient client = bench.Client(c.Host);
        const auto organisations = Await(client.GetAsync(QStringLiteral("repos/o/r%20x/pulls?per_page=1"), OrganisationsBinding, {}, {}));
        ASSERT_EQ(organisations.size(), 1u);
        EXPECT_EQ(organisations[0].Login, QStringLiteral("acme"));
        // The writer makes the request body and the binding reads the answer. The std::nullopt is
        // the place of the optional refusal sentence, which the test of unsuccessful answers fills
        // in.
        const auto posted = Await(client.PostAsync(QStringLiteral("repos/o/r%20x/pulls"), GhReplyRequest{QStringLiteral("hi \"you\"")},
                                                   &GitHubJsonContext::Write, UserBinding, std::nullopt, {}, {}));
        EXPECT_EQ(posted->Login, QStringLiteral("made"));
        GraphQlVariables variables;
        variables.Set(QStringLiteral("owner"), QStringLiteral("o"));
        const GqlPullRequestData data = Await(client.GraphQlAsync<GqlPullRequestData>(QStringLiteral("query Q { x }"), variables,
                                                                                      PullRequestDataBinding, {}, {}));
        // A null repository inside present data is a valid answer and leaves the field empty; only
        // data that is itself null is an error.
        EXPECT_FALSE(data.Repository);

        const std::vector<FakeRequest> requests = server.Requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_TRUE(server.Unmatched().empty());
        const QByteArray methods[] = {"GET", "POST", "POST"};
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const FakeRequest& request = requests[i];
            EXPECT_EQ(request.Method, methods[i]);
            // The server is a loopback fake, but the Host header must still carry the real name:
            // the API host for github.com, and the host itself for an enterprise installation.
            EXPECT_EQ(request.Header("Host"), c.Host == QStringLiteral("github.com") ? QByteArray("api.github.com") : c.Host.toUtf8());
            // Comparing the whole list of values also catches a header that is sent twice, which
            // looking at a single value could miss.
            EXPECT_EQ(request.HeaderValues("Authorization"), QList<QByteArray>{"Bearer t1"});
            EXPECT_EQ(request.HeaderValues("Accept"), QList<QByteArray>{"application/vnd.github+json"});
            EXPECT_EQ(request.HeaderValues("X-GitHub-Api-Version"), QList<QByteArray>{"2022-11-28"});
            EXPECT_EQ(request.HeaderValues("User-Agent"), QList<QByteArray>{"Orbesk-Velmor/1.0"});
        }
        EXPECT_EQ(requests[0].Target, c.RestTarget);
        EXPECT_TRUE(requests[0].Body.isEmpty());
        // The body is compared byte for byte, so quotes must be escaped and no spaces may appear
        // between the tokens.
        EXPECT_EQ(requests[1].Body, R"({"body":"hi \"you\""})");
        EXPECT_EQ(requests[1].Header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        EXPECT_EQ(requests[2].Target, c.GraphQlTarget);
        EXPECT_EQ(requests[2].Body, R"({"query":"query Q { x }","variables":{"owner":"o"}})");
        EXPECT_EQ(requests[2].Header("Content-Type"), QByteArray("application/json; charset=utf-8"));

        // One credential for the whole host, asked once and then served from the chain's cache.
        ASSERT_EQ(bench.Tokens().Requests().size(), 1u);
        const CredentialRequest& asked = bench.Tokens().Requests()[0];
        // The credential is looked up for the host people clone from, not for the API host, and
        // without the path of the request. REST and GraphQL calls can therefore share it.
        EXPECT_EQ(asked.Remote, QUrl(c.Remote));
        EXPECT_FALSE(asked.EntraResource);
        EXPECT_TRUE(asked.AllowInteractive);
        EXPECT_FALSE(asked.ChooseAccount);
    }
}

TEST(GitHubClientTest, ARefusedTokenIsRejectedAndTheRequestSentOnceMore)
{
    struct Case
    {
        const char* Name;
        std::vector<int> Statuses;
        int Rejections;
        std::optional<QString> Failure; // none: the second answer is read
    };
    // Each row gives the status of the first and the second answer. A second 401 is reported to
    // the token source as well, which makes two rejections, but it ends the call instead of
    // starting a third attempt.
    const Case cases[] = {
        {"a 401, then an answer", {401, 200}, 1, std::nullopt},
        {"two 401s", {401, 401}, 2, QStringLiteral("GitHub rejected the available credentials. Sign in again and retry.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        // The third token would be available, so stopping after two attempts cannot be the result
        // of running out of tokens.
        for (const char* token : {"t1", "t2", "t3"})
            bench.Tokens().AddToken(bench.Tokens().Token(QString::fromLatin1(token)));
        for (int status : c.Statuses)
            bench.Api().Add(Answer("GET", "/user", status, R"({"login": "octo"})"));
        // Catches a third attempt: it would find this answer, and its token would show up in the
        // list of authorizations below.
        bench.Api().Add(Answer("GET", "/user", 500, "never asked"));

        if (c.Failure) {
            const PullRequestProviderException failure = FailureOfGetUser(bench);
            EXPECT_EQ(failure.Kind(), Kind::CredentialFailure);
            EXPECT_EQ(failure.Message(), *c.Failure);
        } else {
            EXPECT_EQ(GetUser(bench.Client()).Login, QStringLiteral("octo"));
        }
        // Both cases send exactly two requests, the second with a new token. Repeating t1 would
        // only earn the same 401.
        EXPECT_EQ(Authorizations(bench.Api()), (std::vector<QByteArray>{"Bearer t1", "Bearer t2"}));
        ASSERT_EQ(bench.Tokens().Rejected().size(), static_cast<std::size_t>(c.Rejections));
        EXPECT_EQ(bench.Tokens().Rejected()[0].Token.Value, QStringLiteral("t1"));
        // The rejection carries the original credential request, so the source can tell which host
        // the token failed for.
        EXPECT_EQ(bench.Tokens().Rejected()[0].Request.Remote, QUrl(QStringLiteral("https://github.com/")));
    }
}

TEST(GitHubClientTest, WithoutATokenNothingIsSent)
{
    struct Case
    {
        const char* Name;
        SignInPrompts Prompts;
        bool SourceFails;
        Kind ExpectedKind;
        QString Message;
    };
    // No row adds a token. Whether prompts are suppressed then decides between asking for a
    // sign-in, which the caller can offer later, and reporting that no credentials exist. A source
    // that throws has its own message passed on.
    const Case cases[] = {
        {"prompts suppressed", SignInPrompts::Suppress(), false, Kind::SignInRequired, QStringLiteral("Sign in to GitHub to continue.")},
        {"prompts allowed", SignInPrompts(), false, Kind::CredentialFailure,
         QStringLiteral("No GitHub credentials were found. Clone with Git Credential Manager, or run 'gh auth login'.")},
        {"the source fails", SignInPrompts(), true, Kind::CredentialFailure, QStringLiteral("The keyring is locked.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        if (c.SourceFails)
            bench.Tokens().AddFailure(std::make_exception_ptr(CredentialException(QStringLiteral("The keyring is locked."))));
        const PullRequestProviderException failure = FailureOfGetUser(bench, c.Prompts);
        EXPECT_EQ(failure.Kind(), c.ExpectedKind);
        EXPECT_EQ(failure.Message(), c.Message);
        // Only a failing source leaves an underlying exception; merely finding no token does not.
        EXPECT_EQ(static_cast<bool>(failure.Inner()), c.SourceFails);
        EXPECT_EQ(bench.Api().RequestCount(), 0);
        // The source is asked once even when prompts are suppressed, because it may have a token
        // that needs no interaction. The suppression reaches it as AllowInteractive.
        ASSERT_EQ(bench.Tokens().Requests().size(), 1u);
        EXPECT_EQ(bench.Tokens().Requests()[0].AllowInteractive, !c.Prompts.Suppressed());
    }
}

TEST(GitHubClientTest, AnswersThatAreNotSuccessesBecomeSentences)
{
    // The header holds a moment in Unix seconds. Counting from the bench's own Now keeps the
    // expected minutes the same on every run.
    const QByteArray inThirtySeconds = QByteArray::number(GitHubTestBench::Now.ToUnixSeconds() + 30);
    const QByteArray inSixtyOneSeconds = QByteArray::number(GitHubTestBench::Now.ToUnixSeconds() + 61);
    const QByteArray inAnHour = QByteArray::number(GitHubTestBench::Now.ToUnixSeconds() + 3600);
    const QByteArray past = QByteArray::number(GitHubTestBench::Now.ToUnixSeconds() - 600);
    // One minute is the smallest wait named, and also the answer whenever the reset time is
    // missing or cannot be used.
    const QString oneMinute = QStringLiteral("GitHub's rate limit is used up; try again in 1 minute.");
    const QString refusal = QStringLiteral("GitHub only accepts comments on changed lines and the lines around them.");
    struct Case
    {
        const char* Name;
        int Status;
        FakeHeaders Headers;
        QByteArray Body;
        // Whether the call supplies its own sentence for input that GitHub refuses.
        bool WithRefusal;
        Kind ExpectedKind;
        QString Message;
    };
    // Waits are rounded up to whole minutes: 30 s gives 1, 61 s gives 2 and 3600 s gives 60. The
    // signed and the spaced reset both hold the time an hour ahead, so a lenient parser would say
    // 60 minutes and fail the row. A 403 counts as a rate limit only with no requests remaining;
    // with 5 left, GitHub's own message is used. For a 422 the caller's sentence comes first, with
    // GitHub's message in brackets if there is one.
    const Case cases[] = {
        {"a reset 30 s ahead", 403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", inThirtySeconds}}, "{}", false, Kind::Failed, oneMinute},
        {"a reset 61 s ahead", 403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", inSixtyOneSeconds}}, "{}", false, Kind::Failed,
         QStringLiteral("GitHub's rate limit is used up; try again in 2 minutes.")},
        {"a 429 an hour ahead", 429, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", inAnHour}}, "{}", false, Kind::Failed,
         QStringLiteral("GitHub's rate limit is used up; try again in 60 minutes.")},
        {"a past reset", 403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", past}}, "{}", false, Kind::Failed, oneMinute},
        {"no reset", 429, {{"X-RateLimit-Remaining", "0"}}, "{}", false, Kind::Failed, oneMinute},
        {"a signed reset", 403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "+" + inAnHour}}, "{}", false, Kind::Failed, oneMinute},
        {"a reset with a space", 403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", inAnHour.left(4) + " " + inAnHour.mid(4)}},
         "{}", false, Kind::Failed, oneMinute},
        {"a reset after the year 9999", 403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "253402300800"}}, "{}", false,
         Kind::Failed, oneMinute},
        {"a reset beyond every number", 403, {{"X-RateLimit-Remaining", "0"}, {"X-RateLimit-Reset", "99999999999999999999999"}}, "{}",
         false, Kind::Failed, oneMinute},
        {"a 403 with requests left", 403, {{"X-RateLimit-Remaining", "5"}}, R"({"message": "Resource not accessible by integration"})",
         false, Kind::Failed, QStringLiteral("GitHub returned 403: Resource not accessible by integration")},
        {"a 404", 404, {}, R"({"message": "Not Found"})", false, Kind::NotFound,
         QStringLiteral("GitHub could not find the pull request or repository, or it is not visible to the signed-in user.")},
        {"a 500 that is not JSON", 500, {}, "<html>oops</html>", false, Kind::Failed,
         QStringLiteral("GitHub returned 500 Internal Server Error.")},
        {"a 502 with an empty message", 502, {}, R"({"message": ""})", false, Kind::Failed, QStringLiteral("GitHub returned 502 Bad Gateway.")},
        {"a 599 without a phrase", 599, {}, "", false, Kind::Failed, QStringLiteral("GitHub returned 599.")},
        {"a refused input GitHub explains", 422, {}, R"({"message": "Validation Failed"})", true, Kind::Failed,
         refusal + QStringLiteral(" (GitHub: Validation Failed)")},
        {"a refused input without a message", 422, {}, "{}", true, Kind::Failed, refusal},
        {"a 422 without a refusal sentence", 422, {}, R"({"message": "Validation Failed"})", false, Kind::Failed,
         QStringLiteral("GitHub returned 422: Validation Failed")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
        FakeExchange answer = Answer("POST", "/repos/o/r/pulls/1/comments", c.Status, c.Body);
        // Added behind the headers that the answer already has, so those are kept.
        answer.Headers.insert(answer.Headers.end(), c.Headers.begin(), c.Headers.end());
        // An empty reason lets the sentence end right after the number, where the 500 and 502 rows
        // expect the phrase to follow.
        if (c.Status == 599)
            answer.Reason = QByteArray();
        bench.Api().Add(answer);

        GitHubClient client = bench.Client();
        const std::optional<QString> sentence = c.WithRefusal ? std::optional<QString>(refusal) : std::nullopt;
        const auto failure = FailureOf<PullRequestProviderException>([&] {
            Await(client.PostAsync(QStringLiteral("repos/o/r/pulls/1/comments"), GhReplyRequest{QStringLiteral("x")},
                                   &GitHubJsonContext::Write, UserBinding, sentence, {}, {}));
        });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), c.ExpectedKind);
        EXPECT_EQ(failure->Message(), c.Message);
        // GitHub did answer, so there is no underlying exception to carry.
        EXPECT_FALSE(failure->Inner());
        // None of these answers leads to a second POST, not even the 500 and the 502; sending it
        // again could create the comment twice.
        EXPECT_EQ(bench.Api().RequestCount(), 1);
    }
}

TEST(GitHubClientTest, SuccessBodiesThatCannotBeReadFailWithTheirCause)
{
    struct Case
    {
        const char* Name;
        QByteArray Body;
        FakeFault Fault;
        QString Message; // a prefix for the broken-off body
    };
    // All bodies arrive with status 200. An empty body is not JSON and so is unexpected, whereas
    // null is valid JSON without a value and counts as empty. Types are strict: "12" is no number
    // and null is no boolean. The 4000 spaces are legal JSON whitespace, so the last row fails
    // because the body is cut off and not because of its padding.
    const Case cases[] = {
        {"an empty body", "", FakeFault::None, QStringLiteral("GitHub returned an unexpected response.")},
        {"JSON null", "null", FakeFault::None, QStringLiteral("GitHub returned an empty response.")},
        {"a number in a string", R"({"number": "12"})", FakeFault::None, QStringLiteral("GitHub returned an unexpected response.")},
        {"a null where a boolean belongs", R"({"draft": null})", FakeFault::None, QStringLiteral("GitHub returned an unexpected response.")},
        {"not an object", R"(["a"])", FakeFault::None, QStringLiteral("GitHub returned an unexpected response.")},
        {"a body that breaks off", QByteArray(4000, ' ') + "{}", FakeFault::Truncate, QStringLiteral("Could not read GitHub's response: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
        FakeExchange answer = Answer("GET", "/repos/o/r/pulls/1", 200, c.Body);
        answer.Fault = c.Fault;
        bench.Api().Add(answer);
        GitHubClient client = bench.Client();
        const auto failure = FailureOf<PullRequestProviderException>([&] {
            Await(client.GetAsync(QStringLiteral("repos/o/r/pulls/1"), &GitHubJsonContext::Read<GhPullRequest>, {}, {}));
        });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), Kind::Failed);
        // A prefix is enough, because the cut-off body ends its sentence with details from the
        // transport.
        EXPECT_TRUE(failure->Message().startsWith(c.Message)) << failure->Message().toStdString();
    }

    // Without a binding the body is not read at all.
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    bench.Api().Add(Answer("DELETE", "/repos/o/r/pulls/comments/7", 204));
    GitHubClient client = bench.Client();
    // SendAsync takes a complete address, hence the call to Resolve. The first nullptr-like gap is
    // the absent body, and the nullptr after it is the absent binding.
    const GitHubAnswer<GhUser> deleted = Await(client.SendAsync<GhUser>(
        QStringLiteral("DELETE"), client.Resolve(QStringLiteral("repos/o/r/pulls/comments/7")), {}, nullptr, std::nullopt, {}, {}));
    // The empty 204 body would be an error with a binding, as the first case above shows; here it
    // simply leaves no value.
    EXPECT_FALSE(deleted.Value);
    EXPECT_EQ(bench.Api().Requests().at(0).Method, "DELETE");
}

// A page answer: one organisation, and the Link header lines given.
FakeExchange Page(const QByteArray& target, const QByteArray& login, std::vector<QByteArray> links)
{
    // The login is pasted into the JSON as it is, so it must not contain quotes or backslashes.
    FakeExchange page = Answer("GET", target, 200, R"([{"login": ")" + login + R"("}])");
    for (QByteArray& link : links)
        page.Headers.emplace_back("Link", std::move(link));
    return page;
}

// The address is absolute and on the API host, because a next link is followed only when it stays
// on the host that was asked.
QByteArray NextLink(int page)
{
    return "<https://api.github.com/user/orgs?per_page=100&page=" + QByteArray::number(page) + R"(>; rel="next")";
}

TEST(GitHubClientTest, PagesFollowTheNextLinkForAtMostTenPages)
{
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    // Together with the loop this plans twelve pages, each naming a next one, so the data never
    // ends the paging by itself.
    bench.Api().Add(Page("/user/orgs?per_page=100", "o1", {NextLink(2)}));
    for (int page = 2; page <= 12; ++page) {
        // "prev" before "next", and the entries on two header lines, are still found.
        bench.Api().Add(Page("/user/orgs?per_page=100&page=" + QByteArray::number(page), "o" + QByteArray::number(page),
                             {R"(<https://api.github.com/user/orgs?per_page=100&page=1>; rel="prev")", NextLink(page + 1)}));
    }
    GitHubClient client = bench.Client();
    const std::vector<GhOrganization> organisations =
        Await(client.GetPagesAsync<GhOrganization>(QStringLiteral("user/orgs?per_page=100"), OrganisationsBinding, {}, {}));

    // Reaching the limit is not a failure: the ten pages read so far are returned, in page order
    // from o1 to o10.
    ASSERT_EQ(organisations.size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(organisations[static_cast<std::size_t>(i)].Login, QStringLiteral("o%1").arg(i + 1));
    EXPECT_EQ(bench.Api().RequestCount(), 10);
    // Pages 11 and 12 were never asked for, although page 10 links to the first of them.
    EXPECT_EQ(bench.Api().Unused().size(), 2u);
}

TEST(GitHubClientTest, PagingEndsWithoutANextLinkOrWhenItLeadsAwayFromTheHost)
{
    struct Case
    {
        const char* Name;
        QByteArray Link;
        bool Warned;
    };
    // The first two rows have no relation spelled exactly "next", so paging ends normally and
    // silently. The others do have one, but it differs in host, scheme or port, or is not
    // absolute. Following it could carry the token somewhere else, so it is dropped with a
    // warning.
    const Case cases[] = {
        {"only prev and last", R"(<https://api.github.com/a?page=1>; rel="prev", <https://api.github.com/a?page=9>; rel="last")", false},
        {"the relation in capitals", R"(<https://api.github.com/a?page=2>; rel="Next")", false},
        {"another host", R"(<https://ghe.example.com/a?page=2>; rel="next")", true},
        {"plain http", R"(<http://api.github.com/a?page=2>; rel="next")", true},
        {"another port", R"(<https://api.github.com:8443/a?page=2>; rel="next")", true},
        {"a relative address", R"(</a?page=2>; rel="next")", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
        bench.Api().Add(Page("/a?page=1", "first", {c.Link}));
        // The second page is ready on both servers, so a link followed by mistake would be
        // answered and show up in the request counts.
        bench.Api().Add(Answer("GET", "/a?page=2", 200, "[]"));
        bench.Enterprise().Add(Answer("GET", "/a?page=2", 200, "[]"));

        // Has to exist before the read starts, and is destroyed at the end of each round so that
        // every case counts its own warnings.
        const GitHubWarnings warnings;
        GitHubClient client = bench.Client();
        const std::vector<GhOrganization> organisations =
            Await(client.GetPagesAsync<GhOrganization>(QStringLiteral("a?page=1"), OrganisationsBinding, {}, {}));
        // The page already read is kept; a link that is not followed ends the list without failing
        // the call.
        EXPECT_EQ(organisations.size(), 1u);
        EXPECT_EQ(bench.Api().RequestCount(), 1);
        EXPECT_EQ(bench.Enterprise().RequestCount(), 0);
        EXPECT_EQ(warnings.Messages().size(), c.Warned ? 1 : 0) << warnings.Messages().join(QLatin1Char('\n')).toStdString();
    }
}

TEST(GitHubClientTest, AFailedPageFailsTheWholeRead)
{
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    bench.Api().Add(Page("/user/orgs?per_page=100", "o1", {NextLink(2)}));
    // The organisation from page one is given up with the failure, since a shortened list would
    // look complete to the caller. The kind is the same as for a single read that gets a 404.
    bench.Api().Add(Answer("GET", "/user/orgs?per_page=100&page=2", 404));
    GitHubClient client = bench.Client();
    const auto failure = FailureOf<PullRequestProviderException>([&] {
        Await(client.GetPagesAsync<GhOrganization>(QStringLiteral("user/orgs?per_page=100"), OrganisationsBinding, {}, {}));
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::NotFound);
}

TEST(GitHubClientTest, GraphQlErrorsFailWithTheFirstOne)
{
    struct Case
    {
        const char* Name;
        QByteArray Body;
        std::optional<Kind> ExpectedKind; // none: success
        QString Message;
    };
    // Only the first error counts: FORBIDDEN before NOT_FOUND gives Failed, even though data is
    // present. The type is compared with its exact case, so "not_found" is Failed too. An empty
    // error list is no error, and then the data decides.
    const Case cases[] = {
        {"another type, then NOT_FOUND",
         R"({"data": {"repository": null}, "errors": [{"type": "FORBIDDEN", "message": "No access."}, {"type": "NOT_FOUND", "message": "Gone."}]})",
         Kind::Failed, QStringLiteral("GitHub: No access.")},
        {"NOT_FOUND first", R"({"errors": [{"type": "NOT_FOUND", "message": "Could not resolve to a Repository."}]})", Kind::NotFound,
         QStringLiteral("GitHub: Could not resolve to a Repository.")},
        {"a type in lower case", R"({"errors": [{"type": "not_found", "message": "x"}]})", Kind::Failed, QStringLiteral("GitHub: x")},
        {"no data", R"({"data": null})", Kind::Failed, QStringLiteral("GitHub returned an empty response.")},
        {"an empty error list and data", R"({"data": {"repository": {}}, "errors": []})", std::nullopt, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GitHubTestBench bench;
        bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
        bench.Api().Add(Answer("POST", "/graphql", 200, c.Body));
        GitHubClient client = bench.Client();
        const auto run = [&] {
            return Await(client.GraphQlAsync<GqlPullRequestData>(QStringLiteral("query Q { x }"), {}, PullRequestDataBinding, {}, {}));
        };
        // The empty object is enough for the repository to be present, unlike null. The continue
        // keeps this row from the failure checks below.
        if (!c.ExpectedKind) {
            EXPECT_TRUE(run().Repository);
            continue;
        }
        const auto failure = FailureOf<PullRequestProviderException>([&] { run(); });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), *c.ExpectedKind);
        EXPECT_EQ(failure->Message(), c.Message);
    }
}

TEST(GitHubClientTest, GraphQlAnswersThatAreNotSuccessesGoThroughTheSameSteps)
{
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t2")));
    // The first attempt uses up this 401 and makes the client change tokens; the second then meets
    // the exhausted rate limit.
    bench.Api().Add(Answer("POST", "/graphql", 401));
    FakeExchange limited = Answer("POST", "/graphql", 403, "{}");
    // No reset time is given, so the sentence falls back to one minute.
    limited.Headers = {{"X-RateLimit-Remaining", "0"}};
    bench.Api().Add(limited);
    GitHubClient client = bench.Client();
    const auto failure = FailureOf<PullRequestProviderException>([&] {
        Await(client.GraphQlAsync<GqlPullRequestData>(QStringLiteral("query Q { x }"), {}, PullRequestDataBinding, {}, {}));
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Message(), QStringLiteral("GitHub's rate limit is used up; try again in 1 minute."));
    // The rate limit answer is final: there is no third attempt, and t2 is not replaced.
    EXPECT_EQ(Authorizations(bench.Api()), (std::vector<QByteArray>{"Bearer t1", "Bearer t2"}));
    // The body was made afresh for the second attempt.
    EXPECT_EQ(bench.Api().Requests().at(1).Body, bench.Api().Requests().at(0).Body);
}

TEST(GitHubClientTest, GraphQlBodiesKeepTheVariablesInOrderAndType)
{
    GraphQlVariables variables;
    variables.Set(QStringLiteral("owner"), QStringLiteral("Ünïcode \"o\""));
    variables.Set(QStringLiteral("number"), 42);
    variables.Set(QStringLiteral("draft"), false);
    variables.Set(QStringLiteral("after"), nullptr);
    variables.Set(QStringLiteral("owner"), QStringLiteral("o2")); // keeps its place
    // The line break in the query must leave as a backslash and an n, since JSON strings cannot
    // hold a raw one. Setting owner again changes its value but not its position, and 42, false
    // and null stay without quotes.
    EXPECT_EQ(GitHubClient::GraphQlBody(QStringLiteral("query Q($a: Int) {\n  x\n}"), variables),
              QByteArray(R"({"query":"query Q($a: Int) {\n  x\n}","variables":{"owner":"o2","number":42,"draft":false,"after":null}})"));
    // Without variables the member is still written, as an empty object.
    EXPECT_EQ(GitHubClient::GraphQlBody(QStringLiteral("q"), {}), QByteArray(R"({"query":"q","variables":{}})"));
}

TEST(GitHubClientTest, TransportFailuresBecomeCouldNotReachGitHub)
{
    HttpResilienceOptions pipeline = QuickHostingPipeline();
    // Short limits keep the silent server from holding up the test: an attempt is given up after
    // one second, and the whole call after two at the latest.
    pipeline.AttemptTimeout = 1s;
    pipeline.SamplingDuration = 2s;
    pipeline.TotalTimeout = 2s;
    GitHubTestBench bench(pipeline);
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    // Answers are used in the order they are added, so the first call meets the server that stays
    // silent and the second the one that closes the connection. Swapping them would break the
    // checks below.
    FakeExchange silent = Answer("POST", "/graphql", 200);
    silent.Fault = FakeFault::Hang;
    bench.Api().Add(silent);
    FakeExchange closed = Answer("POST", "/graphql", 200);
    closed.Fault = FakeFault::Close;
    // Without a limit on its uses, this answer also serves any further attempt.
    closed.Times = std::nullopt;
    bench.Api().Add(closed);
    GitHubClient client = bench.Client();
    const auto post = [&] {
        return FailureOf<PullRequestProviderException>([&] {
            Await(client.GraphQlAsync<GqlPullRequestData>(QStringLiteral("query Q { x }"), {}, PullRequestDataBinding, {}, {}));
        });
    };

    const auto timedOut = post();
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->Kind(), Kind::Failed);
    EXPECT_EQ(timedOut->Message(), QStringLiteral("Could not reach GitHub: it did not answer in time."));
    // The cause stays attached, although the sentence already describes the time-out.
    EXPECT_TRUE(timedOut->Inner());

    const auto broken = post();
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->Message().startsWith(QStringLiteral("Could not reach GitHub: "))) << broken->Message().toStdString();
    // A closed connection must not be reported as a time-out, even though both sentences begin
    // alike.
    EXPECT_NE(broken->Message(), timedOut->Message());
    ASSERT_TRUE(broken->Inner());
    // An exception_ptr does not reveal its type, so it is thrown again and caught as the type
    // expected.
    EXPECT_TRUE(FailureOf<HttpRequestException>([&] { std::rethrow_exception(broken->Inner()); }));
}

TEST(GitHubClientTest, AnAddressTheStackRefusesIsAProviderFailure)
{
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    // The space makes the host name invalid. The error arises before anything can be sent, and it
    // must still reach the caller as a provider failure like other transport problems, not as an
    // exception of the HTTP stack.
    const auto failure = FailureOf<PullRequestProviderException>([&] { GetUser(bench.Client(QStringLiteral("bad host"))); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::Failed);
    EXPECT_TRUE(failure->Message().startsWith(QStringLiteral("Could not reach GitHub: "))) << failure->Message().toStdString();
}

TEST(GitHubClientTest, AnOpenBreakerIsReportedAsTooManyFailures)
{
    HttpResilienceOptions pipeline = QuickHostingPipeline();
    // Two calls are enough to judge by, and two 503s out of two are a ratio of 1.0, above the 0.5
    // set here. The hour-long break keeps the breaker from closing again during the test.
    pipeline.MinimumThroughput = 2;
    pipeline.FailureRatio = 0.5;
    pipeline.BreakDuration = 1h;
    GitHubTestBench bench(pipeline);
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    FakeExchange failing = Answer("POST", "/graphql", 503);
    failing.Times = std::nullopt;
    bench.Api().Add(failing);
    GitHubClient client = bench.Client();
    std::vector<QString> messages;
    // The first two calls reach the server and trip the breaker; the third is turned away before
    // it is sent.
    for (int i = 0; i < 3; ++i) {
        const auto failure = FailureOf<PullRequestProviderException>([&] {
            Await(client.GraphQlAsync<GqlPullRequestData>(QStringLiteral("query Q { x }"), {}, PullRequestDataBinding, {}, {}));
        });
        ASSERT_TRUE(failure);
        messages.push_back(failure->Message());
    }
    EXPECT_EQ(messages[0], QStringLiteral("GitHub returned 503 Service Unavailable."));
    EXPECT_EQ(messages[2], QStringLiteral("Could not reach GitHub: too many requests failed just now; try again in a moment."));
    // Two requests for three calls: the 503s were not retried, and the refused call never got to
    // the server.
    EXPECT_EQ(bench.Api().RequestCount(), 2);
}

TEST(GitHubClientTest, CancellingInFlightEndsAsCancelledNeverAsATimeOut)
{
    GitHubTestBench bench;
    bench.Tokens().AddToken(bench.Tokens().Token(QStringLiteral("t1")));
    FakeExchange silent = Answer("GET", "/user", 200);
    // The server takes the request and never answers, so only the cancellation or a time-out can
    // end the read.
    silent.Fault = FakeFault::Hang;
    bench.Api().Add(silent);
    GitHubClient client = bench.Client();
    std::stop_source stop;
    // The task is kept instead of awaited at once, so that the test can act while the read is
    // running.
    QCoro::Task<GhUser> reading = client.GetAsync(QStringLiteral("user"), UserBinding, {}, stop.get_token());
    // Stopping before the request has arrived would test a cancellation before sending, not one in
    // flight.
    ASSERT_TRUE(bench.Api().WaitForRequests(1));
    stop.request_stop();
    // Cancellation keeps its own exception type and is not wrapped as a provider failure, so
    // callers can tell a stopped read from a failed one. The task is moved because it cannot be
    // copied.
    EXPECT_TRUE(FailureOf<OperationCanceledException>([&] { Await(std::move(reading)); }));
}

} // namespace
} // namespace velmor
