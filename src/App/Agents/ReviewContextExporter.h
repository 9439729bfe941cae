#pragma once

#include "App/Agents/ReviewContextDocument.h"
#include "App/PullRequests/IterationComparison.h"
#include "App/Reviews/ReviewState.h"
#include "App/Services/ComparisonLimits.h"
#include "App/Services/FileComparison.h"
#include "Core/ChangeSource.h"
#include "Review/ReviewThread.h"

#include <QCoroTask>

#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <utility>
#include <vector>

namespace velmor {

class GitRepository;
class PullRequestSession;

// Turns one comparison (iterations of a pull request, or a clone's unstaged or staged
// changes) into the review-context document that agents read, comparing the files exactly
// as a window does. Stateless: everything comes in as arguments and nothing is written.
// Several files are compared at once, and the document keeps the change list's order.
class ReviewContextExporter
{
public:
    static QCoro::Task<ReviewContextDocument> ExportAsync(std::shared_ptr<GitRepository> repository,
                                                          PullRequestSession session, IterationComparison comparison,
                                                          ReviewState state, int contextLines, ComparisonLimits limits,
                                                          std::stop_token stop);

    // The document and the snapshot of the content it shows; the caller records the
    // snapshot so that later notes can be checked against it.
    static QCoro::Task<std::pair<ReviewContextDocument, LocalSnapshot>>
    ExportLocalAsync(std::shared_ptr<GitRepository> repository, ChangeSource source, ReviewState state, int contextLines,
                     ComparisonLimits limits, std::stop_token stop);

    // The compared files of a pull-request comparison: only the pull request's own paths
    // when the comparison also carries target-branch changes.
    static QCoro::Task<std::vector<FileComparison>> CompareFilesAsync(std::shared_ptr<GitRepository> repository,
                                                                      PullRequestSession session,
                                                                      IterationComparison comparison,
                                                                      ComparisonLimits limits, std::stop_token stop);

    // The compared files of a local source (the unstaged listing includes untracked files).
    static QCoro::Task<std::vector<FileComparison>> CompareFilesAsync(std::shared_ptr<GitRepository> repository,
                                                                      ChangeSource source, ComparisonLimits limits,
                                                                      std::stop_token stop);

    // The identity of the compared content: the fingerprints of every file with text, and
    // the first 16 hexadecimal digits of a SHA-256 over them in path order.
    static LocalSnapshot Snapshot(std::span<const FileComparison> files);

    // Compares the changes (a bounded number at once), asking git once which are binary;
    // the results keep the changes' order.
    static QCoro::Task<std::vector<FileComparison>> CompareAsync(std::shared_ptr<GitRepository> repository,
                                                                 std::vector<FileChange> changes, ComparisonLimits limits,
                                                                 std::stop_token stop);

    static ContextFile File(const FileComparison& comparison, int contextLines);
    // Unified hunks with `contextLines` lines of context, 1-based; changes whose gap on
    // the left is at most twice the context share a hunk.
    static std::vector<ContextHunk> Hunks(const FileDiff& diff, int contextLines);
    static ContextThread Thread(const ReviewThread& thread);
    // The stored suggestions the user acted on, with what became of them.
    static std::vector<ContextSuggestion> PreviousSuggestions(const ReviewState& state);
    // "disliked", "dismissed", "posted" or "liked"; none for an open suggestion nobody
    // reacted to.
    static std::optional<QString> Outcome(const StoredSuggestion& suggestion);
};

} // namespace velmor
