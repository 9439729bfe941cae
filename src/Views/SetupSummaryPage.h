#pragma once

#include <QFrame>

namespace velmor {

// The setup wizard's summary: one row per area with what was set up and a "Change" button
// that returns to its page. Bound to the SetupViewModel.
class SetupSummaryPage final : public QFrame
{
    Q_OBJECT

public:
    explicit SetupSummaryPage(QWidget* parent = nullptr);
};

} // namespace velmor
