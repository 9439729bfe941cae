#pragma once

#include "Foundation/Json.h"

#include <QByteArray>

namespace velmor {

// The text of settings.json: indented by two spaces, CR LF line ends (the file's format
// fixes them on every system), no line end after the last brace, UTF-8 without a
// byte-order mark, texts escaped only where JSON requires it, and fractional numbers in
// the shortest form that reads back to the same double ("14", not "14.0").
class SettingsJsonText
{
public:
    // Fails with ArgumentException for a number that JSON cannot hold (NaN, infinity),
    // rather than writing a file that would no longer read.
    static QByteArray Write(const Json& value);
};

} // namespace velmor
