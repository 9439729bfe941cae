#pragma once

#include "App/Reviews/ReviewStateFile.h"

#include <QByteArray>

#include <optional>

namespace velmor {

// The JSON layout of "reviews.json". Every member is written in field order, absent
// values as null, enumerations by name, together with three computed flags ("isReply",
// "hasChange", "isFileLevel") that are ignored when read. Reading matches names exactly,
// skips unknown members, gives missing members their defaults and accepts enumeration
// numbers; malformed JSON or a member of the wrong type fails with JsonException.
// The file of a busy user runs to megabytes and is read and written on every change, so
// both directions stream: the text is written without building JSON values, and read
// through a JsonTree.
class ReviewStateJson
{
public:
    // The file's reviews under the given "version", indented as WriteJson indents.
    static QByteArray Write(const ReviewStateFile& file, int version);

    // A root with a "version" above 0 is the current layout; anything else is read as the
    // older layout (an object of review key → state) with Version 0. None for JSON null.
    static std::optional<ReviewStateFile> Read(const QByteArray& bytes);
};

} // namespace velmor
