#pragma once

#include "ProbeArgs.h"

#include "App/Controls/Model/DiffStagingMode.h"

#include <QWidget>

#include <memory>
#include <set>

namespace velmor {
class DiffView;
class IDiffCommentHost;
}

namespace velmor::probe {

class ScriptSession;

// The options of `ui --diff` for the gutter: `--staging none|unstaged|staged|auto`,
// `--can-comment` (comments allowed, with a host that gives no composer) and
// `--since-review I,J…` (right lines new since the last review).
struct GutterOptions
{
    DiffStagingMode Staging = DiffStagingMode::None;
    // "--staging auto": the document's rule chooses the mode for each change shown.
    bool StagingAuto = false;
    bool CanComment = false;
    std::shared_ptr<const std::set<int>> SinceReview;
    std::shared_ptr<IDiffCommentHost> Host;

    static GutterOptions Take(ProbeArgs& args);
    // Sets them on the control; the options must live as long as it.
    void Apply(DiffView& view);
};

// "part NAME x=X y=Y w=W h=H": a part of the control (the minimap, the ruler) in `root`'s
// pixels.
QString PartLine(QWidget& part, QWidget* root);

// The words `gutter PANE`, `minimap`, `ruler`, `pointer press|move|release|hover TARGET X Y
// [shift]`, `picked` and `pending`.
void AddGutterWords(ScriptSession& session, DiffView& view);

} // namespace velmor::probe
