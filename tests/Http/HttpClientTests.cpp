// The client over the real network stack against the loopback fake: what goes on the
// wire, what comes back, and the failures of bad input and broken answers.
#include "HttpTestBench.h"

#include "Foundation/ArgumentException.h"
#include "Foundation/IOException.h"
#include "Http/HttpRequestException.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace velmor::test;
using namespace std::chrono_literals;

// Every test builds its own bench with a fake server, scripts the answers before sending, and
// compares what the server recorded or what the client returned or threw. Fetch sends and reads
// the body in one go, while SendAsync followed by ReadBodyAsync separates the two phases and shows
// in which one a failure surfaces. Failures before a response exists arrive as
// HttpRequestException or, for bad input, ArgumentException; failures while reading a body arrive
// as IOException. Scripted exchanges are used up as they match, so the order of adding and sending
// matters where targets repeat.
TEST(HttpClientTest, SendsTheTargetByteForByte)
{
    // Escapes that a decoding or re-encoding step would change: a space, a colon, a slash
    // inside a segment, a plus, a percent sign, UTF-8, and a query.
    const QByteArray targets[] = {
        "/repos/My%20Project/pulls",
        "/a%3Ab/c",
        "/repos/owner/feat%2Fa%20b/refs",
        "/search?q=a%2Bb+c&per_page=100",
        "/files/100%25/x",
        "/users/%C3%A9t%C3%A9%E2%82%AC",
        "/_apis/git/repositories/r/pullRequests/1/threads?$iteration=2&$baseIteration=0&api-version=7.1",
    };
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    for (const QByteArray& target : targets)
        bench.Server().Add(Exchange("GET", target, 200, "ok"));

    for (const QByteArray& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // The targets are pure ASCII with their escapes already in place, so the conversion from
        // Latin-1 changes nothing.
        const Fetched fetched = Fetch(client, Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test") + QString::fromLatin1(target)));
        EXPECT_EQ(fetched.Status, 200);
        EXPECT_EQ(fetched.Body, "ok");
        // Guards the call to back() below, which must not run on an empty list.
        ASSERT_FALSE(bench.Server().Requests().empty());
        // Compares the raw bytes the server received. Decoding would turn /a%3Ab/c into /a:b/c,
        // and escaping again would turn %20 into %2520.
        EXPECT_EQ(bench.Server().Requests().back().Target, target);
    }
    EXPECT_TRUE(bench.Server().Unmatched().empty());
}

TEST(HttpClientTest, ResolvesRelativeAddressesBelowTheBaseAddress)
{
    HttpTestBench bench;
    HttpClientOptions options = PlainClient();
    // The closing slash matters: by the usual rules of URL resolution a relative address replaces
    // whatever follows the last slash, so without it the v3 segment would be lost.
    options.BaseAddress = QUrl(QStringLiteral("https://api.example.test/api/v3/"));
    const HttpClient client = bench.Client(options);
    bench.Server().Add(Exchange("GET", "/api/v3/repos/o/a%2Fb?per_page=100", 200));

    EXPECT_EQ(Fetch(client, Request(QStringLiteral("GET"), QStringLiteral("repos/o/a%2Fb?per_page=100"))).Status, 200);
    // The one exchange is scripted with the full path, so it is used only if the base path was
    // kept and %2F was not decoded.
    EXPECT_TRUE(bench.Server().Unused().empty());
}

TEST(HttpClientTest, SendsHeadersAndBodyAndTheOriginalHost)
{
    HttpTestBench bench;
    HttpClientOptions options = PlainClient();
    // The request below sets its own Accept but no User-Agent, so one default is replaced and the
    // other must go through.
    options.DefaultHeaders = {{QStringLiteral("User-Agent"), QStringLiteral("Default/1")},
                              {QStringLiteral("Accept"), QStringLiteral("text/plain")}};
    const HttpClient client = bench.Client(options);
    FakeExchange exchange = Exchange("POST", "/items", 201, "made");
    exchange.BodyContains = {"\"name\":\"x\""};
    bench.Server().Add(exchange);

    // Captured by reference in the factory, so it must outlive the send.
    int bodiesMade = 0;
    HttpRequest request = Request(QStringLiteral("POST"), QStringLiteral("https://api.example.test/items"),
                                  {{QStringLiteral("Accept"), QStringLiteral("application/json")},
                                   {QStringLiteral("X-Trace"), QStringLiteral("a b")}});
    request.ContentFactory = [&bodiesMade] {
        ++bodiesMade;
        return HttpContent{"{\"name\":\"x\"}", QStringLiteral("application/json; charset=utf-8")};
    };
    const Fetched fetched = Fetch(client, std::move(request));

    EXPECT_EQ(fetched.Status, 201);
    // A single send without a retry must ask the factory for the body exactly once.
    EXPECT_EQ(bodiesMade, 1);
    const FakeRequest sent = bench.Server().Requests().at(0);
    EXPECT_EQ(sent.Method, "POST");
    EXPECT_EQ(sent.Body, "{\"name\":\"x\"}");
    // The bench leads the connection to the loopback server, yet the Host header must still name
    // the host from the address.
    EXPECT_EQ(sent.Header("Host"), QByteArray("api.example.test"));
    // Compares the full list of values: the request's Accept replaces the default, so text/plain
    // must not appear beside it.
    EXPECT_EQ(sent.HeaderValues("Accept"), QList<QByteArray>{"application/json"});
    EXPECT_EQ(sent.Header("User-Agent"), QByteArray("Default/1"));
    EXPECT_EQ(sent.Header("X-Trace"), QByteArray("a b"));
    EXPECT_EQ(sent.Header("Content-Type"), QByteArray("application/json; charset=utf-8"));
    EXPECT_FALSE(sent.Header("Cookie"));
}

TEST(HttpClientTest, SendsOnlyTheHeadersItWasGivenAndThoseOfTheMessageItself)
{
    struct Case
    {
        const char* Method;
        bool HasBody;
        // Lower-case names in alphabetical order with one space between them, the form in which
        // the test joins the recorded names.
        const char* Names;
    };
    // No User-Agent, Accept-Language or Accept of the network stack's own; an unsafe method's
    // empty body is still announced.
    const Case cases[] = {
        {"GET", false, "accept-encoding host x-trace"},
        {"POST", true, "accept-encoding content-length content-type host x-trace"},
        {"DELETE", false, "accept-encoding content-length host x-trace"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Method);
        HttpTestBench bench;
        const HttpClient client = bench.Client(PlainClient());
        bench.Server().Add(Exchange(entry.Method, "/only", 200));
        HttpRequest request = Request(QString::fromLatin1(entry.Method), QStringLiteral("https://api.example.test/only"),
                                      {{QStringLiteral("X-Trace"), QStringLiteral("1")}});
        if (entry.HasBody)
            request.ContentFactory = [] { return HttpContent{"{}", QStringLiteral("application/json")}; };
        Fetch(client, std::move(request));

        const FakeRequest sent = bench.Server().Requests().at(0);
        QStringList names;
        // Names are lowered because HTTP ignores their case, and sorted below so that the order on
        // the wire does not matter. A header sent twice would appear twice and fail the
        // comparison.
        for (const auto& [name, value] : sent.Headers)
            names.append(QString::fromLatin1(name).toLower());
        names.sort();
        EXPECT_EQ(names.join(QLatin1Char(' ')).toStdString(), entry.Names);
    }
}

TEST(HttpClientTest, ReadsStatusReasonAndRepeatedHeaders)
{
    struct Case
    {
        int Status;
        // Without a value the exchange's reason is left unset; an empty value asks for an empty
        // phrase, which is a separate case.
        std::optional<QByteArray> Sent;
        QString Expected;
    };
    // An empty phrase is replaced by the standard one for the status, so 409 reads as Conflict,
    // while a phrase that was sent is kept even if it is not the standard one. 599 has no standard
    // phrase, so its result stays empty.
    const Case cases[] = {
        {200, std::nullopt, QStringLiteral("OK")},
        {409, QByteArray("Conflict"), QStringLiteral("Conflict")},
        {409, QByteArray(""), QStringLiteral("Conflict")},
        {503, QByteArray("Down For Maintenance"), QStringLiteral("Down For Maintenance")},
        {401, std::nullopt, QStringLiteral("Unauthorized")},
        {407, std::nullopt, QStringLiteral("Proxy Authentication Required")},
        {404, std::nullopt, QStringLiteral("Not Found")},
        {599, QByteArray(""), QString()},
    };
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    for (const Case& c : cases) {
        // All exchanges share one method and target and are used in the order added, so the loop
        // that sends must walk the cases in this same order. The status in the body shows which
        // exchange answered.
        FakeExchange exchange = Exchange("GET", "/status", c.Status, "body of " + QByteArray::number(c.Status));
        exchange.Reason = c.Sent;
        exchange.Headers = {{"Link", "<https://api.example.test/x?page=2>; rel=\"next\""},
                            {"Link", "<https://api.example.test/x?page=9>; rel=\"last\""},
                            {"X-RateLimit-Remaining", "0"}};
        bench.Server().Add(exchange);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Status);
        HttpResponse response = Await(client.SendAsync(Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/status")), {}));
        // Every status is an answer, 401 and 5xx included, with its body.
        EXPECT_EQ(response.StatusCode(), c.Status);
        EXPECT_EQ(response.ReasonPhrase(), c.Expected);
        // The lookup ignores case, and repeated headers come back joined by a comma and a space in
        // the order received.
        EXPECT_EQ(response.Header(QStringLiteral("link")),
                  QStringLiteral("<https://api.example.test/x?page=2>; rel=\"next\", <https://api.example.test/x?page=9>; rel=\"last\""));
        // Returns the first Link header alone. A comma can also occur inside a value, so splitting
        // the joined text would be no substitute.
        EXPECT_EQ(response.FirstValue(QStringLiteral("Link")), QStringLiteral("<https://api.example.test/x?page=2>; rel=\"next\""));
        EXPECT_EQ(response.FirstValue(QStringLiteral("X-RateLimit-Remaining")), QStringLiteral("0"));
        // A header that is absent gives an empty result, which differs from one with an empty
        // value.
        EXPECT_FALSE(response.Header(QStringLiteral("X-Absent")));
        EXPECT_EQ(Await(response.ReadBodyAsync({})), "body of " + QByteArray::number(c.Status));
    }
}

TEST(HttpClientTest, RefusesHeadersThatWouldSplitTheRequestBeforeSendingAnything)
{
    // Covers a line break in a value, a bare line feed, a NUL character, a line break in a name,
    // and a space in a name.
    const HttpHeaders bad[] = {
        {{QStringLiteral("X-A"), QStringLiteral("value\r\nX-Injected: 1")}},
        {{QStringLiteral("X-A"), QStringLiteral("value\nmore")}},
        {{QStringLiteral("X-A"), QStringLiteral("value") + QChar(0) + QStringLiteral("more")}},
        {{QStringLiteral("X-A\r\nX-B"), QStringLiteral("1")}},
        {{QStringLiteral("Bad Name"), QStringLiteral("1")}},
    };
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    bench.Server().Add(Exchange("GET", "/after", 200));
    for (const HttpHeaders& headers : bad) {
        const auto failure = FailureOf<ArgumentException>([&] {
            Fetch(client, Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/x"), headers));
        });
        // An expectation rather than an assertion, so the remaining headers are still tried after
        // one of them fails.
        EXPECT_TRUE(failure);
    }
    // The next request is the first the server ever sees.
    Fetch(client, Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/after")));
    // A count of one, after five refused requests, shows that none of them reached the server; it
    // also guards the access to the first element.
    ASSERT_EQ(bench.Server().RequestCount(), 1);
    EXPECT_EQ(bench.Server().Requests().at(0).Target, "/after");
}

TEST(HttpClientTest, RefusesAddressesThatAreNotHttp)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    // In turn: a relative address with no base address set here, a scheme other than HTTP, a raw
    // space that should have been escaped, and no address at all.
    for (const QString& url : {QStringLiteral("repos/x"), QStringLiteral("ftp://api.example.test/x"),
                               QStringLiteral("https://api.example.test/a b"), QString()}) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_TRUE(FailureOf<ArgumentException>([&] { Fetch(client, Request(QStringLiteral("GET"), url)); }));
    }
    // The addresses are refused before anything is sent, even those that name the bench's host.
    EXPECT_EQ(bench.Server().RequestCount(), 0);
}

TEST(HttpClientTest, ATruncatedBodyIsAnInputOutputFailure)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    FakeExchange exchange = Exchange("GET", "/big", 200, QByteArray(4000, 'x'));
    // The server sends half of the 4000 bytes and closes, so the client receives 2000 of them.
    exchange.Fault = FakeFault::Truncate;
    bench.Server().Add(exchange);

    HttpResponse response = Await(client.SendAsync(Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/big")), {}));
    // The status line and headers arrived whole, so the send succeeds and only reading the body
    // can fail.
    EXPECT_EQ(response.StatusCode(), 200);
    const auto failure = FailureOf<IOException>([&] { Await(response.ReadBodyAsync({})); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->Message().startsWith(QStringLiteral("The answer broke off before its end: "))) << failure->Message().toStdString();
}

TEST(HttpClientTest, AChunkedBodyCutShortIsAnInputOutputFailureWhereverItIsCut)
{
    // The fake server sends the first half of the body and closes, as a server that stops.
    struct Case
    {
        const char* Name;
        QByteArray Body;
    };
    // Halving the second body, 20 bytes long, leaves the first 10: one complete chunk with hello
    // and no closing chunk of size zero. A reader content with whole chunks would take that for
    // the full body. The third body has 18 bytes, and its first 9 end after the 1 of the size 10.
    const Case cases[] = {
        {"inside a chunk", "5\r\nhello\r\n5\r\nworld\r\n0\r\n\r\n"},
        {"at a chunk boundary", "5\r\nhello\r\n5\r\nworld\r\n"},
        {"inside a chunk size", "3\r\nabc\r\n10\r\nxxxxxx"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Name);
        HttpTestBench bench;
        const HttpClient client = bench.Client(PlainClient());
        FakeExchange exchange = Exchange("GET", "/chunked", 200, entry.Body);
        // The body is written with its chunk sizes already in it, so the header only has to
        // announce that framing.
        exchange.Headers = {{"Transfer-Encoding", "chunked"}};
        exchange.Fault = FakeFault::Truncate;
        bench.Server().Add(exchange);

        HttpResponse response = Await(client.SendAsync(Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/chunked")), {}));
        // The headers were complete, so the send above succeeds in each case and the missing end
        // is noticed while reading.
        const auto failure = FailureOf<IOException>([&] { Await(response.ReadBodyAsync({})); });
        ASSERT_TRUE(failure);
        EXPECT_TRUE(failure->Message().startsWith(QStringLiteral("The answer broke off before its end: "))) << failure->Message().toStdString();
    }
}

TEST(HttpClientTest, TheClientTimeOutCoversTheWholeExchange)
{
    // The headers come at once, the body never: without a bound on the body a view
    // reading it would wait for ever.
    HttpTestBench bench;
    HttpClientOptions options = PlainClient();
    // Far below the body delay of 60 s, so the time-out is what ends the wait.
    options.Timeout = 2s;
    const HttpClient client = bench.Client(options);
    FakeExchange stalled = Exchange("GET", "/stalled", 200, "late");
    stalled.BodyDelay = 60s;
    bench.Server().Add(stalled);
    FakeExchange silent = Exchange("GET", "/silent", 200);
    // Here not even the headers arrive, so the time-out strikes during the send instead of during
    // the read.
    silent.Fault = FakeFault::Hang;
    bench.Server().Add(silent);

    HttpResponse response = Await(client.SendAsync(Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/stalled")), {}));
    // The send has already succeeded, so the time-out can only be reported by the read, as an
    // IOException. The limit goes on counting after the headers have arrived.
    const auto bodyFailure = FailureOf<IOException>([&] { Await(response.ReadBodyAsync({})); });
    ASSERT_TRUE(bodyFailure);
    EXPECT_EQ(bodyFailure->Message(), QStringLiteral("The request did not complete within 2 seconds."));

    const auto headersFailure = FailureOf<HttpRequestException>([&] {
        Await(client.SendAsync(Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/silent")), {}));
    });
    ASSERT_TRUE(headersFailure);
    // The kind sets a time-out apart from a broken connection, which is reported as Transport.
    EXPECT_EQ(headersFailure->Kind(), HttpFailureKind::TimedOut);

    // Read as part of the send, the stalled body is the send's time-out.
    bench.Server().Add(stalled);
    const auto contentFailure = FailureOf<HttpRequestException>([&] {
        // The same stalled exchange as in the first part, but ResponseContentRead makes the body
        // part of the send, so the exception type changes from IOException to
        // HttpRequestException.
        Await(client.SendAsync(Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/stalled")),
                               HttpCompletionOption::ResponseContentRead, {}));
    });
    ASSERT_TRUE(contentFailure);
    EXPECT_EQ(contentFailure->Kind(), HttpFailureKind::TimedOut);
}

TEST(HttpClientTest, AnUnreachableHostIsATransportFailure)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    // Takes the port of a fake server that is destroyed when the lambda returns, leaving a number
    // on which that server no longer listens.
    const quint16 closedPort = [] {
        FakeHttpServer gone;
        return gone.Port();
    }();
    const auto failure = FailureOf<HttpRequestException>([&] {
        // Uses the loopback address and the closed port directly instead of a host name that the
        // bench serves.
        Fetch(client, Request(QStringLiteral("GET"), QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort)));
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), HttpFailureKind::Transport);
    // Checks only that the message ends as a sentence, since the reason for a failed connection
    // can be worded differently by each platform.
    EXPECT_TRUE(failure->Message().endsWith(QLatin1Char('.')));
}

TEST(HttpClientTest, MakerServerClientsSendTheVersionBelowTheServerAddress)
{
    // This client talks to another host than the other tests, so the bench is told to serve that
    // name.
    HttpTestBench bench({QStringLiteral("downloads.example.test")});
    const HttpClientOptions options = HttpClientOptions::MakerServer(QUrl(QStringLiteral("https://downloads.example.test/velmor")),
                                                                     QStringLiteral("1.4.0-beta.2"));
    // The address was given without a closing slash and MakerServer adds it; otherwise the
    // relative address below would replace velmor instead of extending it.
    EXPECT_EQ(options.BaseAddress, QUrl(QStringLiteral("https://downloads.example.test/velmor/")));
    EXPECT_EQ(options.Timeout, std::chrono::milliseconds(30'000));
    // No resilience settings means no pipeline, so the 30 s time-out alone limits a request to
    // this server.
    EXPECT_FALSE(options.Resilience);
    const HttpClient client = bench.Client(options);
    bench.Server().Add(Exchange("GET", "/velmor/version?api-version=2026-11-01", 200));

    Fetch(client, Request(QStringLiteral("GET"), QStringLiteral("version?api-version=2026-11-01")));
    EXPECT_EQ(bench.Server().Requests().at(0).Header("User-Agent"), QByteArray("Velmor/1.4.0-beta.2"));

    // None of these fits as the version of a product in a User-Agent header: one is empty, one has
    // a space and parentheses, one has a slash. The header is then left out as a whole, not sent
    // with a repaired version.
    for (const QString& version : {QString(), QStringLiteral("1.0 (dev)"), QStringLiteral("1/2")}) {
        SCOPED_TRACE(version.toStdString());
        EXPECT_FALSE(HttpClientOptions::MakerServer(QUrl(QStringLiteral("https://d.example.test/")), version)
                         .DefaultHeaders.Contains(QStringLiteral("User-Agent")));
    }
}
