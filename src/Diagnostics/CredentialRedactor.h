#pragma once

#include <QString>

namespace velmor {

// Hides the user information of every address in a text ("https://user:pass@host/r.git"
// becomes "https://***@host/r.git"), so that the log and crash reports never carry a
// password or token that an exception message happened to quote.
class CredentialRedactor
{
public:
    static QString Redact(const QString& text);
};

} // namespace velmor
