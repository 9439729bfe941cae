// Renders the light "AppMark" into the window icons: "velmor.ico" (PNG images of 16, 20,
// 24, 32, 40, 48, 64 and 256 pixels), "velmor-macos.png" (512²) and "velmor-breeze.png"
// (256²), written into the folder given.
#include "App/Platform/IcoFile.h"
#include "App/Themes/DrawingImage.h"
#include "App/Themes/Icons.h"
#include "App/Themes/ResourceKeys.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

#include <vector>

namespace {

using namespace velmor;

// The mark centred in a square of `size` pixels, with a little room at the edges.
QImage Square(const DrawingImage& mark, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before the mark is painted over
    // it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // A sixteenth is left free on each side: 16 pixels give a margin of 1 and a mark of 14, 20
    // pixels give 1.25 and 17.5.
    const double margin = size / 16.0;
    mark.Paint(painter, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    return image;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure. The flush brings out errors of buffered data, such as a
    // full disk, while they can still be reported.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Painting used premultiplied colours; PNG stores straight alpha, hence the conversion.
    image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
    return bytes;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before the application object, which picks its platform plugin when constructed.
    // Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream error(stderr);
    if (argc != 2) {
        error << "usage: render-app-icons FOLDER\n";
        return 1;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    Icons icons;
    const auto& mark = *std::get<ImageSource>(*icons.FindOwn(ResourceKeys::AppMark, ThemeVariant::Light));

    std::vector<QImage> images;
    for (const int size : {16, 20, 24, 32, 40, 48, 64, 256})
        images.push_back(Square(mark, size));
    // The chain stops at the first failure: later files are not written, and those already written
    // stay in the folder.
    const bool written = WriteFile(folder.filePath(QStringLiteral("velmor.ico")), IcoFile::Write(images)) &&
                         WriteFile(folder.filePath(QStringLiteral("velmor-macos.png")), Png(Square(mark, 512))) &&
                         WriteFile(folder.filePath(QStringLiteral("velmor-breeze.png")), Png(Square(mark, 256)));
    if (!written) {
        error << "Could not write the icons into " << folder.path() << ".\n";
        return 1;
    }
    return 0;
}
