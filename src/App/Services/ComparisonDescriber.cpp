/*
 * Builds the short texts around a diff from a finished FileComparison. Describe joins encoding and
 * line-ending parts through AddPart, while the two summaries combine sizes from the documents with
 * facts from the change. Small helpers format numbers with fixed separators and treat a missing
 * document as zero length and zero lines. No state is kept between calls.
 */
#include "App/Services/ComparisonDescriber.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace velmor {

namespace {

constexpr std::int64_t Kibibyte = 1024;
constexpr std::int64_t Mebibyte = 1024 * 1024;
constexpr qsizetype AbbreviatedLength = 8;

// "0.#": at most one decimal, halves rounded away from zero (1,280 bytes are 1.3 KB),
// no trailing ".0".
QString OneDecimal(double value)
{
    // Works in whole tenths: 1.5 becomes 15, and 1.96 becomes 20, which the next test prints as
    // "2" instead of "2.0".
    const double tenths = std::floor(value * 10.0 + 0.5);
    if (std::fmod(tenths, 10.0) == 0.0)
        return QString::number(static_cast<std::int64_t>(tenths / 10.0));
    return QString::number(tenths / 10.0, 'f', 1);
}

// "N0": the number with "," between groups of three digits.
QString Grouped(std::int64_t value)
{
    const QString digits = QString::number(value < 0 ? -value : value);
    QString result;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: for 1234567 that
        // is before the digits at index 1 and 4, giving "1,234,567". The test for i > 0 keeps
        // 123456 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += u',';
        result += digits.at(i);
    }
    return value < 0 ? u'-' + result : result;
}

qsizetype LineCount(const TextDocumentPtr& document)
{
    return document ? static_cast<qsizetype>(document->Lines().size()) : 0;
}

std::int64_t LengthOf(const TextDocumentPtr& document)
{
    return document ? document->Length() : 0;
}

// An absent version and a version without an object id both come out as no id.
std::optional<QString> ObjectIdOf(const std::optional<FileVersion>& version)
{
    return version ? version->ObjectId : std::nullopt;
}

} // namespace

// Each unit starts exactly at its bound: 1023 gives "1023 B", 1024 gives "1 KB" and 1048576 gives
// "1 MB".
QString ComparisonDescriber::Size(std::int64_t bytes)
{
    if (bytes < Kibibyte)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < Mebibyte)
        return OneDecimal(static_cast<double>(bytes) / Kibibyte) + QStringLiteral(" KB");
    return OneDecimal(static_cast<double>(bytes) / Mebibyte) + QStringLiteral(" MB");
}

QString ComparisonDescriber::Encoding(const TextDocument& document)
{
    if (!document.Encoding())
        return {};
    // Tested before the name lookup, so that the fallback is shown as such and not under the name
    // of its encoding.
    if (document.IsLatin1Fallback())
        return QStringLiteral("Latin-1 (not valid UTF-8)");
    // The plain names "utf-16" and "utf-32" stand for the little-endian forms; only the big-endian
    // ones carry a suffix. A name not listed here is shown in upper case.
    const QString webName = document.Encoding()->WebName();
    QString name;
    if (webName == QLatin1String("utf-8"))
        name = QStringLiteral("UTF-8");
    else if (webName == QLatin1String("utf-16"))
        name = QStringLiteral("UTF-16 LE");
    else if (webName == QLatin1String("utf-16BE"))
        name = QStringLiteral("UTF-16 BE");
    else if (webName == QLatin1String("utf-32"))
        name = QStringLiteral("UTF-32 LE");
    else if (webName == QLatin1String("utf-32BE"))
        name = QStringLiteral("UTF-32 BE");
    else
        name = webName.toUpper();
    if (document.HasByteOrderMark())
        name += QStringLiteral(" BOM");
    return name;
}

// Collects the distinct endings in a set. Lines without a terminator, such as a last line that
// ends with the file, are skipped, so they do not turn an LF file into a mixed one.
QString ComparisonDescriber::LineEndings(const TextDocument& document)
{
    std::set<LineEnding> endings;
    for (const TextLine& line : document.Lines()) {
        if (line.Ending != LineEnding::None)
            endings.insert(line.Ending);
        // A second kind settles the answer, so the remaining lines need no look.
        if (endings.size() > 1)
            return QStringLiteral("Mixed");
    }
    if (endings.empty())
        return {};
    switch (*endings.begin()) {
    case LineEnding::LineFeed: return QStringLiteral("LF");
    case LineEnding::CarriageReturnLineFeed: return QStringLiteral("CRLF");
    case LineEnding::CarriageReturn: return QStringLiteral("CR");
    case LineEnding::None: break;
    }
    return {};
}

// An empty string means not known. "UTF-8" against "UTF-8 BOM" goes through the format, equal
// values appear once, and two unknown values add nothing, which keeps stray separators out of the
// joined text.
void ComparisonDescriber::AddPart(QStringList& parts, const QString& left, const QString& right,
                                  const std::function<QString(const QString&, const QString&)>& format)
{
    if (!left.isEmpty() && !right.isEmpty() && left != right) {
        parts.append(format(left, right));
        return;
    }
    const QString& known = left.isEmpty() ? right : left;
    if (!known.isEmpty())
        parts.append(known);
}

QString ComparisonDescriber::Describe(const FileComparison& comparison)
{
    if (comparison.Kind == ComparisonKind::Binary || comparison.Kind == ComparisonKind::Image)
        return {};
    // A missing side is described as the empty document, so both sides can go through the same
    // calls.
    const TextDocument& left = comparison.Left ? *comparison.Left : *TextDocument::Empty();
    const TextDocument& right = comparison.Right ? *comparison.Right : *TextDocument::Empty();
    QStringList parts;
    AddPart(parts, Encoding(left), Encoding(right),
            [](const QString& l, const QString& r) { return l + QStringLiteral(" → ") + r; });
    AddPart(parts, LineEndings(left), LineEndings(right),
            [](const QString& l, const QString& r) { return QStringLiteral("Line endings ") + l + QStringLiteral(" → ") + r; });
    return parts.join(QStringLiteral(" · "));
}

// Whether a side exists is read from the change and not from the documents, because FileComparer
// creates a placeholder of length 0 for a missing side too. An added file of 1536 bytes gives
// "added, 1.5 KB".
QString ComparisonDescriber::BinarySummary(const FileComparison& comparison)
{
    const FileChange& change = comparison.Change;
    QString sizes;
    if (!change.Old)
        sizes = QStringLiteral("added, ") + Size(LengthOf(comparison.Right));
    else if (!change.New)
        sizes = QStringLiteral("deleted, was ") + Size(LengthOf(comparison.Left));
    else
        sizes = Size(LengthOf(comparison.Left)) + QStringLiteral(" → ") + Size(LengthOf(comparison.Right));

    // Ids are optional on each side: two are joined by an arrow, one stands alone, and with none
    // the text ends after the sizes.
    const std::optional<QString> a = Abbreviate(ObjectIdOf(change.Old));
    const std::optional<QString> b = Abbreviate(ObjectIdOf(change.New));
    QString ids;
    if (a && b)
        ids = QStringLiteral(" · ") + *a + QStringLiteral(" → ") + *b;
    else if (a || b)
        ids = QStringLiteral(" · ") + (a ? *a : *b);
    return QStringLiteral("Binary file changed · ") + sizes + ids;
}

// Size and line count are each the larger of the two sides, so they may come from different sides.
// Checking only the left document for a placeholder is enough, because FileComparer makes
// placeholders for both sides or for neither. A comparison stopped by the byte limit reads "Large
// file (25 MB) is not diffed automatically."; one stopped by the line limit also has a part such
// as ", 600,000 lines".
QString ComparisonDescriber::TooLargeSummary(const FileComparison& comparison)
{
    const QString size = Size(std::max(LengthOf(comparison.Left), LengthOf(comparison.Right)));
    QString lines;
    // Placeholders (a side over the byte limit) have no line count to show.
    if (!(comparison.Left && comparison.Left->IsBinary()))
        lines = QStringLiteral(", ") + Grouped(std::max(LineCount(comparison.Left), LineCount(comparison.Right)))
                + QStringLiteral(" lines");
    return QStringLiteral("Large file (") + size + lines + QStringLiteral(") is not diffed automatically.");
}

// A text of exactly 8 characters is returned whole, and an absent value stays absent, which
// BinarySummary relies on to leave the id out.
std::optional<QString> ComparisonDescriber::Abbreviate(const std::optional<QString>& text)
{
    if (text && text->size() > AbbreviatedLength)
        return text->left(AbbreviatedLength);
    return text;
}

} // namespace velmor
