/*
 * Builds named pairs of left and right texts as input for a diff. An entry pairs a name with a
 * closure, and the text is generated or read only when that closure runs, so assembling the list
 * stays cheap even for inputs of 200,000 lines. Generated pairs start as vectors of Line and
 * become bytes in Join; the random ones draw a left document from a TextMaker and derive the right
 * one from it with the same generator. The order and number of draws therefore shape all the text
 * that follows. Pairs from the fixtures folder skip Line and pass on the file's bytes as read.
 */
#include "RecordedDiffInputs.h"

#include "common/Fixtures.h"

#include <QDir>
#include <QStringList>

#include <random>

namespace velmor::test {
namespace {

// The ending is kept apart from the text so that an edit can change one and leave the other alone.
// Because it defaults to LF, `{text}` alone makes an ordinary line, and an empty ending stands for
// a last line left open.
struct Line
{
    QString Text;
    QByteArray Ending = "\n";
};

// Writes nothing between lines beyond their own endings, so a line with an empty ending anywhere
// but last would fuse with its successor. An empty vector gives empty bytes.
QByteArray Join(const std::vector<Line>& lines)
{
    QByteArray bytes;
    for (const Line& line : lines)
        bytes += line.Text.toUtf8() + line.Ending;
    return bytes;
}

// Code-like lines and edits of them, from one seed.
class TextMaker
{
public:
    explicit TextMaker(unsigned seed)
        : m_random(seed)
    {
    }

    // Takes the remainder of one raw draw, giving 0 to n - 1. `n` must be positive, since zero
    // would divide by zero. Each call uses up one draw, so adding or dropping a call anywhere
    // shifts the text made after it.
    int Below(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }

    QString Word()
    {
        static const char* const words[] = {"value", "count", "index", "left", "right", "result", "item", "name",
                                            "size",  "total", "buffer", "offset", "first", "second", "Next", "x"};
        // The bound has to match the length of `words`: a larger one would read past the array, a
        // smaller one would leave the last words unused.
        return QString::fromLatin1(words[Below(16)]);
    }

    QString Number() { return QString::number(Below(1000)); }

    QString NewLine()
    {
        // One line in eight is indented by a tab, the others by 0, 4, 8 or 12 spaces. The indent
        // is drawn before the kind of line, so it costs its draws even where the text ends up
        // without it.
        const QString indent = Below(8) == 0 ? QStringLiteral("\t") : QString(4 * Below(4), QLatin1Char(' '));
        switch (Below(9)) {
        case 0: return indent + QStringLiteral("int %1 = %2;").arg(Word(), Number());
        case 1: return indent + QStringLiteral("if (%1 > %2) {").arg(Word(), Number());
        case 2: return indent + QStringLiteral("}");
        // A wholly empty line: the indent already drawn is dropped. EditWithin must therefore cope
        // with a text of size 0.
        case 3: return QString();
        case 4: return indent + QStringLiteral("%1(%2, %3);").arg(Word(), Word(), Word());
        case 5: return indent + QStringLiteral("// %1 %2 %3").arg(Word(), Word(), Word());
        case 6: return indent + QStringLiteral("return %1;").arg(Word());
        // The umlaut and sharp s take two bytes each in UTF-8, and the emoji takes two UTF-16
        // units in a QString, which is why EditWithin has to look for surrogates.
        case 7: return indent + QStringLiteral("text = \"Grüße %1 \U0001F600 %2\";").arg(Word(), Number());
        default: return indent + QStringLiteral("%1.%2 = %3 + %4;").arg(Word(), Word(), Word(), Number());
        }
    }

    // A change within a line: a word inserted, characters removed, a number changed, or
    // white space moved (equal when white space is ignored).
    QString EditWithin(QString text)
    {
        // The + 1 lets the position fall behind the last character and keeps Below from getting 0
        // for an empty line.
        qsizetype at = Below(static_cast<int>(text.size()) + 1);
        // A position between the two halves of a surrogate pair would split the character there,
        // so it moves on to just behind the pair.
        if (at < text.size() && text[at].isLowSurrogate())
            ++at;
        switch (Below(4)) {
        case 0: return text.insert(at, QLatin1Char(' ') + Word());
        // Removes one to six UTF-16 units. QString cuts the count off at the end of the text, so
        // with `at` equal to the size nothing is removed and the line stays as it was.
        case 1: return text.remove(at, 1 + Below(6));
        case 2: return text + QStringLiteral(" + ") + Number();
        // Doubles every space, or puts one in front when the line has none, so this case changes
        // even an empty line.
        default: return text.contains(QLatin1Char(' ')) ? text.replace(QLatin1Char(' '), QStringLiteral("  ")) : QLatin1Char(' ') + text;
        }
    }

    // `count` lines drawn from a pool of `poolSize` distinct lines (every line new when 0).
    std::vector<Line> Document(int count, int poolSize)
    {
        // The pool is filled before the first line is picked. A small pool makes lines frequent:
        // 1500 lines from a pool of 8 use each entry about 190 times on average.
        std::vector<QString> pool;
        for (int i = 0; i < poolSize; ++i)
            pool.push_back(NewLine());
        std::vector<Line> lines;
        for (int i = 0; i < count; ++i)
            lines.push_back({poolSize > 0 ? pool[static_cast<size_t>(Below(poolSize))] : NewLine()});
        return lines;
    }

    // About `perMille` of the lines changed: edited within, inserted before, deleted, or
    // given another ending.
    std::vector<Line> Edit(const std::vector<Line>& left, int perMille)
    {
        std::vector<Line> right;
        for (const Line& line : left) {
            // A draw from 0 to 999 below `perMille` selects the line for a change, so 20 touches
            // about 2% of the lines and 900 about 90%.
            if (Below(1000) >= perMille) {
                right.push_back(line);
                continue;
            }
            // Of ten equally likely outcomes, four edit the text, two insert one to three lines,
            // two delete, one swaps the ending and one puts an unrelated line in place of the old
            // one.
            switch (Below(10)) {
            case 0: case 1: case 2: case 3: right.push_back({EditWithin(line.Text), line.Ending}); break;
            case 4: case 5:
                for (int n = 1 + Below(3); n > 0; --n)
                    right.push_back({NewLine()});
                right.push_back(line);
                break;
            // Deletes the line by pushing nothing to the right side.
            case 6: case 7: break;
            // The text stays the same and only the ending flips between LF and CR LF, giving a
            // file with mixed endings.
            case 8: right.push_back({line.Text, line.Ending == "\n" ? QByteArray("\r\n") : QByteArray("\n")}); break;
            default:
                right.push_back({NewLine()});
                break;
            }
        }
        return right;
    }

private:
    std::mt19937 m_random;
};

// The closure copies the parameters because it runs after this function has returned. It also
// seeds a new TextMaker on each call, so inputs share no generator state and can be made in any
// order.
RecordedDiffInput Random(const QString& name, unsigned seed, int lines, int poolSize, int perMille, bool lastLineOpen = false)
{
    return {name, [=] {
                TextMaker maker(seed);
                std::vector<Line> left = maker.Document(lines, poolSize);
                std::vector<Line> right = maker.Edit(left, perMille);
                // Done after Edit, so the right side keeps the ending it was given and only the
                // left text ends without one. The test for an empty vector comes first because
                // `back()` needs an element.
                if (lastLineOpen && !left.empty())
                    left.back().Ending.clear();
                return std::pair{Join(left), Join(right)};
            }};
}

// Wraps a maker of line vectors into one of bytes, so the callers can work with lines and leave
// the joining to this closure.
RecordedDiffInput Repetitive(const QString& name, std::function<std::pair<std::vector<Line>, std::vector<Line>>()> make)
{
    return {name, [make] {
                auto [left, right] = make();
                return std::pair{Join(left), Join(right)};
            }};
}

std::vector<Line> Numbered(const QString& prefix, int count)
{
    std::vector<Line> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back({prefix + QString::number(i)});
    return lines;
}

// `count` copies of one line against the same line interleaved with another.
RecordedDiffInput OneRepeatedLine(const QString& name, int count)
{
    // For a count of 20000, the left side is 20000 times "x" and the right side 10000 "x"
    // alternating with 10000 "y".
    return Repetitive(name, [count] {
        std::vector<Line> left(static_cast<size_t>(count), Line{QStringLiteral("x")});
        std::vector<Line> right;
        for (int i = 0; i < count; ++i)
            right.push_back({i % 2 == 0 ? QStringLiteral("x") : QStringLiteral("y")});
        return std::pair{left, right};
    });
}

// Two lines alternating (a b a b …) against the same two in another rhythm (a b b a b b …).
RecordedDiffInput AlternatingLines(const QString& name, int count)
{
    return Repetitive(name, [count] {
        std::vector<Line> left;
        std::vector<Line> right;
        // With a count of 6000 the left side holds 3000 of each line, the right side 2000 "a" and
        // 4000 "b".
        for (int i = 0; i < count; ++i) {
            left.push_back({i % 2 == 0 ? QStringLiteral("a") : QStringLiteral("b")});
            right.push_back({i % 3 == 0 ? QStringLiteral("a") : QStringLiteral("b")});
        }
        return std::pair{left, right};
    });
}

std::vector<RecordedDiffInput> RepetitiveInputs()
{
    std::vector<RecordedDiffInput> inputs;
    // Every common line far too frequent to anchor on: the Myers fall-back runs into its
    // cost limit again and again (at 200,000 lines in every large bisection).
    inputs.push_back(OneRepeatedLine(QStringLiteral("one-repeated-line"), 20000));
    inputs.push_back(OneRepeatedLine(QStringLiteral("one-repeated-line-200000"), 200000));
    // A line inserted after every line: every anchor is one line at the start of a long range.
    inputs.push_back(Repetitive(QStringLiteral("line-after-every-line"), [] {
        std::vector<Line> left = Numbered(QStringLiteral("line "), 3000);
        std::vector<Line> right;
        for (const Line& line : left) {
            right.push_back(line);
            right.push_back({QStringLiteral("inserted")});
        }
        return std::pair{left, right};
    }));
    inputs.push_back(AlternatingLines(QStringLiteral("alternating-two-lines"), 6000));
    inputs.push_back(AlternatingLines(QStringLiteral("alternating-lines-200000"), 200000));
    // A shared line 64 times (still an anchor) and 65 times (never one) between unique lines.
    for (const int repeats : {64, 65}) {
        // `repeats` is captured by value because the closure runs long after the loop variable is
        // gone.
        inputs.push_back(Repetitive(QStringLiteral("shared-line-%1-times").arg(repeats), [repeats] {
            std::vector<Line> left;
            std::vector<Line> right;
            // The numbered lines carry different prefixes on the two sides and never match, which
            // leaves "shared" as the only common line. It stands before its neighbour on the left
            // and after it on the right.
            for (int i = 0; i < repeats; ++i) {
                left.push_back({QStringLiteral("shared")});
                left.push_back({QStringLiteral("left %1").arg(i)});
                right.push_back({QStringLiteral("right %1").arg(i)});
                right.push_back({QStringLiteral("shared")});
            }
            return std::pair{left, right};
        }));
    }
    inputs.push_back(Repetitive(QStringLiteral("reversed"), [] {
        TextMaker maker(7);
        std::vector<Line> left = maker.Document(600, 40);
        return std::pair{left, std::vector<Line>(left.rbegin(), left.rend())};
    }));
    inputs.push_back(Repetitive(QStringLiteral("no-common-line"), [] {
        return std::pair{Numbered(QStringLiteral("left "), 700), Numbered(QStringLiteral("right "), 500)};
    }));
    inputs.push_back(Repetitive(QStringLiteral("blocks-swapped"), [] {
        TextMaker maker(11);
        std::vector<Line> left = maker.Document(400, 0);
        std::vector<Line> right(left.begin() + 300, left.end());
        right.insert(right.end(), left.begin() + 100, left.begin() + 300);
        right.insert(right.end(), left.begin(), left.begin() + 100);
        return std::pair{left, right};
    }));
    inputs.push_back(Repetitive(QStringLiteral("empty-against-lines"), [] {
        return std::pair{std::vector<Line>{}, Numbered(QStringLiteral("line "), 5)};
    }));
    return inputs;
}

std::vector<RecordedDiffInput> HistoryInputs()
{
    std::vector<RecordedDiffInput> inputs;
    for (const QString& group : {QStringLiteral("history"), QStringLiteral("anchor-order")}) {
        const QString folder = QStringLiteral("Diffing/") + group;
        // The folders are listed while the list of inputs is built, sorted by name so that the
        // order does not depend on the file system. A missing folder gives an empty list and thus
        // no inputs.
        const QStringList names = QDir(FixturesFolder() + QLatin1Char('/') + folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            // The group goes into the name so that folders of the same name in both groups stay
            // distinct. The files themselves are read only when the closure runs.
            inputs.push_back({group + QLatin1Char('-') + name, [folder, name] {
                                  return std::pair{ReadFixture(folder + QLatin1Char('/') + name + QStringLiteral("/left.txt")),
                                                   ReadFixture(folder + QLatin1Char('/') + name + QStringLiteral("/right.txt"))};
                              }});
        }
    }
    return inputs;
}

} // namespace

std::vector<RecordedDiffInput> RecordedDiffInputs()
{
    // The numbers are seed, line count, pool size and changes per thousand lines: the first entry
    // has 2000 fresh lines, of which about 40 are changed. The recorded test finds its expected
    // answer by the name, so renaming an entry or altering its numbers calls for a new record.
    std::vector<RecordedDiffInput> inputs = {
        Random(QStringLiteral("random-unique-sparse"), 1, 2000, 0, 20),
        Random(QStringLiteral("random-unique-dense"), 2, 400, 0, 300),
        Random(QStringLiteral("random-pool-400"), 3, 3000, 400, 40),
        Random(QStringLiteral("random-pool-40"), 4, 2000, 40, 60),
        Random(QStringLiteral("random-pool-8"), 5, 1500, 8, 80),
        Random(QStringLiteral("random-pool-3"), 6, 800, 3, 150),
        Random(QStringLiteral("random-open-last-line"), 7, 300, 30, 100, true),
        Random(QStringLiteral("random-small"), 8, 40, 10, 250),
        Random(QStringLiteral("random-rewritten"), 9, 500, 60, 900),
        Random(QStringLiteral("random-pool-2"), 10, 6000, 2, 300),
    };
    // Both functions have the same signature, so one loop can call them through pointers and move
    // their results behind the random inputs.
    for (auto* group : {&RepetitiveInputs, &HistoryInputs}) {
        for (RecordedDiffInput& input : (*group)())
            inputs.push_back(std::move(input));
    }
    return inputs;
}

} // namespace velmor::test
