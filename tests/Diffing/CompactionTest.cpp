// Single-block insertions and deletions slide to the place git puts them. Each case folder
// under tests/fixtures/Diffing/compaction holds the two texts and git's hunk headers,
// recorded once by record.sh in that folder; compaction-random.json holds seeded random
// cases with git's answers, recorded once by record-random-compaction.py.
#include "DiffTestSupport.h"
#include "common/Fixtures.h"

#include "Diffing/TextDiffer.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace velmor {
namespace {

TEST(Compaction, SlidesSingleBlocksWhereGitDoes)
{
    const QDir root(test::FixturesFolder() + QStringLiteral("/Diffing/compaction"));
    const QStringList cases = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // A wrong fixture path gives an empty list, and the loop would then pass without testing
    // anything.
    ASSERT_FALSE(cases.isEmpty());
    for (const QString& name : cases) {
        const auto read = [&name](const char* file) {
            return test::ReadFixture(QStringLiteral("Diffing/compaction/%1/%2").arg(name, QLatin1String(file)));
        };
        const QString title = QString::fromUtf8(read("name.txt")).trimmed();
        const TextDocumentPtr left = TextDecoder::Decode(read("left.txt"));
        const TextDocumentPtr right = TextDecoder::Decode(read("right.txt"));
        const QStringList expected = QString::fromUtf8(read("expected.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The mere presence of a file named "ignore-whitespace" in the case folder switches the
        // mode; its content is not read.
        const WhitespaceMode whitespace =
            QFile::exists(root.filePath(name + QStringLiteral("/ignore-whitespace"))) ? WhitespaceMode::IgnoreAll : WhitespaceMode::Exact;
        // Both algorithms are held to the same expected.txt, so a case belongs here only if they
        // agree on its hunks.
        for (const DiffAlgorithmKind algorithm : {DiffAlgorithmKind::Histogram, DiffAlgorithmKind::Myers}) {
            QStringList actual;
            for (const bool heuristic : {true, false}) {
                const FileDiffPtr diff = TextDiffer::Diff(left, right, DiffOptions::Make(algorithm, whitespace, heuristic));
                for (const DiffHunk& hunk : diff->Hunks())
                    actual.append((heuristic ? QStringLiteral("indent-heuristic ") : QStringLiteral("no-indent-heuristic ")) + test::GitHeader(hunk));
            }
            // Joined into one string, so that a failure prints all the hunks of both settings side
            // by side.
            EXPECT_EQ(actual.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString())
                << name.toStdString() << ": " << title.toStdString() << " (" << EnumName(algorithm).toStdString() << ")";
        }
    }
}

TEST(Compaction, SlidesRandomSingleBlocksWhereGitDoes)
{
    const auto cases = nlohmann::json::parse(test::ReadFixture(QStringLiteral("Diffing/compaction-random.json")).toStdString());
    ASSERT_FALSE(cases.empty());
    // The JSON holds lines without their endings; each gets a "\n", the last one included, so no
    // document here lacks a final line break.
    const auto document = [](const nlohmann::json& lines) {
        QString text;
        for (const auto& line : lines)
            text += QString::fromStdString(line.get<std::string>()) + QLatin1Char('\n');
        return test::Document(text);
    };
    int index = 0;
    for (const auto& c : cases) {
        const TextDocumentPtr left = document(c["left"]);
        const TextDocumentPtr right = document(c["right"]);
        const WhitespaceMode whitespace = c["ignoreWhitespace"].get<bool>() ? WhitespaceMode::IgnoreAll : WhitespaceMode::Exact;
        for (const bool heuristic : {true, false}) {
            // Only the histogram algorithm runs on the random cases; Myers is covered by the case
            // folders above.
            const FileDiffPtr diff = TextDiffer::Diff(left, right, DiffOptions::Make(DiffAlgorithmKind::Histogram, whitespace, heuristic));
            // Fatal, since front() on an empty list is undefined. It also ends the whole test at
            // the first case that does not give exactly one hunk.
            ASSERT_EQ(diff->Hunks().size(), 1u) << "case " << index;
            EXPECT_EQ(test::GitHeader(diff->Hunks().front()).toStdString(), c[heuristic ? "indentHeuristic" : "noIndentHeuristic"].get<std::string>())
                << "case " << index << (heuristic ? " with" : " without") << " the indent heuristic";
        }
        // Counts from 0, so the number in a failure message is the position in the JSON array.
        ++index;
    }
}

} // namespace
} // namespace velmor
