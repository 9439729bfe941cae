#pragma once

#include <QString>

namespace velmor {

// The interface family built into the program (Inter: regular, italic, semibold, bold),
// which stands for "$Default" at the end of every family list, so that a look whose own
// families are missing shows the same font on every system.
class EmbeddedFonts
{
public:
    // Registers the embedded faces with the font database on the first call (a
    // QGuiApplication must exist) and returns their family; the system's general font
    // when the faces cannot be registered.
    static QString DefaultFamily();
};

} // namespace velmor
