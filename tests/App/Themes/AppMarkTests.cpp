// The app mark pictures per variant, their pieces and colours, and the shared instances.
#include "App/Platform/AppTheme.h"
#include "App/Platform/AppIcon.h"
#include "App/Platform/IcoFile.h"
#include "App/Themes/DrawingImage.h"
#include "App/Themes/ResourceKeys.h"
#include "Foundation/FormatException.h"
#include "Foundation/IOException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// The key must exist in the registry, because the value is dereferenced directly; std::get throws
// if it holds another kind of resource.
ImageSource MarkOf(ResourceRegistry& registry, QStringView key)
{
    return std::get<ImageSource>(*registry.Find(key).Value);
}

TEST(AppMarkTest, BothMarksHaveTheirPiecesInEachVariantsColours)
{
    // One registry serves all rows; SetPreference switches its variant before each lookup.
    ResourceRegistry registry(AppTheme::CreateApplicationResources(PlatformTheme::Resolve(PlatformStyle::Windows, std::nullopt)));
    struct Case
    {
        ThemePreference Variant;
        QStringView Key;
        QRgb Coral;
        QRgb Green;
        QRgb Teal; // 0: no teal bar
        QRgb Amber;
    };
    // The small mark has no teal bar, so its expected value 0 is a fully transparent pixel at the
    // place where the large mark shows the bar.
    const Case cases[] = {
        {ThemePreference::Light, ResourceKeys::AppMark, 0xFFE0473F, 0xFF259E45, 0xFF149488, 0xFFDC7F12},
        {ThemePreference::Dark, ResourceKeys::AppMark, 0xFFFF8A7C, 0xFF6FDC80, 0xFF5FD8CC, 0xFFF2B04E},
        {ThemePreference::Light, ResourceKeys::AppMarkSmall, 0xFFE0473F, 0xFF259E45, 0, 0xFFDC7F12},
        {ThemePreference::Dark, ResourceKeys::AppMarkSmall, 0xFFFF8A7C, 0xFF6FDC80, 0, 0xFFF2B04E},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(testing::Message() << row.Key.toString().toStdString() << " " << static_cast<int>(row.Variant));
        registry.SetPreference(row.Variant);
        const ImageSource mark = MarkOf(registry, row.Key);
        // A second lookup in the same variant must give an equal image source, not a different
        // picture for each call.
        EXPECT_EQ(mark, MarkOf(registry, row.Key));
        // The second point is the lower right corner, not a size. Both marks state the same
        // extent, although the small one has a piece less.
        EXPECT_EQ(mark->Extent(), QRectF(QPointF(11, 10), QPointF(54.79, 54)));
        // Pixel (x, y) at scale 1 shows the drawing point (11 + x + 0.5, 10 + y + 0.5).
        const QImage image = mark->Render(1);
        // The extent is 54.79 - 11 = 43.79 wide and 54 - 10 = 44 high, and the width comes to 44
        // whole pixels.
        EXPECT_EQ(image.size(), QSize(44, 44));
        EXPECT_EQ(image.pixel(4, 10), row.Coral);  // (15.5, 20.5): the upper stem
        EXPECT_EQ(image.pixel(9, 30), row.Green);  // (20.5, 40.5): the lower stem
        EXPECT_EQ(image.pixel(7, 22), row.Teal);   // (18.5, 32.5): the bar
        EXPECT_EQ(image.pixel(26, 22), row.Amber); // (37.5, 32.5): the dot
    }
}

// A mark's colours depend on the variant while its outlines do not, so a switch must replace the
// picture and leave the shapes shared.
TEST(AppMarkTest, AVariantSwitchSwapsTheMarkButKeepsTheGeometries)
{
    ResourceRegistry registry(AppTheme::CreateApplicationResources(PlatformTheme::Resolve(PlatformStyle::Kde, std::nullopt)));
    registry.SetPreference(ThemePreference::Light);
    const ImageSource light = MarkOf(registry, ResourceKeys::AppMark);
    const Geometry file = std::get<Geometry>(*registry.Find(u"Icon.File").Value);
    registry.SetPreference(ThemePreference::Dark);
    EXPECT_NE(MarkOf(registry, ResourceKeys::AppMark), light);
    EXPECT_EQ(std::get<Geometry>(*registry.Find(u"Icon.File").Value), file);
    // The two marks are unequal as pictures, yet their first pieces have the same shape.
    EXPECT_EQ(light->Pieces()[0].Shape, MarkOf(registry, ResourceKeys::AppMark)->Pieces()[0].Shape);
}

TEST(AppIconTest, EachLookLoadsItsIconWithItsSizes)
{
    struct Case
    {
        PlatformStyle Look;
        std::vector<int> Sizes;
    };
    // The value 9 is none of the three looks named here and must give the same sizes as Windows.
    // The Mac and KDE icons have one size each.
    const Case cases[] = {
        {PlatformStyle::Windows, {16, 20, 24, 32, 40, 48, 64, 256}},
        {static_cast<PlatformStyle>(9), {16, 20, 24, 32, 40, 48, 64, 256}},
        {PlatformStyle::Mac, {512}},
        {PlatformStyle::Kde, {256}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(static_cast<int>(row.Look));
        std::vector<int> sizes;
        for (const QSize size : AppIcon::Load(row.Look).availableSizes()) {
            // The images are square, so the width alone can stand for the size in the list below.
            EXPECT_EQ(size.width(), size.height());
            sizes.push_back(size.width());
        }
        // The expected lists are ascending, so sorting makes the comparison independent of the
        // order in which the icon reports its sizes.
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, row.Sizes);
    }
}

TEST(AppIconTest, TheIconFileHoldsRgbaPngImagesAndRefusesOtherBytes)
{
    QFile file(QStringLiteral(VELMOR_SOURCE_DIR "/src/Assets/velmor.ico"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Read from the source tree, the file must give eight images, as many as the sizes expected
    // for Windows above, with the 256 pixel one last.
    const std::vector<QImage> images = IcoFile::Read(bytes);
    ASSERT_EQ(images.size(), 8u);
    EXPECT_TRUE(images.back().hasAlphaChannel());
    EXPECT_EQ(images.back().size(), QSize(256, 256));
    // Reading a written file and writing it again must keep the length; an image dropped on the
    // way would shorten it.
    EXPECT_EQ(IcoFile::Write(images).size(), IcoFile::Write(IcoFile::Read(IcoFile::Write(images))).size());
    EXPECT_THROW(IcoFile::Read(QByteArray("not an icon")), FormatException);
    // An icon file starts with a 6-byte header and 16 bytes per image, 6 + 8 * 16 = 134 for eight
    // images, so 100 bytes end inside that list.
    EXPECT_THROW(IcoFile::Read(bytes.left(100)), FormatException);
}

TEST(AppIconTest, AMissingOrBrokenAssetNamesTheFile)
{
    QTemporaryDir folder;
    // The file names are appended directly, so the path must end with a slash; LoadFrom is given
    // the same form.
    const QString path = folder.path() + u'/';
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(path + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // No velmor-macos.png is written, which makes the Mac row the missing file and the other two
    // the unreadable ones.
    write("velmor-breeze.png", "not a picture");
    // The length is passed because the first byte is zero, where a plain C string would end.
    write("velmor.ico", QByteArray("\0\0\1\0\1\0", 6));
    struct Case
    {
        PlatformStyle Look;
        const char* Message;
    };
    const Case cases[] = {
        {PlatformStyle::Mac, "The window icon Assets/velmor-macos.png could not be read."},
        {PlatformStyle::Kde, "The window icon Assets/velmor-breeze.png could not be read."},
        {PlatformStyle::Windows, "The window icon Assets/velmor.ico could not be read."},
    };
    for (const Case& row : cases) {
        try {
            AppIcon::LoadFrom(path, row.Look);
            // Reached only when nothing was thrown. An exception of another type passes the catch
            // and fails the test as well.
            ADD_FAILURE() << row.Message;
        } catch (const IOException& failure) {
            EXPECT_EQ(failure.Message(), QLatin1String(row.Message));
        }
    }
}

} // namespace
} // namespace velmor
