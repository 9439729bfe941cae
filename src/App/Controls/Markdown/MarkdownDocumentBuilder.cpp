/*
 * Writes a parsed Markdown tree into a text document through a single cursor that moves forward as
 * blocks are added. Build prepares the document, then Stack and RenderBlock call each other down
 * the tree, and text ends up in TextBlock or LiteralBlock, which both start their block through
 * BeginBlock. Containers open a frame or table, fill it and leave it with EndFrame; a table also
 * needs EnterCell before anything is written. The pending gap, the flags about the current block,
 * the inherited character format and the depths are shared by these methods, so the order of calls
 * matters.
 */
#include "App/Controls/Markdown/MarkdownDocumentBuilder.h"

#include "App/Controls/Markdown/MarkdownBlockRole.h"
#include "App/Controls/Markdown/MarkdownLook.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace velmor {
namespace {

// Spacing and paddings, in pixels.
constexpr double TopLevelSpacing = 8;
constexpr double StackSpacing = 6;
constexpr double ListColumnSpacing = 6;
constexpr double ListRowSpacing = 4;
constexpr double QuoteEdge = 3;
constexpr double QuotePadding = 10;
constexpr double RuleMargin = 4;
constexpr double CodeSidePadding = 10;
constexpr double CodeVerticalPadding = 8;
constexpr double SignWidth = 20;
// What a suggested change keeps clear inside the rounded border the view draws.
constexpr double SuggestionInset = 1;
// Lists are tables, and the layout's time grows exponentially with the depth of nested
// tables; lists deeper than this show their markers above their items instead.
constexpr int MaxListTables = 4;

// Font sizes in pixels.
constexpr double HeadingSizes[] = {20, 17, 15};
// Levels 4 to 6 share this size; levels 1 to 3 take 20, 17 and 15 from the array above.
constexpr double SmallHeadingSize = 13.5;
constexpr double CaptionSize = 11.5;
constexpr int Semibold = 600;

// Sizes here are in pixels, but setFontPointSize takes points, so font sizes pass through this
// first.
double PointsOf(double pixels) { return pixels * MarkdownLook::PointsPerPixel; }

// Qt gives a new table format a border of 1 and a cell spacing of 2, so both are cleared and the
// spacing comes from cell paddings alone. Without fullWidth no width is set, and the table is as
// wide as its contents need.
QTextTableFormat PlainTableFormat(MarkdownFrameKind kind, bool fullWidth)
{
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    format.setPadding(0);
    if (fullWidth)
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setProperty(MarkdownProperty::FrameKind, static_cast<int>(kind));
    return format;
}

QTextFrameFormat FrameFormat(MarkdownFrameKind kind)
{
    QTextFrameFormat format;
    format.setBorder(0);
    format.setMargin(0);
    format.setPadding(0);
    format.setProperty(MarkdownProperty::FrameKind, static_cast<int>(kind));
    return format;
}

// The order is left, top, right, bottom, not the top-first order of style sheets.
QTextTableCellFormat CellPadding(double left, double top, double right, double bottom)
{
    QTextTableCellFormat format;
    format.setLeftPadding(left);
    format.setTopPadding(top);
    format.setRightPadding(right);
    format.setBottomPadding(bottom);
    return format;
}

// The colour is kept twice: as the background brush of the cell, and as a plain colour under the
// Fill property.
void SetFill(QTextTableCellFormat& format, QColor fill)
{
    format.setBackground(fill);
    format.setProperty(MarkdownProperty::Fill, fill);
}

// The tables are made with no border, so the line belongs to the cell. The style has to be set as
// well: a cell's border style is none by default, and the width and brush alone would draw
// nothing.
void SetBottomEdge(QTextTableCellFormat& format, QColor color)
{
    format.setBottomBorder(1);
    format.setBottomBorderBrush(color);
    format.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
}

// Only A to Z of `text` are lowered, so `word` must be given in lower case. "Suggestion" matches
// "suggestion", while a non-ASCII letter that Unicode folding would equate with an ASCII one does
// not. The length check also keeps the index into `word` in range.
bool EqualsIgnoringAsciiCase(const QString& text, QLatin1StringView word)
{
    if (text.size() != word.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const char16_t lower = c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
        if (lower != static_cast<char16_t>(word[i].unicode()))
            return false;
    }
    return true;
}

} // namespace

// The document, look, resolver and suggestion base are held by reference and must outlive the
// builder. The cursor starts at the beginning of the document, and the first block written takes
// over the block it finds there.
MarkdownDocumentBuilder::MarkdownDocumentBuilder(QTextDocument& document, const MarkdownLook& look,
                                                 const MarkdownView::MentionResolverFunction& resolver,
                                                 const std::optional<QString>& suggestionBase)
    : m_document(document)
    , m_look(look)
    , m_resolver(resolver)
    , m_suggestionBase(suggestionBase)
    , m_cursor(&document)
{
}

void MarkdownDocumentBuilder::Build(const MarkdownTree& tree)
{
    // Set before any block is rendered, because List measures its markers against the document's
    // default font.
    m_document.setDefaultFont(m_look.Body);
    m_document.setDocumentMargin(0);
    m_document.setUndoRedoEnabled(false);
    // One edit for the whole build: the document scans its frames again at the end of
    // every edit, which would make each table cost as much as all before it.
    m_cursor.beginEditBlock();
    Stack(tree.Root.Children, TopLevelSpacing);
    // Runs after the whole tree is written, when the empty blocks around frames and tables exist,
    // and still inside the same edit.
    CollapseSeparators();
    m_cursor.endEditBlock();
}

void MarkdownDocumentBuilder::CollapseSeparators()
{
    // The text document keeps an empty block before and after every frame; those that hold
    // nothing take no room.
    QTextBlockFormat none;
    none.setLineHeight(0, QTextBlockFormat::FixedHeight);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        // A length of 1 is the block's separator alone, so the block has no text. Blocks written
        // by TextBlock and LiteralBlock carry a Role, which keeps a rule or an empty code block at
        // its height although it is empty too.
        if (block.length() == 1 && !block.blockFormat().hasProperty(MarkdownProperty::Role))
            QTextCursor(block).mergeBlockFormat(none);
    }
}

QString MarkdownDocumentBuilder::LinesOf(const MarkdownBlock& block)
{
    QString text = block.Lines.join(u'\n');
    // Lines "a", "", "" join to "a\n\n" and come out as "a". A block of blank lines becomes an
    // empty text, which Split turns into no lines at all, so such a suggestion adds no rows.
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

QStringList MarkdownDocumentBuilder::Split(const QString& text)
{
    // Splitting an empty string would give one empty line, and a suggestion that only deletes
    // would show a blank added row. A final line feed does count: "a\n" gives "a" and "".
    if (text.isEmpty())
        return {};
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return lines.split(u'\n');
}

QString MarkdownDocumentBuilder::MarkerOf(const MarkdownBlock& list, const MarkdownBlock& item, int number)
{
    // The task box is looked for first, so it replaces the number in an ordered list too. It
    // counts only as the very first inline of a paragraph that opens the item.
    if (!item.Children.empty()) {
        const MarkdownBlock& first = item.Children.front();
        if (first.Kind == MarkdownBlockKind::Paragraph && !first.Inlines.empty() && first.Inlines.front().Kind == MarkdownInlineKind::TaskBox)
            return first.Inlines.front().Checked ? QStringLiteral("\u2611") : QStringLiteral("\u2610");
    }
    // Number 3 with the delimiter ")" gives "3)"; without a delimiter it gives "3.".
    if (list.Ordered)
        return QString::number(number) + (list.Delimiter.isNull() ? QChar(u'.') : list.Delimiter);
    return QStringLiteral("\u2022");
}

// The gap is assigned, not added, so gaps never pile up: three blocks with spacing 8 get 0, 8 and
// 8 above them. The first block keeps whatever gap was pending on entry, which FlatList uses to
// set an item's content off from its marker.
void MarkdownDocumentBuilder::Stack(const std::vector<MarkdownBlock>& blocks, double spacing)
{
    bool first = true;
    for (const MarkdownBlock& block : blocks) {
        if (!first)
            m_gap = spacing;
        first = false;
        RenderBlock(block);
    }
    // A last block that writes nothing, such as an empty list, leaves its gap unused; clearing it
    // keeps it from leaking into what follows the container.
    m_gap = 0;
}

void MarkdownDocumentBuilder::RenderBlock(const MarkdownBlock& block)
{
    switch (block.Kind) {
    case MarkdownBlockKind::Heading: {
        QTextCharFormat format = Base();
        format.setFontWeight(Semibold);
        // Keeps the index into HeadingSizes valid: level 0 is taken as 1 and gives 20 pixels,
        // level 9 as 6 and gives 13.5.
        const int level = std::clamp(block.Level, 1, 6);
        format.setFontPointSize(PointsOf(level <= 3 ? HeadingSizes[level - 1] : SmallHeadingSize));
        QTextBlockFormat blockFormat;
        blockFormat.setProperty(MarkdownProperty::Level, level);
        TextBlock(block.Inlines, MarkdownBlockRole::Heading, format, blockFormat);
        return;
    }
    case MarkdownBlockKind::Paragraph:
        // A paragraph without parsed inlines still shows its raw lines, under the Literal role.
        if (block.Inlines.empty())
            LiteralBlock(LinesOf(block), MarkdownBlockRole::Literal, Base());
        else
            TextBlock(block.Inlines, MarkdownBlockRole::Paragraph, Base());
        return;
    case MarkdownBlockKind::List:
        List(block);
        return;
    case MarkdownBlockKind::Quote:
        Quote(block);
        return;
    case MarkdownBlockKind::Code:
        // Only a fenced block whose whole info text is this word, in any ASCII case, is shown as a
        // change; other code is shown as it stands.
        if (block.Fenced && EqualsIgnoringAsciiCase(block.Info, QLatin1StringView("suggestion")))
            SuggestionBlock(m_suggestionBase, LinesOf(block));
        else
            Code(LinesOf(block));
        return;
    case MarkdownBlockKind::ThematicBreak:
        Rule();
        return;
    case MarkdownBlockKind::Table:
        TableGrid(block);
        return;
    // Container kinds met here have no look of their own, so just their children are written.
    case MarkdownBlockKind::Document:
    case MarkdownBlockKind::ListItem:
    case MarkdownBlockKind::TableRow:
    case MarkdownBlockKind::TableCell:
        Stack(block.Children, StackSpacing);
        return;
    }
    // Reached only by a kind value outside the cases above; the block's Role keeps it from being
    // collapsed.
    LiteralBlock({}, MarkdownBlockRole::Empty, Base());
}

void MarkdownDocumentBuilder::Quote(const MarkdownBlock& quote)
{
    // A frame, not a table: nested tables cost the layout time exponential in their depth,
    // nested frames do not.
    QTextFrameFormat format = FrameFormat(MarkdownFrameKind::Quote);
    // The 3 + 10 = 13 pixels of margin leave the room for the quote's edge and its padding.
    format.setLeftMargin(QuoteEdge + QuotePadding);
    QTextFrame* frame = BeginFrame(format);
    // Saved and restored so that quotes nest: text after an inner quote gets the outer quote's
    // format back. The depth works the same way, and BeginBlock stores it in the blocks written
    // meanwhile.
    const QTextCharFormat outer = m_base;
    m_base.setForeground(m_look.Dim);
    ++m_quoteDepth;
    Stack(quote.Children, StackSpacing);
    --m_quoteDepth;
    m_base = outer;
    EndFrame(*frame);
}

void MarkdownDocumentBuilder::List(const MarkdownBlock& list)
{
    const int items = static_cast<int>(list.Children.size());
    // insertTable returns null for zero rows, so an empty list must stop before the table is made.
    if (items == 0)
        return;
    bool isNumber = false;
    // A start that does not parse as an int counts from 1; a start of 3 with two items gives 3 and
    // 4.
    const int start = list.Start.toInt(&isNumber);
    QStringList markers;
    for (int i = 0; i < items; ++i)
        markers.append(MarkerOf(list, list.Children[static_cast<size_t>(i)], (isNumber ? start : 1) + i));
    // Depths 0 to 3 become tables, so the fifth nested list is the first flat one. FlatList does
    // not raise the depth, so lists inside it are flat as well.
    if (m_listDepth >= MaxListTables) {
        FlatList(list, markers);
        return;
    }
    // The inherited format may set only some font attributes, such as a header cell's weight; the
    // rest come from the document's font, so that the width is measured as the marker will be
    // drawn.
    const QFontMetricsF metrics(m_base.font().resolve(m_document.defaultFont()));
    double markerWidth = 0;
    for (const QString& marker : markers)
        markerWidth = std::max(markerWidth, metrics.horizontalAdvance(marker));
    QTextTableFormat format = PlainTableFormat(MarkdownFrameKind::List, true);
    // The widest marker sets the column for all rows. An advance of 14.2 gives 15 + 6 = 21, and
    // the cell's right padding of 6 leaves 15 for the marker, so it does not wrap.
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, std::ceil(markerWidth) + ListColumnSpacing),
                                      QTextLength(QTextLength::VariableLength, 0)});
    QTextTable* table = BeginTable(items, 2, format);
    for (int row = 0; row < items; ++row) {
        // The first row has no padding on top because the space above the list is already the
        // table's top margin.
        const double top = row == 0 ? 0 : ListRowSpacing;
        table->cellAt(row, 0).setFormat(CellPadding(0, top, ListColumnSpacing, 0));
        table->cellAt(row, 1).setFormat(CellPadding(0, top, 0, 0));
        EnterCell(*table, row, 0);
        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        LiteralBlock(markers[row], MarkdownBlockRole::ListMarker, Base(), right);
        EnterCell(*table, row, 1);
        // Raised only around the item's content, so that it counts the list tables enclosing a
        // block.
        ++m_listDepth;
        Stack(list.Children[static_cast<size_t>(row)].Children, StackSpacing);
        --m_listDepth;
    }
    EndFrame(*table);
}

// Each marker is a block of its own with the item's content under it, without a table. The first
// marker uses the gap pending from the enclosing stack; after that there are 4 pixels between
// marker and content and between one item and the next marker.
void MarkdownDocumentBuilder::FlatList(const MarkdownBlock& list, const QStringList& markers)
{
    for (size_t i = 0; i < list.Children.size(); ++i) {
        if (i > 0)
            m_gap = ListRowSpacing;
        LiteralBlock(markers[static_cast<qsizetype>(i)], MarkdownBlockRole::ListMarker, Base());
        m_gap = ListRowSpacing;
        Stack(list.Children[i].Children, StackSpacing);
    }
}

void MarkdownDocumentBuilder::Code(const QString& code)
{
    // A frame (a table would cost the layout four times as much): padding 8 all round, and
    // the block's side margins make 10 left and right.
    QTextFrameFormat format = FrameFormat(MarkdownFrameKind::Code);
    format.setPadding(CodeVerticalPadding);
    format.setBackground(m_look.CodeBackground);
    format.setProperty(MarkdownProperty::Fill, m_look.CodeBackground);
    QTextFrame* frame = BeginFrame(format);
    // Starts from the inherited format, so code inside a quote keeps the quote's dim colour and
    // changes only its font.
    QTextCharFormat text = Base();
    text.setFontFamilies({m_look.CodeFamily});
    QTextBlockFormat block;
    // Long lines are not wrapped, which can make the document wider than the width it is laid out
    // for.
    block.setNonBreakableLines(true);
    block.setLeftMargin(CodeSidePadding - CodeVerticalPadding);
    block.setRightMargin(CodeSidePadding - CodeVerticalPadding);
    LiteralBlock(code, MarkdownBlockRole::Code, text, block);
    EndFrame(*frame);
}

void MarkdownDocumentBuilder::Rule()
{
    QTextBlockFormat format;
    // BeginBlock adds the pending gap to this margin: a top-level rule after a paragraph has 4 + 8
    // = 12 pixels above its line.
    format.setTopMargin(RuleMargin);
    // The line's pixel and the margin below it as the line's height, since the layout
    // would merge a bottom margin with the next block's spacing. The view draws the line
    // (a block's background would fill the height of a whole line of text).
    format.setLineHeight(1 + RuleMargin, QTextBlockFormat::FixedHeight);
    LiteralBlock({}, MarkdownBlockRole::Rule, Base(), format);
}

void MarkdownDocumentBuilder::TableGrid(const MarkdownBlock& table)
{
    const int rows = static_cast<int>(table.Children.size());
    size_t columns = 0;
    // The longest row sets the number of columns, and shorter rows are filled up with empty cells.
    for (const MarkdownBlock& row : table.Children)
        columns = std::max(columns, row.Children.size());
    if (rows == 0 || columns == 0)
        return;
    QTextTable* grid = BeginTable(rows, static_cast<int>(columns), PlainTableFormat(MarkdownFrameKind::Grid, false));
    const QTextCharFormat outer = m_base;
    for (int row = 0; row < rows; ++row) {
        const MarkdownBlock& cells = table.Children[static_cast<size_t>(row)];
        for (size_t column = 0; column < columns; ++column) {
            const MarkdownBlock* cell = column < cells.Children.size() ? &cells.Children[column] : nullptr;
            const bool header = cell && cell->Header;
            QTextTableCellFormat format = CellPadding(8, 4, 8, 4);
            SetBottomEdge(format, m_look.Separator);
            format.setProperty(MarkdownProperty::Header, header);
            if (header)
                SetFill(format, m_look.HeaderBackground);
            grid->cellAt(row, static_cast<int>(column)).setFormat(format);
            // A missing cell has its padding and bottom edge by now, so the row's line runs on to
            // the last column; its unused block is collapsed at the end.
            if (!cell)
                continue;
            EnterCell(*grid, row, static_cast<int>(column));
            // Reset for each cell, or the weight of a header cell would carry over into the cells
            // after it.
            m_base = outer;
            if (header)
                m_base.setFontWeight(Semibold);
            Stack(cell->Children, StackSpacing);
        }
    }
    m_base = outer;
    EndFrame(*grid);
}

void MarkdownDocumentBuilder::SuggestionBlock(const std::optional<QString>& base, const QString& suggested)
{
    const QStringList removed = base ? Split(*base) : QStringList();
    const QStringList added = Split(suggested);
    // One caption row, then the removed and the added lines. A base of "a\nb" and a suggestion of
    // "c" make 1 + 2 + 1 = 4 rows, with the removals in rows 1 and 2 and the addition in row 3.
    // Without a base there are only additions.
    const int rows = 1 + static_cast<int>(removed.size() + added.size());
    QTextTableFormat format = PlainTableFormat(MarkdownFrameKind::Suggestion, true);
    // The inset lies in the outer cells: a table's own padding makes the layout report the
    // table a pixel wider and higher than the text width, which showed a scroll bar.
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, SignWidth + SuggestionInset), QTextLength(QTextLength::VariableLength, 0)});
    QTextTable* table = BeginTable(rows, 2, format);

    // Merged before the caption is written, since the first column alone is just 21 pixels wide.
    table->mergeCells(0, 0, 1, 2);
    // The bottom inset is added only when the caption is the table's sole row; otherwise the last
    // line row carries it.
    QTextTableCellFormat caption =
        CellPadding(8 + SuggestionInset, 3 + SuggestionInset, 8 + SuggestionInset, 3 + (rows == 1 ? SuggestionInset : 0));
    SetFill(caption, m_look.HeaderBackground);
    SetBottomEdge(caption, m_look.Separator);
    table->cellAt(0, 0).setFormat(caption);
    EnterCell(*table, 0, 0);
    QTextCharFormat captionFormat = Base();
    captionFormat.setFontPointSize(PointsOf(CaptionSize));
    captionFormat.setForeground(m_look.Dim);
    LiteralBlock(QStringLiteral("Suggested change"), MarkdownBlockRole::SuggestionCaption, captionFormat);

    SuggestionRows(*table, 1, removed, QStringLiteral("\u2212"), m_look.RemovedBackground, m_look.RemovedForeground);
    SuggestionRows(*table, 1 + static_cast<int>(removed.size()), added, QStringLiteral("+"), m_look.AddedBackground, m_look.AddedForeground);
    EndFrame(*table);
}

void MarkdownDocumentBuilder::SuggestionRows(QTextTable& table, int firstRow, const QStringList& lines, const QString& sign,
                                             QColor background, QColor signColor)
{
    QTextCharFormat code = Base();
    code.setFontFamilies({m_look.CodeFamily});
    QTextCharFormat signFormat = code;
    signFormat.setForeground(signColor);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat line;
    line.setNonBreakableLines(true);
    for (int i = 0; i < lines.size(); ++i) {
        const int row = firstRow + i;
        // The test is against the last row of the table, not of `lines`: removed lines get the
        // inset only when no added lines follow. In a table of 4 rows, row 3 has a bottom padding
        // of 2 and rows 1 and 2 have 1.
        const double bottom = 1 + (row == table.rows() - 1 ? SuggestionInset : 0);
        QTextTableCellFormat signCell = CellPadding(SuggestionInset, 1, 0, bottom);
        signCell.setVerticalAlignment(QTextCharFormat::AlignMiddle);
        SetFill(signCell, background);
        table.cellAt(row, 0).setFormat(signCell);
        QTextTableCellFormat lineCell = CellPadding(0, 1, 8 + SuggestionInset, bottom);
        SetFill(lineCell, background);
        table.cellAt(row, 1).setFormat(lineCell);
        EnterCell(table, row, 0);
        LiteralBlock(sign, MarkdownBlockRole::SuggestionSign, signFormat, centred);
        EnterCell(table, row, 1);
        LiteralBlock(lines[i], MarkdownBlockRole::SuggestionLine, code, line);
    }
}

void MarkdownDocumentBuilder::TextBlock(const std::vector<MarkdownInline>& inlines, MarkdownBlockRole role, QTextCharFormat format,
                                        QTextBlockFormat blockFormat)
{
    blockFormat.setProperty(MarkdownProperty::Role, static_cast<int>(role));
    BeginBlock(blockFormat, format);
    MarkdownView::InlineBuilder builder(m_cursor, format, m_look, m_resolver);
    builder.Inlines(inlines, {});
    builder.Flush();
    if (!builder.Links().isEmpty()) {
        // setBlockFormat replaces the whole format, so this starts from the one in the document.
        // The parameter lacks the gap and quote depth that BeginBlock added to its own copy.
        QTextBlockFormat withLinks = m_cursor.blockFormat();
        withLinks.setProperty(MarkdownProperty::Links, QVariant::fromValue(builder.Links()));
        m_cursor.setBlockFormat(withLinks);
    }
}

void MarkdownDocumentBuilder::LiteralBlock(const QString& text, MarkdownBlockRole role, QTextCharFormat format, QTextBlockFormat blockFormat)
{
    blockFormat.setProperty(MarkdownProperty::Role, static_cast<int>(role));
    BeginBlock(blockFormat, format);
    QString shown = text;
    // Line breaks inside one block.
    shown.replace(u'\n', QChar::LineSeparator);
    // insertText starts a new block at a line feed, hence the separators: the text stays one block
    // with one Role. The format is passed along because BeginBlock sets no character format at the
    // start of a cell.
    m_cursor.insertText(shown, format);
}

// Adds the pending gap to the block's own top margin and uses it up. A fresh block is taken over
// rather than followed by a new one, which would leave an empty line at the top of a cell or
// frame.
void MarkdownDocumentBuilder::BeginBlock(QTextBlockFormat format, const QTextCharFormat& charFormat)
{
    format.setTopMargin(format.topMargin() + m_gap);
    m_gap = 0;
    format.setProperty(MarkdownProperty::QuoteDepth, m_quoteDepth);
    if (m_fresh) {
        m_cursor.setBlockFormat(format);
        // The first block's character format in a cell is the cell's format.
        if (!m_cellStart)
            m_cursor.setBlockCharFormat(charFormat);
    } else {
        m_cursor.insertBlock(format, charFormat);
    }
    m_fresh = false;
    m_cellStart = false;
}

QTextFrame* MarkdownDocumentBuilder::BeginFrame(QTextFrameFormat format)
{
    format.setTopMargin(m_gap);
    m_gap = 0;
    // insertFrame moves the cursor into the new frame, whose first block is still unused.
    QTextFrame* frame = m_cursor.insertFrame(format);
    m_fresh = true;
    m_cellStart = false;
    return frame;
}

// Leaves the fresh flag alone, so the caller has to go through EnterCell before writing.
QTextTable* MarkdownDocumentBuilder::BeginTable(int rows, int columns, QTextTableFormat format)
{
    format.setTopMargin(m_gap);
    m_gap = 0;
    m_cellStart = false;
    return m_cursor.insertTable(rows, columns, format);
}

void MarkdownDocumentBuilder::EnterCell(QTextTable& table, int row, int column)
{
    // The cursor is replaced, but the edit opened in Build belongs to the document and stays open.
    // A pending gap is dropped, as the space at the top of a cell comes from its padding.
    m_cursor = table.cellAt(row, column).firstCursorPosition();
    m_fresh = true;
    m_cellStart = true;
    m_gap = 0;
}

void MarkdownDocumentBuilder::EndFrame(QTextFrame& frame)
{
    // The last position is still inside the frame; one more character steps over its end. Without
    // that step, the following text would land in the frame or in the table's last cell.
    m_cursor.setPosition(frame.lastPosition());
    m_cursor.movePosition(QTextCursor::NextCharacter);
    // The layout puts the block that ends a table beside the table, not below it: the
    // next block starts a new one, and this one stays empty.
    m_fresh = false;
    m_cellStart = false;
}

} // namespace velmor
