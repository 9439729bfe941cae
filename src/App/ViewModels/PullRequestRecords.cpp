// The small value records of the pull-request panel.
#include "App/ViewModels/IterationOption.h"
#include "App/ViewModels/ReviewerViewModel.h"
#include "App/ViewModels/UpdateItemViewModel.h"

#include "Foundation/RecordText.h"

namespace velmor {

// The single instance is built on the first call and lives until the program ends, so the returned
// reference stays valid. Its empty Number is what marks the merge base, so code that reads Number
// has to test it first.
const IterationOption& IterationOption::MergeBase()
{
    static const IterationOption mergeBase{QStringLiteral("Merge base (all changes)"), std::nullopt};
    return mergeBase;
}

QString IterationPip::Tooltip() const
{
    // Number 3 with IsReviewed set gives "Iteration 3 · your vote"; otherwise the text stops after
    // the number.
    return QStringLiteral("Iteration %1").arg(Number) + (IsReviewed ? QStringLiteral(" \u00B7 your vote") : QString());
}

QString IterationPip::ToString() const
{
    return RecordText(QStringLiteral("IterationPip"))
        .Add("Number", Number).Add("IsInRange", IsInRange).Add("IsReviewed", IsReviewed)
        .Text();
}

QString ReviewerViewModel::VoteText() const
{
    switch (Reviewer.Vote) {
    case ReviewVote::Approved:
        return QStringLiteral("Approved");
    case ReviewVote::ApprovedWithSuggestions:
        return QStringLiteral("Approved with suggestions");
    case ReviewVote::WaitingForAuthor:
        return QStringLiteral("Waiting for author");
    case ReviewVote::Rejected:
        return QStringLiteral("Rejected");
    // None and a value without a case both reach the text after the switch. With no default label,
    // compilers that check enum switches can warn here when a vote is added.
    case ReviewVote::None:
        break;
    }
    return QStringLiteral("No vote");
}

QString ReviewerViewModel::RequiredText() const
{
    return Reviewer.IsRequired ? QStringLiteral("Required") : QString();
}

QString ReviewerViewModel::ToString() const
{
    return RecordText(QStringLiteral("ReviewerViewModel")).Add("Reviewer", Reviewer).Text();
}

QString UpdateItemViewModel::Describe(const ReviewIteration& iteration)
{
    QString text;
    switch (iteration.Reason) {
    case IterationReason::Create:
        text = QStringLiteral("Created");
        break;
    case IterationReason::Push:
        text = QStringLiteral("Pushed");
        break;
    case IterationReason::ForcePush:
        text = QStringLiteral("Force-pushed");
        break;
    case IterationReason::Rebase:
        text = QStringLiteral("Rebased");
        break;
    // A reason without wording of its own still gets a neutral verb, so the row is not left blank.
    default:
        text = QStringLiteral("Updated");
        break;
    }
    // The author is optional and is read after this test. Without one the text is the verb alone,
    // as in "Rebased".
    if (iteration.Author)
        text += QStringLiteral(" by ") + iteration.Author->DisplayName;
    return text;
}

QString UpdateItemViewModel::ToString() const
{
    return RecordText(QStringLiteral("UpdateItemViewModel"))
        .Add("Number", Number).Add("Description", Description).Add("Age", Age).Add("IsSinceReview", IsSinceReview)
        .Text();
}

} // namespace velmor
