#include "Views/Parts/StatusBarView.h"

namespace velmor {

StatusBarView::StatusBarView(QWidget* parent)
    : QWidget(parent)
{
}

void StatusBarView::SetHints(const QStringList& hints)
{
    m_hints = hints;
}

void StatusBarView::SetShowsUpdates(bool shows)
{
    m_showsUpdates = shows;
}

} // namespace velmor
