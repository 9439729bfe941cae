#pragma once

class QObject;
class QWidget;

namespace velmor {

struct AgentActivityViewModel;
struct ClosedTabViewModel;
struct RecentItemViewModel;

// The row views of the start page's three lists. Each row is a view of its own whose data
// context is the page's view model (`page`): its buttons run the page's commands with the
// row as their parameter. A row shows a value and is made anew when its list changes.
class StartPageRowViews
{
public:
    static QWidget* Recent(const RecentItemViewModel& row, QObject* page, QWidget* parent);
    static QWidget* Activity(const AgentActivityViewModel& row, QObject* page, QWidget* parent);
    static QWidget* Closed(const ClosedTabViewModel& row, QObject* page, QWidget* parent);
};

} // namespace velmor
