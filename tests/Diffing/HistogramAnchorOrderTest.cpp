// Where several left occurrences of an anchor line give equally good runs for one right
// line, the histogram diff keeps the later occurrence (it walks them from last to first).
// Git walks them from first to last, and on the versions of real files in
// tests/fixtures/Diffing/anchor-order the two orders give different hunks: each pair keeps
// Velmor's hunks (hunks.txt) beside git's (git-hunks.txt, recorded by record.sh there).
#include "DiffTestSupport.h"
#include "common/Fixtures.h"

#include "Diffing/TextDiffer.h"

#include <QDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(HistogramAnchorOrder, KeepsTheLaterOccurrenceWhereGitKeepsTheEarlier)
{
    const QString folder = QStringLiteral("Diffing/anchor-order/");
    const QStringList pairs = QDir(test::FixturesFolder() + QLatin1Char('/') + folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(pairs.isEmpty());
    for (const QString& pair : pairs) {
        const auto read = [&](const char* file) { return test::ReadFixture(folder + pair + QLatin1Char('/') + QLatin1String(file)); };
        const FileDiffPtr diff = TextDiffer::Diff(TextDecoder::Decode(read("left.txt")), TextDecoder::Decode(read("right.txt")));
        QStringList actual;
        for (const DiffHunk& hunk : diff->Hunks())
            actual.append(test::GitHeader(hunk));
        const QStringList expected = QString::fromUtf8(read("hunks.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList git = QString::fromUtf8(read("git-hunks.txt")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(actual.join(QLatin1String("; ")).toStdString(), expected.join(QLatin1String("; ")).toStdString()) << pair.toStdString();
        EXPECT_NE(expected, git) << pair.toStdString() << " no longer tells the two orders apart";
    }
}

} // namespace
} // namespace velmor
