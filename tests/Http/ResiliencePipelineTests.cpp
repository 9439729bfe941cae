// The resilience pipeline over the real stack against the loopback fake: retries, the
// server's Retry-After, both time-outs, the circuit breaker and the limiter. Pipelines are
// scaled down and jitter is off; nothing waits on the clock to synchronise.
#include "HttpTestBench.h"

#include "Foundation/IOException.h"
#include "Foundation/ManualTimeProvider.h"
#include "Foundation/OperationCanceledException.h"
#include "Http/HttpRequestException.h"
#include "Http/RetryAfter.h"

#include "fakehttp/ShiftedTimeProvider.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace velmor::test;
using namespace std::chrono_literals;

namespace {

const QString Base = QStringLiteral("https://api.example.test");

HttpRequest Get(const QString& path)
{
    return Request(QStringLiteral("GET"), Base + path);
}

// The body comes from a factory that runs anew for each body needed, which lets a test count them.
// The counter is held by pointer, so it must outlive the request; null means that nobody counts.
HttpRequest Post(const QString& path, int* bodiesMade = nullptr)
{
    HttpRequest request = Request(QStringLiteral("POST"), Base + path);
    request.ContentFactory = [bodiesMade] {
        if (bodiesMade)
            ++*bodiesMade;
        return HttpContent{"{}", QStringLiteral("application/json")};
    };
    return request;
}

// A number limits how often the exchange answers before the next one scripted for the same target
// takes over; nullopt lets it answer without end.
FakeExchange Times(FakeExchange exchange, std::optional<int> times)
{
    exchange.Times = times;
    return exchange;
}

// Measured between arrivals at the server, so it includes the time taken to answer and send again.
// The tests therefore check it only against a lower bound. The cast drops fractions: 999.9 ms
// counts as 999.
std::chrono::milliseconds Gap(const FakeRequest& earlier, const FakeRequest& later)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(later.ArrivedAt - earlier.ArrivedAt);
}

} // namespace

TEST(ResiliencePipelineTest, RetriesSafeMethodsOnTransientAnswersOnly)
{
    struct Case
    {
        const char* Name;
        QByteArray Method;
        int Status;
        bool RetryUnsafe;
        int ExpectedRequests;
    };
    // Three retries after the first attempt; unsafe methods go once unless allowed; an
    // answer that is not a failure is never repeated.
    const Case cases[] = {
        {"GET 503", "GET", 503, false, 4},
        {"GET 408", "GET", 408, false, 4},
        {"GET 429", "GET", 429, false, 4},
        {"GET 500", "GET", 500, false, 4},
        {"HEAD 502", "HEAD", 502, false, 4},
        {"GET 404", "GET", 404, false, 1},
        {"GET 401", "GET", 401, false, 1},
        {"POST 503", "POST", 503, false, 1},
        {"PUT 503", "PUT", 503, false, 1},
        {"PATCH 503", "PATCH", 503, false, 1},
        {"DELETE 503", "DELETE", 503, false, 1},
        {"POST 503, unsafe retries on", "POST", 503, true, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HttpTestBench bench;
        HttpResilienceOptions pipeline = QuickPipeline();
        pipeline.RetryUnsafeMethods = c.RetryUnsafe;
        const HttpClient client = bench.Client(WithPipeline(pipeline));
        // The server never runs out of this answer, so the number of requests is decided by the
        // pipeline alone.
        bench.Server().Add(Times(Exchange(c.Method, "/r", c.Status, "failed"), std::nullopt));
        int bodiesMade = 0;
        const bool withBody = c.Method != "GET" && c.Method != "HEAD";
        HttpRequest request = withBody ? Post(QStringLiteral("/r"), &bodiesMade) : Get(QStringLiteral("/r"));
        // Post and Get only supply the address and the body; the row's method is set afterwards,
        // which is how PUT, PATCH and DELETE get a body and HEAD goes without.
        request.Method = QString::fromLatin1(c.Method);

        // When the retries are used up, the last answer is the answer.
        const Fetched fetched = Fetch(client, std::move(request));
        EXPECT_EQ(fetched.Status, c.Status);
        EXPECT_EQ(bench.Server().RequestCount(), c.ExpectedRequests);
        if (withBody) {
            EXPECT_EQ(bodiesMade, c.ExpectedRequests) << "one fresh body per attempt";
        }
    }
}

TEST(ResiliencePipelineTest, AGetThatFailsThreeTimesSucceedsOnTheFourthAttempt)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(WithPipeline(QuickPipeline()));
    // Three failures use up exactly the three retries, so the 200 comes on the last attempt the
    // pipeline has.
    bench.Server().Add(Times(Exchange("GET", "/r", 503), 3));
    bench.Server().Add(Exchange("GET", "/r", 200, "fine"));
    bench.Server().Add(Exchange("POST", "/w", 503));
    bench.Server().Add(Exchange("POST", "/w", 200));

    const Fetched get = Fetch(client, Get(QStringLiteral("/r")));
    EXPECT_EQ(get.Status, 200);
    EXPECT_EQ(get.Body, "fine");
    EXPECT_EQ(bench.Server().RequestCount(), 4);

    // A 200 is waiting behind the 503, so a retried POST would return it. The status stays 503 and
    // the count rises by one, from 4 to 5.
    EXPECT_EQ(Fetch(client, Post(QStringLiteral("/w"))).Status, 503);
    EXPECT_EQ(bench.Server().RequestCount(), 5);
}

TEST(ResiliencePipelineTest, RetryAfterReplacesTheBackOff)
{
    // With a ten-minute back-off only the server's Retry-After can bring the retry
    // within the total time-out; the retry must not come before the time it names.
    const TimePoint now = TimePoint::FromUnixSeconds(1'900'000'000);
    struct Case
    {
        const char* Name;
        QByteArray Value;
        std::chrono::milliseconds AtLeast;
    };
    const Case cases[] = {
        {"seconds", "1", 1000ms},
        {"HTTP date", QByteArray("Mon, 17 Mar 2030 17:46:42 GMT"), 500ms},
    };
    ASSERT_EQ(ParseHttpDate(QStringLiteral("Mon, 17 Mar 2030 17:46:42 GMT")), now + 2s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A date names a moment, not a length of time, so the wait depends on the clock the
        // pipeline reads. The bench passes this one to the factory. It is declared before the
        // bench and so outlives it.
        ShiftedTimeProvider clock(now + 300ms);
        HttpTestBench bench({QStringLiteral("api.example.test")}, clock);
        HttpResilienceOptions pipeline = QuickPipeline();
        pipeline.BaseDelay = 10min;
        const HttpClient client = bench.Client(WithPipeline(pipeline));
        FakeExchange busy = Exchange("GET", "/r", 429);
        busy.Headers = {{"Retry-After", c.Value}};
        bench.Server().Add(busy);
        bench.Server().Add(Exchange("GET", "/r", 200));

        EXPECT_EQ(Fetch(client, Get(QStringLiteral("/r"))).Status, 200);
        const std::vector<FakeRequest> requests = bench.Server().Requests();
        // Must stop the test on failure, because the next check indexes both requests.
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_GE(Gap(requests[0], requests[1]), c.AtLeast);
    }
}

// The parser is called directly with a fixed present, so a date turns into an exact wait: 08:49:47
// less 08:49:37 is 10 seconds.
TEST(ResiliencePipelineTest, ReadsRetryAfterInItsForms)
{
    const TimePoint now = TimePoint::FromUnixSeconds(784'111'777); // Sun, 06 Nov 1994 08:49:37 GMT
    EXPECT_EQ(ParseRetryAfter(QStringLiteral("120"), now), 120s);
    // Surrounding blanks are ignored, and zero is a valid wait, distinct from the missing value
    // that unreadable text gives.
    EXPECT_EQ(ParseRetryAfter(QStringLiteral(" 0 "), now), 0s);
    EXPECT_EQ(ParseRetryAfter(QStringLiteral("Sun, 06 Nov 1994 08:49:47 GMT"), now), 10s);
    // The two older HTTP date forms are accepted as well: this one with a two-digit year, where 94
    // means 1994, and the next with the year last and the day padded by a blank.
    EXPECT_EQ(ParseRetryAfter(QStringLiteral("Sunday, 06-Nov-94 08:49:47 GMT"), now), 10s);
    EXPECT_EQ(ParseRetryAfter(QStringLiteral("Sun Nov  6 08:49:47 1994"), now), 10s);
    // The date lies 2977 seconds back; the result is held at zero and does not turn negative.
    EXPECT_EQ(ParseRetryAfter(QStringLiteral("Sun, 06 Nov 1994 08:00:00 GMT"), now), 0s) << "a past date asks for no wait";
    // A sign, a fraction, a day that does not exist and a zone other than GMT are all refused;
    // none of them is taken as zero.
    for (const char* bad : {"-5", "1.5", "soon", "", "Sun, 31 Feb 1994 08:49:47 GMT", "Sun, 06 Nov 1994 08:49:47 UTC"})
        EXPECT_FALSE(ParseRetryAfter(QString::fromLatin1(bad), now)) << bad;
}

TEST(ResiliencePipelineTest, TheAttemptTimeOutEndsOneAttemptAndIsRetriedForSafeMethods)
{
    HttpTestBench bench;
    HttpResilienceOptions pipeline = QuickPipeline();
    // Far below the 40 second total of QuickPipeline, so it is the attempt limit that fires.
    pipeline.AttemptTimeout = 1s;
    pipeline.SamplingDuration = 2s;
    const HttpClient client = bench.Client(WithPipeline(pipeline));
    FakeExchange slow = Exchange("GET", "/r", 200, "too late");
    // The hanging answer is used up by the first attempt, and the retry meets the next exchange
    // for the same path.
    slow.Fault = FakeFault::Hang;
    bench.Server().Add(slow);
    bench.Server().Add(Exchange("GET", "/r", 200, "in time"));
    FakeExchange slowPost = Exchange("POST", "/w", 200);
    slowPost.Fault = FakeFault::Hang;
    bench.Server().Add(slowPost);

    EXPECT_EQ(Fetch(client, Get(QStringLiteral("/r"))).Body, "in time");
    EXPECT_EQ(bench.Server().RequestCount(), 2);

    // The POST is not repeated after its time-out, so the failure reaches the caller and the count
    // grows from 2 to 3.
    const auto failure = FailureOf<HttpRequestException>([&] { Fetch(client, Post(QStringLiteral("/w"))); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), HttpFailureKind::TimedOut);
    // The text names the limit that ran out, the 1 second of the attempt and not the total, and
    // uses the singular.
    EXPECT_EQ(failure->Message(), QStringLiteral("The request did not complete within 1 second."));
    EXPECT_EQ(bench.Server().RequestCount(), 3);
}

TEST(ResiliencePipelineTest, TheTotalTimeOutBoundsRetriesAndTheBody)
{
    HttpTestBench bench;
    HttpResilienceOptions pipeline = QuickPipeline();
    // Not a whole number of seconds, so the message has to give it in milliseconds. It is also
    // longer than the attempt limit, which lets the messages below tell the two apart.
    pipeline.TotalTimeout = 2500ms;
    pipeline.AttemptTimeout = 2s;
    pipeline.SamplingDuration = 4s;
    pipeline.BaseDelay = 10min;
    const HttpClient client = bench.Client(WithPipeline(pipeline));
    bench.Server().Add(Exchange("GET", "/retry", 503));
    FakeExchange stalled = Exchange("GET", "/stalled", 200, "late");
    stalled.BodyDelay = 60s;
    bench.Server().Add(stalled);

    // The back-off would wait ten minutes; the total time-out ends the wait.
    const auto retryFailure = FailureOf<HttpRequestException>([&] { Fetch(client, Get(QStringLiteral("/retry"))); });
    ASSERT_TRUE(retryFailure);
    EXPECT_EQ(retryFailure->Kind(), HttpFailureKind::TimedOut);
    EXPECT_EQ(retryFailure->Message(), QStringLiteral("The request did not complete within 2500 milliseconds."));

    // The headers come at once and SendAsync returns successfully; only the body is held back, for
    // 60 seconds.
    HttpResponse response = Await(client.SendAsync(Get(QStringLiteral("/stalled")), {}));
    EXPECT_EQ(response.StatusCode(), 200);
    // The total time-out goes on running after the headers. Once a response has been handed out,
    // its end shows as an IOException from reading the body, not as an HttpRequestException.
    const auto bodyFailure = FailureOf<IOException>([&] { Await(response.ReadBodyAsync({})); });
    ASSERT_TRUE(bodyFailure);
    EXPECT_EQ(bodyFailure->Message(), QStringLiteral("The request did not complete within 2500 milliseconds."));
}

TEST(ResiliencePipelineTest, TheCallersCancellationIsNeverATimeOut)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(WithPipeline(QuickPipeline()));
    FakeExchange silent = Exchange("GET", "/silent", 200);
    silent.Fault = FakeFault::Hang;
    bench.Server().Add(silent);
    FakeExchange stalled = Exchange("GET", "/stalled", 200, "late");
    stalled.BodyDelay = 60s;
    bench.Server().Add(stalled);

    std::stop_source beforeHeaders;
    // The task is kept and not awaited, so that the test can cancel while the request is under
    // way.
    QCoro::Task<HttpResponse> sending = client.SendAsync(Get(QStringLiteral("/silent")), beforeHeaders.get_token());
    // The stop must come after the request has reached the server. Otherwise it could be cancelled
    // before it was sent, and the final count of 2 would not hold.
    ASSERT_TRUE(bench.Server().WaitForRequests(1));
    beforeHeaders.request_stop();
    EXPECT_TRUE(FailureOf<OperationCanceledException>([&] { Await(std::move(sending)); }));

    std::stop_source duringBody;
    // Sent with an empty token: only the reading of the body is tied to duringBody, which
    // separates this phase from the one above.
    HttpResponse response = Await(client.SendAsync(Get(QStringLiteral("/stalled")), {}));
    QCoro::Task<QByteArray> reading = response.ReadBodyAsync(duringBody.get_token());
    duringBody.request_stop();
    EXPECT_TRUE(FailureOf<OperationCanceledException>([&] { Await(std::move(reading)); }));
    EXPECT_EQ(bench.Server().RequestCount(), 2) << "a cancelled request is not retried";
}

TEST(ResiliencePipelineTest, TheOpenBreakerHoldsRequestsBackUntilATrialSucceeds)
{
    // The break is timed by this clock, which the test moves by hand, so no real five seconds
    // pass. It is declared before the bench that refers to it.
    ManualTimeProvider clock;
    HttpTestBench bench({QStringLiteral("api.example.test"), QStringLiteral("ghe.example.test")}, clock);
    HttpResilienceOptions pipeline = QuickPipeline();
    // Two requests are enough to judge, and both fail: a ratio of 1.0 against the permitted 0.5
    // opens the breaker. POST is used because it is not retried, so one Fetch is one request and
    // one result.
    pipeline.MinimumThroughput = 2;
    pipeline.FailureRatio = 0.5;
    pipeline.BreakDuration = 5s;
    const HttpClient client = bench.Client(WithPipeline(pipeline), QStringLiteral("github"));
    // Two of the three failures open the breaker and the third is kept for the first trial. From
    // the fourth request on, the server answers 201.
    bench.Server(0).Add(Times(Exchange("POST", "/w", 500), 3));
    bench.Server(0).Add(Times(Exchange("POST", "/w", 201), std::nullopt));
    // The second host would answer well, so a request that slipped past the open breaker would
    // succeed and fail the test.
    bench.Server(1).Add(Times(Exchange("POST", "/w", 201), std::nullopt));

    EXPECT_EQ(Fetch(client, Post(QStringLiteral("/w"))).Status, 500);
    EXPECT_EQ(Fetch(client, Post(QStringLiteral("/w"))).Status, 500);

    // Open: nothing reaches any host of the name, another client of it included.
    const HttpClient other = bench.Factory().CreateClient(QStringLiteral("github"));
    for (const QString& url : {Base + QStringLiteral("/w"), QStringLiteral("https://ghe.example.test/w")}) {
        const auto failure = FailureOf<HttpRequestException>([&] {
            // The empty path is only a placeholder, since the whole address is set on the next
            // line.
            HttpRequest request = Post({});
            request.Url = url;
            Fetch(other, std::move(request));
        });
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), HttpFailureKind::CircuitOpen);
    }
    EXPECT_EQ(bench.Server(0).RequestCount(), 2);
    EXPECT_EQ(bench.Server(1).RequestCount(), 0);

    // After the break a failing trial opens it again …
    clock.Advance(5s);
    EXPECT_EQ(Fetch(client, Post(QStringLiteral("/w"))).Status, 500);
    // The failed trial starts a new break. This request is refused without reaching the server, so
    // the count stays at 3.
    EXPECT_TRUE(FailureOf<HttpRequestException>([&] { Fetch(client, Post(QStringLiteral("/w"))); }));
    EXPECT_EQ(bench.Server(0).RequestCount(), 3);

    // … and a successful one closes it.
    clock.Advance(5s);
    EXPECT_EQ(Fetch(client, Post(QStringLiteral("/w"))).Status, 201);
    // A second request right after the trial shows that the breaker is closed again and does not
    // admit just a single request. Together they raise the count from 3 to 5.
    EXPECT_EQ(Fetch(client, Post(QStringLiteral("/w"))).Status, 201);
    EXPECT_EQ(bench.Server(0).RequestCount(), 5);
}

TEST(ResiliencePipelineTest, TheLimiterRefusesRequestsBeyondItsPermitsWithoutQueuing)
{
    HttpTestBench bench;
    HttpResilienceOptions pipeline = QuickPipeline();
    // One permit is enough to show the limit: the hanging request holds it for as long as the test
    // wants.
    pipeline.PermitLimit = 1;
    const HttpClient client = bench.Client(WithPipeline(pipeline));
    FakeExchange silent = Exchange("GET", "/silent", 200);
    silent.Fault = FakeFault::Hang;
    bench.Server().Add(silent);
    bench.Server().Add(Exchange("GET", "/after", 200));

    std::stop_source stop;
    QCoro::Task<HttpResponse> first = client.SendAsync(Get(QStringLiteral("/silent")), stop.get_token());
    // Makes sure that the first request holds the permit before the second asks for one; otherwise
    // either could be the one refused.
    ASSERT_TRUE(bench.Server().WaitForRequests(1));
    // The refused request never gets to the server, so the single /after answer is still there for
    // the last line of the test.
    const auto failure = FailureOf<HttpRequestException>([&] { Fetch(client, Get(QStringLiteral("/after"))); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), HttpFailureKind::Rejected);

    // The permit comes back when the first request ends.
    stop.request_stop();
    // Waiting for the cancelled request to finish comes before the next Fetch, so that the permit
    // is free by then.
    EXPECT_TRUE(FailureOf<OperationCanceledException>([&] { Await(std::move(first)); }));
    EXPECT_EQ(Fetch(client, Get(QStringLiteral("/after"))).Status, 200);
}

TEST(ResiliencePipelineTest, AWaitLongerThanATimerHoldsEndsAsATimeOutAfterOneRequest)
{
    // 4,294,968 seconds are 2^32 milliseconds and 704 more: cut to the 32 bits of a timer,
    // the wait would end after 704 ms and the request go out again at once.
    HttpTestBench bench;
    HttpResilienceOptions pipeline = QuickPipeline();
    // Longer than the 704 ms of a cut-off wait, so a wrongly early retry would still fall within
    // the total and be counted.
    pipeline.TotalTimeout = 2500ms;
    pipeline.AttemptTimeout = 2s;
    pipeline.SamplingDuration = 4s;
    const HttpClient client = bench.Client(WithPipeline(pipeline));
    FakeExchange busy = Exchange("GET", "/r", 503);
    busy.Headers = {{"Retry-After", "4294968"}};
    // A second request would get the same answer and raise the count, which must stay at 1.
    busy.Times = std::nullopt;
    bench.Server().Add(busy);

    const auto failure = FailureOf<HttpRequestException>([&] { Fetch(client, Get(QStringLiteral("/r"))); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Kind(), HttpFailureKind::TimedOut);
    EXPECT_EQ(bench.Server().RequestCount(), 1);
}
