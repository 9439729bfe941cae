// The checks that turn a parse into launch options or an agent request (CommandLine).

#include "Desktop/CommandLine.h"

#include "App/Agents/ReviewScope.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/FormatException.h"
#include "Git/RevisionExpression.h"

#include <QDir>

namespace velmor {

namespace {

// Keeps an absent path apart from an empty one: none stays none, while an empty text becomes the
// current folder in Absolute.
std::optional<QString> AbsoluteOrNone(const std::optional<QString>& path)
{
    if (!path)
        return std::nullopt;
    return CommandLine::Absolute(*path);
}

QString NotATarget(const std::optional<QString>& value)
{
    return QStringLiteral("'%1' is not a pull request URL or number.").arg(value.value_or(QString()));
}

QString CannotCombineLocal(const char* option)
{
    return QStringLiteral("--local cannot be combined with %1.").arg(QLatin1String(option));
}

// `suggest` reads standard input without --file and with "-".
std::optional<QString> InputFile(const ParsedCommandLine& parsed)
{
    // The "-" has to be caught before Absolute, which would make it a file of that name in the
    // current folder.
    if (!parsed.File || *parsed.File == QLatin1String("-"))
        return std::nullopt;
    return CommandLine::Absolute(*parsed.File);
}

// Either option is enough to make a source, and the other half then stays none.
std::optional<SuggestionsSource> Source(const ParsedCommandLine& parsed)
{
    if (!parsed.SourceId && !parsed.SourceName)
        return std::nullopt;
    return SuggestionsSource{parsed.SourceId, parsed.SourceName};
}

// The number of files alone decides the form. The options come in by value, already holding the
// folder and path filters, and go back with the merge target added.
std::variant<LaunchOptions, QString> BuildMerge(const ParsedCommandLine& parsed, LaunchOptions options)
{
    const QStringList& files = parsed.Files;
    MergeTarget target;
    switch (files.size()) {
    case 0:
        target = MergeTarget::AllConflicts();
        break;
    // Three files are LOCAL, REMOTE and MERGED, a merge without a base.
    case 3:
        target = {std::nullopt, CommandLine::Absolute(files[0]), CommandLine::Absolute(files[1]),
                  CommandLine::Absolute(files[2])};
        break;
    // An empty first argument also means there is no base. It is tested before Absolute, which
    // would turn the empty text into the current folder. So "" a b c gives the same target as a b
    // c.
    case 4:
        target = {files[0].isEmpty() ? std::nullopt : std::optional<QString>(CommandLine::Absolute(files[0])),
                  CommandLine::Absolute(files[1]), CommandLine::Absolute(files[2]), CommandLine::Absolute(files[3])};
        break;
    // One or two files get this far, since the parser accepts from zero to four.
    default:
        return QStringLiteral("merge takes no files (every conflict of the repository), or BASE LOCAL REMOTE MERGED "
                              "as git mergetool passes them.");
    }
    options.Merge = target;
    return options;
}

std::variant<LaunchOptions, QString> BuildRoot(const ParsedCommandLine& parsed, LaunchOptions options)
{
    if (!parsed.Revision) {
        options.Source = parsed.Staged ? ChangeSource::Staged() : ChangeSource::Unstaged();
        return options;
    }
    const QString& revision = *parsed.Revision;
    // Parse stores a single unknown option as the revision. Testing for it before the --staged
    // conflict means that "--staged --foo" is answered with the unknown option and not with a
    // complaint about combining.
    if (revision.startsWith(QLatin1Char('-')))
        return QStringLiteral("Unknown option '%1'. Put paths that start with '-' after '--'.").arg(revision);
    if (parsed.Staged)
        return QStringLiteral("--staged cannot be combined with a revision.");
    // A blank revision names nothing either; the parser's own refusal of it would be an
    // argument failure rather than a sentence.
    if (revision.trimmed().isEmpty())
        return QStringLiteral("'%1' names no revision.").arg(revision);
    // A malformed expression becomes the refusing sentence; other exceptions pass through to the
    // caller.
    try {
        options.Source = RevisionExpression::Parse(revision);
    } catch (const FormatException& failure) {
        return failure.Message();
    }
    return options;
}

} // namespace

// Works on the text alone, so the path need not exist and symbolic links are not followed. In
// /work/a, "../b" is joined to "/work/a/../b" and cleaned to "/work/b"; an empty path gives
// "/work/a".
QString CommandLine::Absolute(const QString& path)
{
    // Joined as text: the current folder's name may hold bytes that are not UTF-8.
    if (path.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(path);
    const QString current = FileNameCodec::CurrentFolder();
    return QDir::cleanPath(path.isEmpty() ? current : current + QLatin1Char('/') + path);
}

// Sets the folder and the path filters first, as they are common to the desktop commands, then
// lets the command add what it opens. A refusal returns a sentence in place of the options.
std::variant<LaunchOptions, QString> CommandLine::BuildTarget(const ParsedCommandLine& parsed,
                                                              const QStringList& pathFilters)
{
    LaunchOptions options;
    options.RepositoryPath = AbsoluteOrNone(parsed.Directory);
    options.PathFilters = pathFilters;
    switch (parsed.Command) {
    case CommandLineCommand::Merge:
        return BuildMerge(parsed, options);
    case CommandLineCommand::Inbox:
        options.ShowInbox = true;
        return options;
    case CommandLineCommand::Pr: {
        const std::optional<PullRequestTarget> target = PullRequestTarget::Parse(parsed.PullRequest.value_or(QString()));
        if (!target)
            return NotATarget(parsed.PullRequest);
        options.PullRequest = target;
        return options;
    }
    default:
        return BuildRoot(parsed, options);
    }
}

std::variant<LaunchOptions, QString> CommandLine::Build(const ParsedCommandLine& parsed, const QStringList& pathFilters)
{
    std::variant<LaunchOptions, QString> built = BuildTarget(parsed, pathFilters);
    // A refusal holds no options, so get_if gives null and the sentence is returned unchanged.
    if (LaunchOptions* options = std::get_if<LaunchOptions>(&built)) {
        options->UiStyle = parsed.UiStyle;
        // Must come before OfferSetup, which reads it. A bare "velmor" requests no repository and
        // so offers setup; "velmor -C dir" requests one and does not; "velmor inbox" does neither.
        options->RepositoryRequested = RequestsRepository(*options);
        options->OfferSetup = !options->RepositoryRequested && !options->ShowInbox;
    }
    return built;
}

// Unstaged changes are what the root command falls back to when nothing is named, so they do not
// count as a request by themselves.
bool CommandLine::RequestsRepository(const LaunchOptions& options)
{
    return options.RepositoryPath.has_value() || options.Source != ChangeSource::Unstaged()
           || !options.PathFilters.isEmpty() || options.PullRequest.has_value() || options.Merge.has_value();
}

std::variant<AgentRequest, QString> CommandLine::BuildAgent(const ParsedCommandLine& parsed)
{
    const std::optional<QString> repositoryPath = AbsoluteOrNone(parsed.Directory);
    const std::optional<QString> output = AbsoluteOrNone(parsed.Output);
    // The schema and skill commands concern no pull request or local change, so they return before
    // those checks.
    switch (parsed.Command) {
    case CommandLineCommand::Schema:
        return AgentRequest(SchemaRequest{output, parsed.SchemaName});
    case CommandLineCommand::SkillInstall:
        return AgentRequest(SkillRequest{std::nullopt, true, parsed.Agent, parsed.Project, repositoryPath});
    case CommandLineCommand::SkillPrint:
        return AgentRequest(SkillRequest{output, false, parsed.Agent, false, repositoryPath});
    default:
        break;
    }

    // Has to precede the next check: with --local out of the way, a --staged that is left over
    // lacks it.
    if (parsed.Local)
        return BuildLocalAgent(parsed, repositoryPath, output);
    if (parsed.AgentStaged)
        return QStringLiteral("--staged reviews local changes: add --local.");
    const std::optional<PullRequestTarget> target = PullRequestTarget::Parse(parsed.Pr.value_or(QString()));
    if (!target)
        return NotATarget(parsed.Pr);

    // Suggest returns here because the scope and context checks below concern options that
    // review-context alone defines.
    if (parsed.Command == CommandLineCommand::Suggest)
        return AgentRequest(
            SuggestRequest{output, repositoryPath, target, InputFile(parsed), Source(parsed), parsed.Open, std::nullopt});

    if (parsed.SinceReview && parsed.Iterations)
        return QStringLiteral("--since-review cannot be combined with --iterations.");
    std::optional<ReviewScope> scope = ReviewScope{parsed.SinceReview, std::nullopt, std::nullopt};
    // A range replaces the whole scope. Nothing is lost by that, since --since-review together
    // with --iterations was refused above.
    if (parsed.Iterations) {
        scope = ReviewScope::ParseRange(*parsed.Iterations);
        if (!scope)
            return QStringLiteral("'%1' is not an iteration range such as 2..4.").arg(*parsed.Iterations);
    }
    // The parser accepts any int, so the sign is checked here; 0 is allowed.
    if (parsed.Context < 0)
        return QStringLiteral("--context cannot be negative.");
    return AgentRequest(ReviewContextRequest{output, repositoryPath, target, scope, parsed.Context, std::nullopt});
}

// The counterpart of BuildAgent's pull request path: the request carries a local change source and
// no target. The conflicts are tested in turn, so with both --pr and --iterations given the
// sentence names --pr.
std::variant<AgentRequest, QString> CommandLine::BuildLocalAgent(const ParsedCommandLine& parsed,
                                                                 const std::optional<QString>& repositoryPath,
                                                                 const std::optional<QString>& output)
{
    if (parsed.Pr)
        return CannotCombineLocal("--pr");
    if (parsed.SinceReview)
        return CannotCombineLocal("--since-review");
    if (parsed.Iterations)
        return CannotCombineLocal("--iterations");
    const ChangeSource local = parsed.AgentStaged ? ChangeSource::Staged() : ChangeSource::Unstaged();

    if (parsed.Command == CommandLineCommand::Suggest)
        return AgentRequest(
            SuggestRequest{output, repositoryPath, std::nullopt, InputFile(parsed), Source(parsed), parsed.Open, local});

    if (parsed.Context < 0)
        return QStringLiteral("--context cannot be negative.");
    return AgentRequest(ReviewContextRequest{output, repositoryPath, std::nullopt, std::nullopt, parsed.Context, local});
}

} // namespace velmor
