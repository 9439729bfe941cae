/*
 * Binds the settings record to one JSON file and leaves reading, locking and writing to
 * SharedJsonFile. The constructor hands it this class's Serialize, so what it writes through that
 * function carries the supported version.
 */
#include "App/Settings/JsonSettingsStore.h"

#include "App/Settings/SettingsJsonContext.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/HomeFolder.h"

#include <QDir>

#include <cstdlib>

namespace velmor {

QString JsonSettingsStore::DefaultDirectory()
{
    QString config = FileNameCodec::ToText(QByteArrayView(std::getenv("XDG_CONFIG_HOME")));
    if (config.isEmpty() || QDir::isRelativePath(config))
        config = HomeFolder::Path() + QStringLiteral("/.config");
    // Cleaning removes the doubled separator left by a variable that ends in one: /data/ gives
    // /data/Orbesk/Velmor.
    return QDir::cleanPath(config + QStringLiteral("/Orbesk/Velmor"));
}

JsonSettingsStore::JsonSettingsStore(const QString& directory)
    : m_file(QDir(directory).filePath(QStringLiteral("settings.json")), SettingsJsonContext::Deserialize, Serialize,
             SupportedVersion)
{
}

QCoro::Task<AppSettings> JsonSettingsStore::Update(SettingsChange change, bool* written)
{
    // The change is moved into the function object, so it does not depend on the caller's copy.
    // The task uses m_file, so the store must outlive it.
    SharedJsonFile<AppSettings>::ChangeFunction fromDefaults = [change = std::move(change)](std::optional<AppSettings> current) {
        return change(current ? *current : AppSettings::Default());
    };
    co_return co_await m_file.Update(std::move(fromDefaults), written);
}

QByteArray JsonSettingsStore::Serialize(const AppSettings& settings)
{
    // A copy is stamped because the argument is const: a fresh record with version 0 is written as
    // 1.
    AppSettings stamped = settings;
    stamped.Version = SupportedVersion;
    return SettingsJsonContext::Serialize(stamped);
}

} // namespace velmor
