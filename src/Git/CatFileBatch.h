#pragma once

#include "Foundation/AsyncMutex.h"
#include "Foundation/Wakeup.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

namespace velmor {

class ChildProcess;

// A repository's object reader: one long-running "git cat-file --batch-command" process
// that answers "contents NAME" requests, instead of one git run per object.
//
// Requests are pipelined: a request is written as soon as it arrives, and the answers are
// read back in the order the requests were written, each by the request it belongs to.
// Callers that start several reads at once therefore pay one round trip to git between
// them, not one each. The process starts on the first request and is restarted after an
// I/O failure (one retry per request). Whenever an answer cannot be trusted to have been
// read whole (a cancelled request, a header it cannot read), the process is stopped, so
// that no later request can take the rest of that answer for its own; the requests that
// were waiting behind it on that process are sent again to a new one.
//
// Used on the thread that owns the event loop.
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
    // IOException when the process died twice under this request.
    QCoro::Task<std::optional<QByteArray>> ReadAsync(QString objectName, std::stop_token token);

    // Waits for the running requests, then stops the process. The reader must not be used
    // afterwards.
    QCoro::Task<void> DisposeAsync();

private:
    struct Session;
    class Outstanding;

    QCoro::Task<std::shared_ptr<Session>> EnsureStartedAsync(std::stop_token token);
    QCoro::Task<std::optional<QByteArray>> ReadAnswerAsync(Session& session, const QString& objectName, std::stop_token token);
    // Takes the session's process out of use. Stopping closes its input (killing it when it
    // does not end in time); killing ends it at once, without letting it finish an answer.
    enum class EndMode
    {
        Stop,
        Kill
    };
    QCoro::Task<void> RetireAsync(Session& session, EndMode mode);

    QString m_workingDirectory;
    // Held while a process is started and while a request is written, so that requests
    // reach the process in the order their answers are read.
    AsyncMutex m_lock;
    std::shared_ptr<Session> m_session;
    int m_outstanding = 0;
    Wakeup m_idle;
    bool m_disposing = false;
};

} // namespace velmor
