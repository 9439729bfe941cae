/*
 * Turns a JSON value into text by walking it recursively: AppendValue lays out objects and arrays,
 * and hands leaves and object keys to AppendScalar. The whole walk appends to one string, which
 * Write copies into the result at the end. A number that is refused therefore throws before any
 * bytes are returned.
 */
#include "App/Settings/SettingsJsonText.h"

#include "Foundation/ArgumentException.h"

#include <charconv>
#include <cmath>

namespace velmor {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr int IndentWidth = 2;

void AppendScalar(std::string& text, const Json& value)
{
    // The library's own dump would write 14.0 for 14 and null for NaN, so floating-point numbers
    // take their own path.
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number))
            throw ArgumentException(QStringLiteral("A settings value is not a finite number, so the settings were not written."),
                                    QStringLiteral("value"));
        // Shortest round-trip form, fixed or exponent notation, whichever is shorter.
        char buffer[32];
        // The longest shortest-form double, such as -2.2250738585072014e-308, has 24 characters,
        // so the buffer holds any result.
        const std::to_chars_result result = std::to_chars(std::begin(buffer), std::end(buffer), number);
        text.append(buffer, result.ptr);
        return;
    }
    // Bytes that are not valid UTF-8 become the replacement character instead of making dump
    // throw.
    text += value.dump(-1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

void AppendValue(std::string& text, const Json& value, int depth)
{
    const bool isObject = value.is_object();
    if (!isObject && !value.is_array()) {
        AppendScalar(text, value);
        return;
    }
    // Without this case an empty container would be spread over two lines.
    if (value.empty()) {
        text += isObject ? "{}" : "[]";
        return;
    }
    text += isObject ? '{' : '[';
    // Members sit one level deeper than their closing bracket: at depth 1 they get 4 spaces and
    // the bracket gets 2.
    const std::string innerIndent(static_cast<size_t>((depth + 1) * IndentWidth), ' ');
    bool first = true;
    for (const auto& item : value.items()) {
        if (!first)
            text += ',';
        first = false;
        text += LineEnd;
        text += innerIndent;
        if (isObject) {
            // Wrapping the key as a JSON string gives it the same quotes and escapes as a text
            // value.
            AppendScalar(text, Json(item.key()));
            text += ": ";
        }
        AppendValue(text, item.value(), depth + 1);
    }
    text += LineEnd;
    text.append(static_cast<size_t>(depth * IndentWidth), ' ');
    text += isObject ? '}' : ']';
}

} // namespace

QByteArray SettingsJsonText::Write(const Json& value)
{
    std::string text;
    AppendValue(text, value, 0);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace velmor
