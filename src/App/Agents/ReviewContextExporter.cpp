/*
 * Gathers the changed files of one comparison, with their diff hunks, discussion threads and
 * earlier suggestions, into a single document value. Both export coroutines follow the same path:
 * list the changes, compare them through CompareAsync, then turn each result into a ContextFile
 * whose hunks a HunkWriter builds. The pull-request route also narrows the change list to the pull
 * request's own paths and adds the threads, while the local route adds the branch, the head commit
 * and a content hash. Line positions stay 0-based while they are worked on and become 1-based as
 * they are written into the document.
 */
#include "App/Agents/ReviewContextExporter.h"

#include "App/Agents/ReviewContextTexts.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/Reviews/ContentFingerprint.h"
#include "App/Services/ChangeSetComparer.h"
#include "App/Services/FileComparer.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/EnumNames.h"
#include "Foundation/FileNameCodec.h"
#include "Git/GitRepository.h"

#include <QCryptographicHash>

#include <algorithm>
#include <map>

namespace velmor {

namespace {

QString SideWord(ThreadSide side)
{
    return side == ThreadSide::Left ? QStringLiteral("left") : QStringLiteral("right");
}

// A 0-based anchor line as the documents write it: 1-based, 0 for the whole file.
int DocumentLine(int line)
{
    return line < 0 ? 0 : line + 1;
}

std::optional<QString> SkippedWord(ComparisonKind kind)
{
    switch (kind) {
    case ComparisonKind::Text:
        return std::nullopt;
    case ComparisonKind::Binary:
        return QStringLiteral("binary");
    case ComparisonKind::Image:
        return QStringLiteral("image");
    case ComparisonKind::TooLarge:
        return QStringLiteral("too-large");
    }
    // Reached only by a kind the switch does not list, which then reads as not skipped.
    return std::nullopt;
}

// Builds the hunks of one diff line by line, keeping the two running indices.
class HunkWriter
{
public:
    // The line lists are kept by reference, so they must outlive the writer. The two indices are
    // 0-based and must name matching positions on the two sides, because Unchanged moves them in
    // step.
    HunkWriter(const TextLines& left, const TextLines& right, int oldIndex, int newIndex)
        : m_left(left)
        , m_right(right)
        , m_oldStart(oldIndex)
        , m_newStart(newIndex)
        , m_old(oldIndex)
        , m_new(newIndex)
    {
    }

    int Old() const { return m_old; }

    // The text comes from the right side, so the new wording is shown if the diff treats two
    // differing lines as equal. A count of zero or less adds nothing; there is no bounds check, so
    // the caller must keep the count within both sides.
    void Unchanged(int count)
    {
        for (int line = 0; line < count; ++line, ++m_old, ++m_new)
            m_lines.push_back({QStringLiteral(" "), m_old + 1, m_new + 1, RightText(m_new)});
    }

    // Writes the removed lines first, then the added ones, as a unified diff does. The writer must
    // already stand at the hunk's start. With Left covering indices 4 and 5 and Right covering 4,
    // the result is "-" 5, "-" 6, "+" 5; a pure insertion has an empty left range and skips the
    // first loop.
    void Change(const DiffHunk& hunk)
    {
        for (; m_old < hunk.Left.End(); ++m_old)
            m_lines.push_back({QStringLiteral("-"), m_old + 1, std::nullopt, m_left[static_cast<size_t>(m_old)].Text});
        for (; m_new < hunk.Right.End(); ++m_new)
            m_lines.push_back({QStringLiteral("+"), std::nullopt, m_new + 1, RightText(m_new)});
    }

    // The line counts are how far each index has moved: a writer started at old index 2 and now at
    // 9 reports start 3 and count 7. The lines are moved out, so this is the last call on a
    // writer.
    ContextHunk Take()
    {
        return {m_oldStart + 1, m_old - m_oldStart, m_newStart + 1, m_new - m_newStart, std::move(m_lines)};
    }

private:
    QString RightText(int index) const { return m_right[static_cast<size_t>(index)].Text; }

    const TextLines& m_left;
    const TextLines& m_right;
    int m_oldStart;
    int m_newStart;
    int m_old;
    int m_new;
    std::vector<ContextLine> m_lines;
};

// Any source kind other than Staged is written as "unstaged".
ContextLocal LocalOf(const QString& root, std::optional<QString> branch, std::optional<QString> head,
                     const ChangeSource& source, const QString& snapshot)
{
    return {root, std::move(branch), std::move(head),
            source.Kind == ChangeSourceKind::Staged ? QStringLiteral("staged") : QStringLiteral("unstaged"), snapshot};
}

} // namespace

// The arguments are taken by value so that the coroutine's own frame keeps them alive across each
// co_await.
QCoro::Task<ReviewContextDocument> ReviewContextExporter::ExportAsync(std::shared_ptr<GitRepository> repository,
                                                                      PullRequestSession session,
                                                                      IterationComparison comparison, ReviewState state,
                                                                      int contextLines, ComparisonLimits limits,
                                                                      std::stop_token stop)
{
    std::vector<FileComparison> compared = co_await CompareFilesAsync(repository, session, comparison, limits, stop);
    ReviewContextDocument document;
    document.Schema = ReviewContextTexts::SchemaId();
    for (const FileComparison& file : compared)
        document.Files.push_back(File(file, contextLines));
    // The file contents have been converted by now, so the comparisons are dropped before the wait
    // for the threads.
    compared.clear();

    std::vector<ReviewThread> threads = co_await session.GetThreadsAsync(comparison, SignInPrompts(), stop);
    const PullRequest& pullRequest = session.PullRequest();
    document.PullRequest = ContextPullRequest{
        pullRequest.Ref.Repository.ProviderId, pullRequest.Ref.Repository.Name, pullRequest.Ref.Number,
        pullRequest.Title, pullRequest.Description, pullRequest.WebUrl.toString(), pullRequest.Author.DisplayName,
        pullRequest.SourceBranch, pullRequest.TargetBranch};
    // A source end without a value is written as an empty string.
    document.Comparison = ContextComparison{comparison.Iteration, comparison.BaseIteration,
                                            comparison.Source.From.value_or(QString()),
                                            comparison.Source.To.value_or(QString()), comparison.IncludesTargetChanges};
    // A thread made up of system comments alone is left out, because Thread drops those comments
    // and would leave an empty conversation.
    for (const ReviewThread& thread : threads)
        if (std::any_of(thread.Comments.begin(), thread.Comments.end(), [](const ReviewComment& c) { return !c.IsSystem; }))
            document.Threads.push_back(Thread(thread));
    document.PreviousSuggestions = PreviousSuggestions(state);
    document.Instructions = ReviewContextTexts::PullRequestInstructions();
    co_return document;
}

QCoro::Task<std::pair<ReviewContextDocument, LocalSnapshot>>
ReviewContextExporter::ExportLocalAsync(std::shared_ptr<GitRepository> repository, ChangeSource source, ReviewState state,
                                        int contextLines, ComparisonLimits limits, std::stop_token stop)
{
    if (!repository)
        throw ArgumentNullException(QStringLiteral("repository"));
    std::vector<FileComparison> compared = co_await CompareFilesAsync(repository, source, limits, stop);
    // Taken from the same comparisons that fill the document below, so the id describes the
    // content the agent is shown even if the working tree changes in the meantime.
    LocalSnapshot snapshot = Snapshot(compared);
    std::optional<QString> branch = co_await repository->GetCurrentBranchAsync(stop);
    const QString head = QStringLiteral("HEAD");
    std::optional<QString> headCommit = co_await repository->ResolveCommitAsync(head, stop);

    ReviewContextDocument document;
    document.Schema = ReviewContextTexts::SchemaId();
    document.Local = LocalOf(repository->WorkingTree(), std::move(branch), std::move(headCommit), source, snapshot.Id);
    for (const FileComparison& file : compared)
        document.Files.push_back(File(file, contextLines));
    document.PreviousSuggestions = PreviousSuggestions(state);
    document.Instructions = ReviewContextTexts::LocalInstructions();
    // The snapshot can be moved out only here, after its id has gone into the document.
    co_return std::pair{std::move(document), std::move(snapshot)};
}

QCoro::Task<std::vector<FileComparison>> ReviewContextExporter::CompareFilesAsync(std::shared_ptr<GitRepository> repository,
                                                                                  PullRequestSession session,
                                                                                  IterationComparison comparison,
                                                                                  ComparisonLimits limits,
                                                                                  std::stop_token stop)
{
    const QStringList noFilters;
    std::vector<FileChange> changes = co_await repository->ListChangesAsync(comparison.Source, noFilters, stop);
    std::optional<QSet<QString>> own = co_await session.GetPullRequestPathsAsync(repository, comparison, stop);
    // Without a path set the change list stays whole. With one, a renamed file is kept if either
    // its new or its old path is in the set, so a rename is not lost when only one of its names is
    // known.
    if (own) {
        std::erase_if(changes, [&own](const FileChange& change) {
            return !own->contains(change.Path()) && !(change.Old && own->contains(change.Old->Path));
        });
    }
    co_return co_await CompareAsync(std::move(repository), std::move(changes), limits, std::move(stop));
}

QCoro::Task<std::vector<FileComparison>> ReviewContextExporter::CompareFilesAsync(std::shared_ptr<GitRepository> repository,
                                                                                  ChangeSource source,
                                                                                  ComparisonLimits limits,
                                                                                  std::stop_token stop)
{
    if (!repository)
        throw ArgumentNullException(QStringLiteral("repository"));
    const QStringList noFilters;
    std::vector<FileChange> changes = co_await repository->ListChangesAsync(source, noFilters, stop);
    co_return co_await CompareAsync(std::move(repository), std::move(changes), limits, std::move(stop));
}

QCoro::Task<std::vector<FileComparison>> ReviewContextExporter::CompareAsync(std::shared_ptr<GitRepository> repository,
                                                                             std::vector<FileChange> changes,
                                                                             ComparisonLimits limits, std::stop_token stop)
{
    QStringList paths;
    paths.reserve(static_cast<qsizetype>(changes.size()));
    for (const FileChange& change : changes)
        paths.append(change.Path());
    const QSet<QString> binary = co_await repository->GetBinaryPathsAsync(paths, stop);

    std::vector<ChangeToCompare> toCompare;
    toCompare.reserve(changes.size());
    for (FileChange& change : changes) {
        // Looked up before the next line moves the change away, since Path() reads from it.
        const bool markedBinary = binary.contains(change.Path());
        toCompare.push_back({std::move(change), markedBinary});
    }
    const DiffOptionsPtr options = DiffOptions::Default();
    co_return co_await ChangeSetComparer::CompareAsync(std::move(repository), std::move(toCompare), options, limits,
                                                       std::move(stop));
}

LocalSnapshot ReviewContextExporter::Snapshot(std::span<const FileComparison> files)
{
    std::map<QString, LocalAnchor> anchors; // QString's ordering is ordinal (UTF-16 code units)
    // Files without a fingerprint take no part in the identity. If two entries share a path, the
    // later one wins. The map puts the paths in a fixed order, so the order of the input does not
    // affect the id when the paths are distinct.
    for (const FileComparison& file : files)
        if (std::optional<LocalAnchor> anchor = ContentFingerprint::Of(file.Change, file.Diff))
            anchors.insert_or_assign(file.Change.Path(), std::move(*anchor));

    LocalSnapshot snapshot;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool first = true;
    for (const auto& [path, anchor] : anchors) {
        // Each file gives one line of path, left and right fingerprint, separated by tabs. A
        // missing side becomes an empty field, so the same value on the left and on the right
        // hashes differently. Changing this layout changes the ids, and ones recorded earlier
        // would stop matching.
        const QString line = path + QLatin1Char('\t') + anchor.Left.value_or(QString()) + QLatin1Char('\t')
            + anchor.Right.value_or(QString());
        // The newline goes between entries, with none after the last; with no entries the hash is
        // that of empty input.
        if (!first)
            hash.addData(QByteArrayView("\n", 1));
        first = false;
        hash.addData(FileNameCodec::ToBytes(line)); // a name that is not UTF-8 as its own bytes
        snapshot.Files.Set(path, anchor);
    }
    // Sixteen hexadecimal digits keep 64 of the hash's 256 bits.
    snapshot.Id = QString::fromLatin1(hash.result().toHex().left(16));
    return snapshot;
}

ContextFile ReviewContextExporter::File(const FileComparison& comparison, int contextLines)
{
    const FileChange& change = comparison.Change;
    ContextFile file;
    file.Path = change.Path();
    // The old path is given only when it differs from the new one, so its presence tells the
    // reader that the path changed.
    if (change.Old && change.Old->Path != file.Path)
        file.OldPath = change.Old->Path;
    file.Status = EnumName(change.Status).toLower();
    file.Skipped = SkippedWord(comparison.Kind);
    // A comparison without a diff leaves the hunk list empty.
    if (comparison.Diff)
        file.Hunks = Hunks(*comparison.Diff, contextLines);
    return file;
}

std::vector<ContextHunk> ReviewContextExporter::Hunks(const FileDiff& diff, int contextLines)
{
    const std::vector<DiffHunk>& hunks = diff.Hunks();
    const TextLines& left = diff.Left()->Lines();
    const TextLines& right = diff.Right()->Lines();
    const int leftCount = static_cast<int>(left.size());
    // More context than either side has lines means the whole file; clamped, twice the
    // context cannot overflow.
    contextLines = std::min(contextLines, std::max(leftCount, static_cast<int>(right.size())));
    std::vector<ContextHunk> result;
    for (size_t first = 0; first < hunks.size();) {
        // Changes whose gap on the left is at most twice the context share one hunk.
        size_t last = first;
        // Two contexts meet exactly at this limit. With 3 lines of context, a change ending before
        // left index 12 and one starting at 18 have a gap of 6 and share a hunk. If the second
        // started at 19, the gap would be 7 and one line would belong to neither context, so a new
        // hunk begins.
        while (last + 1 < hunks.size() && hunks[last + 1].Left.Start - hunks[last].Left.End() <= 2 * contextLines)
            ++last;
        // Near the top of the file there may be fewer lines than the context asks for: a change at
        // left index 2 with a context of 3 gets 2. The lines just ahead of a change pair up one to
        // one, so the same number is taken off both starts.
        const int leading = std::min(contextLines, hunks[first].Left.Start);
        HunkWriter writer(left, right, hunks[first].Left.Start - leading, hunks[first].Right.Start - leading);
        writer.Unchanged(leading);
        for (size_t index = first; index <= last; ++index) {
            // The first change already has its leading context; later ones need the whole gap
            // before them. It is measured on the left, and the right index advances by the same
            // amount.
            if (index != first)
                writer.Unchanged(hunks[index].Left.Start - writer.Old());
            writer.Change(hunks[index]);
        }
        // The trailing context stops at the end of the file: with 20 left lines and the writer at
        // index 19, only 1 line is added.
        writer.Unchanged(std::min(contextLines, leftCount - writer.Old()));
        result.push_back(writer.Take());
        first = last + 1;
    }
    return result;
}

ContextThread ReviewContextExporter::Thread(const ReviewThread& thread)
{
    ContextThread context;
    // A thread without an anchor keeps the default path, side and lines.
    if (thread.Anchor) {
        context.Path = thread.Anchor->Path;
        context.Side = SideWord(thread.Anchor->Side);
        context.StartLine = DocumentLine(thread.Anchor->StartLine);
        context.EndLine = DocumentLine(thread.Anchor->EndLine);
    }
    context.Status = EnumName(thread.Status).toLower();
    for (const ReviewComment& comment : thread.Comments)
        if (!comment.IsSystem)
            context.Comments.push_back({comment.Author.DisplayName, comment.Content});
    return context;
}

std::vector<ContextSuggestion> ReviewContextExporter::PreviousSuggestions(const ReviewState& state)
{
    std::vector<ContextSuggestion> previous;
    for (const StoredSuggestion& stored : state.Suggestions) {
        std::optional<QString> outcome = Outcome(stored);
        // Suggestions without an outcome are still undecided and are left out.
        if (!outcome)
            continue;
        const ThreadAnchor& anchor = stored.Suggestion.Anchor;
        previous.push_back({stored.SourceName, anchor.Path, SideWord(anchor.Side), DocumentLine(anchor.StartLine),
                            DocumentLine(anchor.EndLine), stored.Suggestion.Body, std::move(*outcome)});
    }
    return previous;
}

std::optional<QString> ReviewContextExporter::Outcome(const StoredSuggestion& suggestion)
{
    // The order of these checks sets the priority. A dislike outranks the status, so a posted
    // suggestion that was disliked reads "disliked".
    if (suggestion.Reaction == SuggestionReaction::Disliked)
        return QStringLiteral("disliked");
    switch (suggestion.Status) {
    case SuggestionStatus::Dismissed:
        return QStringLiteral("dismissed");
    case SuggestionStatus::Posted:
    case SuggestionStatus::Drafted:
        // A draft counts as posted, and both outrank a like, which matters only for a suggestion
        // that is still open.
        return QStringLiteral("posted");
    case SuggestionStatus::Open:
        break;
    }
    if (suggestion.Reaction == SuggestionReaction::Liked)
        return QStringLiteral("liked");
    return std::nullopt;
}

} // namespace velmor
