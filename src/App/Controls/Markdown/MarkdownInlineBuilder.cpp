// MarkdownView::InlineBuilder: the runs of one text block.
#include "App/Controls/Markdown/MarkdownLook.h"
#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Controls/Model/Markdown/MentionPattern.h"

namespace velmor {
namespace {

constexpr int SemiboldWeight = 600;

// The alternative text of an image: the literal text of its inlines.
QString PlainTextOf(const std::vector<MarkdownInline>& inlines)
{
    QString text;
    for (const MarkdownInline& node : inlines) {
        switch (node.Kind) {
        case MarkdownInlineKind::Text:
        case MarkdownInlineKind::CodeSpan:
            text += node.Text;
            break;
        case MarkdownInlineKind::LineBreak:
        case MarkdownInlineKind::SoftBreak:
            // Either kind of break becomes a space, so the words around it do not run together.
            text += u' ';
            break;
        default:
            // Nested emphasis, links and images give only the text of their children; their
            // delimiters and targets are dropped.
            text += PlainTextOf(node.Children);
            break;
        }
    }
    return text;
}

} // namespace

// The cursor, look and resolver are kept by reference and must outlive the builder. Offsets count
// from 0, so writing has to begin at the start of a block's text for the link spans to match it.
// Call Flush after the last inline: until then the final run is in neither the document nor Links.
MarkdownView::InlineBuilder::InlineBuilder(QTextCursor& cursor, QTextCharFormat base, const MarkdownLook& look,
                                           const MentionResolverFunction& resolver)
    : m_cursor(cursor)
    , m_base(std::move(base))
    , m_look(look)
    , m_resolver(resolver)
{
}

void MarkdownView::InlineBuilder::Inlines(const std::vector<MarkdownInline>& inlines, const Style& style)
{
    // Each nested level works on its own copy of the style, so formatting adds up going down and
    // does not leak to siblings: italic inside bold comes out as both, and the text after it is
    // only bold again.
    for (const MarkdownInline& node : inlines) {
        switch (node.Kind) {
        case MarkdownInlineKind::TaskBox:
            // The list marker shows the box.
            break;
        case MarkdownInlineKind::Text:
            Literal(node.Text, style);
            break;
        case MarkdownInlineKind::CodeSpan: {
            Style code = style;
            code.CodeSpan = true;
            Literal(node.Text, code);
            break;
        }
        case MarkdownInlineKind::LineBreak:
            // A line separator breaks the line inside the same block, whereas a newline would make
            // the cursor start a new block and break the offsets.
            Literal(QString(QChar::LineSeparator), style);
            break;
        case MarkdownInlineKind::SoftBreak:
            Literal(QStringLiteral(" "), style);
            break;
        case MarkdownInlineKind::Link: {
            Style linked = style;
            linked.Link = node.Target;
            Inlines(node.Children, linked);
            break;
        }
        case MarkdownInlineKind::Image: {
            Style linked = style;
            linked.Link = node.Target;
            const QString alt = PlainTextOf(node.Children);
            // Images are not loaded; they appear as a link reading the alternative text, or the
            // address when there is none.
            Literal(alt.isEmpty() ? node.Target : alt, linked);
            break;
        }
        case MarkdownInlineKind::Emphasis: {
            Style emphasised = style;
            // The tilde is tested first, so any number of tildes strikes through. For other
            // delimiters, two or more mean bold and one means italic.
            if (node.Delimiter == u'~')
                emphasised.Strike = true;
            else if (node.DelimiterCount >= 2)
                emphasised.Bold = true;
            else
                emphasised.Italic = true;
            Inlines(node.Children, emphasised);
            break;
        }
        }
    }
}

void MarkdownView::InlineBuilder::Literal(const QString& text, const Style& style)
{
    // Only a change of style ends a run. A mention split over neighbouring inlines, such as "@an"
    // and "n", is therefore joined before the pattern sees it.
    if (!m_pending.isEmpty() && !(m_pendingStyle == style))
        Flush();
    m_pendingStyle = style;
    m_pending += text;
}

void MarkdownView::InlineBuilder::Flush()
{
    // Taking the text empties the buffer, so a second Flush in a row adds nothing.
    const QString text = std::exchange(m_pending, QString());
    // Every mention starts with an "@".
    if (m_pendingStyle.CodeSpan || m_pendingStyle.Link || !text.contains(u'@')) {
        Add(text, m_pendingStyle, false);
        return;
    }
    qsizetype position = 0;
    auto matches = MentionPattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        Add(text.mid(position, match.capturedStart() - position), m_pendingStyle, false);
        const bool isId = match.hasCaptured(u"id");
        const QString value = isId ? match.captured(u"id") : match.captured(u"login");
        const std::optional<QString> name = m_resolver ? m_resolver(value) : std::nullopt;
        // Without a resolved name, a login is shown as it is, but an id would mean nothing to a
        // reader and becomes "@someone".
        Add(u'@' + name.value_or(isId ? QStringLiteral("someone") : value), m_pendingStyle, true);
        position = match.capturedEnd();
    }
    // The rest after the last mention, or the whole text when nothing matched.
    Add(text.mid(position), m_pendingStyle, false);
}

void MarkdownView::InlineBuilder::Add(const QString& text, const Style& style, bool mention)
{
    if (text.isEmpty())
        return;
    // Starting from the base each time keeps one run's formatting out of the next.
    QTextCharFormat format = m_base;
    if (style.Bold || mention)
        format.setFontWeight(SemiboldWeight);
    if (style.Italic)
        format.setFontItalic(true);
    if (style.Strike)
        format.setFontStrikeOut(true);
    if (style.CodeSpan) {
        format.setFontFamilies({m_look.CodeFamily});
        format.setBackground(m_look.CodeBackground);
    }
    if (style.Link) {
        const QUrl target(*style.Link, QUrl::StrictMode);
        // A target that may not be opened leaves its text in place as an ordinary run, with no
        // anchor and no span.
        if (IsOpenable(target)) {
            format.setFontUnderline(true);
            format.setForeground(m_look.Link);
            format.setAnchor(true);
            format.setAnchorHref(target.toString());
            m_links.append(LinkSpan{m_offset, static_cast<int>(text.size()), target});
        }
    }
    m_cursor.insertText(text, format);
    // Counts the inserted text, not the source, so a mention's resolved name shifts later links
    // correctly. After "See " the offset is 4; a link "docs" then gets the span 4, 4 and moves it
    // to 8.
    m_offset += static_cast<int>(text.size());
}

} // namespace velmor
