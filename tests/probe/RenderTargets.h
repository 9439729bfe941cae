#pragma once

#include "ProbeRegistry.h"

#include <map>

namespace velmor::probe {

// The kinds of `render` (brush, icon, mark, diff): each area registers its own, and the one
// `render` command hands the remaining arguments to the kind named first.
std::map<QString, ProbeHandler>& RenderTargets();

struct RenderTargetRegistration
{
    RenderTargetRegistration(const char* name, ProbeHandler handler)
    {
        RenderTargets()[QString::fromLatin1(name)] = std::move(handler);
    }
};

} // namespace velmor::probe
