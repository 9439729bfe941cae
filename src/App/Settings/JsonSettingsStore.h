#pragma once

#include "App/Settings/ISettingsStore.h"

namespace velmor {

// The settings in "settings.json" of one folder, read afresh on every call. Files of a
// newer format are read as far as they can be and never written; an unreadable file is
// kept as "settings.json.unreadable" before it is replaced (see SharedJsonFile).
class JsonSettingsStore final : public ISettingsStore
{
public:
    static constexpr int SupportedVersion = 1;

    // The per-user data folder: $XDG_CONFIG_HOME when it is an absolute path (a relative
    // one is ignored, as the XDG rules say), else ~/.config; then "Orbesk/Velmor". Computed
    // on each call and not created. Fails with HomeFolderUnknownException when it needs a
    // home folder that cannot be found.
    static QString DefaultDirectory();

    // Nothing is read, written or created until the first call.
    explicit JsonSettingsStore(const QString& directory);

    SharedJsonFile<AppSettings>& File() override { return m_file; }
    QCoro::Task<AppSettings> Update(SettingsChange change, bool* written = nullptr) override;

    // The record stamped with the supported version, as bytes of the file; the given
    // record keeps its own version.
    static QByteArray Serialize(const AppSettings& settings);

private:
    SharedJsonFile<AppSettings> m_file;
};

} // namespace velmor
