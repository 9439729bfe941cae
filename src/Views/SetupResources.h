#pragma once

#include "App/Themes/ResourceValue.h"

#include <QBrush>
#include <QStringView>

namespace velmor {

class ResourceDictionary;

// The setup window's own colours (ten brushes and the brand mark's opacity), a light and a
// dark variant of each. They are answered for the current registry's variant at the time
// of the look-up, so the window's painters read them at paint time and a theme switch
// recolours it without rebuilding anything. Like a window's resources, they come before
// the application's: a key the window does not hold is looked up in the registry.
class SetupResources
{
public:
    static constexpr QStringView MutedStroke = u"SetupMutedStroke";
    static constexpr QStringView AzureBrush = u"SetupAzureBrush";
    static constexpr QStringView Line = u"SetupLine";
    static constexpr QStringView FreeBrush = u"SetupFreeBrush";
    static constexpr QStringView TealBrush = u"SetupTealBrush";
    static constexpr QStringView TealTint = u"SetupTealTint";
    static constexpr QStringView NeverBrush = u"SetupNeverBrush";
    static constexpr QStringView CodeBackground = u"SetupCodeBackground";
    static constexpr QStringView AsideBackground = u"SetupAsideBackground";
    static constexpr QStringView SubtleFill = u"SetupSubtleFill";
    static constexpr QStringView MarkOpacityKey = u"SetupMarkOpacity";

    // The window's dictionary; its brushes are made on their first look-up.
    static const ResourceDictionary& Dictionary();

    // The window's brush under `key` for the current variant, else the application's;
    // null when neither holds a brush under it.
    static const QBrush* Brush(QStringView key);
    // The brush's colour, or transparent when there is none.
    static QColor Color(QStringView key);
    static double MarkOpacity();
    // A style sheet template with the window's brush placeholders ("@{SetupCodeBackground}")
    // filled for the current variant; the application's are left for the registry.
    static QString FillStyleSheet(const QString& text);

    // The check of step markers, tick boxes and connected services, in a 16-unit box.
    static const Geometry& CheckMark();
};

} // namespace velmor
