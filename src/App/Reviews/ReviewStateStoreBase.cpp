/*
 * Turns a pull request or a local folder into a string key and builds the shared store operations
 * on two functions of the derived store: States() and the keyed Update. Reads take all states as a
 * value and pick from it. Writes wrap the caller's change in a function that the keyed Update runs
 * on the state stored under that key. Nothing is cached here.
 */
#include "App/Reviews/ReviewStateStoreBase.h"

#include <algorithm>

namespace velmor {

ReviewState ReviewStateStoreBase::Load(const PullRequestRef& pullRequest)
{
    return LoadKey(Key(pullRequest));
}

ReviewState ReviewStateStoreBase::LoadLocal(const QString& folder)
{
    return LoadKey(LocalKey(folder));
}

ReviewState ReviewStateStoreBase::LoadKey(const QString& key)
{
    // Held in a local because Find returns a pointer, and the state is copied out before the map
    // ends.
    const OrderedMap<ReviewState> states = States();
    const ReviewState* state = states.Find(key);
    return state ? *state : ReviewState::Empty();
}

QCoro::Task<ReviewState> ReviewStateStoreBase::Update(PullRequestRef pullRequest, ReviewStateChange change, bool* written)
{
    const QString key = Key(pullRequest);
    co_return co_await Update(key, std::move(change), written);
}

QCoro::Task<ReviewState> ReviewStateStoreBase::UpdateLocal(QString folder, ReviewStateChange change, bool* written)
{
    const QString key = LocalKey(folder);
    // Snapshots are written only by AddLocalSnapshot, so that a document holding an older
    // state cannot drop the snapshots an agent command stored meanwhile.
    ReviewStateChange keepingSnapshots = [change = std::move(change)](std::optional<ReviewState> stored) {
        // Copied first, because the next line moves the stored state into the change. With nothing
        // stored the list stays empty, whatever snapshots the change returned.
        std::vector<LocalSnapshot> snapshots = stored ? stored->LocalSnapshots : std::vector<LocalSnapshot>();
        ReviewState next = change(std::move(stored));
        next.LocalSnapshots = std::move(snapshots);
        return next;
    };
    co_return co_await Update(key, std::move(keepingSnapshots), written);
}

QCoro::Task<> ReviewStateStoreBase::AddLocalSnapshot(QString folder, LocalSnapshot snapshot, bool* written)
{
    const QString key = LocalKey(folder);
    ReviewStateChange adding = [snapshot = std::move(snapshot)](std::optional<ReviewState> stored) {
        ReviewState next = stored ? std::move(*stored) : ReviewState::Empty();
        next.LocalSnapshots = WithSnapshot(next.LocalSnapshots, snapshot);
        return next;
    };
    co_await Update(key, std::move(adding), written);
}

std::vector<ReviewState> ReviewStateStoreBase::RecentlyOpened(int count)
{
    if (count <= 0)
        return {};
    std::vector<ReviewState> opened;
    // States never opened are left out, so the sort below can dereference LastOpened on both
    // sides.
    for (const auto& [key, state] : States()) {
        if (state.LastOpened)
            opened.push_back(state);
    }
    // Newest first; states with equal times keep the store's order.
    std::stable_sort(opened.begin(), opened.end(),
                     [](const ReviewState& a, const ReviewState& b) { return *a.LastOpened > *b.LastOpened; });
    // Without this check, resize would pad a shorter list with default states: 3 opened states and
    // a count of 10 give 3.
    if (opened.size() > static_cast<size_t>(count))
        opened.resize(static_cast<size_t>(count));
    return opened;
}

OrderedMap<ReviewState> ReviewStateStoreBase::LoadAll()
{
    return States();
}

} // namespace velmor
