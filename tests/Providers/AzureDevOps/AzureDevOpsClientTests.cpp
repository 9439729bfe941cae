// The Azure DevOps client over the real stack (named client, pipeline, credential chain)
// against the loopback fakes: what goes on the wire, and a sentence for every failure.
#include "AzureDevOpsTestBench.h"

#include "Auth/CredentialException.h"
#include "Foundation/OperationCanceledException.h"
#include "Http/HttpRequestException.h"
#include "Providers/AzureDevOps/Dto/AzureDevOpsJsonContext.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using namespace test;
using namespace std::chrono_literals;
using Kind = PullRequestProviderErrorKind;

// Relative paths are joined beneath this address, so PullRequestPath goes out as
// PullRequestTarget: "/org/" followed by the path and its query.
const QUrl Organisation(QStringLiteral("https://dev.azure.com/org/"));
// The path is handed over already percent-encoded. PullRequestTarget expects the same "%20" on the
// wire, so the client must neither decode it to a space nor encode it again to "%2520".
const QString PullRequestPath = QStringLiteral("My%20Project/_apis/git/repositories/Repo/pullrequests/1?api-version=7.1");
const QByteArray PullRequestTarget = "/org/My%20Project/_apis/git/repositories/Repo/pullrequests/1?api-version=7.1";
// The binding tells the client how to decode a success body. It can be null, which asks for no
// decoding and makes SendAsync return an empty optional.
const JsonBinding<AdoPullRequest> PullRequestType = &AzureDevOpsJsonContext::Read<AdoPullRequest>;

// Await runs the coroutine to its end and lets its exception out, so callers can wrap this in
// FailureOf. The default prompts allow interactive sign-in.
AdoPullRequest GetPullRequest(AzureDevOpsTestBench& bench, SignInPrompts prompts = {}, std::stop_token stop = {})
{
    return Await(bench.Client().GetAsync(Organisation, PullRequestPath, PullRequestType, prompts, stop));
}

// Returns the provider exception of a read that is meant to fail, so tests can check its kind,
// message and inner exception without unwrapping an optional.
PullRequestProviderException FailureOfGet(AzureDevOpsTestBench& bench, SignInPrompts prompts = {})
{
    // The decoded pull request is dropped here, since only the exception matters.
    const auto failure = FailureOf<PullRequestProviderException>([&] { GetPullRequest(bench, prompts); });
    if (!failure)
        ADD_FAILURE() << "the read did not fail";
    // ADD_FAILURE marks the test as failed but does not leave the function, and a fatal ASSERT
    // cannot be used in a function that returns a value. The placeholder with an empty message
    // lets the caller carry on after the failure has been recorded.
    return failure.value_or(PullRequestProviderException(Kind::Failed, QString()));
}

// A POST of a small body, its answer read as a pull request.
std::optional<AdoPullRequest> Post(AzureDevOpsTestBench& bench, const QString& relative, std::stop_token stop = {})
{
    // The bytes are fixed because the retry test compares the body of both sends with this exact
    // text.
    const QByteArray body = R"({"content":"hi"})";
    // The client gets a factory and not a finished body, so it can make new content when it has to
    // send the request again. The lambda holds its own copy of the bytes and does not depend on
    // this function's locals.
    const HttpContentFactory content = [body] { return HttpContent{body, QStringLiteral("application/json; charset=utf-8")}; };
    return Await(bench.Client().SendAsync(QStringLiteral("POST"), Organisation, relative, content, PullRequestType, {}, stop));
}

// Runs one successful read per token scheme and checks the whole exchange: the decoded answer, the
// request on the wire, and the question put to the token source.
TEST(AzureDevOpsClientTest, ARequestCarriesTheTokenAndTheThreeHeadersInOrder)
{
    struct Case
    {
        const char* Name;
        AccessTokenScheme Scheme;
        // The complete header value expected. For the basic case, ":t1" in base64 is "OnQx", so
        // the header reads "Basic OnQx".
        QByteArray Authorization;
    };
    const Case cases[] = {
        {"a bearer token", AccessTokenScheme::Bearer, "Bearer t1"},
        // Basic is ":" and the token: there is no user name.
        {"a basic token", AccessTokenScheme::Basic, "Basic " + QByteArray(":t1").toBase64()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AzureDevOpsTestBench bench;
        // The scheme has to be changed before the token is added, because the source hands out
        // what it was given.
        AccessToken token = bench.Tokens().Token(QStringLiteral("t1"));
        token.Scheme = c.Scheme;
        bench.Tokens().AddToken(token);
        bench.Cloud().Add(Answer("GET", PullRequestTarget, 200, R"({"pullRequestId": 1, "title": "T"})"));

        EXPECT_EQ(GetPullRequest(bench).Title, QStringLiteral("T"));
        // This is an ASSERT because the next line indexes the first request, which would be out of
        // range if nothing had arrived.
        ASSERT_EQ(bench.Cloud().RequestCount(), 1);
        const FakeRequest request = bench.Cloud().Requests()[0];
        EXPECT_EQ(request.Method, "GET");
        EXPECT_EQ(request.Target, PullRequestTarget);
        EXPECT_EQ(request.Header("Host"), QByteArray("dev.azure.com"));
        // A GET passes no content factory, so no body may go out.
        EXPECT_TRUE(request.Body.isEmpty());
        // The client's own headers, once each and in this order; the stack may add its
        // transport headers around them.
        EXPECT_EQ(ClientHeaders(request), (std::vector<QByteArray>{"Authorization: " + c.Authorization, "Accept: application/json",
                                                 "X-TFS-FedAuthRedirect: Suppress"}));

        // One successful read must ask for credentials exactly once.
        ASSERT_EQ(bench.Tokens().Requests().size(), 1u);
        const CredentialRequest& asked = bench.Tokens().Requests()[0];
        // Credentials are looked up for the organisation's address, not for the full address of
        // the pull request.
        EXPECT_EQ(asked.Remote, Organisation);
        EXPECT_EQ(asked.EntraResource, QStringLiteral("499b84ac-1321-427f-aa17-267ca6975798"));
        // These two flags follow from the default prompts: interaction is allowed, but the user is
        // not made to choose an account. The suppressed counterpart is checked in the test for
        // missing tokens.
        EXPECT_TRUE(asked.AllowInteractive);
        EXPECT_FALSE(asked.ChooseAccount);
    }
}

// A 401 and a 203 both count as a refused token, even though 203 is in the success range. The
// client reports the token as rejected, takes the next one and sends again, and a second refusal
// ends the call.
TEST(AzureDevOpsClientTest, ARefusedTokenIsRejectedAndTheRequestSentOnceMoreWithAFreshBody)
{
    struct Case
    {
        const char* Name;
        std::vector<int> Statuses;
        // How many tokens must be reported back. With {401, 200} only t1 is; with {401, 203} both
        // t1 and t2 are.
        int Rejections;
        std::optional<QString> Failure; // none: the second answer is read
    };
    const Case cases[] = {
        {"a 401, then an answer", {401, 200}, 1, std::nullopt},
        {"a 203, then an answer", {203, 200}, 1, std::nullopt},
        {"two 203s", {203, 203}, 2, QStringLiteral("Azure DevOps rejected the available credentials. Sign in again and retry.")},
        {"a 401 and a 203", {401, 203}, 2, QStringLiteral("Azure DevOps rejected the available credentials. Sign in again and retry.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AzureDevOpsTestBench bench;
        // Two tokens are expected to be used. The third is there so that a third attempt would not
        // be held back by a lack of tokens and would show up in the checks below.
        bench.AddTokens(3);
        // The answers are scripted for the same request and used in the order added, so the first
        // status meets t1 and the second meets t2.
        for (int status : c.Statuses)
            bench.Cloud().Add(Answer("POST", "/org/threads?api-version=7.1", status, R"({"pullRequestId": 7})"));
        // This answer catches an attempt too many: a third send would receive the 500 and add a
        // third entry to the authorizations compared below.
        bench.Cloud().Add(Answer("POST", "/org/threads?api-version=7.1", 500, "never asked"));

        if (c.Failure) {
            const auto failure = FailureOf<PullRequestProviderException>([&] { Post(bench, QStringLiteral("threads?api-version=7.1")); });
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->Kind(), Kind::CredentialFailure);
            EXPECT_EQ(failure->Message(), *c.Failure);
            // The refusal came as a status and not as an exception, so there is no cause to
            // attach.
            EXPECT_FALSE(failure->Inner());
        } else {
            // The id 7 is in the scripted body of the refused answers too, so it is the token and
            // request checks below that prove which answer was read.
            EXPECT_EQ(Post(bench, QStringLiteral("threads?api-version=7.1"))->PullRequestId, 7);
        }
        // Comparing the full list checks both the order of the tokens and that exactly two
        // requests were sent.
        EXPECT_EQ(Authorizations(bench.Cloud()), (std::vector<QByteArray>{"Bearer t1", "Bearer t2"}));
        const std::vector<FakeRequest> requests = bench.Cloud().Requests();
        // The second send must carry the complete body and content type again, not an empty or
        // half-consumed one.
        for (const FakeRequest& request : requests) {
            EXPECT_EQ(request.Body, R"({"content":"hi"})");
            EXPECT_EQ(request.Header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        }
        ASSERT_EQ(bench.Tokens().Rejected().size(), static_cast<std::size_t>(c.Rejections));
        // Index 0 is valid because each case expects at least one rejection. The source is told
        // which token failed and for which request.
        EXPECT_EQ(bench.Tokens().Rejected()[0].Token.Value, QStringLiteral("t1"));
        EXPECT_EQ(bench.Tokens().Rejected()[0].Request.Remote, Organisation);
        // The second token is reported only if its own answer was a refusal as well.
        if (c.Rejections == 2) {
            EXPECT_EQ(bench.Tokens().Rejected()[1].Token.Value, QStringLiteral("t2"));
        }
        // Both tokens were asked for with the one credential request.
        ASSERT_EQ(bench.Tokens().Requests().size(), 2u);
        // The retry must not alter the question, for example by switching prompts off or forcing
        // an account choice.
        EXPECT_EQ(bench.Tokens().Requests()[0], bench.Tokens().Requests()[1]);
    }
}

// Rejecting the token is itself a step that can fail. When it does, the credential exception's own
// text becomes the message and the call stops there.
TEST(AzureDevOpsClientTest, ASourceThatCannotRejectATokenEndsTheCallWithItsSentence)
{
    AzureDevOpsTestBench bench;
    // A second token is available, so the single request counted at the end shows that the failed
    // rejection stopped the retry and not a shortage of tokens.
    bench.AddTokens(2);
    bench.Tokens().FailReject(std::make_exception_ptr(CredentialException(QStringLiteral("The keyring is locked."))));
    bench.Cloud().Add(Answer("GET", PullRequestTarget, 401));
    const PullRequestProviderException failure = FailureOfGet(bench);
    EXPECT_EQ(failure.Kind(), Kind::CredentialFailure);
    EXPECT_EQ(failure.Message(), QStringLiteral("The keyring is locked."));
    // The source's exception is kept as the cause, unlike a plain refusal, which has none.
    EXPECT_TRUE(failure.Inner());
    EXPECT_EQ(bench.Cloud().RequestCount(), 1);
}

// Covers the ways a call can end before anything is sent: no token with prompts suppressed, no
// token with prompts allowed, and a source that throws.
TEST(AzureDevOpsClientTest, WithoutATokenNothingIsSent)
{
    struct Case
    {
        const char* Name;
        SignInPrompts Prompts;
        bool SourceFails;
        // The kind separates the two empty results. With prompts suppressed the caller learns that
        // signing in would help; with prompts allowed, asking has already led nowhere, so it is a
        // credential failure.
        Kind ExpectedKind;
        QString Message;
    };
    const Case cases[] = {
        {"prompts suppressed", SignInPrompts::Suppress(), false, Kind::SignInRequired, QStringLiteral("Sign in to Azure DevOps to continue.")},
        {"prompts allowed", SignInPrompts(), false, Kind::CredentialFailure,
         QStringLiteral("No Azure DevOps credentials were found. Clone with Git Credential Manager, run 'az login', or sign in.")},
        {"the source fails", SignInPrompts(), true, Kind::CredentialFailure, QStringLiteral("The keyring is locked.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AzureDevOpsTestBench bench;
        // In the other cases the source is left without tokens, which is an empty result and not
        // an error.
        if (c.SourceFails)
            bench.Tokens().AddFailure(std::make_exception_ptr(CredentialException(QStringLiteral("The keyring is locked."))));
        const PullRequestProviderException failure = FailureOfGet(bench, c.Prompts);
        EXPECT_EQ(failure.Kind(), c.ExpectedKind);
        EXPECT_EQ(failure.Message(), c.Message);
        // A cause exists only where the source threw. Finding no token is an ordinary outcome and
        // leaves the inner exception empty.
        EXPECT_EQ(static_cast<bool>(failure.Inner()), c.SourceFails);
        EXPECT_EQ(bench.Cloud().RequestCount(), 0);
        ASSERT_EQ(bench.Tokens().Requests().size(), 1u);
        // The prompts decide what the source may do, so suppressing them must reach it as
        // AllowInteractive false.
        EXPECT_EQ(bench.Tokens().Requests()[0].AllowInteractive, !c.Prompts.Suppressed());
    }
}

// Each status outside the success range and the refusal handling ends the call after one request,
// with a message built from the status and its phrase.
TEST(AzureDevOpsClientTest, AnswersThatAreNotSuccessesBecomeSentences)
{
    struct Case
    {
        const char* Name;
        int Status;
        // nullopt sets no phrase on the scripted answer, while an empty array sets an empty one.
        // With an empty phrase the client supplies the standard text, so 409 still reads "409
        // Conflict". For 499 it has none, and the message ends right after the number.
        std::optional<QByteArray> Reason;
        Kind ExpectedKind;
        QString Message;
    };
    const Case cases[] = {
        {"a 404", 404, std::nullopt, Kind::NotFound,
         QStringLiteral("Azure DevOps could not find the pull request or repository, or it is not visible to the signed-in user.")},
        {"a 403", 403, std::nullopt, Kind::Failed, QStringLiteral("Azure DevOps returned 403 Forbidden.")},
        {"a 409 without a reason phrase", 409, QByteArray(), Kind::Failed, QStringLiteral("Azure DevOps returned 409 Conflict.")},
        {"a reason phrase of the server's", 400, QByteArray("Bad Thread"), Kind::Failed, QStringLiteral("Azure DevOps returned 400 Bad Thread.")},
        {"a 499 without any phrase", 499, QByteArray(), Kind::Failed, QStringLiteral("Azure DevOps returned 499.")},
        {"a 302 not followed", 302, std::nullopt, Kind::Failed, QStringLiteral("Azure DevOps returned 302 Found.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AzureDevOpsTestBench bench;
        // One token is enough, since none of these statuses may lead to a second attempt.
        bench.AddTokens(1);
        // The body holds a message of its own, which must not appear in the sentence shown to the
        // user.
        FakeExchange answer = Answer("GET", PullRequestTarget, c.Status, R"({"message": "no"})");
        answer.Reason = c.Reason;
        bench.Cloud().Add(answer);
        const PullRequestProviderException failure = FailureOfGet(bench);
        EXPECT_EQ(failure.Kind(), c.ExpectedKind);
        EXPECT_EQ(failure.Message(), c.Message);
        EXPECT_FALSE(failure.Inner());
        // For the 302 this also shows that no redirect was followed.
        EXPECT_EQ(bench.Cloud().RequestCount(), 1);
    }
}

// Builds JSON of the given depth: levels - 1 arrays around an empty object. Nested(3) is "[[{}]]"
// and Nested(1) is plain "{}", so the count starts at 1.
QByteArray Nested(int levels)
{
    return QByteArray(levels - 1, '[') + "{}" + QByteArray(levels - 1, ']');
}

// A 200 is not yet a success: its body must arrive whole and decode strictly. The test tells apart
// a body that does not decode, a JSON null, and a body that could not be read to its end.
TEST(AzureDevOpsClientTest, SuccessBodiesThatCannotBeReadFailWithTheirCause)
{
    const QString unexpected = QStringLiteral("Azure DevOps returned an unexpected response.");
    struct Case
    {
        const char* Name;
        QByteArray Body;
        FakeFault Fault;
        QString Message; // a prefix for the broken-off body
    };
    // Decoding does not coerce: the string "5" is no number, and null is no boolean or date. In
    // the depth case the outer object adds one level to Nested(64), giving 65. The 4000 spaces are
    // valid JSON whitespace, so only the broken transfer can make that body fail.
    const Case cases[] = {
        {"an empty body", "", FakeFault::None, unexpected},
        {"an HTML page", "<html><body>Sign in</body></html>", FakeFault::None, unexpected},
        {"JSON null", "null", FakeFault::None, QStringLiteral("Azure DevOps returned an empty response.")},
        {"a number in a string", R"({"pullRequestId": "5"})", FakeFault::None, unexpected},
        {"a null where a boolean belongs", R"({"isDraft": null})", FakeFault::None, unexpected},
        {"a null date", R"({"creationDate": null})", FakeFault::None, unexpected},
        {"a trailing comma", R"({"title": "x",})", FakeFault::None, unexpected},
        {"65 levels", "{\"x\": " + Nested(64) + "}", FakeFault::None, unexpected},
        {"a body that breaks off", QByteArray(4000, ' ') + "{}", FakeFault::Truncate,
         QStringLiteral("Could not read Azure DevOps' response: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        FakeExchange answer = Answer("GET", PullRequestTarget, 200, c.Body);
        answer.Fault = c.Fault;
        bench.Cloud().Add(answer);
        const PullRequestProviderException failure = FailureOfGet(bench);
        EXPECT_EQ(failure.Kind(), Kind::Failed);
        // The broken-off body ends in the transport's own words, so only the start of the message
        // is fixed. For the other cases the expected text is the whole sentence.
        EXPECT_TRUE(failure.Message().startsWith(c.Message)) << failure.Message().toStdString();
        // JSON null decodes without an error and is turned down afterwards, so no exception exists
        // to keep. The other cases carry the one that stopped them.
        EXPECT_EQ(static_cast<bool>(failure.Inner()), c.Message != QStringLiteral("Azure DevOps returned an empty response."));
    }

    // 64 levels are still read.
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // Nested(63) plus the outer object makes exactly 64 levels. The title comes after the nested
    // value, so reading "deep" proves that the decoder got through the unknown "x" and went on.
    bench.Cloud().Add(Answer("GET", PullRequestTarget, 200, "{\"x\": " + Nested(63) + ", \"title\": \"deep\"}"));
    EXPECT_EQ(GetPullRequest(bench).Title, QStringLiteral("deep"));
}

// The charset of the Content-Type header decides how the bytes are decoded. The title has
// non-ASCII letters, so a wrong charset would change or break it.
TEST(AzureDevOpsClientTest, AnotherCharsetIsTranscoded)
{
    struct Case
    {
        const char* Name;
        QByteArray ContentType;
        QByteArray Body;
        std::optional<QString> Title; // none: an unexpected response
    };
    const QString title = QStringLiteral("Grüße");
    // The encoder writes no byte order mark by default, so the header is the only hint that these
    // bytes are UTF-16.
    QStringEncoder utf16(QStringEncoder::Utf16LE);
    QStringEncoder latin1(QStringEncoder::Latin1);
    const QString json = QStringLiteral(R"({"title": "%1"})").arg(title);
    // Without a charset the body is taken as UTF-8. An unknown charset fails even though the bytes
    // are good UTF-8: the client does not fall back to a guess. In Latin-1 "ü" is the single byte
    // FC, which is not valid UTF-8, so ignoring that header would not go unnoticed.
    const Case cases[] = {
        {"UTF-16", "application/json; charset=utf-16le", utf16.encode(json), title},
        {"Latin-1, quoted", "application/json; charset=\"ISO-8859-1\"", latin1.encode(json), title},
        {"no charset", "application/json", json.toUtf8(), title},
        {"a charset nobody knows", "application/json; charset=x-velmor-none", json.toUtf8(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        AzureDevOpsTestBench bench;
        bench.AddTokens(1);
        FakeExchange answer = Answer("GET", PullRequestTarget, 200, c.Body);
        // The header list is replaced as a whole, so the case's content type is the one sent.
        answer.Headers = {{"Content-Type", c.ContentType}};
        bench.Cloud().Add(answer);
        if (c.Title) {
            EXPECT_EQ(GetPullRequest(bench).Title, *c.Title);
        } else {
            const PullRequestProviderException failure = FailureOfGet(bench);
            EXPECT_EQ(failure.Message(), QStringLiteral("Azure DevOps returned an unexpected response."));
        }
    }
}

// With a null binding a success status is all that counts, whether the answer has no body or an
// unreadable one.
TEST(AzureDevOpsClientTest, WithoutAnAnswerTypeTheBodyIsNeverRead)
{
    AzureDevOpsTestBench bench;
    // One token serves both calls.
    bench.AddTokens(1);
    bench.Cloud().Add(Answer("DELETE", "/org/P/comments/7?api-version=7.1", 204));
    // A success with a body that would not decode: it is not looked at.
    bench.Cloud().Add(Answer("PATCH", "/org/P/comments/7?api-version=7.1", 200, "<html>not json</html>"));
    // The null binding still names the answer type, so the result is an optional pull request,
    // here always empty.
    const JsonBinding<AdoPullRequest> none = nullptr;
    for (const char* method : {"DELETE", "PATCH"}) {
        SCOPED_TRACE(method);
        const std::optional<AdoPullRequest> answer = Await(bench.Client().SendAsync(
            QString::fromLatin1(method), Organisation, QStringLiteral("P/comments/7?api-version=7.1"), {}, none, {}, {}));
        EXPECT_FALSE(answer);
    }
    EXPECT_EQ(bench.Cloud().RequestCount(), 2);
    // Both calls also have to match the scripted method and target; an unexpected request would be
    // listed here.
    EXPECT_TRUE(bench.Cloud().Unmatched().empty());
}

// Scripts a silent server and then one that closes the connection, and checks that the two give
// different messages under the same opening words.
TEST(AzureDevOpsClientTest, TransportFailuresBecomeCouldNotReachAzureDevOps)
{
    HttpResilienceOptions pipeline = QuickHostingPipeline();
    // The attempt limit is shorter than the total limit, so the silent answer is ended by the
    // attempt's time-out after about one second. The test therefore really waits that long.
    pipeline.AttemptTimeout = 1s;
    pipeline.SamplingDuration = 2s;
    pipeline.TotalTimeout = 2s;
    AzureDevOpsTestBench bench(pipeline);
    bench.AddTokens(1);
    FakeExchange silent = Answer("POST", "/org/threads?api-version=7.1", 200);
    silent.Fault = FakeFault::Hang;
    // Order matters: the hanging exchange is used up by the first POST, and the closing one then
    // answers the second.
    bench.Cloud().Add(silent);
    FakeExchange closed = Answer("POST", "/org/threads?api-version=7.1", 200);
    closed.Fault = FakeFault::Close;
    // Without a count the exchange is not used up, so the connection is closed however often the
    // request arrives.
    closed.Times = std::nullopt;
    bench.Cloud().Add(closed);
    const auto post = [&] {
        return FailureOf<PullRequestProviderException>([&] { Post(bench, QStringLiteral("threads?api-version=7.1")); });
    };

    // A POST is not repeated by the pipeline: the attempt's time-out ends it.
    const auto timedOut = post();
    ASSERT_TRUE(timedOut);
    EXPECT_EQ(timedOut->Kind(), Kind::Failed);
    EXPECT_EQ(timedOut->Message(), QStringLiteral("Could not reach Azure DevOps: it did not answer in time."));
    EXPECT_TRUE(timedOut->Inner());
    EXPECT_EQ(bench.Cloud().RequestCount(), 1);

    const auto broken = post();
    ASSERT_TRUE(broken);
    EXPECT_TRUE(broken->Message().startsWith(QStringLiteral("Could not reach Azure DevOps: "))) << broken->Message().toStdString();
    // A closed connection must not be reported as a time-out.
    EXPECT_NE(broken->Message(), timedOut->Message());
    // Rethrowing a null exception pointer is undefined behaviour, so the pointer is checked first.
    ASSERT_TRUE(broken->Inner());
    // The type held by an exception_ptr can only be seen by rethrowing it. FailureOf catches it as
    // HttpRequestException, which shows that the transport error is kept as the cause.
    EXPECT_TRUE(FailureOf<HttpRequestException>([&] { std::rethrow_exception(broken->Inner()); }));
}

// A failed name lookup happens before any connection exists, yet it must surface as the same
// provider exception as a broken connection.
TEST(AzureDevOpsClientTest, AnUnreachableHostIsAProviderFailure)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    // A name that cannot resolve: ".invalid" is reserved for exactly that.
    const auto failure = FailureOf<PullRequestProviderException>([&] {
        Await(bench.Client().GetAsync(QUrl(QStringLiteral("https://nowhere.invalid/")), QStringLiteral("x?api-version=7.1"),
                                      PullRequestType, {}, {}));
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), Kind::Failed);
    // Only the opening is compared, because the rest comes from the network stack and can differ
    // between platforms.
    EXPECT_TRUE(failure->Message().startsWith(QStringLiteral("Could not reach Azure DevOps: "))) << failure->Message().toStdString();
}

// A cancelled call must throw OperationCanceledException, so callers can tell a user's cancel from
// a failure worth showing.
TEST(AzureDevOpsClientTest, CancellingInFlightEndsAsCancelledNeverAsASentence)
{
    AzureDevOpsTestBench bench;
    bench.AddTokens(1);
    FakeExchange silent = Answer("GET", PullRequestTarget, 200);
    silent.Fault = FakeFault::Hang;
    bench.Cloud().Add(silent);
    std::stop_source stop;
    // The task is kept and not awaited yet: the request has to be under way before the stop is
    // requested.
    QCoro::Task<AdoPullRequest> reading = bench.Client().GetAsync(Organisation, PullRequestPath, PullRequestType, {}, stop.get_token());
    // Waiting for the server to see the request makes this a cancel in flight. Without it the stop
    // could come before anything was sent and would test another path.
    ASSERT_TRUE(bench.Cloud().WaitForRequests(1));
    stop.request_stop();
    // The hanging answer never completes, so the stop is what ends the wait. QCoro tasks can only
    // be moved, hence the std::move.
    EXPECT_TRUE(FailureOf<OperationCanceledException>([&] { Await(std::move(reading)); }));
}

} // namespace
} // namespace velmor
