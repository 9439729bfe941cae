#pragma once

#include <QAbstractButton>

namespace velmor {

class ElidedLabel;
class SetupLogoTile;

// One service of the setup wizard's first page: a card that behaves like a check box
// (a click or Space toggles it), bound both ways to its SetupChoice's IsChecked. The card,
// its accent tint (under the pointer, stronger when checked), the tick box and the logo
// tile are painted from the window's and the application's brushes at paint time.
class SetupServiceCard final : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr double HoverTint = 0.04;
    static constexpr double CheckedTint = 0.08;

    // Declares the bindings to a SetupChoice, given later as the card's data context.
    explicit SetupServiceCard(QWidget* parent = nullptr);

    // The accent tint's opacity in the card's present state.
    double TintOpacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    ElidedLabel* m_name;
    SetupLogoTile* m_tile;
};

} // namespace velmor
