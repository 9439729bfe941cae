#pragma once

#include "Diffing/FileDiff.h"

#include <stop_token>

namespace velmor {

// The one entry point of the line diff. Runs synchronously on the caller's thread; callers
// run it on the thread pool.
class TextDiffer
{
public:
    // Diffs the two documents under the given options (the shared default instance when
    // none is given). A binary document on either side gives a diff without hunks or
    // highlights. A cancelled token ends the call with OperationCanceledException.
    static FileDiffPtr Diff(TextDocumentPtr left, TextDocumentPtr right, DiffOptionsPtr options = nullptr,
                            const std::stop_token& token = {});
};

} // namespace velmor
