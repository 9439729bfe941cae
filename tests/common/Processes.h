#pragma once

#include <QString>

#include <vector>

namespace velmor::test {

// Whether a process runs: false once it has exited, also while it waits to be reaped.
bool IsProcessAlive(qint64 processId);

// Shell code that starts a long "sleep" in the background, writes its process id to
// `processIdFile` (complete once the file exists) and waits for it: a stand-in for a
// program that hangs in a helper process of its own.
QString HangingHelperScript(const QString& processIdFile);

// Waits (at most 10 s, running the event loop) until `processIdFile` exists and returns
// the id it holds, or 0.
qint64 WaitForProcessIdFile(const QString& processIdFile);

// The running child processes of `parentId` whose command line contains `text`.
std::vector<qint64> FindChildProcesses(qint64 parentId, const QString& text);

} // namespace velmor::test
