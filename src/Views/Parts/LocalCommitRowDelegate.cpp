/*
 * Lays out, paints and handles clicks for the commit rows of the local-changes list. `Parts`
 * computes named boxes from the row's view model, and `PaintPart` picks the drawing by a part's
 * name, so the two have to agree on names and fonts. `sizeHint` uses the same fonts to keep both
 * text lines inside the row. A click on a part ends in the open command with the row's commit as
 * parameter. A row without a commit object has no parts and does nothing.
 */
#include "Views/Parts/LocalCommitRowDelegate.h"

#include "App/Controls/PaintResources.h"
#include "App/Ui/Command.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/LocalCommitViewModel.h"

#include <QFontMetrics>
#include <QtMath>
#include <QPainter>

namespace velmor {

namespace {

constexpr int CommitSideMargin = 6;
constexpr int CommitHorizontalPadding = 8;
constexpr int CommitColumnSpacing = 10;
constexpr int CommitDotSize = 9;

// These names link `Parts` to `PaintPart`: a part whose name has no branch there is not painted.
const QString CommitDotPart = QStringLiteral("Dot");
const QString CommitSubjectPart = QStringLiteral("Subject");
const QString CommitDetailsPart = QStringLiteral("Details");
const QString CommitPushedPart = QStringLiteral("Pushed");

} // namespace

LocalCommitRowDelegate::LocalCommitRowDelegate(QObject* parent)
    : PartsDelegate(parent)
{
}

LocalCommitViewModel* LocalCommitRowDelegate::RowAt(const QModelIndex& index)
{
    // Null when the index carries no object or one of another type; the callers check for it.
    return qobject_cast<LocalCommitViewModel*>(index.data(ObjectListModel::ObjectRole).value<QObject*>());
}

// Measuring and painting both take their font from here. If they differed, texts would be elided
// too early or run out of their boxes.
QFont LocalCommitRowDelegate::SubjectFont(const QStyleOptionViewItem& option) const
{
    QFont font = option.font;
    font.setPixelSize(13);
    return font;
}

QFont LocalCommitRowDelegate::CaptionFont(const QStyleOptionViewItem& option) const
{
    QFont font = option.font;
    font.setPixelSize(12);
    return font;
}

std::vector<RowPart> LocalCommitRowDelegate::Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const LocalCommitViewModel* commit = RowAt(index);
    if (!commit)
        return {};
    // For a row at 0,0 of 300 by 44 pixels this leaves 14,4 with 272 by 36. The dot then sits at
    // 14,17 and the texts start at 33. A "pushed" 40 wide starts at 246, so the subject ends
    // before 236 and is 203 wide; without it the subject reaches 286.
    const QRect row = option.rect.adjusted(CommitSideMargin + CommitHorizontalPadding, 4, -CommitSideMargin - CommitHorizontalPadding, -4);
    const QFontMetrics subjectMetrics(SubjectFont(option));
    const QFontMetrics captionMetrics(CaptionFont(option));

    // The whole row is the button; its parts say where each piece is painted.
    RowPart dot{.Name = CommitDotPart, .ToolTip = QStringLiteral("Show the commit's changes"), .Visible = true, .Clickable = true};
    dot.Rect = QRect(row.left(), row.top() + (row.height() - CommitDotSize) / 2, CommitDotSize, CommitDotSize);
    // `QRect::right()` is the last pixel inside, so one is added to get the edge just past it.
    int right = row.right() + 1;
    RowPart pushed{.Name = CommitPushedPart, .Text = QStringLiteral("pushed"), .ToolTip = dot.ToolTip, .Visible = commit->IsPushed(),
                   .Clickable = true};
    if (pushed.Visible) {
        // Rounded up: a box one fraction of a pixel short would paint the word elided.
        const int width = qCeil(QFontMetricsF(CaptionFont(option)).horizontalAdvance(pushed.Text));
        pushed.Rect = QRect(right - width, row.top() + (row.height() - captionMetrics.height()) / 2, width, captionMetrics.height());
        right = pushed.Rect.left() - CommitColumnSpacing;
    }
    const int left = dot.Rect.right() + 1 + CommitColumnSpacing;
    const int textHeight = subjectMetrics.height() + captionMetrics.height();
    const int top = row.top() + (row.height() - textHeight) / 2;
    RowPart subject{.Name = CommitSubjectPart, .Text = commit->Subject(), .ToolTip = dot.ToolTip, .Visible = true, .Clickable = true};
    // A very narrow row would give a negative width, hence the lower bound of 0.
    subject.Rect = QRect(left, top, std::max(0, right - left), subjectMetrics.height());
    RowPart details{.Name = CommitDetailsPart, .Text = commit->Details(), .ToolTip = dot.ToolTip, .Visible = true, .Clickable = true};
    details.Rect = QRect(left, subject.Rect.bottom() + 1, subject.Rect.width(), captionMetrics.height());

    std::vector<RowPart> parts;
    parts.reserve(4);
    // The parts are moved from here, so nothing may read them afterwards. An unpushed commit keeps
    // its "pushed" part in the list, but invisible and with an empty box.
    for (RowPart* part : {&dot, &subject, &details, &pushed})
        parts.push_back(std::move(*part));
    return parts;
}

QSize LocalCommitRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = PartsDelegate::sizeHint(option, index);
    // The 8 is the padding of 4 above and 4 below that `Parts` takes off. Line heights of 17 and
    // 16 give 41, so the row stays at 44; 20 and 18 give 46, and the row grows.
    const int text = QFontMetrics(SubjectFont(option)).height() + QFontMetrics(CaptionFont(option)).height() + 8;
    size.setHeight(std::max(RowHeight, text));
    return size;
}

void LocalCommitRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem plain = option;
    // The option is copied to drop the selection and focus states, so the base class paints the
    // row without either look.
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    PartsDelegate::paint(painter, plain, index);
}

void LocalCommitRowDelegate::PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index, const RowPart& part) const
{
    const LocalCommitViewModel* commit = RowAt(index);
    if (!commit)
        return;
    const QRect& box = part.Rect;
    if (part.Name == CommitDotPart) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor stroke = ResourceTextColor(m_registry, commit->IsPushed() ? u"TextTertiaryBrush" : u"AccentBrush");
        painter.setPen(QPen(stroke, 2));
        painter.setBrush(commit->IsPushed() ? QColor(Qt::transparent) : stroke);
        // The pen is 2 wide and centred on the outline, so the ellipse is drawn 1 smaller on each
        // side to stay in its box.
        painter.drawEllipse(QRectF(box).adjusted(1, 1, -1, -1));
        painter.restore();
    } else if (part.Name == CommitSubjectPart) {
        painter.setFont(SubjectFont(option));
        painter.setPen(ResourceTextColor(m_registry, commit->IsPushed() ? u"TextSecondaryBrush" : u"TextPrimaryBrush"));
        // Elided with the painter's metrics, so the font has to be set first.
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(part.Text, Qt::ElideRight, box.width()));
    } else if (part.Name == CommitDetailsPart || part.Name == CommitPushedPart) {
        painter.setFont(CaptionFont(option));
        painter.setPen(ResourceTextColor(m_registry, u"TextSecondaryBrush"));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(part.Text, Qt::ElideRight, box.width()));
    }
}

void LocalCommitRowDelegate::PartClicked(const QModelIndex& index, const RowPart&)
{
    LocalCommitViewModel* commit = RowAt(index);
    // The row's part does not matter, as each one opens the same commit. The parameter is typed as
    // the view model's pointer and is used only once the commit is known not to be null.
    const QVariant parameter = QVariant::fromValue(commit);
    if (commit && m_open && m_open->CanExecute(parameter))
        m_open->Execute(parameter);
}

} // namespace velmor
