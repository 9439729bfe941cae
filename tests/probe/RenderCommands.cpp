// The probe's `render`: draws a resource into a PNG over transparency, for pixel checks and
// for looking at.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProbeTheme.h"
#include "RenderTargets.h"
#include "ScriptUi.h"

#include "App/Controls/Icon.h"
#include "App/Themes/DrawingImage.h"
#include "Foundation/VelmorException.h"

#include <QImage>
#include <QPainter>

namespace velmor::probe {
namespace {

// Must come after the caller has taken its own options, because RejectRest refuses whatever is
// left. The picture has already been drawn by then, so a missing --out is reported only after the
// other arguments were accepted.
void Save(const QImage& image, ProbeArgs& args)
{
    const std::optional<QString> out = args.Option(QStringLiteral("--out"));
    if (!out)
        throw VelmorException(QStringLiteral("render needs --out PNG."));
    args.RejectRest();
    if (!image.save(*out, "PNG"))
        throw VelmorException(QStringLiteral("Could not write '%1'.").arg(*out));
}

QImage TransparentImage(QSize size)
{
    // A new QImage has uninitialized pixels, so the fill is needed for the parts that the drawing
    // leaves untouched.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// `render brush KEY`: the brush fills the whole picture, its origin at the top left.
int RenderBrush(ProbeArgs& args)
{
    const QString key = args.Required(QStringLiteral("a key"));
    const std::unique_ptr<ResourceRegistry> registry = RegistryFromArgs(args);
    const std::optional<QString> size = args.Option(QStringLiteral("--size"));
    // Unlike an icon, a brush has no default size here, so the option is required.
    if (!size)
        throw VelmorException(QStringLiteral("render brush needs --size WxH."));
    QImage image = TransparentImage(ParseScriptSize(*size));
    {
        // The inner block ends the painter before the image is saved, so the drawing is complete
        // and the image is no longer being painted on.
        QPainter painter(&image);
        painter.fillRect(image.rect(), registry->Brush(key));
    }
    Save(image, args);
    return 0;
}

// `render icon KEY`: an outlined (or filled) icon over transparency.
int RenderIcon(ProbeArgs& args)
{
    const QString key = args.Required(QStringLiteral("a key"));
    const std::unique_ptr<ResourceRegistry> registry = RegistryFromArgs(args);
    const ResourceValue* value = registry->Find(key).Value;
    // A key that does not exist and a key holding another kind of resource both end as a null
    // shape, and so give the same message.
    const Geometry* shape = value ? std::get_if<Geometry>(value) : nullptr;
    if (!shape)
        throw VelmorException(QStringLiteral("There is no geometry '%1'.").arg(key));
    // The defaults give a 16 by 16 picture with a line of thickness 1.3, round caps and opaque
    // black.
    const QSize size = ParseScriptSize(args.Option(QStringLiteral("--size")).value_or(QStringLiteral("16x16")));
    bool ok = true;
    const double thickness = args.Option(QStringLiteral("--thickness")).value_or(QStringLiteral("1.3")).toDouble(&ok);
    if (!ok)
        throw VelmorException(QStringLiteral("--thickness takes a number."));
    const bool filled = args.Flag(QStringLiteral("--filled"));
    const QString cap = args.Option(QStringLiteral("--cap")).value_or(QStringLiteral("round"));
    // The cap is checked here because the painting below treats anything other than "round" as
    // flat.
    if (cap != u"round" && cap != u"flat")
        throw VelmorException(QStringLiteral("--cap takes round or flat."));
    // In the eight-digit form the alpha comes first, so #80FF0000 is a half transparent red.
    const QColor color(args.Option(QStringLiteral("--color")).value_or(QStringLiteral("#FF000000")));
    if (!color.isValid())
        throw VelmorException(QStringLiteral("--color takes #AARRGGBB."));
    QImage image = TransparentImage(size);
    {
        QPainter painter(&image);
        Icon::Paint(painter, size, *shape, color, thickness, filled, cap == u"round" ? Qt::RoundCap : Qt::FlatCap);
    }
    Save(image, args);
    return 0;
}

// `render mark KEY`: the picture at a scale, its extent printed.
int RenderMark(ProbeArgs& args)
{
    const QString key = args.Required(QStringLiteral("a mark"));
    const std::unique_ptr<ResourceRegistry> registry = RegistryFromArgs(args);
    const ResourceValue* value = registry->Find(key).Value;
    // As with icons, a missing key and a resource of another kind are reported alike.
    const ImageSource* mark = value ? std::get_if<ImageSource>(value) : nullptr;
    if (!mark)
        throw VelmorException(QStringLiteral("There is no picture '%1'.").arg(key));
    bool ok = true;
    const double scale = args.Option(QStringLiteral("--scale")).value_or(QStringLiteral("1")).toDouble(&ok);
    // Zero and negative scales are refused together with texts that are no number.
    if (!ok || scale <= 0)
        throw VelmorException(QStringLiteral("--scale takes a positive number."));
    const QRectF extent = (*mark)->Extent();
    // Adding 0.0 turns a negative zero into a plain zero, so it prints as 0.00 and not as -0.00.
    const auto number = [](double v) { return QString::number(v + 0.0, 'f', 2); };
    // Saving comes first, so the extent is printed only when the file was written. The extent is
    // that of the unscaled picture, as the scale goes to Render alone.
    Save((*mark)->Render(scale), args);
    PrintLine(QStringLiteral("extent %1 %2 %3 %4").arg(number(extent.x()), number(extent.y()), number(extent.width()), number(extent.height())));
    return 0;
}

// Wraps a kind that reads its options with ProbeArgs.
ProbeHandler Target(int (*render)(ProbeArgs&))
{
    // The render functions are ordinary synchronous functions. The arguments are held in the
    // coroutine's own ProbeArgs, which they take by reference and use up.
    return [render](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        co_return render(args);
    };
}

// Registered during static initialization, before any command runs. The kinds not registered here
// have to be added to the same map by their own areas.
const RenderTargetRegistration brush("brush", Target(RenderBrush));
const RenderTargetRegistration icon("icon", Target(RenderIcon));
const RenderTargetRegistration mark("mark", Target(RenderMark));

const ProbeRegistration render(
    "render",
    "render brush KEY [--look windows|mac|kde] [--variant light|dark] --size WxH --out PNG | "
    "render icon KEY [--size WxH] [--thickness T] [--filled] [--cap round|flat] [--color #AARRGGBB] --out PNG | "
    "render mark AppMark|AppMarkSmall [--variant light|dark] [--scale N] --out PNG | "
    "render diff (LEFT RIGHT | -C DIR [--staged|REV|A..B|A...B] PATH) [--layout side-by-side|unified] [--collapse] [--top-row N] "
    "[--whitespace] [--moves] [--look windows|mac|kde] [--theme light|dark] [--size WxH] --out PNG | "
    "render merge BASE OURS THEIRS [--layout ThreeWay|WithBase|ResultOnly] [--no-collapse] [--resolve CHUNK=Resolution]... "
    "[--look windows|mac|kde] [--theme light|dark] [--size WxH] --out PNG",
    [](QStringList arguments) -> QCoro::Task<int> {
        // The kind must be registered, which also makes the at() below certain to find it.
        if (arguments.isEmpty() || !RenderTargets().contains(arguments.first()))
            throw VelmorException(QStringLiteral("Name what to render: brush, icon, mark, diff or merge."));
        // The handler is copied into a local that lives until the awaited task ends, because a
        // coroutine made from a lambda reads its captures through the lambda object.
        const ProbeHandler handler = RenderTargets().at(arguments.takeFirst());
        co_return co_await handler(std::move(arguments));
    },
    ProbeApplication::Widgets);

} // namespace

std::map<QString, ProbeHandler>& RenderTargets()
{
    // A static inside the function is created on first use, so registrations in other source files
    // can fill the map whatever order the files are initialized in.
    static std::map<QString, ProbeHandler> targets;
    return targets;
}

} // namespace velmor::probe
