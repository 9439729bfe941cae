#pragma once

#include "App/Controls/Model/Markdown/MarkdownTree.h"

#include <QMetaType>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;
class QTextFrame;

namespace velmor {

class ResourceRegistry;
struct MarkdownLook;
class MarkdownLookSource;

// Comment Markdown as selectable text: styled runs, lists, quotes, code, tables and
// suggested changes, with mentions shown as names and only web and mail addresses
// clickable. Nothing in the text becomes markup: the document is built through a text
// cursor. The view never scrolls vertically; it reports the height it needs for a width
// (cards size it so), and wide code or tables give it one horizontal bar.
class MarkdownView : public QTextBrowser
{
    Q_OBJECT

public:
    using MentionResolverFunction = std::function<std::optional<QString>(const QString&)>;
    using LinkLauncher = std::function<void(const QUrl&)>;

    // The formatting of one run; equal when all five members are.
    struct Style
    {
        std::optional<QString> Link;
        bool Bold = false;
        bool Italic = false;
        bool Strike = false;
        bool CodeSpan = false;

        bool operator==(const Style&) const = default;
    };

    // One clickable run: its character offset in the block's text, its length and where
    // it leads.
    struct LinkSpan
    {
        int Start = 0;
        int Length = 0;
        QUrl Target;

        bool operator==(const LinkSpan&) const = default;
    };

    // Fills one text block run by run: pieces with the same style gather in a buffer,
    // mentions are rewritten when it is flushed, and links become anchors.
    class InlineBuilder
    {
    public:
        // Writes through `cursor` (a second cursor would cost every insertion an update).
        InlineBuilder(QTextCursor& cursor, QTextCharFormat base, const MarkdownLook& look, const MentionResolverFunction& resolver);

        // Adds the inlines in document order, with the link and style they inherit.
        void Inlines(const std::vector<MarkdownInline>& inlines, const Style& style);
        void Literal(const QString& text, const Style& style);
        // Adds what the buffer holds, mentions rewritten outside code and links.
        void Flush();
        const QList<LinkSpan>& Links() const { return m_links; }

    private:
        void Add(const QString& text, const Style& style, bool mention);

        QTextCursor& m_cursor;
        QTextCharFormat m_base;
        const MarkdownLook& m_look;
        const MentionResolverFunction& m_resolver;
        QString m_pending;
        Style m_pendingStyle;
        QList<LinkSpan> m_links;
        int m_offset = 0;
    };

    // Takes its look from `resources` now and again on every change of them.
    explicit MarkdownView(const ResourceRegistry& resources, QWidget* parent = nullptr);
    ~MarkdownView() override;

    const QString& Markdown() const { return m_markdown; }
    void SetMarkdown(const QString& markdown);
    const MentionResolverFunction& MentionResolver() const { return m_resolver; }
    void SetMentionResolver(MentionResolverFunction resolver);
    const std::optional<QString>& SuggestionBase() const { return m_suggestionBase; }
    void SetSuggestionBase(std::optional<QString> base);

    // Opens a link instead of the desktop (tests, the probe); null restores the desktop.
    void SetLinkLauncher(LinkLauncher launcher);

    // Builds the document again from the three properties and the look.
    void Rebuild();

    // The link under a point of the viewport, if any.
    std::optional<QUrl> LinkAt(QPoint point) const;

    // A table's rectangle in the document. (The layout's own answer for a table is off by
    // its first cell's padding.)
    QRectF FrameRect(QTextFrame* frame) const;

    // Only absolute http, https and mailto addresses open.
    static bool IsOpenable(const QUrl& url);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const MarkdownLookSource& m_looks;
    QString m_markdown;
    MentionResolverFunction m_resolver;
    std::optional<QString> m_suggestionBase;
    LinkLauncher m_launcher;
    std::shared_ptr<const MarkdownLook> m_look;
    // A copy of the shown document that heightForWidth lays out at other widths, made on
    // demand.
    mutable std::unique_ptr<QTextDocument> m_measure;
};

} // namespace velmor

Q_DECLARE_METATYPE(velmor::MarkdownView::LinkSpan)
