#pragma once

#include <functional>

namespace velmor {
class DocumentViewModel;
class PullRequestLocator;
} // namespace velmor

namespace velmor::probe {

class ScriptSession;

// The words of a document's pull request: `calls` (what the fake service was asked since
// the last `calls`, one JSON string each), `iteration N` and `base N|merge-base` (the
// compared iterations), `open-pr TARGET` (opens it in the document and waits), and
// `watch PATH` (prints `PATH = VALUE` at each change of that member).
void AddPullRequestWords(ScriptSession& session, std::function<DocumentViewModel*()> document, const PullRequestLocator& locator);

} // namespace velmor::probe
