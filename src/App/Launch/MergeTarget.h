#pragma once

#include <QString>

#include <optional>

namespace velmor {

// The files of a merge, as the command line's `merge` names them: git's merge-tool four
// (BASE may be absent), or none at all for every conflict of the repository.
struct MergeTarget
{
    std::optional<QString> BasePath;   // the common ancestor; absent when git passed none
    std::optional<QString> LocalPath;  // the current branch's version
    std::optional<QString> RemotePath; // the version being merged in
    std::optional<QString> MergedPath; // the file that receives the result

    // The one target with every path absent: each conflicted file of the repository.
    static const MergeTarget& AllConflicts();

    // Git's merge tool handed over one file (MERGED is set); otherwise every conflict of
    // the repository is resolved.
    bool IsMergetool() const { return MergedPath.has_value(); }

    bool operator==(const MergeTarget&) const = default;

    QString ToString() const;
};

} // namespace velmor
