#pragma once

#include "App/Reviews/ReviewStateFile.h"
#include "App/Reviews/ReviewStateStoreBase.h"
#include "Foundation/SharedJsonFile.h"

namespace velmor {

// Keeps the review states of every process of the user in "reviews.json" in one folder.
// Every read parses the file anew and every update is a locked read-modify-write of the
// whole file (see SharedJsonFile); updates prune the file to the 500 most recently opened
// pull requests and drop local entries whose folder is gone and that hold no open note.
// The change, the pruning and the parse and serialisation of an update run on the thread
// pool. Any thread may call it.
class JsonReviewStateStore final : public ReviewStateStoreBase
{
public:
    static constexpr int SupportedVersion = 1;
    static constexpr qsizetype MaxPullRequestEntries = 500;

    // Nothing is read until the first call.
    explicit JsonReviewStateStore(const QString& directory);

    const QString& Path() const { return m_file.Path(); }

    using ReviewStateStoreBase::Update;
    QCoro::Task<ReviewState> Update(QString key, ReviewStateChange change, bool* written = nullptr) override;
    OrderedMap<ReviewState> States() override;

    static void Prune(OrderedMap<ReviewState>& reviews);
    static std::optional<ReviewStateFile> Parse(const QByteArray& bytes);
    static QByteArray Serialize(const ReviewStateFile& file);

private:
    SharedJsonFile<ReviewStateFile> m_file;
};

} // namespace velmor
