#pragma once

#include "App/ViewModels/ClosedTab.h"

#include <QMetaType>

namespace velmor {

// One row of the start page's recently closed tabs, with its age at the last refresh.
struct ClosedTabViewModel
{
    Q_GADGET
    Q_PROPERTY(QString Label READ Label)
    Q_PROPERTY(QString Detail READ Detail)
    Q_PROPERTY(QString Age MEMBER Age)
    Q_PROPERTY(bool IsPullRequest READ IsPullRequest)
    Q_PROPERTY(QString ProviderBadge READ ProviderBadge)
    Q_PROPERTY(bool IsAzure READ IsAzure)

public:
    ClosedTab Tab;
    QString Age;

    QString Label() const { return Tab.Label; }
    QString Detail() const { return Tab.Detail; }
    bool IsPullRequest() const { return Tab.PullRequestUrl.has_value(); }
    QString ProviderBadge() const { return Tab.ProviderBadge.value_or(QString()); }
    bool IsAzure() const { return ProviderBadge() == QLatin1String("AZ"); }

    bool operator==(const ClosedTabViewModel&) const = default;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::ClosedTabViewModel)
