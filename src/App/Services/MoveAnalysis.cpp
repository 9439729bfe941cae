/*
 * Finds code moved between the changed files of one comparison. The capped and filtered change
 * list is compared as a batch, and all resulting diffs then go to the move detector together.
 */
#include "App/Services/MoveAnalysis.h"

#include "App/Services/ChangeSetComparer.h"
#include "App/Services/FileComparer.h"
#include "Foundation/ThreadPoolRun.h"
#include "Diffing/MoveDetector.h"

namespace velmor {

QCoro::Task<MoveAnalysis> MoveAnalysis::AnalyzeAsync(std::shared_ptr<IGitRepository> repository, std::vector<FileChange> changes,
                                                     DiffOptionsPtr options, QSet<QString> binaryPaths,
                                                     std::stop_token stopToken)
{
    const ComparisonLimits limits{MaxBytes, MaxLines};
    MoveAnalysis analysis;
    analysis.Options = options ? options : DiffOptions::Default();
    std::vector<ChangeToCompare> toCompare;
    // The cap applies before the filter: of 600 changes with 100 images among the first 500, 400
    // are compared.
    const std::size_t count = std::min<std::size_t>(changes.size(), MaxFiles);
    for (std::size_t i = 0; i < count; ++i) {
        const QString& path = changes[i].Path();
        // The path refers into changes[i], so both tests must run before the change is moved out.
        if (!FileComparer::IsImagePath(path) && !binaryPaths.contains(path))
            toCompare.push_back({std::move(changes[i]), false});
    }
    const std::vector<FileComparison> compared =
        co_await ChangeSetComparer::CompareAsync(repository, std::move(toCompare), analysis.Options, limits, stopToken);
    std::vector<FileDiffPtr> diffs;
    for (const FileComparison& comparison : compared) {
        // Skipping before both push_backs keeps Paths and diffs in step: if the second of three
        // files has no diff, the third gets index 1 in both.
        if (!comparison.Diff)
            continue;
        analysis.Paths.push_back(comparison.Change.Path());
        diffs.push_back(comparison.Diff);
    }
    auto detect = [diffs = std::move(diffs), stopToken] { return MoveDetector::Detect(diffs, stopToken); };
    analysis.Moves = co_await RunOnThreadPoolAsync(std::move(detect), stopToken);
    co_return analysis;
}

} // namespace velmor
