#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace velmor {

class Icon;

// A setting of the setup wizard as a row of a "group" box: an optional icon, a bold
// title over a wrapping explanation, and a switch at the right bound both ways to a member
// of the view's data context and named by the title for accessibility. Every row but the
// first has a divider on top.
struct SetupOptionRow
{
    QString SwitchName;
    QString Title;
    QString Bound;       // the member the switch shows and sets
    bool Next = false;   // a divider on top
    int MinimumHeight = 64;
    int VerticalPadding = 12;

    // The row, its bindings declared on `view`; `explanation` is filled by the caller.
    QFrame* Make(QObject* view, QWidget* parent, QLabel*& explanation, Icon* icon = nullptr) const;
};

} // namespace velmor
