#pragma once

#include "App/Launch/LaunchOptions.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velmor {

// The command line an installer or an update restarts Velmor with: the program's own
// arguments with the repository made explicit (-C and an absolute path), each quoted by
// the Windows rules. Merge sessions are never registered, nor lines of 1024 characters or
// more. Only Windows has a restart registry; elsewhere Register registers nothing, but the
// line is still computed the same way, so that it can be checked on every system.
class WindowsRestart
{
public:
    // RESTART_NO_CRASH (1) + RESTART_NO_HANG (2) + RESTART_NO_REBOOT (8): only a restart
    // for an update or an installation remains.
    static constexpr unsigned Flags = 11;
    // A line must be shorter than this to be registered.
    static constexpr qsizetype MaxLineLength = 1024;

    // `arguments` as received (without the executable, with "--" and the path filters).
    static void Register(const QStringList& arguments, const LaunchOptions& options);

    // The restart line, or none for a merge session or a line too long.
    static std::optional<QString> CommandLineFor(const QStringList& arguments, const LaunchOptions& options,
                                                 const QString& currentDirectory);

    // The arguments with the first -C before "--" given an absolute value (forms -C path,
    // -Cpath, -C:path, -C=path), or with "-C" and the current directory put in front when
    // there is none and that directory lies in a work tree.
    static QStringList AnchorRepository(const QStringList& arguments, const QString& currentDirectory);

    // The folder or one of its parents holds an entry named ".git".
    static bool IsInWorkTree(const QString& folder);

    // One argument quoted for a Windows command line (the rules the C runtime parses by).
    static QString Quote(const QString& argument);

    // The system call; there is none on this system, so it registers nothing.
    static void RegisterApplicationRestart(const QString& line, unsigned flags);
};

} // namespace velmor
