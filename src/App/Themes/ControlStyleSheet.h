#pragma once

#include <QString>
#include <QStringView>

#include <functional>

namespace velmor {

class ResourceRegistry;

// The application's style sheet: the control styles' rules written once as a template and
// filled from the registry for the look and variant in force. Placeholders: "@{Key}" (a
// colour as rgba(), a number, a corner radius's top-left value, a family's resolved name),
// "@{Key:pt}" (logical pixels as points) and "@{Key@0.9}" (a colour with its alpha scaled).
// What a sheet cannot draw (pills, the segmented pip, the navigation pill) is painted by the
// controls themselves.
class ControlStyleSheet
{
public:
    // The sheet for the registry's current look and variant. Throws ArgumentException naming
    // a key that the registry does not hold.
    static QString Generate(const ResourceRegistry& registry);

    // `text` with its placeholders filled.
    static QString Expand(QStringView text, const ResourceRegistry& registry);

    // The widget property that picks the dark rules of a sheet made by `BothVariants`.
    static constexpr const char* DarkProperty = "velmorDark";

    // One sheet for both variants: what `fill` gives in the light variant, then what it
    // gives in the dark one with every selector narrowed to widgets whose `DarkProperty` is
    // true. Each dark rule is its light twin's selector made more specific, so on such a
    // widget the dark rules win exactly as they would alone, and a light/dark switch needs
    // no new sheet text (setting one makes the toolkit polish every widget below it again).
    static QString BothVariants(const ResourceRegistry& registry, const std::function<QString()>& fill);

    // `sheet` with each selector narrowed to widgets whose `DarkProperty` is true.
    static QString NarrowToDark(QStringView sheet);
};

} // namespace velmor
