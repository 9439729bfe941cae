#pragma once

// Tests and the probe wait for coroutines with the product's own Await.
#include "Foundation/Await.h"

namespace velmor::test {
using velmor::Await;
} // namespace velmor::test
