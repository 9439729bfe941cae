#pragma once

#include "App/Settings/ISettingsStore.h"

#include <QCoroTask>

#include <functional>

namespace velmor {

// A change that sets one member of the stored settings and keeps every other member as
// stored, so that what another window or a command wrote meanwhile stays.
template <typename Member, typename Value>
SettingsChange ReplaceMember(Member AppSettings::*member, Value value)
{
    return [member, value = std::move(value)](const AppSettings& settings) {
        AppSettings changed = settings;
        changed.*member = value;
        return changed;
    };
}

// Hands `change` to `apply` and waits for it; a failed write is logged, not thrown.
QCoro::Task<> StoreSettingsChangeAsync(std::function<QCoro::Task<>(SettingsChange)> apply, SettingsChange change);

} // namespace velmor
