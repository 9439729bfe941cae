#pragma once

#include <QWidget>

namespace velmor {

// The setup wizard's privacy page: switches for crash reports, usage statistics and the
// update check, what is never sent whatever the user chooses, and the link to the privacy
// statement, which the window opens. Bound to the SetupViewModel.
class SetupPrivacyPage final : public QWidget
{
    Q_OBJECT

public:
    explicit SetupPrivacyPage(QWidget* parent = nullptr);

signals:
    void PrivacyStatementRequested();
};

} // namespace velmor
