#pragma once

#include "App/Controls/Markdown/MarkdownBlockRole.h"
#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Controls/Model/Markdown/MarkdownTree.h"

#include <QTextCharFormat>
#include <QTextCursor>

#include <optional>

class QTextDocument;
class QTextFrame;
class QTextTable;
class QTextFrameFormat;
class QTextTableFormat;

namespace velmor {

struct MarkdownLook;

// Fills a text document with a parsed comment through a text cursor (never markup). Blocks
// carry their MarkdownBlockRole and quote depth; quotes and code are frames, lists, pipe
// tables and suggested changes tables, each format naming its MarkdownFrameKind.
class MarkdownDocumentBuilder
{
public:
    MarkdownDocumentBuilder(QTextDocument& document, const MarkdownLook& look, const MarkdownView::MentionResolverFunction& resolver,
                            const std::optional<QString>& suggestionBase);

    // The top-level blocks in order, 8 apart.
    void Build(const MarkdownTree& tree);

    // A block's lines joined with line feeds, without trailing line feeds.
    static QString LinesOf(const MarkdownBlock& block);
    // The lines of a suggested or base text: none for an empty text, CR LF taken as LF,
    // empty lines kept.
    static QStringList Split(const QString& text);
    // The marker of a list's item: a task box, a number with the list's delimiter, or a
    // bullet.
    static QString MarkerOf(const MarkdownBlock& list, const MarkdownBlock& item, int number);

private:
    void RenderBlock(const MarkdownBlock& block);
    void Stack(const std::vector<MarkdownBlock>& blocks, double spacing);
    void Quote(const MarkdownBlock& quote);
    void List(const MarkdownBlock& list);
    void FlatList(const MarkdownBlock& list, const QStringList& markers);
    void Code(const QString& code);
    void Rule();
    void TableGrid(const MarkdownBlock& table);
    void SuggestionBlock(const std::optional<QString>& base, const QString& suggested);
    void SuggestionRows(QTextTable& table, int firstRow, const QStringList& lines, const QString& sign, QColor background, QColor signColor);

    // A text block of inlines (or of a literal text), with its role.
    void TextBlock(const std::vector<MarkdownInline>& inlines, MarkdownBlockRole role, QTextCharFormat format, QTextBlockFormat blockFormat = {});
    void LiteralBlock(const QString& text, MarkdownBlockRole role, QTextCharFormat format, QTextBlockFormat blockFormat = {});

    // Starts a block: the current one when nothing was written into it yet, else a new one.
    void BeginBlock(QTextBlockFormat format, const QTextCharFormat& charFormat);
    // Starts a frame or table after the current block, with the pending gap above it.
    QTextFrame* BeginFrame(QTextFrameFormat format);
    QTextTable* BeginTable(int rows, int columns, QTextTableFormat format);
    // Moves into a cell, whose first block is unused.
    void EnterCell(QTextTable& table, int row, int column);
    // Moves past a table or frame: the next block starts after it.
    void EndFrame(QTextFrame& frame);
    void CollapseSeparators();
    QTextCharFormat Base() const { return m_base; }

    QTextDocument& m_document;
    const MarkdownLook& m_look;
    const MarkdownView::MentionResolverFunction& m_resolver;
    const std::optional<QString>& m_suggestionBase;
    QTextCursor m_cursor;
    // The current block holds nothing yet (the start of the document, a cell or a frame).
    bool m_fresh = true;
    // The current block is the first of a cell.
    bool m_cellStart = false;
    // Space above the next block or table (the spacing of the enclosing stack).
    double m_gap = 0;
    int m_quoteDepth = 0;
    // How many list tables enclose the current block.
    int m_listDepth = 0;
    // What enclosing blocks give their text (a quote's colour, a header's weight).
    QTextCharFormat m_base;
};

} // namespace velmor
