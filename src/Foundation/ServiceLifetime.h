#pragma once

namespace velmor {

// How long a registered service lives. There are no scoped services: a singleton lives as
// long as its provider, a transient is made afresh on every resolution and belongs to
// whoever asked for it.
enum class ServiceLifetime {
    Singleton,
    Transient,
};

} // namespace velmor
