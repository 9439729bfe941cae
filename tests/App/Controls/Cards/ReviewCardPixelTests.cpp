// The pixels of thread and suggestion cards in both variants: the thread's fill, border
// and dimming when resolved, the suggestion's dashed frame, and the pills' outlines.
#include "App/Controls/Diff/DiffViewTestSupport.h"

#include "App/Controls/Cards/SuggestionCard.h"
#include "App/Controls/Cards/ThreadCard.h"
#include "App/Controls/Model/DiffThread.h"
#include "App/Controls/Model/SuggestionItem.h"
#include "App/Controls/Pill.h"
#include "App/Themes/ResourceKeys.h"
#include "Foundation/ManualTimeProvider.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Composited;
using test::Near;

std::shared_ptr<const DiffThread> FoldedThread(ThreadStatus status)
{
    ReviewThread thread{QStringLiteral("T"), std::nullopt, status, {{QStringLiteral("c"), {QStringLiteral("a"), QStringLiteral("A")}, QStringLiteral("x"), {}, false}}};
    return std::make_shared<DiffThread>(QStringLiteral("T"), DiffSide::Right, 1, thread, nullptr);
}

// `top` laid on `bottom`, both possibly translucent.
QColor Over(QColor top, QColor bottom)
{
    const double a = top.alphaF() + bottom.alphaF() * (1 - top.alphaF());
    if (a <= 0)
        return QColor(0, 0, 0, 0);
    const auto mix = [&](double t, double b) { return (t * top.alphaF() + b * bottom.alphaF() * (1 - top.alphaF())) / a; };
    return QColor::fromRgbF(mix(top.redF(), bottom.redF()), mix(top.greenF(), bottom.greenF()), mix(top.blueF(), bottom.blueF()), a);
}

QColor WithAlpha(QColor color, double factor)
{
    color.setAlphaF(color.alphaF() * factor);
    return color;
}

// The card on a plain magenta parent, grabbed with the parent, so that its opacity shows.
QImage OnMagenta(QWidget* card, QSize size)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::magenta);
    parent.setPalette(palette);
    auto* stack = new QVBoxLayout(&parent);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(card);
    parent.resize(size);
    parent.show();
    test::SettleView();
    return parent.grab().toImage();
}

class ReviewCardPixelTest : public ::testing::TestWithParam<ThemePreference>
{
protected:
    std::unique_ptr<ResourceRegistry> registry = test::DiffRegistry(GetParam());
    ManualTimeProvider time;

    QColor Key(QStringView key) const { return registry->Brush(key).color(); }
};

TEST_P(ReviewCardPixelTest, AThreadCardIsFilledAndBorderedAndDimmedWhenResolved)
{
    const QColor fill = Key(ResourceKeys::DiffThreadBackground);
    const QColor border = Key(ResourceKeys::DiffThreadBorder);
    for (const ThreadStatus status : {ThreadStatus::Active, ThreadStatus::Resolved}) {
        SCOPED_TRACE(EnumName(status).toStdString());
        auto* card = new ThreadCard(FoldedThread(status), {false, false, std::nullopt, std::nullopt}, {}, time, std::nullopt, *registry);
        const QImage image = OnMagenta(card, {400, 60});
        const double opacity = status == ThreadStatus::Resolved ? 0.85 : 1.0;
        // The card's own pixel, drawn at its opacity over the magenta.
        const auto seen = [&](QColor card) { return Over(WithAlpha(card, opacity), Qt::magenta); };
        // Inside, left of the header text.
        EXPECT_TRUE(Near(image.pixelColor(6, 30), seen(fill), 3)) << image.pixelColor(6, 30).name().toStdString();
        // The edge pixel: the (translucent) border over the half of it the fill covers.
        const QColor edge = seen(Over(border, WithAlpha(fill, 0.5)));
        EXPECT_TRUE(Near(image.pixelColor(0, 30), edge, 4)) << image.pixelColor(0, 30).name().toStdString() << " " << edge.name().toStdString();
        EXPECT_TRUE(Near(image.pixelColor(200, 59), edge, 4)) << image.pixelColor(200, 59).name().toStdString();
        // The corner lies outside the card.
        EXPECT_TRUE(Near(image.pixelColor(0, 0), Qt::magenta));
    }
}

TEST_P(ReviewCardPixelTest, ASuggestionCardHasADashedAccentFrame)
{
    StoredSuggestion stored;
    stored.SourceId = QStringLiteral("a");
    stored.SourceName = QStringLiteral("A");
    stored.Suggestion.Id = QStringLiteral("s");
    const auto item = std::make_shared<SuggestionItem>(SuggestionItem::KeyOf(stored), DiffSide::Right, 1, stored);
    auto* card = new SuggestionCard(item, {true, false, std::nullopt, std::nullopt}, std::nullopt, *registry);
    const QImage image = OnMagenta(card, {400, 120});
    const QColor fill = Key(ResourceKeys::DiffThreadBackground);
    const QColor accent = Key(ResourceKeys::DiffSuggestionAccent);
    // Along the top row, between the corners: dashes of the accent (the 1.5-pixel line
    // covers the whole row) and gaps where the fill covers half of the row.
    const QColor gapColor = Over(WithAlpha(fill, 0.5), Qt::magenta);
    int dash = 0;
    int gap = 0;
    for (int x = 20; x < 380; ++x) {
        const QColor pixel = image.pixelColor(x, 0);
        dash += Near(pixel, accent, 12) ? 1 : 0;
        gap += Near(pixel, gapColor, 12) ? 1 : 0;
    }
    // Dashes of 6 pixels and gaps of 4.5 (4 and 3 times 1.5), their ends blended: a solid
    // line would leave no gap, no frame no dash.
    EXPECT_GT(dash, 150);
    EXPECT_GT(gap, 60);
    EXPECT_TRUE(Near(image.pixelColor(200, 60), fill));
}

TEST_P(ReviewCardPixelTest, PillsAreOutlinedAndUnfilled)
{
    const QColor fill = Key(ResourceKeys::DiffThreadBackground);
    for (const ThreadStatus status : {ThreadStatus::Active, ThreadStatus::Resolved}) {
        SCOPED_TRACE(EnumName(status).toStdString());
        Pill* pill = ThreadCard::StatusPill({QStringLiteral("T"), std::nullopt, status, {}}, *registry);
        const QColor outline = Key(status == ThreadStatus::Resolved ? ResourceKeys::DiffDimForeground : ResourceKeys::DiffCommentAccent);
        QWidget parent;
        parent.setAutoFillBackground(true);
        QPalette palette = parent.palette();
        palette.setColor(QPalette::Window, fill);
        parent.setPalette(palette);
        pill->setParent(&parent);
        pill->resize(pill->sizeHint());
        parent.resize(pill->size());
        const QImage image = parent.grab().toImage();
        const int middle = image.height() / 2;
        // Left edge and top edge carry the outline; inside, beside the text, the card's fill.
        EXPECT_TRUE(Near(image.pixelColor(image.width() / 2, 0), outline, 60)) << image.pixelColor(image.width() / 2, 0).name().toStdString();
        EXPECT_TRUE(Near(image.pixelColor(0, middle), outline, 90)) << image.pixelColor(0, middle).name().toStdString();
        EXPECT_TRUE(Near(image.pixelColor(4, middle), fill, 12)) << image.pixelColor(4, middle).name().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, ReviewCardPixelTest, ::testing::Values(ThemePreference::Light, ThemePreference::Dark),
                         [](const auto& info) { return info.param == ThemePreference::Light ? std::string("Light") : std::string("Dark"); });

} // namespace
} // namespace velmor
