/*
 * Rewrites a pattern's text for the ways the tokenizer uses it. The constructor replaces \z once
 * and notes whether anchors or back-references occur; WithAnchors and ResolveBackReferences then
 * derive new text from the stored source without changing it. All three walk the text in the same
 * way, taking a backslash and the character after it as one unit, so that an escaped backslash is
 * never mistaken for the start of an anchor or a reference.
 */
#include "Review/TextMate/RegexSource.h"

#include <cctype>
#include <cstring>

namespace velmor::textmate {
namespace {

// U+FFFF in UTF-8: a character no line contains, so an anchor replaced by it never holds.
constexpr const char* Impossible = "\xEF\xBF\xBF";

// Every line is matched with a "\n" appended, so "end of text" must not match before it
// nor after it: \z becomes an end of line that is neither followed nor preceded by \n.
constexpr const char* EndOfText = "$(?!\\n)(?<!\\n)";

} // namespace

RegexSource::RegexSource(std::string source)
{
    std::string output;
    output.reserve(source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char ch = source[i];
        if (ch == '\\' && i + 1 < source.size()) {
            const char next = source[i + 1];
            // For example, foo\z becomes foo$(?!\n)(?<!\n).
            if (next == 'z') {
                output += EndOfText;
                ++i;
                continue;
            }
            if (next == 'A' || next == 'G')
                m_hasAnchor = true;
            else if (std::isdigit(static_cast<unsigned char>(next)))
                m_hasBackReferences = true;
            output += ch;
            output += next;
            ++i;
            continue;
        }
        output += ch;
    }
    m_source = std::move(output);
}

std::string RegexSource::WithAnchors(bool allowA, bool allowG) const
{
    // Nothing to replace, so the source is returned as it is.
    if (!m_hasAnchor || (allowA && allowG))
        return m_source;
    std::string output;
    output.reserve(m_source.size() + 8);
    for (std::size_t i = 0; i < m_source.size(); ++i) {
        const char ch = m_source[i];
        if (ch == '\\' && i + 1 < m_source.size()) {
            const char next = m_source[i + 1];
            // With allowG false, \Gfoo becomes U+FFFF followed by foo, which can match nowhere.
            if ((next == 'A' && !allowA) || (next == 'G' && !allowG))
                output += Impossible;
            else {
                output += ch;
                output += next;
            }
            ++i;
            continue;
        }
        output += ch;
    }
    return output;
}

// `match` must come from a search of `line`, as its byte offsets are used to cut the captured
// text. With group 1 holding "a.b", the source ^\1$ becomes ^a\.b$.
std::string RegexSource::ResolveBackReferences(const OnigLine& line, const OnigMatch& match) const
{
    // White space and # are included because extended mode would otherwise ignore them or start a
    // comment.
    static const char* const special = "-\\{}*+?|^$.,[]()# \t\n\r\f\v";
    std::string output;
    output.reserve(m_source.size() + 16);
    for (std::size_t i = 0; i < m_source.size(); ++i) {
        const char ch = m_source[i];
        if (ch == '\\' && i + 1 < m_source.size() && std::isdigit(static_cast<unsigned char>(m_source[i + 1]))) {
            std::size_t j = i + 1;
            int group = 0;
            // All following digits are taken, so \12 is group 12 and not group 1 followed by "2".
            while (j < m_source.size() && std::isdigit(static_cast<unsigned char>(m_source[j])))
                group = group * 10 + (m_source[j++] - '0');
            std::string captured;
            // A group that does not exist or took no part is replaced by nothing.
            if (group < static_cast<int>(match.Starts.size()) && match.Starts[static_cast<std::size_t>(group)] >= 0) {
                const auto index = static_cast<std::size_t>(group);
                captured = line.Bytes().substr(static_cast<std::size_t>(match.Starts[index]),
                                               static_cast<std::size_t>(match.Ends[index] - match.Starts[index]));
            }
            for (const char c : captured) {
                // strchr also finds the terminating null, so a null character in the text is
                // excluded explicitly.
                if (std::strchr(special, c) && c != '\0')
                    output += '\\';
                output += c;
            }
            // The loop's own increment then moves on to the first character after the digits.
            i = j - 1;
            continue;
        }
        if (ch == '\\' && i + 1 < m_source.size()) {
            output += ch;
            output += m_source[i + 1];
            ++i;
            continue;
        }
        output += ch;
    }
    return output;
}

} // namespace velmor::textmate
