#pragma once

#include "App/Ui/Command.h"
#include "App/Ui/ObservableObject.h"
#include "App/ViewModels/ComposerSetup.h"

#include <QCoroTask>
#include <QVariant>

#include <map>
#include <optional>
#include <vector>

namespace velmor {

class AsyncRelayCommand;
struct ComposerEdit;

// The state behind one Markdown comment editor: its text and selection, the formatting
// toolbar, the write/preview switch, the @mention popup and the post, add-to-review and
// cancel actions. It knows nothing of pull requests; its setup says what the actions do.
// The user reads mentions as "@" and a display name; what is posted carries the service's
// own mention form.
class CommentComposerViewModel final : public ObservableObject
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText NOTIFY PropertyChanged)
    Q_PROPERTY(int SelectionStart READ SelectionStart WRITE SetSelectionStart NOTIFY PropertyChanged)
    Q_PROPERTY(int SelectionEnd READ SelectionEnd WRITE SetSelectionEnd NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsPreview READ IsPreview WRITE SetIsPreview NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsExpanded READ IsExpanded WRITE SetIsExpanded NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsBusy READ IsBusy NOTIFY PropertyChanged)
    Q_PROPERTY(QVariantList MentionMatches READ MentionMatchesValue WRITE SetMentionMatchesValue NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant SelectedMention READ SelectedMentionValue WRITE SetSelectedMentionValue NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanSubmit READ CanSubmit NOTIFY PropertyChanged)
    Q_PROPERTY(bool CanSuggest READ CanSuggest CONSTANT)
    Q_PROPERTY(bool CanCancel READ CanCancel CONSTANT)
    Q_PROPERTY(bool CanAddToReview READ CanAddToReview CONSTANT)
    Q_PROPERTY(bool IsWriting READ IsWriting NOTIFY PropertyChanged)
    Q_PROPERTY(bool IsMentionOpen READ IsMentionOpen NOTIFY PropertyChanged)
    Q_PROPERTY(QVariant AnchoredText READ AnchoredTextValue CONSTANT)
    Q_PROPERTY(QString Placeholder READ Placeholder CONSTANT)
    Q_PROPERTY(QString PostText READ PostText CONSTANT)
    Q_PROPERTY(QString PostHint READ PostHint CONSTANT)
    Q_PROPERTY(velmor::Command* BoldCommand READ BoldCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ItalicCommand READ ItalicCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CodeCommand READ CodeCommand CONSTANT)
    Q_PROPERTY(velmor::Command* ListCommand READ ListCommand CONSTANT)
    Q_PROPERTY(velmor::Command* SuggestCommand READ SuggestCommand CONSTANT)
    Q_PROPERTY(velmor::Command* MentionCommand READ MentionCommand CONSTANT)
    Q_PROPERTY(velmor::Command* TogglePreviewCommand READ TogglePreviewCommand CONSTANT)
    Q_PROPERTY(velmor::Command* CancelCommand READ CancelCommand CONSTANT)
    Q_PROPERTY(velmor::Command* PostCommand READ PostCommand CONSTANT)
    Q_PROPERTY(velmor::Command* AddToReviewCommand READ AddToReviewCommand CONSTANT)

public:
    // The popup offers at most this many people.
    static constexpr int MaxMentionMatches = 8;

    explicit CommentComposerViewModel(ComposerSetup setup, QObject* parent = nullptr);
    ~CommentComposerViewModel() override;

    const ComposerSetup& Setup() const { return m_setup; }
    ComposerKind Kind() const { return m_setup.Kind; }

    const QString& Text() const { return m_text; }
    void SetText(const QString& text);
    int SelectionStart() const { return m_selectionStart; }
    void SetSelectionStart(int position);
    int SelectionEnd() const { return m_selectionEnd; }
    void SetSelectionEnd(int position);
    bool IsPreview() const { return m_isPreview; }
    void SetIsPreview(bool preview);
    bool IsExpanded() const { return m_isExpanded; }
    void SetIsExpanded(bool expanded);
    bool IsBusy() const { return m_isBusy; }
    const std::vector<ReviewIdentity>& MentionMatches() const { return m_mentionMatches; }
    void SetMentionMatches(std::vector<ReviewIdentity> matches);
    const std::optional<ReviewIdentity>& SelectedMention() const { return m_selectedMention; }
    void SetSelectedMention(std::optional<ReviewIdentity> mention);

    bool CanSubmit() const;
    bool CanSuggest() const { return m_setup.CanSuggest && m_setup.AnchoredText.has_value(); }
    bool CanCancel() const { return m_setup.Kind != ComposerKind::PullRequest; }
    bool CanAddToReview() const { return static_cast<bool>(m_setup.AddToReview); }
    bool IsWriting() const { return !m_isPreview; }
    bool IsMentionOpen() const { return !m_mentionMatches.empty(); }
    const std::optional<QString>& AnchoredText() const { return m_setup.AnchoredText; }
    QString Placeholder() const;
    QString PostText() const;
    QString PostHint() const;

    Command* BoldCommand();
    Command* ItalicCommand();
    Command* CodeCommand();
    Command* ListCommand();
    Command* SuggestCommand();
    Command* MentionCommand();
    Command* TogglePreviewCommand();
    Command* CancelCommand();
    Command* PostCommand();
    Command* AddToReviewCommand();

    // Hands the current text to the setup's Persist (the view calls it when focus leaves the
    // composer and when the composer leaves the screen).
    Q_INVOKABLE void Persist();
    // Puts the person (or, without one, SelectedMention) in place of the mention being typed.
    void PickMention(std::optional<ReviewIdentity> identity);
    Q_INVOKABLE void PickMention(const QVariant& identity = QVariant());
    // Moves SelectedMention by `step` among the matches, wrapping.
    Q_INVOKABLE void MoveMention(int step);
    // What is posted or added: the trimmed text with mentions in the service's form.
    QString ServiceText() const;

    QCoro::Task<> PostAsync();
    void AddToReview();
    void Cancel();

private:
    void Edit(const ComposerEdit& edit);
    void UpdateMentions();
    void Finish();
    void RaiseSubmitChanged();
    QVariantList MentionMatchesValue() const;
    void SetMentionMatchesValue(const QVariantList& matches);
    QVariant SelectedMentionValue() const;
    void SetSelectedMentionValue(const QVariant& mention);
    QVariant AnchoredTextValue() const;
    void SetIsBusy(bool busy);

    ComposerSetup m_setup;
    QString m_text;
    int m_selectionStart = 0;
    int m_selectionEnd = 0;
    bool m_isPreview = false;
    bool m_isExpanded = false;
    bool m_isBusy = false;
    std::vector<ReviewIdentity> m_mentionMatches;
    std::optional<ReviewIdentity> m_selectedMention;
    // Display name → person, for the mentions inserted through the popup or found in the
    // initial text.
    std::map<QString, ReviewIdentity> m_mentions;

    Command* m_bold = nullptr;
    Command* m_italic = nullptr;
    Command* m_code = nullptr;
    Command* m_list = nullptr;
    Command* m_suggest = nullptr;
    Command* m_mention = nullptr;
    Command* m_togglePreview = nullptr;
    Command* m_cancel = nullptr;
    AsyncRelayCommand* m_post = nullptr;
    Command* m_addToReview = nullptr;
};

} // namespace velmor
