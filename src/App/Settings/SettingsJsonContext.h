#pragma once

#include "App/Settings/AppSettings.h"
#include "Foundation/Json.h"

#include <QByteArray>

#include <optional>

namespace velmor {

// Maps AppSettings to the settings file and back. Every key is written, always, in the
// record's member order, null members as null. Reading is strict JSON, keys are matched
// exactly (letter case included), unknown keys are skipped, a key given twice counts
// with its later value, and a read that fails anywhere yields no record at all.
class SettingsJsonContext
{
public:
    // The UTF-8 bytes of the file; the record's Version is written as it is held.
    static QByteArray Serialize(const AppSettings& settings);

    // The record, or none for the JSON literal null. Fails with JsonException for bytes
    // that are not strict JSON, a value other than an object or null, or any member
    // value the file's rules refuse.
    static std::optional<AppSettings> Deserialize(const QByteArray& bytes);

    // The record as a JSON object, in the file's key order.
    static Json ToJson(const AppSettings& settings);

    // Sets the member stored under the file key `key` from a JSON value, read by the
    // file's rules. Fails with JsonException for an unknown key or a refused value.
    static void SetMember(AppSettings& settings, const QString& key, const Json& value);
    // Appends one element, read by the file's rules, to the list member of that key; a
    // null element is dropped. Fails with JsonException unless the key names a list.
    static void AppendToMember(AppSettings& settings, const QString& key, const Json& element);
};

} // namespace velmor
