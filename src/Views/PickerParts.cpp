/*
 * Supplies the shared pieces of a picker: the query panel, the footer, a proxy model that gives
 * rows their text, and the delegate that draws them. Both the model and the delegate fetch the
 * row's QObject through ObjectListModel::ObjectRole and read its properties by name, so the names
 * passed to their constructors must match properties of the row objects. The delegate measures
 * text in Parts and draws it in PaintPart; both, like sizeHint, get their fonts from the same
 * three functions, which keeps measured and painted text in step.
 */
#include "Views/PickerParts.h"

#include "App/Themes/ResourceRegistry.h"
#include "App/Ui/ObjectListModel.h"

#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmor {

namespace {

constexpr int HorizontalPadding = 8;
constexpr int VerticalPadding = 5;
constexpr int ColumnSpacing = 8;
// Serves both as the part's name and as the property read from the row object.
const QString DetailsPart = QStringLiteral("Details");

// Gives an empty string when the index carries no object or the object has no such property, so
// callers need no check of their own.
QString MemberText(const QModelIndex& index, const QString& member)
{
    const QObject* row = index.data(ObjectListModel::ObjectRole).value<QObject*>();
    return row ? row->property(member.toLatin1().constData()).toString() : QString();
}

QColor TextColor(const QStyleOptionViewItem& option)
{
    return option.palette.color(option.state.testFlag(QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text);
}

} // namespace

// The widget takes ownership of the effect and deletes an earlier one, so a repeated call replaces
// the opacity instead of stacking it.
void SetOpacity(QWidget* widget, double opacity)
{
    auto* effect = new QGraphicsOpacityEffect(widget);
    effect->setOpacity(opacity);
    widget->setGraphicsEffect(effect);
}

// Panel owns the other widgets, and the returned struct only points at them, so its pointers die
// with Panel. The caller still has to place Panel, connect the button's action and show Message
// when there is something to say.
PickerQuery BuildPickerQuery(QWidget* parent, const QString& heading, const QString& boxName, const QString& placeholder,
                             const QString& buttonName, const QString& buttonText, const QString& messageName)
{
    PickerQuery query;
    query.Panel = new QWidget(parent);
    auto* stack = new QVBoxLayout(query.Panel);
    stack->setContentsMargins(0, 0, 0, 8);
    stack->setSpacing(4);
    auto* title = new QLabel(heading, query.Panel);
    QFont font = title->font();
    font.setWeight(QFont::DemiBold);
    title->setFont(font);
    stack->addWidget(title);

    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    query.Box = new QLineEdit(query.Panel);
    query.Box->setObjectName(boxName);
    query.Box->setPlaceholderText(placeholder);
    query.Button = new QPushButton(buttonText, query.Panel);
    query.Button->setObjectName(buttonName);
    row->addWidget(query.Box, 1);
    row->addWidget(query.Button);
    stack->addLayout(row);
    // A button that cannot run ignores the click.
    QObject::connect(query.Box, &QLineEdit::returnPressed, query.Button, &QPushButton::click);

    query.Message = new QLabel(query.Panel);
    query.Message->setObjectName(messageName);
    query.Message->setTextFormat(Qt::PlainText);
    query.Message->setWordWrap(true);
    query.Message->hide();
    stack->addWidget(query.Message);
    return query;
}

QWidget* BuildPickerFooter(QWidget* parent, const QString& hint, std::initializer_list<QPushButton*> buttons)
{
    auto* footer = new QWidget(parent);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(6);
    auto* text = new QLabel(hint, footer);
    SetOpacity(text, 0.7);
    row->addWidget(text, 1, Qt::AlignVCenter);
    for (QPushButton* button : buttons) {
        // The footer becomes the owner of the caller's buttons. They stand from left to right in
        // the order of the list.
        button->setParent(footer);
        row->addWidget(button);
    }
    return footer;
}

RowTextModel::RowTextModel(QByteArray textMember, QObject* parent)
    : QIdentityProxyModel(parent)
    , m_textMember(std::move(textMember))
{
}

// Replaces only the display and accessible text; other roles, ObjectRole among them, pass through,
// so a delegate can still reach the row object. A row without an object yields an invalid value.
QVariant RowTextModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)
        return QIdentityProxyModel::data(index, role);
    const QObject* row = QIdentityProxyModel::data(index, ObjectListModel::ObjectRole).value<QObject*>();
    return row ? row->property(m_textMember.constData()) : QVariant();
}

PickerRowDelegate::PickerRowDelegate(QString keyMember, QString titleMember, QObject* parent)
    : PartsDelegate(parent)
    , m_keyMember(std::move(keyMember))
    , m_titleMember(std::move(titleMember))
{
}

// A registry set on the delegate wins over the current one; with neither, the generic monospace
// family is used.
QFont PickerRowDelegate::KeyFont(const QStyleOptionViewItem& option) const
{
    const ResourceRegistry* registry = m_registry ? m_registry : ResourceRegistry::Current();
    QFont font = option.font;
    font.setFamily(registry ? registry->Family(u"CodeFontFamily") : QStringLiteral("monospace"));
    return font;
}

QFont PickerRowDelegate::TitleFont(const QStyleOptionViewItem& option) const
{
    return option.font;
}

QFont PickerRowDelegate::DetailsFont(const QStyleOptionViewItem& option) const
{
    QFont font = option.font;
    font.setPixelSize(11);
    return font;
}

// One title line, one details line and the padding above and below: line heights of 17 and 14 give
// 17 + 14 + 2 * 5 = 41. Parts stacks the two lines without a gap, so a gap added there must be
// added here too.
QSize PickerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    const int height = QFontMetrics(TitleFont(option)).height() + QFontMetrics(DetailsFont(option)).height() + 2 * VerticalPadding;
    return {option.rect.width(), height};
}

std::vector<RowPart> PickerRowDelegate::Parts(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect row = option.rect.adjusted(HorizontalPadding, VerticalPadding, -HorizontalPadding, -VerticalPadding);
    const QFontMetrics titleMetrics(TitleFont(option));
    const QFontMetrics detailsMetrics(DetailsFont(option));
    const QString key = MemberText(index, m_keyMember);
    const int keyWidth = QFontMetrics(KeyFont(option)).horizontalAdvance(key);
    const QRect keyRect(row.left(), row.top(), keyWidth, titleMetrics.height());
    // QRect::right() is the last pixel inside, hence the + 1 here and below. For a row from x = 0,
    // 300 wide, with a key 50 wide, the key covers 8 to 57, the text starts at 58 + 8 = 66 and is
    // 292 - 66 = 226 wide.
    const int textLeft = keyRect.right() + 1 + ColumnSpacing;
    // A key wider than the row would make this negative; the title and details then get no width.
    const int textWidth = std::max(0, row.right() + 1 - textLeft);
    const QRect titleRect(textLeft, row.top(), textWidth, titleMetrics.height());
    const QRect detailsRect(textLeft, titleRect.bottom() + 1, textWidth, detailsMetrics.height());

    // The parts carry the whole text, and shortening is left to PaintPart. The key is given its
    // full width and is never elided.
    std::vector<RowPart> parts(3);
    parts[0] = {.Name = m_keyMember, .Rect = keyRect, .Text = key, .Visible = true};
    parts[1] = {.Name = m_titleMember, .Rect = titleRect, .Text = MemberText(index, m_titleMember), .Visible = true};
    parts[2] = {.Name = DetailsPart, .Rect = detailsRect, .Text = MemberText(index, DetailsPart), .Visible = true};
    // An elided title keeps its whole text in the tip.
    if (titleMetrics.horizontalAdvance(parts[1].Text) > textWidth)
        parts[1].ToolTip = parts[1].Text;
    return parts;
}

// Picks the style by the part's name; a name that is neither the key nor the title is drawn as
// details.
void PickerRowDelegate::PaintPart(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex&, const RowPart& part) const
{
    // The pen, font and opacity set below must not leak into the next part or row; the title
    // branch sets no opacity and relies on this.
    painter.save();
    painter.setPen(TextColor(option));
    if (part.Name == m_keyMember) {
        painter.setFont(KeyFont(option));
        painter.setOpacity(0.7);
        painter.drawText(part.Rect, Qt::AlignLeft | Qt::AlignVCenter, part.Text);
    } else if (part.Name == m_titleMember) {
        painter.setFont(TitleFont(option));
        const QString shown = QFontMetrics(painter.font()).elidedText(part.Text, Qt::ElideRight, part.Rect.width());
        painter.drawText(part.Rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    } else {
        painter.setFont(DetailsFont(option));
        painter.setOpacity(0.6);
        const QString shown = QFontMetrics(painter.font()).elidedText(part.Text, Qt::ElideRight, part.Rect.width());
        painter.drawText(part.Rect, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
    painter.restore();
}

} // namespace velmor
