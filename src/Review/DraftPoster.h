#pragma once

#include "Review/IPullRequestProvider.h"

namespace velmor {

// Publishes one draft through a provider's ordinary comment operations.
class DraftPoster
{
public:
    // A reply to the draft's thread when it has one (even if it also has an anchor),
    // otherwise a new thread at its anchor and iterations; gives the posted comment. The
    // provider must outlive the call.
    static QCoro::Task<ReviewComment> PostAsync(IPullRequestProvider* provider, PullRequestRef pullRequest, CommentDraft draft,
                                                QString text, SignInPrompts prompts, std::stop_token stop);
};

} // namespace velmor
