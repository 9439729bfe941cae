#pragma once

#include <QWidget>

namespace velmor {

// The setup wizard's git page: what git's merge-tool setting is now, the switches for
// git's merge tool and the command on the PATH, and the exact lines Continue will write to
// the global git configuration, as selectable text. Bound to the SetupViewModel.
class SetupGitPage final : public QWidget
{
    Q_OBJECT

public:
    explicit SetupGitPage(QWidget* parent = nullptr);
};

} // namespace velmor
