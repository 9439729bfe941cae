/*
 * Turns a QTextDocument whose formats carry MarkdownProperty values into plain structs, and those
 * into JSON. ReadMarkdownDocument walks the blocks once, in order, and fills each entry from the
 * block's own format, the table and frames around it, and its text fragments. ToJson then works on
 * one finished entry and no longer needs the document. An absent value stays an empty optional in
 * the structs and becomes null in the JSON.
 */
#include "gui/MarkdownDocumentText.h"

#include "App/Controls/Markdown/MarkdownBlockRole.h"
#include "App/Controls/Markdown/MarkdownLook.h"
#include "App/Controls/Markdown/MarkdownView.h"

#include <QHash>
#include <QMetaEnum>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace velmor::test {
namespace {

// A frame without the property gives 0, so it reads as whichever kind has the value 0.
MarkdownFrameKind KindOf(const QTextFrame* frame)
{
    return static_cast<MarkdownFrameKind>(frame->frameFormat().intProperty(MarkdownProperty::FrameKind));
}

// The fill of the innermost cell or frame around a position that has one.
std::optional<QColor> FillAt(const QTextDocument& document, int position)
{
    // QTextCursor takes only a non-const document; the cursor just moves and looks up frames here,
    // so the content stays unchanged.
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position);
    // Goes from the innermost frame outwards and ends after the root frame, which has no parent.
    for (QTextFrame* frame = cursor.currentFrame(); frame; frame = frame->parentFrame()) {
        QTextFormat format = frame->frameFormat();
        // In a table the cell's format counts, not the table's own; a cell without a fill passes
        // the search on to the frame around the table.
        if (auto* table = qobject_cast<QTextTable*>(frame))
            format = table->cellAt(position).format();
        if (format.hasProperty(MarkdownProperty::Fill))
            return format.colorProperty(MarkdownProperty::Fill);
    }
    return std::nullopt;
}

std::optional<QColor> BrushColor(const QTextCharFormat& format, int property)
{
    // Without this check an unset brush would come back as a default one, whose colour is black,
    // and look like a colour the run had set.
    if (!format.hasProperty(property))
        return std::nullopt;
    return format.brushProperty(property).color();
}

MarkdownRunText RunOf(const QTextFragment& fragment, const QFont& defaultFont)
{
    const QTextCharFormat format = fragment.charFormat();
    MarkdownRunText run;
    run.Text = fragment.text().replace(QChar::LineSeparator, u'\n');
    run.Weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : 400;
    run.Italic = format.fontItalic();
    run.Strike = format.fontStrikeOut();
    run.Underline = format.fontUnderline();
    // The list is empty when the run names no family; of several, only the first is reported.
    const QStringList families = format.fontFamilies().toStringList();
    run.Family = families.isEmpty() ? defaultFont.family() : families.first();
    // Both sources are in points, so the default font needs a point size: pointSizeF() is -1 for a
    // font sized in pixels. At 0.75 points per pixel, for example, 12 points would give 16.
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : defaultFont.pointSizeF();
    run.Size = points / MarkdownLook::PointsPerPixel;
    run.Foreground = BrushColor(format, QTextFormat::ForegroundBrush);
    run.Background = BrushColor(format, QTextFormat::BackgroundBrush);
    if (format.isAnchor())
        run.Link = format.anchorHref();
    return run;
}

} // namespace

QString ArgbName(const QColor& color)
{
    // Qt writes the digits in lower case: opaque red comes as "#ffff0000" and leaves as
    // "#FFFF0000".
    return u'#' + color.name(QColor::HexArgb).mid(1).toUpper();
}

std::vector<MarkdownBlockText> ReadMarkdownDocument(const QTextDocument& document)
{
    const QMetaEnum roles = QMetaEnum::fromType<MarkdownBlockRole>();
    // Numbers the grids by table address, which holds during the walk because nothing edits the
    // document.
    QHash<const QTextFrame*, int> gridNumbers;
    std::vector<MarkdownBlockText> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(MarkdownProperty::Role))
            continue;
        MarkdownBlockText text;
        // A value outside the enum has no key, which gives an empty role.
        text.Role = QString::fromLatin1(roles.valueToKey(format.intProperty(MarkdownProperty::Role)));
        text.Level = format.intProperty(MarkdownProperty::Level);
        text.Quote = format.intProperty(MarkdownProperty::QuoteDepth);
        QTextCursor cursor(block);
        // Looks at the innermost table only: a block in a table of another kind gets no cell, even
        // if a grid surrounds that table.
        if (QTextTable* table = cursor.currentTable(); table && KindOf(table) == MarkdownFrameKind::Grid) {
            // The size is read before the insertion, so the first grid gets 0 and the second 1;
            // later blocks of the same grid find their number again.
            if (!gridNumbers.contains(table))
                gridNumbers.insert(table, static_cast<int>(gridNumbers.size()));
            const QTextTableCell cell = table->cellAt(block.position());
            text.Cell = MarkdownCellText{gridNumbers.value(table), cell.row(), cell.column(), cell.format().boolProperty(MarkdownProperty::Header)};
        }
        text.Fill = FillAt(document, block.position());
        text.Text = block.text().replace(QChar::LineSeparator, u'\n');
        // A fragment is a stretch of text with one character format; an empty block has none and
        // keeps an empty run list.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            text.Runs.push_back(RunOf(fragment.fragment(), document.defaultFont()));
        for (const MarkdownView::LinkSpan& span : format.property(MarkdownProperty::Links).value<QList<MarkdownView::LinkSpan>>())
            text.Links.push_back(MarkdownLinkText{span.Start, span.Length, span.Target.toString()});
        blocks.push_back(std::move(text));
    }
    return blocks;
}

nlohmann::ordered_json ToJson(const MarkdownBlockText& block)
{
    const auto color = [](const std::optional<QColor>& value) -> nlohmann::ordered_json {
        return value ? nlohmann::ordered_json(ArgbName(*value).toStdString()) : nlohmann::ordered_json();
    };
    // The ordered type keeps keys as they are inserted, so the order of these assignments is the
    // order of the output.
    nlohmann::ordered_json json;
    json["role"] = block.Role.toStdString();
    json["level"] = block.Level;
    json["quote"] = block.Quote;
    // Set first so that the key is present, as null, for a block outside a grid.
    json["cell"] = nullptr;
    if (block.Cell)
        json["cell"] = {{"table", block.Cell->Table}, {"row", block.Cell->Row}, {"column", block.Cell->Column}, {"header", block.Cell->Header}};
    json["fill"] = color(block.Fill);
    json["text"] = block.Text.toStdString();
    // Made an array explicitly, so that a block without runs gives [] and not null.
    json["runs"] = nlohmann::ordered_json::array();
    for (const MarkdownRunText& run : block.Runs) {
        nlohmann::ordered_json item;
        item["text"] = run.Text.toStdString();
        item["weight"] = run.Weight;
        item["italic"] = run.Italic;
        item["strike"] = run.Strike;
        item["underline"] = run.Underline;
        item["family"] = run.Family.toStdString();
        item["size"] = run.Size;
        item["foreground"] = color(run.Foreground);
        item["background"] = color(run.Background);
        item["link"] = run.Link ? nlohmann::ordered_json(run.Link->toStdString()) : nlohmann::ordered_json();
        json["runs"].push_back(std::move(item));
    }
    json["links"] = nlohmann::ordered_json::array();
    for (const MarkdownLinkText& link : block.Links)
        json["links"].push_back({{"start", link.Start}, {"length", link.Length}, {"target", link.Target.toStdString()}});
    return json;
}

} // namespace velmor::test
