// The whole window on a range of a fixture clone, light and dark, against golden pictures
// (`ui --window -- -C FX A..B` at the window's own 1400x860).
#include "DiffPageFixture.h"

#include "common/Printers.h"
#include "common/ProbeRun.h"
#include "common/TestRepository.h"
#include "gui/GoldenImage.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(DiffPageGolden, TheWindowShowsARangeAsItsGoldenPictures)
{
    struct Case
    {
        const char* Golden;
        QStringList Options;
    };
    const Case cases[] = {
        {"windows-light-diff", {}},
        {"windows-dark-diff", {QStringLiteral("--theme"), QStringLiteral("dark")}},
    };
    test::TestRepository repository;
    const test::DiffPageRange range(repository, test::DiffPageRange::Form::Text);
    for (const Case& c : cases) {
        QTemporaryDir data;
        const QString shot = data.filePath(QStringLiteral("shot.png"));
        const test::ProbeResult result = test::RunProbe(
            QStringList{QStringLiteral("ui"), QStringLiteral("--window"), QStringLiteral("--data"), data.path()} + c.Options
                + QStringList{QStringLiteral("--"), QStringLiteral("-C"), repository.Path(), range.Range()},
            "shot " + shot.toUtf8() + "\n");
        ASSERT_EQ(result.Error, QString()) << c.Golden;
        const QImage picture(shot);
        ASSERT_EQ(picture.size(), QSize(1400, 860)) << c.Golden;
        const test::GoldenComparison comparison = test::GoldenImage::Compare(picture, QString::fromLatin1(c.Golden));
        EXPECT_TRUE(comparison.Matches) << c.Golden << ": " << comparison.Message.toStdString();
    }
}

// The comparison itself: within the tolerances a picture matches, beyond them it does not.
TEST(GoldenImageTest, AllowsSmallChannelAndPixelDifferencesOnly)
{
    QImage golden(100, 100, QImage::Format_ARGB32);
    golden.fill(QColor(100, 100, 100));
    struct Case
    {
        const char* Name;
        int Pixels;
        int Shift;
        qint64 Differences;
    };
    const Case cases[] = {
        {"a channel 16 off everywhere", 10'000, 16, 0},
        {"50 pixels 17 off", 50, 17, 50},
        {"51 pixels 40 off", 51, 40, 51},
    };
    for (const Case& c : cases) {
        QImage actual = golden.copy();
        for (int i = 0; i < c.Pixels; ++i)
            actual.setPixelColor(i % 100, i / 100, QColor(100 + c.Shift, 100, 100));
        EXPECT_EQ(test::GoldenImage::CountDifferences(actual, golden), c.Differences) << c.Name;
    }
    EXPECT_EQ(test::GoldenImage::CountDifferences(golden.copy(0, 0, 99, 100), golden), -1);
    EXPECT_EQ(static_cast<qint64>(test::GoldenImage::PixelTolerance * 100 * 100), 50) << "at most 0.5 % of the pixels";
}

} // namespace
} // namespace velmor
