#pragma once

#include <QImage>
#include <QWidget>

namespace velmor {

// A framed picture: a 1-pixel grey border and the filler background around an image
// that is centred and scaled uniformly down to fit, never enlarged beyond its pixels.
class ImageFrame : public QWidget
{
    Q_OBJECT

public:
    // Inside the border, around the image.
    static constexpr int Padding = 8;

    explicit ImageFrame(QWidget* parent = nullptr);

    const QImage& Image() const { return m_image; }
    // A null image shows the empty frame. `preview` is the image already scaled to the
    // size it is shown at (scaling a large image takes longer than a frame may): drawn
    // while it fits, the image itself otherwise.
    void SetImage(QImage image, QImage preview = {});

    // Where the image is drawn, in the frame's pixels; empty without an image.
    QRect ImageRect() const;
    // The room inside the border and padding.
    QSize Room() const;
    // An image's size shown in a room: scaled uniformly down to fit, never enlarged.
    static QSize FitSize(QSize image, QSize room);

    QSize sizeHint() const override { return {200, 150}; }
    QSize minimumSizeHint() const override { return {2 * Padding + 2, 2 * Padding + 2}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
    QImage m_preview;
};

} // namespace velmor
