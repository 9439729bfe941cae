#pragma once

#include <QWidget>

namespace velmor {

// Shows a picture resource ("AppMark", "AppMarkSmall") scaled uniformly into the widget
// and centred, looked up at paint time so that a theme switch swaps it in place. Its size
// hint is the picture's extent.
class DrawingImageView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString ImageKey READ ImageKey WRITE SetImageKey)

public:
    explicit DrawingImageView(QWidget* parent = nullptr);

    QString ImageKey() const { return m_imageKey; }
    void SetImageKey(const QString& key);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_imageKey;
};

} // namespace velmor
