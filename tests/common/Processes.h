#pragma once

#include <QString>

#include <vector>

namespace velmor::test {

// Whether a process runs: false once it has exited, also while it waits to be reaped.
bool IsProcessAlive(qint64 processId);

// The running child processes of `parentId` whose command line contains `text`.
std::vector<qint64> FindChildProcesses(qint64 parentId, const QString& text);

} // namespace velmor::test
