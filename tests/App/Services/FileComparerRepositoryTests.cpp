/*
 * Runs single-file comparisons against a real repository, where both sides are read through git
 * instead of being handed over as bytes. The caller asks git which paths its attributes call
 * binary and passes the answer on as a flag; the comparison itself settles the rest from path and
 * content. Unstaged changes are used throughout, so the left side comes from the index and the
 * right side from the working tree.
 */
#include "App/Services/FileComparer.h"
#include "Core/ChangeSource.h"
#include "Foundation/OperationCanceledException.h"
#include "Review/StagingBench.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// Reading both sides through the git layer, with the binary paths git's attributes give.
TEST(FileComparerRepositoryTest, KindsComeFromTheRepositoryAndItsAttributes)
{
    test::StagingBench bench;
    test::TestRepository& repository = bench.Repository();
    repository.WriteFile(QStringLiteral(".gitattributes"), "*.dat binary\n");
    // The content is plain text on purpose, so that nothing but the attribute can make this file
    // binary.
    repository.WriteFile(QStringLiteral("data.dat"), "text 1\n");
    repository.WriteFile(QStringLiteral("art/Logo.PNG"), "image 1");
    repository.Commit(QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("data.dat"), "text 2\n");
    repository.WriteFile(QStringLiteral("art/Logo.PNG"), "image two");
    // Written after the commit and never added, so this file has no old side.
    repository.WriteFile(QStringLiteral("new.txt"), "a\nb\n");

    const QStringList paths{"data.dat", "art/Logo.PNG", "new.txt"};
    // The lookup covers all paths at once; each comparison below then only tests whether its own
    // path is in the set.
    const QSet<QString> binaryPaths = Await(bench.Git()->GetBinaryPathsAsync(paths, {}));
    const struct {
        const char* Path;
        ComparisonKind Kind;
    } rows[] = {{"data.dat", ComparisonKind::Binary}, {"art/Logo.PNG", ComparisonKind::Image}, {"new.txt", ComparisonKind::Text}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Path);
        const QString path = QString::fromUtf8(row.Path);
        const FileChange change = bench.Change(ChangeSource::Unstaged(), path);
        const FileComparison comparison =
            Await(FileComparer::CompareAsync(bench.Git(), change, DiffOptions::Default(), {}, binaryPaths.contains(path), {}));
        EXPECT_EQ(comparison.Kind, row.Kind);
    }

    const FileComparison image = Await(FileComparer::CompareAsync(
        bench.Git(), bench.Change(ChangeSource::Unstaged(), QStringLiteral("art/Logo.PNG")), DiffOptions::Default(), {}, false, {}));
    // Images keep the raw bytes of both sides. The flag passed is false, so the path's extension,
    // matched here in upper case, is enough.
    EXPECT_EQ(image.LeftContent, QByteArray("image 1"));
    EXPECT_EQ(image.RightContent, QByteArray("image two"));

    const FileComparison added = Await(FileComparer::CompareAsync(
        bench.Git(), bench.Change(ChangeSource::Unstaged(), QStringLiteral("new.txt")), DiffOptions::Default(), {}, false, {}));
    EXPECT_EQ(added.Left, TextDocument::Empty());
    // A LineRange is a start and a count: no lines at 0 on the left against two lines from 0 on
    // the right.
    EXPECT_EQ(added.Diff->Hunks(), (std::vector<DiffHunk>{{LineRange(0, 0), LineRange(0, 2)}}));
}

TEST(FileComparerRepositoryTest, AStopRequestEndsTheComparisonAsCancelled)
{
    test::StagingBench bench;
    bench.Repository().CommitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
    bench.Repository().WriteFile(QStringLiteral("a.txt"), "b\n");
    const FileChange change = bench.Change(ChangeSource::Unstaged(), QStringLiteral("a.txt"));
    std::stop_source stop;
    // The stop is requested before the comparison starts, so the result does not depend on how
    // fast the files are read.
    stop.request_stop();
    EXPECT_THROW(Await(FileComparer::CompareAsync(bench.Git(), change, DiffOptions::Default(), {}, false, stop.get_token())),
                 OperationCanceledException);
}

} // namespace
} // namespace velmor
