#include "Diagnostics/CredentialRedactor.h"

#include <QRegularExpression>

namespace velmor {

QString CredentialRedactor::Redact(const QString& text)
{
    // The authority ends at the first "/", "?", "#" or white space; the greedy run backs up
    // to its last "@", so a password holding an unencoded "@" is hidden whole.
    static const QRegularExpression userInfo(QStringLiteral(R"(([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/?#]*@)"));
    QString redacted = text;
    redacted.replace(userInfo, QStringLiteral("\\1***@"));
    return redacted;
}

} // namespace velmor
