#pragma once

#include "App/Settings/PlatformStyle.h"
#include "App/Themes/ResourceDictionary.h"

#include <memory>
#include <optional>

namespace velmor {

// The window look of this process, chosen once at start from the command line and the
// settings (never from the operating system), and the resource set that goes with it.
class PlatformTheme
{
public:
    // The command line's look when given, else the setting's, else Windows. A value
    // outside the known looks is kept as it is (and gets the Windows set).
    static PlatformTheme Resolve(std::optional<PlatformStyle> commandLine, std::optional<PlatformStyle> setting);

    // A new resource set for `style`: Mac and Kde get theirs, every other value Windows'.
    static std::shared_ptr<ResourceDictionary> CreateResources(PlatformStyle style);

    PlatformStyle Platform() const { return m_platform; }

    // Replaces every look's set among `resources`' merged dictionaries by a new one for
    // this look, appended last so that it answers before the others; the other merged
    // dictionaries keep their places.
    void Apply(ResourceDictionary& resources) const;

private:
    explicit PlatformTheme(PlatformStyle platform)
        : m_platform(platform)
    {
    }

    PlatformStyle m_platform;
};

} // namespace velmor
