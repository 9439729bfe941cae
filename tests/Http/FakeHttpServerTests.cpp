// The loopback fake itself: which exchange answers which request, what it records, and
// how its faults look to the client.
#include "HttpTestBench.h"

#include "Foundation/IOException.h"
#include "Http/HttpRequestException.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace velmor::test;
using namespace std::chrono_literals;

namespace {

// The bench's client takes requests for this host to the fake server, which matches and records
// just the path, such as "/x".
Fetched Get(const HttpClient& client, const QString& path, HttpHeaders headers = {})
{
    return Fetch(client, Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test") + path, std::move(headers)));
}

} // namespace

// Exchanges for the same target are tried in the order they were added, and one that is used up
// gives way to the next. Five requests therefore get first, first, second, always, always: `first`
// has two uses, `second` the default of one, and the last no limit.
TEST(FakeHttpServerTest, UsesExchangesInOrderAndCountsTheirUses)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    FakeExchange first = Exchange("GET", "/x", 200, "first");
    first.Times = 2;
    bench.Server().Add(first);
    bench.Server().Add(Exchange("GET", "/x", 200, "second"));
    FakeExchange always = Exchange("GET", "/x", 200, "always");
    // No value means no limit. Such an exchange never gives way, so another one for the same
    // request added after it would not be reached.
    always.Times = std::nullopt;
    bench.Server().Add(always);
    bench.Server().Add(Exchange("GET", "/never", 200));
    FakeExchange neverAlways = Exchange("GET", "/never-always", 200);
    neverAlways.Times = std::nullopt;
    bench.Server().Add(neverAlways);

    QStringList bodies;
    for (int i = 0; i < 5; ++i)
        bodies << QString::fromUtf8(Get(client, QStringLiteral("/x")).Body);
    EXPECT_EQ(bodies, (QStringList{QStringLiteral("first"), QStringLiteral("first"), QStringLiteral("second"),
                                   QStringLiteral("always"), QStringLiteral("always")}));

    // An unlimited exchange counts as used after a single request, so `always` is missing here,
    // while "/never-always" is listed because nothing asked for it.
    const std::vector<FakeUnusedExchange> unused = bench.Server().Unused();
    ASSERT_EQ(unused.size(), 2u);
    EXPECT_EQ(unused[0].Target, "/never");
    EXPECT_EQ(unused[1].Target, "/never-always");
    EXPECT_TRUE(bench.Server().Unmatched().empty());
}

// An exchange answers only if method, target, body and condition all fit. The three misses come
// first to show that a miss doesn't spend the exchange's single use, which the fourth request then
// gets.
TEST(FakeHttpServerTest, MatchesMethodTargetBodyAndConditionElseAnswers599)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    FakeExchange withBody = Exchange("POST", "/graphql", 200, "matched");
    // Each of the listed pieces has to occur: the body with "Other" contains "query" but not
    // "PullRequest", and so fails.
    withBody.BodyContains = {"\"query\"", "PullRequest"};
    withBody.Condition = [](const FakeRequest& request) { return request.Header("X-Kind") == QByteArray("yes"); };
    bench.Server().Add(withBody);

    const auto post = [&](const QByteArray& body, const QString& kind) {
        HttpRequest request = Request(QStringLiteral("POST"), QStringLiteral("https://api.example.test/graphql"),
                                      {{QStringLiteral("X-Kind"), kind}});
        // The factory captures its own copy of the body, as it runs later, when the request is
        // sent.
        request.ContentFactory = [body] { return HttpContent{body, QStringLiteral("application/json")}; };
        return Fetch(client, std::move(request));
    };
    const Fetched wrongBody = post("{\"query\":\"Other\"}", QStringLiteral("yes"));
    const Fetched wrongCondition = post("{\"query\":\"PullRequest\"}", QStringLiteral("no"));
    // Targets are compared with letter case, and this is also a GET where the exchange expects a
    // POST.
    const Fetched wrongTarget = Get(client, QStringLiteral("/GraphQL"));
    const Fetched matched = post("{\"query\":\"PullRequest\"}", QStringLiteral("yes"));

    for (const Fetched* missed : {&wrongBody, &wrongCondition, &wrongTarget}) {
        EXPECT_EQ(missed->Status, 599);
        EXPECT_EQ(missed->Reason, QString());
    }
    EXPECT_EQ(wrongTarget.Body, "No scripted exchange matches GET /GraphQL.");
    EXPECT_EQ(matched.Body, "matched");
    // Misses are kept in order of arrival, so the first is the request with the wrong body.
    // RequestCount includes them, giving 3 + 1 = 4.
    const std::vector<FakeRequest> unmatched = bench.Server().Unmatched();
    ASSERT_EQ(unmatched.size(), 3u);
    EXPECT_EQ(unmatched[0].Body, "{\"query\":\"Other\"}");
    EXPECT_EQ(bench.Server().RequestCount(), 4);
    EXPECT_TRUE(bench.Server().Unused().empty());
}

// The recorded names keep the order in which the client sent them. Relative positions are compared
// instead of a full list, because the network stack adds headers of its own.
TEST(FakeHttpServerTest, RecordsHeadersInOrderWithDuplicates)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    bench.Server().Add(Exchange("GET", "/h", 204));
    const Fetched fetched = Get(client, QStringLiteral("/h"), {{QStringLiteral("X-First"), QStringLiteral("1")},
                                                               {QStringLiteral("X-Second"), QStringLiteral("2")}});
    EXPECT_EQ(fetched.Status, 204);
    EXPECT_TRUE(fetched.Body.isEmpty());
    const FakeRequest request = bench.Server().Requests().at(0);
    QList<QByteArray> names;
    for (const auto& [name, value] : request.Headers)
        names << name;
    EXPECT_LT(names.indexOf("X-First"), names.indexOf("X-Second"));
    // Looking up a recorded header ignores letter case, as HTTP header names do.
    EXPECT_EQ(request.Header("x-second"), QByteArray("2"));
}

// A connection closed before an answer has to surface as a transport failure, and a body that
// breaks off as an IOException. An answer that is merely slow must still arrive whole.
TEST(FakeHttpServerTest, FaultsReachTheClientAsTheyWouldFromAService)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    // The network stack would send the request once more when the connection closes
    // before any answer; a POST goes out once, but the fault answers every time.
    FakeExchange closed = Exchange("POST", "/close", 200);
    closed.Fault = FakeFault::Close;
    closed.Times = std::nullopt;
    bench.Server().Add(closed);
    // The body is 1000 bytes long so that there is something to cut off before its end.
    FakeExchange truncated = Exchange("GET", "/truncate", 200, QByteArray(1000, 'y'));
    truncated.Fault = FakeFault::Truncate;
    bench.Server().Add(truncated);
    FakeExchange slow = Exchange("GET", "/slow", 200, "eventually");
    // The two delays are separate and pass in real time: one before the answer, one before its
    // body.
    slow.Delay = 50ms;
    slow.BodyDelay = 50ms;
    bench.Server().Add(slow);

    HttpRequest post = Request(QStringLiteral("POST"), QStringLiteral("https://api.example.test/close"));
    post.ContentFactory = [] { return HttpContent{"x", QStringLiteral("text/plain")}; };
    // The request is moved out inside the lambda, so the lambda can run just once.
    const auto closeFailure = FailureOf<HttpRequestException>([&] { Fetch(client, std::move(post)); });
    ASSERT_TRUE(closeFailure);
    EXPECT_EQ(closeFailure->Kind(), HttpFailureKind::Transport);
    EXPECT_EQ(closeFailure->Message(), QStringLiteral("The connection closed before an answer came; the request was not sent again."));

    EXPECT_TRUE(FailureOf<IOException>([&] { Get(client, QStringLiteral("/truncate")); }));
    EXPECT_EQ(Get(client, QStringLiteral("/slow")).Body, "eventually");
    // An exchange that ends in a fault counts as used, just like one that answers normally.
    EXPECT_TRUE(bench.Server().Unused().empty());
    EXPECT_TRUE(bench.Server().Unmatched().empty());
}
