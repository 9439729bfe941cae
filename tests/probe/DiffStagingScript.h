#pragma once

#include "DiffViewProbe.h"

#include "App/Controls/Diff/DiffView.h"
#include "Core/FileChange.h"
#include "Review/DiscardUndo.h"

#include <memory>
#include <optional>
#include <vector>

namespace velmor {
class GitRepository;
}

namespace velmor::probe {

class ScriptSession;

// "Stage", "Unstage", "Discard".
QString ActionName(StagingAction action);
// The action of that name; fails with a sentence for any other.
StagingAction ParseAction(const QString& text);

// The staging side of `ui --diff`: prints every `StagingRequested`, and with `--apply`
// hands each request to the line staging of the repository shown, then compares the file
// again and gives the control the new diff, as the document will.
class DiffStagingScript
{
public:
    // `autoMode`: the staging mode follows the document's rule at every refresh. `apply`:
    // requests go to the line staging.
    DiffStagingScript(DiffView& view, bool autoMode, bool apply);

    // Shows a repository's change and keeps what applying needs.
    void ShowRepository(const RepositoryTarget& target, bool moves);
    // Applies the requests raised so far (with --apply) and refreshes the control.
    void ApplyPending();
    void AddWords(ScriptSession& session);

private:
    struct Request
    {
        LineSelection Lines;
        StagingAction Action;
    };

    void Refresh();
    void Apply(const Request& request);

    DiffView& m_view;
    bool m_auto;
    bool m_apply;
    std::optional<RepositoryTarget> m_target;
    bool m_moves = false;
    std::shared_ptr<GitRepository> m_repository;
    FileChange m_change;
    FileDiffPtr m_diff;
    std::optional<DiscardUndo> m_undo;
    std::vector<Request> m_pending;
};

} // namespace velmor::probe
