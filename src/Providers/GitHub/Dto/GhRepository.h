#pragma once

#include "Foundation/RecordText.h"
#include "Providers/GitHub/Dto/GhUser.h"

#include <QString>

#include <memory>
#include <optional>

namespace velmor {

// A repository, with the one it was forked from.
struct GhRepository
{
    QString Name;
    std::optional<GhUser> Owner; // its login names the owner
    QString HtmlUrl;
    bool Fork = false;
    // Present only for forks. Held by pointer because a record cannot contain itself;
    // compared by value.
    std::shared_ptr<const GhRepository> Parent;

    bool operator==(const GhRepository& other) const
    {
        return Name == other.Name && Owner == other.Owner && HtmlUrl == other.HtmlUrl && Fork == other.Fork
            && (Parent == other.Parent || (Parent && other.Parent && *Parent == *other.Parent));
    }

    QString ToString() const
    {
        return RecordText(QStringLiteral("GhRepository"))
            .Add("Name", Name).Add("Owner", Owner).Add("HtmlUrl", HtmlUrl).Add("Fork", Fork).Add("Parent", Parent)
            .Text();
    }
};

} // namespace velmor
