/*
 * Tests the search for blocks of lines that moved from one changed file to another. The fixture
 * makes two commits and lists the changes of the second; the analysis reads those files, leaves
 * out the ones it cannot use and reports moves as indexes into its own list of paths. The tests
 * cover that indexing, the limit on the number of changes, and an empty list.
 */
#include "App/Services/MoveAnalysis.h"
#include "Core/ChangeSource.h"
#include "Review/StagingBench.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

const QByteArray Block = "void first() { call(); }\nvoid second() { call(); }\nvoid third() { call(); }\n";

// The ID names no object the fixture wrote, so these entries are mere filler that the analysis has
// to pass over by their image extension.
FileChange FakeImage(int index)
{
    const FileVersion version{QStringLiteral("img%1.png").arg(index), FileKind::Regular, FileContentLocation::Stored,
                              QStringLiteral("0123456789012345678901234567890123456789")};
    return FileChange{FileChangeStatus::Modified, version, version};
}

class MoveAnalysisTest : public ::testing::Test
{
protected:
    // a.cpp loses a block that c.cpp gains; an image, a binary file and a file over 1 MiB
    // changed in between.
    void SetUp() override
    {
        // The names are chosen so that a.cpp is listed first and c.cpp last, with the unusable
        // files in between; a later test takes them with front() and back().
        test::TestRepository& repository = m_bench.Repository();
        repository.WriteFile(QStringLiteral("a.cpp"), "int a;\n" + Block + "int b;\n");
        repository.WriteFile(QStringLiteral("b.png"), "png 1");
        repository.WriteFile(QStringLiteral("b1.dat"), QByteArray("\0x", 2));
        repository.WriteFile(QStringLiteral("b2.txt"), QByteArray(2 * 1048576, 'x') + '\n');
        repository.WriteFile(QStringLiteral("c.cpp"), "int c;\n");
        repository.Commit(QStringLiteral("before"));
        repository.WriteFile(QStringLiteral("a.cpp"), "int a;\nint b;\n");
        repository.WriteFile(QStringLiteral("b.png"), "png 2");
        repository.WriteFile(QStringLiteral("b1.dat"), QByteArray("\0y", 2));
        repository.WriteFile(QStringLiteral("b2.txt"), QByteArray(2 * 1048576, 'y') + '\n');
        repository.WriteFile(QStringLiteral("c.cpp"), "int c;\n" + Block);
        repository.Commit(QStringLiteral("after"));
        m_changes = Await(m_bench.Git()->ListChangesAsync(ChangeSource::Commit(QStringLiteral("HEAD")), {}, {}));
    }

    MoveAnalysis Analyze(std::vector<FileChange> changes, QSet<QString> binaryPaths = {})
    {
        return Await(MoveAnalysis::AnalyzeAsync(m_bench.Git(), std::move(changes), DiffOptions::Default(), std::move(binaryPaths), {}));
    }

    test::StagingBench m_bench;
    std::vector<FileChange> m_changes;
};

TEST_F(MoveAnalysisTest, ABlockMovedBetweenFilesIndexesTheAnalysedPathsOnly)
{
    const MoveAnalysis analysis = Analyze(m_changes, {QStringLiteral("b1.dat")});
    EXPECT_EQ(analysis.Paths, (std::vector<QString>{"a.cpp", "c.cpp"}));
    EXPECT_EQ(analysis.Moves, (std::vector<MovedBlock>{{0, LineRange(1, 3), 1, LineRange(1, 3)}}));
    EXPECT_EQ(*analysis.Options, *DiffOptions::Default());
}

TEST_F(MoveAnalysisTest, OnlyTheFirstFiveHundredChangesAreLookedAt)
{
    const FileChange& a = m_changes.front();
    const FileChange& c = m_changes.back();
    std::vector<FileChange> changes{a};
    // With a.cpp in front and c.cpp behind, this makes exactly MaxFiles changes, so c.cpp takes
    // the last place that is still looked at.
    for (int i = 0; i < MoveAnalysis::MaxFiles - 2; ++i)
        changes.push_back(FakeImage(i));
    changes.push_back(c);
    EXPECT_EQ(Analyze(changes).Moves.size(), 1u);

    // One more entry pushes c.cpp past the limit. Skipped images count towards it too, and without
    // the file that gained the block there is no move to report.
    changes.insert(changes.begin() + 1, FakeImage(-1));
    const MoveAnalysis capped = Analyze(changes);
    EXPECT_EQ(capped.Paths, (std::vector<QString>{"a.cpp"}));
    EXPECT_TRUE(capped.Moves.empty());
}

TEST_F(MoveAnalysisTest, AnEmptyListGivesAnEmptyAnalysisWithTheOptions)
{
    // Options that are picked explicitly show that the analysis hands back the very object it was
    // given, even when there is nothing to analyse.
    const DiffOptionsPtr options = DiffOptions::Make(DiffAlgorithmKind::Histogram, WhitespaceMode::IgnoreAll);
    const MoveAnalysis analysis = Await(MoveAnalysis::AnalyzeAsync(m_bench.Git(), {}, options, {}, {}));
    EXPECT_TRUE(analysis.Paths.empty());
    EXPECT_TRUE(analysis.Moves.empty());
    EXPECT_EQ(analysis.Options, options);
}

} // namespace
} // namespace velmor
