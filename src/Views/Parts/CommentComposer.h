#pragma once

#include "Views/Parts/MentionPopup.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFrame;
class QKeyEvent;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace velmor {

class CommentComposerViewModel;
class ComposerTextBinder;
class ElidedLabel;
class MarkdownView;
class OneWayToggle;
class ResourceRegistry;

// The one Markdown comment editor (data context: a `CommentComposerViewModel`): Write and
// Preview tabs, a formatting toolbar, the text box with its mention list, and Cancel, "Add
// to review" and the post button with the post gesture beside them. The view adds what the
// view model cannot know: the editor's keys (post, add to review, bold, italic, cancel and
// the mention list's keys), picking a mention with the pointer, expanding when the editor
// takes the focus, and keeping the unsent text when the focus leaves or the composer
// leaves the screen (an empty reply then folds to one line).
class CommentComposer : public QWidget
{
    Q_OBJECT

public:
    // The editor's text size in pixels.
    static constexpr int EditorTextSize = 13;

    // The registry gives the preview its look; it must outlive the view.
    explicit CommentComposer(const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~CommentComposer() override;

    // Makes `composer` the data context and keeps it for the view's life (a composer card
    // owns the view, and the view its view model).
    void Adopt(std::unique_ptr<CommentComposerViewModel> composer);

    OneWayToggle* WriteTab() const { return m_writeTab; }
    OneWayToggle* PreviewTab() const { return m_previewTab; }
    QPushButton* SuggestButton() const { return m_suggestButton; }
    QPlainTextEdit* Editor() const { return m_editor; }
    QWidget* PreviewPane() const { return m_previewPane; }
    velmor::MentionPopup* MentionPopup() const { return m_mentionPopup.data(); }
    QListWidget* MentionList() const;
    QPushButton* CancelButton() const { return m_cancelButton; }
    QPushButton* AddToReviewButton() const { return m_addToReviewButton; }
    QPushButton* PostButton() const { return m_postButton; }
    MarkdownView* Preview() const { return m_preview; }

    // A key pressed in the editor, before the editor sees it: runs the mention list's keys,
    // then the composer's gestures, then Escape's cancel. True when the key was consumed
    // (the editor must not get it).
    bool OnEditorKeyDown(const QKeyEvent& event);

    // The height of a box framed as the editor is (`box`) that shows `lines` lines of its
    // font with `documentMargin` around them.
    static int EditorHeight(const QFrame& box, int lines, int documentMargin);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum class KeyAction
    {
        None,
        PickMention,
        CloseMentions,
        PreviousMention,
        NextMention,
        Post,
        AddToReview,
        Bold,
        Italic,
        Cancel,
    };

    CommentComposerViewModel* Composer() const;
    // What the key does in this composer now; None leaves it to the editor.
    KeyAction ActionFor(const CommentComposerViewModel& composer, const QKeyEvent& event) const;
    // The mention list's keys, which go by the key alone; None for any other key.
    static KeyAction HandleMentionKey(int key);
    void Run(CommentComposerViewModel& composer, KeyAction action);

    QWidget* BuildHeaderRow();
    QWidget* BuildBody();
    QWidget* BuildActionRow();
    void BindPreview();

    void OnFocusChanged(QWidget* old, QWidget* now);
    // The composer leaves the screen: keeps its text, once until it shows again.
    void PersistOnLeaving();

    const ResourceRegistry& m_resources;
    std::unique_ptr<CommentComposerViewModel> m_owned;
    OneWayToggle* m_writeTab = nullptr;
    OneWayToggle* m_previewTab = nullptr;
    QPushButton* m_suggestButton = nullptr;
    QPlainTextEdit* m_editor = nullptr;
    QWidget* m_previewPane = nullptr;
    MarkdownView* m_preview = nullptr;
    // A child of the window while it shows, so the window may delete it first.
    QPointer<velmor::MentionPopup> m_mentionPopup;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_addToReviewButton = nullptr;
    QPushButton* m_postButton = nullptr;
    ElidedLabel* m_postHint = nullptr;
    ComposerTextBinder* m_textBinder = nullptr;
    // The window the composer was last shown in; leaving it keeps the text.
    QPointer<QWidget> m_shownIn;
    bool m_left = false;
};

} // namespace velmor
