#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// `skill install` (Install on) or `skill print` (Install off).
struct SkillRequest
{
    std::optional<QString> Output; // --output of `skill print`, absolute
    bool Install = false;
    QString Agent;       // "claude", "codex" or (print only) "generic"
    bool Project = false; // install into the repository instead of the home folder
    std::optional<QString> RepositoryPath;

    bool operator==(const SkillRequest&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("SkillRequest"))
            .Add("Output", Output)
            .Add("Install", Install)
            .Add("Agent", Agent)
            .Add("Project", Project)
            .Add("RepositoryPath", RepositoryPath)
            .Text();
    }
};

} // namespace velmor
