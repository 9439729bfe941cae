#pragma once

#include <QFrame>
#include <QPointer>

#include <memory>
#include <optional>

namespace velmor {

class CommentComposer;
class CommentComposerViewModel;
class ResourceRegistry;

// Takes the place of a comment composer that starts collapsed (a reply without unsent
// text) until the user first reaches for it. Collapsed, a composer shows only its one-line
// editor; this one frame draws that editor, empty with its placeholder, at the same size,
// where the composer would make a dozen widgets. Focus (a click, Tab), a key, a press or a
// drag turns it into the real composer in its place, in its layout cell and its place in
// the Tab order; the editor takes the focus unless a drag did it, and the event that did
// it goes on to the editor. The stand-in then hides and is deleted.
class ComposerStandIn final : public QFrame
{
    Q_OBJECT

public:
    // `composer` starts collapsed; the view owns it until it hands it to the real composer.
    // `resources` must outlive the view.
    ComposerStandIn(std::unique_ptr<CommentComposerViewModel> composer, const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~ComposerStandIn() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Makes the real composer in this one's place (once), focusing its editor for `focus`.
    void TurnReal(std::optional<Qt::FocusReason> focus);
    // Moves the composer's tab stops to this one's place in the chain.
    void TakeTabOrder(QWidget& composer);
    // Sends `event` on to the real editor, positions mapped; true when it was one to send.
    bool HandOn(QEvent& event);

    std::unique_ptr<CommentComposerViewModel> m_model;
    const ResourceRegistry& m_resources;
    QString m_placeholder;
    QPointer<CommentComposer> m_composer;
};

} // namespace velmor
