#pragma once

#include "ProbeArgs.h"

#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Controls/Model/DiffInlineItem.h"

#include <QSet>

#include <memory>

namespace velmor {
class DiffView;
}

namespace velmor::probe {

class ScriptSession;

// The comment host of `ui --diff`: silent (no composer, nobody's comments are the user's)
// or recording, which prints every call and gives a plain text box named "Composer:" and
// the id the request edits (else "new") as the composer. It has no view models.
class ProbeCommentHost final : public IDiffCommentHost
{
public:
    ProbeCommentHost(bool records, QSet<QString> ownAuthors);

    ReviewCommentsViewModel* Comments() const override { return nullptr; }
    ReviewSuggestionsViewModel* Suggestions() const override { return nullptr; }
    LocalNotesViewModel* Notes() const override { return nullptr; }
    QWidget* CreateComposer(const ComposerRequest& request) override;
    bool IsOwn(const ReviewComment& comment) const override;
    void DismissSuggestion(const QString& key) override;
    void ReactToSuggestion(const QString& key, std::optional<SuggestionReaction> reaction) override;

private:
    bool m_records;
    QSet<QString> m_ownAuthors;
};

// `--host none|record` and `--own ID`…: the host asked for, a null one for "none", or none
// (nothing said) when the options leave the choice to the caller.
std::optional<std::shared_ptr<IDiffCommentHost>> TakeCommentHost(ProbeArgs& args);

// `{"items":[{"kind":"thread"|"draft"|"suggestion","id","side","line",…}]}`: threads with
// "thread" and "pendingReplies", drafts with "draft", suggestions with "suggestion" (whose
// id is its key), in the provider probes' record form.
DiffInlineItemListPtr ItemsFromFile(const QString& path);

// The words of the review cards: `items FILE`, `select PANE ROW COL ROW COL`, `toggle ID`,
// `stop-editing`, `close-draft`, `rebuild`, `start-comment`, `file-comment`, `states`,
// `actions ID` and `act ID MEMBER [ARG]`. `items` hands the list to `setItems`, which
// keeps it for `load`.
void AddCardWords(ScriptSession& session, DiffView& view, std::function<void(DiffInlineItemListPtr)> setItems);

} // namespace velmor::probe
