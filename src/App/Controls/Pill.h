#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace velmor {

class ResourceRegistry;

// The measures of a pill; the defaults are the plain pill's. Sizes are logical pixels.
struct PillLook
{
    double TextSize = 12;
    int Weight = 400;
    int SidePadding = 8;
    int EndPadding = 2;
    // None rounds both ends fully (half the height).
    std::optional<double> Radius;
    int MinimumWidth = 0;
    // A fixed height, or none for the text's height and the end paddings.
    std::optional<int> Height;
    // Fixed colours win over the resource keys.
    QColor Fill;
    QColor TextColor;
};

// A short label on a fill whose ends are fully round at any height: the fill, the text
// colour and an optional 1-pixel outline are resource keys read at paint time. Padding 8,
// 2; text 12 px unless the look says otherwise.
class Pill : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE SetText)
    Q_PROPERTY(QString FillKey READ FillKey WRITE SetFillKey)
    Q_PROPERTY(QString TextKey READ TextKey WRITE SetTextKey)
    Q_PROPERTY(QString BorderKey READ BorderKey WRITE SetBorderKey)

public:
    explicit Pill(QWidget* parent = nullptr);

    QString Text() const { return m_text; }
    void SetText(const QString& text);
    // No key, or a missing one, leaves the fill out.
    QString FillKey() const { return m_fillKey; }
    void SetFillKey(const QString& key);
    // No key, or a missing one, draws the text in opaque grey.
    QString TextKey() const { return m_textKey; }
    void SetTextKey(const QString& key);
    // No key, or a missing one, draws no outline; the outline lies inside the pill.
    QString BorderKey() const { return m_borderKey; }
    void SetBorderKey(const QString& key);

    // The registry the keys are read from; null (the default) reads the current one.
    void SetRegistry(const ResourceRegistry* registry);

    const PillLook& Look() const { return m_look; }
    void SetLook(const PillLook& look);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont TextFont() const;

    QString m_text;
    QString m_fillKey;
    QString m_textKey;
    QString m_borderKey;
    const ResourceRegistry* m_registry = nullptr;
    PillLook m_look;
};

} // namespace velmor
