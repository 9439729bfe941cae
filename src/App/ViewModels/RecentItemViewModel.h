#pragma once

#include "Foundation/TimePoint.h"

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace velmor {

// One row of the start page's recent list: a folder opened before, or a pull request
// whose review state was opened before. A value, made anew by each refresh.
struct RecentItemViewModel
{
    Q_GADGET
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QVariant Path READ PathValue)
    Q_PROPERTY(QVariant Url READ UrlValue)
    Q_PROPERTY(QString Title MEMBER Title)
    Q_PROPERTY(QString Detail MEMBER Detail)
    Q_PROPERTY(QString ProviderBadge MEMBER ProviderBadge)
    Q_PROPERTY(QString Age MEMBER Age)
    Q_PROPERTY(bool IsOpen MEMBER IsOpen)
    Q_PROPERTY(bool IsPinned MEMBER IsPinned)
    Q_PROPERTY(bool IsPullRequest READ IsPullRequest)
    Q_PROPERTY(bool IsAzure READ IsAzure)
    Q_PROPERTY(QString PinLabel READ PinLabel)

public:
    // What PinnedRecents holds for this row: the folder, or the pull request's address.
    QString Key;
    std::optional<QString> Path;
    std::optional<QUrl> Url;
    std::optional<QString> RepositoryUrl;
    QString Title;
    QString Detail;
    QString ProviderBadge;
    QString Age;
    bool IsOpen = false;
    bool IsPinned = false;
    TimePoint Time; // the last opening

    bool IsPullRequest() const { return Url.has_value(); }
    bool IsAzure() const { return ProviderBadge == QLatin1String("AZ"); }
    QString PinLabel() const { return (IsPinned ? QStringLiteral("Unpin ") : QStringLiteral("Pin ")) + Title; }
    QVariant PathValue() const { return Path ? QVariant(*Path) : QVariant(); }
    QVariant UrlValue() const { return Url ? QVariant(Url->toString()) : QVariant(); }

    bool operator==(const RecentItemViewModel&) const = default;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::RecentItemViewModel)
