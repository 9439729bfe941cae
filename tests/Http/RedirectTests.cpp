// Which redirects the transport follows, through the real stack: the rules are checked
// against the original addresses, never the loopback stand-ins.
#include "HttpTestBench.h"

#include "Http/RedirectRule.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace velmor::test;
using namespace std::chrono_literals;

namespace {

// The location is sent exactly as given, so a case can use a relative path as well as a full
// address. The body stays empty.
FakeExchange Redirect(const QByteArray& method, const QByteArray& target, int status, const QByteArray& location)
{
    FakeExchange exchange = Exchange(method, target, status);
    exchange.Headers = {{"Location", location}};
    return exchange;
}

} // namespace

// Each row sends one request to /start on the first host and expects either the 200 from /next or
// the redirect answer itself, handed back unfollowed.
TEST(RedirectTest, FollowsOrRefusesByMethodStatusSchemeOriginAndCredentials)
{
    struct Case
    {
        const char* Name;
        QByteArray Method;
        int Status;
        QByteArray Location;
        bool WithAuthorization;
        bool Followed;
        // Where the followed request lands: 0 the first host, 1 the other origin.
        int Landing = 0;
    };
    // The rows differ from a followed one in as little as possible. A redirect to the cdn host is
    // followed without a token and refused with one. Port 8443 on the same host name is refused
    // with a token too, because an https address without a port means 443. The step down to http
    // is refused even without a token.
    const Case cases[] = {
        {"301", "GET", 301, "https://api.example.test/next", false, true},
        {"302", "GET", 302, "https://api.example.test/next", false, true},
        {"303", "GET", 303, "https://api.example.test/next", false, true},
        {"307", "GET", 307, "https://api.example.test/next", false, true},
        {"308", "GET", 308, "https://api.example.test/next", false, true},
        {"HEAD", "HEAD", 301, "https://api.example.test/next", false, true},
        {"relative location", "GET", 302, "/next", false, true},
        {"same origin with a token", "GET", 302, "/next", true, true},
        {"300 is an answer", "GET", 300, "https://api.example.test/next", false, false},
        {"304 is an answer", "GET", 304, "https://api.example.test/next", false, false},
        {"POST is not redirected", "POST", 302, "https://api.example.test/next", false, false},
        {"PUT is not redirected", "PUT", 307, "https://api.example.test/next", false, false},
        {"never from https to http", "GET", 302, "http://api.example.test/next", false, false},
        {"other origin without a token", "GET", 302, "https://cdn.example.test/next", false, true, 1},
        {"other origin with a token", "GET", 302, "https://cdn.example.test/next", true, false},
        {"other port is another origin", "GET", 302, "https://api.example.test:8443/next", true, false},
        {"not an http address", "GET", 302, "ftp://api.example.test/next", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new bench per row starts the request counts at zero and keeps unused answers of one
        // row from serving the next.
        HttpTestBench bench({QStringLiteral("api.example.test"), QStringLiteral("cdn.example.test")});
        HttpClientOptions options;
        const HttpClient client = bench.Client(options);
        bench.Server(0).Add(Redirect(c.Method, "/start", c.Status, c.Location));
        // This answer is scripted for refused rows as well, so a hop wrongly taken to /next on the
        // first host would show up as a 200.
        bench.Server(c.Landing).Add(Exchange(c.Method, "/next", 200, "landed"));

        HttpHeaders headers;
        if (c.WithAuthorization)
            headers.Add(QStringLiteral("Authorization"), QStringLiteral("Bearer t0ken"));
        HttpResponse response = Await(client.SendAsync(Request(QString::fromLatin1(c.Method), QStringLiteral("https://api.example.test/start"), headers), {}));
        if (c.Followed) {
            EXPECT_EQ(response.StatusCode(), 200);
            // The response reports the address under its original host name, without the loopback
            // port that really served it.
            EXPECT_EQ(response.Url().toString(), QStringLiteral("https://%1.example.test/next").arg(c.Landing == 0 ? "api" : "cdn"));
            // When the redirect stays on the first host, its server has seen /start before /next,
            // so only the last request is the landing one.
            const FakeRequest landed = bench.Server(c.Landing).Requests().back();
            EXPECT_EQ(landed.Target, "/next");
            EXPECT_EQ(landed.Header("Host"), c.Landing == 0 ? QByteArray("api.example.test") : QByteArray("cdn.example.test"));
        } else {
            EXPECT_EQ(response.StatusCode(), c.Status);
            EXPECT_EQ(response.Header(QStringLiteral("Location")), QString::fromLatin1(c.Location));
            // Both servers are summed so that a stray second request is noticed whichever host it
            // went to.
            EXPECT_EQ(bench.Server(0).RequestCount() + bench.Server(1).RequestCount(), 1);
        }
    }
}

TEST(RedirectTest, FollowsAtMostFiveHops)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(HttpClientOptions{});
    for (int hop = 0; hop < 6; ++hop) {
        FakeExchange redirect = Redirect("GET", "/hop" + QByteArray::number(hop), 302, "/hop" + QByteArray::number(hop + 1));
        // Without a limit on its uses, one scripted hop can serve both chains below: /hop1 to
        // /hop5 are requested twice.
        redirect.Times = std::nullopt;
        bench.Server().Add(redirect);
    }
    // The end of the chain does exist, so the first request stops at /hop5 because of the hop
    // limit and not for want of an answer.
    bench.Server().Add(Exchange("GET", "/hop6", 200));

    HttpResponse response = Await(client.SendAsync(Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/hop0")), {}));
    EXPECT_EQ(response.StatusCode(), 302);
    EXPECT_EQ(response.Header(QStringLiteral("Location")), QStringLiteral("/hop6"));
    // One original request and five followed hops, /hop0 to /hop5. The sixth redirect is returned
    // with its Location intact.
    EXPECT_EQ(bench.Server().RequestCount(), 6);

    // Starting one step later, the fifth and last permitted hop goes from /hop5 to /hop6 and
    // reaches the 200.
    HttpResponse fewer = Await(client.SendAsync(Request(QStringLiteral("GET"), QStringLiteral("https://api.example.test/hop1")), {}));
    EXPECT_EQ(fewer.StatusCode(), 200);
}

TEST(RedirectTest, TheRuleComparesOrigins)
{
    const QUrl from(QStringLiteral("https://api.example.test/a/b?x=1"));
    // A relative location is resolved against the request's address: "c" replaces the last segment
    // "b", and the query is dropped.
    EXPECT_EQ(RedirectRule::NextHop(QStringLiteral("GET"), from, 301, QStringLiteral("c"), false, 0),
              QUrl(QStringLiteral("https://api.example.test/a/c")));
    // With a token the origins must match. They do here, since host names ignore case and 443 is
    // the https default. The fragment is removed from the result.
    EXPECT_EQ(RedirectRule::NextHop(QStringLiteral("GET"), from, 301, QStringLiteral("https://API.example.test:443/z#f"), true, 0),
              QUrl(QStringLiteral("https://API.example.test:443/z")));
    EXPECT_FALSE(RedirectRule::NextHop(QStringLiteral("GET"), from, 301, std::nullopt, false, 0));
    // The last argument counts the hops already taken, so a value equal to MaxHops leaves none,
    // even for a location that is otherwise allowed.
    EXPECT_FALSE(RedirectRule::NextHop(QStringLiteral("GET"), from, 301, QStringLiteral("/z"), false, RedirectRule::MaxHops));
    // Going up from http to https is allowed. It changes the origin, which is acceptable here
    // because no token is sent.
    EXPECT_TRUE(RedirectRule::NextHop(QStringLiteral("GET"), QUrl(QStringLiteral("http://a.example.test/")), 301,
                                      QStringLiteral("https://a.example.test/"), false, 0));
}
