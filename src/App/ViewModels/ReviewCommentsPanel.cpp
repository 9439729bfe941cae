// The review comments over the pull-request panel of a document.

#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"

namespace velmor {
namespace {

// What the comments read from and write to the panel.
class PanelPullRequest final : public ICommentsPullRequest
{
public:
    // Holds a reference, so the panel must outlive this adapter and the comments object that owns
    // it.
    explicit PanelPullRequest(PullRequestViewModel& panel) : m_panel(panel) {}

    const PullRequestSession& Session() const override { return m_panel.Session(); }
    IterationComparison Comparison() const override { return m_panel.Comparison(); }
    // Iteration and base are read from the panel at each call, so a changed selection counts from
    // the next call on without being passed along.
    std::optional<int> SelectedIterationNumber() const override { return m_panel.SelectedIteration().Number; }
    std::optional<int> SelectedBaseNumber() const override { return m_panel.SelectedBase().Number; }
    std::optional<ReviewIdentity> Me() const override { return m_panel.Me(); }
    // Strips each reviewer row down to its identity, which is all that MentionCandidates needs.
    // The list is built anew for every call and stays valid when the panel's reviewers change.
    std::vector<ReviewIdentity> ReviewerIdentities() const override
    {
        std::vector<ReviewIdentity> identities;
        for (const ReviewerViewModel& reviewer : m_panel.Reviewers())
            identities.push_back(reviewer.Reviewer.Identity);
        return identities;
    }
    std::optional<QString> ActionError() const override { return m_panel.ActionError(); }
    void SetActionError(std::optional<QString> message) override { m_panel.SetActionError(std::move(message)); }
    void SetDiscussionCount(int count) override { m_panel.SetDiscussionCount(count); }

private:
    PullRequestViewModel& m_panel;
};

} // namespace

// Wraps the panel and hands it to the constructor that takes an ICommentsPullRequest, so the
// comments themselves never depend on the panel's type.
ReviewCommentsViewModel::ReviewCommentsViewModel(PullRequestViewModel& pullRequest, ReviewStateSlot& slot, AttributionSwitch attribute,
                                                 TimeProvider& time, QObject* parent)
    : ReviewCommentsViewModel(std::make_unique<PanelPullRequest>(pullRequest), slot, std::move(attribute), time, parent)
{
}

} // namespace velmor
