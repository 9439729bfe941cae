/*
 * Names the build's platform, fixed at compile time, and the running kernel, asked for on each
 * call.
 */
#include "Diagnostics/PlatformIdentity.h"

#include <sys/utsname.h>

namespace velmor {

QString PlatformIdentity::RuntimeIdentifier()
{
#if defined(Q_OS_LINUX) && defined(__x86_64__)
    return QStringLiteral("linux-x64");
#elif defined(Q_OS_LINUX) && defined(__aarch64__)
    return QStringLiteral("linux-arm64");
#else
    return QStringLiteral("unknown");
#endif
}

QString PlatformIdentity::OperatingSystem()
{
    struct utsname names {};
    // If the kernel cannot be queried, the name is given without a release.
    if (::uname(&names) != 0)
        return QStringLiteral("Linux");
    return QStringLiteral("Linux ") + QString::fromUtf8(names.release);
}

} // namespace velmor
