// The suggestion card offscreen: its texts, tooltips and pill, the rating toggles, the
// agent's reason, the buttons each set of actions gives, and editing in place.
#include "App/Controls/Diff/DiffViewTestSupport.h"

#include "App/Controls/Cards/SuggestionCard.h"
#include "App/Controls/Markdown/MarkdownBody.h"
#include "App/Controls/Model/SuggestionItem.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/StyleClass.h"
#include "App/Themes/ResourceKeys.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Checks a suggestion card offscreen, from the item it shows to the callbacks its buttons run.
// SuggestionOf fills a stored suggestion, Actions builds callbacks that append words to the
// fixture's `calls`, and Card puts both into a SuggestionCard. The tests then look up child
// widgets by object name, so renaming a widget in the card breaks them. A test that clicks
// compares `calls` with the strings it expects, in order, and clears the list between cards
// because the fixture is shared by the whole loop.
std::shared_ptr<const SuggestionItem> SuggestionOf(SuggestionCategory category, std::optional<SuggestionReaction> reaction = std::nullopt,
                                                   bool localNote = false, QString rationale = QStringLiteral("It leaks."))
{
    StoredSuggestion stored;
    stored.SourceId = QStringLiteral("agent");
    // The markup in the name is deliberate: the header test expects these tags to appear as typed.
    stored.SourceName = QStringLiteral("<b>Rev</b>");
    stored.Suggestion.Id = QStringLiteral("s1");
    stored.Suggestion.Anchor = ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, 2, 2};
    stored.Suggestion.Category = category;
    stored.Suggestion.Body = QStringLiteral("Close the *file*.");
    stored.Suggestion.Rationale = std::move(rationale);
    stored.Reaction = reaction;
    // Setting Local is what turns the item into a local note. The category stays as it was, but
    // the source line, the tooltip and the dismiss text change, and a PrivateNote label appears.
    if (localNote)
        stored.Local = LocalAnchor{std::nullopt, QStringLiteral("fingerprint")};
    // The key is computed from `stored`, so its fields must be filled in before this line.
    return std::make_shared<SuggestionItem>(SuggestionItem::KeyOf(stored), DiffSide::Right, 2, stored);
}

class SuggestionCardTest : public ::testing::Test
{
protected:
    // React and Dismiss are set in every case, the three posting callbacks only with `posting`;
    // one left empty means its button is not built. The lambdas capture the fixture, so the result
    // must not be called after the test ends. With `editor`, a text edit is created without a
    // parent, so one result can serve only one card: a widget has at most one parent.
    SuggestionCardActions Actions(bool posting, bool editor = false)
    {
        SuggestionCardActions actions;
        actions.React = [this](std::optional<SuggestionReaction> reaction) {
            // A cleared rating arrives as an empty optional and is written as "React none", which
            // keeps it apart from a call that never came.
            calls.append(QStringLiteral("React ") + (reaction ? EnumName(*reaction) : QStringLiteral("none")));
        };
        actions.Dismiss = [this] { calls.append(QStringLiteral("Dismiss")); };
        if (posting) {
            actions.Post = [this] { calls.append(QStringLiteral("Post")); };
            actions.AddToReview = [this] { calls.append(QStringLiteral("AddToReview")); };
            actions.Edit = [this] { calls.append(QStringLiteral("Edit")); };
        }
        if (editor) {
            actions.EditComposer = new QPlainTextEdit;
            actions.EditComposer->setObjectName(QStringLiteral("Editor"));
        }
        return actions;
    }

    // The default state carries "code" as the text the body uses as its suggestion base, and no
    // key being edited. Passing an empty `actions` gives a read-only card, which is different from
    // passing actions with empty callbacks.
    std::unique_ptr<SuggestionCard> Card(std::shared_ptr<const SuggestionItem> item, std::optional<SuggestionCardActions> actions,
                                         InlineCardState state = {true, true, QStringLiteral("code"), std::nullopt})
    {
        auto card = std::make_unique<SuggestionCard>(std::move(item), std::move(state), std::move(actions), *registry);
        card->resize(600, 300);
        return card;
    }

    // Searches the whole subtree and gives null when either the name or the type does not match.
    // With the default type it serves to ask whether a widget exists at all.
    template <typename T = QWidget>
    static T* Find(const QWidget& card, const QString& name)
    {
        return card.findChild<T*>(name);
    }

    // The cards receive this registry by reference. It outlives them because they are locals of
    // the test body, which are destroyed before the fixture's members.
    std::unique_ptr<ResourceRegistry> registry = test::DiffRegistry();
    QStringList calls;
};

TEST_F(SuggestionCardTest, TheHeaderNamesTheSourceAndTheCategory)
{
    struct Case
    {
        const char* Name;
        SuggestionCategory Category;
        bool Local;
        QString Pill;
        QString Source;
        QString Tooltip;
        QString DismissText;
    };
    const QString suggests = QStringLiteral("Only you see this until you post it.");
    const QString local = QStringLiteral("A note on your local changes: it stays on this machine.");
    // The value 42 lies outside the enumeration and must fall back to "Note", just as Other does.
    // The last row reuses Nit with a local anchor, so its pill must still read "Nit" while source,
    // tooltip and dismiss text differ from the row for a plain nit.
    const Case cases[] = {
        {"a bug risk", SuggestionCategory::BugRisk, false, QStringLiteral("Bug risk"), QStringLiteral("<b>Rev</b> suggests"), suggests, QStringLiteral("Dismiss")},
        {"a suggestion", SuggestionCategory::Suggestion, false, QStringLiteral("Suggestion"), QStringLiteral("<b>Rev</b> suggests"), suggests,
         QStringLiteral("Dismiss")},
        {"a test gap", SuggestionCategory::TestGap, false, QStringLiteral("Test gap"), QStringLiteral("<b>Rev</b> suggests"), suggests,
         QStringLiteral("Dismiss")},
        {"a nit", SuggestionCategory::Nit, false, QStringLiteral("Nit"), QStringLiteral("<b>Rev</b> suggests"), suggests, QStringLiteral("Dismiss")},
        {"other", SuggestionCategory::Other, false, QStringLiteral("Note"), QStringLiteral("<b>Rev</b> suggests"), suggests, QStringLiteral("Dismiss")},
        {"a value out of range", static_cast<SuggestionCategory>(42), false, QStringLiteral("Note"), QStringLiteral("<b>Rev</b> suggests"), suggests,
         QStringLiteral("Dismiss")},
        {"a local note", SuggestionCategory::Nit, true, QStringLiteral("Nit"), QStringLiteral("<b>Rev</b> · local note"), local, QStringLiteral("Resolve")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Actions are needed here even though nothing is clicked: a card without them has no
        // DismissLink, and the lookup of its text below would go through a null pointer.
        const auto card = Card(SuggestionOf(c.Category, std::nullopt, c.Local), Actions(false));
        EXPECT_EQ(SuggestionCard::CategoryText(c.Category), c.Pill);
        const auto* pill = Find<Pill>(*card, QStringLiteral("CategoryPill"));
        ASSERT_NE(pill, nullptr);
        EXPECT_EQ(pill->Text(), c.Pill);
        EXPECT_EQ(pill->BorderKey(), ResourceKeys::DiffSuggestionAccent.toString());
        EXPECT_EQ(pill->TextKey(), ResourceKeys::DiffSuggestionAccent.toString());
        const auto* source = Find<QLabel>(*card, QStringLiteral("Source"));
        EXPECT_EQ(source->text(), c.Source);
        // A QLabel left to detect its format would take the tags in the name for rich text and
        // show a bold "Rev". Plain text keeps a source's name from styling the header.
        EXPECT_EQ(source->textFormat(), Qt::PlainText);
        EXPECT_EQ(source->toolTip(), c.Tooltip);
        EXPECT_EQ(Find<QLabel>(*card, QStringLiteral("Glyph"))->text(), QStringLiteral("\u2726"));
        EXPECT_EQ(Find<QAbstractButton>(*card, QStringLiteral("DismissLink"))->text(), c.DismissText);
        // Compares presence with the flag in both directions, so a note that shows up on an
        // ordinary suggestion fails as well as one missing from a local note.
        EXPECT_EQ(Find(*card, QStringLiteral("PrivateNote")) != nullptr, c.Local);
        if (c.Local) {
            EXPECT_EQ(Find<QLabel>(*card, QStringLiteral("PrivateNote"))->text(), QStringLiteral("Private · never sent"));
        }
    }
}

TEST_F(SuggestionCardTest, TheBodyIsTheSuggestedComment)
{
    const auto item = SuggestionOf(SuggestionCategory::Nit);
    const auto card = Card(item, std::nullopt);
    const auto* body = Find<MarkdownBody>(*card, QStringLiteral("Body"));
    ASSERT_NE(body, nullptr);
    // The expected text comes from the model's own ToComment, so this ties the card to that
    // conversion and does not pin the format itself.
    EXPECT_EQ(body->Markdown(), item->Suggestion.Suggestion.ToComment());
    EXPECT_EQ(body->SuggestionBase(), QStringLiteral("code"));
    EXPECT_EQ(card->EstimateRows(), 8);
    EXPECT_EQ(card->objectName(), QStringLiteral("Card:") + item->Id);
}

TEST_F(SuggestionCardTest, ARatingIsSetByItsToggleAndClearedByTheSameToggle)
{
    struct Case
    {
        const char* Name;
        std::optional<SuggestionReaction> Stored;
        bool HelpfulChecked;
        bool NotHelpfulChecked;
        QStringList Calls; // after a click on 👍, then on 👎
    };
    // Both clicks are judged against the stored rating, not against the click before. The last row
    // shows it: with Disliked stored, the first click asks for Liked, yet the second still asks
    // for none, because the card goes on holding Disliked.
    const Case cases[] = {
        {"none yet", std::nullopt, false, false, {QStringLiteral("React Liked"), QStringLiteral("React Disliked")}},
        {"liked", SuggestionReaction::Liked, true, false, {QStringLiteral("React none"), QStringLiteral("React Disliked")}},
        {"disliked", SuggestionReaction::Disliked, false, true, {QStringLiteral("React Liked"), QStringLiteral("React none")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        calls.clear();
        const auto card = Card(SuggestionOf(SuggestionCategory::Nit, c.Stored), Actions(false));
        auto* helpful = Find<QAbstractButton>(*card, QStringLiteral("Helpful"));
        auto* notHelpful = Find<QAbstractButton>(*card, QStringLiteral("NotHelpful"));
        ASSERT_TRUE(helpful && notHelpful);
        EXPECT_EQ(helpful->accessibleName(), QStringLiteral("Helpful"));
        EXPECT_EQ(notHelpful->accessibleName(), QStringLiteral("Not helpful"));
        EXPECT_EQ(helpful->isChecked(), c.HelpfulChecked);
        EXPECT_EQ(notHelpful->isChecked(), c.NotHelpfulChecked);
        QTest::mouseClick(helpful, Qt::LeftButton);
        QTest::mouseClick(notHelpful, Qt::LeftButton);
        EXPECT_EQ(calls, c.Calls);
        // A click never flips a toggle: the next card shows the new rating.
        EXPECT_EQ(helpful->isChecked(), c.HelpfulChecked);
        EXPECT_EQ(notHelpful->isChecked(), c.NotHelpfulChecked);
    }
}

TEST_F(SuggestionCardTest, WhyThisShowsAndHidesTheRationale)
{
    const auto card = Card(SuggestionOf(SuggestionCategory::BugRisk), std::nullopt);
    // isVisible is false for the children of a window that was never shown, so without this the
    // middle step below could not pass.
    card->show();
    auto* why = Find<QAbstractButton>(*card, QStringLiteral("WhyButton"));
    auto* rationale = Find<QLabel>(*card, QStringLiteral("Rationale"));
    ASSERT_TRUE(why && rationale);
    EXPECT_EQ(rationale->text(), QStringLiteral("It leaks."));
    // Each step is checked before its click. The first row is therefore the initial state, the
    // second the state after one click and the third after two; the click that follows the third
    // is not checked.
    const std::pair<QString, bool> steps[] = {{QStringLiteral("Why this?"), false}, {QStringLiteral("Hide why"), true}, {QStringLiteral("Why this?"), false}};
    for (const auto& [text, shown] : steps) {
        EXPECT_EQ(why->text(), text);
        EXPECT_EQ(rationale->isVisible(), shown);
        QTest::mouseClick(why, Qt::LeftButton);
    }
    // With an empty rationale there is nothing to unfold, so the button itself must be missing,
    // not merely disabled.
    const auto without = Card(SuggestionOf(SuggestionCategory::BugRisk, std::nullopt, false, QString()), std::nullopt);
    EXPECT_EQ(Find(*without, QStringLiteral("WhyButton")), nullptr);
}

TEST_F(SuggestionCardTest, TheButtonsAreThoseTheActionsHave)
{
    struct Case
    {
        const char* Name;
        std::optional<SuggestionCardActions> Actions;
        bool Reactions;
        QStringList Buttons;
    };
    // Has neither React nor Dismiss set, yet its row expects the rating toggles and the dismiss
    // link: these depend on actions being given, not on their own callbacks. The test only checks
    // that they exist and does not click them.
    SuggestionCardActions addOnly;
    addOnly.AddToReview = [this] { calls.append(QStringLiteral("AddToReview")); };
    const Case cases[] = {
        {"no actions", std::nullopt, false, {}},
        {"rating and dismissal only", Actions(false), true, {}},
        {"adding only", addOnly, true, {QStringLiteral("Add to review")}},
        {"all", Actions(true), true, {QStringLiteral("Edit before posting"), QStringLiteral("Add to review"), QStringLiteral("Post as comment")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        calls.clear();
        const auto card = Card(SuggestionOf(SuggestionCategory::Nit), c.Actions);
        EXPECT_EQ(Find(*card, QStringLiteral("Helpful")) != nullptr, c.Reactions);
        EXPECT_EQ(Find(*card, QStringLiteral("DismissLink")) != nullptr, c.Reactions);
        QStringList texts;
        QStringList expectedCalls;
        // The order of this list, not the layout, decides the order of `texts` and `calls`. For
        // the row with all actions it gives Edit, AddToReview, Post, matching the button texts in
        // the table.
        for (const auto& [name, call] : {std::pair{QStringLiteral("EditBeforePosting"), QStringLiteral("Edit")},
                                         std::pair{QStringLiteral("AddToReviewButton"), QStringLiteral("AddToReview")},
                                         std::pair{QStringLiteral("PostButton"), QStringLiteral("Post")}}) {
            if (auto* button = Find<QAbstractButton>(*card, name)) {
                texts.append(button->text());
                // Evaluated for every button found, so the primary style must be on the post
                // button and absent from the other two.
                EXPECT_EQ(HasStyleClass(button, QStringLiteral("primary")), name == u"PostButton");
                QTest::mouseClick(button, Qt::LeftButton);
                expectedCalls.append(call);
            }
        }
        EXPECT_EQ(texts, c.Buttons);
        EXPECT_EQ(calls, expectedCalls);
    }
}

TEST_F(SuggestionCardTest, EditingReplacesEverythingButTheHeader)
{
    const auto item = SuggestionOf(SuggestionCategory::Nit);
    // The last part of the state names the item being edited. It equals this item's own id, which
    // is what switches the card to its editor.
    const auto card = Card(item, Actions(true, true), {true, true, std::nullopt, item->Id});
    // The editor was created without a parent, so finding it below the card shows that the card
    // has taken it into its own widget tree.
    EXPECT_NE(Find(*card, QStringLiteral("Editor")), nullptr);
    for (const char* gone : {"Body", "WhyButton", "Rationale", "Helpful", "NotHelpful", "DismissLink", "PostButton", "AddToReviewButton"})
        EXPECT_EQ(Find(*card, QString::fromLatin1(gone)), nullptr) << gone;
    EXPECT_NE(Find(*card, QStringLiteral("Source")), nullptr);
    EXPECT_NE(Find(*card, QStringLiteral("CategoryPill")), nullptr);

    // Another key edits something else: the card is as usual and keeps the editor hidden.
    const auto other = Card(item, Actions(true, true), {true, true, std::nullopt, QStringLiteral("other")});
    EXPECT_NE(Find(*other, QStringLiteral("Body")), nullptr);
    EXPECT_NE(Find(*other, QStringLiteral("PostButton")), nullptr);
}

} // namespace
} // namespace velmor
