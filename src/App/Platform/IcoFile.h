#pragma once

#include <QByteArray>
#include <QImage>

#include <vector>

namespace velmor {

// Windows icon files whose images are stored as PNG (32-bit RGBA), the form of the window
// icon: written by the icon tool and read back for the window.
class IcoFile
{
public:
    // One entry per image, each stored as PNG; images up to 256 pixels square.
    static QByteArray Write(const std::vector<QImage>& images);
    // The images of every entry; throws FormatException when the bytes are not such a file.
    static std::vector<QImage> Read(const QByteArray& bytes);
};

} // namespace velmor
