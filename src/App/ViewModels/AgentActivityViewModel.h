#pragma once

#include "Foundation/TimePoint.h"

#include <QMetaType>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace velmor {

// One card of the start page's agent activity: the suggestions (on a pull request) or
// private notes (on a folder's local changes) that review agents left and nobody has
// acted on yet. A value, made anew by each refresh.
struct AgentActivityViewModel
{
    Q_GADGET
    Q_PROPERTY(QString Key MEMBER Key)
    Q_PROPERTY(QVariant Path READ PathValue)
    Q_PROPERTY(QVariant Url READ UrlValue)
    Q_PROPERTY(QString Headline MEMBER Headline)
    Q_PROPERTY(QString Detail MEMBER Detail)
    Q_PROPERTY(bool IsOpen MEMBER IsOpen)
    Q_PROPERTY(QString OpenLabel READ OpenLabel)

public:
    QString Key; // the review key
    std::optional<QString> Path;
    std::optional<QUrl> Url;
    std::optional<QString> RepositoryUrl;
    QString Headline;
    QString Detail;
    bool IsOpen = false;
    TimePoint Time; // when the newest waiting suggestion arrived

    QString OpenLabel() const { return IsOpen ? QStringLiteral("Show Tab") : QStringLiteral("Open"); }
    QVariant PathValue() const { return Path ? QVariant(*Path) : QVariant(); }
    QVariant UrlValue() const { return Url ? QVariant(Url->toString()) : QVariant(); }

    bool operator==(const AgentActivityViewModel&) const = default;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::AgentActivityViewModel)
