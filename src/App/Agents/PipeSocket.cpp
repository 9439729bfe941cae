/*
 * Turns a file path into a Unix socket address, makes single connection attempts to it and checks
 * who is at the other end. TryConnect builds its address through AddressOf and sorts the errors
 * into those worth a retry and those that are final; repeating the attempt is left to the caller.
 */
#include "App/Agents/PipeSocket.h"

#include "Foundation/FileNameCodec.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <unistd.h>

namespace velmor {

std::optional<sockaddr_un> PipeSocket::AddressOf(const QString& path)
{
    const QByteArray bytes = FileNameCodec::ToBytes(path);
    // The limit counts encoded bytes, not characters: with Linux's 108-byte sun_path, 107 bytes
    // pass and 108 do not. An embedded zero would cut the path short and name another file.
    if (bytes.isEmpty() || bytes.size() > MaxPathBytes || bytes.contains('\0'))
        return std::nullopt;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<size_t>(bytes.size()));
    return address;
}

PipeSocket::ConnectResult PipeSocket::TryConnect(const QString& path, UniqueFd& connection)
{
    const std::optional<sockaddr_un> address = AddressOf(path);
    if (!address)
        return ConnectResult::Failed;
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd)
        return ConnectResult::Failed;
    for (;;) {
        if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof(sockaddr_un)) == 0) {
            // Assigned only on success; on every other return the caller's descriptor is untouched
            // and the new socket closes with fd.
            connection = std::move(fd);
            return ConnectResult::Connected;
        }
        switch (errno) {
        case EINTR:
            continue;
        case ENOENT:       // the window has not made its socket yet, or serves another client
        case ECONNREFUSED: // a socket file that nobody listens on
        case EAGAIN:       // someone else already waits to be taken
            return ConnectResult::NotYet;
        default:
            return ConnectResult::Failed; // denied access, not a socket, …
        }
    }
}

bool PipeSocket::IsPeerCurrentUser(int fd)
{
    ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return false;
    return peer.uid == ::geteuid();
}

} // namespace velmor
