#pragma once

#include "App/Controls/Model/DiffStagingMode.h"
#include "App/Controls/Model/StagingAction.h"

#include <QFrame>

class QLabel;
class QPushButton;

namespace velmor {

class ResourceRegistry;

// The bar under the file header shown while lines are picked for staging: how many, what
// happens to the rest of each hunk, and the actions that fit the mode.
class DiffStagingBar : public QFrame
{
    Q_OBJECT

public:
    // Colours come from `resources` (the diff control's), read again on every change of it.
    explicit DiffStagingBar(const ResourceRegistry& resources, QWidget* parent = nullptr);

    // Visible when lines are picked and the mode allows staging; sets every text and
    // visibility anew.
    void Show(int count, DiffStagingMode mode);

signals:
    void ClearRequested();
    void ActionRequested(velmor::StagingAction action);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyLook();

    const ResourceRegistry& m_resources;
    QLabel* m_count;
    QLabel* m_hint;
    QPushButton* m_clear;
    QPushButton* m_discard;
    QPushButton* m_stage;
    QPushButton* m_unstage;
    bool m_applyingLook = false;
};

} // namespace velmor
