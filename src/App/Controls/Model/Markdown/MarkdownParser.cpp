/*
 * Parses Markdown with md4c and builds a tree of blocks and inlines. Parse sanitizes the text, and
 * TreeBuilder receives md4c's enter, leave and text callbacks. Literal text is held back in a run
 * until a span, break or block boundary flushes it through PairMarkdownExtras, because a pair's
 * delimiters may lie in different pieces. Nesting beyond MaxDepth drops the container or span but
 * keeps its content in the nearest kept ancestor. If md4c fails, the whole text becomes one
 * paragraph.
 */
#include "App/Controls/Model/Markdown/MarkdownParser.h"

#include "App/Controls/Model/Markdown/MarkdownEntities.h"
#include "App/Controls/Model/Markdown/MarkdownExtras.h"

#include <md4c.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace velmor {
namespace {

constexpr unsigned ParserFlags = MD_DIALECT_COMMONMARK | MD_FLAG_TABLES | MD_FLAG_TASKLISTS | MD_FLAG_STRIKETHROUGH
    | MD_FLAG_PERMISSIVEURLAUTOLINKS | MD_FLAG_PERMISSIVEWWWAUTOLINKS | MD_FLAG_NOHTML;

const QChar ReplacementCharacter(0xFFFD);

// NUL and unpaired surrogates as U+FFFD, so that the UTF-8 handed to the parser is exact.
QString Sanitized(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result[i];
        // A valid pair is stepped over as a whole; otherwise its low half would be taken for an
        // unpaired surrogate at the next turn.
        if (c.isHighSurrogate() && i + 1 < result.size() && result[i + 1].isLowSurrogate())
            ++i;
        else if (c.isNull() || c.isSurrogate())
            result[i] = ReplacementCharacter;
    }
    return result;
}

QString FromUtf8(const MD_CHAR* text, MD_SIZE size)
{
    return QString::fromUtf8(text, static_cast<qsizetype>(size));
}

QString AttributeText(const MD_ATTRIBUTE& attribute)
{
    QString result;
    // An absent attribute (an indented block's info) has no pieces at all.
    if (attribute.size == 0 || !attribute.substr_offsets)
        return result;
    // Offsets bracket the pieces, and the last one equals the size, which ends the loop. For
    // "a&amp;b" they are 0, 1, 6 and 7, and the result is "a&b".
    for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
        const MD_OFFSET begin = attribute.substr_offsets[i];
        const QString piece = FromUtf8(attribute.text + begin, attribute.substr_offsets[i + 1] - begin);
        switch (attribute.substr_types[i]) {
        case MD_TEXT_ENTITY:
            result += MarkdownEntities::Decode(piece);
            break;
        case MD_TEXT_NULLCHAR:
            result += ReplacementCharacter;
            break;
        default:
            result += piece;
            break;
        }
    }
    return result;
}

// Turns md4c's callbacks into a MarkdownTree. Open blocks and spans sit on explicit stacks
// (never the call stack); a child is always the last element of its parent's list, and the
// parent's list grows only after the child closes, so the pointers on the stacks stay valid.
class TreeBuilder
{
public:
    explicit TreeBuilder(QByteArray source)
        : m_source(std::move(source))
    {
        // The root frame stays at the bottom of the stack, as leaving the document pops nothing.
        // It points into this object, which therefore must not be copied or moved while it is in
        // use.
        m_blocks.push_back(BlockFrame{&m_tree.Root, true});
    }

    bool Run()
    {
        MD_PARSER parser{};
        parser.flags = ParserFlags;
        parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) { return Self(self).EnterBlock(type, detail); };
        parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) { return Self(self).LeaveBlock(type); };
        parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) { return Self(self).EnterSpan(type, detail); };
        parser.leave_span = [](MD_SPANTYPE type, void*, void* self) { return Self(self).LeaveSpan(type); };
        parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) { return Self(self).Text(type, text, size); };
        // md4c gives the last argument back to each callback and stops with a non-zero result if
        // one returns non-zero; the callbacks here all return 0.
        return md_parse(m_source.constData(), static_cast<MD_SIZE>(m_source.size()), &parser, this) == 0;
    }

    MarkdownTree Take() { return std::move(m_tree); }

private:
    struct BlockFrame
    {
        // The block that receives children: this frame's own block, or for a frame left
        // out (too deep, or not kept as a node) the nearest block that was kept.
        MarkdownBlock* Block;
        // False for a left-out frame, which exists only so that each leave event has a frame to
        // pop.
        bool Own;
        // A task-list item whose box still waits for the item's first paragraph.
        std::optional<bool> PendingTask = std::nullopt;
    };

    struct SpanFrame
    {
        std::vector<MarkdownInline>* Children;
        bool Own;
    };

    static TreeBuilder& Self(void* self) { return *static_cast<TreeBuilder*>(self); }

    // Counts kept quotes, lists and tables; list items, rows and cells add no depth.
    int OwnDepth() const
    {
        return static_cast<int>(std::count_if(m_blocks.begin(), m_blocks.end(), [](const BlockFrame& frame) {
            return frame.Own && (frame.Block->Kind == MarkdownBlockKind::Quote || frame.Block->Kind == MarkdownBlockKind::List
                                 || frame.Block->Kind == MarkdownBlockKind::Table);
        }));
    }

    MarkdownBlock& Top() { return *m_blocks.back().Block; }

    void PushBlock(MarkdownBlock block)
    {
        Top().Children.push_back(std::move(block));
        m_blocks.push_back(BlockFrame{&Top().Children.back(), true});
    }

    void PushLeftOut() { m_blocks.push_back(BlockFrame{m_blocks.back().Block, false}); }

    // A container too deep, or the children of one left out, are left out too.
    bool KeepsContainer() const { return m_blocks.back().Own && OwnDepth() < MarkdownParser::MaxDepth; }

    // Opens a node for the block, or a left-out frame. Closing the leaf comes first because text
    // of a tight list item may still wait in the run, and it has to land in the item before a
    // nested list does. Each case that pushes a frame must have a pop in LeaveBlock, and each that
    // does not must return early there.
    int EnterBlock(MD_BLOCKTYPE type, void* detail)
    {
        CloseLeaf();
        switch (type) {
        case MD_BLOCK_DOC:
            return 0;
        case MD_BLOCK_QUOTE:
            KeepsContainer() ? PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::Quote}) : PushLeftOut();
            return 0;
        case MD_BLOCK_UL:
            KeepsContainer() ? PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::List}) : PushLeftOut();
            return 0;
        case MD_BLOCK_OL: {
            if (!KeepsContainer()) {
                PushLeftOut();
                return 0;
            }
            const auto* ordered = static_cast<const MD_BLOCK_OL_DETAIL*>(detail);
            PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::List,
                                    .Ordered = true,
                                    .Start = QString::number(ordered->start),
                                    .Delimiter = QChar::fromLatin1(ordered->mark_delimiter)});
            return 0;
        }
        case MD_BLOCK_LI: {
            // Items of a left-out list are left out as well, so their text goes to the nearest
            // kept block.
            if (!m_blocks.back().Own) {
                PushLeftOut();
                return 0;
            }
            const auto* item = static_cast<const MD_BLOCK_LI_DETAIL*>(detail);
            PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::ListItem});
            if (item->is_task)
                m_blocks.back().PendingTask = item->task_mark != ' ';
            return 0;
        }
        case MD_BLOCK_HR:
            PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::ThematicBreak});
            return 0;
        case MD_BLOCK_H:
            OpenLeaf(MarkdownBlock{.Kind = MarkdownBlockKind::Heading, .Level = static_cast<int>(static_cast<const MD_BLOCK_H_DETAIL*>(detail)->level)});
            return 0;
        case MD_BLOCK_CODE: {
            const auto* code = static_cast<const MD_BLOCK_CODE_DETAIL*>(detail);
            PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::Code, .Fenced = code->fence_char != 0, .Info = AttributeText(code->lang)});
            m_code.clear();
            return 0;
        }
        case MD_BLOCK_P:
        case MD_BLOCK_HTML:
            OpenLeaf(MarkdownBlock{.Kind = MarkdownBlockKind::Paragraph});
            return 0;
        case MD_BLOCK_TABLE:
            KeepsContainer() ? PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::Table}) : PushLeftOut();
            return 0;
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY:
            // Head and body get no node or frame; the flag marks the cells that follow.
            m_inHead = type == MD_BLOCK_THEAD;
            return 0;
        case MD_BLOCK_TR:
            m_blocks.back().Own ? PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::TableRow}) : PushLeftOut();
            return 0;
        case MD_BLOCK_TH:
        case MD_BLOCK_TD:
            m_blocks.back().Own ? PushBlock(MarkdownBlock{.Kind = MarkdownBlockKind::TableCell, .Header = m_inHead}) : PushLeftOut();
            return 0;
        }
        return 0;
    }

    int LeaveBlock(MD_BLOCKTYPE type)
    {
        CloseLeaf();
        switch (type) {
        case MD_BLOCK_DOC:
        case MD_BLOCK_THEAD:
        case MD_BLOCK_TBODY:
        case MD_BLOCK_H:
        case MD_BLOCK_P:
        case MD_BLOCK_HTML:
            return 0;
        case MD_BLOCK_CODE:
            // Code text arrives in pieces that need not match lines, so it is split only once it
            // is complete. An empty block gives a single empty line.
            Top().Lines = m_code.split(u'\n');
            m_code.clear();
            break;
        default:
            break;
        }
        m_blocks.pop_back();
        return 0;
    }

    // A paragraph or heading, or the paragraph made for inlines that arrive directly in a
    // list item or table cell (tight lists and cells have none of their own).
    void OpenLeaf(MarkdownBlock block)
    {
        BlockFrame& container = m_blocks.back();
        // The box goes only into a paragraph that is the item's first child. The reset below drops
        // it for later paragraphs, and also when a heading comes first.
        if (block.Kind == MarkdownBlockKind::Paragraph && container.PendingTask && container.Block->Children.empty())
            block.Inlines.push_back(MarkdownInline{.Kind = MarkdownInlineKind::TaskBox, .Checked = *container.PendingTask});
        container.PendingTask.reset();
        container.Block->Children.push_back(std::move(block));
        m_leaf = &container.Block->Children.back();
        // This first span frame keeps m_spans non-empty while a leaf is open, on which Inlines()
        // relies.
        m_spans.push_back(SpanFrame{&m_leaf->Inlines, true});
    }

    // Flushing has to come first: the pending text belongs to the leaf and spans that are cleared
    // next. Without a leaf, a non-empty run opens a paragraph, which is closed here at once.
    void CloseLeaf()
    {
        FlushRun();
        m_leaf = nullptr;
        m_spans.clear();
    }

    std::vector<MarkdownInline>& Inlines()
    {
        if (!m_leaf)
            OpenLeaf(MarkdownBlock{.Kind = MarkdownBlockKind::Paragraph});
        return *m_spans.back().Children;
    }

    // The leaf's own frame is counted too and taken off again, so text directly in a paragraph has
    // depth 0.
    int SpanDepth() const { return static_cast<int>(std::count_if(m_spans.begin(), m_spans.end(), [](const SpanFrame& f) { return f.Own; })) - 1; }

    int EnterSpan(MD_SPANTYPE type, void* detail)
    {
        FlushRun();
        // A code span gets no frame; Text appends to it through m_codeSpan until LeaveSpan clears
        // the pointer.
        if (type == MD_SPAN_CODE) {
            Inlines().push_back(MarkdownInline{.Kind = MarkdownInlineKind::CodeSpan});
            m_codeSpan = &Inlines().back();
            return 0;
        }
        std::vector<MarkdownInline>& into = Inlines();
        // Spans inside a left-out span are left out too. The frame still goes on the stack, so
        // that LeaveSpan can pop without asking.
        if (!m_spans.back().Own || SpanDepth() >= MarkdownParser::MaxDepth) {
            m_spans.push_back(SpanFrame{&into, false});
            return 0;
        }
        MarkdownInline span{.Kind = MarkdownInlineKind::Emphasis};
        switch (type) {
        // md4c does not report which character was written, so _a_ is stored with * as well.
        case MD_SPAN_EM:
            span.Delimiter = u'*';
            span.DelimiterCount = 1;
            break;
        case MD_SPAN_STRONG:
            span.Delimiter = u'*';
            span.DelimiterCount = 2;
            break;
        case MD_SPAN_DEL:
            span.Delimiter = u'~';
            span.DelimiterCount = 2;
            break;
        case MD_SPAN_A:
            span.Kind = MarkdownInlineKind::Link;
            span.Target = AttributeText(static_cast<const MD_SPAN_A_DETAIL*>(detail)->href);
            break;
        case MD_SPAN_IMG:
            span.Kind = MarkdownInlineKind::Image;
            span.Target = AttributeText(static_cast<const MD_SPAN_IMG_DETAIL*>(detail)->src);
            break;
        default:
            // Spans of extensions that are not enabled: their content without a node.
            m_spans.push_back(SpanFrame{&into, false});
            return 0;
        }
        into.push_back(std::move(span));
        m_spans.push_back(SpanFrame{&into.back().Children, true});
        return 0;
    }

    int LeaveSpan(MD_SPANTYPE type)
    {
        FlushRun();
        if (type == MD_SPAN_CODE) {
            m_codeSpan = nullptr;
            return 0;
        }
        m_spans.pop_back();
        return 0;
    }

    int Text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size)
    {
        // While a code block is open, text is gathered raw, without escapes, breaks or pairing.
        if (Top().Kind == MarkdownBlockKind::Code && m_blocks.back().Own && !m_leaf) {
            m_code += type == MD_TEXT_NULLCHAR ? QString(ReplacementCharacter) : FromUtf8(text, size);
            return 0;
        }
        if (m_codeSpan) {
            // Anything that is neither code nor NUL, such as a line break, becomes one space.
            m_codeSpan->Text += type == MD_TEXT_NULLCHAR ? QString(ReplacementCharacter) : type == MD_TEXT_CODE ? FromUtf8(text, size) : QStringLiteral(" ");
            return 0;
        }
        switch (type) {
        case MD_TEXT_NORMAL:
            m_run.push_back(MarkdownTextPiece{FromUtf8(text, size), IsEscaped(text)});
            m_runEnd = text + size;
            return 0;
        case MD_TEXT_NULLCHAR:
            m_run.push_back(MarkdownTextPiece{ReplacementCharacter});
            m_runEnd = nullptr;
            return 0;
        case MD_TEXT_ENTITY:
            // Decoded text, part of the run but never a delimiter ("&#61;&#61;" is no pair).
            m_run.push_back(MarkdownTextPiece{MarkdownEntities::Decode(FromUtf8(text, size)), false, true});
            m_runEnd = nullptr;
            return 0;
        case MD_TEXT_BR:
        case MD_TEXT_SOFTBR:
            // The text before the break must be stored ahead of it, which also means that no pair
            // of extra delimiters spans a line break.
            FlushRun();
            Inlines().push_back(MarkdownInline{.Kind = type == MD_TEXT_BR ? MarkdownInlineKind::LineBreak : MarkdownInlineKind::SoftBreak});
            return 0;
        default:
            // Raw HTML and other kinds that the flags rule out: shown as written.
            m_run.push_back(MarkdownTextPiece{FromUtf8(text, size)});
            m_runEnd = nullptr;
            return 0;
        }
    }

    // md4c's text points into the source: a piece that starts right after a backslash
    // which the previous piece does not end with was escaped by it.
    bool IsEscaped(const MD_CHAR* text) const
    {
        const MD_CHAR* begin = m_source.constData();
        // The range test comes first, so that text[-1] is read only within the source.
        if (text <= begin || text > begin + m_source.size() || text[-1] != '\\')
            return false;
        // In "a\=b" the first piece ends at 1 and the next starts at 2, so the backslash was
        // dropped as an escape. Had the previous piece ended at 2, the backslash would be literal
        // text.
        return m_runEnd != text;
    }

    void FlushRun()
    {
        if (m_run.empty())
            return;
        const std::vector<MarkdownTextPiece> run = std::exchange(m_run, {});
        m_runEnd = nullptr;
        std::vector<MarkdownInline>& into = Inlines();
        // Extras share the depth limit with md4c's spans: inside two kept spans they get MaxDepth
        // - 2 levels, and under a left-out span none, so their delimiters stay literal.
        const int depthLeft = m_spans.back().Own ? MarkdownParser::MaxDepth - SpanDepth() : 0;
        for (MarkdownInline& node : PairMarkdownExtras(run, std::max(depthLeft, 0)))
            into.push_back(std::move(node));
    }

    // m_runEnd is a pointer into these bytes, so they must stay unchanged during Run.
    QByteArray m_source;
    MarkdownTree m_tree;
    std::vector<BlockFrame> m_blocks;
    // The open paragraph or heading and its open spans (the first is the leaf's own list).
    MarkdownBlock* m_leaf = nullptr;
    std::vector<SpanFrame> m_spans;
    // Points at the last inline of its list, so nothing may be added there while it is set.
    MarkdownInline* m_codeSpan = nullptr;
    QString m_code;
    bool m_inHead = false;
    // The literal text since the last span or break, and where its last piece ends.
    std::vector<MarkdownTextPiece> m_run;
    const MD_CHAR* m_runEnd = nullptr;
};

} // namespace

MarkdownTree MarkdownParser::Parse(const QString& markdown)
{
    const QString text = Sanitized(markdown);
    TreeBuilder builder(text.toUtf8());
    // A failed run may leave a half-built tree, which is dropped in favour of the sanitized text.
    if (builder.Run())
        return builder.Take();
    MarkdownTree plain;
    MarkdownBlock paragraph{.Kind = MarkdownBlockKind::Paragraph};
    paragraph.Inlines.push_back(MarkdownInline{.Kind = MarkdownInlineKind::Text, .Text = text});
    plain.Root.Children.push_back(std::move(paragraph));
    return plain;
}

} // namespace velmor
