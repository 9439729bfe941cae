/*
 * Shows two image versions and decodes them away from the widgets. A setter stores the bytes and,
 * unless the view is released, passes them to its side, which blanks itself, starts a decode and
 * applies the result if no later show came in between. Hiding the view clears both sides but keeps
 * the bytes, from which the next show decodes again.
 */
#include "App/Controls/Diff/ImageDiffView.h"

#include "App/Controls/Diff/ImageFrame.h"
#include "App/Services/ComparisonDescriber.h"
#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ThreadPoolRun.h"

#include <QBuffer>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velmor {

namespace {

constexpr int Margin = 8;
constexpr int ColumnSpacing = 8;
constexpr int CaptionTopMargin = 6;
constexpr double CaptionOpacity = 0.75;

bool Fits(QSize size)
{
    // The product needs 64 bits: 32,767 squared times 4 is about 4.29 billion, beyond a 32-bit
    // int. Both limits count: 6000 × 6000 passes the side limit but needs 144,000,000 bytes, more
    // than the 134,217,728 allowed.
    return size.width() <= ImageDiffView::MaxSide && size.height() <= ImageDiffView::MaxSide
        && static_cast<std::int64_t>(size.width()) * size.height() * 4 <= ImageDiffView::MaxBitmapBytes;
}

} // namespace

ImageDiffView::Side::Side(const QString& label, QWidget* parent)
    : QObject(parent)
    , m_label(label)
    , m_root(new QWidget(parent))
    , m_frame(new ImageFrame(m_root))
    , m_caption(new QLabel(m_root))
{
    m_root->setObjectName(label);
    m_frame->setObjectName(QStringLiteral("Frame"));
    m_caption->setObjectName(QStringLiteral("Caption"));
    m_caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_caption->setTextFormat(Qt::PlainText);
    auto* opacity = new QGraphicsOpacityEffect(m_caption);
    opacity->setOpacity(CaptionOpacity);
    m_caption->setGraphicsEffect(opacity);
    auto* column = new QVBoxLayout(m_root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(CaptionTopMargin);
    column->addWidget(m_frame, 1);
    column->addWidget(m_caption);
    // Starts the side in its empty state, with the caption "Before: no image" for the left one. It
    // needs the frame and caption, so it comes last.
    Show({});
}

ImageDiffView::Side::~Side()
{
    // The decode holds its own token, which stays valid after the stop source is destroyed. If it
    // finishes anyway, its QPointer is null and the result is dropped.
    if (m_decoding)
        m_decoding->request_stop();
}

const QImage& ImageDiffView::Side::Bitmap() const
{
    return m_frame->Image();
}

void ImageDiffView::Side::Show(const QByteArray& bytes)
{
    // Raised for empty bytes too, so that a decode still under way cannot put its picture back.
    // The stop request alone is not enough, as the work may already have finished.
    ++m_generation;
    if (m_decoding)
        m_decoding->request_stop();
    m_decoding.reset();
    m_frame->SetImage({});
    if (bytes.isEmpty()) {
        m_caption->setText(m_label + QStringLiteral(": no image"));
        return;
    }
    // Until the decode is back, the label alone.
    m_caption->setText(m_label);
    m_decoding = std::make_unique<std::stop_source>();
    // The room is read here because the pool's work must not touch the frame. If the frame has no
    // usable room yet, no preview is made and the frame scales the image when it paints.
    Detach(DecodeAsync(this, m_generation, bytes, m_frame->Room(), m_decoding->get_token()));
}

// Static, with its parameters by value, because the coroutine can outlive both the caller's
// arguments and the side.
QCoro::Task<> ImageDiffView::Side::DecodeAsync(QPointer<Side> side, std::uint64_t generation, QByteArray bytes, QSize room,
                                               std::stop_token stopToken)
{
    // The preview for the room the frame has now is scaled here too: scaling a large
    // image smoothly takes far longer than a frame.
    auto work = [bytes, room] {
        Decoded decoded{ImageDiffView::Decode(bytes), {}};
        const QSize shown = ImageFrame::FitSize(decoded.Image.size(), room);
        // The fitted size already keeps the proportions, so the ratio can be ignored. A 4000 ×
        // 2000 image in a 400 × 300 room gets a 400 × 200 preview; one shown at full size needs
        // none.
        if (!shown.isEmpty() && shown != decoded.Image.size())
            decoded.Preview = decoded.Image.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return decoded;
    };
    Decoded decoded;
    try {
        decoded = co_await RunOnThreadPoolAsync(std::move(work), stopToken);
    } catch (const OperationCanceledException&) {
        // Whoever asked for the stop has already reset the side or is destroying it, so nothing is
        // left to undo.
        co_return;
    }
    // Another show came first, or the side is gone.
    if (!side || side->m_generation != generation)
        co_return;
    side->Apply(decoded, bytes.size());
}

void ImageDiffView::Side::Apply(const Decoded& decoded, qsizetype byteCount)
{
    m_decoding.reset();
    const QString size = ComparisonDescriber::Size(byteCount);
    // Show has already blanked the frame, so only the caption changes.
    if (decoded.Image.isNull()) {
        m_caption->setText(m_label + QStringLiteral(": cannot preview (") + size + QLatin1Char(')'));
        return;
    }
    m_frame->SetImage(decoded.Image, decoded.Preview);
    m_caption->setText(QStringLiteral("%1: %2 × %3 · %4").arg(m_label).arg(decoded.Image.width()).arg(decoded.Image.height()).arg(size));
}

ImageDiffView::ImageDiffView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageDiffView"));
    m_sides = {new Side(QStringLiteral("Before"), this), new Side(QStringLiteral("After"), this)};
    auto* grid = new QHBoxLayout(this);
    grid->setContentsMargins(Margin, Margin, Margin, Margin);
    grid->setSpacing(ColumnSpacing);
    for (Side* side : m_sides) {
        grid->addWidget(side->Root(), 1);
    }
}

ImageDiffView::~ImageDiffView() = default;

void ImageDiffView::SetLeftImage(const QByteArray& bytes)
{
    Set(0, bytes);
}

void ImageDiffView::SetRightImage(const QByteArray& bytes)
{
    Set(1, bytes);
}

void ImageDiffView::Set(int side, const QByteArray& bytes)
{
    QByteArray& held = m_bytes[static_cast<size_t>(side)];
    // Compares the buffers, not their contents, which costs nothing for large files: equal bytes
    // in another buffer are decoded again.
    if (held.isSharedWith(bytes) || (held.isEmpty() && bytes.isEmpty()))
        return;
    held = bytes;
    // A released view only keeps the bytes; showEvent decodes them. Before the first show the view
    // is not released, so they are decoded at once.
    if (!m_released)
        m_sides[static_cast<size_t>(side)]->Show(bytes);
}

QImage ImageDiffView::Decode(const QByteArray& bytes)
{
    QBuffer buffer;
    // Must come before open, since an open QBuffer ignores setData.
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // The header's size first: a file may declare far more pixels than it holds.
    const QSize declared = reader.size();
    if (declared.isValid() && !Fits(declared))
        return {};
    QImage image;
    // Checked again on the result, because some formats cannot tell their size before they are
    // read.
    if (!reader.read(&image) || image.isNull() || !Fits(image.size()))
        return {};
    return image;
}

void ImageDiffView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A first show has nothing to restore, as Set has already started the decodes.
    if (event->spontaneous() || !m_released)
        return;
    m_released = false;
    for (size_t i = 0; i < m_sides.size(); ++i)
        m_sides[i]->Show(m_bytes[i]);
}

void ImageDiffView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A minimised window keeps its pictures; only leaving the screen for good releases them.
    if (event->spontaneous())
        return;
    m_released = true;
    for (Side* side : m_sides)
        side->Show({});
}

} // namespace velmor
