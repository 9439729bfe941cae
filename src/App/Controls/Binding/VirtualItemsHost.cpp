#include "App/Controls/Binding/VirtualItemsHost.h"

#include "App/Controls/Binding/Bindings.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QHash>

#include <algorithm>
#include <utility>

namespace velmor {

namespace {

// Heights of views can change once they show (a text arrives, a font is polished); so
// many passes settle any real row, and a row that keeps changing cannot hold the host.
constexpr int MaxArrangePasses = 4;

} // namespace

VirtualItemsHost::VirtualItemsHost(QString rowName, RowFactory factory, QWidget* parent)
    : QWidget(parent)
    , m_rowName(std::move(rowName))
    , m_factory(std::move(factory))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

VirtualItemsHost::~VirtualItemsHost()
{
    for (const QPointer<QWidget>& watched : m_watched) {
        if (watched)
            watched->removeEventFilter(this);
    }
}

void VirtualItemsHost::SetModel(ObjectListModel* model)
{
    if (model == m_model && model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        // Views are matched by row object, so any change of the list is a reset here.
        connect(model, &QAbstractItemModel::rowsInserted, this, &VirtualItemsHost::OnModelReset);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &VirtualItemsHost::OnModelReset);
        connect(model, &QAbstractItemModel::rowsMoved, this, &VirtualItemsHost::OnModelReset);
        connect(model, &QAbstractItemModel::modelReset, this, &VirtualItemsHost::OnModelReset);
        connect(model, &QObject::destroyed, this, &VirtualItemsHost::OnModelDestroyed);
    }
    OnModelReset();
}

QSize VirtualItemsHost::sizeHint() const
{
    return m_hint;
}

QSize VirtualItemsHost::minimumSizeHint() const
{
    return {m_minimumWidth, m_hint.height()};
}

void VirtualItemsHost::OnModelReset()
{
    QHash<QObject*, Row> old;
    old.reserve(static_cast<qsizetype>(m_rows.size()));
    for (Row& row : m_rows) {
        if (row.Object)
            old.insert(row.Object, row);
        else if (row.View)
            Retire(row);
    }
    std::vector<Row> rows;
    if (m_model) {
        rows.reserve(m_model->Rows().size());
        for (QObject* object : m_model->Rows()) {
            const auto kept = old.constFind(object);
            rows.push_back(kept != old.cend() ? *kept : Row{object});
            old.remove(object);
        }
    }
    for (Row& gone : old) {
        if (gone.View)
            Retire(gone);
    }
    m_rows = std::move(rows);
    UpdateTotal();
    // Arranged once the layouts above have placed the host for the new rows; requests
    // are compressed, so a burst of changes arranges once.
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
}

void VirtualItemsHost::OnModelDestroyed()
{
    m_model = nullptr;
    OnModelReset();
}

bool VirtualItemsHost::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::LayoutRequest:
        // A row view's size hint changed, or the rows did.
        Arrange();
        break;
    case QEvent::ParentChange:
        FindScrollArea();
        break;
    case QEvent::StyleChange:
    case QEvent::FontChange:
        // Rows that are not shown are measured again when they show.
        m_estimate = -1;
        for (Row& row : m_rows) {
            if (!row.View)
                row.Height = -1;
        }
        // Once the row views have taken the new style too.
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool VirtualItemsHost::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport or a widget between it and the host moved or changed size (scrolling
    // moves the scroll area's widget), so other rows may be near the viewport.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        Arrange();
    return QWidget::eventFilter(watched, event);
}

void VirtualItemsHost::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_scrollArea)
        FindScrollArea();
    Arrange();
}

void VirtualItemsHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void VirtualItemsHost::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    Arrange();
}

void VirtualItemsHost::FindScrollArea()
{
    for (const QPointer<QWidget>& watched : m_watched) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    m_scrollArea = nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(ancestor->parentWidget());
        m_watched.emplace_back(ancestor);
        ancestor->installEventFilter(this);
        if (area && area->viewport() == ancestor) {
            m_scrollArea = area;
            return;
        }
    }
    // Outside a scroll area every row is near; nothing above needs watching.
    for (const QPointer<QWidget>& watched : m_watched)
        watched->removeEventFilter(this);
    m_watched.clear();
}

QRect VirtualItemsHost::NearArea() const
{
    if (!m_scrollArea)
        return rect();
    const QWidget* port = m_scrollArea->viewport();
    const QRect seen(mapFrom(port, QPoint(0, 0)), port->size());
    // Half a viewport above and below, so that a short scroll finds its rows made.
    const int margin = port->height() / 2;
    return seen.adjusted(0, -margin, 0, margin);
}

int VirtualItemsHost::RowTop(int row) const
{
    int top = 0;
    for (int index = 0; index < row; ++index)
        top += HeightOf(m_rows.at(static_cast<size_t>(index)));
    return top;
}

int VirtualItemsHost::HeightOf(const Row& row) const
{
    return row.Height >= 0 ? row.Height : std::max(m_estimate, 0);
}

int VirtualItemsHost::Measure(QWidget* view)
{
    view->ensurePolished();
    const QSize minimum = view->minimumSizeHint().expandedTo(view->minimumSize());
    const QSize hint = view->sizeHint().expandedTo(minimum).boundedTo(view->maximumSize());
    m_hintWidth = std::max(m_hintWidth, hint.width());
    m_minimumWidth = std::max(m_minimumWidth, minimum.width());
    int height = hint.height();
    m_heightForWidth = m_heightForWidth || view->hasHeightForWidth();
    if (view->hasHeightForWidth() && width() > 0)
        height = std::clamp(view->heightForWidth(width()), view->minimumHeight(), view->maximumHeight());
    if (m_estimate < 0)
        m_estimate = height;
    return height;
}

QWidget* VirtualItemsHost::TakeView(int row)
{
    QObject* object = m_rows[static_cast<size_t>(row)].Object;
    QWidget* view = nullptr;
    if (!m_pool.empty()) {
        view = m_pool.back();
        m_pool.pop_back();
    } else {
        view = m_factory(object);
        view->setParent(this);
    }
    SetDataContext(view, object);
    m_rows[static_cast<size_t>(row)].View = view;
    m_focusChainStale = true;
    return view;
}

void VirtualItemsHost::Retire(Row& row)
{
    QWidget* view = std::exchange(row.View, nullptr);
    // Its row may be going; the view may be where a click of its own button came from,
    // so it is hidden and kept rather than deleted.
    SetDataContext(view, nullptr);
    view->hide();
    view->setObjectName(QString());
    m_pool.push_back(view);
    m_focusChainStale = true;
}

void VirtualItemsHost::Arrange()
{
    if (m_arranging) {
        m_arrangeAgain = true;
        return;
    }
    if (!isVisible())
        return;
    m_arranging = true;
    bool changed = true;
    for (int pass = 0; pass < MaxArrangePasses && changed; ++pass) {
        m_arrangeAgain = false;
        changed = ArrangeOnce() || m_arrangeAgain;
    }
    m_arranging = false;
    UpdateTotal();
    if (std::exchange(m_focusChainStale, false))
        ChainFocus();
}

bool VirtualItemsHost::ArrangeOnce()
{
    if (m_measuredWidth != width()) {
        m_measuredWidth = width();
        // Rows whose height follows the width are measured again when they show.
        if (m_heightForWidth) {
            for (Row& row : m_rows) {
                if (!row.View)
                    row.Height = -1;
            }
        }
    }
    if (m_estimate < 0 && !m_rows.empty()) {
        const auto shown = std::find_if(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.View; });
        Row& sample = shown != m_rows.end() ? *shown : m_rows.front();
        if (!sample.View)
            TakeView(static_cast<int>(&sample - m_rows.data()));
        sample.Height = Measure(sample.View);
    }

    const QRect near = NearArea();
    const QWidget* focused = QApplication::focusWidget();
    std::vector<bool> isNear(m_rows.size());
    int top = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const int height = HeightOf(m_rows[i]);
        isNear[i] = top < near.bottom() + 1 && top + std::max(height, 1) > near.top();
        top += height;
        // The row with the focus keeps its view: hiding it would move the focus to
        // another widget, which the scroll area would then scroll to.
        QWidget* view = m_rows[i].View;
        if (!isNear[i] && view && !(focused && view->isAncestorOf(focused)))
            Retire(m_rows[i]);
    }
    bool changed = false;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (!isNear[i] && !row.View)
            continue;
        if (!row.View)
            TakeView(static_cast<int>(i));
        const int height = Measure(row.View);
        changed = changed || height != row.Height;
        row.Height = height;
    }

    top = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        if (row.View) {
            const QString name = m_rowName + u':' + QString::number(i);
            if (row.View->objectName() != name)
                row.View->setObjectName(name);
            row.View->setGeometry(0, top, width(), row.Height);
            if (row.View->isHidden())
                row.View->show();
        }
        top += HeightOf(row);
    }
    return changed;
}

void VirtualItemsHost::ChainFocus() const
{
    // Row views come from the pool in any order; Tab goes through the rows top to bottom.
    QWidget* previous = nullptr;
    for (const Row& row : m_rows) {
        if (!row.View)
            continue;
        QList<QWidget*> parts = row.View->findChildren<QWidget*>();
        parts.prepend(row.View);
        for (QWidget* widget : std::as_const(parts)) {
            if (!(widget->focusPolicy() & Qt::TabFocus))
                continue;
            if (previous)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

void VirtualItemsHost::UpdateTotal()
{
    int total = 0;
    for (const Row& row : m_rows)
        total += HeightOf(row);
    const QSize hint(m_hintWidth, total);
    if (hint == m_hint)
        return;
    m_hint = hint;
    updateGeometry();
}

} // namespace velmor
