#include "Foundation/Json.h"

namespace velmor {

Json ParseJson(const QByteArray& bytes)
{
    return Json::parse(bytes.cbegin(), bytes.cend(), nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
}

QByteArray WriteJson(const Json& value)
{
    // Texts come from QString::toUtf8, which never yields invalid UTF-8, so the strict
    // error handler cannot throw here.
    const std::string text = value.dump(2, ' ', /*ensure_ascii=*/false);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void FailJson(const QString& message)
{
    throw Json::type_error::create(302, message.toStdString(), nullptr);
}

Json JsonText(const QString& text)
{
    return text.toStdString();
}

Json JsonOptionalText(const std::optional<QString>& text)
{
    return text ? JsonText(*text) : Json(nullptr);
}

Json JsonOptionalInt32(const std::optional<int>& number)
{
    return number ? Json(*number) : Json(nullptr);
}

Json JsonTime(const TimePoint& time)
{
    return JsonText(JsonTimeText(time));
}

QString JsonTimeText(const TimePoint& time)
{
    // ToIsoString always writes seven fractional digits: "…:57.1200000+01:00".
    QString text = time.ToIsoString();
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        qsizetype end = dot + 8;
        while (end > dot + 1 && text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end == dot + 1)
            end = dot;
        text.remove(end, dot + 8 - end);
    }
    return text;
}

Json JsonOptionalTime(const std::optional<TimePoint>& time)
{
    return time ? JsonTime(*time) : Json(nullptr);
}

std::optional<std::int64_t> TryJsonInt64(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(number);
    }
    return std::nullopt;
}

std::optional<int> TryJsonInt32(const Json& value)
{
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        const auto number = value.get<std::int64_t>();
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return static_cast<int>(number);
    } else if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return static_cast<int>(number);
    }
    return std::nullopt;
}

} // namespace velmor
