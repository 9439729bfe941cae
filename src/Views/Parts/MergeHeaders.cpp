/*
 * Builds three alternative header rows up front and lets a flag of the view's data context show or
 * hide each one. The constructor describes a row as pairs of column and label path; Row turns each
 * pair into a cell through Cell, which takes the caption and colours from a fixed table. The
 * bindings are made on the view passed in, not on this widget, so that page's data context
 * supplies the flags and labels. Nothing here makes the three flags exclude each other.
 */
#include "Views/Parts/MergeHeaders.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Themes/ResourceKeys.h"
#include "App/Themes/ResourceRegistry.h"
#include "Views/Parts/KeyedFrame.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmor {

namespace {

struct HeaderLook
{
    const char* Text;
    // The two keys are views that own no text, so they must refer to strings that live as long as
    // the static table.
    QStringView Fill;
    QStringView Foreground;
};

} // namespace

MergeHeaders::MergeHeaders(const ResourceRegistry& resources, QObject* view, QWidget* parent)
    : QWidget(parent)
    , m_resources(resources)
    , m_view(view)
{
    setObjectName(QStringLiteral("MergeHeaders"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    const QString path = QStringLiteral("SelectedFile.Path");
    stack->addWidget(Row(QStringLiteral("ThreeWayHeaders"), QStringLiteral("IsThreeWay"),
                         {{Column::Ours, QStringLiteral("OursLabel")}, {Column::Result, path}, {Column::Theirs, QStringLiteral("TheirsLabel")}}));
    stack->addWidget(Row(QStringLiteral("WithBaseHeaders"), QStringLiteral("IsWithBase"),
                         {{Column::Ours, QStringLiteral("OursLabel")}, {Column::Base, QString()}, {Column::Result, QString()},
                          {Column::Theirs, QStringLiteral("TheirsLabel")}}));
    stack->addWidget(Row(QStringLiteral("ResultOnlyHeaders"), QStringLiteral("IsResultOnly"), {{Column::Result, path}}));
}

QWidget* MergeHeaders::Row(const QString& name, const QString& visiblePath, std::initializer_list<std::pair<Column, QString>> cells)
{
    auto* row = new QWidget(this);
    row->setObjectName(name);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Equal stretch and no spacing share the width evenly while the contents fit: in a row 900
    // wide, three cells get 300 each.
    for (const auto& [column, labelPath] : cells)
        layout->addWidget(Cell(column, labelPath), 1);
    // Hidden explicitly, so that showing the parent does not reveal a row whose flag has not been
    // set.
    row->hide();
    Bind(m_view, visiblePath, [row](const QVariant& shown) { row->setVisible(shown.toBool()); }, false);
    return row;
}

// Builds a cell with a caption pill and, when labelPath is not empty, a bound text after it.
QWidget* MergeHeaders::Cell(Column column, const QString& labelPath)
{
    // Indexed by the value of Column, so the entries must keep the order of the enum:
    // Column::Result is 2 and picks the third entry. A new column needs an entry at the matching
    // place.
    static const HeaderLook looks[] = {
        {"OURS", ResourceKeys::MergeOursGutter, ResourceKeys::MergeOursForeground},
        {"BASE", ResourceKeys::SelectionFillBrush, ResourceKeys::TextPrimaryBrush},
        {"RESULT", ResourceKeys::MergeResultGutter, ResourceKeys::MergeResultForeground},
        {"THEIRS", ResourceKeys::MergeTheirsGutter, ResourceKeys::MergeTheirsForeground},
    };
    const HeaderLook& look = looks[static_cast<int>(column)];
    auto* cell = new KeyedFrame(m_resources, ResourceKeys::DiffHeaderBackground.toString());
    cell->setObjectName(QStringLiteral("HeaderCell"));
    cell->SetStroke(ResourceKeys::DiffSeparator.toString(), QMargins(0, 1, 1, 1));
    cell->setFixedHeight(CellHeight);
    cell->setMinimumWidth(0);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(CellPadding, 0, CellPadding, 0);
    row->setSpacing(CellSpacing);

    auto* label = new velmor::Pill(cell);
    label->setObjectName(QStringLiteral("HeaderPill"));
    label->SetRegistry(&m_resources);
    label->SetText(QString::fromLatin1(look.Text));
    label->SetFillKey(look.Fill.toString());
    label->SetTextKey(look.Foreground.toString());
    label->SetLook(PillLook{PillPixels, 600, 7, 2, PillRadius});
    row->addWidget(label, 0, Qt::AlignVCenter);
    if (!labelPath.isEmpty()) {
        auto* text = new ElidedLabel(cell);
        text->setObjectName(QStringLiteral("HeaderLabel"));
        QFont font = text->font();
        font.setPointSizeF(LabelPixels * PointsPerPixel);
        text->setFont(font);
        // The text's own width is ignored, so a long path is cut short rather than making its cell
        // wider than the others.
        text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        BindText(m_view, text, labelPath, QString());
        row->addWidget(text, 1, Qt::AlignVCenter);
    } else {
        // Without a text, the stretch takes the spare width and keeps the pill at the left edge.
        row->addStretch(1);
    }
    return cell;
}

} // namespace velmor
