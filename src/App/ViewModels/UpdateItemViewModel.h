#pragma once

#include "Review/ReviewIteration.h"

#include <QMetaType>
#include <QObject>

namespace velmor {

// One row of a pull request's updates page: an iteration, what happened in it, how long
// ago, and whether it came after the user's last vote.
struct UpdateItemViewModel
{
    Q_GADGET
    Q_PROPERTY(int Number MEMBER Number)
    Q_PROPERTY(QString Title READ Title)
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Age MEMBER Age)
    Q_PROPERTY(bool IsSinceReview MEMBER IsSinceReview)

public:
    int Number = 0;
    QString Description;
    QString Age;
    bool IsSinceReview = false;

    QString Title() const { return QStringLiteral("Iteration %1").arg(Number); }

    // "Created", "Pushed", "Force-pushed", "Rebased" or "Updated", then " by " and the
    // author when the service names one.
    static QString Describe(const ReviewIteration& iteration);

    bool operator==(const UpdateItemViewModel&) const = default;

    Q_INVOKABLE QString ToString() const;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::UpdateItemViewModel)
