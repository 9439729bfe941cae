#pragma once

#include "App/Controls/Model/DiffStagingMode.h"

#include <QFrame>

namespace velmor {

// The bar under the file header shown while lines are picked for staging.
class DiffStagingBar : public QFrame
{
    Q_OBJECT

public:
    explicit DiffStagingBar(QWidget* parent = nullptr);

    // Visible when lines are picked and the mode allows staging.
    void Show(int count, DiffStagingMode mode);
};

} // namespace velmor
