/*
 * Decodes one character reference to text. Decode strips the ampersand and semicolon, then sends a
 * body that starts with # to DecodeNumber and any other to DecodeName, which searches a sorted
 * table. Input that is malformed or unknown comes back as written.
 */
#include "App/Controls/Model/Markdown/MarkdownEntities.h"

#include "App/Controls/Model/Markdown/MarkdownEntityTable.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace velmor::MarkdownEntities {
namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsDigit(QChar c, bool hex)
{
    return (c >= u'0' && c <= u'9') || (hex && ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')));
}

QString FromPoint(char32_t point)
{
    if (point == 0 || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF)
        point = Replacement;
    return QString::fromUcs4(&point, 1);
}

QString DecodeNumber(QStringView digits, int base)
{
    // Markdown allows at most 7 decimal or 6 hexadecimal digits, so this cannot overflow.
    char32_t point = 0;
    for (const QChar c : digits) {
        // Only digits that passed IsDigit arrive here, so whatever sorts above 9 is a letter: F
        // becomes f and gives 15.
        const int digit = c <= u'9' ? c.unicode() - '0' : c.toLower().unicode() - 'a' + 10;
        point = point * base + digit;
        // Seven digits can still pass the last code point: 9999999 ends here as U+FFFD.
        if (point > 0x10FFFF)
            return FromPoint(Replacement);
    }
    return FromPoint(point);
}

std::optional<QString> DecodeName(QStringView name)
{
    const QByteArray key = name.toLatin1();
    const MarkdownEntityTable::Entry* begin = MarkdownEntityTable::Entries;
    const MarkdownEntityTable::Entry* end = begin + MarkdownEntityTable::Count;
    // The binary search needs the table sorted in strcmp order, which is case-sensitive. It yields
    // the first name not below the key, so equality is checked afterwards.
    const auto* found = std::lower_bound(begin, end, key, [](const MarkdownEntityTable::Entry& entry, const QByteArray& wanted) {
        return std::strcmp(entry.Name, wanted.constData()) < 0;
    });
    if (found == end || key != found->Name)
        return std::nullopt;
    // A zero second point marks an entity of one code point.
    const int count = found->Points[1] == 0 ? 1 : 2;
    return QString::fromUcs4(found->Points, count);
}

} // namespace

QString Decode(QStringView entity)
{
    if (entity.size() < 3 || entity.front() != u'&' || entity.back() != u';')
        return entity.toString();
    const QStringView body = entity.mid(1, entity.size() - 2);
    if (body.startsWith(u'#')) {
        const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
        const QStringView digits = body.mid(hex ? 2 : 1);
        const bool valid = !digits.isEmpty() && digits.size() <= (hex ? 6 : 7)
            && std::all_of(digits.begin(), digits.end(), [hex](QChar c) { return IsDigit(c, hex); });
        return valid ? DecodeNumber(digits, hex ? 16 : 10) : entity.toString();
    }
    return DecodeName(body).value_or(entity.toString());
}

} // namespace velmor::MarkdownEntities
