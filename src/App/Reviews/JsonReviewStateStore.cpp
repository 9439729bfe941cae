#include "App/Reviews/JsonReviewStateStore.h"

#include "App/Reviews/ReviewStateJson.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/ThreadPoolRun.h"

#include <QDir>
#include <QSet>

#include <algorithm>

#include <sys/stat.h>

namespace velmor {

namespace {

// By the folder's own bytes: QFileInfo would not find a folder whose name is not UTF-8.
bool IsFolder(const QString& path)
{
    struct stat info {};
    return ::stat(FileNameCodec::ToBytes(path).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

JsonReviewStateStore::JsonReviewStateStore(const QString& directory)
    : m_file(QDir(directory).filePath(QStringLiteral("reviews.json")), Parse, Serialize, SupportedVersion)
{
}

QCoro::Task<ReviewState> JsonReviewStateStore::Update(QString key, ReviewStateChange change, bool* written)
{
    ReviewState result = ReviewState::Empty();
    // Runs on the thread pool while this coroutine waits, so the references stay valid.
    SharedJsonFile<ReviewStateFile>::ChangeFunction changeFile = [&key, &change, &result](std::optional<ReviewStateFile> root) {
        OrderedMap<ReviewState> reviews = root ? std::move(root->Reviews) : OrderedMap<ReviewState>();
        const ReviewState* stored = reviews.Find(key);
        result = change(stored ? std::optional<ReviewState>(*stored) : std::nullopt);
        reviews.Set(key, result);
        Prune(reviews);
        return ReviewStateFile{SupportedVersion, std::move(reviews)};
    };
    ReviewStateFile stored = co_await m_file.Update(std::move(changeFile), written);
    // Freeing every review of the file takes longer than the calling thread's file I/O.
    DestroyOnThreadPool(std::move(stored));
    co_return result;
}

OrderedMap<ReviewState> JsonReviewStateStore::States()
{
    std::optional<ReviewStateFile> root = m_file.Read();
    return root ? std::move(root->Reviews) : OrderedMap<ReviewState>();
}

void JsonReviewStateStore::Prune(OrderedMap<ReviewState>& reviews)
{
    struct Entry
    {
        const QString* Key;
        std::optional<TimePoint> LastOpened;
    };
    std::vector<Entry> pullRequests;
    for (const auto& [key, state] : reviews) {
        if (!IsLocalKey(key))
            pullRequests.push_back({&key, state.LastOpened});
    }
    QSet<QString> removed;
    if (static_cast<qsizetype>(pullRequests.size()) > MaxPullRequestEntries) {
        // Oldest first; never opened counts as the earliest time; ties keep the map's order.
        std::stable_sort(pullRequests.begin(), pullRequests.end(),
                         [](const Entry& a, const Entry& b) { return a.LastOpened < b.LastOpened; });
        for (size_t i = 0; i < pullRequests.size() - static_cast<size_t>(MaxPullRequestEntries); ++i)
            removed.insert(*pullRequests[i].Key);
    }
    reviews.RemoveIf([&removed](const QString& key, const ReviewState& state) {
        if (removed.contains(key))
            return true;
        if (!IsLocalKey(key))
            return false;
        const bool hasOpenNote = std::any_of(state.Suggestions.begin(), state.Suggestions.end(),
                                             [](const StoredSuggestion& note) { return note.Status == SuggestionStatus::Open; });
        return !hasOpenNote && !IsFolder(key.mid(LocalKeyPrefix.size()));
    });
}

std::optional<ReviewStateFile> JsonReviewStateStore::Parse(const QByteArray& bytes)
{
    return ReviewStateJson::Read(bytes);
}

QByteArray JsonReviewStateStore::Serialize(const ReviewStateFile& file)
{
    // Whatever version was read, the file is written in the current layout.
    return ReviewStateJson::Write(file, SupportedVersion);
}

} // namespace velmor
