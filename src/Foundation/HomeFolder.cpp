#include "Foundation/HomeFolder.h"

#include "Foundation/FileNameCodec.h"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace velmor {

namespace {

// getpwuid_r's suggested buffer size, or a generous one when it gives none.
size_t PasswordBufferSize()
{
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    return size > 0 ? static_cast<size_t>(size) : 16384;
}

// Calls `read` with the password database's entry of the user who runs the program, or
// with null when it has none.
template <typename Read>
auto WithPasswordEntry(Read read)
{
    std::vector<char> buffer(PasswordBufferSize());
    struct passwd entry {};
    struct passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE)
        buffer.resize(buffer.size() * 2);
    return read(found);
}

} // namespace

QString HomeFolder::Path()
{
    // The bytes as given: a home folder whose name is not UTF-8 stays the same folder.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return FileNameCodec::ToText(QByteArrayView(home));

    return WithPasswordEntry([](const struct passwd* found) {
        if (found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
            throw HomeFolderUnknownException();
        return FileNameCodec::ToText(QByteArrayView(found->pw_dir));
    });
}

QString HomeFolder::AccountName()
{
    return WithPasswordEntry([](const struct passwd* found) {
        return found == nullptr || found->pw_name == nullptr ? QString() : QString::fromLocal8Bit(found->pw_name);
    });
}

HomeFolderUnknownException::HomeFolderUnknownException()
    : VelmorException(QStringLiteral("HOME is not set and the password database names no home folder for this user; "
                                     "set HOME to your home folder."))
{
}

} // namespace velmor
