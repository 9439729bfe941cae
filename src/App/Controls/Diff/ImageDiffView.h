#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <stop_token>

class QLabel;

namespace velmor {

class ImageFrame;

// The two versions of an image file side by side, "Before" and "After", each scaled down
// to fit its half and captioned with its pixel size and file size. Decoding runs on the
// thread pool; bytes that declare an image too large to hold are refused undecoded. A
// hidden view holds no bitmaps: hiding releases them and showing decodes the current
// bytes again.
class ImageDiffView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QByteArray LeftImage READ LeftImage WRITE SetLeftImage)
    Q_PROPERTY(QByteArray RightImage READ RightImage WRITE SetRightImage)

public:
    // Largest side decoded, in pixels, as in common image libraries' own limits.
    static constexpr int MaxSide = 32'767;
    // Largest bitmap decoded at 4 bytes a pixel: Qt's default allocation limit, kept.
    static constexpr std::int64_t MaxBitmapBytes = 128LL * 1024 * 1024;

    // One column: a frame around the picture with its caption below.
    // A QObject so that a decode finishing after the side is gone can tell.
    class Side : public QObject
    {
    public:
        Side(const QString& label, QWidget* parent);
        ~Side() override;

        // Replaces what the side shows; empty bytes show no image.
        void Show(const QByteArray& bytes);
        // The caption text control.
        QLabel* Label() const { return m_caption; }
        QWidget* Root() const { return m_root; }
        ImageFrame& Frame() const { return *m_frame; }
        // The bitmap shown now; null while none is.
        const QImage& Bitmap() const;

    private:
        struct Decoded
        {
            QImage Image;
            QImage Preview;
        };
        static QCoro::Task<> DecodeAsync(QPointer<Side> side, std::uint64_t generation, QByteArray bytes, QSize room, std::stop_token stopToken);
        void Apply(const Decoded& decoded, qsizetype byteCount);

        QString m_label;
        QWidget* m_root;
        ImageFrame* m_frame;
        QLabel* m_caption;
        // Counts the shows; a decode whose show is no longer the last is dropped.
        std::uint64_t m_generation = 0;
        std::unique_ptr<std::stop_source> m_decoding;
    };

    explicit ImageDiffView(QWidget* parent = nullptr);
    ~ImageDiffView() override;

    QByteArray LeftImage() const { return m_bytes[0]; }
    void SetLeftImage(const QByteArray& bytes);
    QByteArray RightImage() const { return m_bytes[1]; }
    void SetRightImage(const QByteArray& bytes);

    Side& LeftSide() const { return *m_sides[0]; }
    Side& RightSide() const { return *m_sides[1]; }

    // The bitmap of bytes that may be previewed, or null: undecodable, an unknown format,
    // or declaring more than MaxSide a side or MaxBitmapBytes in all. Pure; any thread.
    static QImage Decode(const QByteArray& bytes);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Set(int side, const QByteArray& bytes);

    std::array<QByteArray, 2> m_bytes;
    std::array<Side*, 2> m_sides{};
    // Hidden: the bitmaps were released and a show decodes again.
    bool m_released = false;
};

} // namespace velmor
