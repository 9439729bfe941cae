#pragma once

#include "App/Services/System/IUserPathStore.h"

#include <QCoroTask>
#include <QStringList>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

// Makes the `velmor` command reachable from terminals: tells whether it already is,
// whether it can be added here and what adding does, and adds it. On Windows the
// program's folder is appended to the user's stored PATH; elsewhere a symbolic link
// named "velmor" is placed in ~/.local/bin. An immutable record: PathVariable is the PATH
// of the moment it was made.
struct CommandOnPath
{
    std::optional<QString> ExecutablePath; // none when the program cannot tell its own path
    std::optional<QString> PathVariable;
    QString HomeFolder;
    bool IsWindows = false;
    std::shared_ptr<IUserPathStore> UserPathStore; // present on Windows only

    // For the running system, with the process's PATH and the user's home folder (which
    // fails with HomeFolderUnknownException when there is none).
    static CommandOnPath ForThisComputer(std::optional<QString> executablePath);

    // A file named "velmor" ("velmor.exe" on Windows) is in a folder of PathVariable, or
    // the stored user PATH already holds the executable's folder.
    bool IsOnPath() const;
    bool CanAdd() const;
    // One sentence for the user on what adding does.
    QString Description() const;
    // ~/.local/bin under HomeFolder.
    QString LinkDirectory() const;

    // Adds the command on a thread-pool thread: fails with InvalidOperationException when
    // the executable's path is unknown, IOException when the link folder holds another
    // "velmor". A stop requested before the work starts cancels it.
    QCoro::Task<void> AddAsync(std::stop_token token) const;

    // The PATH value (entries split at ";") with `folder` appended, or none when an entry
    // already names it: compared ignoring case, quotes, trailing separators and with
    // %VARIABLE% references expanded from the process environment.
    static std::optional<QString> WithFolder(const std::optional<QString>& pathValue, const QString& folder);

    // Appends `folder` to the stored user PATH unless it holds it already.
    void AddToUserPath(const QString& folder) const;
    // Places the link "velmor" to `target` in LinkDirectory: an existing link to it is
    // kept, a link to anything else (also a dangling one) replaced, and any other entry
    // of that name left alone with an IOException.
    void LinkInto(const QString& target) const;

    // The folders of a PATH value: split at ";" on Windows and ":" elsewhere, each entry
    // trimmed, empty entries dropped.
    QStringList Directories(const std::optional<QString>& value) const;

private:
    void Add() const;
};

} // namespace velmor
