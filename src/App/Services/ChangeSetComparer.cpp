#include "App/Services/ChangeSetComparer.h"

#include "Git/GitRepository.h"

#include <deque>
#include <exception>

namespace velmor {

namespace {

bool IsIndexSide(const std::optional<FileVersion>& version)
{
    return version && version->Location == FileContentLocation::IndexForWorktree && version->ObjectId;
}

} // namespace

IndexSideRead ChangeSetComparer::IndexReadOf(const FileChange& change, const QSet<QString>& plainPaths)
{
    for (const std::optional<FileVersion>* side : {&change.Old, &change.New}) {
        if (IsIndexSide(*side) && !plainPaths.contains((*side)->Path))
            return IndexSideRead::Filtered;
    }
    return IndexSideRead::AsStored;
}

QCoro::Task<std::vector<FileComparison>> ChangeSetComparer::CompareAsync(std::shared_ptr<GitRepository> repository,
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
    if (!indexPaths.isEmpty())
        plainPaths = co_await repository->GetPlainCheckoutPathsAsync(indexPaths, stop);

    // The comparisons in flight stop with the caller, and also when an earlier one failed.
    std::stop_source inFlightStop;
    const std::stop_callback forward(stop, [&inFlightStop] { inFlightStop.request_stop(); });
    const std::stop_token inFlightToken = inFlightStop.get_token();

    std::vector<FileComparison> compared;
    compared.reserve(changes.size());
    std::deque<QCoro::Task<FileComparison>> inFlight;
    std::size_t next = 0;
    std::exception_ptr failure;
    for (;;) {
        while (!failure && next < changes.size() && inFlight.size() < Window) {
            ChangeToCompare& item = changes[next++];
            const IndexSideRead indexRead = IndexReadOf(item.Change, plainPaths);
            inFlight.push_back(FileComparer::CompareAsync(repository, std::move(item.Change), options, limits, item.Binary,
                                                          inFlightToken, indexRead));
        }
        if (inFlight.empty())
            break;
        QCoro::Task<FileComparison> oldest = std::move(inFlight.front());
        inFlight.pop_front();
        try {
            FileComparison comparison = co_await std::move(oldest);
            if (!failure)
                compared.push_back(std::move(comparison));
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
                inFlightStop.request_stop();
            }
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return compared;
}

} // namespace velmor
