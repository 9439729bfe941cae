/*
 * Turns one changed file into a list row: its geometry, its painting and its clicks. Parts
 * measures the buttons from the right edge inwards and gives the name what is left; PaintPart and
 * PartClicked then recognise a part by its name string, so the three must agree on those strings.
 * The file is looked up from the model index at every step rather than stored, and a row without
 * one yields no parts, no drawing and no command. The staged flag given at construction decides
 * the discard button and the look of the move button, while the registry supplies brushes, icon
 * shapes and the code font.
 */
#include "Views/Parts/LocalFileRowDelegate.h"

#include "App/Controls/Icon.h"
#include "App/Controls/PaintResources.h"
#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/LocalFileViewModel.h"

#include <QFontMetrics>
#include <QPainter>

namespace velmor {

namespace {

// The side margin insets both the selection fill and the parts. The paddings add to it for the
// parts alone, so the text and buttons keep clear of the fill's rounded ends.
constexpr int LocalFileSideMargin = 6;
constexpr int LocalFileLeftPadding = 16;
constexpr int LocalFileRightPadding = 4;
constexpr int LocalFileStatusWidth = 14;
constexpr int LocalFileNameSpacing = 8;
constexpr int LocalFileColumnSpacing = 4;
constexpr int LocalFileButtonSize = 22;
constexpr int LocalFileButtonIconSize = 12;
// The small type of the status letter and the folder (11.5 rounded to whole pixels).
constexpr int LocalFileSmallPixels = 12;

// These strings are the link between layout, painting and clicks: Parts writes them into
// RowPart::Name and the other two compare against them. A new part needs a branch in PaintPart, or
// it stays blank.
const QString LocalFileStatusPart = QStringLiteral("Status");
const QString LocalFileNamePart = QStringLiteral("Name");
const QString LocalFilePartialPart = QStringLiteral("Partial");
const QString LocalFileDiscardPart = QStringLiteral("Discard");
const QString LocalFileMovePart = QStringLiteral("Move");

// Centres vertically only; x is used as given. A 22-pixel button in a 28-pixel row starts (28 -
// 22) / 2 = 3 pixels below the row's top.
QRect CentredAt(const QRect& row, int x, QSize size)
{
    return QRect(x, row.top() + (row.height() - size.height()) / 2, size.width(), size.height());
}

// The buttons are drawn the same whether or not their command can run, so the check belongs here,
// at the moment of the click. A null command is skipped.
void RunIfAllowed(Command* command)
{
    if (command && command->CanExecute(QVariant()))
        command->Execute();
}

} // namespace

LocalFileRowDelegate::LocalFileRowDelegate(bool staged, QObject* parent)
    : PartsDelegate(parent)
    , m_staged(staged)
{
}

LocalFileViewModel* LocalFileRowDelegate::RowAt(const QModelIndex& index)
{
    // The cast gives null for an invalid index or an object of another type, so callers have to
    // test the result before using it.
    return qobject_cast<LocalFileViewModel*>(index.data(ObjectListModel::ObjectRole).value<QObject*>());
}

QFont LocalFileRowDelegate::NameFont(const QStyleOptionViewItem& option) const
{
    // Starts from the view's font, so the family follows the widget and only the size is fixed.
    // Parts measures with this same font, which keeps the box and the drawn text in step.
    QFont font = option.font;
    font.setPixelSize(13);
    return font;
}

QFont LocalFileRowDelegate::FolderFont(const QStyleOptionViewItem& option) const
{
    QFont font = option.font;
    font.setPixelSize(LocalFileSmallPixels);
    return font;
}

QFont LocalFileRowDelegate::StatusFont() const
{
    // A registry set on the delegate wins over the current one. With neither, the generic
    // monospace family still lets the row be measured and painted.
    const ResourceRegistry* registry = m_registry ? m_registry : ResourceRegistry::Current();
    QFont font(registry ? registry->Family(u"CodeFontFamily") : QStringLiteral("monospace"));
    font.setPixelSize(LocalFileSmallPixels);
    font.setWeight(QFont::DemiBold);
    return font;
}

std::vector<RowPart> LocalFileRowDelegate::Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const LocalFileViewModel* file = RowAt(index);
    if (!file)
        return {};
    // For a row 300 wide starting at 0, this runs from 6 to 289. The move button then takes 268 to
    // 289, the discard button 242 to 263, and the name must end before 238.
    const QRect row = option.rect.adjusted(LocalFileSideMargin, 0, -LocalFileSideMargin - LocalFileRightPadding, 0);
    const QSize button(LocalFileButtonSize, LocalFileButtonSize);
    // Kept as the first pixel past the free space, because QRect::right() is the last pixel
    // inside. Each part placed from the right moves it left by the part's width and the column
    // gap.
    int right = row.right() + 1;

    // The accessible name includes the file's name, so that equal buttons in different rows can be
    // told apart without seeing them.
    RowPart move{.Name = LocalFileMovePart, .ToolTip = m_staged ? QStringLiteral("Unstage") : QStringLiteral("Stage"),
                 .AccessibleName = (m_staged ? QStringLiteral("Unstage %1") : QStringLiteral("Stage %1")).arg(file->Name()),
                 .Visible = true, .Clickable = true};
    move.Rect = CentredAt(row, right - LocalFileButtonSize, button);
    right = move.Rect.left() - LocalFileColumnSpacing;

    RowPart discard{.Name = LocalFileDiscardPart, .ToolTip = QStringLiteral("Discard changes"),
                    .AccessibleName = QStringLiteral("Discard changes in %1").arg(file->Name()), .Visible = !m_staged, .Clickable = true};
    // A hidden part takes no width: in the staged list the partial marker and the name move over
    // into the discard button's place.
    if (discard.Visible) {
        discard.Rect = CentredAt(row, right - LocalFileButtonSize, button);
        right = discard.Rect.left() - LocalFileColumnSpacing;
    }

    RowPart partial{.Name = LocalFilePartialPart, .Text = QStringLiteral("\u25D0"), .ToolTip = file->PartialTip(), .Visible = file->IsPartial()};
    if (partial.Visible) {
        // Must stay the font PaintPart uses for this marker, or the glyph will not fit the box
        // measured here.
        QFont font = option.font;
        font.setPixelSize(11);
        const QFontMetrics metrics(font);
        partial.Rect = CentredAt(row, right - metrics.horizontalAdvance(partial.Text), QSize(metrics.horizontalAdvance(partial.Text), metrics.height()));
        right = partial.Rect.left() - LocalFileColumnSpacing;
    }

    const int left = row.left() + LocalFileLeftPadding;
    const QFontMetrics statusMetrics(StatusFont());
    RowPart status{.Name = LocalFileStatusPart, .Text = file->StatusGlyph(), .Visible = true};
    status.Rect = CentredAt(row, left, QSize(LocalFileStatusWidth, statusMetrics.height()));

    // With the row's left edge at 0, the status box covers 22 to 35, so the name starts at 35 + 1
    // + 8 = 44.
    const int nameLeft = status.Rect.right() + 1 + LocalFileNameSpacing;
    const QFontMetrics nameMetrics(NameFont(option));
    RowPart name{.Name = LocalFileNamePart, .Text = file->Path(), .ToolTip = file->Path(), .Visible = true, .Clickable = true};
    // In a very narrow row the buttons can reach past the name's start; the width then stops at 0
    // instead of going negative.
    name.Rect = CentredAt(row, nameLeft, QSize(std::max(0, right - nameLeft), nameMetrics.height()));

    std::vector<RowPart> parts;
    parts.reserve(5);
    // Goes through pointers so that the parts can be moved, since the elements of an initializer
    // list are const. All five are returned from left to right, hidden ones included with Visible
    // false.
    for (RowPart* part : {&status, &name, &partial, &discard, &move})
        parts.push_back(std::move(*part));
    return parts;
}

QSize LocalFileRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = PartsDelegate::sizeHint(option, index);
    // A large font can raise the row above its usual height: a line height of 24 gives 32, while
    // 17 would give 25 and so stays at 28.
    size.setHeight(std::max(RowHeight, QFontMetrics(NameFont(option)).height() + 8));
    return size;
}

void LocalFileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row's fill follows the document's selected file, not the list's own selection.
    const LocalFileViewModel* file = RowAt(index);
    if (file && file->IsSelected()) {
        if (const QBrush* fill = ResourceBrush(m_registry, u"SelectionFillBrush")) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(*fill);
            painter->drawRoundedRect(QRectF(option.rect.adjusted(LocalFileSideMargin, 0, -LocalFileSideMargin, 0)), 4, 4);
            painter->restore();
        }
    }
    // The base class gets a copy without the selected and focus states, so that it does not add
    // the list's own highlight to the fill drawn above.
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    PartsDelegate::paint(painter, plain, index);
}

void LocalFileRowDelegate::PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, const RowPart& part) const
{
    const LocalFileViewModel* file = RowAt(index);
    if (!file)
        return;
    const QRect& box = part.Rect;
    if (part.Name == LocalFileStatusPart) {
        painter.setFont(StatusFont());
        const QStringView key = file->IsAdded() ? u"DiffAddedForeground" : file->IsDeleted() ? u"DiffRemovedForeground" : u"DiffCommentAccent";
        painter.setPen(ResourceTextColor(m_registry, key));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, part.Text);
    } else if (part.Name == LocalFileNamePart) {
        // The name, a space and the folder in smaller, fainter type; one line, elided.
        const QFont nameFont = NameFont(option);
        const QFont folderFont = FolderFont(option);
        const QFontMetrics nameMetrics(nameFont);
        // The elided text is compared with the full name below. If they differ the name was cut,
        // and the folder is left out because there is no room for it.
        const QString name = nameMetrics.elidedText(file->Name(), Qt::ElideRight, box.width());
        painter.setFont(nameFont);
        painter.setPen(ResourceTextColor(m_registry, u"TextPrimaryBrush"));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name);
        const QString folder = file->Folder();
        // The gap is a space in the name's font. A name 80 wide with a space of 4 puts the folder
        // at 84, leaving 110 of a 194-pixel box.
        const int used = nameMetrics.horizontalAdvance(name) + nameMetrics.horizontalAdvance(QLatin1Char(' '));
        if (!folder.isEmpty() && name == file->Name() && used < box.width()) {
            const QFontMetrics folderMetrics(folderFont);
            painter.setFont(folderFont);
            painter.setPen(ResourceTextColor(m_registry, u"TextTertiaryBrush"));
            painter.drawText(box.adjusted(used, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                             folderMetrics.elidedText(folder, Qt::ElideRight, box.width() - used));
        }
    } else if (part.Name == LocalFilePartialPart) {
        QFont font = option.font;
        font.setPixelSize(11);
        painter.setFont(font);
        painter.setPen(ResourceTextColor(m_registry, u"DiffCommentAccent"));
        painter.drawText(box, Qt::AlignCenter, part.Text);
    } else if (part.Name == LocalFileDiscardPart || part.Name == LocalFileMovePart) {
        // The translation, pen and brush set below would otherwise carry over to whatever is
        // painted next.
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        if (part.Name == LocalFileMovePart) {
            if (const QBrush* fill = ResourceBrush(m_registry, u"ControlFillBrush")) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(*fill);
                painter.drawRoundedRect(QRectF(box), 4, 4);
            }
        }
        const QStringView key = part.Name == LocalFileDiscardPart ? u"Icon.Undo" : m_staged ? u"Icon.Minus" : u"Icon.Plus";
        // The icon sits (22 - 12) / 2 = 5 pixels in from the button's left and top. The painter's
        // origin is moved there because Icon::Paint receives a size but no position.
        const QRect icon = CentredAt(box, box.left() + (box.width() - LocalFileButtonIconSize) / 2, QSize(LocalFileButtonIconSize, LocalFileButtonIconSize));
        painter.translate(icon.topLeft());
        Icon::Paint(painter, icon.size(), ResourceGeometry(m_registry, key), ResourceTextColor(m_registry, u"TextPrimaryBrush"), 1.3, false);
        painter.restore();
    }
}

void LocalFileRowDelegate::PartClicked(const QModelIndex& index, const RowPart& part)
{
    LocalFileViewModel* file = RowAt(index);
    if (!file)
        return;
    // The status letter and the partial marker have no branch, so a click on them runs nothing.
    if (part.Name == LocalFileNamePart)
        RunIfAllowed(file->OpenCommand());
    else if (part.Name == LocalFileDiscardPart)
        RunIfAllowed(file->DiscardCommand());
    else if (part.Name == LocalFileMovePart)
        RunIfAllowed(file->MoveCommand());
}

} // namespace velmor
