#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stop_token>

namespace velmor {

class GitRepository;

// Reads which object a path's index entry names, so that line staging can tell whether
// the entry is still the one its diff was computed from.
class IndexEntryReader
{
public:
    // The object id of the path's index entry (its first stage when conflicted), or absent
    // when the index has no entry for it.
    static QCoro::Task<std::optional<QString>> ObjectIdAsync(std::shared_ptr<GitRepository> repository, QString path, std::stop_token stopToken);

    // Whether the entry found is the one shown. An entry added with "git add -N" names the
    // empty blob while listings show the file as untracked-like with no old side.
    static bool SameEntry(const std::optional<QString>& shown, const std::optional<QString>& current);
};

} // namespace velmor
