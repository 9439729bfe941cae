#pragma once

#include <QString>
#include <QStringView>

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
};

} // namespace velmor
