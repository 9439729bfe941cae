#pragma once

#include "Diagnostics/MakerServer.h"

#include <QString>
#include <QUrl>

namespace velmor {

struct UpdatesOptions
{
    QUrl ServerUrl = MakerServer::DefaultUrl();
    // The running build's version text; the host sets it.
    QString AppVersion = QStringLiteral("unknown");

    QString ToString() const;
    bool operator==(const UpdatesOptions&) const = default;
};

} // namespace velmor
