// Probe commands of the icon geometries and window icons: the outline of a geometry, and
// the images of a look's window icon.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProbeTheme.h"

#include "App/Platform/AppIcon.h"
#include "App/Themes/Icons.h"
#include "App/Themes/PathData.h"
#include "Foundation/VelmorException.h"

#include <algorithm>

namespace velmor::probe {
namespace {

// "X Y W H FIGURES CLOSED": the outline's exact bounds (two decimals), its figures and how
// many of them end where they start.
QString OutlineText(const QPainterPath& path)
{
    // A figure is judged when the next one begins or the path ends. Moves and lines through (0,0),
    // (10,0), (10,10), (0,0), then a move to (20,20) and a line to (30,20), give 2 figures and 1
    // closed.
    int figures = 0;
    int closed = 0;
    QPointF start;
    QPointF last;
    const auto finish = [&] {
        // Before the first move both points are still the default and equal, so without the count
        // an empty path would report a closed figure.
        if (figures > 0 && last == start)
            ++closed;
    };
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        if (element.isMoveTo()) {
            // Must run before start is overwritten, while last still holds the previous figure's
            // end.
            finish();
            ++figures;
            start = element;
        }
        // A curve's end point is the last of its elements, so control points are overwritten
        // before finish compares.
        last = element;
    }
    finish();
    const QRectF bounds = path.boundingRect();
    // Adding 0.0 turns negative zero into plain zero, so its sign cannot reach the text.
    const auto number = [](double value) { return QString::number(value + 0.0, 'f', 2); };
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(number(bounds.x()), number(bounds.y()), number(bounds.width()), number(bounds.height()))
        .arg(figures)
        .arg(closed);
}

const ProbeRegistration geometry("geometry", "geometry (--all | KEY... | --parse TEXT)", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    if (const std::optional<QString> text = args.Option(QStringLiteral("--parse"))) {
        args.RejectRest();
        PrintLine(QStringLiteral("path ") + OutlineText(PathData::Parse(*text)));
        co_return 0;
    }
    QStringList keys;
    if (args.Flag(QStringLiteral("--all"))) {
        for (const Icons::GeometryRow& row : Icons::Geometries())
            keys.append(row.Key.toString());
    }
    // Named keys follow the table's, so a key given along with --all prints twice.
    keys += args.Rest();
    if (keys.isEmpty())
        throw VelmorException(QStringLiteral("geometry needs --all, a key or --parse TEXT."));
    Icons icons;
    for (const QString& key : keys) {
        const ResourceValue* value = icons.FindOwn(key, ThemeVariant::Light);
        const Geometry* shape = value ? std::get_if<Geometry>(value) : nullptr;
        // An unknown key and a key that holds another kind of resource both end here; outlines of
        // earlier keys are already printed.
        if (!shape)
            throw VelmorException(QStringLiteral("There is no geometry '%1'.").arg(key));
        PrintLine(key + u' ' + OutlineText(**shape));
    }
    co_return 0;
});

const ProbeRegistration appIcon(
    "app-icon", "app-icon windows|mac|kde|N",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const PlatformStyle look = ParseLookOrNumber(args.Required(QStringLiteral("a look")));
        args.RejectRest();
        QList<QSize> sizes = AppIcon::Load(look).availableSizes();
        // Sorted by width so that the output does not depend on the order in which the icon lists
        // its images.
        std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
        for (const QSize size : sizes)
            PrintLine(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()));
        co_return 0;
    },
    ProbeApplication::Widgets);

} // namespace
} // namespace velmor::probe
