// Probe commands of what review agents read and write: the stored JSON Schemas, the agent
// JSON of every document and message, and the review scope of a pull request.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProbeSessions.h"

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"
#include "App/Agents/AgentSchemas.h"
#include "App/Agents/ReviewScope.h"
#include "Foundation/VelmorException.h"


#include <cstdio>
#include <functional>
#include <map>

namespace velmor::probe {
namespace {

// Writes UTF-8 whatever the locale, and to standard error, so that standard output carries results
// only.
void PrintAgentError(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

// Parses the bytes as one document type and writes it back, or "no document" for null.
template <AgentJsonDocument T>
void RoundTrip(const QByteArray& bytes)
{
    // A failed parse leaves here as an exception, which agent-json catches if it is an
    // AgentJsonException.
    const std::optional<T> document = AgentJsonContext::Shared().ParseUtf8<T>(bytes);
    PrintLine(document ? AgentJsonContext::Shared().Serialize(*document) : QStringLiteral("no document"));
}

// Built on the first call, so it does not depend on the order in which static objects are set up.
// The names also stand in the usage text of agent-json, so a new type has to be added in both
// places.
const std::map<QString, std::function<void(const QByteArray&)>>& DocumentTypes()
{
    static const std::map<QString, std::function<void(const QByteArray&)>> types{
        {QStringLiteral("review-context"), RoundTrip<ReviewContextDocument>},
        {QStringLiteral("suggestions"), RoundTrip<SuggestionsDocument>},
        {QStringLiteral("suggest-result"), RoundTrip<SuggestResult>},
        {QStringLiteral("instance"), RoundTrip<InstanceEntry>},
        {QStringLiteral("delivery"), RoundTrip<SuggestionDelivery>},
        {QStringLiteral("reply"), RoundTrip<SuggestionDeliveryReply>},
    };
    return types;
}

// As a coroutine the handler takes its arguments by value, since a reference could dangle after a
// suspension. It captures nothing for the same reason: captures live in the lambda object, not in
// the coroutine's frame.
const ProbeRegistration agentSchema("agent-schema", "agent-schema NAME", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const QString name = args.Required(QStringLiteral("NAME"));
    const std::optional<QByteArray> text = AgentSchemas::Text(name);
    // An unknown name is reported together with the valid ones and ends with exit code 1, without
    // an exception.
    if (!text) {
        PrintAgentError(QStringLiteral("Unknown schema '%1'; expected one of: %2").arg(name, AgentSchemas::Names().join(QStringLiteral(", "))));
        co_return 1;
    }
    PrintBytes(*text);
    co_return 0;
});

const ProbeRegistration agentJson(
    "agent-json", "agent-json review-context|suggestions|suggest-result|instance|delivery|reply [FILE]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const QString type = args.Required(QStringLiteral("TYPE"));
        const auto found = DocumentTypes().find(type);
        // Unlike an unknown schema name above, an unknown type is thrown to the caller of the
        // command.
        if (found == DocumentTypes().end())
            throw VelmorException(QStringLiteral("There is no agent JSON document type named '%1'.").arg(type));
        // Without a FILE the document comes from standard input.
        const QStringList rest = args.Rest();
        const QByteArray bytes = rest.isEmpty() ? ReadStandardInput() : ReadFileBytes(rest.first());
        // Only the JSON failure becomes a message and exit code 1; other exceptions pass through
        // to the caller.
        try {
            found->second(bytes);
        } catch (const AgentJsonException& failure) {
            PrintAgentError(QStringLiteral("The text is not valid JSON: ") + failure.Message());
            co_return 1;
        }
        co_return 0;
    });

const ProbeRegistration scopeRange("scope-range", "scope-range TEXT", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    const std::optional<ReviewScope> scope = ReviewScope::ParseRange(args.Required(QStringLiteral("TEXT")));
    // Text that is no range is a normal answer here, so the exit code stays 0.
    PrintLine(scope ? scope->ToString() : QStringLiteral("none"));
    co_return 0;
});

const ProbeRegistration resolveScope(
    "scope", "scope [-C DIR] [--fake-provider FILE] NUMBER [--since-review | --iterations A..B] [--reviewed N]",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        PullRequestLocator locator = TakeLocator(args);
        QString folder = TakeFolder(args);
        // The options are read before NUMBER, since the usage lets them stand in front of it.
        const bool sinceReview = args.Flag(QStringLiteral("--since-review"));
        const std::optional<QString> range = args.Option(QStringLiteral("--iterations"));
        const std::optional<QString> reviewedText = args.Option(QStringLiteral("--reviewed"));
        const QString numberText = args.Required(QStringLiteral("NUMBER"));

        if (sinceReview && range)
            throw VelmorException(QStringLiteral("--since-review and --iterations cannot be combined."));
        // With neither option the flag is false and both ends are empty. A range replaces the
        // whole value, which loses nothing because the flag cannot be set together with it.
        ReviewScope scope{sinceReview, std::nullopt, std::nullopt};
        if (range) {
            const std::optional<ReviewScope> parsed = ReviewScope::ParseRange(*range);
            if (!parsed)
                throw VelmorException(QStringLiteral("'%1' is not an iteration range such as 2..4.").arg(*range));
            scope = *parsed;
        }
        // toInt clears the flag for text that is not a whole number or does not fit an int: 12
        // passes, 12x does not. Each call sets it anew, so the check of --reviewed can use it
        // again.
        bool valid = true;
        const int number = numberText.toInt(&valid);
        if (!valid)
            throw VelmorException(QStringLiteral("'%1' is not a pull request number.").arg(numberText));
        // Stays empty without --reviewed, which keeps "not given" apart from any number.
        std::optional<int> reviewed;
        if (reviewedText) {
            reviewed = reviewedText->toInt(&valid);
            if (!valid)
                throw VelmorException(QStringLiteral("'%1' is not an iteration number.").arg(*reviewedText));
        }

        // Progress messages are dropped. The session is opened only after the arguments have been
        // checked, so a malformed one fails before that work starts.
        PullRequestSession::Progress quiet = [](const QString&) {};
        const PullRequestSession session = co_await OpenSessionAsync(std::move(locator), std::move(folder), number, std::move(quiet));
        const std::variant<IterationComparison, QString> resolved = ReviewScope::Resolve(scope, session, reviewed);
        // Resolve gives either a comparison or a sentence saying why there is none. The sentence
        // goes to standard error with exit code 1; past this point the variant holds a comparison,
        // so the std::get below cannot throw.
        if (const QString* sentence = std::get_if<QString>(&resolved)) {
            PrintAgentError(*sentence);
            co_return 1;
        }
        PrintLine(std::get<IterationComparison>(resolved).ToString());
        co_return 0;
    });

} // namespace
} // namespace velmor::probe
