/*
 * Hands out immutable options behind shared pointers: one default for the whole process, and a new
 * instance for each Make call.
 */
#include "Diffing/DiffOptions.h"

namespace velmor {

const DiffOptionsPtr& DiffOptions::Default()
{
    static const DiffOptionsPtr instance = std::make_shared<const DiffOptions>();
    return instance;
}

DiffOptionsPtr DiffOptions::Make(DiffAlgorithmKind algorithm, WhitespaceMode whitespace, bool useIndentHeuristic)
{
    return std::make_shared<const DiffOptions>(DiffOptions{algorithm, whitespace, useIndentHeuristic});
}

} // namespace velmor
