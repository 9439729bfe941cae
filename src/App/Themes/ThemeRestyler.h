#pragma once

#include <QObject>

class QWidget;

namespace velmor {

// Switches widgets between the light and dark rules of sheets made by
// `ControlStyleSheet::BothVariants` by flipping their `DarkProperty` and polishing them
// again, each widget once, hidden ones too: views that set palettes of their own on a
// theme change do so after this, and a later polish would put back the palette of the
// one before. New widgets take the variant in force when they are first polished.
// Watches the whole application while it lives.
class ThemeRestyler final : public QObject
{
    Q_OBJECT

public:
    explicit ThemeRestyler(QObject* parent = nullptr);
    ~ThemeRestyler() override;

    // The restyler in force (null when none): sheets are made for both variants only then.
    static ThemeRestyler* Active();

    bool IsDark() const { return m_dark; }
    // Restyles every widget whose variant differs.
    void SetDark(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsStale(const QWidget* widget) const;
    // `widget` and every widget below it, parents before children.
    void Restyle(QWidget* widget);

    bool m_dark = false;
};

} // namespace velmor
