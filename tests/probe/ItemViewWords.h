#pragma once

class QWidget;

namespace velmor::probe {

class ScriptSession;

// The words that read and click the rows of an item view found by name under `root`:
// `items NAME` prints a JSON line per row the view shows (in a tree, the rows of open
// folders), with its depth, text, selection, expansion, window geometry and, for a
// delegate made of parts, each part; `item-click NAME I [PART]` clicks row I (shown rows
// from 0) at the part's centre, else the row's; `item-dblclick NAME I` double-clicks it.
void AddItemViewWords(ScriptSession& session, QWidget* root);

} // namespace velmor::probe
