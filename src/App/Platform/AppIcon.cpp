/*
 * Picks one embedded picture by look and turns its bytes into a window icon, reporting an
 * unopenable file and an undecodable one with the same IOException.
 */
#include "App/Platform/AppIcon.h"

#include "App/Platform/IcoFile.h"
#include "Foundation/FormatException.h"
#include "Foundation/IOException.h"

#include <QFile>
#include <QPixmap>

// Stands outside the namespace because Q_INIT_RESOURCE declares the resource's init function in
// the scope where it is used, and that function is global.
static void InitAssetsResource()
{
    Q_INIT_RESOURCE(Assets);
}

namespace velmor {

namespace {

QString AssetName(PlatformStyle style)
{
    switch (style) {
    case PlatformStyle::Mac:
        return QStringLiteral("velmor-macos.png");
    case PlatformStyle::Kde:
        return QStringLiteral("velmor-breeze.png");
    case PlatformStyle::Windows:
        break;
    }
    return QStringLiteral("velmor.ico");
}

} // namespace

QIcon AppIcon::Load(PlatformStyle style)
{
    InitAssetsResource();
    return LoadFrom(QStringLiteral(":/Assets/"), style);
}

QIcon AppIcon::LoadFrom(const QString& folder, PlatformStyle style)
{
    const QString name = AssetName(style);
    const auto unreadable = [&name] {
        return IOException(QStringLiteral("The window icon Assets/%1 could not be read.").arg(name));
    };
    QFile file(folder + name);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable();
    const QByteArray bytes = file.readAll();
    file.close();
    QIcon icon;
    if (name.endsWith(u".ico")) {
        try {
            // Each entry becomes its own pixmap, so the icon can choose among the stored sizes.
            for (const QImage& image : IcoFile::Read(bytes))
                icon.addPixmap(QPixmap::fromImage(image));
        } catch (const FormatException&) {
            // Callers see one exception type, whichever step failed.
            throw unreadable();
        }
    } else {
        QPixmap picture;
        if (!picture.loadFromData(bytes, "PNG"))
            throw unreadable();
        icon.addPixmap(picture);
    }
    return icon;
}

} // namespace velmor
