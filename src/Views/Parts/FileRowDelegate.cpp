/*
 * Lays out and paints a file tree row as a list of named parts. Parts reads the node and works out
 * the text, visibility and rectangle of each part; PaintPart draws one part inside its rectangle,
 * and PartClicked handles a click on one. The three agree only through the part names and the
 * shared fonts and sizes: a part must be drawn with the font it was measured with, or its text no
 * longer fits its box. Nothing about a row is stored here, so each call looks the node up from the
 * index again.
 */
#include "Views/Parts/FileRowDelegate.h"

#include "App/Controls/Icon.h"
#include "App/Controls/Model/FileTreeModel.h"
#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/ViewModels/FileItemViewModel.h"
#include "App/ViewModels/FileTreeNodeViewModel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionButton>

namespace velmor {

namespace {

// The folder icon keeps one amber in both themes.
constexpr QRgb FolderColor = 0xFFE8B64F;
constexpr int FolderIconSize = 16;
constexpr int CommentIconSize = 12;
constexpr int CommentSpacing = 3;
constexpr int DotSize = 6;
// The item's own padding around the row's grid.
constexpr int LeftPadding = 4;
constexpr int RightPadding = 8;

// These names are the keys by which PaintPart and PartClicked recognise what Parts made. A new
// part needs a name here, a place in Parts and a branch in PaintPart.
const QString FolderIconPart = QStringLiteral("FolderIcon");
const QString ViewedPart = QStringLiteral("Viewed");
const QString NamePart = QStringLiteral("Name");
const QString SinceVotePart = QStringLiteral("SinceVote");
const QString CommentsPart = QStringLiteral("Comments");
const QString StatsPart = QStringLiteral("Stats");
const QString StatusPart = QStringLiteral("Status");

// An option may come without a widget; the application's style then stands in.
QStyle* StyleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// A box of `size` at `x`, centred vertically in the row.
QRect Centred(const QRect& row, int x, QSize size)
{
    // A 16 pixel box in a 32 pixel row that starts at 100 gets its top at 100 + 16 / 2 = 108. The
    // division drops the remainder, so an odd spare pixel ends up below the box.
    return QRect(x, row.top() + (row.height() - size.height()) / 2, size.width(), size.height());
}

QColor TextColor(const QStyleOptionViewItem& option)
{
    return option.palette.color(option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
}

} // namespace

FileRowDelegate::FileRowDelegate(QObject* parent)
    : PartsDelegate(parent)
{
}

// Starts from the row's font and changes only its size. It is set in pixels, so it does not depend
// on the point size of the view's font.
QFont FileRowDelegate::NameFont(const QStyleOptionViewItem& option) const
{
    QFont font = option.font;
    font.setPixelSize(13);
    return font;
}

QFont FileRowDelegate::SmallFont(const QStyleOptionViewItem& option) const
{
    QFont font = option.font;
    font.setPixelSize(11);
    return font;
}

QFont FileRowDelegate::StatusFont() const
{
    // The registry set on the delegate comes first, then the current one; with neither, a generic
    // monospace family is used.
    const ResourceRegistry* registry = m_registry ? m_registry : ResourceRegistry::Current();
    QFont font(registry ? registry->Family(u"CodeFontFamily") : QStringLiteral("monospace"));
    font.setPixelSize(11);
    return font;
}

QColor FileRowDelegate::StatusColor(const FileTreeNodeViewModel& node) const
{
    const FileItemViewModel* file = node.File();
    if (file && file->IsAdded())
        return ResourceTextColor(m_registry, u"DiffAddedForeground");
    if (file && file->IsDeleted())
        return ResourceTextColor(m_registry, u"DiffRemovedForeground");
    // Files that are neither added nor deleted share this colour, as does a node without a file.
    return ResourceTextColor(m_registry, u"DiffCommentAccent");
}

// Places the parts with two cursors that move towards each other: `left` starts after the left
// padding and passes the icon or the box, `right` starts before the right padding and moves left
// past each trailing part. The name gets what remains between them. An index without a node gives
// an empty list.
std::vector<RowPart> FileRowDelegate::Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const FileTreeNodeViewModel* node = FileTreeModel::NodeAt(index);
    if (!node)
        return {};
    const FileItemViewModel* file = node->File();
    const QRect row = option.rect;
    int left = row.left() + LeftPadding;
    // QRect::right() is the last pixel inside the rectangle, hence the + 1. A row from 0 with a
    // width of 300 has right() = 299, so the cursor starts at 299 + 1 - 8 = 292.
    int right = row.right() + 1 - RightPadding;

    std::vector<RowPart> parts;
    parts.reserve(7);
    RowPart folder{.Name = FolderIconPart, .Visible = node->IsFolder()};
    RowPart viewed{.Name = ViewedPart, .ToolTip = QStringLiteral("Viewed"),
                   .AccessibleName = QStringLiteral("Mark %1 viewed").arg(node->Name()),
                   .Visible = file && m_canMarkViewed, .Checked = file && file->IsViewed(), .Clickable = true};
    // Column 0: the folder icon or the viewed box.
    if (folder.Visible) {
        folder.Rect = Centred(row, left, QSize(FolderIconSize, FolderIconSize));
        // With `left` at 4 the 16 pixel icon covers pixels 4 to 19, and the name starts at 19 + 1
        // + 8 = 28.
        left = folder.Rect.right() + 1 + Spacing;
    } else if (viewed.Visible) {
        const QStyle* style = StyleOf(option);
        // The style is asked for the size of its check box, since the same style draws the
        // indicator in PaintPart.
        const QSize box(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                        style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
        viewed.Rect = Centred(row, left, box);
        left = viewed.Rect.right() + 1 + Spacing;
    }

    // Columns 2 to 5, from the right: each as wide as its content.
    const auto placeRight = [&](RowPart& part, QSize size) {
        // A hidden part or one without text takes neither width nor spacing, so the next part
        // moves right into its place.
        if (!part.Visible || size.width() <= 0)
            return;
        // With `right` at 292, a status 7 pixels wide starts at 285 and the next part must end by
        // 285 - 8 = 277.
        part.Rect = Centred(row, right - size.width(), size);
        right = part.Rect.left() - Spacing;
    };
    // Without a file the text is empty, so the part is never given a place although it counts as
    // visible.
    RowPart status{.Name = StatusPart, .Text = file ? file->StatusGlyph() : QString(), .Visible = !node->IsFolder()};
    RowPart stats{.Name = StatsPart, .Text = file ? file->Stats() : QString(), .Visible = !node->IsFolder()};
    RowPart comments{.Name = CommentsPart, .Text = file ? QString::number(file->Comments()) : QString(),
                     .Visible = file && file->HasComments()};
    RowPart sinceVote{.Name = SinceVotePart, .ToolTip = QStringLiteral("Changed since your vote"),
                      .Visible = file && file->IsUpdatedSinceReview()};
    const QFontMetrics statusMetrics(StatusFont());
    const QFontMetrics smallMetrics(SmallFont(option));
    // The order of these calls is the order of the columns from the right edge inwards; swapping
    // two of them swaps their columns.
    placeRight(status, QSize(statusMetrics.horizontalAdvance(status.Text), statusMetrics.height()));
    placeRight(stats, QSize(smallMetrics.horizontalAdvance(stats.Text), smallMetrics.height()));
    // Icon, gap and number form one part: a number 14 pixels wide needs 12 + 3 + 14 = 29.
    // PaintPart moves the number by the same 12 + 3.
    placeRight(comments, QSize(CommentIconSize + CommentSpacing + smallMetrics.horizontalAdvance(comments.Text),
                               std::max(CommentIconSize, smallMetrics.height())));
    placeRight(sinceVote, QSize(DotSize, DotSize));

    // Column 1: the name takes what is left.
    const std::optional<QString> renamedFrom = file ? file->RenamedFrom() : std::nullopt;
    RowPart name{.Name = NamePart, .Text = node->Name(),
                 .ToolTip = renamedFrom ? QStringLiteral("Renamed from %1").arg(*renamedFrom) : QString(), .Visible = true};
    const QFontMetrics nameMetrics(NameFont(option));
    // In a very narrow row the cursors can cross; the name's width then stops at 0 instead of
    // turning negative.
    name.Rect = Centred(row, left, QSize(std::max(0, right - left), nameMetrics.height()));

    // Lists the parts from left to right. Hidden ones are included, so a reader of the list has to
    // check Visible. The locals are moved from and must not be used afterwards.
    for (RowPart* part : {&folder, &viewed, &name, &sinceVote, &comments, &stats, &status})
        parts.push_back(std::move(*part));
    return parts;
}

// Keeps the base class's width and replaces the height. A name font 17 pixels high gives 17 + 8 =
// 25, so the minimum of 32 holds; one of 30 gives 38. The height does not look at the node, which
// suits a tree with uniform row heights.
QSize FileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = PartsDelegate::sizeHint(option, index);
    size.setHeight(std::max(MinimumRowHeight, QFontMetrics(NameFont(option)).height() + 8));
    return size;
}

void FileRowDelegate::PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, const RowPart& part) const
{
    const FileTreeNodeViewModel* node = FileTreeModel::NodeAt(index);
    const QRect& box = part.Rect;
    if (part.Name == FolderIconPart) {
        // The icon is painted from the painter's origin, so the origin is moved to the box first.
        painter.translate(box.topLeft());
        Icon::Paint(painter, box.size(), ResourceGeometry(m_registry, u"Icon.Folder"), QColor::fromRgba(FolderColor), 1.3, true);
    } else if (part.Name == ViewedPart) {
        // Drawn as the window's own check boxes are: the tree's transparent base would
        // otherwise fill an item view's check box black.
        QStyleOptionButton check;
        check.rect = box;
        check.palette = QApplication::palette("QCheckBox");
        // Only the enabled and hover states are taken over from the row; its selection and focus
        // do not reach the box. A part without a Checked value is drawn unchecked.
        check.state = (option.state & (QStyle::State_Enabled | QStyle::State_MouseOver))
                      | (part.Checked.value_or(false) ? QStyle::State_On : QStyle::State_Off);
        StyleOf(option)->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, &painter, nullptr);
    } else if (part.Name == NamePart) {
        painter.setFont(NameFont(option));
        painter.setPen(TextColor(option));
        // The metrics come from the painter, so the font has to be set before this line for the
        // text to be shortened to the right width.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(part.Text, Qt::ElideRight, box.width()));
    } else if (part.Name == SinceVotePart) {
        // Without this brush in the registry the dot is left out, though its place in the row
        // stays reserved.
        if (const QBrush* brush = ResourceBrush(m_registry, u"DiffSinceReview")) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(*brush);
            painter.drawEllipse(box);
        }
    } else if (part.Name == CommentsPart) {
        const QColor accent = ResourceTextColor(m_registry, u"DiffCommentAccent");
        const QRect icon = Centred(box, box.left(), QSize(CommentIconSize, CommentIconSize));
        painter.save();
        painter.translate(icon.topLeft());
        Icon::Paint(painter, icon.size(), ResourceGeometry(m_registry, u"Icon.Comment"), accent, 1.3, false);
        // The move of the origin is undone before the number is drawn, because `box` is in the
        // row's coordinates.
        painter.restore();
        painter.setFont(SmallFont(option));
        painter.setPen(accent);
        painter.drawText(box.adjusted(CommentIconSize + CommentSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, part.Text);
    } else if (part.Name == StatsPart) {
        painter.setFont(SmallFont(option));
        painter.setPen(ResourceTextColor(m_registry, u"TextSecondaryBrush"));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, part.Text);
    } else if (part.Name == StatusPart && node) {
        painter.setFont(StatusFont());
        painter.setPen(StatusColor(*node));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, part.Text);
    }
}

// Only a click on the viewed box of a file has an effect. The new value is the opposite of the
// file's present state, not of part.Checked, which was read when the parts were laid out.
void FileRowDelegate::PartClicked(const QModelIndex& index, const RowPart& part)
{
    const FileTreeNodeViewModel* node = FileTreeModel::NodeAt(index);
    if (part.Name == ViewedPart && node && node->File())
        node->File()->SetIsViewed(!node->File()->IsViewed());
}

} // namespace velmor
