#pragma once

#include "App/Controls/ChoiceList.h"
#include "App/Controls/Widgets/OneWayToggle.h"

#include <QWidget>

class QLabel;

namespace velmor {

class Icon;

// The small accent dot that marks an update on the Updates (About) item.
class UpdateDot final : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateDot(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {8, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// One page of the macOS tab strip or the KDE page list: an icon above its text.
class PageTab final : public OneWayToggle
{
    Q_OBJECT

public:
    explicit PageTab(const QString& text, QWidget* parent = nullptr);
    void SetIconKey(const QString& key);
    // The colour keys of the icon and of the text, unselected and selected; an empty key is
    // the palette's text colour. The text takes its key as its "tone" for the style sheet.
    void SetTones(const QString& icon, const QString& selectedIcon, const QString& text, const QString& selectedText);
    Icon* IconWidget() const { return m_icon; }
    QLabel* Label() const { return m_label; }

private:
    void ApplyTone();

    Icon* m_icon;
    QLabel* m_label;
    QString m_iconTone;
    QString m_selectedIconTone;
    QString m_textTone;
    QString m_selectedTextTone;
};

// The settings pages as icon-over-text items: across the top (the macOS tabs) or down the
// side (the KDE page list). Each look's local styles size and colour the items.
class PageTabList final : public ChoiceList
{
    Q_OBJECT

public:
    PageTabList(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    OneWayToggle* MakeItem(const QString& text) override;
};

} // namespace velmor
