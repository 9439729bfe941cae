#pragma once

#include <QString>
#include <QUrl>

namespace velmor {

// The port an address reaches: its own, else its scheme's default (443 for https, 80 for
// http), else -1.
int EffectivePort(const QUrl& url);

// The origin of an address as one comparable text, "https://api.github.com:443": scheme
// and host in lower case, the effective port always written.
QString OriginOf(const QUrl& url);

} // namespace velmor
