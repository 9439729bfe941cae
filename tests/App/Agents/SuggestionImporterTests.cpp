/*
 * Table tests for SuggestionImporter, which turns entries from a review source into suggestions
 * anchored to a comparison. Convert handles one entry and gives a suggestion or the sentence that
 * rejects it; Validate does so for a list and also rejects repeated ids. Fingerprint supplies the
 * id of an entry that brings none, and Merge uses ids to decide which incoming suggestions join
 * the stored ones. A stable id is thus what keeps a dismissed suggestion from coming back. The
 * rejection sentences are compared word for word, so rewording one means changing it here too.
 */
#include "App/Agents/SuggestionImporter.h"

#include "ComparisonSamples.h"

#include "common/Printers.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Compared;
using test::Modified;
using test::NumberedLines;

const QString Source = QStringLiteral("review-agent");

// The numbers in the expected sentences come from here: src/a.txt has 8 lines on the left and 10
// on the right, new.txt has 1 and 2, and added.txt has 0 and 2. The binary contents hold a zero
// byte, so they need the explicit length of 3; a plain string would end after the first letter.
std::vector<FileComparison> SampleFiles()
{
    return {
        Modified(QStringLiteral("src/a.txt"), NumberedLines(8), NumberedLines(10)),
        Compared(FileChangeStatus::Renamed, QStringLiteral("old.txt"), QStringLiteral("new.txt"), "x\n", "x\ny\n"),
        Compared(FileChangeStatus::Added, std::nullopt, QStringLiteral("added.txt"), {}, "one\ntwo\n"),
        Compared(FileChangeStatus::Modified, QStringLiteral("logo.png"), QStringLiteral("logo.png"), "\x89PNG", "\x89PNG2"),
        Compared(FileChangeStatus::Modified, QStringLiteral("data.bin"), QStringLiteral("data.bin"), QByteArray("a\0b", 3),
                 QByteArray("a\0c", 3)),
        // A second file whose old path is the first file's path: the new path wins.
        Compared(FileChangeStatus::Renamed, QStringLiteral("src/a.txt"), QStringLiteral("moved.txt"), "m\n", "m\n"),
    };
}

// Builds an entry that passes the body check and leaves side, category, id, rationale and
// suggested code unset. A row then fails for the field it changes and not for something it forgot.
// Lines are 1-based as a source sends them, and 0 means the whole file.
SuggestionEntry Entry(std::optional<QString> path, std::optional<int> start, std::optional<int> end = std::nullopt)
{
    SuggestionEntry entry;
    entry.Path = std::move(path);
    entry.StartLine = start;
    entry.EndLine = end;
    entry.Body = QStringLiteral("Check this.");
    return entry;
}

struct ConvertCase
{
    const char* Name;
    SuggestionEntry Entry;
    // The anchor of an accepted entry, or the sentence of a rejected one.
    std::variant<ThreadAnchor, QString> Expected;
};

// Takes the entry by value and returns the changed copy, so a table row can alter one field inside
// its initializer. The change is a template parameter because the rows pass generic lambdas.
template <typename F>
SuggestionEntry With(SuggestionEntry entry, F change)
{
    change(entry);
    return entry;
}

TEST(SuggestionImporterTest, ConvertChecksInOrderAndAnchorsZeroBased)
{
    // This path is the new path of the first sample file and the old path of moved.txt. New paths
    // have to be tried across the files before old ones. A match by old path, as with old.txt,
    // yields an anchor that carries the new path. Paths compare with letter case and are not
    // trimmed, so a single blank is an unknown file and not a missing path.
    const QString a = QStringLiteral("src/a.txt");
    const ConvertCase cases[] = {
        {"a line range on the right", Entry(a, 2, 4), ThreadAnchor{a, ThreadSide::Right, 1, 3}},
        {"one line when the end is absent", Entry(a, 10), ThreadAnchor{a, ThreadSide::Right, 9, 9}},
        {"a body of blanks and line breaks", With(Entry(a, 1), [](auto& e) { e.Body = QStringLiteral(" \n\t "); }),
         QStringLiteral("body is required.")},
        {"no body", With(Entry(a, 1), [](auto& e) { e.Body.reset(); }), QStringLiteral("body is required.")},
        {"an empty path", Entry(QString(), 1), QStringLiteral("path is required.")},
        {"no path", Entry(std::nullopt, 1), QStringLiteral("path is required.")},
        {"a path of one blank", Entry(QStringLiteral(" "), 1), QStringLiteral("' ' is not a file of this comparison.")},
        {"a path in the wrong case", Entry(QStringLiteral("SRC/a.txt"), 1),
         QStringLiteral("'SRC/a.txt' is not a file of this comparison.")},
        {"a renamed file by its old path", Entry(QStringLiteral("old.txt"), 2),
         ThreadAnchor{QStringLiteral("new.txt"), ThreadSide::Right, 1, 1}},
        {"a path that is one file's new and another's old path", Entry(a, 1), ThreadAnchor{a, ThreadSide::Right, 0, 0}},
        {"side LEFT", With(Entry(a, 8), [](auto& e) { e.Side = QStringLiteral("LEFT"); }),
         ThreadAnchor{a, ThreadSide::Left, 7, 7}},
        {"an empty side", With(Entry(a, 1), [](auto& e) { e.Side = QString(); }),
         QStringLiteral("side must be right or left, not ''.")},
        {"a side with a blank", With(Entry(a, 1), [](auto& e) { e.Side = QStringLiteral("left "); }),
         QStringLiteral("side must be right or left, not 'left '.")},
        {"an empty category", With(Entry(a, 1), [](auto& e) { e.Category = QString(); }),
         QStringLiteral("category must be one of bug-risk, suggestion, test-gap, nit, other, not ''.")},
        {"no start line", Entry(a, std::nullopt), QStringLiteral("startLine is required: a 1-based line, or 0 for the whole file.")},
        {"start line -1", Entry(a, -1), QStringLiteral("startLine is required: a 1-based line, or 0 for the whole file.")},
        {"start 0 with end 3", Entry(a, 0, 3), QStringLiteral("endLine must be left out or 0 when startLine is 0.")},
        {"start 0 with end 0", Entry(a, 0, 0), ThreadAnchor{a, ThreadSide::Right, -1, -1}},
        {"a whole file named on the left", With(Entry(a, 0), [](auto& e) { e.Side = QStringLiteral("left"); }),
         ThreadAnchor{a, ThreadSide::Right, -1, -1}},
        {"start 5 end 4", Entry(a, 5, 4), QStringLiteral("endLine 4 is before startLine 5.")},
        {"start 5 end 0", Entry(a, 5, 0), QStringLiteral("endLine 0 is before startLine 5.")},
        {"the whole of an image", Entry(QStringLiteral("logo.png"), 0), ThreadAnchor{QStringLiteral("logo.png"), ThreadSide::Right, -1, -1}},
        {"the whole of a binary file", Entry(QStringLiteral("data.bin"), 0),
         ThreadAnchor{QStringLiteral("data.bin"), ThreadSide::Right, -1, -1}},
        {"a line of an image", Entry(QStringLiteral("logo.png"), 1),
         QStringLiteral("'logo.png' has no lines to anchor to (Image); use startLine 0.")},
        {"a line of a binary file", Entry(QStringLiteral("data.bin"), 1),
         QStringLiteral("'data.bin' has no lines to anchor to (Binary); use startLine 0.")},
        {"the last line on the right", Entry(a, 10, 10), ThreadAnchor{a, ThreadSide::Right, 9, 9}},
        {"past the end on the right", Entry(a, 9, 11), QStringLiteral("Line 11 is past the end of 'src/a.txt', which has 10 lines on the right.")},
        {"past the end on the left", With(Entry(a, 9), [](auto& e) { e.Side = QStringLiteral("left"); }),
         QStringLiteral("Line 9 is past the end of 'src/a.txt', which has 8 lines on the left.")},
        {"the left of an added file", With(Entry(QStringLiteral("added.txt"), 1), [](auto& e) { e.Side = QStringLiteral("left"); }),
         QStringLiteral("Line 1 is past the end of 'added.txt', which has 0 lines on the left.")},
        {"the old path in the sentence is the matched file's", Entry(QStringLiteral("old.txt"), 5),
         QStringLiteral("Line 5 is past the end of 'new.txt', which has 2 lines on the right.")},
        {"suggested code on the left",
         With(Entry(a, 1), [](auto& e) { e.Side = QStringLiteral("left"); e.SuggestedCode = QStringLiteral("x"); }),
         QStringLiteral("suggestedCode needs right-side lines to replace.")},
        {"suggested code on the whole file", With(Entry(a, 0), [](auto& e) { e.SuggestedCode = QStringLiteral("x"); }),
         QStringLiteral("suggestedCode needs right-side lines to replace.")},
        {"empty suggested code on right lines", With(Entry(a, 1), [](auto& e) { e.SuggestedCode = QString(""); }),
         ThreadAnchor{a, ThreadSide::Right, 0, 0}},
        // The first failing check wins: a bad side comes before a missing start line.
        {"the earlier check wins", With(Entry(QStringLiteral("src/a.txt"), std::nullopt), [](auto& e) { e.Side = QStringLiteral("up"); }),
         QStringLiteral("side must be right or left, not 'up'.")},
    };
    // Shared by the rows; Convert is handed the same files each time, so a row depends on its own
    // entry alone.
    const std::vector<FileComparison> files = SampleFiles();
    for (const ConvertCase& row : cases) {
        SCOPED_TRACE(row.Name);
        const std::variant<ReviewSuggestion, QString> converted = SuggestionImporter::Convert(row.Entry, Source, files);
        // The type held by Expected says which outcome the row wants, so a row cannot ask for both
        // an anchor and a sentence.
        if (const auto* anchor = std::get_if<ThreadAnchor>(&row.Expected)) {
            // The text after << is evaluated only when the assertion fails. At that point the
            // variant holds the sentence, so std::get does not throw; on success it is not
            // reached. The branch below relies on the same thing the other way round.
            ASSERT_TRUE(std::holds_alternative<ReviewSuggestion>(converted)) << std::get<QString>(converted).toStdString();
            EXPECT_EQ(std::get<ReviewSuggestion>(converted).Anchor, *anchor);
        } else {
            // A failed ASSERT leaves the whole test, so the rows after it are not run.
            ASSERT_TRUE(std::holds_alternative<QString>(converted)) << std::get<ReviewSuggestion>(converted).ToString().toStdString();
            EXPECT_EQ(std::get<QString>(converted), std::get<QString>(row.Expected));
        }
    }
}

TEST(SuggestionImporterTest, ConvertBuildsTheSuggestionFromTheEntry)
{
    const std::vector<FileComparison> files = SampleFiles();
    SuggestionEntry entry = Entry(QStringLiteral("src/a.txt"), 3, 4);
    // The category is matched without regard to letter case.
    entry.Category = QStringLiteral("Bug-Risk");
    // A rationale of blanks counts as none and becomes a null string; text with content is kept,
    // as the second half shows.
    entry.Rationale = QStringLiteral("  ");
    entry.SuggestedCode = QStringLiteral("fixed();");
    // An id of blanks counts as missing, so the fingerprint takes its place.
    entry.Id = QStringLiteral("  ");
    // std::get throws if the entry was rejected, which fails the test at this point.
    const ReviewSuggestion built = std::get<ReviewSuggestion>(SuggestionImporter::Convert(entry, Source, files));
    EXPECT_EQ(built.Category, SuggestionCategory::BugRisk);
    EXPECT_TRUE(built.Rationale.isNull());
    EXPECT_EQ(built.SuggestedCode, QStringLiteral("fixed();"));
    EXPECT_TRUE(built.HasChange());
    EXPECT_EQ(built.Id, SuggestionImporter::Fingerprint(Source, built.Anchor, *entry.Body));

    entry.Id = QStringLiteral("own-id");
    entry.Rationale = QStringLiteral("Because.");
    // Without a category the suggestion falls under Other; an empty category, by contrast, is
    // rejected in the table above.
    entry.Category.reset();
    const ReviewSuggestion named = std::get<ReviewSuggestion>(SuggestionImporter::Convert(entry, Source, files));
    EXPECT_EQ(named.Id, QStringLiteral("own-id"));
    EXPECT_EQ(named.Rationale, QStringLiteral("Because."));
    EXPECT_EQ(named.Category, SuggestionCategory::Other);
}

// Fixed results guard the way the id is computed. If it changed, ids already stored would no
// longer match those of a new run, and Merge would bring back suggestions the user had dismissed.
TEST(SuggestionImporterTest, FingerprintVectors)
{
    const QString body = QStringLiteral("Release the lock\n  before returning. ");
    EXPECT_EQ(SuggestionImporter::Fingerprint(Source, {QStringLiteral("src/lock.txt"), ThreadSide::Right, 41, 43}, body),
              QStringLiteral("b3c97cd05ad712271e3831354436e7aa2612b9a914481407f6831b1e9244e122"));
    EXPECT_EQ(SuggestionImporter::Fingerprint(Source, {QStringLiteral("src/lock.txt"), ThreadSide::Right, -1, -1}, body),
              QStringLiteral("f7953530ba3bdad8d1f9a89d2c563147edc732467efa82e468973461f4b5dad6"));
    const ThreadAnchor anchor{QStringLiteral("src/lock.txt"), ThreadSide::Right, 41, 43};
    const QString id = SuggestionImporter::Fingerprint(Source, anchor, body);
    // Runs of white space count as one blank and the ends are trimmed, with tabs, line breaks and
    // the no-break space included. Both texts come down to "Release the lock before returning."
    // and so share an id.
    EXPECT_EQ(SuggestionImporter::Fingerprint(Source, anchor, QStringLiteral("\tRelease  the\u00A0lock before\r\nreturning.")), id);
    // The remaining inputs each matter: the source with its letter case, the side, and the end
    // line, where 44 instead of 43 is enough for a new id.
    EXPECT_NE(SuggestionImporter::Fingerprint(QStringLiteral("Review-Agent"), anchor, body), id);
    EXPECT_NE(SuggestionImporter::Fingerprint(Source, {anchor.Path, ThreadSide::Left, 41, 43}, body), id);
    EXPECT_NE(SuggestionImporter::Fingerprint(Source, {anchor.Path, ThreadSide::Right, 41, 44}, body), id);
}

TEST(SuggestionImporterTest, ValidateRejectsRepeatsOfAcceptedEntriesOnly)
{
    const std::vector<FileComparison> files = SampleFiles();
    const QString a = QStringLiteral("src/a.txt");
    const std::vector<SuggestionEntry> entries = {
        With(Entry(a, 1), [](auto& e) { e.Id = QStringLiteral("x"); }),
        With(Entry(a, 2), [](auto& e) { e.Id = QStringLiteral("x"); }),
        // Rejected, so its id does not count.
        With(Entry(a, 99), [](auto& e) { e.Id = QStringLiteral("y"); }),
        With(Entry(a, 3), [](auto& e) { e.Id = QStringLiteral("y"); }),
        With(Entry(a, 4), [](auto& e) { e.Body = QStringLiteral("Same  words\n here."); }),
        With(Entry(a, 4), [](auto& e) { e.Body = QStringLiteral("Same words here."); }),
        With(Entry(a, 4), [](auto& e) { e.Id = QStringLiteral("X"); }),
    };
    const SuggestionValidation result = SuggestionImporter::Validate(entries, Source, files);
    // Index is the position in the list as sent, gaps included, so a source can match each result
    // to what it submitted. The rejected ones use the same numbering, also inside the sentence
    // that names the earlier entry.
    std::vector<int> accepted;
    for (const AcceptedSuggestion& suggestion : result.Accepted)
        accepted.push_back(suggestion.Index);
    EXPECT_EQ(accepted, (std::vector<int>{0, 3, 4, 6}));
    EXPECT_EQ(result.Rejected, (std::vector<SuggestionProblem>{
                                   {1, QStringLiteral("It repeats suggestion 0.")},
                                   {2, QStringLiteral("Line 99 is past the end of 'src/a.txt', which has 10 lines on the right.")},
                                   {5, QStringLiteral("It repeats suggestion 4.")},
                               }));
    // An empty list is valid input and gives neither accepted nor rejected entries.
    EXPECT_EQ(SuggestionImporter::Validate({}, Source, files), SuggestionValidation());
}

// Sets what the merge cases tell apart: source, id, status and body. The rest keeps its defaults,
// so whole suggestions can be compared with ==. The body serves to tell an old copy from a new one
// with the same id.
StoredSuggestion ImportedSuggestion(QString sourceId, QString id, SuggestionStatus status, QString body = QStringLiteral("b"))
{
    StoredSuggestion stored;
    stored.Suggestion.Id = std::move(id);
    stored.Suggestion.Body = std::move(body);
    stored.SourceId = std::move(sourceId);
    stored.Status = status;
    return stored;
}

struct MergeCase
{
    const char* Name;
    std::vector<StoredSuggestion> Stored;
    std::vector<StoredSuggestion> Incoming;
    // Order counts, since the lists are compared as vectors.
    std::vector<StoredSuggestion> Expected;
    // The index is the position in Incoming, not in Stored.
    std::vector<SuggestionProblem> Ignored;
};

// Merging drops the source's open suggestions, keeps the other stored ones in their order, and
// appends the incoming ones. An incoming id is left out if the same source has it stored with a
// status other than open. In the first case x, y, z meets a new x: the open x goes, y and z stay,
// and the new x lands at the end.
TEST(SuggestionImporterTest, MergeReplacesTheSourcesOpenSuggestions)
{
    const QString a = QStringLiteral("A");
    const QString b = QStringLiteral("B");
    const auto open = SuggestionStatus::Open;
    const auto dismissed = SuggestionStatus::Dismissed;
    const auto posted = SuggestionStatus::Posted;
    const auto drafted = SuggestionStatus::Drafted;
    // If an id is stored twice, the later copy picks the sentence: dismissed followed by posted
    // reports posted, while both copies stay in the list. Drafted is reported as posted too. An id
    // held by another source does not block an incoming one, and sources that differ in letter
    // case are different sources.
    const MergeCase cases[] = {
        {"a repeated open one moves to the end as the new copy",
         {ImportedSuggestion(a, "x", open, "old"), ImportedSuggestion(a, "y", dismissed), ImportedSuggestion(b, "z", open)},
         {ImportedSuggestion(a, "x", open, "new")},
         {ImportedSuggestion(a, "y", dismissed), ImportedSuggestion(b, "z", open), ImportedSuggestion(a, "x", open, "new")},
         {}},
        {"a dismissed one is not brought back", {ImportedSuggestion(a, "x", dismissed)}, {ImportedSuggestion(a, "w", open), ImportedSuggestion(a, "x", open)},
         {ImportedSuggestion(a, "x", dismissed), ImportedSuggestion(a, "w", open)}, {{1, QStringLiteral("The user already dismissed it.")}}},
        {"a drafted one counts as posted", {ImportedSuggestion(a, "x", drafted)}, {ImportedSuggestion(a, "x", open)}, {ImportedSuggestion(a, "x", drafted)},
         {{0, QStringLiteral("The user already posted it.")}}},
        {"the last stored copy decides", {ImportedSuggestion(a, "x", dismissed), ImportedSuggestion(a, "x", posted)}, {ImportedSuggestion(a, "x", open)},
         {ImportedSuggestion(a, "x", dismissed), ImportedSuggestion(a, "x", posted)}, {{0, QStringLiteral("The user already posted it.")}}},
        {"another source's suggestions are untouched", {ImportedSuggestion(b, "x", open), ImportedSuggestion(b, "y", dismissed)},
         {ImportedSuggestion(a, "x", open), ImportedSuggestion(a, "y", open)},
         {ImportedSuggestion(b, "x", open), ImportedSuggestion(b, "y", dismissed), ImportedSuggestion(a, "x", open), ImportedSuggestion(a, "y", open)}, {}},
        {"source ids compare with letter case", {ImportedSuggestion(QStringLiteral("review-agent"), "x", open)},
         {ImportedSuggestion(QStringLiteral("Review-Agent"), "y", open)},
         {ImportedSuggestion(QStringLiteral("review-agent"), "x", open), ImportedSuggestion(QStringLiteral("Review-Agent"), "y", open)}, {}},
        {"an empty run clears the source's open ones", {ImportedSuggestion(a, "x", open), ImportedSuggestion(a, "y", posted), ImportedSuggestion(b, "z", open)}, {},
         {ImportedSuggestion(a, "y", posted), ImportedSuggestion(b, "z", open)}, {}},
    };
    for (const MergeCase& row : cases) {
        SCOPED_TRACE(row.Name);
        ReviewState state;
        // A value other than the suggestions, set to show that the merge carries the rest of the
        // state over.
        state.ReviewedIteration = 3;
        state.Suggestions = row.Stored;
        // The merge only ever runs for the first source named in a case's run, or A.
        const QString source = row.Incoming.empty() ? a : row.Incoming.front().SourceId;
        // With an empty run there is nothing to append, yet the source's open suggestions still
        // go. This is why Merge is told the source separately: an empty list could not name it.
        const SuggestionMerge merged = SuggestionImporter::Merge(state, source, row.Incoming);
        EXPECT_EQ(merged.State.Suggestions, row.Expected);
        EXPECT_EQ(merged.State.ReviewedIteration, 3);
        EXPECT_EQ(merged.Ignored, row.Ignored);
    }
}

} // namespace
} // namespace velmor
