#pragma once

#include "Foundation/AsyncMutex.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

class ChildProcess;

// A repository's object reader: one long-running "git cat-file --batch-command" process
// that answers one "contents NAME" request at a time, instead of one git run per object.
// The process starts on the first request and is restarted after an I/O failure (one
// retry per request). Whenever an answer cannot be trusted to have been read whole (a
// cancelled request, a header it cannot read), the process is stopped, so that no later
// request can take the rest of that answer for its own.
//
// Used on the thread that owns the event loop; requests are serialised by an AsyncMutex.
class CatFileBatch
{
public:
    explicit CatFileBatch(QString workingDirectory);
    // Kills a process that DisposeAsync did not stop.
    ~CatFileBatch();
    CatFileBatch(const CatFileBatch&) = delete;
    CatFileBatch& operator=(const CatFileBatch&) = delete;

    // The content of the object, or none when git reports it missing. Fails with
    // ArgumentException for a name with a line feed, GitException for an ambiguous name
    // or an unreadable answer, GitUnavailableException when git cannot be started, and
    // IOException when the process died twice.
    QCoro::Task<std::optional<QByteArray>> ReadAsync(QString objectName, std::stop_token token);

    // Waits for a running request, then stops the process. The reader must not be used
    // afterwards.
    QCoro::Task<void> DisposeAsync();

private:
    QCoro::Task<ChildProcess*> EnsureStartedAsync(std::stop_token token);
    QCoro::Task<std::optional<QByteArray>> ReadCoreAsync(QString objectName, std::stop_token token);
    // Ends the process by closing its input (killing it when it does not end in time).
    QCoro::Task<void> StopAsync();
    // Ends the process at once, without letting it finish an answer.
    QCoro::Task<void> KillAsync();

    QString m_workingDirectory;
    AsyncMutex m_lock;
    std::unique_ptr<ChildProcess> m_process;
    bool m_disposed = false;
};

} // namespace velmor
