/*
 * Provides the shared empty state, a copy-and-replace step for viewed marks and a text form of the
 * fields.
 */
#include "App/Reviews/ReviewState.h"

namespace velmor {

const ReviewState& ReviewState::Empty()
{
    // Built once, on the first call.
    static const ReviewState empty;
    return empty;
}

ReviewState ReviewState::WithViewed(const QString& path, const QString& blobId, bool viewed) const
{
    // The whole state is copied, drafts and suggestions included, so the original stays untouched;
    // with `viewed` false, `blobId` plays no part.
    ReviewState copy = *this;
    if (viewed)
        copy.Viewed.Set(path, blobId);
    else
        copy.Viewed.Remove(path);
    return copy;
}

QString ReviewState::ToString() const
{
    return RecordText(QStringLiteral("ReviewState"))
        .Add("ReviewedIteration", ReviewedIteration).Add("Viewed", Viewed).Add("LastOpened", LastOpened)
        .Add("Title", Title).Add("WebUrl", WebUrl).Add("RepositoryName", RepositoryName)
        .Add("ProviderId", ProviderId).Add("RepositoryUrl", RepositoryUrl).Add("Drafts", Drafts)
        .Add("Composing", Composing).Add("CommentOrigins", CommentOrigins).Add("Suggestions", Suggestions)
        .Add("LocalSnapshots", LocalSnapshots)
        .Text();
}

} // namespace velmor
