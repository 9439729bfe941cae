#pragma once

#include "App/Settings/PlatformStyle.h"

#include <QWidget>

namespace velmor {

// The bar above a document's diff: sources, pickers, change navigation, layout and
// options. Its data context is the active document. What the main window calls of it is
// here; the bar's own controls fill it.
class CompareBarView : public QWidget
{
    Q_OBJECT

public:
    explicit CompareBarView(QWidget* parent = nullptr);

    // Closes the flyouts of the commit and pull-request pickers.
    void HideFlyouts();
    // Shortcut tool tips of the change, hunk, whitespace and refresh buttons for a look.
    void ApplyShortcutTips(PlatformStyle style);

signals:
    void PreviousChangeRequested();
    void NextChangeRequested();
};

} // namespace velmor
