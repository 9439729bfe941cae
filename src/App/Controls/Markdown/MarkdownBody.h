#pragma once

#include "App/Controls/Markdown/MarkdownView.h"

#include <QHash>
#include <QTextCursor>
#include <QWidget>

#include <memory>
#include <optional>

class QScrollBar;
class QTextDocument;

namespace velmor {

class ResourceRegistry;
struct MarkdownLook;
class MarkdownLookSource;

// The Markdown body of a review card: the document a MarkdownView shows, drawn the same
// way, by a plain widget that lays it out itself. A diff may show hundreds of these, and a
// text browser each (its viewport, bars, text control and a new layout at every resize)
// cost far more than the text: this one lays its document out once per width it is asked
// about (the heights are kept), never scrolls vertically, and makes a horizontal bar only
// when the text is wider than itself. Text is selected with the mouse (a double click
// takes a word) or with Shift and the arrow keys, and copied with the copy key or the
// context menu; only web and mail links open, on a click that selects nothing.
class MarkdownBody : public QWidget
{
    Q_OBJECT

public:
    using MentionResolverFunction = MarkdownView::MentionResolverFunction;
    using LinkLauncher = MarkdownView::LinkLauncher;

    // Takes its look from `resources` now and again on every change of them.
    MarkdownBody(const ResourceRegistry& resources, QString markdown, MentionResolverFunction resolver, std::optional<QString> suggestionBase,
                 QWidget* parent = nullptr);
    ~MarkdownBody() override;

    const QString& Markdown() const { return m_markdown; }
    const MentionResolverFunction& MentionResolver() const { return m_resolver; }
    const std::optional<QString>& SuggestionBase() const { return m_suggestionBase; }
    const QTextDocument& Document() const { return *m_document; }

    // Opens a link instead of the desktop (tests, the probe); null restores the desktop.
    void SetLinkLauncher(LinkLauncher launcher);

    // The whole text, and the part selected, as plain text.
    QString PlainText() const;
    QString SelectedText() const;
    // The link under a point of the widget, if any.
    std::optional<QUrl> LinkAt(QPoint point) const;
    // The horizontal bar, made when the text first gets wider than the widget; null until then.
    QScrollBar* HorizontalBar() const { return m_bar; }

    // The width of the size hint before the first measure: wider than any window, so that
    // no layout ever gives it; heights for it are estimated from the line count.
    static constexpr int UnmeasuredWidth = 1 << 15;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Rebuild();
    // Lays the document out for that text width unless it is laid out for it already.
    void LayOutFor(int width) const;
    int EstimatedHeight() const;
    // The document's width wider than the widget: the bar shows (made on first need).
    void UpdateBar();
    int BarHeight() const;
    // A point of the widget in document coordinates.
    QPointF DocumentPoint(QPoint point) const;
    int PositionAt(QPoint point) const;
    void Copy() const;

    const MarkdownLookSource& m_looks;
    QString m_markdown;
    MentionResolverFunction m_resolver;
    std::optional<QString> m_suggestionBase;
    LinkLauncher m_launcher;
    std::shared_ptr<const MarkdownLook> m_look;
    std::unique_ptr<QTextDocument> m_document;
    // The height asked for at each width since the last build.
    mutable QHash<int, int> m_heights;
    // The width last measured, which the size hint names.
    mutable int m_hintWidth = 0;
    QTextCursor m_selection;
    bool m_selecting = false;
    QScrollBar* m_bar = nullptr;
};

} // namespace velmor
