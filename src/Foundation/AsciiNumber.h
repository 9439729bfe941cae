#pragma once

#include <QStringView>

#include <optional>

namespace velmor {

// A whole number written in ASCII digits only (no sign, no blanks, no other digits) that
// fits a signed 32-bit integer, as addresses and user input carry pull-request numbers;
// none for anything else.
std::optional<int> ParseAsciiInt32(QStringView text);

} // namespace velmor
