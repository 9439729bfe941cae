#pragma once

#include "App/Controls/Diff/IDiffCommentHost.h"
#include "App/Controls/Diff/MoveTargetRequestedEventArgs.h"
#include "App/Controls/Model/StagingAction.h"
#include "Diffing/LineSelection.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace velmor {

class DiffView;
class ImageDiffView;
class Pill;
class ResourceRegistry;
class SegmentedControl;
class TimeProvider;

// The area of a document (its data context) that shows the selected file's comparison:
// the diff control, or the image comparison over it, with a message (and "Load diff
// anyway" for a file over the large-file limits) drawn over them, a busy panel over both
// and the error panel over everything. Local documents get the layout switch and the
// "Partially staged" pill in the control's header. The view forwards the control's
// staging and moved-code requests to the document; it keeps no reference to one.
//
// It is the control's comment host for its whole life: each answer reads the data context
// of the moment, so it always answers for the document shown, and without a document it
// answers none, false or nothing.
class DiffAreaView : public QWidget, public IDiffCommentHost
{
    Q_OBJECT

public:
    // The registry must outlive the view.
    explicit DiffAreaView(const ResourceRegistry& resources, QWidget* parent = nullptr);

    // The diff control, named "DiffView".
    velmor::DiffView* DiffView() const { return m_diffView; }
    ImageDiffView* ImageView() const { return m_imageView; }
    Pill* PartiallyStagedPill() const { return m_partiallyStagedPill; }
    SegmentedControl* LayoutSwitch() const { return m_layoutSwitch; }
    QLabel* DiffMessageText() const { return m_diffMessageText; }
    QPushButton* LoadAnywayButton() const { return m_loadAnywayButton; }
    QLabel* BusyText() const { return m_busyText; }
    QWidget* ErrorPanel() const { return m_errorPanel; }
    QLabel* ErrorText() const { return m_errorText; }

    // The clock for relative times on review cards; the control reads it too.
    velmor::TimeProvider* TimeProvider() const { return m_timeProvider; }
    void SetTimeProvider(velmor::TimeProvider* time);

    // The pull request's comments and suggestions; none without one.
    ReviewCommentsViewModel* Comments() const override;
    ReviewSuggestionsViewModel* Suggestions() const override;
    // A local document's private notes; none in any other document.
    LocalNotesViewModel* Notes() const override;
    // A new composer over the document's view model for the request, or its stand-in while
    // it starts collapsed; none when the document gives none.
    QWidget* CreateComposer(const ComposerRequest& request) override;
    bool IsOwn(const ReviewComment& comment) const override;
    // Notes answer first: a local document's cards are its private notes.
    void DismissSuggestion(const QString& key) override;
    void ReactToSuggestion(const QString& key, std::optional<SuggestionReaction> reaction) override;

    // The control asks for the other end of a moved block: the document selects it.
    void OnMoveTargetRequested(const MoveTargetRequestedEventArgs& args);
    // The control asks to stage, unstage or discard lines: the document runs it through
    // its local-changes panel, which reports a failure itself.
    void OnStagingRequested(const LineSelection& selection, StagingAction action);

private:
    void BindDiffView();
    QWidget* BuildHeaderContent();
    QWidget* BuildMessage();
    QWidget* BuildBusyPanel();
    QWidget* BuildErrorPanel();

    velmor::DiffView* m_diffView;
    ImageDiffView* m_imageView = nullptr;
    Pill* m_partiallyStagedPill = nullptr;
    SegmentedControl* m_layoutSwitch = nullptr;
    QLabel* m_diffMessageText = nullptr;
    QPushButton* m_loadAnywayButton = nullptr;
    QLabel* m_busyText = nullptr;
    QWidget* m_errorPanel = nullptr;
    QLabel* m_errorText = nullptr;
    velmor::TimeProvider* m_timeProvider = nullptr;
};

} // namespace velmor
