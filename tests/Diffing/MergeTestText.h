#pragma once

#include "Core/TextDocument.h"
#include "Core/TextEncoder.h"
#include "DiffTestSupport.h"
#include "common/Printers.h"

#include <QStringList>

#include <cctype>
#include <concepts>
#include <ostream>
#include <random>
#include <string>

namespace velmor::test {

// A document with one line per space-separated word, each ended by "\n": "a b c".
inline TextDocumentPtr WordLines(const char* words)
{
    return Lines(QString::fromUtf8(words).split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

// A row's sentence as a test name: its letters and digits only.
inline std::string SentenceName(const char* sentence)
{
    std::string name;
    for (const char* c = sentence; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    }
    return name;
}

// Lines joined with their own terminators.
inline QString JoinLines(const TextLines& lines)
{
    QString text;
    for (const TextLine& line : lines)
        text += line.Text + TextEncoder::Terminator(line.Ending);
    return text;
}

inline QString JoinLines(const TextDocumentPtr& document)
{
    return JoinLines(document->Lines());
}

// Random documents for property tests: short lines from a small alphabet, so that lines
// repeat, with every kind of ending; the last line may have none.
class RandomText
{
public:
    explicit RandomText(unsigned seed)
        : m_random(seed)
    {
    }

    int Below(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(m_random); }

    TextLine Line()
    {
        static const char* const texts[] = {"", "{", "}", "x = 1;", "return x;", "  call(a, b);", "int f()", "// note", "y++;", "\t z"};
        static const LineEnding endings[] = {LineEnding::LineFeed, LineEnding::LineFeed, LineEnding::CarriageReturnLineFeed,
                                             LineEnding::CarriageReturn};
        return {QString::fromLatin1(texts[Below(10)]), endings[Below(4)]};
    }

    std::vector<TextLine> Lines(int maxCount)
    {
        std::vector<TextLine> lines(static_cast<size_t>(Below(maxCount + 1)));
        for (TextLine& line : lines)
            line = Line();
        EndLast(lines);
        return lines;
    }

    // A few independent edits (replace, insert, delete runs of lines) of `lines`.
    std::vector<TextLine> Edit(std::vector<TextLine> lines, int edits)
    {
        for (int e = 0; e < edits; ++e) {
            const int at = Below(static_cast<int>(lines.size()) + 1);
            const int removed = std::min(Below(3), static_cast<int>(lines.size()) - at);
            lines.erase(lines.begin() + at, lines.begin() + at + removed);
            for (int added = Below(3); added > 0; --added)
                lines.insert(lines.begin() + at, Line());
        }
        for (size_t i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].Ending == LineEnding::None)
                lines[i].Ending = LineEnding::LineFeed;
        }
        EndLast(lines);
        return lines;
    }

    static TextDocumentPtr Document(std::vector<TextLine> lines)
    {
        return TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
    }

private:
    // Only the last line may lack an ending; give it none about a third of the time.
    void EndLast(std::vector<TextLine>& lines)
    {
        if (!lines.empty() && Below(3) == 0)
            lines.back().Ending = LineEnding::None;
    }

    std::mt19937 m_random;
};

} // namespace velmor::test

namespace velmor {

// Table rows print as their sentence in test listings.
template <typename Row>
    requires requires(const Row& row) { { row.Name } -> std::convertible_to<const char*>; }
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.Name;
}

} // namespace velmor
