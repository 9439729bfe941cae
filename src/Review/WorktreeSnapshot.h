#pragma once

#include "Foundation/RecordText.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <optional>

namespace velmor {

// What one working-tree path held before a discard, so that undo can put it back exactly.
struct WorktreeSnapshot
{
    QString Path;                      // repository-relative, "/" separators
    std::optional<QByteArray> Content; // the file's bytes, the link's target, or absent: nothing there
    bool IsLink = false;               // the path was a symbolic link; Content is its target
    std::optional<unsigned> Mode;      // the file's permission bits (0644, 0755); absent for a link or nothing

    bool operator==(const WorktreeSnapshot&) const = default;

    // A SHA-256 of what the path holds that tells a file, a link and nothing apart; the
    // mode is left out.
    QByteArray Fingerprint() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(!Content ? QByteArrayView("none") : IsLink ? QByteArrayView("link:") : QByteArrayView("file:"));
        if (Content)
            hash.addData(*Content);
        return hash.result();
    }

    QString ToString() const
    {
        return RecordText(QStringLiteral("WorktreeSnapshot"))
            .Add("Path", Path)
            .Add("Content", Content ? QStringLiteral("QByteArray") : QString())
            .Add("IsLink", IsLink)
            .Add("Mode", Mode ? QLatin1Char('0') + QString::number(*Mode, 8) : QString())
            .Text();
    }
};

} // namespace velmor
