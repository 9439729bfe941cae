#pragma once

#include "App/Controls/ChoiceList.h"
#include "App/Controls/Widgets/OneWayToggle.h"

namespace velmor {

// One item of a navigation list, named "NavItem": at least 36 high, padding 14, 0, 12, 0,
// the control corner radius; under the pointer or selected the selection fill; selected,
// semibold text and a 3 × 16 accent pill at its left edge (the text colour stays).
class NavItem : public OneWayToggle
{
    Q_OBJECT

public:
    explicit NavItem(const QString& text, QWidget* parent = nullptr);
    // An icon geometry's resource key, drawn 16 × 16 before the text; none by default.
    QString IconKey() const { return m_iconKey; }
    void SetIconKey(const QString& key);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconKey;
};

// A vertical list of navigation items ("nav") on a clear ground.
class NavList : public ChoiceList
{
    Q_OBJECT

public:
    explicit NavList(QWidget* parent = nullptr);

protected:
    OneWayToggle* MakeItem(const QString& text) override;
};

} // namespace velmor
