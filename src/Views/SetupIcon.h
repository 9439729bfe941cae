#pragma once

#include "App/Themes/ResourceValue.h"

#include <QWidget>

namespace velmor {

// An outlined icon of the setup window in one of its brushes (or an application brush),
// both read at paint time so that a theme switch recolours it in place.
class SetupIcon final : public QWidget
{
    Q_OBJECT

public:
    SetupIcon(Geometry data, QStringView brushKey, double strokeThickness, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Geometry m_data;
    QString m_brushKey;
    double m_strokeThickness;
};

} // namespace velmor
