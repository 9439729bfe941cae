#include "Foundation/Json.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmor {

namespace {

// Builds a Json value from the parser's events in time linear in the text. The library's
// own builder looks a new member's name up in the object's list of members before adding
// it, so an object of n members costs n²/2 comparisons (seconds for 100,000 members).
// This one appends, and finds a repeated name through an index made only for objects
// large enough to need one. A repeated name keeps its first place and takes the last
// value, exactly as the library's builder does.
class LinearJsonBuilder
{
public:
    explicit LinearJsonBuilder(Json& root)
        : m_root(root)
    {
    }

    bool null() { return Value(nullptr); }
    bool boolean(bool value) { return Value(value); }
    bool number_integer(Json::number_integer_t value) { return Value(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return Value(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return Value(value); }
    bool string(Json::string_t& value) { return Value(std::move(value)); }
    bool binary(Json::binary_t& value) { return Value(std::move(value)); }

    bool start_object(std::size_t)
    {
        m_stack.push_back({Place(Json::value_t::object), {}});
        return true;
    }

    bool key(Json::string_t& name)
    {
        Level& level = m_stack.back();
        // The member list itself, past ordered_map's searching accessors.
        Json::object_t::Container& members = level.Container->get_ref<Json::object_t&>();
        if (members.size() >= IndexFrom && level.Index.empty()) {
            level.Index.reserve(members.size() * 2);
            for (std::size_t i = 0; i < members.size(); ++i)
                level.Index.emplace(members[i].first, i);
        }
        std::optional<std::size_t> found;
        if (!level.Index.empty()) {
            if (const auto hit = level.Index.find(name); hit != level.Index.end())
                found = hit->second;
        } else {
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (members[i].first == name) {
                    found = i;
                    break;
                }
            }
        }
        if (found) {
            m_member = &members[*found].second;
            return true;
        }
        if (!level.Index.empty())
            level.Index.emplace(name, members.size());
        members.emplace_back(std::move(name), nullptr);
        m_member = &members.back().second;
        return true;
    }

    bool end_object()
    {
        m_stack.pop_back();
        return true;
    }

    bool start_array(std::size_t)
    {
        m_stack.push_back({Place(Json::value_t::array), {}});
        return true;
    }

    bool end_array()
    {
        m_stack.pop_back();
        return true;
    }

    template <typename Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& failure)
    {
        throw failure;
    }

private:
    // Objects with fewer members are searched member by member.
    static constexpr std::size_t IndexFrom = 16;

    struct Level
    {
        Json* Container;
        std::unordered_map<std::string, std::size_t> Index;
    };

    template <typename V>
    bool Value(V&& value)
    {
        Place(std::forward<V>(value));
        return true;
    }

    // Puts a value where the text has it: the root, the next item of an array, or the
    // member whose name came last. Containers are never moved while they are filled,
    // since only their innermost open one grows.
    template <typename V>
    Json* Place(V&& value)
    {
        if (m_stack.empty()) {
            m_root = Json(std::forward<V>(value));
            return &m_root;
        }
        Json* container = m_stack.back().Container;
        if (container->is_array()) {
            Json::array_t& items = container->get_ref<Json::array_t&>();
            items.emplace_back(std::forward<V>(value));
            return &items.back();
        }
        *m_member = Json(std::forward<V>(value));
        return m_member;
    }

    Json& m_root;
    std::vector<Level> m_stack;
    Json* m_member = nullptr;
};

} // namespace

Json ParseJson(const QByteArray& bytes)
{
    Json root;
    LinearJsonBuilder builder(root);
    Json::sax_parse(bytes.cbegin(), bytes.cend(), &builder, nlohmann::json::input_format_t::json, /*strict=*/true,
                    /*ignore_comments=*/false);
    return root;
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
