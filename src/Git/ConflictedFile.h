#pragma once

#include "Foundation/RecordText.h"

#include <optional>

namespace velmor {

// One path with unmerged index entries and the blob of each stage that has one.
struct ConflictedFile
{
    QString Path;
    std::optional<QString> BaseId;   // stage 1, the common ancestor; absent when the path did not exist there
    std::optional<QString> OursId;   // stage 2, the HEAD side; absent when HEAD's side deleted the file
    std::optional<QString> TheirsId; // stage 3, the side merged in; absent when that side deleted the file
    // Each stage's mode as git writes it in octal ("100644", "100755", "120000" for a
    // symbolic link, "160000" for a submodule); absent with its stage.
    std::optional<QString> BaseMode;
    std::optional<QString> OursMode;
    std::optional<QString> TheirsMode;

    static constexpr QLatin1StringView SymbolicLinkMode{"120000"};
    static constexpr QLatin1StringView SubmoduleMode{"160000"};

    bool operator==(const ConflictedFile&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("ConflictedFile"))
            .Add("Path", Path)
            .Add("BaseId", BaseId)
            .Add("OursId", OursId)
            .Add("TheirsId", TheirsId)
            .Add("BaseMode", BaseMode)
            .Add("OursMode", OursMode)
            .Add("TheirsMode", TheirsMode)
            .Text();
    }
};

} // namespace velmor
