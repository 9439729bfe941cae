/*
 * Parses JSON bytes into a RapidJSON document and reads typed values out of its objects. The
 * constructor passes the text through ParsableText, while a JsonTreeObjectReader wraps one object
 * of the result and finds its members by Member. Readers keep a reference to the object and hand
 * out pointers into the document, so the JsonTree must outlive both. The Optional getters treat
 * null like a missing member; Int32, Bool and Time accept only the missing one and fail on null.
 */
#include "Foundation/JsonTree.h"

#include <rapidjson/error/en.h>

#include <cstring>

namespace velmor {

JsonTree::JsonTree(const QByteArray& bytes)
{
    const std::string_view text = ParsableText(bytes);
    // Parse copies the strings into the document, so the tree does not need the input bytes
    // afterwards. The iterative flag keeps nesting off the call stack while parsing, so deeply
    // nested input cannot overflow it there.
    m_document.Parse<ParseFlags>(text.data(), text.size());
    if (m_document.HasParseError()) {
        throw Json::parse_error::create(101, m_document.GetErrorOffset(),
                                        std::string("syntax error: ") + rapidjson::GetParseError_En(m_document.GetParseError()), nullptr);
    }
}

std::string_view JsonTree::ParsableText(const QByteArray& bytes)
{
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // The view borrows the bytes and is valid only while they live unchanged; 10 bytes with a mark
    // give a view of 7.
    return std::string_view(bytes.constData() + start, static_cast<size_t>(bytes.size() - start));
}

JsonTreeObjectReader::JsonTreeObjectReader(const JsonTreeValue& value, const char* what)
    : m_object(value)
{
    if (!value.IsObject())
        FailJson(QStringLiteral("A %1 must be a JSON object.").arg(QLatin1String(what)));
}

const JsonTreeValue* JsonTreeObjectReader::Member(const char* name) const
{
    // From the end: a name given twice keeps its last value, as Json does.
    const size_t length = std::strlen(name);
    for (auto it = m_object.MemberEnd(); it != m_object.MemberBegin();) {
        --it;
        if (it->name.GetStringLength() == length && std::memcmp(it->name.GetString(), name, length) == 0)
            return &it->value;
    }
    return nullptr;
}

QString JsonTreeObjectReader::Text(const char* name) const
{
    // Null gives an empty string here, as a missing member does.
    return OptionalText(name).value_or(QString());
}

std::optional<QString> JsonTreeObjectReader::OptionalText(const char* name) const
{
    const JsonTreeValue* member = Member(name);
    if (!member || member->IsNull())
        return std::nullopt;
    if (!member->IsString())
        FailMember(name, "a string");
    return ToText(*member);
}

int JsonTreeObjectReader::Int32(const char* name) const
{
    const JsonTreeValue* member = Member(name);
    if (!member)
        return 0;
    const std::optional<int> number = TryInt32(*member);
    if (!number)
        FailMember(name, "a whole number");
    return *number;
}

std::optional<int> JsonTreeObjectReader::OptionalInt32(const char* name) const
{
    const JsonTreeValue* member = Member(name);
    if (!member || member->IsNull())
        return std::nullopt;
    // Missing and null are already handled, so a 0 from Int32 is a real 0 in the JSON.
    return Int32(name);
}

bool JsonTreeObjectReader::Bool(const char* name) const
{
    const JsonTreeValue* member = Member(name);
    if (!member)
        return false;
    if (!member->IsBool())
        FailMember(name, "true or false");
    return member->GetBool();
}

TimePoint JsonTreeObjectReader::Time(const char* name) const
{
    const JsonTreeValue* member = Member(name);
    if (!member)
        return TimePoint();
    // Stays empty for a value that is not a string, so a wrong type and an unreadable time share
    // one failure.
    std::optional<TimePoint> time;
    if (member->IsString())
        time = TimePoint::TryParse(ToText(*member));
    if (!time)
        FailMember(name, "a point in time in ISO 8601 form");
    return *time;
}

std::optional<TimePoint> JsonTreeObjectReader::OptionalTime(const char* name) const
{
    const JsonTreeValue* member = Member(name);
    if (!member || member->IsNull())
        return std::nullopt;
    return Time(name);
}

const JsonTreeValue* JsonTreeObjectReader::OptionalObject(const char* name) const
{
    const JsonTreeValue* member = Member(name);
    if (!member || member->IsNull())
        return nullptr;
    if (!member->IsObject())
        FailMember(name, "an object");
    return member;
}

const JsonTreeValue* JsonTreeObjectReader::OptionalArray(const char* name) const
{
    const JsonTreeValue* member = Member(name);
    if (!member || member->IsNull())
        return nullptr;
    if (!member->IsArray())
        FailMember(name, "an array");
    return member;
}

std::optional<int> JsonTreeObjectReader::TryInt32(const JsonTreeValue& value)
{
    // Holds only for numbers written as integers that fit: 2147483647 passes, 2147483648 and 1.0
    // do not.
    if (value.IsInt())
        return value.GetInt();
    return std::nullopt;
}

// Declared as not returning, which lets callers dereference their pointer or optional right after
// the check.
void JsonTreeObjectReader::FailMember(const char* name, const char* expected)
{
    FailJson(QStringLiteral("The member \"%1\" must be %2.").arg(QLatin1String(name), QLatin1String(expected)));
}

QString JsonTreeObjectReader::ToText(const JsonTreeValue& value)
{
    const char* const bytes = value.GetString();
    const auto size = static_cast<qsizetype>(value.GetStringLength());
    // RapidJSON stores a lone low surrogate escape as its three-byte form, ED B2 80 to
    // ED B3 BF; the input itself cannot hold those bytes, which are not valid UTF-8.
    if (std::memchr(bytes, 0xED, static_cast<size_t>(size)) == nullptr)
        return QString::fromUtf8(bytes, size);
    const auto* const s = reinterpret_cast<const unsigned char*>(bytes);
    QString text;
    // Start of the bytes not yet converted; everything before it is already in the text.
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i + 2 < size; ++i) {
        // ED also begins ordinary characters, such as ED 95 9C for U+D55C; those stay in the plain
        // run for fromUtf8.
        if (s[i] != 0xED || (s[i + 1] != 0xB2 && s[i + 1] != 0xB3) || (s[i + 2] & 0xC0) != 0x80)
            continue;
        text += QString::fromUtf8(bytes + plainFrom, i - plainFrom);
        // Puts the low bits of the last two bytes back together: ED B2 80 gives 0xDC00 | 0x80 |
        // 0x00, which is 0xDC80.
        text += QChar(static_cast<char16_t>(0xDC00 | ((s[i + 1] & 0x03) << 6) | (s[i + 2] & 0x3F)));
        plainFrom = i + 3;
        // Together with the loop's own step this passes all three bytes of the escape.
        i += 2;
    }
    text += QString::fromUtf8(bytes + plainFrom, size - plainFrom);
    return text;
}

} // namespace velmor
