/*
 * Works out which lines of each changed file are new between two commits. AnalyzeAsync lists the
 * changes and runs LinesOfAsync for several at a time; that leads through ChangedLinesAsync, which
 * reads the bytes, to ChangedLines, which diffs them. The line sets are shared pointers to const
 * data, and cases without lines share one empty set.
 */
#include "Review/SinceReviewAnalysis.h"

#include "Foundation/InOrderWindow.h"
#include "Foundation/ThreadPoolRun.h"
#include "Core/ChangeSource.h"
#include "Core/TextDecoder.h"
#include "Diffing/TextDiffer.h"
#include "Git/GitRepository.h"

#include <algorithm>

namespace velmor {

SinceReviewAnalysis::SinceReviewAnalysis(std::map<QString, LineSet> files)
    : m_files(std::move(files))
{
}

const LineSet& SinceReviewAnalysis::Lines(const QString& path) const
{
    // The returned reference points into m_files or to a static, so for a known path it lasts only
    // as long as this analysis.
    const auto found = m_files.find(path);
    return found == m_files.end() ? EmptyLines() : found->second;
}

const SinceReviewAnalysisPtr& SinceReviewAnalysis::Empty()
{
    static const SinceReviewAnalysisPtr empty = std::make_shared<const SinceReviewAnalysis>(std::map<QString, LineSet>());
    return empty;
}

const LineSet& SinceReviewAnalysis::EmptyLines()
{
    static const LineSet empty = std::make_shared<const std::set<int>>();
    return empty;
}

LineSet SinceReviewAnalysis::ChangedLines(const QByteArray& oldBytes, const QByteArray& newBytes,
                                          const DiffOptionsPtr& options, std::stop_token stopToken)
{
    // Checked before decoding, so an oversized file costs no decode or diff. One large side is
    // enough: a small new version of a file that was over the limit gets no lines either.
    if (std::max(oldBytes.size(), newBytes.size()) > MaxBytes)
        return EmptyLines();
    const TextDocumentPtr left = oldBytes.isEmpty() ? TextDocument::Empty() : TextDecoder::Decode(oldBytes);
    const TextDocumentPtr right = newBytes.isEmpty() ? TextDocument::Empty() : TextDecoder::Decode(newBytes);
    if (left->IsBinary() || right->IsBinary())
        return EmptyLines();
    const FileDiffPtr diff = TextDiffer::Diff(left, right, options, stopToken);
    auto lines = std::make_shared<std::set<int>>();
    for (const DiffHunk& hunk : diff->Hunks()) {
        for (int line = hunk.Right.Start; line < hunk.Right.End(); ++line)
            lines->insert(line);
    }
    return lines;
}

QCoro::Task<LineSet> SinceReviewAnalysis::ChangedLinesAsync(std::shared_ptr<IGitRepository> repository, std::optional<FileVersion> oldVersion,
                                                            FileVersion newVersion, DiffOptionsPtr options,
                                                            std::stop_token stopToken)
{
    // QCoro tasks start running when they are created, so both reads are under way before the
    // first co_await.
    QCoro::Task<QByteArray> newRead = repository->ReadAsync(newVersion, stopToken);
    std::optional<QCoro::Task<QByteArray>> oldRead;
    if (oldVersion)
        oldRead.emplace(repository->ReadAsync(*oldVersion, stopToken));
    const QByteArray newBytes = co_await std::move(newRead);
    // Stays empty without an old version, so an added file is diffed against an empty document.
    QByteArray oldBytes;
    if (oldRead)
        oldBytes = co_await std::move(*oldRead);
    // Captures by value, so the pool thread works on its own handles; copying a QByteArray shares
    // the bytes.
    auto diff = [oldBytes, newBytes, options, stopToken] { return ChangedLines(oldBytes, newBytes, options, stopToken); };
    co_return co_await RunOnThreadPoolAsync(std::move(diff), stopToken);
}

QCoro::Task<LineSet> SinceReviewAnalysis::LinesOfAsync(std::shared_ptr<IGitRepository> repository, FileChange change, bool withinCap,
                                                       DiffOptionsPtr options, std::stop_token stopToken)
{
    OperationCanceledException::ThrowIfCancellationRequested(stopToken);
    if (!change.New || !withinCap)
        co_return EmptyLines();
    co_return co_await ChangedLinesAsync(std::move(repository), std::move(change.Old), *std::move(change.New), std::move(options),
                                         std::move(stopToken));
}

QCoro::Task<SinceReviewAnalysisPtr> SinceReviewAnalysis::AnalyzeAsync(std::shared_ptr<IGitRepository> repository, QString from, QString to,
                                                                     DiffOptionsPtr options, std::stop_token stopToken)
{
    // Equal commits have no changes between them, so the repository is not asked.
    if (from == to)
        co_return Empty();
    const ChangeSource range = ChangeSource::Range(from, to, false);
    const QStringList noFilters;
    const std::vector<FileChange> changes = co_await repository->ListChangesAsync(range, noFilters, stopToken);
    std::map<QString, LineSet> files;
    // Several files at once, so that their object reads reach the reader together; the
    // results are stored in the list's order, so a repeated path keeps its last entry.
    auto analyse = [&](std::size_t index, std::stop_token token) {
        // Past the cap a file still counts as updated, only without lines.
        return LinesOfAsync(repository, changes[index], index < static_cast<std::size_t>(MaxFiles), options, token);
    };
    auto keep = [&](std::size_t index, LineSet lines) { files[changes[index].Path()] = std::move(lines); };
    // Awaited in this frame, which keeps the locals that both lambdas capture by reference alive
    // until the last file is stored. With MaxFiles at 1000, index 999 still gets lines and index
    // 1000 does not.
    co_await RunInOrderAsync(changes.size(), Window, analyse, keep, stopToken);
    co_return std::make_shared<const SinceReviewAnalysis>(std::move(files));
}

} // namespace velmor
