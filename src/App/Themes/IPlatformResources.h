#pragma once

namespace velmor {

// Marks a look's resource set. A set is recognised by this interface alone, never by its
// class or its keys, so that a new look needs no change where sets are replaced.
class IPlatformResources
{
public:
    virtual ~IPlatformResources() = default;
};

} // namespace velmor
