#pragma once

#include "Diagnostics/MakerServer.h"

#include <QString>
#include <QUrl>

namespace velmor {

struct DiagnosticsOptions
{
    // The per-user data folder; the host sets it.
    QString Directory;
    QUrl ServerUrl = MakerServer::DefaultUrl();
    // The running build's version text; the host sets it.
    QString AppVersion = QStringLiteral("unknown");

    QString ToString() const;
    bool operator==(const DiagnosticsOptions&) const = default;
};

} // namespace velmor
