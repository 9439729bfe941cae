// What `velmor` makes of its command line, through the probe's `command-line`, which
// splits, parses and checks exactly as the program does and prints what would run.

#include "common/ProbeRun.h"

#include <QDir>

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// One accepted command line with the complete record it must print. Since whole records are
// compared, a row also proves that an option left the other members alone.
struct ParseCase
{
    const char* Name;
    // Only what follows the program name; the test puts the probe's own command in front.
    QStringList Arguments;
    // The launch options or request printed; "{cwd}" stands for the current folder.
    QString Printed;
};

// One refused command line with the exact sentence the user gets. Changing the wording of a
// message means changing its row here.
struct RefusalCase
{
    const char* Name;
    QStringList Arguments;
    QString Sentence;
};

// Adds the name and braces of the printed record. The members must be given in printing order with
// their exact spacing, because the result is compared character by character.
QString Options(const QString& members)
{
    return QStringLiteral("LaunchOptions { ") + members + QStringLiteral(" }");
}

// What a start without arguments prints, shared by the rows that amount to the same. A member with
// nothing after its equals sign has no value. These strings must stay above the tables that use
// them: objects at namespace scope are initialized from top to bottom within a file, so a table
// placed earlier would copy a string not yet constructed.
const QString Bare = Options(QStringLiteral(
    "RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = False, Merge = , "
    "RepositoryRequested = False, OfferSetup = True"));

// The two spaces before the brace are meant: one follows the equals sign of the member without a
// value, the other belongs to the closing " }".
const QString DefaultScope = QStringLiteral("ReviewScope { SinceReview = False, FromIteration = , ToIteration =  }");

// In the launch rows, set-up is offered only when nothing but a look was chosen: the inbox turns
// it off without asking for a repository, and naming a revision, path, pull request, merge or
// folder turns it off and asks for one. Values are printed after parsing, so "02..04" appears as 2
// and 4, "MAC" as Mac and a plain 5 as #5. Relative paths come out absolute, with "../other"
// already resolved against the parent folder.
const ParseCase ParseCases[] = {
    {"no arguments open the local changes and offer set-up", {}, Bare},
    {"a lone separator is no argument at all", {"--"}, Bare},
    {"everything after the separator is a path filter, even an option",
     {"--", "src/a.txt", "-x"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [src/a.txt, -x], PullRequest = , UiStyle = , "
             "ShowInbox = False, Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"a second separator is a path filter",
     {"HEAD", "--", "a", "--", "b"},
     Options("RepositoryPath = , Source = HEAD, PathFilters = [a, --, b], PullRequest = , UiStyle = , ShowInbox = False, "
             "Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"--staged shows the index",
     {"--staged"},
     Options("RepositoryPath = , Source = Staged, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = False, "
             "Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"--cached is --staged",
     {"--cached"},
     Options("RepositoryPath = , Source = Staged, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = False, "
             "Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"two dots compare two revisions",
     {"main..topic"},
     Options("RepositoryPath = , Source = main..topic, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = False, "
             "Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"three dots compare with the merge base",
     {"main...topic"},
     Options("RepositoryPath = , Source = main...topic, PathFilters = [], PullRequest = , UiStyle = , "
             "ShowInbox = False, Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"the inbox asks for no repository and offers no set-up",
     {"inbox"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = True, "
             "Merge = , RepositoryRequested = False, OfferSetup = False")},
    {"-C names the repository, absolute, also before a command",
     {"-C", "repo", "inbox"},
     Options("RepositoryPath = {cwd}/repo, Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = , "
             "ShowInbox = True, Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"pr alone is the checked-out branch's pull request",
     {"pr"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = the current branch's pull request, "
             "UiStyle = , ShowInbox = False, Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"pr takes a number with a hash",
     {"pr", "#12"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = #12, UiStyle = , ShowInbox = False, "
             "Merge = , RepositoryRequested = True, OfferSetup = False")},
    {"pr takes an address, and -C after the command",
     {"pr", "https://github.com/o/r/pull/7", "-C", "../other"},
     Options("RepositoryPath = {parent}/other, Source = Unstaged, PathFilters = [], "
             "PullRequest = https://github.com/o/r/pull/7, UiStyle = , ShowInbox = False, Merge = , "
             "RepositoryRequested = True, OfferSetup = False")},
    {"merge without files resolves every conflict",
     {"merge"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = False, "
             "Merge = MergeTarget { BasePath = , LocalPath = , RemotePath = , MergedPath = , IsMergetool = False }, "
             "RepositoryRequested = True, OfferSetup = False")},
    {"merge with three files has no base",
     {"merge", "l", "r", "m"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = False, "
             "Merge = MergeTarget { BasePath = , LocalPath = {cwd}/l, RemotePath = {cwd}/r, MergedPath = {cwd}/m, "
             "IsMergetool = True }, RepositoryRequested = True, OfferSetup = False")},
    {"merge with an empty base has no base",
     {"merge", "", "l", "r", "m"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = False, "
             "Merge = MergeTarget { BasePath = , LocalPath = {cwd}/l, RemotePath = {cwd}/r, MergedPath = {cwd}/m, "
             "IsMergetool = True }, RepositoryRequested = True, OfferSetup = False")},
    {"merge with four files",
     {"merge", "b", "l", "r", "m"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = , ShowInbox = False, "
             "Merge = MergeTarget { BasePath = {cwd}/b, LocalPath = {cwd}/l, RemotePath = {cwd}/r, "
             "MergedPath = {cwd}/m, IsMergetool = True }, RepositoryRequested = True, OfferSetup = False")},
    {"--ui-style takes a look in any case and changes nothing else",
     {"--ui-style", "MAC"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = Mac, ShowInbox = False, "
             "Merge = , RepositoryRequested = False, OfferSetup = True")},
    {"--ui-style is accepted after a command",
     {"inbox", "--ui-style", "Kde"},
     Options("RepositoryPath = , Source = Unstaged, PathFilters = [], PullRequest = , UiStyle = Kde, ShowInbox = True, "
             "Merge = , RepositoryRequested = False, OfferSetup = False")},
    {"review-context of a pull request ignores path filters and keeps three context lines",
     {"review-context", "--pr", "5", "--", "src"},
     "ReviewContextRequest { Output = , RepositoryPath = , Target = #5, Scope = " + DefaultScope
         + ", ContextLines = 3, Local =  }"},
    {"review-context with an iteration range, output and the recursive options",
     {"review-context", "--iterations", "02..04", "--context", "0", "-o", "ctx.json", "-C", "../other", "--ui-style",
      "kde"},
     "ReviewContextRequest { Output = {cwd}/ctx.json, RepositoryPath = {parent}/other, Target = the current branch's "
     "pull request, Scope = ReviewScope { SinceReview = False, FromIteration = 2, ToIteration = 4 }, "
     "ContextLines = 0, Local =  }"},
    {"review-context since the review",
     {"review-context", "--since-review", "--context", "7"},
     "ReviewContextRequest { Output = , RepositoryPath = , Target = the current branch's pull request, Scope = "
     "ReviewScope { SinceReview = True, FromIteration = , ToIteration =  }, ContextLines = 7, Local =  }"},
    {"review-context of the staged local changes",
     {"review-context", "--local", "--staged"},
     "ReviewContextRequest { Output = , RepositoryPath = , Target = , Scope = , ContextLines = 3, Local = Staged }"},
    {"suggest reads standard input for -",
     {"suggest", "--file", "-", "--pr", "https://dev.azure.com/o/p/_git/r/pullrequest/3"},
     "SuggestRequest { Output = , RepositoryPath = , Target = https://dev.azure.com/o/p/_git/r/pullrequest/3, "
     "File = , Source = , Open = False, Local =  }"},
    {"suggest reads a named file, with a source of its own",
     {"suggest", "-f", "notes.json", "--source-id", "claude-code", "--open"},
     "SuggestRequest { Output = , RepositoryPath = , Target = the current branch's pull request, "
     "File = {cwd}/notes.json, Source = SuggestionsSource { Id = claude-code, Name =  }, Open = True, Local =  }"},
    {"suggest private notes on the local changes",
     {"suggest", "--local", "--source-name", "Claude", "-o", "r.json"},
     "SuggestRequest { Output = {cwd}/r.json, RepositoryPath = , Target = , File = , Source = SuggestionsSource { "
     "Id = , Name = Claude }, Open = False, Local = Unstaged }"},
    {"schema with a relative output",
     {"schema", "suggestions", "-o", "s.json"},
     "SchemaRequest { Output = {cwd}/s.json, Name = suggestions }"},
    {"skill print for any agent",
     {"skill", "print", "--agent", "generic"},
     "SkillRequest { Output = , Install = False, Agent = generic, Project = False, RepositoryPath =  }"},
    {"skill install into a repository",
     {"skill", "install", "--agent", "codex", "--project", "-C", "repo"},
     "SkillRequest { Output = , Install = True, Agent = codex, Project = True, RepositoryPath = {cwd}/repo }"},
};

// Some rows break two rules and so fix which check speaks first: "--local --iterations x" is
// refused for the combination, not because x is no range. Others fix the wording: --cached is
// reported as --staged, just as it is accepted as its synonym. The value -1 after --context must
// be read as a number and not as an unknown option. The two merge rows cover the counts between
// none and three files, both of which are accepted.
const RefusalCase RefusalCases[] = {
    {"a token that starts with - is no revision", {"-x"}, "Unknown option '-x'. Put paths that start with '-' after '--'."},
    {"an unknown long option is no revision either",
     {"--frobnicate"},
     "Unknown option '--frobnicate'. Put paths that start with '-' after '--'."},
    {"a range without sides names nothing", {".."}, "'..' names no revision."},
    {"an empty revision names nothing", {""}, "'' names no revision."},
    {"a blank revision names nothing", {"  "}, "'  ' names no revision."},
    {"--staged with a revision", {"HEAD", "--staged"}, "--staged cannot be combined with a revision."},
    {"pr with text that is neither number nor address", {"pr", "abc"}, "'abc' is not a pull request URL or number."},
    {"merge with one file",
     {"merge", "a"},
     "merge takes no files (every conflict of the repository), or BASE LOCAL REMOTE MERGED as git mergetool passes "
     "them."},
    {"merge with two files",
     {"merge", "a", "b"},
     "merge takes no files (every conflict of the repository), or BASE LOCAL REMOTE MERGED as git mergetool passes "
     "them."},
    {"the agent --staged needs --local", {"review-context", "--staged"}, "--staged reviews local changes: add --local."},
    {"the agent --cached needs --local", {"suggest", "--cached"}, "--staged reviews local changes: add --local."},
    {"--pr with text that is neither number nor address",
     {"suggest", "--pr", "#x"},
     "'#x' is not a pull request URL or number."},
    {"--since-review with --iterations",
     {"review-context", "--since-review", "--iterations", "2..4"},
     "--since-review cannot be combined with --iterations."},
    {"an iteration range backwards", {"review-context", "--iterations", "4..2"}, "'4..2' is not an iteration range such as 2..4."},
    {"negative context", {"review-context", "--context", "-1"}, "--context cannot be negative."},
    {"negative context of the local changes", {"review-context", "--local", "--context", "-2"}, "--context cannot be negative."},
    {"--local with --pr", {"review-context", "--local", "--staged", "--pr", "3"}, "--local cannot be combined with --pr."},
    {"--local with --since-review", {"review-context", "--local", "--since-review"}, "--local cannot be combined with --since-review."},
    {"--local with --iterations", {"review-context", "--local", "--iterations", "x"}, "--local cannot be combined with --iterations."},
    {"--local with --pr on suggest", {"suggest", "--local", "--pr", "1"}, "--local cannot be combined with --pr."},
};

// Fills in the folders that are known only at run time. It takes the text by value because
// QString::replace changes the string in place. With a current folder of /w/app, "{cwd}/repo"
// becomes /w/app/repo and "{parent}/other" becomes /w/other. This matches only if the probe runs
// in the same current folder as the test.
QString Expand(QString text)
{
    // A QDir value of its own, so going up moves this object and not the process's current folder,
    // which the next rows still depend on.
    QDir parent = QDir::current();
    parent.cdUp();
    return text.replace(QStringLiteral("{cwd}"), QDir::currentPath()).replace(QStringLiteral("{parent}"), parent.path());
}

TEST(CommandLineParseTest, EachCommandLineGivesItsLaunchOptionsOrRequest)
{
    // The EXPECT checks below let the loop go on after a failure, so one run reports each row that
    // is wrong; the trace names it.
    for (const ParseCase& row : ParseCases) {
        SCOPED_TRACE(row.Name);
        // The first argument selects the probe's mode and the row's arguments follow unchanged as
        // separate items. No shell splits them, so blank and empty arguments arrive as they are.
        const test::ProbeResult result = test::RunProbe(QStringList{QStringLiteral("command-line")} + row.Arguments);
        EXPECT_EQ(result.ExitCode, 0);
        // The comparison covers the whole output with its single line end, so an additional line
        // would fail as well.
        EXPECT_EQ(QString::fromUtf8(result.Output), Expand(row.Printed) + QLatin1Char('\n'));
        // An accepted command line must leave the error stream empty, so a stray warning counts as
        // a failure even when the record is right.
        EXPECT_EQ(result.Error, QString());
    }
}

// The counterpart of the test above: the streams swap roles, with the sentence on the error stream
// and nothing on standard output, where a caller that reads the result would look for it.
TEST(CommandLineParseTest, EachFailedCheckPrintsItsSentenceAloneAndRunsNothing)
{
    for (const RefusalCase& row : RefusalCases) {
        SCOPED_TRACE(row.Name);
        const test::ProbeResult result = test::RunProbe(QStringList{QStringLiteral("command-line")} + row.Arguments);
        // One exit code for each kind of refusal, whether the option is unknown, the value
        // malformed or the combination not allowed.
        EXPECT_EQ(result.ExitCode, 1);
        EXPECT_EQ(result.Output, QByteArray());
        // Equality over the entire stream proves that the sentence stands alone, without a usage
        // text or a second complaint. That matters for rows that break more than one rule, where
        // only the first message may appear.
        EXPECT_EQ(result.Error, row.Sentence + QLatin1Char('\n'));
    }
}

} // namespace
} // namespace velmor
