// The http-script and http-clients probe commands through the real velmor-probe.
#include "Foundation/Json.h"

#include "common/ProbeRun.h"
#include "common/ProbeScriptFile.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace velmor::test;

namespace {

// Runs the probe program on JSON scripts and checks its exit code, its JSON output and its error
// text. A script names the hosts with their exchanges, the pipeline settings and a list of ops;
// the output has one result for each op, in order, plus the requests the server recorded, those
// that matched no exchange and the exchanges nobody used. Exit code 0 stands for the runs that
// went through, 2 for the run with failures and leftovers, and 1 for refused scripts. The last
// test runs a second command that prints the registered clients' settings.
ProbeScriptFileRun RunScript(const QByteArray& script)
{
    return RunProbeScriptFile(QStringLiteral("http-script"), script);
}

// Builds the two-element array in which the probe reports a header, so that it can be searched for
// with std::find.
Json Pair(const char* name, const char* value)
{
    return Json::array({name, value});
}

} // namespace

TEST(HttpScriptProbeTest, RunsExchangesThroughTheNamedClientsAndReportsEveryRequest)
{
    // The first exchange answers 503 three times, which uses up the three retries, and the fourth
    // attempt gets the real answer. The base delay of 1 ms without jitter keeps the waits between
    // them short.
    const ProbeScriptFileRun run = RunScript(R"({
      "pipeline": {"baseDelayMs": 1, "jitter": false},
      "hosts": {
        "api.github.com": [
          {"method": "GET", "target": "/repos/o/a%2Fb/pulls?per_page=100", "status": 503, "times": 3},
          {"method": "GET", "target": "/repos/o/a%2Fb/pulls?per_page=100",
           "headers": [["Link", "<https://api.github.com/x?page=2>; rel=\"next\""], ["Link", "<https://api.github.com/x?page=5>; rel=\"last\""]],
           "bodyJson": [{"number": 1}]},
          {"method": "POST", "target": "/graphql", "bodyContains": ["\"query\""], "status": 503}
        ],
        "dev.azure.com": [
          {"method": "GET", "target": "/org/_apis/projects?api-version=7.1", "reason": "Fine", "bodyBase64": "/wA="}
        ]
      },
      "ops": [
        ["raw", "github", "GET", "https://api.github.com/repos/o/a%2Fb/pulls?per_page=100"],
        ["raw", "github", "POST", "https://api.github.com/graphql", {"headers": [["Content-Type", "application/json"]], "body": "{\"query\":\"q\"}"}],
        ["raw", "azure-devops", "GET", "https://dev.azure.com/org/_apis/projects?api-version=7.1", {"headers": [["X-TFS-FedAuthRedirect", "Suppress"]]}],
        ["sleep", 1]
      ]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    const Json& ops = run.Output["ops"];
    // Every op leaves a result at its own index; the sleep leaves an empty object.
    ASSERT_EQ(ops.size(), 4u);
    EXPECT_EQ(ops[0]["status"], 200);
    EXPECT_EQ(ops[0]["reason"], "OK");
    EXPECT_EQ(ops[0]["body"], "[{\"number\":1}]");
    // The script gives two Link headers, but the response joins them, so the pair to look for
    // holds both values.
    EXPECT_NE(std::find(ops[0]["headers"].begin(), ops[0]["headers"].end(),
                        Pair("Link", "<https://api.github.com/x?page=2>; rel=\"next\", <https://api.github.com/x?page=5>; rel=\"last\"")),
              ops[0]["headers"].end());
    EXPECT_EQ(ops[1]["status"], 503) << "a POST is not retried";
    EXPECT_EQ(ops[2]["reason"], "Fine");
    EXPECT_EQ(ops[2]["bodyBase64"], "/wA=");
    EXPECT_EQ(ops[3], Json::object());

    const Json& requests = run.Output["requests"];
    // Four attempts of the GET, one POST and one request to the second host make six; the sleep
    // sends nothing.
    ASSERT_EQ(requests.size(), 6u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(requests[i]["host"], "api.github.com");
        EXPECT_EQ(requests[i]["target"], "/repos/o/a%2Fb/pulls?per_page=100");
    }
    EXPECT_EQ(requests[4]["method"], "POST");
    EXPECT_EQ(requests[4]["body"], "{\"query\":\"q\"}");
    EXPECT_NE(std::find(requests[4]["headers"].begin(), requests[4]["headers"].end(), Pair("Content-Type", "application/json")),
              requests[4]["headers"].end());
    EXPECT_EQ(requests[5]["host"], "dev.azure.com");
    // The recorded Host is the public name, although the probe's scripted server answered.
    EXPECT_NE(std::find(requests[5]["headers"].begin(), requests[5]["headers"].end(), Pair("Host", "dev.azure.com")),
              requests[5]["headers"].end());
    // Starts at 1 because each entry is compared with the one before it. Equal times are allowed,
    // as two requests can fall within the same millisecond.
    for (std::size_t i = 1; i < requests.size(); ++i)
        EXPECT_LE(requests[i - 1]["atMs"].get<qint64>(), requests[i]["atMs"].get<qint64>());
    EXPECT_EQ(run.Output["unmatched"], Json::array());
    EXPECT_EQ(run.Output["unused"], Json::array());
}

TEST(HttpScriptProbeTest, RecordsHeaderValuesThatAreNotUtf8Escaped)
{
    // "é" goes on the wire as the one Latin-1 byte E9, which is not UTF-8.
    const ProbeScriptFileRun run = RunScript(R"({
      "hosts": {"api.github.com": [{"method": "GET", "target": "/x"}]},
      "ops": [["raw", "github", "GET", "https://api.github.com/x", {"headers": [["X-Name", "caf\u00e9"]]}]]
    })");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    const Json& headers = run.Output["requests"][0]["headers"];
    // The expected text holds a backslash, an x and two hex digits as plain characters, because
    // JSON text cannot carry the bare byte.
    EXPECT_NE(std::find(headers.begin(), headers.end(), Pair("X-Name", "caf\\xE9")), headers.end()) << headers.dump();
}

TEST(HttpScriptProbeTest, ReportsFailuresCancellationsAndLeftovers)
{
    // The durations are the tightest that pass validation: the sampling of 2000 ms is exactly
    // twice the attempt. Each op aims at a different outcome, from a time-out to an address that
    // no exchange covers.
    const ProbeScriptFileRun run = RunScript(R"({
      "serverUrl": "https://downloads.velmor.example/base",
      "appVersion": "2.0.1",
      "pipeline": {"attemptMs": 1000, "totalMs": 2000, "samplingMs": 2000, "baseDelayMs": 1, "jitter": false, "timeoutMs": 5000},
      "hosts": {
        "api.github.com": [
          {"method": "POST", "target": "/slow", "fault": "hang"},
          {"method": "GET", "target": "/late", "delayMs": 100, "body": "late"},
          {"method": "GET", "target": "/never"}
        ],
        "downloads.velmor.example": [
          {"method": "POST", "target": "/base/crashes?api-version=2026-11-01", "fault": "truncate", "body": "0123456789"},
          {"method": "GET", "target": "/base/version?api-version=2026-11-01", "fault": "hang"}
        ]
      },
      "ops": [
        ["raw", "github", "POST", "https://api.github.com/slow", {"body": "{}"}],
        ["raw", "github", "GET", "https://api.github.com/bad", {"headers": [["X-A", "1\r\nX-B: 2"]]}],
        ["raw", "crash-reports", "POST", "crashes?api-version=2026-11-01", {"body": "{}"}],
        ["raw", "downloads-server", "GET", "version?api-version=2026-11-01", {"cancelAfterMs": 100}],
        ["raw", "github", "GET", "https://api.github.com/late", {"background": true}],
        ["raw", "github", "GET", "https://api.github.com/unscripted"]
      ]})");
    // The output is complete in spite of this code, so the results below can still be read.
    ASSERT_EQ(run.ExitCode, 2) << run.Error.toStdString();
    const Json& ops = run.Output["ops"];
    ASSERT_EQ(ops.size(), 6u);
    EXPECT_EQ(ops[0]["failure"]["kind"], "timeout");
    // One second is the attempt time-out. The POST is not retried, so the total of two seconds
    // never comes into play.
    EXPECT_EQ(ops[0]["failure"]["message"], "The request did not complete within 1 second.");
    // The line break in the header value is refused before sending, so this op leaves no request
    // behind.
    EXPECT_EQ(ops[1]["failure"]["kind"], "argument");
    EXPECT_EQ(ops[2]["failure"]["kind"], "io");
    // A cancellation is reported on its own and not as a failure. The extra parentheses keep the
    // macro from splitting its argument at the comma inside the braces.
    EXPECT_EQ(ops[3], (Json{{"cancelled", true}}));
    // The background op keeps its place at index 4, even though it finishes later than it was
    // started.
    EXPECT_EQ(ops[4]["body"], "late");
    // The status the probe's server gives to a request that matches no exchange.
    EXPECT_EQ(ops[5]["status"], 599);

    // The background request went out before the one after it and ended after it.
    const Json& requests = run.Output["requests"];
    std::vector<std::string> targets;
    for (const Json& request : requests)
        targets.push_back(request["target"].get<std::string>());
    const auto late = std::find(targets.begin(), targets.end(), "/late");
    const auto unscripted = std::find(targets.begin(), targets.end(), "/unscripted");
    EXPECT_LT(late, unscripted);
    // Finds the request by its target, which also shows that the relative address was resolved
    // below the path of serverUrl.
    const Json& crash = requests[std::distance(targets.begin(), std::find(targets.begin(), targets.end(), "/base/crashes?api-version=2026-11-01"))];
    EXPECT_NE(std::find(crash["headers"].begin(), crash["headers"].end(), Pair("User-Agent", "Velmor/2.0.1")), crash["headers"].end());

    // 599 is a failure to the pipeline, so the unscripted GET went four times.
    ASSERT_EQ(run.Output["unmatched"].size(), 4u);
    for (const Json& request : run.Output["unmatched"])
        EXPECT_EQ(request["target"], "/unscripted");
    // Exchanges that hang or break off still count as used, so only the one that no op asked for
    // is left.
    EXPECT_EQ(run.Output["unused"], (Json::array({{{"host", "api.github.com"}, {"method", "GET"}, {"target", "/never"}}})));
}

TEST(HttpScriptProbeTest, NowSetsTheClockThatRetryAfterDatesCountFrom)
{
    // The date is the script's "now": no wait. Counted from the real clock it would lie
    // years ahead, and the total time-out would end the request.
    const ProbeScriptFileRun run = RunScript(R"({
      "now": "2030-03-17T17:46:42Z",
      "pipeline": {"baseDelayMs": 600000, "attemptMs": 10000, "totalMs": 20000, "samplingMs": 20000},
      "hosts": {"api.github.com": [
        {"method": "GET", "target": "/r", "status": 503, "headers": [["Retry-After", "Sun, 17 Mar 2030 17:46:42 GMT"]]},
        {"method": "GET", "target": "/r", "body": "done"}
      ]},
      "ops": [["raw", "github", "GET", "https://api.github.com/r"]]})");
    ASSERT_EQ(run.ExitCode, 0) << run.Error.toStdString();
    // The base delay is ten minutes and the total only 20 s, so a wait computed from the delay
    // instead of the date could not end in this body either.
    EXPECT_EQ(run.Output["ops"][0]["body"], "done");
}

TEST(HttpScriptProbeTest, RefusesBadScripts)
{
    struct Case
    {
        // Error is the complete text expected on the error output, apart from surrounding white
        // space.
        QByteArray Script;
        QString Error;
    };
    // Unknown keys are refused at three levels: the script itself, an exchange and the options of
    // an op. In the pipeline case the sampling of 2000 ms is exactly twice the attempt, so only
    // the rule about the total is broken.
    const Case cases[] = {
        {R"({"hosts": {}})", QStringLiteral("The script has no \"ops\".")},
        {R"({"ops": [], "extra": 1})", QStringLiteral("The script has an unknown key \"extra\".")},
        {R"({"ops": [["fly"]]})", QStringLiteral("The script has an unknown op \"fly\".")},
        {R"({"ops": [], "hosts": {"a.test": [{"method": "GET", "target": "/", "colour": 1}]}})",
         QStringLiteral("The script's exchange of \"a.test\" has an unknown key \"colour\".")},
        {R"({"ops": [], "pipeline": {"attemptMs": 1000, "totalMs": 500, "samplingMs": 2000}})",
         QStringLiteral("The total time-out (500 ms) must not be shorter than the attempt time-out (1000 ms).")},
        {R"({"ops": [["raw", "nobody", "GET", "https://a.test/"]]})", QStringLiteral("No HTTP client named 'nobody' is registered.")},
        {R"({"ops": [["raw", "github", "GET", "https://a.test/", {"verbose": true}]]})",
         QStringLiteral("The script's op options have an unknown key \"verbose\".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script.toStdString());
        const ProbeScriptFileRun run = RunScript(c.Script);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_EQ(run.Error.trimmed(), c.Error);
    }
}

TEST(HttpClientsProbeTest, PrintsTheRegisteredClientsSettings)
{
    const ProbeResult result = RunProbe({QStringLiteral("http-clients")});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    // The hosting-service settings as text, shared by the two clients that use them; a change to
    // those settings has to be repeated here.
    const QString pipeline = QStringLiteral(
        "timeout=infinite attempt=60000ms total=150000ms retries=3 baseDelay=2000ms jitter=on unsafeRetries=off "
        "failureRatio=0.1 minThroughput=100 sampling=120000ms break=5000ms permits=1000 queue=0");
    // Compares all lines in order, so an additional, missing or reordered client fails. Skipping
    // empty parts drops the one after the final line break.
    EXPECT_EQ(QString::fromUtf8(result.Output).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              (QStringList{QStringLiteral("azure-devops ") + pipeline,
                           QStringLiteral("crash-reports timeout=30000ms resilience=none"),
                           QStringLiteral("downloads-server timeout=30000ms resilience=none"),
                           QStringLiteral("github ") + pipeline}));
}
