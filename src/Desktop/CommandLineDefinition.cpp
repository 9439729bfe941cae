/*
 * Declares the command line with CLI11 and turns its results into a ParsedCommandLine. Symbols
 * holds the parser together with the fields its options write into, and its constructor declares
 * the commands. Invoke calls Parse, which reads those fields back and refuses stray tokens, then
 * Run, which calls the action set for the command. Help, version and parse errors arrive as CLI11
 * exceptions and are printed by Invoke without running an action.
 */
#include "Desktop/CommandLineDefinition.h"

#include "App/Agents/AgentSchemas.h"
#include "App/Agents/SkillInstaller.h"
#include "App/BuildStamp.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/TextWriter.h"
#include "Foundation/VelmorException.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <sstream>

namespace velmor {

namespace {

// Arguments can be file names, so they go to CLI11 through FileNameCodec and not as plain UTF-8.
std::string Bytes(const QString& text)
{
    const QByteArray bytes = FileNameCodec::ToBytes(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The way back from CLI11's strings, through the same codec as Bytes so that both directions
// match.
QString Text(const std::string& bytes)
{
    return FileNameCodec::ToText(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::vector<std::string> Bytes(const QStringList& texts)
{
    std::vector<std::string> list;
    for (const QString& text : texts)
        list.push_back(Bytes(text));
    return list;
}

std::string Joined(const QStringList& items, const char* separator)
{
    return items.join(QLatin1String(separator)).toStdString();
}

// Help without the options that are accepted but not offered (--ui-style). CLI11's own
// hiding (an empty group) would also drop the option's name from its error messages.
class HelpFormatter final : public CLI::Formatter
{
public:
    explicit HelpFormatter(std::vector<const CLI::Option*> hidden)
        : m_hidden(std::move(hidden))
    {
    }

    std::string make_option(const CLI::Option* option, bool positional) const override
    {
        // Options are compared by address, so the list must hold the very objects that add_option
        // returned. An empty text leaves the option out of the help.
        if (std::find(m_hidden.begin(), m_hidden.end(), option) != m_hidden.end())
            return {};
        return CLI::Formatter::make_option(option, positional);
    }

private:
    std::vector<const CLI::Option*> m_hidden;
};

// The error, then the usage of the command that was being parsed.
std::string FailureWithUsage(const CLI::App* app, const CLI::Error& failure)
{
    // Invoke calls exit on the root, whose help passes on to the selected subcommand; that is how
    // the usage fits the command.
    return std::string(failure.what()) + "\n\n" + app->help();
}

} // namespace

// The parser's objects and the storage its values are read into.
struct CommandLineDefinition::Symbols
{
    // Owns the subcommands and options made from it. The App and Option pointers below are
    // borrowed and live as long as it does.
    CLI::App Root{"Velmor: diffs for git, GitHub and Azure DevOps.", "velmor"};
    CLI::App* Pr = nullptr;
    CLI::App* Inbox = nullptr;
    CLI::App* Merge = nullptr;
    CLI::App* ReviewContext = nullptr;
    CLI::App* Schema = nullptr;
    CLI::App* Suggest = nullptr;
    CLI::App* Skill = nullptr;
    CLI::App* SkillInstall = nullptr;
    CLI::App* SkillPrint = nullptr;

    // CLI11 writes into these fields by reference, so a Symbols object must stay at its address;
    // the definition keeps it on the heap. An empty text does not tell "not given" from "given as
    // empty", which is why Parse asks the options for their counts.
    std::string Directory;
    std::string UiStyle;
    std::string Revision;
    bool Staged = false;
    std::string PullRequest;
    std::vector<std::string> Files;
    std::string SchemaName;
    // Shared by the --pr options of review-context and suggest.
    std::string Pr_;
    bool Local = false;
    // Kept apart from the root's Staged, so that Parse can still tell a root flag given alongside
    // a command and refuse it.
    bool AgentStaged = false;
    bool SinceReview = false;
    std::string Iterations;
    int Context = 3;
    // One field for the four --output options; Parse checks whether any of them was given.
    std::string Output;
    std::string File;
    bool Open = false;
    std::string SourceId;
    std::string SourceName;
    // Written by both skill install and skill print, each with its own list of accepted names.
    std::string Agent;
    bool Project = false;

    // These are kept so that Parse can ask whether an option was given.
    CLI::Option* DirectoryOption = nullptr;
    CLI::Option* UiStyleOption = nullptr;
    CLI::Option* RevisionOption = nullptr;
    CLI::Option* StagedOption = nullptr;
    CLI::Option* PullRequestOption = nullptr;
    CLI::Option* PrOptions[2] = {};       // review-context, suggest
    CLI::Option* IterationsOption = nullptr;
    CLI::Option* OutputOptions[4] = {};   // review-context, schema, suggest, skill print
    CLI::Option* FileOption = nullptr;
    CLI::Option* SourceIdOption = nullptr;
    CLI::Option* SourceNameOption = nullptr;

    Symbols();

    CLI::App* AddCommand(const char* name, const char* description)
    {
        CLI::App* command = Root.add_subcommand(name, description);
        // -C and --ui-style are accepted after any command: what a command does not know
        // goes up to the root. What the root alone takes is refused afterwards (Parse).
        command->fallthrough();
        // A command keeps no stray tokens to itself. Parse looks for them in the root's
        // remaining() alone.
        command->allow_extras(false);
        return command;
    }

    CLI::Option* AddOutput(CLI::App* command)
    {
        return command->add_option("-o,--output", Output, "Write to this file instead of standard output.")
            ->type_name("file");
    }

    CLI::Option* AddPr(CLI::App* command)
    {
        return command
            ->add_option("--pr", Pr_,
                         "The pull request's web URL or number. Without it, the pull request of the checked-out branch.")
            ->type_name("url|number");
    }

    void AddLocal(CLI::App* command)
    {
        command->add_flag("--local", Local,
                          "Review the local changes instead of a pull request: the unstaged ones, or with --staged the "
                          "staged ones. Notes stay on this machine.");
        // The command's own flag takes --staged before it could fall through to the root's flag of
        // the same name.
        command->add_flag("--staged,--cached", AgentStaged, "With --local: the staged changes (the index against HEAD).");
    }
};

CommandLineDefinition::Symbols::Symbols()
{
    Root.set_version_flag("--version", BuildStamp::InformationalVersion().toStdString());
    Root.failure_message(FailureWithUsage);
    RevisionOption = Root.add_option("revision", Revision,
                                     "A commit to show, or a range: A..B compares two revisions, A...B compares B with "
                                     "the merge base of A and B.");
    StagedOption = Root.add_flag("--staged,--cached", Staged, "Show staged changes (the index against HEAD).");
    DirectoryOption = Root.add_option("-C", Directory, "Run as if started in this directory.")->type_name("path");
    // Being a transform and not a check, this replaces the typed value with the spelling in the
    // list: "MAC" is stored as "mac", so Parse can compare exactly.
    UiStyleOption = Root.add_option("--ui-style", UiStyle, "Use another platform's look: windows, mac or kde.")
                        ->transform(CLI::IsMember({"windows", "mac", "kde"}, CLI::ignore_case));
    // Set before the commands are added, which take the root's formatter.
    Root.formatter(std::make_shared<HelpFormatter>(std::vector<const CLI::Option*>{UiStyleOption}));

    Pr = AddCommand("pr", "Review a pull request: by URL, by number, or the checked-out branch's.");
    PullRequestOption = Pr->add_option(
        "pull-request", PullRequest,
        "The pull request's web URL or number. Without it, the pull request of the checked-out branch.");

    Inbox = AddCommand("inbox", "Show the pull requests that need your review, across your accounts.");

    Merge = AddCommand("merge", "Resolve merge conflicts three ways. As a git mergetool: merge \"$BASE\" \"$LOCAL\" "
                                "\"$REMOTE\" \"$MERGED\".");
    // One or two files are accepted here and refused later by CommandLine, whose sentence explains
    // the expected order.
    Merge->add_option("files", Files,
                      "BASE LOCAL REMOTE MERGED, as git mergetool passes them; none to resolve every conflicted file.")
        ->expected(0, 4);

    ReviewContext = AddCommand("review-context", "For review agents: print a pull request's comparison, or the local "
                                                 "changes, as JSON, in the lines Velmor shows.");
    PrOptions[0] = AddPr(ReviewContext);
    AddLocal(ReviewContext);
    ReviewContext->add_flag("--since-review", SinceReview, "Cover only the changes since the iteration you last voted on.");
    IterationsOption = ReviewContext->add_option("--iterations", Iterations,
                                                 "Cover the changes between two iterations, such as 2..4.")
                           ->type_name("from..to");
    // Bound to an int, so a value that is no number fails in the parser. A negative one gets
    // through and is refused by CommandLine.
    ReviewContext->add_option("--context", Context, "Unchanged lines to keep around each change.")
        ->type_name("lines")
        ->default_val(3);
    OutputOptions[0] = AddOutput(ReviewContext);

    Schema = AddCommand("schema", "For review agents: print the JSON Schema of a document exchanged with velmor.");
    // The same list feeds the help text and the check, so the two cannot drift apart.
    const QStringList schemaNames = AgentSchemas::Names();
    Schema->add_option("name", SchemaName, "The document: " + Joined(schemaNames, ", ") + ".")
        ->required()
        ->check(CLI::IsMember(Bytes(schemaNames)));
    OutputOptions[1] = AddOutput(Schema);

    Suggest = AddCommand("suggest", "For review agents: deliver review suggestions for a pull request, or private notes "
                                    "on the local changes, to Velmor.");
    PrOptions[1] = AddPr(Suggest);
    AddLocal(Suggest);
    FileOption = Suggest
                     ->add_option("-f,--file", File,
                                  "The suggestions document (see velmor schema suggestions). Without it, or with -, "
                                  "standard input.")
                     ->type_name("file");
    Suggest->add_flag("--open", Open, "Open the pull request, or the local changes, in Velmor afterwards.");
    SourceIdOption = Suggest
                         ->add_option("--source-id", SourceId,
                                      "The source's stable id, such as claude-code, instead of the document's.")
                         ->type_name("id");
    SourceNameOption = Suggest
                           ->add_option("--source-name", SourceName,
                                        "The name shown on the suggestions, such as Claude, instead of the document's.")
                           ->type_name("name");
    OutputOptions[2] = AddOutput(Suggest);

    Skill = AddCommand("skill", "For review agents: the skill that reviews a pull request into Velmor.");
    // "velmor skill" alone is an error, so Parse needs no entry for it and looks at install and
    // print directly.
    Skill->require_subcommand(1);
    // Nested under skill, so AddCommand, which adds to the root, does not fit and fallthrough is
    // set by hand. An unknown option climbs from install to skill and from there to the root,
    // which is how -C works here.
    SkillInstall = Skill->add_subcommand("install", "Install the velmor-review skill where Claude Code or Codex finds it.");
    SkillInstall->fallthrough();
    SkillInstall->add_option("--agent", Agent, "The agent: " + Joined(SkillInstaller::InstallableAgents(), " or ") + ".")
        ->required()
        ->check(CLI::IsMember(Bytes(SkillInstaller::InstallableAgents())));
    SkillInstall->add_flag("--project", Project,
                           "Install into this repository (or -C's) for everyone who clones it, running velmor from "
                           "the PATH.");
    SkillPrint = Skill->add_subcommand("print",
                                       "Print the velmor-review skill, such as for an agent without a skills directory.");
    SkillPrint->fallthrough();
    // Print accepts the names from Agents(), where install takes those from InstallableAgents().
    SkillPrint
        ->add_option("--agent", Agent,
                     "The agent: " + Joined(SkillInstaller::Agents(), ", ") + " (any agent that can run commands).")
        ->required()
        ->check(CLI::IsMember(Bytes(SkillInstaller::Agents())));
    OutputOptions[3] = AddOutput(SkillPrint);

    // A token starting with "-" that no option takes reaches the root's revision check,
    // which tells the user to put such paths after "--".
    Root.allow_extras(true);
}

CommandLineDefinition::CommandLineDefinition()
    : m_symbols(std::make_unique<Symbols>())
{
    // Gives each of these commands an action that does nothing and returns 0, so the lookup in Run
    // finds an entry even where SetAction was not called. A command added to the enum needs a
    // place in this list too.
    for (const CommandLineCommand command :
         {CommandLineCommand::Root, CommandLineCommand::Pr, CommandLineCommand::Inbox, CommandLineCommand::Merge,
          CommandLineCommand::ReviewContext, CommandLineCommand::Schema, CommandLineCommand::Suggest,
          CommandLineCommand::SkillInstall, CommandLineCommand::SkillPrint})
        m_actions[command] = [](const ParsedCommandLine&) { return 0; };
}

// Defined here because destroying the unique_ptr needs Symbols to be a complete type.
CommandLineDefinition::~CommandLineDefinition() = default;

void CommandLineDefinition::SetAction(CommandLineCommand command, Action action)
{
    m_actions[command] = std::move(action);
}

// Returns the action's exit code, or 0 after help or version and 1 after a parse error.
int CommandLineDefinition::Invoke(const QStringList& arguments, TextWriter& output, TextWriter& error)
{
    ParsedCommandLine parsed;
    try {
        parsed = Parse(arguments);
    } catch (const CLI::ParseError& failure) {
        std::ostringstream out;
        std::ostringstream err;
        // Help and version requests are ParseErrors too: exit writes their text to out and returns
        // 0, while real errors go to err. Collecting both in strings lets them leave through the
        // given writers.
        const int code = m_symbols->Root.exit(failure, out, err);
        // The view points into a temporary string that lasts until the end of this statement, so
        // it must not be stored in a variable first.
        output.Write(QByteArrayView(out.str().data(), static_cast<qsizetype>(out.str().size())));
        error.Write(QByteArrayView(err.str().data(), static_cast<qsizetype>(err.str().size())));
        // CLI11 has a separate code for each kind of error; callers see just 1.
        return code == 0 ? 0 : 1;
    }
    return Run(parsed, error);
}

// Runs CLI11 and copies what it stored into a plain value. Throws CLI::ParseError both for CLI11's
// own failures and for the stray tokens found here, so Invoke reports them alike.
ParsedCommandLine CommandLineDefinition::Parse(const QStringList& arguments)
{
    Symbols& s = *m_symbols;
    std::vector<std::string> reversed = Bytes(arguments);
    // This overload of parse takes its arguments last first and consumes them from the back: "pr
    // 12" is passed as "12", "pr".
    std::reverse(reversed.begin(), reversed.end());
    s.Root.parse(reversed);

    ParsedCommandLine parsed;
    // Stays at the root unless a subcommand was parsed, which is how the stray token rules below
    // tell the two cases apart.
    const CLI::App* command = &s.Root;
    for (const auto& [app, name] :
         {std::pair{s.Pr, CommandLineCommand::Pr}, std::pair{s.Inbox, CommandLineCommand::Inbox},
          std::pair{s.Merge, CommandLineCommand::Merge}, std::pair{s.ReviewContext, CommandLineCommand::ReviewContext},
          std::pair{s.Schema, CommandLineCommand::Schema}, std::pair{s.Suggest, CommandLineCommand::Suggest},
          std::pair{s.SkillInstall, CommandLineCommand::SkillInstall},
          std::pair{s.SkillPrint, CommandLineCommand::SkillPrint}})
        if (app->parsed()) {
            command = app;
            parsed.Command = name;
        }

    // What the root did not take: unknown options and surplus values, also those that
    // came up from a command. Only at the root may one token that starts with "-" stand
    // for the revision; the root's revision and --staged given after a command are
    // refused like any other stray token.
    std::vector<std::string> extras = s.Root.remaining();
    bool hasRevision = s.RevisionOption->count() > 0;
    if (command == &s.Root) {
        // "velmor --foo" leaves the one extra "--foo", which becomes the revision and is answered
        // by CommandLine with the advice about "--". With "--foo --bar" there are two extras and
        // the error below is thrown.
        if (!hasRevision && extras.size() == 1 && extras.front().starts_with('-')) {
            s.Revision = extras.front();
            hasRevision = true;
            extras.clear();
        }
    } else {
        // For "velmor inbox HEAD" the surplus HEAD lands in the root's revision, and is put back
        // among the stray tokens here.
        if (hasRevision)
            extras.insert(extras.begin(), s.Revision);
        if (s.StagedOption->count() > 0)
            extras.insert(extras.begin(), "--staged");
    }
    if (!extras.empty()) {
        // ExtrasError joins its list from back to front, so reversing it first makes the message
        // read in the order built above.
        std::reverse(extras.begin(), extras.end());
        throw CLI::ExtrasError(extras);
    }

    // Goes by the option's count and not by the text, so an option given with an empty value
    // yields an empty text and not none.
    const auto given = [](const CLI::Option* option, const std::string& value) -> std::optional<QString> {
        if (option == nullptr || option->count() == 0)
            return std::nullopt;
        return Text(value);
    };
    // The same for options that share one field: whichever of them was given, the value is in that
    // field.
    const auto givenAny = [&](CLI::Option* const* options, std::size_t count,
                              const std::string& value) -> std::optional<QString> {
        for (std::size_t index = 0; index < count; ++index)
            if (options[index]->count() > 0)
                return Text(value);
        return std::nullopt;
    };

    parsed.Directory = given(s.DirectoryOption, s.Directory);
    // Anything but the three names was refused while parsing, so the last branch stands for
    // "windows".
    if (s.UiStyleOption->count() > 0)
        parsed.UiStyle = s.UiStyle == "mac" ? PlatformStyle::Mac
                         : s.UiStyle == "kde" ? PlatformStyle::Kde
                                              : PlatformStyle::Windows;
    // Uses hasRevision and not the option's count, which stays 0 when a stray token was taken as
    // the revision.
    parsed.Revision = hasRevision ? std::optional<QString>(Text(s.Revision)) : std::nullopt;
    parsed.Staged = s.Staged;
    parsed.PullRequest = given(s.PullRequestOption, s.PullRequest);
    for (const std::string& file : s.Files)
        parsed.Files.append(Text(file));
    // Copied without asking for a count: the schema command requires its name, and elsewhere the
    // text has no use.
    parsed.SchemaName = Text(s.SchemaName);
    parsed.Pr = givenAny(s.PrOptions, std::size(s.PrOptions), s.Pr_);
    parsed.Local = s.Local;
    parsed.AgentStaged = s.AgentStaged;
    parsed.SinceReview = s.SinceReview;
    parsed.Iterations = given(s.IterationsOption, s.Iterations);
    parsed.Context = s.Context;
    parsed.Output = givenAny(s.OutputOptions, std::size(s.OutputOptions), s.Output);
    parsed.File = given(s.FileOption, s.File);
    parsed.Open = s.Open;
    parsed.SourceId = given(s.SourceIdOption, s.SourceId);
    parsed.SourceName = given(s.SourceNameOption, s.SourceName);
    parsed.Agent = Text(s.Agent);
    parsed.Project = s.Project;
    return parsed;
}

// Last stop for exceptions from an action: they become exit code 1, so they do not escape to the
// caller of Invoke.
int CommandLineDefinition::Run(const ParsedCommandLine& parsed, TextWriter& error)
{
    try {
        return m_actions.at(parsed.Command)(parsed);
    } catch (const OperationCanceledException&) {
        // A cancellation ends without a message, so it is caught ahead of the handlers that print
        // one.
        return 1;
    } catch (const VelmorException& failure) {
        error.WriteLine(QStringLiteral("Unhandled exception: ") + failure.Message());
    } catch (const std::exception& failure) {
        error.WriteLine(QStringLiteral("Unhandled exception: ") + QString::fromUtf8(failure.what()));
    }
    return 1;
}

} // namespace velmor
