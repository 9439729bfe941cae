/*
 * Checks which lines of a newer commit count as new since an older one, using real commits in a
 * temporary repository. A test writes files, commits, edits the same working tree and commits
 * again; the ids returned by the two commits are the range handed to the analysis. Line numbers
 * are zero-based and refer to the newer version of a file. A changed file can be listed with no
 * lines at all, so the tests check the listing apart from the line sets.
 */
#include "Review/SinceReviewAnalysis.h"
#include "StagingBench.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// Every line carries its own index, so no two lines of one file are alike and a diff can pair old
// and new in one way only. The last line ends with a newline too, so a larger count appends lines
// without altering earlier ones.
QByteArray NumberedLines(int count, const char* prefix = "line")
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += prefix + QByteArray(" ") + QByteArray::number(i) + '\n';
    return bytes;
}

// Copies the set out of its handle, so that comparisons look at the line numbers and not at which
// object holds them.
std::set<int> Set(const LineSet& lines)
{
    return *lines;
}

TEST(SinceReviewAnalysisTest, EqualCommitsGiveTheSharedEmptyAnalysisWithoutGit)
{
    test::StagingBench bench;
    // No commit exists, so any git run for the range would fail.
    const SinceReviewAnalysisPtr analysis =
        Await(SinceReviewAnalysis::AnalyzeAsync(bench.Git(), QStringLiteral("abc"), QStringLiteral("abc"), DiffOptions::Default(), {}));
    // This compares the handles, so an equal but separately built empty result would fail.
    EXPECT_EQ(analysis, SinceReviewAnalysis::Empty());
    EXPECT_EQ(analysis->Lines(QStringLiteral("a.txt")), SinceReviewAnalysis::EmptyLines());
}

TEST(SinceReviewAnalysisTest, EachChangedFileHoldsTheNewLinesOfItsNewerVersion)
{
    test::StagingBench bench;
    test::TestRepository& repository = bench.Repository();
    QByteArray replaced = NumberedLines(15);
    repository.WriteFile(QStringLiteral("keep.txt"), NumberedLines(3));
    repository.WriteFile(QStringLiteral("removed.txt"), NumberedLines(3));
    repository.WriteFile(QStringLiteral("shrink.txt"), NumberedLines(6));
    repository.WriteFile(QStringLiteral("replace.txt"), replaced);
    repository.WriteFile(QStringLiteral("big.txt"), NumberedLines(300000));
    // The length is passed because a plain C string would end at the zero byte, and that byte is
    // what makes git treat the file as binary.
    repository.WriteFile(QStringLiteral("bin.dat"), QByteArray("a\0b", 3));
    const QString from = repository.Commit(QStringLiteral("reviewed"));

    repository.WriteFile(QStringLiteral("new.txt"), NumberedLines(3, "fresh"));
    QFile::remove(repository.FilePath(QStringLiteral("removed.txt")));
    repository.WriteFile(QStringLiteral("shrink.txt"), NumberedLines(4));
    replaced.replace("line 10\nline 11\nline 12\n", "ten\neleven\ntwelve\n");
    repository.WriteFile(QStringLiteral("replace.txt"), replaced);
    repository.WriteFile(QStringLiteral("big.txt"), NumberedLines(300001));
    repository.WriteFile(QStringLiteral("bin.dat"), QByteArray("a\0c", 3));
    const QString to = repository.Commit(QStringLiteral("updated"));

    const SinceReviewAnalysisPtr analysis = Await(SinceReviewAnalysis::AnalyzeAsync(bench.Git(), from, to, DiffOptions::Default(), {}));
    const struct {
        const char* Path;
        std::set<int> Expected;
    } rows[] = {
        {"new.txt", {0, 1, 2}},
        {"removed.txt", {}},
        {"shrink.txt", {}},
        {"replace.txt", {10, 11, 12}},
        {"big.txt", {}},
        {"bin.dat", {}},
    };
    EXPECT_EQ(analysis->Files().size(), std::size(rows));
    for (const auto& row : rows) {
        // Lines also gives an empty set for a path that is not listed, as keep.txt shows below, so
        // an empty row proves nothing without this check.
        ASSERT_TRUE(analysis->Files().contains(QString::fromUtf8(row.Path))) << row.Path;
        EXPECT_EQ(Set(analysis->Lines(QString::fromUtf8(row.Path))), row.Expected) << row.Path;
    }
    EXPECT_TRUE(analysis->Lines(QStringLiteral("keep.txt"))->empty());
    EXPECT_TRUE(analysis->Lines(QStringLiteral("NEW.txt"))->empty());
}

TEST(SinceReviewAnalysisTest, ChangesAfterTheFirstThousandCountWithoutLines)
{
    test::StagingBench bench;
    test::TestRepository& repository = bench.Repository();
    repository.WriteFile(QStringLiteral("seed.txt"), "seed\n");
    const QString from = repository.Commit(QStringLiteral("reviewed"));
    // The bound is inclusive, so one file more than the limit is created. Four-digit padding makes
    // name order equal number order, which leaves f1000.txt as the one past the limit; unpadded,
    // f1000 would sort before f999.
    for (int i = 0; i <= SinceReviewAnalysis::MaxFiles; ++i)
        repository.WriteFile(QStringLiteral("f%1.txt").arg(i, 4, 10, QLatin1Char('0')), "new\n");
    const QString to = repository.Commit(QStringLiteral("updated"));

    const SinceReviewAnalysisPtr analysis = Await(SinceReviewAnalysis::AnalyzeAsync(bench.Git(), from, to, DiffOptions::Default(), {}));
    EXPECT_EQ(analysis->Files().size(), 1001u);
    EXPECT_EQ(Set(analysis->Lines(QStringLiteral("f0999.txt"))), std::set<int>{0});
    ASSERT_TRUE(analysis->Files().contains(QStringLiteral("f1000.txt")));
    EXPECT_TRUE(analysis->Lines(QStringLiteral("f1000.txt"))->empty());
}

} // namespace
} // namespace velmor
