/*
 * Turns version text into a value and back, and ranks two such values. Parsing cuts the text from
 * its end, first the build metadata and then the prerelease, until only the dotted numbers remain;
 * text that breaks a rule gives no version. Ranking goes through the three numbers first and only
 * then through the prerelease, one dot-separated identifier at a time. Both rest on the same
 * overflow-checked reading of digits.
 */
#include "Updates/ReleaseVersion.h"

#include <QHashFunctions>
#include <QStringList>

#include <limits>

namespace velmor {

namespace {

bool IsAsciiDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    // QChar::isDigit would also accept the digits of other scripts, which subtracting '0' does not
    // turn into values.
    for (const QChar character : text)
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return false;
    return true;
}

// The value of a run of ASCII digits (leading zeros allowed) if it is at most `limit`.
std::optional<qint64> DigitsValue(const QString& text, qint64 limit)
{
    if (!IsAsciiDigits(text))
        return std::nullopt;
    qint64 value = 0;
    for (const QChar character : text) {
        const int digit = character.unicode() - '0';
        // Tested before multiplying, so the value cannot overflow. With limit 2147483647 and value
        // 214748364, a digit 7 gives (limit - 7) / 10 = 214748364 and passes, while an 8 gives
        // 214748363 and fails.
        if (value > (limit - digit) / 10)
            return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

int Sign(qint64 value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Numbers compare by value and rank below text: 2 comes before 11, and both come before beta.
int CompareIdentifiers(const QString& left, const QString& right)
{
    constexpr qint64 limit = std::numeric_limits<qint64>::max();
    const std::optional<qint64> leftNumber = DigitsValue(left, limit);
    const std::optional<qint64> rightNumber = DigitsValue(right, limit);
    if (leftNumber && rightNumber)
        return *leftNumber < *rightNumber ? -1 : (*leftNumber > *rightNumber ? 1 : 0);
    if (leftNumber)
        return -1;
    if (rightNumber)
        return 1;
    return Sign(QString::compare(left, right, Qt::CaseSensitive));
}

} // namespace

ReleaseVersion::ReleaseVersion(int major, int minor, int patch, std::optional<QString> prerelease)
    : m_major(major)
    , m_minor(minor)
    , m_patch(patch)
    , m_prerelease(std::move(prerelease))
{
}

std::optional<ReleaseVersion> ReleaseVersion::TryParse(const QString& text)
{
    QString remaining = text.trimmed();
    if (remaining.isEmpty())
        return std::nullopt;
    // Build metadata goes first because it may hold a dash itself: 1.0.0+a-b has no prerelease.
    if (const qsizetype plus = remaining.indexOf(QLatin1Char('+')); plus >= 0)
        remaining.truncate(plus);
    std::optional<QString> prerelease;
    // The first dash starts the prerelease and later ones belong to it: 1.0.0-a-b gives a-b.
    if (const qsizetype dash = remaining.indexOf(QLatin1Char('-')); dash >= 0) {
        prerelease = remaining.mid(dash + 1);
        remaining.truncate(dash);
        if (prerelease->isEmpty())
            return std::nullopt;
        for (const QString& identifier : prerelease->split(QLatin1Char('.')))
            if (identifier.isEmpty())
                return std::nullopt;
    }
    const QStringList parts = remaining.split(QLatin1Char('.'));
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    // A missing patch stays 0, so 1.4 parses equal to 1.4.0.
    int numbers[3] = {0, 0, 0};
    for (qsizetype index = 0; index < parts.size(); ++index) {
        const std::optional<qint64> value = DigitsValue(parts[index], std::numeric_limits<int>::max());
        if (!value)
            return std::nullopt;
        numbers[index] = static_cast<int>(*value);
    }
    return ReleaseVersion(numbers[0], numbers[1], numbers[2], std::move(prerelease));
}

std::optional<UpdateChannel> ReleaseVersion::Channel() const
{
    if (!m_prerelease)
        return UpdateChannel::Stable;
    if (*m_prerelease == QLatin1String("beta"))
        return UpdateChannel::Beta;
    return std::nullopt;
}

int ReleaseVersion::CompareTo(const std::optional<ReleaseVersion>& other) const
{
    if (!other)
        return 1;
    for (const auto& [mine, theirs] : {std::pair{m_major, other->m_major}, std::pair{m_minor, other->m_minor},
                                       std::pair{m_patch, other->m_patch}})
        if (mine != theirs)
            return mine < theirs ? -1 : 1;
    // With equal numbers a prerelease ranks below its release: 1.4.0-beta comes before 1.4.0.
    if (!m_prerelease || !other->m_prerelease)
        return m_prerelease ? -1 : (other->m_prerelease ? 1 : 0);
    const QStringList mine = m_prerelease->split(QLatin1Char('.'));
    const QStringList theirs = other->m_prerelease->split(QLatin1Char('.'));
    for (qsizetype index = 0; index < std::min(mine.size(), theirs.size()); ++index)
        if (const int result = CompareIdentifiers(mine[index], theirs[index]); result != 0)
            return result;
    // The shared identifiers are equal here, so the longer list ranks higher: beta comes before
    // beta.1.
    return mine.size() < theirs.size() ? -1 : (mine.size() > theirs.size() ? 1 : 0);
}

QString ReleaseVersion::ToString() const
{
    QString text = QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
    if (m_prerelease)
        text += QLatin1Char('-') + *m_prerelease;
    return text;
}

size_t qHash(const ReleaseVersion& version, size_t seed)
{
    // Hashes the fields that equality compares, so equal versions hash alike.
    return qHashMulti(seed, version.Major(), version.Minor(), version.Patch(), version.Prerelease().value_or(QString()),
                      version.Prerelease().has_value());
}

} // namespace velmor
