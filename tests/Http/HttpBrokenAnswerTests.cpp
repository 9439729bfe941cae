// Answers that break in ways the network stack would hide: a connection closed before
// any answer (which the stack answers by sending the request again) and a success body
// that cannot be decoded.
#include "HttpTestBench.h"

#include "Foundation/IOException.h"
#include "Http/HttpRequestException.h"


#include <gtest/gtest.h>

using namespace velmor;
using namespace velmor::test;
using namespace std::chrono_literals;

namespace {

// Each test scripts a fake server through an HttpTestBench, takes a client from that bench and
// sends requests to the service address below. A scripted exchange carries a fault or headers that
// contradict its body, and FailureOf captures the expected exception so that its kind and message
// can be checked. The server's own request count then shows whether anything was sent twice, which
// the caller of the client could not tell.
const QString ServiceBase = QStringLiteral("https://api.example.test");

// Takes the request by value and hands it back, so a caller must move its request in and keep the
// result. The body comes from a factory, called when the content is needed.
HttpRequest WithBody(HttpRequest request)
{
    request.ContentFactory = [] { return HttpContent{"{\"content\":\"once\"}", QStringLiteral("application/json")}; };
    return request;
}

} // namespace

TEST(HttpBrokenAnswerTest, UnsafeMethodsGoOutOnceWhenTheServerClosesBeforeAnswering)
{
    struct Case
    {
        const char* Method;
        bool Body;
        bool Pipeline;
    };
    const Case cases[] = {
        {"POST", true, true},  {"PUT", true, true},  {"PATCH", true, true},  {"DELETE", false, true},
        {"POST", true, false}, {"PUT", true, false}, {"PATCH", true, false}, {"DELETE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Method) + (c.Pipeline ? " through the pipeline" : " without a pipeline"));
        HttpTestBench bench;
        const HttpClient client = bench.Client(c.Pipeline ? WithPipeline(QuickPipeline()) : PlainClient());
        FakeExchange closing = Exchange(c.Method, "/w", 201);
        closing.Fault = FakeFault::Close;
        // With no limit on its uses, the exchange would close on a repeated request too, so a
        // resend shows up as a count above 1.
        closing.Times = std::nullopt;
        bench.Server().Add(closing);

        HttpRequest request = Request(QString::fromLatin1(c.Method), ServiceBase + QStringLiteral("/w"));
        if (c.Body)
            request = WithBody(std::move(request));
        const auto failure = FailureOf<HttpRequestException>([&] { Fetch(client, std::move(request)); });
        // Ends the test here, since the lines below dereference the failure.
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->Kind(), HttpFailureKind::Transport);
        EXPECT_EQ(failure->Message(), QStringLiteral("The connection closed before an answer came; the request was not sent again."));
        EXPECT_EQ(bench.Server().RequestCount(), 1);
        if (c.Body) {
            EXPECT_EQ(bench.Server().Requests().front().Body, "{\"content\":\"once\"}");
        }
    }
}

TEST(HttpBrokenAnswerTest, SafeMethodsAreSentAgainAfterAnEarlyClose)
{
    for (const bool pipeline : {true, false}) {
        SCOPED_TRACE(pipeline ? "through the pipeline" : "without a pipeline");
        HttpTestBench bench;
        const HttpClient client = bench.Client(pipeline ? WithPipeline(QuickPipeline()) : PlainClient());
        FakeExchange closing = Exchange("GET", "/r", 200);
        closing.Fault = FakeFault::Close;
        // Exchanges for the same method and target are used up in the order they were added: the
        // first closes the connection, the second answers.
        bench.Server().Add(closing);
        bench.Server().Add(Exchange("GET", "/r", 200, "second"));

        EXPECT_EQ(Fetch(client, Request(QStringLiteral("GET"), ServiceBase + QStringLiteral("/r"))).Body, "second");
        // Exactly two: the closed attempt and the one answered.
        EXPECT_EQ(bench.Server().RequestCount(), 2);
    }
}

TEST(HttpBrokenAnswerTest, ASuccessBodyThatCannotBeDecodedIsAnInputOutputFailure)
{
    HttpTestBench bench;
    const HttpClient client = bench.Client(PlainClient());
    FakeExchange corrupt = Exchange("GET", "/z", 200, "this is not gzip");
    // The header promises gzip while the body is plain text, so decoding has to fail.
    corrupt.Headers = {{"Content-Type", "application/json"}, {"Content-Encoding", "gzip"}};
    corrupt.Times = std::nullopt;
    bench.Server().Add(corrupt);
    const HttpRequest request = Request(QStringLiteral("GET"), ServiceBase + QStringLiteral("/z"));

    // This form of SendAsync completes before the body is read, so the status arrives intact and
    // the error waits for ReadBodyAsync.
    HttpResponse response = Await(client.SendAsync(request, {}));
    EXPECT_EQ(response.StatusCode(), 200);
    const auto failure = FailureOf<IOException>([&] { Await(response.ReadBodyAsync({})); });
    ASSERT_TRUE(failure);
    EXPECT_TRUE(failure->Message().startsWith(QStringLiteral("The answer's body could not be read: "))) << failure->Message().toStdString();

    // Read as part of the send, it fails the send.
    const auto sendFailure =
        FailureOf<HttpRequestException>([&] { Await(client.SendAsync(request, HttpCompletionOption::ResponseContentRead, {})); });
    ASSERT_TRUE(sendFailure);
    // The same broken body gives another exception type here, because the caller never received a
    // response to read from.
    EXPECT_EQ(sendFailure->Kind(), HttpFailureKind::Transport);
}
