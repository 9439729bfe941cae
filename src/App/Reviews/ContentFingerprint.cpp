#include "App/Reviews/ContentFingerprint.h"

#include "Foundation/ArgumentException.h"

#include <QCryptographicHash>

namespace velmor {

QString ContentFingerprint::Of(const TextDocumentPtr& document)
{
    if (!document)
        throw ArgumentNullException(QStringLiteral("document"));
    if (document->IsBinary())
        return QStringLiteral("binary:") + QString::number(document->Length());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TextLine& line : document->Lines()) {
        hash.addData(line.Text.toUtf8());
        hash.addData(QByteArrayView("\n", 1));
    }
    return QString::fromLatin1(hash.result().toHex());
}

std::optional<LocalAnchor> ContentFingerprint::Of(const FileChange& change, const FileDiffPtr& diff)
{
    if (!diff)
        return std::nullopt;
    LocalAnchor anchor;
    if (change.Old)
        anchor.Left = Of(diff->Left());
    if (change.New)
        anchor.Right = Of(diff->Right());
    return anchor;
}

} // namespace velmor
