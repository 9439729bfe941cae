#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace velmor {

// Which account signed in for which remote ("msal-accounts.json" in the sign-in folder):
// one JSON object from account-map keys to home account ids. Other processes of the
// program share the file; each writes through its own temporary file and the last move
// wins. A missing or damaged file counts as empty and is replaced at the next write; one
// that cannot be read leaves nothing remembered and is left alone.
class EntraAccountMap
{
public:
    static inline const QString FileName = QStringLiteral("msal-accounts.json");

    explicit EntraAccountMap(QString folder);

    const QString& FilePath() const { return m_path; }

    // The remote's authority, "/" and the first segment of its path, in lower case, so
    // that remotes differing only in letter case share an account.
    static QString Key(const QUrl& remote);

    std::optional<QString> Get(const QString& key) const;
    void Set(const QString& key, const QString& accountId);
    // Removes the keys that pass `test`; returns, in removal order and without repeats, the
    // account ids that no remaining key refers to.
    QStringList Remove(const std::function<bool(const QString&)>& test);

private:
    using Map = std::map<QString, QString>;

    // None when the file exists but cannot be read.
    std::optional<Map> Read() const;
    template <typename Change>
    void ChangeMap(Change change);

    QString m_folder;
    QString m_path;
    mutable std::mutex m_lock;
};

} // namespace velmor
