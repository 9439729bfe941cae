/*
 * Keeps the icons as short path texts and registers makers that turn them into shapes on demand.
 * The constructor enters one maker per table row, then makers for the app mark that fetch their
 * shapes back from this same dictionary and colour them for the variant. A mark therefore shares
 * the geometries of its pieces and adds only the fills. A path text that cannot be parsed shows
 * itself when its key is looked up, not when the dictionary is made.
 */
#include "App/Themes/Icons.h"

#include "App/Themes/DrawingImage.h"
#include "App/Themes/PathData.h"
#include "App/Themes/ResourceKeys.h"

namespace velmor {

namespace {

// Lower-case commands are relative and a minus sign also separates numbers: "M4 6l4 4 4-4" starts
// at (4, 6) and runs through (8, 10) to (12, 6). Circles are written as two half-turn arcs,
// because an arc that ends where it starts draws nothing. Literals split over several lines are
// joined without a gap, so a space at a break counts: without it "12.41 " and "5.65" would be read
// as 12.415 and .65.
constexpr Icons::GeometryRow Rows[] = {
    {u"Icon.ChevronDown", u"M4 6l4 4 4-4"},
    {u"Icon.ChevronUp", u"M4 10l4-4 4 4"},
    {u"Icon.ChevronRight", u"M6 4l4 4-4 4"},
    {u"Icon.Expand", u"M5 6l3-3 3 3M5 10l3 3 3-3"},
    {u"Icon.ArrowUp", u"M8 13V3M3.5 7.5L8 3l4.5 4.5"},
    {u"Icon.ArrowDown", u"M8 3v10M3.5 8.5L8 13l4.5-4.5"},
    {u"Icon.ArrowRight", u"M2 8h11M9 4.5L12.5 8 9 11.5"},
    {u"Icon.Back", u"M13 8H3M7 4L3 8l4 4"},
    {u"Icon.File", u"M4 1.5h5.5L13 5v9.5H4zM9.5 1.5V5H13"},
    {u"Icon.Folder", u"M1.5 4a1.5 1.5 0 0 1 1.5-1.5h3l1.5 1.5H13A1.5 1.5 0 0 1 14.5 5.5V12A1.5 1.5 0 0 1 13 13.5H3A1.5 1.5 0 0 1 1.5 12z"},
    {u"Icon.Comment", u"M2.5 3h11v7.5H7L4 13v-2.5H2.5z"},
    {u"Icon.Search", u"M9.5 2a4.5 4.5 0 1 0 0 9a4.5 4.5 0 1 0 0-9zM6.2 9.8L1.5 14.5"},
    {u"Icon.Refresh", u"M13.5 8A5.5 5.5 0 1 1 11.8 4M12 1.5V4.5H9"},
    {u"Icon.Settings",
        u"M6.54 3.22L6.85 1.5A6.6 6.6 0 0 1 9.15 1.5L9.46 3.22A5 5 0 0 1 10.35 3.59L11.79 2.59A6.6 6.6 0 0 1 13.41 4.21L12.41 "
        u"5.65A5 5 0 0 1 12.78 6.54L14.5 6.85A6.6 6.6 0 0 1 14.5 9.15L12.78 9.46A5 5 0 0 1 12.41 10.35L13.41 11.79A6.6 6.6 0 0 1 "
        u"11.79 13.41L10.35 12.41A5 5 0 0 1 9.46 12.78L9.15 14.5A6.6 6.6 0 0 1 6.85 14.5L6.54 12.78A5 5 0 0 1 5.65 12.41L4.21 "
        u"13.41A6.6 6.6 0 0 1 2.59 11.79L3.59 10.35A5 5 0 0 1 3.22 9.46L1.5 9.15A6.6 6.6 0 0 1 1.5 6.85L3.22 6.54A5 5 0 0 1 3.59 "
        u"5.65L2.59 4.21A6.6 6.6 0 0 1 4.21 2.59L5.65 3.59A5 5 0 0 1 6.54 3.22zM8 5.8a2.2 2.2 0 1 0 0 4.4a2.2 2.2 0 1 0 0-4.4z"},
    {u"Icon.More",
        u"M3 6.8a1.2 1.2 0 1 0 0 2.4a1.2 1.2 0 1 0 0-2.4zM8 6.8a1.2 1.2 0 1 0 0 2.4a1.2 1.2 0 1 0 0-2.4zM13 6.8a1.2 1.2 0 1 0 0 "
        u"2.4a1.2 1.2 0 1 0 0-2.4z"},
    {u"Icon.Warning", u"M8 2l6.5 11.5h-13zM8 6.5v3.5M8 12v.01"},
    {u"Icon.Info", u"M8 1.5a6.5 6.5 0 1 0 0 13a6.5 6.5 0 1 0 0-13zM8 7v4.5M8 4.5v.5"},
    {u"Icon.Error", u"M8 1.5a6.5 6.5 0 1 0 0 13a6.5 6.5 0 1 0 0-13zM5.5 5.5l5 5M10.5 5.5l-5 5"},
    {u"Icon.Check", u"M2.5 8.5l3.5 3.5 7.5-8"},
    {u"Icon.Plus", u"M8 2v12M2 8h12"},
    {u"Icon.Minus", u"M2 8h12"},
    {u"Icon.Shield", u"M8 1.5l5.5 2v4c0 3.4-2.4 6-5.5 7c-3.1-1-5.5-3.6-5.5-7v-4z"},
    {u"Icon.Close", u"M3.5 3.5l9 9M12.5 3.5l-9 9"},
    {u"Icon.Filter", u"M1.5 2.5h13l-5 6v5l-3 1.5v-6.5z"},
    {u"Icon.Undo", u"M3 8a5 5 0 1 0 1.5-3.5M3 2v3h3"},
    {u"Icon.Whitespace", u"M2 4h12M2 8h7M2 12h10"},
    {u"Icon.SplitLayout", u"M1.5 2.5h13v11h-13zM8 2.5v11"},
    {u"Icon.UnifiedLayout", u"M1.5 2.5h13v11h-13zM4 6h8M4 9h8"},
    {u"Icon.Collapse", u"M5 3l3 3 3-3M5 13l3-3 3 3"},
    {u"Icon.Overview", u"M2.5 2.5h11v11h-11zM5 6h6M5 8.5h6M5 11h4"},
    {u"Icon.Updates", u"M8 2a6 6 0 1 0 6 6M8 4.5V8l2.5 1.5M11 1.5h3v3"},
    {u"Icon.Commit", u"M8 1.5v4M8 10.5v4M8 5.5a2.5 2.5 0 1 1 0 5a2.5 2.5 0 1 1 0-5z"},
    {u"Icon.Inbox", u"M2 4.5h12v8H2zM2 4.5l6 4.5 6-4.5"},
    {u"Icon.NewTab", u"M4.5 2h7A2.5 2.5 0 0 1 14 4.5v7a2.5 2.5 0 0 1-2.5 2.5h-7A2.5 2.5 0 0 1 2 11.5v-7A2.5 2.5 0 0 1 4.5 2zM8 5v6M5 8h6"},
    {u"Icon.Sparkle", u"M8 1l1.8 5.2L15 8l-5.2 1.8L8 15l-1.8-5.2L1 8l5.2-1.8z"},
    {u"Icon.Star", u"M8 1.8l1.9 3.9 4.3.6-3.1 3 .7 4.3L8 11.6l-3.8 2 .7-4.3-3.1-3 4.3-.6z"},
    {u"Icon.FolderDrop", u"M2 4.4h4.4l1.2 1.2H14v7.6H2zM8 7.6v3.6M6.4 9.6L8 11.2l1.6-1.6"},
    {u"Icon.Clock", u"M8 2.5a5.5 5.5 0 1 0 0 11a5.5 5.5 0 1 0 0-11zM8 5v3.2l2 1.3"},
    {u"Icon.Person", u"M8 2.4a2.8 2.8 0 1 0 0 5.6a2.8 2.8 0 1 0 0-5.6zM2.5 14c.6-2.8 2.8-4.3 5.5-4.3s4.9 1.5 5.5 4.3"},
    {u"Icon.Eye", u"M2 8s2.3-4.5 6-4.5S14 8 14 8s-2.3 4.5-6 4.5S2 8 2 8zM8 6.2a1.8 1.8 0 1 0 0 3.6a1.8 1.8 0 1 0 0-3.6z"},
    {u"Icon.Appearance", u"M8 1.5a6.5 6.5 0 1 0 0 13zM8 1.5a6.5 6.5 0 0 1 0 13"},
    {u"Icon.Diff", u"M5 2v12M11 2v12M2 5h6M8 11h6"},
    {u"Icon.Git",
        u"M4.5 4.5v7M4.5 8c0-2.5 2.5-3.5 5-3.5h.5M11.5 3a1.5 1.5 0 1 0 0 3a1.5 1.5 0 1 0 0-3zM4.5 1.5a1.5 1.5 0 1 0 0 3a1.5 1.5 0 "
        u"1 0 0-3zM4.5 11.5a1.5 1.5 0 1 0 0 3a1.5 1.5 0 1 0 0-3z"},
    {u"Icon.Keyboard", u"M1.5 4.5h13v7h-13zM4 7h1M7 7h1M10 7h1M5 9.5h6"},
    {u"Icon.Bell", u"M4 11V7a4 4 0 0 1 8 0v4l1.5 1.5h-11zM6.5 14h3"},
    {u"Icon.Lock", u"M3 7h10v7H3zM5.5 7V5a2.5 2.5 0 0 1 5 0v2"},
    {u"Icon.Sliders",
        u"M2 4h7M12 4h2M2 12h2M7 12h7M10.5 2.4a1.6 1.6 0 1 0 0 3.2a1.6 1.6 0 1 0 0-3.2zM5.5 10.4a1.6 1.6 0 1 0 0 3.2a1.6 1.6 0 1 0 "
        u"0-3.2z"},
    // Neutral marks of our own for the two services, filled by their users: a disc (one
    // closed outline) for the one, two facing panels for the other.
    {u"Logo.GitHub", u"M8 .5a7.5 7.5 0 1 0 0 15a7.5 7.5 0 1 0 0-15z"},
    {u"Logo.AzureDevOps", u"M2 7l8-5v20l-8-5zM12 2l10 4v12l-10 4z"},
    {u"AppMark.Coral", u"M11 10H27A22 22 0 0 1 48.79 29H38.62A12 12 0 0 0 27 20H21V29H11Z"},
    {u"AppMark.Green", u"M17 35H27V44H33A12 12 0 0 0 44.62 35H54.79A22 22 0 0 1 33 54H17Z"},
    {u"AppMark.Teal", u"M12.5 30.5h13a1.5 1.5 0 0 1 0 3h-13a1.5 1.5 0 0 1 0-3z"},
    {u"AppMark.Amber", u"M33.4 32a3.6 3.6 0 1 0 7.2 0a3.6 3.6 0 1 0-7.2 0z"},
};

// One shape of the app mark with its fill for each variant; the outline is the same in both, so
// only the colour is held twice.
struct MarkPiece
{
    // Must be the key of a geometry row above, since the mark's maker takes the look-up result as
    // present and as a Geometry.
    QStringView Key;
    QRgb Light;
    QRgb Dark;
};

// These four share one coordinate space, larger than the icons' 16 units, so that they fit
// together without being moved; a change to one outline has to keep to it.
constexpr MarkPiece Coral{u"AppMark.Coral", 0xFFE0473F, 0xFFFF8A7C};
constexpr MarkPiece Green{u"AppMark.Green", 0xFF259E45, 0xFF6FDC80};
constexpr MarkPiece Teal{u"AppMark.Teal", 0xFF149488, 0xFF5FD8CC};
constexpr MarkPiece Amber{u"AppMark.Amber", 0xFFDC7F12, 0xFFF2B04E};

} // namespace

Icons::Icons()
{
    // The maker captures the path as a view, which stays valid because it points into the table's
    // string literals. The parsed path is held as const behind a shared pointer, so those who
    // share it cannot change it.
    for (const GeometryRow& row : Rows) {
        SetLazyEntry(row.Key.toString(),
            [path = row.Path] { return ResourceValue{Geometry(std::make_shared<const QPainterPath>(PathData::Parse(path)))}; });
    }
    // Returns a maker for one variant and one list of pieces, and builds nothing yet. The maker
    // owns its list but holds a plain pointer to this dictionary, so the dictionary must still be
    // at the same address when the maker runs.
    const auto mark = [this](ThemeVariant variant, std::vector<MarkPiece> pieces) {
        return [this, variant, pieces = std::move(pieces)] {
            std::vector<DrawingImage::Piece> filled;
            // The order of the list is the drawing order, so a later piece covers an earlier one
            // where they overlap. Looking up a piece here also builds its geometry if that has not
            // happened yet.
            for (const MarkPiece& piece : pieces)
                filled.push_back({std::get<Geometry>(*FindOwn(piece.Key, variant)),
                    QColor::fromRgba(variant == ThemeVariant::Dark ? piece.Dark : piece.Light)});
            return ResourceValue{ImageSource(std::make_shared<const DrawingImage>(std::move(filled)))};
        };
    };
    for (const ThemeVariant variant : {ThemeVariant::Light, ThemeVariant::Dark}) {
        SetVariantEntry(variant, ResourceKeys::AppMark.toString(), mark(variant, {Coral, Green, Teal, Amber}));
        // The small mark leaves out the Teal bar. The bar lies at x 11 to 27 and y 30.5 to 33.5,
        // inside the bounds of the other pieces, so both marks measure about 43.8 by 44 units and
        // are scaled alike.
        SetVariantEntry(variant, ResourceKeys::AppMarkSmall.toString(), mark(variant, {Coral, Green, Amber}));
    }
}

QString Icons::Name() const
{
    return QStringLiteral("Icons");
}

std::span<const Icons::GeometryRow> Icons::Geometries()
{
    // The span views a table with static storage, so it stays valid for the whole run and needs no
    // Icons object.
    return Rows;
}

} // namespace velmor
