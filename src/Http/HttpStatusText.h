#pragma once

#include <QString>

namespace velmor {

// The standard reason phrase of an HTTP status code ("Not Found" for 404); empty for a
// code that has none.
QString StandardReasonPhrase(int statusCode);

} // namespace velmor
