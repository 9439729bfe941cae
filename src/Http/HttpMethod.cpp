/*
 * Looks the method up in a fixed list, so one outside it, such as GET or a custom verb, gives
 * false.
 */
#include "Http/HttpMethod.h"

#include <QStringList>

namespace velmor {

bool IsUnsafeMethod(const QString& method)
{
    static const QStringList unsafe = {QStringLiteral("POST"), QStringLiteral("PUT"), QStringLiteral("PATCH"),
                                       QStringLiteral("DELETE"), QStringLiteral("CONNECT")};
    return unsafe.contains(method, Qt::CaseInsensitive);
}

} // namespace velmor
