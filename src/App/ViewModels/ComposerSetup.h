#pragma once

#include "App/Settings/PlatformStyle.h"
#include "App/ViewModels/ComposerKind.h"
#include "Foundation/RecordText.h"
#include "Review/ReviewIdentity.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace velmor {

// Everything a comment composer needs from whoever builds it: what posting, adding to the
// review, keeping unsent text and closing do, and how the service writes a mention.
struct ComposerSetup
{
    ComposerKind Kind = ComposerKind::NewThread;
    // Posts the text; true means it went through and the composer clears itself.
    std::function<QCoro::Task<bool>(QString text)> Post;
    // The service's own form of a mention ("@login", an identity reference).
    std::function<QString(const ReviewIdentity&)> FormatMention;
    PlatformStyle Style = PlatformStyle::Windows;
    QString InitialText;
    // The text of the diff lines the comment is about; a suggested change starts from it.
    std::optional<QString> AnchoredText;
    bool CanSuggest = false;
    // In the order they are offered.
    std::vector<ReviewIdentity> MentionCandidates;
    // None hides the action.
    std::function<void(QString text)> AddToReview;
    // Stores unsent text; none keeps nothing.
    std::function<void(QString text)> Persist;
    // Called after the composer finished (posted, added or cancelled).
    std::function<void()> Closed;

    // Functions have no equality: two setups are equal when their data are.
    bool operator==(const ComposerSetup& other) const
    {
        return Kind == other.Kind && Style == other.Style && InitialText == other.InitialText
            && AnchoredText == other.AnchoredText && CanSuggest == other.CanSuggest
            && MentionCandidates == other.MentionCandidates;
    }

    QString ToString() const
    {
        return RecordText(QStringLiteral("ComposerSetup"))
            .Add("Kind", Kind).Add("Style", Style).Add("InitialText", InitialText).Add("AnchoredText", AnchoredText)
            .Add("CanSuggest", CanSuggest).Add("MentionCandidates", MentionCandidates)
            .Text();
    }
};

} // namespace velmor
