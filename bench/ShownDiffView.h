#pragma once

// What the diff control's benchmarks share: a large file with 1% of its lines edited, and a
// control shown on the program's look as in a window that is already open.
#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "Core/TextDocument.h"
#include "Views/Parts/ComposerStandIn.h"
#include "gui/GuiBenchmarkMain.h"
#include "gui/ThemeTestRegistry.h"

#include <QPlainTextEdit>
#include <QTest>

#include <memory>

namespace velmor::bench {

// `count` lines of code; in the edited version every 100th line (from line 50) differs.
inline TextDocumentPtr ComputeDocument(int count, bool edited)
{
    std::vector<TextLine> lines;
    lines.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const bool changed = edited && i % 100 == 50;
        lines.push_back({QStringLiteral("        value%1 = Compute(value%1, %2); // %3").arg(i).arg(i * 7).arg(changed ? "edited" : "step"),
                         LineEnding::LineFeed});
    }
    return TextDocument::Text(std::move(lines), std::nullopt, false, false, 0);
}

// A diff control of 1400 × 1000 on the Windows look, shown and exposed offscreen.
struct ShownDiffView
{
    std::unique_ptr<ResourceRegistry> Registry = test::RegistryFor(PlatformStyle::Windows);
    std::unique_ptr<DiffView> View = std::make_unique<DiffView>(*Registry);

    ShownDiffView()
    {
        View->resize(1400, 1000);
        View->show();
        if (!QTest::qWaitForWindowExposed(View.get()))
            qFatal("The diff control's window was not exposed.");
    }
};

// A comment host that hands a reply what the window hands a reply without unsent text: the
// stand-in of its collapsed composer, over a reply's view model. Any other request gets a
// plain text box, as the document's composer would take its place. No review view models.
class ComposingHost final : public IDiffCommentHost
{
public:
    explicit ComposingHost(const ResourceRegistry& resources)
        : m_resources(resources)
    {
    }

    ReviewCommentsViewModel* Comments() const override { return nullptr; }
    ReviewSuggestionsViewModel* Suggestions() const override { return nullptr; }
    LocalNotesViewModel* Notes() const override { return nullptr; }
    QWidget* CreateComposer(const ComposerRequest& request) override
    {
        if (!request.ThreadId || request.CommentId)
            return new QPlainTextEdit;
        ComposerSetup reply;
        reply.Kind = ComposerKind::Reply;
        reply.AnchoredText = request.AnchoredText;
        return new ComposerStandIn(std::make_unique<CommentComposerViewModel>(std::move(reply)), m_resources);
    }
    bool IsOwn(const ReviewComment&) const override { return false; }
    void DismissSuggestion(const QString&) override {}
    void ReactToSuggestion(const QString&, std::optional<SuggestionReaction>) override {}

private:
    const ResourceRegistry& m_resources;
};

} // namespace velmor::bench
