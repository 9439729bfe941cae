#pragma once

#include "Core/FileChange.h"
#include "Core/FileVersion.h"
#include "Diffing/DiffOptions.h"

#include <QCoroTask>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <cstddef>
#include <stop_token>

namespace velmor {

class IGitRepository;
class SinceReviewAnalysis;
using SinceReviewAnalysisPtr = std::shared_ptr<const SinceReviewAnalysis>;
using LineSet = std::shared_ptr<const std::set<int>>;

// Which files, and which lines of their newer version, changed between the commit the
// user last reviewed and the one on screen. Immutable.
class SinceReviewAnalysis
{
public:
    // Line sets are computed for this many changes at most; later ones count as updated
    // without lines.
    static constexpr int MaxFiles = 1000;
    // Files larger than this on either side (bytes) get no lines; exactly this size passes.
    static constexpr qsizetype MaxBytes = 2097152;
    // Files analysed at once.
    static constexpr std::size_t Window = 16;

    explicit SinceReviewAnalysis(std::map<QString, LineSet> files);

    // Path (ordinal, case-sensitive) → zero-based right-side line indices new since review.
    const std::map<QString, LineSet>& Files() const { return m_files; }

    // The line set of the path, or the shared empty set when the path did not change.
    const LineSet& Lines(const QString& path) const;

    static const SinceReviewAnalysisPtr& Empty();
    static const LineSet& EmptyLines();

    static QCoro::Task<SinceReviewAnalysisPtr> AnalyzeAsync(std::shared_ptr<IGitRepository> repository, QString from, QString to,
                                                           DiffOptionsPtr options, std::stop_token stopToken);

    // Reads both versions (both requested before either is awaited), then decodes and
    // diffs them on the thread pool.
    // The changed lines of one listed change: none without a new side or past the cap.
    static QCoro::Task<LineSet> LinesOfAsync(std::shared_ptr<IGitRepository> repository, FileChange change, bool withinCap,
                                             DiffOptionsPtr options, std::stop_token stopToken);
    static QCoro::Task<LineSet> ChangedLinesAsync(std::shared_ptr<IGitRepository> repository, std::optional<FileVersion> oldVersion,
                                                  FileVersion newVersion, DiffOptionsPtr options, std::stop_token stopToken);

    // The right-side lines of every hunk of old against new; empty when a side is over
    // MaxBytes or binary. CPU-bound.
    static LineSet ChangedLines(const QByteArray& oldBytes, const QByteArray& newBytes, const DiffOptionsPtr& options,
                                std::stop_token stopToken);

private:
    std::map<QString, LineSet> m_files;
};

} // namespace velmor
