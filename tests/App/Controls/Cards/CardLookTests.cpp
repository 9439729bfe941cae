// The look of review cards offscreen: the avatar's initials, colour and pixels, the plain
// texts, and the composer card's title, fill and border in both variants.
#include "App/Controls/Diff/DiffViewTestSupport.h"

#include "App/Controls/Cards/Avatar.h"
#include "App/Controls/Cards/CardParts.h"
#include "App/Controls/Cards/CardText.h"
#include "App/Controls/Cards/ComposerCard.h"
#include "App/Controls/Model/DiffComposerItem.h"
#include "App/Themes/ResourceKeys.h"

#include <QAccessible>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Near;

TEST(AvatarTest, InitialsTakeTheFirstAndLastParts)
{
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("alpha.beta"), QStringLiteral("AB")},
        {QStringLiteral("alpha beta gamma"), QStringLiteral("AG")},
        {QStringLiteral("x"), QStringLiteral("X")},
        {QStringLiteral("   "), QString()},
        {QString(), QString()},
        {std::nullopt, QString()},
        {QStringLiteral("ann@example.com"), QStringLiteral("AC")},
        {QStringLiteral("_-first_-last-_"), QStringLiteral("FL")},
        {QStringLiteral("\u00e9lan vital"), QStringLiteral("\u00c9V")},
        // A character outside the first plane stays whole rather than half a pair.
        {QStringLiteral("\U0001F600 bob"), QStringLiteral("\U0001F600B")},
        {QStringLiteral("zo\U0001F600"), QStringLiteral("Z")},
    };
    for (const auto& [name, initials] : cases) {
        // Names the failing row. A missing name is printed as "(none)", while an empty one prints
        // as nothing.
        SCOPED_TRACE(name.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(Avatar::Initials(name), initials);
    }
}

TEST(AvatarTest, TheFillComesFromTheNamesHash)
{
    // A missing name and an empty one share a fill. The colours are exact, so changing the hash or
    // the order of the seven fills breaks these rows: 440920331 is 7 * 62988618 + 5.
    const std::pair<std::optional<QString>, QRgb> cases[] = {
        {std::nullopt, 0xFFA86A1E},
        {QString(), 0xFFA86A1E},
        // FNV-1a of "abc" is 440920331, which is 5 modulo 7.
        {QStringLiteral("abc"), 0xFF4F7A28},
        {QStringLiteral("bob"), 0xFF1F6FD1},
        {QStringLiteral("x"), 0xFFB0466B},
    };
    for (const auto& [name, fill] : cases) {
        SCOPED_TRACE(name.value_or(QStringLiteral("(none)")).toStdString());
        EXPECT_EQ(Avatar::FillFor(name).color().rgba(), fill);
    }
}

TEST(AvatarTest, ACircleOfTheFillWithWhiteInitials)
{
    Avatar avatar;
    EXPECT_EQ(avatar.sizeHint(), QSize(22, 22));
    avatar.SetDisplayName(QStringLiteral("Mia Wong"));
    // Twice the size hint, which puts the centre at (22, 22) with a radius of 22. The corner (0,
    // 0) is about 31 away and so outside, while (22, 3) and (3, 22) are 19 away and inside, clear
    // of the letters.
    avatar.resize(44, 44);
    const QImage image = avatar.grab().toImage();
    const QColor fill = Avatar::FillFor(QStringLiteral("Mia Wong")).color();
    EXPECT_FALSE(Near(image.pixelColor(0, 0), fill));
    EXPECT_TRUE(Near(image.pixelColor(22, 3), fill));
    EXPECT_TRUE(Near(image.pixelColor(3, 22), fill));
    int white = 0;
    // Looks only at the middle 28 by 20 pixels, where the letters are drawn. The tolerance of 40
    // also counts their softened edges, and more than 20 hits are needed, so the exact shape of
    // the font does not matter.
    for (int y = 12; y < 32; ++y) {
        for (int x = 8; x < 36; ++x)
            white += Near(image.pixelColor(x, y), Qt::white, 40) ? 1 : 0;
    }
    EXPECT_GT(white, 20);

    // Without a name there are no initials, so even the centre pixel has to be plain fill.
    avatar.SetDisplayName(std::nullopt);
    const QImage blank = avatar.grab().toImage();
    EXPECT_TRUE(Near(blank.pixelColor(22, 22), Avatar::FillFor(std::nullopt).color()));
}

// Content as high as it is told, whatever its width; it keeps the widths it was measured at.
class MeasuredContent final : public QWidget
{
public:
    explicit MeasuredContent(int height)
        : m_height(height)
    {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The flag in the policy and the override below agree that the height depends on the
        // width, so a layout asks heightForWidth instead of relying on the size hint.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Layouts may ask several times, so the last entry is the width of the latest measurement.
        Widths.push_back(width);
        return m_height;
    }
    QSize sizeHint() const override { return {10, m_height}; }

    // Mutable because heightForWidth is const in QWidget and still has to record.
    mutable std::vector<int> Widths;

private:
    int m_height;
};

// The least a card needs to be built. Its estimate is always MinRows, so the larger counts in the
// test below can come only from measuring the content.
class BorderedCard final : public InlineCard
{
public:
    explicit BorderedCard(bool bordered)
        : InlineCard(test::CardItem(QStringLiteral("c"), DiffSide::Right, 1), {})
    {
        if (bordered)
            SetBorderKey(ResourceKeys::DiffCommentAccent.toString());
    }

    int EstimateRows() const override { return MinRows; }
};

// Compares the label made by CardParts with an ordinary QLabel over 7 texts, 2 weights and 2 wrap
// settings, 28 cases in all. The ordinary one is the reference, so no pixel sizes are written down
// that would depend on the installed fonts.
TEST(PlainTextLabelTest, ItsHintsAreAQLabelsOfTheSameText)
{
    const QString texts[] = {QStringLiteral("Ann"), QStringLiteral("1 Jan 0001"), QString(), QStringLiteral("Delete this comment for everyone?"),
                             QStringLiteral("two\nlines"), QStringLiteral("\u2726 \u0391\u0392\u0393"), QStringLiteral("tab\there")};
    for (const QString& text : texts) {
        for (const int weight : {400, 600}) {
            for (const bool wrapped : {false, true}) {
                SCOPED_TRACE(testing::Message() << text.toStdString() << " " << weight << (wrapped ? " wrapped" : ""));
                QLabel* plain = CardParts::PlainLabel(text, QStringLiteral("Plain"));
                // The label comes back without a parent, so the test has to delete it.
                const std::unique_ptr<QLabel> owned(plain);
                QLabel label;
                // Without this the reference would guess its format from the text.
                label.setTextFormat(Qt::PlainText);
                label.setText(text);
                for (QLabel* each : {plain, &label}) {
                    CardParts::SetTextSize(each, 11.5, weight);
                    each->setWordWrap(wrapped);
                }
                EXPECT_EQ(plain->sizeHint(), label.sizeHint());
                EXPECT_EQ(plain->minimumSizeHint(), label.minimumSizeHint());
                // Measured again for a new text.
                plain->setText(text + QStringLiteral(" more"));
                label.setText(text + QStringLiteral(" more"));
                // Both labels were measured above with the shorter text, so a hint kept from then
                // would show up here.
                EXPECT_EQ(plain->sizeHint(), label.sizeHint());
            }
        }
    }
}

TEST(CardTextTest, ItLooksAndMeasuresAsAPlainLabelOfOneLine)
{
    // Declared before the lines that are built on it, so it outlives them.
    const std::unique_ptr<ResourceRegistry> registry = test::DiffRegistry(ThemePreference::Dark);
    // Markup has to appear as typed. The last text mixes right-to-left letters with left-to-right
    // ones, so the order of drawing is compared too.
    const QString texts[] = {QStringLiteral("Ann Lee"), QStringLiteral("3h"), QString(), QStringLiteral("Ann <b>Lee</b> & co"),
                             QStringLiteral("\u2726 \u0391\u0392\u0393"), QStringLiteral("tab\there"),
                             QStringLiteral("\u05D0\u05E0\u05D4 (Ann)")};
    for (const QString& text : texts) {
        for (const int weight : {400, 600}) {
            for (const bool keyed : {false, true}) {
                SCOPED_TRACE(testing::Message() << text.toStdString() << " " << weight << (keyed ? " keyed" : ""));
                CardText line(text, *registry);
                QLabel label;
                label.setTextFormat(Qt::PlainText);
                label.setText(text);
                // The casts give both pointers one type, which the braced list needs for the loop
                // to compile.
                for (QWidget* each : {static_cast<QWidget*>(&line), static_cast<QWidget*>(&label)})
                    CardParts::SetTextSize(each, 13, weight);
                if (keyed) {
                    line.SetColourKey(ResourceKeys::DiffDimForeground);
                    QPalette palette = label.palette();
                    // QLabel draws its text with the WindowText role, so this gives the reference
                    // the colour that the line looks up by key.
                    palette.setColor(QPalette::WindowText, registry->Brush(ResourceKeys::DiffDimForeground).color());
                    label.setPalette(palette);
                }
                // (An empty QLabel is given a width of its own.)
                if (!text.isEmpty()) {
                    EXPECT_EQ(line.sizeHint(), label.sizeHint());
                }
                // Left aligned and centred upright in more room than it asks for.
                const QSize room = line.sizeHint() + QSize(30, 12);
                // Both take the size worked out from the line's hint. The images can therefore be
                // compared for the empty text as well, whose hints are left out above.
                line.resize(room);
                label.resize(room);
                // An exact comparison with no tolerance, so a shift of a single pixel fails.
                EXPECT_EQ(line.grab().toImage(), label.grab().toImage());
            }
        }
    }
}

TEST(CardTextTest, ANewFontIsMeasuredAgainAndTheTextIsReadAsStaticText)
{
    const std::unique_ptr<ResourceRegistry> registry = test::DiffRegistry(ThemePreference::Light);
    CardText line(QStringLiteral("Bob Stone"), *registry);
    // Read before the font changes, so a measurement kept from the first font would fail the
    // checks below.
    const QSize small = line.sizeHint();
    CardParts::SetTextSize(&line, 20);
    EXPECT_GT(line.sizeHint().width(), small.width());
    EXPECT_GT(line.sizeHint().height(), small.height());

    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&line);
    // The query returns null when no interface fits the widget, and the lines below go through the
    // pointer.
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), QStringLiteral("Bob Stone"));
}

TEST(InlineCardTest, RowsCountTheContentAtTheWidthInsideTheBorder)
{
    struct Case
    {
        const char* Name;
        bool Bordered;
        int ContentHeight;
        int Rows;
    };
    // With 64 the sum is 72, exactly four rows of 18, and one pixel more makes five. Without a
    // border 66 also comes to 72. The short line gives 18 / 18 = 1 and is raised to 2, and 5000
    // would need 279 rows but stops at MaxRows.
    const Case cases[] = {
        // (60 + 1 + 1 + 6) / 18, rounded up.
        {"60 high in a border", true, 60, 4},
        {"64 high in a border fills four rows exactly", true, 64, 4},
        {"65 high in a border", true, 65, 5},
        {"66 high without a border", false, 66, 4},
        {"one short line", true, 10, 2},
        {"very long", true, 5'000, InlineCard::MaxRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        BorderedCard card(c.Bordered);
        // Adding it to the layout makes the card its parent, so the card deletes it.
        auto* content = new MeasuredContent(c.ContentHeight);
        auto* stack = new QVBoxLayout(&card);
        // Margins of the layout would narrow the content too. With none, only the border's pixel
        // on either side is taken off, 300 - 2 = 298.
        stack->setContentsMargins(0, 0, 0, 0);
        stack->addWidget(content);
        EXPECT_EQ(card.RowsAt(300, 18), c.Rows);
        // Calling back() on an empty vector is undefined, so the test has to stop here if nothing
        // was measured.
        ASSERT_FALSE(content->Widths.empty());
        EXPECT_EQ(content->Widths.back(), c.Bordered ? 298 : 300);
    }
}

TEST(ComposerCardTest, TheTitleNamesTheLines)
{
    struct Case
    {
        int First;
        int Line;
        const char* Title;
    };
    // Line numbers count from 0 and the title from 1, so 9 to 11 reads as 10 to 12. Equal ends
    // give the singular form, and -1 stands for the whole file.
    const Case cases[] = {
        {-1, -1, "Comment on this file"},
        {4, 4, "Comment on line 5"},
        {9, 11, "Comment on lines 10\u201312"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComposerCard::TitleFor(c.First, c.Line), QString::fromUtf8(c.Title));
}

TEST(ComposerCardTest, TheInputIsTheFirstTextBoxOfTheComposer)
{
    const auto item = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, DiffSide::Right, 3, 1);
    auto* plain = new QPlainTextEdit;
    // Here the composer is itself the text box, so the search has to look at the widget it is
    // given and not only at its children.
    ComposerCard direct(item, {}, plain);
    EXPECT_EQ(direct.Input(), plain);
    EXPECT_EQ(direct.objectName(), QStringLiteral("Card:composer:new"));
    EXPECT_EQ(direct.EstimateRows(), 9);
    EXPECT_EQ(direct.Title().font().weight(), QFont::DemiBold);

    auto* composer = new QWidget;
    auto* column = new QVBoxLayout(composer);
    // An ordinary widget placed first, which the search must pass over to reach the text box.
    column->addWidget(new QWidget);
    auto* inner = new QPlainTextEdit;
    column->addWidget(inner);
    ComposerCard nested(item, {}, composer);
    EXPECT_EQ(nested.Input(), inner);

    // A composer without a text box is allowed and gives a null Input, so callers have to check
    // before using it.
    ComposerCard none(item, {}, new QWidget);
    EXPECT_EQ(none.Input(), nullptr);
}

TEST(ComposerCardTest, TheCardIsFilledAndBorderedFromTheRegistryInBothVariants)
{
    for (const ThemePreference variant : {ThemePreference::Light, ThemePreference::Dark}) {
        SCOPED_TRACE(variant == ThemePreference::Light ? "light" : "dark");
        const std::unique_ptr<ResourceRegistry> registry = test::DiffRegistry(variant);
        const auto item = std::make_shared<DiffComposerItem>(DiffComposerItem::NewId, DiffSide::Right, 3, 3);
        ComposerCard card(item, {}, new QPlainTextEdit);
        card.SetRegistry(registry.get());
        // Fixes the sample points: x runs to 399 and y to 159, so (0, 80) and (200, 159) lie on
        // the border, while (6, 80) and (200, 4) are fill just inside it.
        card.resize(400, 160);
        const QImage image = card.grab().toImage();
        const QColor fill = registry->Brush(ResourceKeys::DiffThreadBackground).color();
        const QColor border = registry->Brush(ResourceKeys::DiffCommentAccent).color();
        EXPECT_TRUE(Near(image.pixelColor(6, 80), fill)) << image.pixelColor(6, 80).name().toStdString();
        EXPECT_TRUE(Near(image.pixelColor(200, 4), fill));
        EXPECT_TRUE(Near(image.pixelColor(0, 80), border)) << image.pixelColor(0, 80).name().toStdString();
        EXPECT_TRUE(Near(image.pixelColor(200, 159), border));
        // The rounded corners are cut away, for the children too.
        EXPECT_FALSE(card.mask().contains(QPoint(1, 1)));
        // One pixel in from the bottom right corner (399, 159), as (1, 1) is from the top left.
        EXPECT_FALSE(card.mask().contains(QPoint(398, 158)));
        EXPECT_TRUE(card.mask().contains(QPoint(200, 80)));

        // A switch of variant repaints with the other colours.
        registry->SetPreference(variant == ThemePreference::Light ? ThemePreference::Dark : ThemePreference::Light);
        // Looked up after the switch, since the same key now gives another colour. The card is not
        // given the registry again, so it has to notice the change by itself.
        const QColor other = registry->Brush(ResourceKeys::DiffThreadBackground).color();
        EXPECT_TRUE(Near(card.grab().toImage().pixelColor(6, 80), other));
    }
}

} // namespace
} // namespace velmor
