#pragma once

#include "Foundation/RecordText.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace velmor {

// One repository on a hosting service, as the provider that recognised it names it.
struct RepositoryRef
{
    QString ProviderId;             // "github", "azure-devops"
    QUrl WebUrl;                    // the repository's web page (absolute)
    QString Organization;           // the owner on GitHub
    std::optional<QString> Project; // Azure DevOps only
    QString Name;

    bool operator==(const RepositoryRef&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("RepositoryRef"))
            .Add("ProviderId", ProviderId).Add("WebUrl", WebUrl.toString()).Add("Organization", Organization)
            .Add("Project", Project).Add("Name", Name)
            .Text();
    }
};

} // namespace velmor
