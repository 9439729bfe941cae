/*
 * Picks the header text for a hunk by scanning upwards from its first line. Find measures the
 * indent of the first non-blank line at or below that point, then returns the nearest earlier line
 * that passes IsDeclarationLike and lies further left, trimmed and cut to length by Shorten. The
 * one piece of state is the constant keyword set, built on first use.
 */
#include "Diffing/HunkContext.h"

#include "Diffing/TextChars.h"

#include <QSet>

#include <algorithm>

namespace velmor {
namespace {

// First words of statements, which never name an enclosing declaration.
const QSet<QStringView>& StatementKeywords()
{
    // The views point at string literals, which live as long as the program, so the static set may
    // keep them.
    static const QSet<QStringView> keywords = {
        u"if",     u"else",     u"elif",  u"for",     u"foreach", u"while", u"do",    u"try",
        u"catch",  u"except",   u"finally", u"switch", u"case",   u"default", u"return", u"break",
        u"continue", u"lock",   u"await", u"yield",   u"throw",   u"with",  u"unsafe", u"checked",
    };
    return keywords;
}

} // namespace

std::optional<QString> HunkContext::Find(const TextLines& lines, int start)
{
    const int count = static_cast<int>(lines.size());
    if (start <= 0 || start > count)
        return std::nullopt;
    // Stays zero when nothing but blank lines follow. Zero switches off the indent test below, so
    // the nearest declaration-like line wins at any depth.
    int referenceIndent = 0;
    for (int i = start; i < count; ++i) {
        const QStringView text = lines.TextOf(static_cast<size_t>(i));
        if (!TextChars::IsBlank(text)) {
            referenceIndent = Indent(text);
            break;
        }
    }
    const int lowest = std::max(0, start - MaxLinesSearched);
    for (int i = start - 1; i >= lowest; --i) {
        const QStringView text = lines.TextOf(static_cast<size_t>(i));
        if (TextChars::IsBlank(text) || !IsDeclarationLike(text))
            continue;
        if (referenceIndent != 0 && Indent(text) >= referenceIndent)
            continue;
        return Shorten(TextChars::Trim(text));
    }
    return std::nullopt;
}

bool HunkContext::IsDeclarationLike(QStringView line)
{
    const QStringView text = TextChars::Trim(line);
    if (text.isEmpty())
        return false;
    const char16_t first = text.front().unicode();
    if (!TextChars::IsLetter(first) && first != u'$' && first != u'_')
        return false;
    if (text.endsWith(u',') || text.endsWith(u';'))
        return false;
    qsizetype wordEnd = 0;
    while (wordEnd < text.size()) {
        const char16_t c = text[wordEnd].unicode();
        if (c != u'_' && !TextChars::IsLetterOrDigit(c))
            break;
        ++wordEnd;
    }
    // The word is compared whole and by case: "iffy" passes where "if(x)" fails. A leading "$"
    // gives an empty word, which is no keyword.
    return !StatementKeywords().contains(text.first(wordEnd));
}

int HunkContext::Indent(QStringView text)
{
    int indent = 0;
    for (QChar c : text) {
        if (c == u' ')
            indent += 1;
        else if (c == u'\t')
            indent += TabWidth - indent % TabWidth;
        else
            break;
    }
    return indent;
}

QString HunkContext::Shorten(QStringView text)
{
    if (text.size() <= MaxLength)
        return text.toString();
    qsizetype kept = MaxLength - 1;
    // A character outside the BMP at the cut goes whole: half a pair is not text.
    if (text[kept - 1].isHighSurrogate() && text[kept].isLowSurrogate())
        --kept;
    return text.first(kept).toString() + QChar(0x2026);
}

} // namespace velmor
