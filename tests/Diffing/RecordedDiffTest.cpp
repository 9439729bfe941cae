// The diff engine's answers for a fixed set of inputs, kept in
// tests/fixtures/Diffing/recorded-diffs.txt: hunks and changed character ranges under each
// algorithm and white-space mode (a digest stands for the tail of a long answer). Work on
// the engine's speed must not change one of them.
// Setting VELMOR_RECORD_DIFFS=1 writes the file anew from the engine as it is, for the
// rare change whose new output is intended.
#include "RecordedDiffInputs.h"
#include "common/Fixtures.h"

#include "Core/TextDecoder.h"
#include "Diffing/TextDiffer.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace velmor {
namespace {

struct Variant
{
    const char* Label;
    DiffAlgorithmKind Algorithm;
    WhitespaceMode Whitespace;
    bool UseIndentHeuristic;
};

constexpr Variant Variants[] = {
    {"histogram", DiffAlgorithmKind::Histogram, WhitespaceMode::Exact, true},
    {"myers", DiffAlgorithmKind::Myers, WhitespaceMode::Exact, true},
    {"histogram-ignore-whitespace", DiffAlgorithmKind::Histogram, WhitespaceMode::IgnoreAll, true},
    {"histogram-no-indent-heuristic", DiffAlgorithmKind::Histogram, WhitespaceMode::Exact, false},
};

const QString RecordPath = QStringLiteral("Diffing/recorded-diffs.txt");

// "@ LEFT_START,LEFT_COUNT RIGHT_START,RIGHT_COUNT" per hunk, then "L LINE START+LENGTH …"
// and "R …" per highlighted line.
QStringList Describe(const FileDiff& diff)
{
    QStringList lines;
    for (const DiffHunk& hunk : diff.Hunks())
        lines.append(QStringLiteral("@ %1,%2 %3,%4").arg(hunk.Left.Start).arg(hunk.Left.Count).arg(hunk.Right.Start).arg(hunk.Right.Count));
    for (const auto& [side, highlights] : {std::pair{'L', &diff.LeftHighlights()}, std::pair{'R', &diff.RightHighlights()}}) {
        for (const auto& [line, ranges] : *highlights) {
            QString text = QStringLiteral("%1 %2").arg(QLatin1Char(side)).arg(line);
            for (const CharRange& range : ranges)
                text += QStringLiteral(" %1+%2").arg(range.Start).arg(range.Length);
            lines.append(text);
        }
    }
    return lines;
}

// Long answers (the worst cases give thousands of hunks) keep their first lines and a
// digest of the whole, which still catches any change without a megabyte of record.
QStringList Recorded(QStringList lines)
{
    constexpr qsizetype KeptLines = 40;
    if (lines.size() <= 2 * KeptLines)
        return lines;
    const QByteArray digest = QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha256).toHex();
    const qsizetype count = lines.size();
    lines.resize(KeptLines);
    lines.append(QStringLiteral("digest %1 of %2 lines").arg(QString::fromLatin1(digest)).arg(count));
    return lines;
}

std::map<QString, QStringList> ReadRecord()
{
    std::map<QString, QStringList> sections;
    QStringList* current = nullptr;
    for (const QString& line : QString::fromUtf8(test::ReadFixture(RecordPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("== ")))
            current = &sections[line.mid(3)];
        else if (current)
            current->append(line);
    }
    return sections;
}

TEST(RecordedDiffs, EngineGivesTheRecordedHunksAndRanges)
{
    const bool recording = qEnvironmentVariableIsSet("VELMOR_RECORD_DIFFS");
    const std::map<QString, QStringList> recorded = recording ? std::map<QString, QStringList>{} : ReadRecord();
    QByteArray record;
    int compared = 0;
    for (const test::RecordedDiffInput& input : test::RecordedDiffInputs()) {
        const auto [leftBytes, rightBytes] = input.Make();
        const TextDocumentPtr left = TextDecoder::Decode(leftBytes);
        const TextDocumentPtr right = TextDecoder::Decode(rightBytes);
        for (const Variant& variant : Variants) {
            const QString section = input.Name + QLatin1Char(' ') + QLatin1String(variant.Label);
            const QStringList actual =
                Recorded(Describe(*TextDiffer::Diff(left, right, DiffOptions::Make(variant.Algorithm, variant.Whitespace, variant.UseIndentHeuristic))));
            if (recording) {
                record += "== " + section.toUtf8() + '\n' + actual.join(QLatin1Char('\n')).toUtf8() + (actual.isEmpty() ? "" : "\n");
                continue;
            }
            const auto found = recorded.find(section);
            if (found == recorded.end()) {
                ADD_FAILURE() << "Nothing is recorded for " << section.toStdString();
                continue;
            }
            ++compared;
            const QStringList& expected = found->second;
            for (qsizetype i = 0; i < std::max(actual.size(), expected.size()); ++i) {
                const QString want = i < expected.size() ? expected[i] : QStringLiteral("(nothing)");
                const QString got = i < actual.size() ? actual[i] : QStringLiteral("(nothing)");
                if (want != got) {
                    ADD_FAILURE() << section.toStdString() << ", line " << i << " of the record: expected " << want.toStdString()
                                  << ", got " << got.toStdString();
                    break;
                }
            }
        }
    }
    if (recording) {
        QFile file(test::FixturesFolder() + QLatin1Char('/') + RecordPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(record) == record.size());
        return;
    }
    EXPECT_EQ(static_cast<size_t>(compared), recorded.size()) << "The record holds sections that no input makes any more.";
}

} // namespace
} // namespace velmor
