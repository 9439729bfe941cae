/*
 * Holds one search hit with enough to list it and to judge its review state: who wrote it, where
 * it lives, who has reviewed and who is still asked. It is the node type of GqlSearchData::Search
 * and separate from GqlPullRequest, which carries threads, timeline and checks instead.
 */
#pragma once

#include "Foundation/RecordText.h"
#include "Foundation/TimePoint.h"
#include "Providers/GitHub/Dto/GqlActor.h"
#include "Providers/GitHub/Dto/GqlConnection.h"
#include "Providers/GitHub/Dto/GqlLatestReview.h"
#include "Providers/GitHub/Dto/GqlReview.h"
#include "Providers/GitHub/Dto/GqlReviewRequest.h"
#include "Providers/GitHub/Dto/GqlSearchRepository.h"

#include <QString>

#include <optional>

namespace velmor {

// A pull request found by the inbox search.
struct GqlSearchPullRequest
{
    // GitHub numbers pull requests from 1, so 0 means no number was read.
    int Number = 0;
    QString Title;
    QString Body;
    bool IsDraft = false;
    // The earliest time means that no date was read.
    TimePoint CreatedAt = TimePoint::MinValue();
    QString Url;
    QString HeadRefName;
    QString BaseRefName;
    QString State;
    std::optional<GqlActor> Author;
    std::optional<GqlSearchRepository> Repository;
    // Reviews already given, whereas ReviewRequests holds those still awaited; either can be none
    // or an empty page.
    std::optional<GqlConnection<GqlLatestReview>> LatestReviews;
    std::optional<GqlConnection<GqlReviewRequest>> ReviewRequests;

    bool operator==(const GqlSearchPullRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("GqlSearchPullRequest"))
            .Add("Number", Number).Add("Title", Title).Add("Body", Body).Add("IsDraft", IsDraft)
            .Add("CreatedAt", CreatedAt).Add("Url", Url).Add("HeadRefName", HeadRefName)
            .Add("BaseRefName", BaseRefName).Add("State", State).Add("Author", Author).Add("Repository", Repository)
            .Add("LatestReviews", LatestReviews).Add("ReviewRequests", ReviewRequests)
            .Text();
    }
};

} // namespace velmor
