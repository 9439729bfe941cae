#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace velmor {

// An address as a user or git writes it (parsed tolerantly, so a stray space or an
// unescaped character does not refuse it), when it is absolute and names a host; nothing
// otherwise.
std::optional<QUrl> AbsoluteUrl(const QString& text);

} // namespace velmor
