#pragma once

#include "Review/PullRequestReviewer.h"

#include <QMetaType>
#include <QObject>

namespace velmor {

// One reviewer row of a pull request: the name, the vote in words and whether the vote is
// required. The words are the same on every service.
struct ReviewerViewModel
{
    Q_GADGET
    Q_PROPERTY(QString Name READ Name)
    Q_PROPERTY(QString VoteText READ VoteText)
    Q_PROPERTY(QString RequiredText READ RequiredText)

public:
    PullRequestReviewer Reviewer;

    QString Name() const { return Reviewer.Identity.DisplayName; }
    QString VoteText() const;
    QString RequiredText() const;

    bool operator==(const ReviewerViewModel&) const = default;

    Q_INVOKABLE QString ToString() const;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::ReviewerViewModel)
