// The probe's `render`: draws a resource into a PNG over transparency, for pixel checks and
// for looking at.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"
#include "ProbeTheme.h"
#include "ScriptUi.h"

#include "Foundation/VelmorException.h"

#include <QImage>
#include <QPainter>

namespace velmor::probe {
namespace {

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
    if (!size)
        throw VelmorException(QStringLiteral("render brush needs --size WxH."));
    QImage image = TransparentImage(ParseScriptSize(*size));
    {
        QPainter painter(&image);
        painter.fillRect(image.rect(), registry->Brush(key));
    }
    Save(image, args);
    return 0;
}

const ProbeRegistration render(
    "render", "render brush KEY [--look windows|mac|kde] [--variant light|dark] --size WxH --out PNG",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        const QString kind = args.Required(QStringLiteral("what to render"));
        if (kind == u"brush")
            co_return RenderBrush(args);
        throw VelmorException(QStringLiteral("render draws a brush, not '%1'.").arg(kind));
    },
    ProbeApplication::Widgets);

} // namespace
} // namespace velmor::probe
