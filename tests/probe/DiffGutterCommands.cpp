// Probe words of the diff gutter, minimap and ruler: what they show, in JSON, and pointer
// input to them.
#include "DiffCardProbe.h"
#include "DiffGutterProbe.h"
#include "DiffViewProbe.h"
#include "ScriptSession.h"

#include "App/Controls/Diff/DiffGutterMargin.h"
#include "App/Controls/Diff/DiffMinimap.h"
#include "App/Controls/Diff/DiffPane.h"
#include "App/Controls/Diff/DiffPaneRows.h"
#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Controls/Diff/OverviewRuler.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Controls/Text/RowTextArea.h"
#include "Foundation/EnumNames.h"
#include "Foundation/Json.h"
#include "Foundation/VelmorException.h"

#include <QTest>

namespace velmor::probe {
namespace {

// The match is exact and in lower case. "auto" is not a mode here: GutterOptions::Take deals with
// it first, though the message names it since the option accepts it.
DiffStagingMode ParseStaging(const QString& text)
{
    if (text == QLatin1String("none"))
        return DiffStagingMode::None;
    if (text == QLatin1String("unstaged"))
        return DiffStagingMode::Unstaged;
    if (text == QLatin1String("staged"))
        return DiffStagingMode::Staged;
    throw VelmorException(QStringLiteral("The staging mode \"%1\" is not known; use none, unstaged, staged or auto.").arg(text));
}

// Gives the colour with its alpha first and in capitals, so opaque red is "#FFFF0000". A null
// brush becomes JSON null, which lets callers pass on a palette lookup unchecked.
Json Colour(const QBrush* brush)
{
    return brush ? Json(brush->color().name(QColor::HexArgb).toUpper().toStdString()) : Json(nullptr);
}

// Describes the rows now in the viewport, not the whole file, by asking the gutter for the face of
// each one. Scrolling therefore changes the answer.
Json GutterJson(DiffPane& pane)
{
    const DiffGutterMargin& gutter = pane.Gutter();
    const GutterGeometry& geometry = gutter.Geometry();
    const RowTextArea& editor = pane.Editor();
    const DiffPalette& palette = pane.View().Palette();
    Json rows = Json::array();
    // Without rows there is nothing to ask RowAt about; the list stays empty and the widths and
    // columns are still reported.
    if (pane.Rows() && editor.RowCount() > 0) {
        const int scrollY = editor.ScrollOffset().y();
        // The last pixel inside the viewport is height - 1: scrolled to 100 with a height of 200,
        // that is 299. A row showing only partly at the bottom is included.
        const int last = editor.RowAt(scrollY + editor.viewport()->height() - 1);
        for (int row = editor.RowAt(scrollY); row <= last; ++row) {
            const GutterRowFace face = gutter.Face(row);
            Json numbers = Json::array();
            for (int column = 0; column < geometry.Columns; ++column) {
                const DisplayCell& cell = face.Numbers[static_cast<size_t>(column)];
                numbers.push_back(face.Decoration || cell.Line < 0 ? Json(nullptr) : Json(QString::number(cell.Line + 1).toStdString()));
            }
            // The sign stays null for decoration rows and for lines that are neither removed,
            // added nor moved.
            Json sign = nullptr;
            // The removed sign is the true minus U+2212, not a hyphen, so comparisons in scripts
            // must use that character.
            if (!face.Decoration && face.SignKind == DiffLineKind::Removed)
                sign = "\u2212";
            else if (!face.Decoration && face.SignKind == DiffLineKind::Added)
                sign = "+";
            else if (!face.Decoration && face.SignKind == DiffLineKind::Moved)
                sign = "\u21B7";
            // Null means that the row has no box at all, which differs from "empty", a box that is
            // not checked.
            Json box = nullptr;
            if (face.PickBox != GutterRowFace::Box::None)
                box = face.PickBox == GutterRowFace::Box::Checked ? "checked" : "empty";
            Json line = Json::object();
            line["row"] = row;
            line["kind"] = EnumName(face.Kind).toStdString();
            line["numbers"] = numbers;
            line["sign"] = sign;
            line["box"] = box;
            line["bar"] = face.SinceReviewBar;
            // The palette is asked only when the row has a marker.
            line["marker"] = face.Marker ? Colour(&palette.Marker(face.Marker)) : Json(nullptr);
            line["add"] = face.AddButton;
            rows.push_back(line);
        }
    }
    // These measures are also what GutterX computes its spots from, so a script can work out
    // pointer positions from them.
    Json result = Json::object();
    result["width"] = gutter.MarginWidth();
    result["pick"] = geometry.Pick;
    result["numberWidth"] = geometry.NumberWidth;
    result["columns"] = geometry.Columns;
    result["rows"] = rows;
    return result;
}

// Reads the minimap as it stands, with no flush. Bars carry a palette key rather than a colour, so
// the view's palette turns each key into the colour printed.
Json MinimapJson(DiffView& view)
{
    DiffMinimap& minimap = view.Minimap();
    Json bars = Json::array();
    for (const MinimapBar& bar : minimap.Bars()) {
        Json each = Json::object();
        each["y"] = bar.Y;
        each["width"] = bar.Width;
        each["colour"] = Colour(view.Palette().Get(bar.Key));
        bars.push_back(each);
    }
    Json result = Json::object();
    result["height"] = minimap.height();
    result["rows"] = view.Model() ? view.Model()->Rows().size() : 0;
    result["pitch"] = minimap.Pitch();
    // The frame is optional: null when the minimap has none, else its top and height.
    const std::optional<QRectF> frame = minimap.Frame();
    result["frame"] = frame ? Json::array({frame->top(), frame->height()}) : Json(nullptr);
    result["imageBuilds"] = minimap.ImageBuilds();
    result["bars"] = bars;
    return result;
}

// Unlike the minimap's bars, ticks are given as start and count just as the ruler holds them, not
// scaled to its height.
Json RulerJson(DiffView& view)
{
    OverviewRuler& ruler = view.Ruler();
    Json ticks = Json::array();
    for (const RulerTick& tick : ruler.Ticks()) {
        Json each = Json::object();
        each["start"] = tick.Start;
        each["count"] = tick.Count;
        each["colour"] = Colour(view.Palette().Get(tick.Key));
        ticks.push_back(each);
    }
    Json result = Json::object();
    result["height"] = ruler.height();
    result["rows"] = view.Model() ? view.Model()->Rows().size() : 0;
    result["ticks"] = ticks;
    return result;
}

// "pick", "number", "number2", "sign" or a number of pixels.
double GutterX(const DiffGutterMargin& gutter, const QString& text)
{
    // The named spots are the middles of the gutter's zones, laid out from the left as pick box,
    // then number columns. With Pick 16 and NumberWidth 40, "pick" is 8, "number" 36 and "number2"
    // 76.
    const GutterGeometry& geometry = gutter.Geometry();
    if (text == QLatin1String("pick"))
        return geometry.Pick / 2.0;
    if (text == QLatin1String("number"))
        return geometry.Pick + geometry.NumberWidth / 2;
    // One and a half widths reach the middle of the second number column. The column count is not
    // checked, so the name makes sense only where the gutter has two.
    if (text == QLatin1String("number2"))
        return geometry.Pick + geometry.NumberWidth * 1.5;
    if (text == QLatin1String("sign"))
        return geometry.SignLeft() + GutterGeometry::SignWidth / 2.0;
    return ParseNumber(text, QStringLiteral("x"));
}

// "row:N" (the middle of that row in the pane) or a number of pixels.
double GutterY(const RowTextArea& editor, const QString& text)
{
    // Dropping the four characters of "row:" leaves the row number, as in "row:12".
    if (text.startsWith(QLatin1String("row:"))) {
        const int row = ParseNumber(text.mid(4), QStringLiteral("row"));
        // The scroll offset turns the document position into one in the viewport. With top 400,
        // offset 300 and line height 21 the result is 110.5.
        return editor.VisualTop(row) - editor.ScrollOffset().y() + editor.LineHeight() / 2.0;
    }
    return ParseNumber(text, QStringLiteral("y"));
}

void Pointer(DiffView& view, const QString& rest)
{
    const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The fifth word is optional but can only be "shift"; anything else there is refused rather
    // than ignored.
    if (words.size() < 4 || words.size() > 5 || (words.size() == 5 && words[4] != QLatin1String("shift")))
        throw VelmorException(QStringLiteral("Write pointer press|move|release|hover TARGET X Y [shift]."));
    const QString& action = words[0];
    const Qt::KeyboardModifiers modifiers = words.size() == 5 ? Qt::ShiftModifier : Qt::NoModifier;
    QWidget* target = nullptr;
    QPointF at;
    // These two names are taken first; any other target is read as a pane name. The minimap and
    // ruler accept plain pixels only, as the named spots belong to a pane's gutter.
    if (words[1] == QLatin1String("DiffMinimap") || words[1] == QLatin1String("OverviewRuler")) {
        target = words[1] == QLatin1String("DiffMinimap") ? static_cast<QWidget*>(&view.Minimap()) : &view.Ruler();
        at = QPointF(ParseNumber(words[2], QStringLiteral("x")), ParseNumber(words[3], QStringLiteral("y")));
    } else {
        DiffPane& pane = PaneNamed(view, words[1]);
        // The gutter is drawn in the editor's margin widget, so that receives the input, while the
        // row positions come from the editor.
        target = pane.Editor().MarginWidget();
        at = QPointF(GutterX(pane.Gutter(), words[2]), GutterY(pane.Editor(), words[3]));
    }
    // Halves are rounded to whole pixels, so 110.5 becomes 111.
    const QPoint point = at.toPoint();
    // Press and release are separate so that a script can drag: press, move, release. "move" and
    // "hover" make the same call, which takes no modifiers, so "shift" has no effect on them. An
    // unknown action is reported only after the target and position have been read.
    if (action == QLatin1String("press"))
        QTest::mousePress(target, Qt::LeftButton, modifiers, point);
    else if (action == QLatin1String("release"))
        QTest::mouseRelease(target, Qt::LeftButton, modifiers, point);
    else if (action == QLatin1String("move") || action == QLatin1String("hover"))
        QTest::mouseMove(target, point);
    else
        throw VelmorException(QStringLiteral("The pointer action \"%1\" is not known; use press, move, release or hover.").arg(action));
}

} // namespace

// Takes the gutter's options out of the arguments; those not given leave the defaults in place.
GutterOptions GutterOptions::Take(ProbeArgs& args)
{
    GutterOptions options;
    if (const auto staging = args.Option(QStringLiteral("--staging"))) {
        // "auto" only sets the flag and leaves Staging alone. Apply does not look at the flag, so
        // the caller has to choose the mode.
        options.StagingAuto = *staging == QLatin1String("auto");
        if (!options.StagingAuto)
            options.Staging = ParseStaging(*staging);
    }
    options.CanComment = args.Flag(QStringLiteral("--can-comment"));
    if (const auto lines = args.Option(QStringLiteral("--since-review"))) {
        auto set = std::make_shared<std::set<int>>();
        for (const QString& line : lines->split(QLatin1Char(','), Qt::SkipEmptyParts))
            set->insert(ParseNumber(line, QStringLiteral("since-review line")));
        options.SinceReview = set;
    }
    // Without a host named, comments allowed come with a host that gives no composer.
    if (std::optional<std::shared_ptr<IDiffCommentHost>> host = TakeCommentHost(args))
        options.Host = *std::move(host);
    else if (options.CanComment)
        options.Host = std::make_shared<ProbeCommentHost>(false, QSet<QString>());
    // Host can be null even when comments are allowed: "--host none" counts as a choice, so the
    // silent host does not replace it.
    return options;
}

// The view gets a bare pointer to the host while ownership stays with the shared pointer, so these
// options or a copy of them must live as long as the view uses the host.
void GutterOptions::Apply(DiffView& view)
{
    view.SetStagingMode(Staging);
    view.SetSinceReviewLines(SinceReview);
    view.SetCommentHost(Host.get());
    view.SetCanComment(CanComment);
}

QString PartLine(QWidget& part, QWidget* root)
{
    // mapTo needs `root` to be an ancestor of the part; the origin printed is the part's top left
    // corner in root's coordinates.
    const QPoint origin = part.mapTo(root, QPoint(0, 0));
    return QStringLiteral("part %1 x=%2 y=%3 w=%4 h=%5").arg(part.objectName()).arg(origin.x()).arg(origin.y()).arg(part.width()).arg(part.height());
}

// The words hold the view by reference, so it must outlive the session's use of them.
void AddGutterWords(ScriptSession& session, DiffView& view)
{
    session.AddWord(QStringLiteral("gutter"), [&view](ScriptSession&, const QString& rest) {
        // Flushed first, so the faces read are those of the rebuilt rows.
        view.FlushRebuild();
        PrintJson(QStringLiteral("gutter ") + rest.trimmed(), GutterJson(PaneNamed(view, rest.trimmed())));
    });
    // "minimap on|off" shows or hides it; alone, the word describes it.
    session.AddWord(QStringLiteral("minimap"), [&view](ScriptSession&, const QString& rest) {
        if (!rest.trimmed().isEmpty())
            view.SetShowMinimap(ParseOnOff(rest.trimmed()));
        else
            PrintJson(QStringLiteral("minimap"), MinimapJson(view));
    });
    session.AddWord(QStringLiteral("ruler"), [&view](ScriptSession&, const QString&) { PrintJson(QStringLiteral("ruler"), RulerJson(view)); });
    session.AddWord(QStringLiteral("pointer"), [&view](ScriptSession&, const QString& rest) { Pointer(view, rest); });
    session.AddWord(QStringLiteral("picked"), [&view](ScriptSession&, const QString&) {
        QStringList picks;
        // Lines are printed as the view holds them, without the 1 that the gutter word adds to its
        // numbers.
        for (const auto& [side, line] : view.PickedLines())
            picks.append(EnumName(side) + QLatin1Char(':') + QString::number(line));
        PrintLine(QStringLiteral("picked ") + (picks.isEmpty() ? QStringLiteral("none") : picks.join(QLatin1Char(' '))));
    });
    session.AddWord(QStringLiteral("pending"), [&view](ScriptSession&, const QString&) {
        // The cast gives null both when no composer is pending and when the item is of another
        // type, so each case prints "pending none".
        const auto* composer = dynamic_cast<const DiffComposerItem*>(view.PendingComposer().get());
        PrintLine(composer ? QStringLiteral("pending %1 %2 %3").arg(EnumName(composer->Side)).arg(composer->FirstLine).arg(composer->Line)
                           : QStringLiteral("pending none"));
    });
}

} // namespace velmor::probe
