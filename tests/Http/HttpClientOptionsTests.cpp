// The settings of the named clients: the production values and the validation rules.
#include "Foundation/ArgumentException.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/TimeProvider.h"
#include "Http/HttpClientFactory.h"
#include "Http/HttpClientOptions.h"
#include "Http/HttpResilienceOptions.h"

#include <gtest/gtest.h>

using namespace velmor;
using namespace std::chrono_literals;

// Pins the numbers of the default and hosting-service settings, then the rules that judge such
// settings, without sending any request. Validate returns one sentence for each broken rule and an
// empty list for sound settings; the factory refuses a client whose pipeline breaks a rule, with
// that sentence as the exception's message. The cases start from default or hosting-service values
// and change a few fields, so a new default can alter which rules they break.
TEST(HttpResilienceOptionsTest, TheHostingServicePipelineChangesOnlyItsFourSettings)
{
    // The defaults are checked as literals because the comparison further down starts from a copy
    // of them and would follow a changed default unnoticed.
    const HttpResilienceOptions defaults;
    EXPECT_EQ(defaults.PermitLimit, 1000);
    EXPECT_EQ(defaults.TotalTimeout, 30s);
    EXPECT_EQ(defaults.MaxRetryAttempts, 3);
    EXPECT_EQ(defaults.BaseDelay, 2s);
    EXPECT_TRUE(defaults.UseJitter);
    EXPECT_TRUE(defaults.RetryUnsafeMethods);
    EXPECT_EQ(defaults.FailureRatio, 0.1);
    EXPECT_EQ(defaults.MinimumThroughput, 100);
    EXPECT_EQ(defaults.SamplingDuration, 30s);
    EXPECT_EQ(defaults.BreakDuration, 5s);
    EXPECT_EQ(defaults.AttemptTimeout, 10s);

    HttpResilienceOptions expected = defaults;
    expected.RetryUnsafeMethods = false;
    expected.AttemptTimeout = 60s;
    expected.TotalTimeout = 150s;
    // Twice the attempt time-out of 60 s is 120 s, so this value sits exactly on the limit; a
    // longer attempt needs a longer sampling duration as well.
    expected.SamplingDuration = 120s;
    EXPECT_EQ(HttpResilienceOptions::HostingService(), expected);
    EXPECT_TRUE(expected.Validate().isEmpty());

    const HttpClientOptions hosting = HttpClientOptions::HostingService();
    EXPECT_FALSE(hosting.Timeout) << "infinite: only the pipeline limits a request";
    EXPECT_EQ(hosting.Resilience, expected);
    EXPECT_FALSE(hosting.BaseAddress);
    EXPECT_TRUE(hosting.DefaultHeaders.IsEmpty());
}

TEST(HttpResilienceOptionsTest, ValidateNamesEachBrokenRuleInASentence)
{
    // Change edits a fresh set of defaults, and Expected holds the complete list of sentences in
    // order, not just one that must occur.
    struct Case
    {
        const char* Name;
        std::function<void(HttpResilienceOptions&)> Change;
        QStringList Expected;
    };
    // Both duration rules include their limit. With the default attempt of 10000 ms, a total of
    // 10000 ms and a sampling of 20000 ms pass, while 9000 ms and 19999 ms fail.
    const Case cases[] = {
        {"sound", [](HttpResilienceOptions&) {}, {}},
        {"total equal to the attempt", [](HttpResilienceOptions& o) { o.TotalTimeout = o.AttemptTimeout; }, {}},
        {"sampling exactly twice the attempt", [](HttpResilienceOptions& o) { o.SamplingDuration = 2 * o.AttemptTimeout; }, {}},
        {"total shorter than the attempt",
         [](HttpResilienceOptions& o) { o.TotalTimeout = 9s; },
         {QStringLiteral("The total time-out (9000 ms) must not be shorter than the attempt time-out (10000 ms).")}},
        {"sampling below twice the attempt",
         [](HttpResilienceOptions& o) { o.SamplingDuration = 19'999ms; },
         {QStringLiteral("The sampling duration of the circuit breaker (19999 ms) must be at least twice the attempt time-out (10000 ms).")}},
        {"both",
         [](HttpResilienceOptions& o) {
             // Breaks both rules at once: 30 s is less than 60 s, and 60 s is less than twice 60
             // s. Validate goes on after the first broken rule and reports the total first.
             o.AttemptTimeout = 60s;
             o.TotalTimeout = 30s;
             o.SamplingDuration = 60s;
         },
         {QStringLiteral("The total time-out (30000 ms) must not be shorter than the attempt time-out (60000 ms)."),
          QStringLiteral("The sampling duration of the circuit breaker (60000 ms) must be at least twice the attempt time-out (60000 ms).")}},
        {"no permits", [](HttpResilienceOptions& o) { o.PermitLimit = 0; }, {QStringLiteral("The concurrency limit must allow at least one request.")}},
        {"ratio above one", [](HttpResilienceOptions& o) { o.FailureRatio = 1.5; }, {QStringLiteral("The failure ratio must lie above 0 and at most 1.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        HttpResilienceOptions options;
        c.Change(options);
        EXPECT_EQ(options.Validate(), c.Expected);
    }
}

TEST(HttpClientFactoryTest, RefusesUnsoundPipelinesAndUnknownNames)
{
    HttpClientFactory factory(TimeProvider::System());
    HttpClientOptions options = HttpClientOptions::HostingService();
    // The attempt time-out stays at 60 s, so at least 120 s would be needed. The other settings
    // remain sound, which leaves one sentence for the message.
    options.Resilience->SamplingDuration = 60s;
    try {
        factory.AddClient(QStringLiteral("github"), options);
        // Reached only if AddClient returns normally; without it a missing exception would go
        // unnoticed.
        FAIL() << "an unsound pipeline was accepted";
    } catch (const ArgumentException& failure) {
        EXPECT_EQ(failure.Message(),
                  QStringLiteral("The sampling duration of the circuit breaker (60000 ms) must be at least twice the attempt time-out (60000 ms)."));
    }
    // A refused registration must leave nothing behind, or the name would lead to a client with
    // unsound settings.
    EXPECT_FALSE(factory.HasClient(QStringLiteral("github")));
    EXPECT_THROW(factory.CreateClient(QStringLiteral("github")), InvalidOperationException);

    // The name is still free after the refusal, so the sound options can be registered under it.
    factory.AddClient(QStringLiteral("github"), HttpClientOptions::HostingService());
    EXPECT_EQ(factory.CreateClient(QStringLiteral("github")).Options(), HttpClientOptions::HostingService());
    EXPECT_EQ(factory.Names(), QStringList{QStringLiteral("github")});
}
