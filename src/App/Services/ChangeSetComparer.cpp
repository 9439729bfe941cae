/*
 * Compares a list of changes in three steps: collect the paths of the index sides, ask the
 * repository which of them are plain, then run FileComparer on each change through a bounded
 * window. The plain paths decide for each change whether its index sides are read as stored blobs.
 * Results are appended as the window hands them over.
 */
#include "App/Services/ChangeSetComparer.h"

#include "Foundation/InOrderWindow.h"
#include "Git/GitRepository.h"

namespace velmor {

namespace {

// The object id is required because a stored read needs a blob to name;
// FileComparer::VersionToRead tests the same conditions.
bool IsIndexSide(const std::optional<FileVersion>& version)
{
    return version && version->Location == FileContentLocation::IndexForWorktree && version->ObjectId;
}

} // namespace

IndexSideRead ChangeSetComparer::IndexReadOf(const FileChange& change, const QSet<QString>& plainPaths)
{
    // One index side at a path that is not plain makes the whole change Filtered, as a single
    // value covers both sides.
    for (const std::optional<FileVersion>* side : {&change.Old, &change.New}) {
        if (IsIndexSide(*side) && !plainPaths.contains((*side)->Path))
            return IndexSideRead::Filtered;
    }
    return IndexSideRead::AsStored;
}

QCoro::Task<std::vector<FileComparison>> ChangeSetComparer::CompareAsync(std::shared_ptr<IGitRepository> repository,
                                                                         std::vector<ChangeToCompare> changes,
                                                                         DiffOptionsPtr options, ComparisonLimits limits,
                                                                         std::stop_token stop)
{
    QStringList indexPaths;
    for (const ChangeToCompare& item : changes) {
        for (const std::optional<FileVersion>* side : {&item.Change.Old, &item.Change.New}) {
            if (IsIndexSide(*side))
                indexPaths.append((*side)->Path);
        }
    }
    QSet<QString> plainPaths;
    // A list without index sides costs no query.
    if (!indexPaths.isEmpty())
        plainPaths = co_await repository->GetPlainCheckoutPathsAsync(indexPaths, stop);

    std::vector<FileComparison> compared;
    compared.reserve(changes.size());
    auto compare = [&](std::size_t index, std::stop_token token) {
        ChangeToCompare& item = changes[index];
        // Worked out before the next statement moves the change away.
        const IndexSideRead indexRead = IndexReadOf(item.Change, plainPaths);
        return FileComparer::CompareAsync(repository, std::move(item.Change), options, limits, item.Binary, token, indexRead);
    };
    auto keep = [&compared](std::size_t, FileComparison comparison) { compared.push_back(std::move(comparison)); };
    co_await RunInOrderAsync(changes.size(), Window, compare, keep, stop);
    co_return compared;
}

} // namespace velmor
