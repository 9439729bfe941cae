#pragma once

#include "App/AgentRequest.h"
#include "App/Launch/LaunchOptions.h"
#include "Desktop/CommandLineDefinition.h"

#include <functional>
#include <variant>

namespace velmor {

// The front end of `velmor`: splits off the path filters, parses, checks and hands the
// result to the runner of its role. A check that fails yields one sentence, which the
// caller prints on standard error with exit code 1.
class CommandLine
{
public:
    using Definition = CommandLineDefinition;
    using DesktopRunner = std::function<int(const LaunchOptions&)>;
    using AgentRunner = std::function<int(const AgentRequest&)>;

    // The arguments before the first "--" and the path filters after it.
    struct SplitArguments
    {
        QStringList Arguments;
        QStringList PathFilters;
    };

    // Parses and runs: the desktop runner for the root command, pr, inbox and merge; the
    // agent runner for the headless commands. Output and errors go to the process's
    // standard streams.
    static int Invoke(const QStringList& arguments, DesktopRunner desktop, AgentRunner agent);

    // Splits at the first argument that is exactly "--" (which belongs to neither part; a
    // later "--" is an ordinary path filter).
    static SplitArguments SplitPaths(const QStringList& arguments);

    // The launch options of a desktop command, or the sentence that refuses it.
    static std::variant<LaunchOptions, QString> Build(const ParsedCommandLine& parsed, const QStringList& pathFilters);
    // The same without UiStyle, RepositoryRequested and OfferSetup.
    static std::variant<LaunchOptions, QString> BuildTarget(const ParsedCommandLine& parsed,
                                                            const QStringList& pathFilters);
    // Whether the options name something that needs a repository.
    static bool RequestsRepository(const LaunchOptions& options);

    // The request of an agent command, or the sentence that refuses it.
    static std::variant<AgentRequest, QString> BuildAgent(const ParsedCommandLine& parsed);
    // The request of review-context or suggest with --local.
    static std::variant<AgentRequest, QString> BuildLocalAgent(const ParsedCommandLine& parsed,
                                                               const std::optional<QString>& repositoryPath,
                                                               const std::optional<QString>& output);

    // A path made absolute against the current directory (".." and "." resolved).
    static QString Absolute(const QString& path);
};

} // namespace velmor
