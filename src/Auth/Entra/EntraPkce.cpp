/*
 * Makes a sign-in's random verifier and its hash; the random text also serves callers that need an
 * unguessable value.
 */
#include "Auth/Entra/EntraPkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <vector>

namespace velmor {

namespace {

constexpr int VerifierBytes = 32;
constexpr auto Base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QString EntraPkce::RandomText(int byteCount)
{
    // Rounded up to whole 32-bit words: 32 bytes need 8 words, 5 bytes would need 2.
    std::vector<quint32> words((static_cast<std::size_t>(byteCount) + 3) / 4);
    QRandomGenerator::system()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), byteCount);
    return QString::fromLatin1(bytes.toBase64(Base64Url));
}

QString EntraPkce::ChallengeOf(const QString& verifier)
{
    return QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256).toBase64(Base64Url));
}

EntraPkce EntraPkce::Create()
{
    // 32 bytes become 43 characters, as the padding is left off.
    QString verifier = RandomText(VerifierBytes);
    QString challenge = ChallengeOf(verifier);
    return {std::move(verifier), std::move(challenge)};
}

} // namespace velmor
