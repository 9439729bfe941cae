#pragma once

#include "App/Settings/AppSettings.h"
#include "Foundation/SharedJsonFile.h"

#include <QCoroTask>

#include <functional>

namespace velmor {

// A change to the settings: the current record to the new one (it may return the record
// it was given). It should replace only the members it means to change, so that what
// other processes wrote meanwhile to other members is kept. It runs on the thread pool
// while the caller awaits the update.
using SettingsChange = std::function<AppSettings(const AppSettings&)>;

// The one way to the user's settings, shared by every process of the user.
class ISettingsStore
{
public:
    virtual ~ISettingsStore() = default;

    // The settings file: `File().Read()` is the stored record, or none (readers then use
    // AppSettings::Default()).
    virtual SharedJsonFile<AppSettings>& File() = 0;

    // Applies `change` to the settings as stored when the file's lock is held (the
    // defaults when none are usable) and stores the result when the file allows it.
    // Returns the result either way; `written`, when given, tells whether it was stored
    // (it must live until the update ends). A change that throws leaves the file as it was.
    virtual QCoro::Task<AppSettings> Update(SettingsChange change, bool* written = nullptr) = 0;
};

} // namespace velmor
