#pragma once

#include "ProbeArgs.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>

namespace velmor {
class ManualTimeProvider;
}

namespace velmor::probe {

class ScriptSession;

// One word of a script line: gets the rest of the line (trimmed).
using ScriptWord = std::function<void(ScriptSession& session, const QString& rest)>;

// Runs the lines of a `vm` or `ui` script from standard input, one at a time as they
// arrive: each line finishes, its output flushed, before the next is read. A failing line
// throws its sentence, which ends the script. Paths start at the root object.
class ScriptSession
{
public:
    ScriptSession(QObject* root, ManualTimeProvider* time);
    ~ScriptSession();

    QObject* Root() const { return m_root; }
    void SetRoot(QObject* root) { m_root = root; }
    ManualTimeProvider& Time() const { return *m_time; }

    // Adds or replaces a word (roots add their own; `ui` adds its words).
    void AddWord(const QString& word, ScriptWord handler);
    // Runs after every line (`ui` settles after each).
    void SetAfterEachLine(std::function<void()> after) { m_afterEachLine = std::move(after); }
    // Runs after every line before the one above (a root finishing what its line started).
    void AddAfterEachLine(std::function<void()> after) { m_beforeAfterEachLine.push_back(std::move(after)); }
    // Ends the script after the current line, with this exit code.
    void Finish(int exitCode) { m_exitCode = exitCode; }

    // Reads and runs lines until the input ends or a word finishes the script.
    int Run();
    void RunLine(const QString& line);

    // Waits until nothing is pending or pooled; fails after 30 s.
    void Settle();

private:
    void AddVmWords();

    QObject* m_root;
    ManualTimeProvider* m_time;
    std::map<QString, ScriptWord> m_words;
    std::function<void()> m_afterEachLine;
    std::vector<std::function<void()>> m_beforeAfterEachLine;
    std::optional<int> m_exitCode;
    QStringList m_changes;
    std::vector<std::unique_ptr<QObject>> m_spies;
};

// Calls the public method or slot `methodName` of `object` with the script's JSON values
// (white-space separated), converted to its parameters' types; prints "LABEL = VALUE" for
// a result and settles what the call started.
void CallMethod(ScriptSession& session, QObject* object, const QString& methodName, const QString& arguments, const QString& label);

// Parses "250ms", "1s", "2m".
std::chrono::milliseconds ParseScriptDuration(const QString& text);

} // namespace velmor::probe
