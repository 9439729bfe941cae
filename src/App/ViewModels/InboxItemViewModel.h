#pragma once

#include "App/ViewModels/InboxTypes.h"
#include "Foundation/TimePoint.h"

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace velmor {

struct PullRequestSummary;
struct ReviewState;

// One row of the inbox: a pull request of an account, or a review state opened here.
struct InboxItemViewModel
{
    Q_GADGET
    Q_PROPERTY(QString ProviderBadge MEMBER ProviderBadge)
    Q_PROPERTY(bool IsAzure READ IsAzure)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString Repository MEMBER Repository)
    Q_PROPERTY(QString Branch MEMBER Branch)
    Q_PROPERTY(QString Author MEMBER Author)
    Q_PROPERTY(QString Status MEMBER Status)
    Q_PROPERTY(velmor::InboxItemStatus StatusKind MEMBER StatusKind)
    Q_PROPERTY(bool IsOk READ IsOk)
    Q_PROPERTY(bool IsWarning READ IsWarning)
    Q_PROPERTY(bool IsError READ IsError)
    Q_PROPERTY(QString Age MEMBER Age)
    Q_PROPERTY(QVariant Chip READ ChipValue)
    Q_PROPERTY(bool HasChip READ HasChip)
    Q_PROPERTY(QVariant WebUrl READ WebUrlValue)

public:
    QString ProviderBadge;
    QString Title;
    QString Repository;
    QString Branch;
    QString Author;
    QString Status;
    InboxItemStatus StatusKind = InboxItemStatus::Idle;
    QString Age;
    std::optional<QString> Chip;
    std::optional<QUrl> WebUrl;
    // Not shown: the sort and day-group key, and the repository handed on when opened.
    TimePoint Time;
    QString RepositoryUrl;

    bool IsAzure() const { return ProviderBadge == QLatin1String("AZ"); }
    bool IsOk() const { return StatusKind == InboxItemStatus::Ok; }
    bool IsWarning() const { return StatusKind == InboxItemStatus::Warning; }
    bool IsError() const { return StatusKind == InboxItemStatus::Error; }
    bool HasChip() const { return Chip.has_value(); }
    QVariant ChipValue() const { return Chip ? QVariant(*Chip) : QVariant(); }
    QVariant WebUrlValue() const { return WebUrl ? QVariant(*WebUrl) : QVariant(); }

    // "AZ", "GH", or the id's first two characters upper-cased; empty for no id.
    static QString Badge(const QString& providerId);
    // "!7" on Azure DevOps, "#7" elsewhere.
    static QString NumberText(const QString& providerId, int number);
    static InboxItemViewModel From(const PullRequestSummary& summary, const TimePoint& now);
    static InboxItemViewModel From(const ReviewState& state, const TimePoint& now);

    bool operator==(const InboxItemViewModel&) const = default;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::InboxItemViewModel)
