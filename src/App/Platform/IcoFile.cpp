/*
 * Converts between a list of images and the bytes of an icon file: a header, a table of fixed-size
 * entries, then the PNG data. Writing encodes the pictures first, because the table in front of
 * them needs their lengths and offsets. Reading checks each range against the data before decoding
 * and gives up on the first entry that fails.
 */
#include "App/Platform/IcoFile.h"

#include "Foundation/FormatException.h"

#include <QBuffer>
#include <QtEndian>

namespace velmor {

namespace {

constexpr int HeaderSize = 6;
constexpr int EntrySize = 16;

void AppendLe16(QByteArray& bytes, quint16 value)
{
    char data[2];
    // The format is little-endian, so the bytes are the same whatever the host's order.
    qToLittleEndian(value, data);
    bytes.append(data, 2);
}

void AppendLe32(QByteArray& bytes, quint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

[[noreturn]] void NotAnIcon()
{
    throw FormatException(QStringLiteral("The data is not an icon file of PNG images."));
}

} // namespace

QByteArray IcoFile::Write(const std::vector<QImage>& images)
{
    std::vector<QByteArray> pngs;
    for (const QImage& image : images) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
        pngs.push_back(png);
    }
    QByteArray bytes;
    AppendLe16(bytes, 0); // reserved
    AppendLe16(bytes, 1); // an icon, not a cursor
    AppendLe16(bytes, static_cast<quint16>(images.size()));
    // Data starts right after the table. With two images that is 6 + 2 * 16 = 38; if the first PNG
    // takes 100 bytes, the second starts at 138.
    quint32 offset = HeaderSize + EntrySize * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A width or height of 256 is written as 0.
        bytes.append(static_cast<char>(images[i].width() & 0xFF));
        bytes.append(static_cast<char>(images[i].height() & 0xFF));
        bytes.append('\0'); // no palette
        bytes.append('\0'); // reserved
        AppendLe16(bytes, 1); // colour planes
        AppendLe16(bytes, 32); // bits per pixel
        AppendLe32(bytes, static_cast<quint32>(pngs[i].size()));
        AppendLe32(bytes, offset);
        offset += static_cast<quint32>(pngs[i].size());
    }
    // Must keep the order of the entries, since their offsets were summed in that order.
    for (const QByteArray& png : pngs)
        bytes += png;
    return bytes;
}

std::vector<QImage> IcoFile::Read(const QByteArray& bytes)
{
    // The length test comes first, so the header fields are not read from shorter data.
    if (bytes.size() < HeaderSize || qFromLittleEndian<quint16>(bytes.constData()) != 0 ||
        qFromLittleEndian<quint16>(bytes.constData() + 2) != 1)
        NotAnIcon();
    const int count = qFromLittleEndian<quint16>(bytes.constData() + 4);
    if (bytes.size() < HeaderSize + EntrySize * count)
        NotAnIcon();
    std::vector<QImage> images;
    for (int i = 0; i < count; ++i) {
        const char* entry = bytes.constData() + HeaderSize + EntrySize * i;
        const quint32 size = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        // Subtracting from the length avoids the overflow that offset + size could have. With 100
        // bytes and offset 90, 10 remain, so a size of 20 is refused.
        if (offset > static_cast<quint32>(bytes.size()) || size > static_cast<quint32>(bytes.size()) - offset)
            NotAnIcon();
        QImage image = QImage::fromData(QByteArrayView(bytes.constData() + offset, size), "PNG");
        if (image.isNull())
            NotAnIcon();
        images.push_back(std::move(image));
    }
    return images;
}

} // namespace velmor
