#pragma once

#include "Foundation/RecordText.h"

#include <QHashFunctions>

namespace velmor {

// Where the main window was last: its screen position in physical pixels and its size in
// device-independent units.
struct WindowPlacement
{
    int X = 0;
    int Y = 0;
    double Width = 0;
    double Height = 0;
    bool Maximized = false;

    // All five members; two NaN sizes count as equal, so that a record always equals itself.
    bool operator==(const WindowPlacement& other) const;

    QString ToString() const
    {
        return RecordText(QStringLiteral("WindowPlacement"))
            .Add("X", X).Add("Y", Y).Add("Width", Width).Add("Height", Height).Add("Maximized", Maximized)
            .Text();
    }
};

size_t qHash(const WindowPlacement& placement, size_t seed = 0);

} // namespace velmor
