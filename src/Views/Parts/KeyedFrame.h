#pragma once

#include <QMargins>
#include <QString>
#include <QWidget>

namespace velmor {

class ResourceRegistry;

// A box painted from resource keys at paint time: a fill, strokes of given thickness on
// each side, and an optional corner radius key. A missing key leaves its part out, so a
// theme switch repaints it in place.
class KeyedFrame : public QWidget
{
    Q_OBJECT

public:
    KeyedFrame(const ResourceRegistry& resources, QString fillKey, QWidget* parent = nullptr);

    void SetStroke(QString key, QMargins thickness);
    void SetRadiusKey(QString key) { m_radiusKey = std::move(key); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ResourceRegistry& m_resources;
    QString m_fillKey;
    QString m_strokeKey;
    QMargins m_thickness;
    QString m_radiusKey;
};

} // namespace velmor
