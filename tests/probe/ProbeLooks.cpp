/*
 * Turns the words for a look and a theme into their enum values, and throws a sentence that lists
 * the accepted words for anything else. Matching is exact, so "Windows" or an empty text is
 * refused too.
 */
#include "ProbeLooks.h"

#include "Foundation/VelmorException.h"

namespace velmor::probe {

PlatformStyle ParseLook(const QString& text)
{
    if (text == QLatin1String("windows"))
        return PlatformStyle::Windows;
    if (text == QLatin1String("mac"))
        return PlatformStyle::Mac;
    if (text == QLatin1String("kde"))
        return PlatformStyle::Kde;
    throw VelmorException(QStringLiteral("The look \"%1\" is not known; use windows, mac or kde.").arg(text));
}

ThemePreference ParseTheme(const QString& text)
{
    if (text == QLatin1String("light"))
        return ThemePreference::Light;
    if (text == QLatin1String("dark"))
        return ThemePreference::Dark;
    throw VelmorException(QStringLiteral("The theme \"%1\" is not known; use light or dark.").arg(text));
}

} // namespace velmor::probe
