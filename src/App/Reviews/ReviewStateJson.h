#pragma once

#include "App/Reviews/ReviewStateFile.h"
#include "Foundation/Json.h"

#include <optional>

namespace velmor {

// The JSON layout of "reviews.json". Every member is written in field order, absent
// values as null, enumerations by name, together with three computed flags ("isReply",
// "hasChange", "isFileLevel") that are ignored when read. Reading matches names exactly,
// skips unknown members, gives missing members their defaults and accepts enumeration
// numbers; a member of the wrong type fails with JsonException.
class ReviewStateJson
{
public:
    static Json Write(const ReviewStateFile& file);

    // A root with a "version" above 0 is the current layout; anything else is read as the
    // older layout (an object of review key → state) with Version 0. None for JSON null.
    static std::optional<ReviewStateFile> Read(const Json& root);

    static Json WriteState(const ReviewState& state);
    static ReviewState ReadState(const Json& value);
};

} // namespace velmor
