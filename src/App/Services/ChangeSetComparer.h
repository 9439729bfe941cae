#pragma once

#include "App/Services/ComparisonLimits.h"
#include "App/Services/FileComparer.h"
#include "App/Services/FileComparison.h"
#include "Core/FileChange.h"
#include "Diffing/DiffOptions.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <cstddef>
#include <memory>
#include <stop_token>
#include <vector>

namespace velmor {

class IGitRepository;

// One change of a list to compare, and whether the change listing counts it as binary.
struct ChangeToCompare
{
    FileChange Change;
    bool Binary = false;
};

// Compares the changes of one list, for the review-context export and the moved-code
// analysis. git is asked once which index sides check out as their blobs; those are read
// through the object reader instead of a git run each. Up to `Window` comparisons are in
// flight, so that their object reads reach the reader together and their decoding and
// diffing share the thread pool. The results come in the order of the changes, exactly
// as one comparison after another would give them. The first failure in that order (a
// stop request included) ends the run once the comparisons in flight have stopped.
class ChangeSetComparer
{
public:
    static constexpr std::size_t Window = 16;

    static QCoro::Task<std::vector<FileComparison>> CompareAsync(std::shared_ptr<IGitRepository> repository,
                                                                 std::vector<ChangeToCompare> changes, DiffOptionsPtr options,
                                                                 ComparisonLimits limits, std::stop_token stop);

    // AsStored when every index side of the change that has an object id is at a plain path.
    static IndexSideRead IndexReadOf(const FileChange& change, const QSet<QString>& plainPaths);
};

} // namespace velmor
