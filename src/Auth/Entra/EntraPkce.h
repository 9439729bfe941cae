#pragma once

#include <QString>

namespace velmor {

// The proof key of an authorization-code sign-in (S256): the verifier stays in the
// process and goes only to the token endpoint; the authorization request carries its
// hash, so a code caught on its way back is useless to anyone else.
struct EntraPkce
{
    QString Verifier;
    QString Challenge;

    // A fresh verifier from 32 random bytes of the system's source.
    static EntraPkce Create();
    // Base64url (no padding) of the SHA-256 of the verifier's ASCII bytes.
    static QString ChallengeOf(const QString& verifier);
    // Base64url (no padding) of `byteCount` random bytes of the system's source.
    static QString RandomText(int byteCount);
};

} // namespace velmor
