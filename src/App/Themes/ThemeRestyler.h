#pragma once

#include <QObject>

class QWidget;

namespace velmor {

// Switches widgets between the light and dark rules of sheets made by
// `ControlStyleSheet::BothVariants` by flipping their `DarkProperty` and polishing them
// again, each widget once. A widget that is not shown keeps its old rules until it is:
// hidden pages cost nothing at a switch. New widgets take the variant in force when they
// are first polished. Watches the whole application while it lives.
class ThemeRestyler final : public QObject
{
    Q_OBJECT

public:
    explicit ThemeRestyler(QObject* parent = nullptr);
    ~ThemeRestyler() override;

    // The restyler in force (null when none): sheets are made for both variants only then.
    static ThemeRestyler* Active();

    bool IsDark() const { return m_dark; }
    // Restyles every shown widget whose variant differs, now; the others when shown.
    void SetDark(bool dark);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsStale(const QWidget* widget) const;
    // `widget` and the shown widgets below it, parents before children.
    void Restyle(QWidget* widget);

    bool m_dark = false;
};

} // namespace velmor
