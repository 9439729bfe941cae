#pragma once

#include "Foundation/UniqueFd.h"

#include <QString>

#include <optional>

#include <sys/un.h>

namespace velmor {

// The system side of the suggestion pipe's Unix domain sockets, which always live at a
// full path in the file system (never the abstract namespace), so that folder permissions
// guard them.
class PipeSocket
{
public:
    // What fits in `sun_path` with its terminating zero.
    static constexpr qsizetype MaxPathBytes = sizeof(sockaddr_un::sun_path) - 1;

    // The socket address of a path; none when the path is empty or too long.
    static std::optional<sockaddr_un> AddressOf(const QString& path);

    enum class ConnectResult
    {
        Connected,
        // No socket at the path yet, or nobody listening, or its one waiting place taken:
        // worth trying again shortly.
        NotYet,
        Failed,
    };

    // One non-blocking attempt to connect; on success `connection` holds the socket.
    static ConnectResult TryConnect(const QString& path, UniqueFd& connection);

    // Whether the process at the other end ran as this process's effective user when
    // the connection was made.
    static bool IsPeerCurrentUser(int fd);
};

} // namespace velmor
