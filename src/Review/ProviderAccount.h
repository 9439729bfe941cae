#pragma once

#include "Foundation/RecordText.h"
#include "Review/RepositoryRef.h"

#include <QStringList>

namespace velmor {

// An account (organisation, or owner on GitHub) on a hosting service, with the projects
// or repositories of it that the user chose to follow.
struct ProviderAccount
{
    QString ProviderId;
    QString Host; // host name of the service
    QString Organization;
    QStringList Projects; // may be empty

    // The account of a repository; its only project is the repository's project, or its
    // name when it has none.
    static ProviderAccount For(const RepositoryRef& repository);

    // Same provider (ordinal) and the same host and organisation ignoring case; projects do
    // not count.
    bool IsSameAccount(const ProviderAccount& other) const;

    // This account with `project` appended to `Projects`, unless it is listed already
    // (ignoring case).
    ProviderAccount WithProject(const QString& project) const;

    bool operator==(const ProviderAccount&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ProviderAccount"))
            .Add("ProviderId", ProviderId).Add("Host", Host).Add("Organization", Organization).Add("Projects", Projects)
            .Text();
    }
};

} // namespace velmor
