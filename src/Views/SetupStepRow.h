#pragma once

#include "Views/SetupRowButton.h"

namespace velmor {

// One step of the setup window's step list, bound to a SetupStepItem: its marker (the
// number in a grey ring ahead, in an accent ring while current, a check on an accent disc
// once done), the connector line down to the next step, the label and, once done, the
// step's outcome. Only a done step is enabled: clicking it returns there.
class SetupStepRow final : public SetupRowButton
{
    Q_OBJECT

public:
    explicit SetupStepRow(QWidget* parent = nullptr);
};

} // namespace velmor
