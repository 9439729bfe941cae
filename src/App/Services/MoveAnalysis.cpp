#include "App/Services/MoveAnalysis.h"

#include "App/Services/FileComparer.h"
#include "Foundation/ThreadPoolRun.h"
#include "Diffing/MoveDetector.h"

namespace velmor {

QCoro::Task<MoveAnalysis> MoveAnalysis::AnalyzeAsync(std::shared_ptr<GitRepository> repository, std::vector<FileChange> changes,
                                                     DiffOptionsPtr options, QSet<QString> binaryPaths,
                                                     std::stop_token stopToken)
{
    const ComparisonLimits limits{MaxBytes, MaxLines};
    MoveAnalysis analysis;
    analysis.Options = options ? options : DiffOptions::Default();
    std::vector<FileDiffPtr> diffs;
    const std::size_t count = std::min<std::size_t>(changes.size(), MaxFiles);
    for (std::size_t i = 0; i < count; ++i) {
        const FileChange& change = changes[i];
        const QString& path = change.Path();
        if (FileComparer::IsImagePath(path) || binaryPaths.contains(path))
            continue;
        const FileComparison comparison =
            co_await FileComparer::CompareAsync(repository, change, analysis.Options, limits, false, stopToken);
        if (!comparison.Diff)
            continue;
        analysis.Paths.push_back(path);
        diffs.push_back(comparison.Diff);
    }
    auto detect = [diffs = std::move(diffs), stopToken] { return MoveDetector::Detect(diffs, stopToken); };
    analysis.Moves = co_await RunOnThreadPoolAsync(std::move(detect), stopToken);
    co_return analysis;
}

} // namespace velmor
