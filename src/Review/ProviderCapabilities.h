#pragma once

#include "Foundation/RecordText.h"
#include "Review/ReviewVote.h"

#include <vector>

namespace velmor {

// What a hosting service supports.
struct ProviderCapabilities
{
    bool Votes = false;
    bool AutoComplete = false;
    bool Policies = false;
    bool Comments = false; // a review document offers commenting only when set
    // The votes a user may cast, in the order they are offered.
    std::vector<ReviewVote> VoteChoices = DefaultVoteChoices();
    bool Mentions = false; // the service reports which pull requests mention the user
    bool Suggestions = false;
    bool EditComments = false;

    static const std::vector<ReviewVote>& DefaultVoteChoices()
    {
        static const std::vector<ReviewVote> choices{ReviewVote::Approved, ReviewVote::ApprovedWithSuggestions,
                                                     ReviewVote::WaitingForAuthor, ReviewVote::Rejected, ReviewVote::None};
        return choices;
    }

    bool operator==(const ProviderCapabilities&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ProviderCapabilities"))
            .Add("Votes", Votes).Add("AutoComplete", AutoComplete).Add("Policies", Policies).Add("Comments", Comments)
            .Add("VoteChoices", VoteChoices).Add("Mentions", Mentions).Add("Suggestions", Suggestions)
            .Add("EditComments", EditComments)
            .Text();
    }
};

} // namespace velmor
