#pragma once

#include "ProbeArgs.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>

namespace velmor {
class TimeProvider;
}

namespace velmor::probe {

class ScriptSession;

// What a script drives: the object its paths start from, and for `ui` the view that fills
// the window (the same object, or the view of a view model).
struct ScriptRoot
{
    QObject* PathRoot = nullptr;
    QWidget* View = nullptr;
    // The view is a window of its own (the main window): it is the script's window.
    bool ViewIsWindow = false;
    // After `close` closed the window: waits for the program's end and gives its exit code.
    std::function<int()> ExitCodeAfterClose;
    // The window's size when the command gives none (800 × 600 when this is empty too).
    QSize DefaultSize;
};

// Thrown by a root maker that has already printed why it refuses its arguments: the
// command exits with the code and prints nothing more.
struct ScriptRootRefused
{
    int ExitCode = 1;
};

// Makes a root from the command's remaining arguments. Objects that are not widgets are
// parented to `owner`; a view is parented to the window later. A root may add words to
// the session.
using ScriptRootMaker = std::function<ScriptRoot(ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session)>;

// The roots of `vm` and `ui`, by option ("--demo"). Areas register their own:
//
//     static const ScriptRootRegistration gallery(ScriptRootKind::View, "--gallery", [](...) { ... });
class ScriptRoots
{
public:
    static std::map<QString, ScriptRootMaker>& ViewModels();
    static std::map<QString, ScriptRootMaker>& Views();
};

enum class ScriptRootKind
{
    ViewModel,
    View,
};

struct ScriptRootRegistration
{
    ScriptRootRegistration(ScriptRootKind kind, const char* option, ScriptRootMaker make)
    {
        auto& roots = kind == ScriptRootKind::ViewModel ? ScriptRoots::ViewModels() : ScriptRoots::Views();
        roots[QString::fromLatin1(option)] = std::move(make);
    }
};

} // namespace velmor::probe
