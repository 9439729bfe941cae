#pragma once

#include "Foundation/Json.h"

namespace velmor {

// How a service client reads the answer it was asked for: a function of the parsed JSON
// that builds the record, failing with JsonException when the JSON does not fit (a text
// where a number belongs, a null where a boolean belongs). Each provider's JSON contexts
// give one per type.
template <typename T>
using JsonBinding = T (*)(const Json& json);

// How a request body is written.
template <typename T>
using JsonWriter = Json (*)(const T& value);

} // namespace velmor
