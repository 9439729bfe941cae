#pragma once

#include "App/Agents/PipeStream.h"
#include "Foundation/UniqueFd.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <stop_token>

#include <sys/types.h>

namespace velmor {

// One listening instance of a window's suggestion pipe: a Unix domain socket (mode 0600)
// in a folder that only the current user may enter (0700), taking one client and then
// gone. While a client is served there is no socket at the path, so other clients find
// none and retry their connect rather than wait in a queue that nobody empties.
class PipeListener
{
public:
    // Makes `folder` private to the user and listens at folder/pipeName. Fails with
    // IOException (a sentence) when the folder or the socket cannot be made.
    static std::unique_ptr<PipeListener> Create(const QString& folder, const QString& pipeName);

    ~PipeListener();
    PipeListener(const PipeListener&) = delete;
    PipeListener& operator=(const PipeListener&) = delete;

    const QString& Path() const { return m_path; }

    // Waits for a client and takes it; listening has stopped and the socket is gone when
    // this returns. None when the client belongs to another user (it is dropped unread)
    // or went away before it was taken. A stop request ends the wait with
    // OperationCanceledException.
    QCoro::Task<std::optional<PipeStream>> AcceptAsync(std::stop_token stop);

    // Makes the folder (with missing parents) if needed and leaves it a real folder of the
    // current user with no access for group or others; fails with IOException otherwise.
    static void MakePrivateFolder(const QString& folder);

private:
    PipeListener(QString path, UniqueFd listening, dev_t device, ino_t inode);

    bool HasClientWaiting() const;
    // Removes the socket file if it is still the one this instance made.
    void RemoveSocketFile() const;
    void StopListening();

    QString m_path;
    UniqueFd m_listening;
    dev_t m_device;
    ino_t m_inode;
};

} // namespace velmor
