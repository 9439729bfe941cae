// `velmor review-context --local` and `velmor suggest --local` through the real executable,
// in a temporary home, on a real clone: the exported document, the recorded snapshot,
// private notes with every refusal, and delivery to a window or into reviews.json.

#include "VelmorRun.h"

#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/SuggestionEndpoint.h"
#include "App/Agents/SuggestionPipe.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Foundation/Await.h"

#include "common/Await.h"
#include "common/Printers.h"
#include "common/TestRepository.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <unistd.h>

namespace velmor {
namespace {

// Text that does not parse is reported with its content but does not stop the test: the result is
// then an empty object, and later lookups fail as plain mismatches.
QJsonObject Json(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
    return document.object();
}

QByteArray Lines(int count, int changed = 0)
{
    QByteArray text;
    for (int line = 1; line <= count; ++line)
        text += (line == changed ? QByteArray("changed ") : QByteArray("line ")) + QByteArray::number(line) + '\n';
    return text;
}

// A clone with one change of every kind in its working tree, and a sandbox whose settings
// make files over 20 lines too large.
class LocalReview : public ::testing::Test
{
protected:
    // The order matters: the settings are stored before any command runs, the first batch of files
    // becomes the commit, and the second batch stays unstaged so that it shows as working tree
    // changes.
    void SetUp() override
    {
        test::Await(JsonSettingsStore(sandbox.DataFolder()).Update([](const AppSettings& settings) {
            AppSettings changed = settings;
            // With a limit of 20, a.txt at 10 lines keeps its text, while big.txt grows from 5
            // committed lines to 30 and crosses it.
            changed.LargeFileLines = 20;
            return changed;
        }));
        repository.WriteFile(QStringLiteral("a.txt"), Lines(10));
        repository.WriteFile(QStringLiteral("gone.txt"), "bye\n");
        repository.WriteFile(QStringLiteral("old.txt"), "kept\n");
        // The length is given because the content holds a zero byte. Without it the array would
        // end after "a", and the file would lose the byte that makes git treat it as binary.
        repository.WriteFile(QStringLiteral("bin.dat"), QByteArray("a\0b", 3));
        repository.WriteFile(QStringLiteral("logo.png"), "\x89PNG1");
        repository.WriteFile(QStringLiteral("big.txt"), Lines(5));
        repository.Commit(QStringLiteral("first"));

        repository.WriteFile(QStringLiteral("a.txt"), Lines(10, 5));
        // The file is removed from the working tree only; the index still lists it, which makes
        // this an unstaged deletion. In the same way new.txt is never added and stays untracked.
        QFile::remove(repository.FilePath(QStringLiteral("gone.txt")));
        repository.WriteFile(QStringLiteral("new.txt"), "fresh\n");
        repository.WriteFile(QStringLiteral("bin.dat"), QByteArray("a\0c", 3));
        repository.WriteFile(QStringLiteral("logo.png"), "\x89PNG2");
        repository.WriteFile(QStringLiteral("big.txt"), Lines(30));
    }

    // The clone is named by -C after all other arguments, so callers pass only the command and its
    // options. The input is replaced on each call, by nothing when none is given.
    test::VelmorResult Velmor(QStringList arguments, const QByteArray& input = {})
    {
        arguments << QStringLiteral("-C") << repository.Path();
        sandbox.SetInput(input);
        return sandbox.Run(arguments);
    }

    test::VelmorResult ReviewContext(const QStringList& extra = {})
    {
        return Velmor(QStringList{QStringLiteral("review-context"), QStringLiteral("--local")} + extra);
    }

    // Exports the changes and answers the snapshot the document names.
    QString Snapshot()
    {
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed export is
        // recorded here and the test goes on with whatever snapshot text was found.
        const test::VelmorResult result = ReviewContext();
        EXPECT_EQ(result.ExitCode, 0) << result.Error.toStdString();
        return Json(result.Output)[QStringLiteral("local")][QStringLiteral("snapshot")].toString();
    }

    // The pieces are pasted in as raw JSON: suggestions is a comma-separated run of objects
    // without brackets, and source carries its own trailing comma. Passing an empty source
    // therefore drops the member and still leaves a valid document.
    static QByteArray Document(const QString& snapshot, const QByteArray& suggestions,
                               const QByteArray& source = R"("source": {"id": "agent", "name": "Agent"},)")
    {
        return "{\"schema\": \"velmor.suggestions/1\", " + source + " \"snapshot\": \"" + snapshot.toUtf8()
            + "\", \"suggestions\": [" + suggestions + "]}";
    }

    // The "-" after --file stands for standard input, where the document is piped. Extra options
    // follow it, such as a source id given on the command line.
    test::VelmorResult Suggest(const QByteArray& document, const QStringList& extra = {})
    {
        return Velmor(QStringList{QStringLiteral("suggest"), QStringLiteral("--local"), QStringLiteral("--file"),
                                  QStringLiteral("-")}
                          + extra,
                      document);
    }

    // A new store is built for each call, so the tests see what the command process left in the
    // data folder and not a state loaded before it ran.
    ReviewState Stored() { return JsonReviewStateStore(sandbox.DataFolder()).LoadLocal(repository.Path()); }

    QString ReviewsJson() const { return QDir(sandbox.DataFolder()).filePath(QStringLiteral("reviews.json")); }

    test::TestRepository repository;
    test::VelmorSandbox sandbox;
};

// Flattens each file to one comparable string, such as "big.txt modified skipped too-large
// hunks=0". The "from" and "skipped" parts appear only when the export has those members, so an
// unexpected one fails the comparison too. The first arg call fills %1 to %4 and leaves %5 for the
// number of hunks.
QStringList Describe(const QJsonArray& files)
{
    QStringList described;
    for (const QJsonValue& value : files) {
        const QJsonObject file = value.toObject();
        described.append(QStringLiteral("%1 %2%3%4 hunks=%5")
                             .arg(file[QStringLiteral("path")].toString(), file[QStringLiteral("status")].toString(),
                                  file.contains(QStringLiteral("oldPath")) ? QStringLiteral(" from ") + file[QStringLiteral("oldPath")].toString() : QString(),
                                  file.contains(QStringLiteral("skipped")) ? QStringLiteral(" skipped ") + file[QStringLiteral("skipped")].toString() : QString())
                             .arg(file[QStringLiteral("hunks")].toArray().size()));
    }
    return described;
}

// Checks the printed document and the stored snapshot against each other, first for the unstaged
// changes and then for the staged ones.
TEST_F(LocalReview, TheExportShowsEveryChangeAndRecordsItsSnapshot)
{
    const test::VelmorResult result = ReviewContext();
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(result.Error, QString());
    EXPECT_TRUE(result.Output.endsWith("}\n"));
    const QJsonObject document = Json(result.Output);
    EXPECT_EQ(document[QStringLiteral("schema")].toString(), QStringLiteral("velmor.review-context/1"));
    const QJsonObject local = document[QStringLiteral("local")].toObject();
    EXPECT_EQ(local[QStringLiteral("root")].toString(), repository.Path());
    EXPECT_EQ(local[QStringLiteral("branch")].toString(), QStringLiteral("main"));
    EXPECT_EQ(local[QStringLiteral("headCommit")].toString(), repository.Git({QStringLiteral("rev-parse"), QStringLiteral("HEAD")}));
    EXPECT_EQ(local[QStringLiteral("changes")].toString(), QStringLiteral("unstaged"));
    EXPECT_EQ(Describe(document[QStringLiteral("files")].toArray()),
              (QStringList{"a.txt modified hunks=1", "big.txt modified skipped too-large hunks=0",
                           "bin.dat modified skipped binary hunks=0", "gone.txt deleted hunks=1",
                           "logo.png modified skipped image hunks=0", "new.txt untracked hunks=1"}));
    const QJsonObject hunk = document[QStringLiteral("files")][0][QStringLiteral("hunks")][0].toObject();
    EXPECT_EQ(hunk[QStringLiteral("oldStart")].toInt(), 2);
    EXPECT_EQ(hunk[QStringLiteral("oldCount")].toInt(), 7);
    EXPECT_EQ(hunk[QStringLiteral("lines")][3].toObject(),
              (QJsonObject{{"kind", "-"}, {"old", 5}, {"text", "line 5"}}));
    EXPECT_EQ(hunk[QStringLiteral("lines")][4].toObject(),
              (QJsonObject{{"kind", "+"}, {"new", 5}, {"text", "changed 5"}}));
    EXPECT_EQ(document[QStringLiteral("threads")].toArray(), QJsonArray());

    const ReviewState state = Stored();
    // The id in the printed document must be the one on record, because a later suggest names it
    // to find these files again.
    ASSERT_EQ(state.LocalSnapshots.size(), 1u);
    EXPECT_EQ(state.LocalSnapshots.front().Id, local[QStringLiteral("snapshot")].toString());
    QStringList anchored;
    for (const auto& [path, anchor] : state.LocalSnapshots.front().Files)
        anchored.append(path);
    // Only files whose text was exported get an anchor. The too-large, binary and image files are
    // listed in the document but are absent here, so a note on them has nothing to hold on to.
    EXPECT_EQ(anchored, (QStringList{"a.txt", "gone.txt", "new.txt"}));

    // The staged changes: a renamed file with its old path and no lines of its own.
    repository.Git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("renamed.txt")});
    // The git mv above goes straight to the index while the edits from the set-up stay unstaged,
    // so the rename is the only staged change. Its content is the same on both sides, which leaves
    // no hunks.
    const test::VelmorResult staged = ReviewContext({QStringLiteral("--staged"), QStringLiteral("--context"), QStringLiteral("0")});
    ASSERT_EQ(staged.ExitCode, 0) << staged.Error.toStdString();
    const QJsonObject stagedDocument = Json(staged.Output);
    EXPECT_EQ(stagedDocument[QStringLiteral("local")][QStringLiteral("changes")].toString(), QStringLiteral("staged"));
    EXPECT_EQ(Describe(stagedDocument[QStringLiteral("files")].toArray()), QStringList{"renamed.txt renamed from old.txt hunks=0"});
    // The staged export is recorded beside the unstaged one and does not replace it.
    EXPECT_EQ(Stored().LocalSnapshots.size(), 2u);
}

// Follows notes through their whole life: checked one by one, saved, dismissed by the user, listed
// in the next export, and ignored when sent again.
TEST_F(LocalReview, NotesAreCheckedAgainstTheRecordedSnapshotAndSaved)
{
    const QString snapshot = Snapshot();
    // Positions count from 0, and the refusals below refer to them. Those at 1 and 6 are accepted;
    // the other five each break one rule. The note at 2 has a different line and body from the one
    // at 1, so the shared id alone makes it a repeat.
    const QByteArray notes = R"({"path": "bin.dat", "startLine": 1, "body": "Binary."},
        {"id": "n1", "path": "a.txt", "startLine": 5, "body": "Why changed?", "category": "nit"},
        {"id": "n1", "path": "a.txt", "startLine": 6, "body": "Again."},
        {"path": "big.txt", "startLine": 0, "body": "Too big."},
        {"path": "a.txt", "startLine": 1},
        {"path": "zzz", "startLine": 1, "body": "Where?"},
        {"path": "new.txt", "startLine": 0, "body": "A new file."})";
    const test::VelmorResult result = Suggest(Document(snapshot, notes));
    // Some notes were refused, yet the exit code is 0 because others were accepted. The summary
    // goes to standard error, which keeps standard output pure JSON.
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(result.Error, QStringLiteral("Saved 2 private notes; they show when you open %1 in Velmor.\n").arg(repository.Path()));
    const QJsonObject reply = Json(result.Output);
    EXPECT_EQ(reply[QStringLiteral("accepted")].toInt(), 2);
    EXPECT_EQ(reply[QStringLiteral("delivered")].toString(), QStringLiteral("saved"));
    EXPECT_FALSE(reply.contains(QStringLiteral("url")));
    const QJsonArray expectedRejected = {
        QJsonObject{{"index", 0}, {"reason", "'bin.dat' has no text to anchor a private note to (Binary)."}},
        QJsonObject{{"index", 2}, {"reason", "It repeats suggestion 1."}},
        QJsonObject{{"index", 3}, {"reason", "'big.txt' has no text to anchor a private note to (TooLarge)."}},
        QJsonObject{{"index", 4}, {"reason", "body is required."}},
        QJsonObject{{"index", 5}, {"reason", "'zzz' is not a file of this comparison."}},
    };
    EXPECT_EQ(reply[QStringLiteral("rejected")].toArray(), expectedRejected);

    ReviewState state = Stored();
    ASSERT_EQ(state.Suggestions.size(), 2u);
    EXPECT_EQ(state.Suggestions[0].Suggestion.Id, QStringLiteral("n1"));
    EXPECT_EQ(state.Suggestions[0].Suggestion.Anchor, (ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 4, 4}));
    EXPECT_EQ(state.Suggestions[0].SourceName, QStringLiteral("Agent"));
    EXPECT_EQ(state.Suggestions[0].Iteration, 0);
    // The note keeps the anchor its file had in the snapshot, which ties it to the content the
    // agent was shown.
    EXPECT_EQ(state.Suggestions[0].Local, *state.LocalSnapshots.front().Files.Find(QStringLiteral("a.txt")));
    // A startLine of 0 comes out as -1 at both ends, the mark of a note on the whole file.
    EXPECT_EQ(state.Suggestions[1].Suggestion.Anchor, (ThreadAnchor{QStringLiteral("new.txt"), ThreadSide::Right, -1, -1}));

    // The user dismisses the first note: the next export lists it, and sending it again
    // is ignored rather than brought back.
    test::Await(JsonReviewStateStore(sandbox.DataFolder()).UpdateLocal(repository.Path(), [](const std::optional<ReviewState>& stored) {
        // The callback receives the stored state, if there is one, and returns the full
        // replacement. It starts from a copy so that the snapshots and the other note survive the
        // change of one status.
        ReviewState changed = stored.value_or(ReviewState());
        for (StoredSuggestion& suggestion : changed.Suggestions)
            if (suggestion.Suggestion.Id == QLatin1String("n1"))
                suggestion.Status = SuggestionStatus::Dismissed;
        return changed;
    }));
    const test::VelmorResult again = ReviewContext();
    const QJsonArray previous = Json(again.Output)[QStringLiteral("previousSuggestions")].toArray();
    // The note on new.txt is still open and is not listed; only the one with an outcome is. Its
    // lines are counted from 1 again, so the stored 4 is exported as 5.
    ASSERT_EQ(previous.size(), 1);
    EXPECT_EQ(previous[0].toObject(), (QJsonObject{{"source", "Agent"}, {"path", "a.txt"}, {"side", "right"}, {"startLine", 5},
                                                    {"endLine", 5}, {"body", "Why changed?"}, {"outcome", "dismissed"}}));
    const test::VelmorResult ignored =
        Suggest(Document(snapshot, R"({"id": "n1", "path": "a.txt", "startLine": 5, "body": "Why changed?"})"));
    // An ignored note is not a rejected one: nothing was accepted here, yet the command still
    // succeeds.
    EXPECT_EQ(ignored.ExitCode, 0) << ignored.Error.toStdString();
    const QJsonObject ignoredReply = Json(ignored.Output);
    EXPECT_EQ(ignoredReply[QStringLiteral("accepted")].toInt(), 0);
    EXPECT_EQ(ignoredReply[QStringLiteral("ignored")].toArray(),
              (QJsonArray{QJsonObject{{"index", 0}, {"reason", "The user already dismissed it."}}}));
    // The run replaced the source's open notes: only the dismissed one is left.
    state = Stored();
    ASSERT_EQ(state.Suggestions.size(), 1u);
    EXPECT_EQ(state.Suggestions[0].Status, SuggestionStatus::Dismissed);
}

TEST_F(LocalReview, AFileChangedSinceTheExportRejectsItsNotesOnly)
{
    const QString snapshot = Snapshot();
    repository.WriteFile(QStringLiteral("a.txt"), Lines(10, 6));
    const test::VelmorResult result = Suggest(Document(snapshot, R"({"path": "a.txt", "startLine": 2, "body": "Stale."},
        {"path": "new.txt", "startLine": 1, "body": "Fresh."})"));
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    const QJsonObject reply = Json(result.Output);
    EXPECT_EQ(reply[QStringLiteral("accepted")].toInt(), 1);
    EXPECT_EQ(reply[QStringLiteral("rejected")].toArray(),
              (QJsonArray{QJsonObject{{"index", 0}, {"reason", "'a.txt' changed since the review context; run velmor review-context --local again."}}}));
    EXPECT_EQ(result.Error, QStringLiteral("Saved 1 private note; they show when you open %1 in Velmor.\n").arg(repository.Path()));
}

// Covers three outcomes: something accepted gives 0, nothing accepted with a rejection gives 1,
// and an empty list gives 0 because nothing was refused.
TEST_F(LocalReview, TheExitCodeFollowsWhatWasAcceptedAndRejected)
{
    const QString snapshot = Snapshot();
    ASSERT_EQ(Suggest(Document(snapshot, R"({"path": "new.txt", "startLine": 0, "body": "Keep."})")).ExitCode, 0);
    // One open note must be on record first, or the empty list after the rejected run would prove
    // nothing.
    ASSERT_EQ(Stored().Suggestions.size(), 1u);

    const test::VelmorResult rejected = Suggest(Document(snapshot, R"({"path": "new.txt", "startLine": 9, "body": "Past."})"));
    EXPECT_EQ(rejected.ExitCode, 1);
    EXPECT_EQ(Json(rejected.Output)[QStringLiteral("accepted")].toInt(), 0);
    EXPECT_EQ(rejected.Error, QStringLiteral("Saved 0 private notes; they show when you open %1 in Velmor.\n").arg(repository.Path()));
    // Even a fully rejected run replaces the source's open notes.
    EXPECT_TRUE(Stored().Suggestions.empty());

    const test::VelmorResult empty = Suggest(Document(snapshot, ""));
    EXPECT_EQ(empty.ExitCode, 0);
    EXPECT_EQ(Json(empty.Output)[QStringLiteral("accepted")].toInt(), 0);
}

TEST_F(LocalReview, DocumentRefusalsComeBeforeTheCloneIsOpened)
{
    const QString snapshot = Snapshot();
    // Each row stops at a different check and expects its exact sentence. The later rows leave out
    // the schema and still reach the other checks, so a missing schema is accepted and only a
    // different one is refused. A source id of blanks counts as none.
    const struct
    {
        const char* Name;
        QByteArray Document;
        QString Sentence;
    } cases[] = {
        {"null", "null", QStringLiteral("The suggestions document is empty.")},
        {"another schema", R"({"schema": "velmor.suggestions/2", "snapshot": "x", "source": {"id": "a"}})",
         QStringLiteral("schema must be velmor.suggestions/1, not 'velmor.suggestions/2'.")},
        {"only an iteration", R"({"iteration": 2, "source": {"id": "a"}})",
         QStringLiteral("snapshot is required: copy local.snapshot from the review context.")},
        {"a snapshot and an iteration", R"({"iteration": 2, "snapshot": "x", "source": {"id": "a"}})",
         QStringLiteral("Local changes have no iterations: name local.snapshot as snapshot instead.")},
        {"no source", R"({"snapshot": "x", "source": {"id": "  "}})",
         QStringLiteral("Name the source: source.id in the document, or --source-id.")},
        {"an unknown snapshot", R"({"snapshot": "0123456789abcdef", "source": {"id": "a"}})",
         QStringLiteral("Snapshot '0123456789abcdef' is not from a recent review context of %1; run velmor review-context --local again.")
             .arg(repository.Path())},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.Name);
        const test::VelmorResult result = Suggest(row.Document);
        EXPECT_EQ(result.ExitCode, 1);
        // A document refused as a whole prints no JSON reply, unlike a run in which single notes
        // are rejected.
        EXPECT_EQ(result.Output, QByteArray());
        EXPECT_EQ(result.Error, row.Sentence + QLatin1Char('\n'));
    }

    // No input at all is a parse error, while the word null parses and counts as an empty
    // document. Only the start of the sentence is compared, since the rest depends on the parser,
    // and the single newline shows that the message stays on one line.
    const test::VelmorResult empty = Suggest("");
    EXPECT_EQ(empty.ExitCode, 1);
    EXPECT_TRUE(empty.Error.startsWith(QLatin1String("The suggestions are not valid JSON: "))) << empty.Error.toStdString();
    EXPECT_EQ(empty.Error.count(QLatin1Char('\n')), 1);

    // The document is judged before any clone: outside one, its sentence still comes.
    sandbox.SetInput("null");
    // Runs through the sandbox directly because the fixture's helper would add -C and name the
    // clone.
    const test::VelmorResult outside = sandbox.Run({QStringLiteral("suggest"), QStringLiteral("--local")});
    EXPECT_EQ(outside.Error, QStringLiteral("The suggestions document is empty.\n"));

    // A source on the command line makes a document without one valid; its name is the id.
    const test::VelmorResult named = Suggest(Document(snapshot, R"({"path": "new.txt", "startLine": 0, "body": "Named."})", ""),
                                             {QStringLiteral("--source-id"), QStringLiteral("cli-agent")});
    ASSERT_EQ(named.ExitCode, 0) << named.Error.toStdString();
    EXPECT_EQ(Stored().Suggestions.front().SourceName, QStringLiteral("cli-agent"));
}

// Writes the notes as UTF-16 with a byte order mark. The umlaut and the sharp s in the body would
// not survive being read as UTF-8.
TEST_F(LocalReview, AFileWithAByteOrderMarkIsReadInItsEncoding)
{
    const QString snapshot = Snapshot();
    const QString text = QString::fromUtf8(Document(snapshot, R"({"path": "new.txt", "startLine": 0, "body": "Grüße."})"));
    const QString file = QDir(sandbox.WorkingFolder()).filePath(QStringLiteral("notes.json"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // FF FE is the mark of little-endian UTF-16. The text follows as 16-bit units, so its byte
    // count is twice its size.
    out.write("\xFF\xFE");
    out.write(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    // Closing flushes the buffered bytes; the command is another process and must find the
    // complete file.
    out.close();
    // The general helper is used because Suggest always passes "-" as the file.
    const test::VelmorResult result = Velmor({QStringLiteral("suggest"), QStringLiteral("--local"), QStringLiteral("--file"), file});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(Stored().Suggestions.front().Suggestion.Body, QStringLiteral("Grüße."));
}

// Raises only the version number and keeps the other content, so the file stays well formed and
// differs in nothing else. It must already exist. A failed ASSERT leaves this helper but not the
// test that called it.
void WriteNewerReviews(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    root[QStringLiteral("version")] = 99;
    // Truncating drops the old bytes, so a shorter new text leaves no tail behind. The file is
    // flushed and closed when the object goes out of scope at the end.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(root).toJson());
}

// The first export has to succeed, since it creates reviews.json and supplies a valid snapshot;
// only then is the version raised.
TEST_F(LocalReview, NothingIsReportedAsStoredWhenReviewsJsonIsFromANewerVersion)
{
    const QString snapshot = Snapshot();
    WriteNewerReviews(ReviewsJson());
    const QByteArray before = test::ReadFileBytes(ReviewsJson());

    const test::VelmorResult context = ReviewContext();
    EXPECT_EQ(context.ExitCode, 1);
    // No document is printed when the snapshot cannot be recorded, because an agent could not send
    // notes against it.
    EXPECT_EQ(context.Output, QByteArray());
    EXPECT_EQ(context.Error, QStringLiteral("Could not record the review context; reviews.json was not written.\n"));

    const test::VelmorResult suggest = Suggest(Document(snapshot, R"({"path": "new.txt", "startLine": 0, "body": "Lost?"})"));
    EXPECT_EQ(suggest.ExitCode, 1);
    EXPECT_EQ(suggest.Output, QByteArray());
    EXPECT_EQ(suggest.Error, QStringLiteral("Could not save the suggestions; reviews.json was not written.\n"));
    // The bytes are compared, not the parsed state, so even a rewrite with the same meaning would
    // be noticed after the two commands.
    EXPECT_EQ(test::ReadFileBytes(ReviewsJson()), before);
}

TEST_F(LocalReview, AGitFailurePrintsItsSentence)
{
    // Without -C the command looks at the folder it runs in, here the sandbox's working folder,
    // which is not a clone.
    const test::VelmorResult result = sandbox.Run({QStringLiteral("review-context"), QStringLiteral("--local")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_EQ(result.Output, QByteArray());
    EXPECT_EQ(result.Error, QStringLiteral("%1 is not inside a git working tree.\n").arg(sandbox.WorkingFolder()));
}

// A window of this process: an endpoint that answers deliveries for the clone's key.
class Window
{
public:
    // The registry and pipe folders are derived from the sandbox's data folder, the one the
    // command uses, which is how the command can find this endpoint.
    Window(const QString& dataFolder, const QString& reviewKey, bool accept)
        : m_endpoint(InstanceRegistry(InstanceRegistry::FolderIn(dataFolder)), SuggestionPipe::FolderIn(dataFolder))
    {
        // The delivery is stored before the answer is chosen, so a refusing window also shows that
        // it was asked. The handler keeps a pointer to this object, which must therefore stay in
        // place while the endpoint runs.
        m_endpoint.Start(nullptr, [this, accept](const SuggestionDelivery& delivery) {
            Received.push_back(delivery);
            return accept ? SuggestionDeliveryReply{true, {}} : SuggestionDeliveryReply::NotShown();
        });
        m_endpoint.SetReviewKey(reviewKey);
    }

    // Waits until the endpoint has shut down before the members go, since a delivery arriving
    // later would write into a destroyed list.
    ~Window() { Await(m_endpoint.DisposeAsync()); }

    std::vector<SuggestionDelivery> Received;

private:
    SuggestionEndpoint m_endpoint;
};

TEST_F(LocalReview, AWindowShowingTheFolderTakesTheNotes)
{
    const QString snapshot = Snapshot();
    // Read after the export, so the recorded snapshot is already part of the bytes compared at the
    // end.
    const QByteArray before = test::ReadFileBytes(ReviewsJson());
    Window window(sandbox.DataFolder(), IReviewStateStore::LocalKey(repository.Path()), true);

    const test::VelmorResult result = Suggest(Document(snapshot, R"({"path": "a.txt", "startLine": 5, "body": "In the window."})"));
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(Json(result.Output)[QStringLiteral("delivered")].toString(), QStringLiteral("window"));
    EXPECT_EQ(result.Error, QStringLiteral("Delivered 1 private note to the window showing %1.\n").arg(repository.Path()));
    ASSERT_EQ(window.Received.size(), 1u);
    const SuggestionDelivery& delivery = window.Received.front();
    EXPECT_EQ(delivery.ReviewKey, IReviewStateStore::LocalKey(repository.Path()));
    EXPECT_EQ(delivery.SourceId, QStringLiteral("agent"));
    ASSERT_EQ(delivery.Suggestions.size(), 1u);
    EXPECT_EQ(delivery.Suggestions.front().Suggestion.Body, QStringLiteral("In the window."));
    // The file's anchor travels with the note, so the window receives the same tie to the exported
    // content that a saved note has.
    EXPECT_TRUE(delivery.Suggestions.front().Local.has_value());
    // Notes taken by a window are not also written by the command: the file is the same as before.
    EXPECT_EQ(test::ReadFileBytes(ReviewsJson()), before);
}

TEST_F(LocalReview, ARefusingOrUnreachableWindowLeavesTheNotesSaved)
{
    const QString snapshot = Snapshot();
    const QString key = IReviewStateStore::LocalKey(repository.Path());
    // Both windows claim the clone's key and neither shows the notes, one by answering no and the
    // other by not being reachable, so the command has to fall back to the file.
    Window refusing(sandbox.DataFolder(), key, false);
    // A running process (this one's parent) whose file names a pipe nobody serves.
    InstanceRegistry(InstanceRegistry::FolderIn(sandbox.DataFolder()))
        .Write(static_cast<qint32>(getppid()), InstanceEntry{QStringLiteral("velmor-1-0123456789ab"), key});

    const test::VelmorResult result = Suggest(Document(snapshot, R"({"path": "a.txt", "startLine": 5, "body": "Saved."})"));
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(Json(result.Output)[QStringLiteral("delivered")].toString(), QStringLiteral("saved"));
    // The refusing window received the notes exactly once, which shows that saving was the
    // fallback and not a way around asking.
    EXPECT_EQ(refusing.Received.size(), 1u);
    EXPECT_EQ(Stored().Suggestions.size(), 1u);
}


TEST(VelmorSuggestTest, AnInteractiveStandardInputIsRefusedBeforeAnythingIsRead)
{
    // script(1) gives the command a terminal as its standard input (and output).
    const test::VelmorSandbox sandbox;
    // The command is quoted because script hands it to a shell, where a space in the path would
    // split it. The -e option passes on the command's own exit code, which the check below relies
    // on, and the session's record goes to /dev/null.
    const test::VelmorResult result = sandbox.Run(
        {QStringLiteral("-qec"), QStringLiteral("'" VELMOR_EXECUTABLE_PATH "' suggest --local"), QStringLiteral("/dev/null")},
        QStringLiteral("script"));
    EXPECT_EQ(result.ExitCode, 1);
    // A terminal has one output for both streams, so the error sentence arrives in Output. It also
    // turns each newline into a carriage return and newline, and the former is removed before
    // comparing.
    EXPECT_EQ(QString::fromUtf8(result.Output).remove(QLatin1Char('\r')),
              QStringLiteral("Pass the suggestions with --file, or pipe them in.\n"));
}

} // namespace
} // namespace velmor
