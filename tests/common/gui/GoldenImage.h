#pragma once

#include "App/Settings/PlatformStyle.h"
#include "App/Settings/ThemePreference.h"

#include <QImage>
#include <QString>

#include <string>
#include <vector>

namespace velmor::test {

// How a picture compares with its golden copy.
struct GoldenComparison
{
    bool Matches = false;
    // Why it does not match (a sentence), or where it was recorded.
    QString Message;
};

// Compares a rendered picture with the golden copy NAME (tests/fixtures/goldens/NAME.png).
// A pixel differs when any channel differs by more than `ChannelTolerance`; the picture
// matches when its size is the golden's and at most `PixelTolerance` of its pixels differ.
// On a mismatch the actual picture and a difference picture (differing pixels in red over
// a faded golden) are written to $VELMOR_TEST_OUTPUT as NAME.actual.png and NAME.diff.png.
// With VELMOR_RECORD_GOLDENS=1 the picture becomes the golden copy and matches.
class GoldenImage
{
public:
    static constexpr int ChannelTolerance = 16;
    static constexpr double PixelTolerance = 0.005;

    static GoldenComparison Compare(const QImage& actual, const QString& name);
    // The golden copy's path.
    static QString PathOf(const QString& name);
    // The count of pixels that differ beyond the channel tolerance (-1 for different sizes),
    // and the difference picture when asked.
    static qint64 CountDifferences(const QImage& actual, const QImage& golden, QImage* difference = nullptr);
};

// A golden picture of one look in one theme; `Name` ("kde-dark") begins the golden's name.
struct LookGoldenCase
{
    const char* Name;
    ThemePreference Theme;
    PlatformStyle Look;

    // The case's name for GoogleTest, which allows no "-".
    std::string TestName() const;
    // Light and dark of every look that has goldens.
    static std::vector<LookGoldenCase> All();
};

} // namespace velmor::test
