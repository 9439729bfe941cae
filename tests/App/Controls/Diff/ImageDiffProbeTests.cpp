// The probe's image-diff, run as the real executable.
#include "ImageTestSupport.h"

#include "App/Services/ComparisonDescriber.h"
#include "common/Fixtures.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

namespace velmor {
namespace {

// The first image is committed and the second only written to the working folder, so the probe has
// to read one from the repository and the other from disk.
TEST(ImageDiffProbeTest, ComparesARepositorysImageChangeAndWritesThePicture)
{
    test::TestRepository repository;
    const QByteArray before = test::Png({40, 30}, Qt::red);
    const QByteArray after = test::Png({3000, 1500}, Qt::blue);
    repository.CommitFile(QStringLiteral("art/logo.png"), before, QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("art/logo.png"), after);
    QTemporaryDir folder;
    const QString out = folder.filePath(QStringLiteral("images.png"));
    const test::ProbeResult result =
        test::RunProbe({"image-diff", "-C", repository.Path(), "art/logo.png", "--size", "600x300", "--theme", "dark", "--out", out});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    // The small image is expected in plain bytes, while the large one goes through the same size
    // formatter that the application has.
    EXPECT_EQ(QString::fromUtf8(result.Output),
              QStringLiteral("Before: 40 × 30 · %1 B\nAfter: 3000 × 1500 · %2\n").arg(before.size()).arg(ComparisonDescriber::Size(after.size())));
    // The written picture has the size asked for with --size, whatever the sizes of the two
    // images.
    EXPECT_EQ(QImage(out).size(), QSize(600, 300));
}

// Refusing an image is a normal result: the probe exits with 0 and says so in the caption. With no
// left file given, that side reads as no image.
TEST(ImageDiffProbeTest, AnImageDeclaringTenBillionPixelsIsRefusedWithoutTheMemory)
{
    QTemporaryDir folder;
    const QByteArray huge = test::HugeDeclaredPng();
    const QString right = test::WriteTemporaryFile(folder, QStringLiteral("huge.png"), huge);
    const test::ProbeResult result = test::RunProbe({"image-diff", "--right", right});
    ASSERT_EQ(result.ExitCode, 0) << result.Error.toStdString();
    EXPECT_EQ(QString::fromUtf8(result.Output), QStringLiteral("Before: no image\nAfter: cannot preview (%1 B)\n").arg(huge.size()));
    // The largest resident size of any child waited for so far, the probe among them.
    rusage children{};
    ASSERT_EQ(getrusage(RUSAGE_CHILDREN, &children), 0);
    // Linux reports this value in kilobytes, so the limit is 204,800 KB or 200 MB, far below the
    // 40 GB a full decode would take.
    EXPECT_LT(children.ru_maxrss, 200L * 1024) << "kilobytes";
}

} // namespace
} // namespace velmor
