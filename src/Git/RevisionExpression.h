#pragma once

#include "Core/ChangeSource.h"

namespace velmor {

// Reads the revision text a user types ("A...B", "A..B" or one revision) as the
// ChangeSource it names. No I/O: whether the revisions exist shows when git runs.
class RevisionExpression
{
public:
    // A symmetric range for "A...B", a plain range for "A..B" (an empty side means
    // HEAD; sides are not trimmed), otherwise the trimmed text as one commit. Fails with
    // ArgumentNullException / ArgumentException ("expression") for null or blank text
    // and with FormatException "'TEXT' names no revision." for ".." or "..." alone.
    static ChangeSource Parse(const QString& expression);
};

} // namespace velmor
