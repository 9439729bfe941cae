/*
 * Reduces a decoded document to a short text that stands for its content, and pairs two of these
 * for the sides of a diff. Text is fed to SHA-256 piece by piece through one reused buffer, so the
 * document need not be converted to UTF-8 as a whole.
 */
#include "App/Reviews/ContentFingerprint.h"

#include "Foundation/ArgumentException.h"

#include <openssl/evp.h>

#include <memory>
#include <new>

namespace velmor {

QString ContentFingerprint::Of(const TextDocumentPtr& document)
{
    if (!document)
        throw ArgumentNullException(QStringLiteral("document"));
    if (document->IsBinary())
        return QStringLiteral("binary:") + QString::number(document->Length());
    // OpenSSL's SHA-256 uses the processor's hashing instructions, several times faster
    // than Qt's own on a large file; the lines are handed over in large blocks.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> hash(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!hash || EVP_DigestInit_ex(hash.get(), EVP_sha256(), nullptr) != 1)
        throw std::bad_alloc();
    constexpr qsizetype BlockBytes = 1 << 16;
    QByteArray block;
    block.reserve(BlockBytes + 1024);
    for (const TextLine& line : document->Lines()) {
        block += line.Text.toUtf8();
        block += '\n';
        if (block.size() >= BlockBytes) {
            EVP_DigestUpdate(hash.get(), block.constData(), static_cast<size_t>(block.size()));
            // resize(0) keeps the reserved capacity for the next block.
            block.resize(0);
        }
    }
    // Hashes what is left below the block size, which may be nothing.
    EVP_DigestUpdate(hash.get(), block.constData(), static_cast<size_t>(block.size()));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(hash.get(), digest, &length);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex());
}

std::optional<LocalAnchor> ContentFingerprint::Of(const FileChange& change, const FileDiffPtr& diff)
{
    if (!diff)
        return std::nullopt;
    LocalAnchor anchor;
    // A side that the change has needs a document in the diff, since the other overload throws on
    // null.
    if (change.Old)
        anchor.Left = Of(diff->Left());
    if (change.New)
        anchor.Right = Of(diff->Right());
    return anchor;
}

} // namespace velmor
