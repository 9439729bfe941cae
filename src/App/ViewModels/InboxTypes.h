#pragma once

#include "Review/ProviderAccount.h"
#include "Review/RepositoryRef.h"

#include <QMetaType>
#include <QObject>
#include <QUrl>
#include <QVariantList>

namespace velmor {
namespace InboxMeta {
Q_NAMESPACE

// The inbox's pages, in the order of the section switch's values.
enum class InboxSection {
    NeedsMyReview = 0,
    WaitingOnAuthor = 1,
    CreatedByMe = 2,
    RecentlyViewed = 3,
    Mentions = 4,
};
Q_ENUM_NS(InboxSection)

// The tone of a row's status.
enum class InboxItemStatus {
    Idle = 0,
    Ok = 1,
    Warning = 2,
    Error = 3,
};
Q_ENUM_NS(InboxItemStatus)

} // namespace InboxMeta
using InboxMeta::InboxItemStatus;
using InboxMeta::InboxSection;

// One entry of the inbox's account filter; its text is its label.
struct InboxAccountOption
{
    Q_GADGET
    Q_PROPERTY(QString Label MEMBER Label)
    Q_PROPERTY(QString ProviderId MEMBER ProviderId)
    Q_PROPERTY(QString Host MEMBER Host)
    Q_PROPERTY(QString Organization MEMBER Organization)

public:
    QString Label;
    QString ProviderId;
    QString Host;
    QString Organization;

    // "All accounts": no organisation, includes everything.
    static InboxAccountOption All();
    static InboxAccountOption For(const ProviderAccount& account, const QString& label);

    bool IsSameAccount(const InboxAccountOption& other) const;
    bool Includes(const RepositoryRef& repository) const;

    bool operator==(const InboxAccountOption&) const = default;
    QString ToString() const { return Label; }
};

// The rows of one day group of the inbox.
struct InboxGroupViewModel
{
    Q_GADGET
    Q_PROPERTY(QString Label MEMBER Label)
    Q_PROPERTY(QVariantList Items MEMBER Items)

public:
    QString Label;
    QVariantList Items; // InboxItemViewModel values

    bool operator==(const InboxGroupViewModel&) const = default;
};

// A chosen row: the pull request to open and its repository (empty when unknown).
struct InboxOpenRequestedEventArgs
{
    Q_GADGET
    Q_PROPERTY(QUrl Url MEMBER Url)
    Q_PROPERTY(QString RepositoryUrl MEMBER RepositoryUrl)

public:
    QUrl Url;
    QString RepositoryUrl;

    bool operator==(const InboxOpenRequestedEventArgs&) const = default;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::InboxAccountOption)
Q_DECLARE_METATYPE(velmor::InboxGroupViewModel)
Q_DECLARE_METATYPE(velmor::InboxOpenRequestedEventArgs)
