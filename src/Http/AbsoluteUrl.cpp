/*
 * Parses the text into a QUrl, then filters the result.
 */
#include "Http/AbsoluteUrl.h"

namespace velmor {

std::optional<QUrl> AbsoluteUrl(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace velmor
