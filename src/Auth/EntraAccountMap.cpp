/*
 * Remembers account ids by remote in a small JSON file. Nothing is cached: Get reads the file on
 * each call, and Set and Remove go through ChangeMap, which reads, changes and rewrites it whole.
 * The mutex keeps threads using the same object apart, but not other processes. Read tells an
 * empty map from an unreadable file, and ChangeMap relies on that to avoid overwriting content it
 * could not see.
 */
#include "Auth/EntraAccountMap.h"

#include "Auth/RemoteAddress.h"
#include "Foundation/AtomicFileWriter.h"
#include "Foundation/IOException.h"
#include "Foundation/Json.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace velmor {

// The path is built from m_folder, as the parameter has been moved from; m_folder must stay
// declared before m_path.
EntraAccountMap::EntraAccountMap(QString folder)
    : m_folder(std::move(folder))
    , m_path(QDir(m_folder).filePath(FileName))
{
}

QString EntraAccountMap::Key(const QUrl& remote)
{
    return (RemoteAddress::Authority(remote) + QLatin1Char('/') + RemoteAddress::FirstSegment(remote)).toLower();
}

std::optional<EntraAccountMap::Map> EntraAccountMap::Read() const
{
    QFile file(m_path);
    if (!file.exists())
        return Map();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    // readAll does not report a failure itself, so a partly read file is detected here.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    Map map;
    try {
        const Json document = ParseJson(bytes);
        if (document.is_null())
            return map;
        if (!document.is_object())
            return Map();
        for (const auto& [key, value] : document.items()) {
            // One value that is not a string discards the whole map, not just that entry.
            if (!value.is_string())
                return Map();
            map.insert_or_assign(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
        }
    } catch (const JsonException&) {
        return Map();
    }
    return map;
}

std::optional<QString> EntraAccountMap::Get(const QString& key) const
{
    const std::lock_guard lock(m_lock);
    const std::optional<Map> map = Read();
    if (!map)
        return std::nullopt;
    const auto found = map->find(key);
    if (found == map->end())
        return std::nullopt;
    return found->second;
}

template <typename Change>
void EntraAccountMap::ChangeMap(Change change)
{
    const std::lock_guard lock(m_lock);
    std::optional<Map> map = Read();
    // The change is not run at all, so Remove then returns an empty list.
    if (!map)
        return;
    change(*map);
    Json document = Json::object();
    for (const auto& [key, value] : *map)
        document[key.toStdString()] = value.toStdString();
    try {
        // The process id keeps temporary files apart: process 1234 uses the suffix ".1234.tmp".
        AtomicFileWriter::Write(m_path, QByteArray::fromStdString(document.dump()),
                                {.CreateFolders = true,
                                 .TemporarySuffix = QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid())});
    } catch (const IOException&) {
        // The change is lost; the map stays as it was.
    }
}

void EntraAccountMap::Set(const QString& key, const QString& accountId)
{
    ChangeMap([&](Map& map) { map.insert_or_assign(key, accountId); });
}

// The test runs while the lock is held, so it must not call Get, Set or Remove on this object; the
// mutex is not recursive.
QStringList EntraAccountMap::Remove(const std::function<bool(const QString&)>& test)
{
    QStringList unreferenced;
    ChangeMap([&](Map& map) {
        QStringList removed;
        for (auto entry = map.begin(); entry != map.end();) {
            if (test(entry->first)) {
                removed.append(entry->second);
                entry = map.erase(entry);
            } else {
                ++entry;
            }
        }
        // Ids are checked only after all removals. With a and b mapped to 1 and c to 2, removing a
        // and c returns just 2, because b still refers to 1.
        for (const QString& id : removed) {
            const bool stillUsed = std::any_of(map.begin(), map.end(), [&](const auto& entry) { return entry.second == id; });
            if (!stillUsed && !unreferenced.contains(id))
                unreferenced.append(id);
        }
    });
    return unreferenced;
}

} // namespace velmor
