/*
 * Fills the dictionary from one table that holds a light and a dark colour per key. Rows become
 * solid brushes through AddSolidBrushes, except the hatch row, whose colour is drawn into a small
 * repeating tile by HatchBrush. A new plain colour needs only a row in the table; a second
 * patterned key would also need its own branch in the constructor.
 */
#include "App/Themes/DiffTokens.h"

#include "App/Themes/ResourceKeys.h"

#include <QImage>
#include <QPainter>

namespace velmor {

namespace {

// Colours are 0xAARRGGBB. The light variant mostly uses opaque tints, while the dark one lays a
// single hue over the ground at rising strength: added lines use 3FB950 at alpha 0x21 for the
// background, 0x38 for the gutter and 0x73 for the highlight, about 13, 22 and 45 percent. Such
// dark values therefore change with whatever is painted beneath them.
constexpr VariantColorRow Tokens[] = {
    {u"DiffAddedBackground", 0xFFE9FBEE, 0x213FB950},
    {u"DiffAddedGutter", 0xFFD1F5DB, 0x383FB950},
    {u"DiffAddedHighlight", 0xFFA6ECBB, 0x733FB950},
    {u"DiffAddedForeground", 0xFF1A7F37, 0xFF5FD273},
    {u"DiffRemovedBackground", 0xFFFFEEF0, 0x21F85149},
    {u"DiffRemovedGutter", 0xFFFFDDE1, 0x38F85149},
    {u"DiffRemovedHighlight", 0xFFFDB8C0, 0x73F85149},
    {u"DiffRemovedForeground", 0xFFCF222E, 0xFFF47A72},
    {u"DiffMovedBackground", 0xFFF3EDFF, 0x26A371F7},
    {u"DiffMovedGutter", 0xFFE6DCFF, 0x42A371F7},
    {u"DiffMovedForeground", 0xFF7C4DDA, 0xFFC3A2FF},
    {u"DiffMovedChipBackground", 0xFFE6DCFF, 0x38A371F7},
    {u"DiffMovedChipForeground", 0xFF5A32A8, 0xFFDDCCFF},
    {u"DiffSinceReview", 0xFF0969DA, 0xFF4EA1FF},
    {u"DiffSinceReviewChipBackground", 0xFFDDEEFF, 0x2E4EA1FF},
    {u"DiffSinceReviewChipForeground", 0xFF0A4C9C, 0xFFA8CDFF},
    {u"DiffCommentAccent", 0xFF9A6700, 0xFFE3B341},
    {u"DiffSuggestionAccent", 0xFF0E7C73, 0xFF4FD1C5},
    {u"DiffHunkBackground", 0x175482E6, 0x176E96FF},
    {u"DiffHunkForeground", 0xFF34548F, 0xFF9DB4E6},
    {u"DiffFoldBackground", 0x05000000, 0x06FFFFFF},
    {u"DiffHeaderBackground", 0x06000000, 0x08FFFFFF},
    {u"DiffSeparator", 0x17000000, 0x14FFFFFF},
    {u"DiffFillerBackground", 0x06000000, 0x08FFFFFF},
    {u"DiffCollapsedBackground", 0x05000000, 0x06FFFFFF},
    {u"DiffCollapsedForeground", 0xFF59636E, 0xFF9198A1},
    {u"DiffGutterForeground", 0xFF8C959F, 0xFF5F666E},
    {u"DiffDimForeground", 0xFF59636E, 0xFF9198A1},
    {u"DiffThreadBackground", 0xFFFFFFFF, 0xFF25272B},
    {u"DiffThreadBorder", 0x21000000, 0x1CFFFFFF},
    {u"DiffThreadInputBackground", 0xFFF6F8FA, 0xFF1A1B1E},
    {u"DiffCodeBackground", 0x0F000000, 0x17FFFFFF},
    {u"DiffLinkForeground", 0xFF0969DA, 0xFF4EA1FF},
    {u"MinimapLine", 0x33000000, 0x33FFFFFF},
    {u"MinimapViewport", 0x0D000000, 0x0FFFFFFF},
    {u"MinimapViewportBorder", 0x24000000, 0x24FFFFFF},
    // The hatch of filler rows: only its line colour is listed here.
    {u"DiffEmptyHatch", 0x0A000000, 0x09FFFFFF},
    {u"MergeOursBackground", 0xFFEAF3FF, 0x214EA1FF},
    {u"MergeOursGutter", 0xFFD2E5FF, 0x3D4EA1FF},
    {u"MergeOursHighlight", 0xFFA9CDFF, 0x6B4EA1FF},
    {u"MergeOursForeground", 0xFF0A5CC2, 0xFF79B8FF},
    {u"MergeTheirsBackground", 0xFFFFF2E6, 0x24F0883E},
    {u"MergeTheirsGutter", 0xFFFFDFC2, 0x42F0883E},
    {u"MergeTheirsHighlight", 0xFFFFC48F, 0x73F0883E},
    {u"MergeTheirsForeground", 0xFFA34400, 0xFFF3A868},
    {u"MergeConflictBackground", 0xFFFFEEF0, 0x26F85149},
    {u"MergeConflictGutter", 0xFFFFD7DB, 0x42F85149},
    {u"MergeConflictForeground", 0xFFC4202B, 0xFFF47A72},
    {u"MergeResultBackground", 0xFFE9FBEE, 0x213FB950},
    {u"MergeResultGutter", 0xFFD1F5DB, 0x3D3FB950},
    {u"MergeResultForeground", 0xFF1A7F37, 0xFF5FD273},
};

// Side of the square tile in pixels, and so the distance between hatch lines along both axes;
// measured across the lines it is 7 / √2, about 4.9 pixels.
constexpr int HatchTile = 7;

// One tile of the hatch: a line from the bottom-left to the top-right corner over a
// transparent ground; side by side the tiles make diagonal lines 7 pixels apart.
QBrush HatchBrush(QColor lineColor)
{
    QImage tile(HatchTile, HatchTile, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the ground has to be cleared before the line is
    // blended onto it.
    tile.fill(Qt::transparent);
    {
        // The inner block ends the painter, and with it all drawing on the tile, before the brush
        // takes the image.
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(lineColor, 1));
        painter.drawLine(QPointF(0, HatchTile), QPointF(HatchTile, 0));
    }
    QBrush brush(tile);
    // Kept so that the line colour can be read back and shown.
    brush.setColor(lineColor);
    // A texture brush made from a colour image paints the image's own pixels, so the colour set
    // above does not alter the hatch.
    return brush;
}

} // namespace

DiffTokens::DiffTokens()
{
    for (const VariantColorRow& row : Tokens) {
        // Compared by text, since the key in the row is a plain character pointer. Other rows go
        // on as a table of one row.
        if (QStringView(row.Key) != ResourceKeys::DiffEmptyHatch) {
            AddSolidBrushes(*this, std::span(&row, 1));
            continue;
        }
        const QString key = QString::fromUtf16(row.Key);
        const QRgb light = row.Light;
        const QRgb dark = row.Dark;
        // The colours are captured by value, so the maker does not depend on the loop's variables
        // when it runs later. fromRgba keeps the alpha, 0x0A here, which QColor's constructor from
        // a QRgb would replace with full opacity.
        SetVariantEntry(ThemeVariant::Light, key, [light] { return ResourceValue{HatchBrush(QColor::fromRgba(light))}; });
        SetVariantEntry(ThemeVariant::Dark, key, [dark] { return ResourceValue{HatchBrush(QColor::fromRgba(dark))}; });
    }
}

QString DiffTokens::Name() const
{
    return QStringLiteral("DiffTokens");
}

} // namespace velmor
