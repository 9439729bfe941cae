#pragma once

#include "ProbeArgs.h"

#include <QObject>

namespace velmor {
class MergeViewModel;
}

namespace velmor::probe {

class ScriptSession;

// Makes the merge view model `vm --merge` and `ui --merge` take (-C DIR, and the merge
// tool's files or none), loads it, makes it the session's root and adds the merge words;
// `command` names the command in its sentences.
MergeViewModel* LoadMergeRoot(ProbeArgs& args, QObject* owner, ScriptSession& session, const char* command);

} // namespace velmor::probe
