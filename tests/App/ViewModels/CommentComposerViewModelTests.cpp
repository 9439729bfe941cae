/*
 * Checks the comment box behind reviews: its texts per kind, the formatting commands, the mention
 * popup, and posting. A Recorder supplies the setup and notes what the composer hands to its
 * actions, so tests compare both the visible text and what was sent. Mentions have two forms,
 * "@Name" while editing and "<@id>" when sent, and the tests follow the way between them. Caret
 * and selection are set after the text, since positions refer to the text in place.
 */
#include "App/ViewModels/CommentComposerViewModel.h"

#include "common/Await.h"

#include <QCoroTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

const ReviewIdentity Ada{QStringLiteral("ada"), QStringLiteral("Ada Lovelace")};
const ReviewIdentity Alan{QStringLiteral("aturing"), QStringLiteral("Alan Turing")};
const ReviewIdentity Dev{QStringLiteral("dev"), QStringLiteral("dev")};
// This name begins with the whole of the previous one, which lets a test tell a longest-first
// replacement from a careless one.
const ReviewIdentity Devin{QStringLiteral("dv"), QStringLiteral("dev in")};

// Uses the id and not the name, so Alan becomes <@aturing>.
QString Mention(const ReviewIdentity& identity)
{
    return QStringLiteral("<@") + identity.Id + QLatin1Char('>');
}

// A setup whose actions record what they were given.
struct Recorder
{
    QStringList Posted;
    QStringList Added;
    QStringList Persisted;
    int Closed = 0;
    // Looked up when a post runs, so a test may change it after Setup as well.
    bool PostResult = true;

    // The actions capture this recorder, so it has to outlive the composers built from the setup.
    ComposerSetup Setup(ComposerKind kind, QString initialText = {}, std::vector<ReviewIdentity> candidates = {Ada, Alan})
    {
        ComposerSetup setup;
        setup.Kind = kind;
        setup.Post = [this](QString text) -> QCoro::Task<bool> {
            Posted.append(text);
            co_return PostResult;
        };
        setup.FormatMention = Mention;
        setup.InitialText = std::move(initialText);
        // Two lines, so that the suggestion cases also cover a line break inside the inserted
        // code.
        setup.AnchoredText = QStringLiteral("int a;\nint b;");
        setup.CanSuggest = true;
        setup.MentionCandidates = std::move(candidates);
        setup.AddToReview = [this](QString text) { Added.append(text); };
        setup.Persist = [this](QString text) { Persisted.append(text); };
        setup.Closed = [this] { ++Closed; };
        return setup;
    }
};

// The two ends are passed on as given; the table below uses reversed and out-of-range ones on
// purpose.
void Select(CommentComposerViewModel& composer, int start, int end)
{
    composer.SetSelectionStart(start);
    composer.SetSelectionEnd(end);
}

TEST(CommentComposerViewModelTest, EachKindHasItsTextsAndExpansionRules)
{
    struct Row
    {
        ComposerKind Kind;
        QString Placeholder;
        QString PostText;
        bool CanCancel;
        // Concerns a composer without text. With an initial text every kind starts expanded, as
        // the end of the loop checks.
        bool StartsExpandedEmpty;
        bool ExpandedAfterPosting;
    };
    // Reply is the one kind that starts collapsed and collapses again after posting; PullRequest
    // is the one that cannot be cancelled.
    const Row rows[] = {
        {ComposerKind::NewThread, QStringLiteral("Leave a comment"), QStringLiteral("Comment"), true, true, true},
        {ComposerKind::Reply, QStringLiteral("Reply\u2026"), QStringLiteral("Reply"), true, false, false},
        {ComposerKind::PullRequest, QStringLiteral("Add to the discussion\u2026"), QStringLiteral("Comment"), false, true, true},
        {ComposerKind::Edit, QStringLiteral("Leave a comment"), QStringLiteral("Save"), true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(EnumName(row.Kind).toStdString());
        Recorder recorder;
        CommentComposerViewModel composer(recorder.Setup(row.Kind));
        EXPECT_EQ(composer.Placeholder(), row.Placeholder);
        EXPECT_EQ(composer.PostText(), row.PostText);
        EXPECT_EQ(composer.CanCancel(), row.CanCancel);
        EXPECT_EQ(composer.IsExpanded(), row.StartsExpandedEmpty);
        EXPECT_EQ(composer.PostHint(), QStringLiteral("Ctrl+Enter"));

        // Text opens a collapsed Reply, so the next check means something for that kind.
        composer.SetText(QStringLiteral("x"));
        EXPECT_TRUE(composer.IsExpanded());
        Await(composer.PostAsync());
        EXPECT_EQ(composer.IsExpanded(), row.ExpandedAfterPosting);
        // One empty entry: a post that went through stores the empty text, and typing "x" had
        // stored nothing by then.
        EXPECT_EQ(recorder.Persisted, QStringList{QString()});
        EXPECT_EQ(recorder.Closed, 1);

        CommentComposerViewModel withText(recorder.Setup(row.Kind, QStringLiteral("kept")));
        EXPECT_TRUE(withText.IsExpanded());
        EXPECT_EQ(withText.Text(), QStringLiteral("kept"));
    }
    Recorder recorder;
    // The default style gives "Ctrl+Enter" in the loop above; only the hint is compared for the
    // other one.
    ComposerSetup mac = recorder.Setup(ComposerKind::NewThread);
    mac.Style = PlatformStyle::Mac;
    EXPECT_EQ(CommentComposerViewModel(mac).PostHint(), QStringLiteral("\u2318\u21b5"));
}

// Each operation works on the selection after putting its ends in order and within the text: 99
// and 2 on "a word" become 2 to 6. Afterwards the inserted or wrapped text is selected without its
// markers, so typing replaces it. For "ab" with the caret at 1, "a**bold**b" selects 3 to 7, the
// word "bold".
TEST(CommentComposerViewModelTest, TextOperationsReplaceTheClampedSelectionAndSelectWhatTheyInserted)
{
    struct Row
    {
        const char* Name;
        QString Text;
        int Start;
        int End;
        // Points to the getter of a command, so one loop can run them all.
        Command* (CommentComposerViewModel::*Operation)();
        QString Expected;
        int ExpectedStart;
        int ExpectedEnd;
    };
    using C = CommentComposerViewModel;
    // The list command widens the start to the beginning of its line but not the end: in "x\nab"
    // with the caret at 3, "a" becomes "- a" and the caret lands at 5. A line that already has a
    // dash is left alone. Suggesting after "see" adds a line break first, so the code begins at 4
    // + 14 = 18 and ends 13 characters later, at 31. A mention adds a space only after a letter.
    const Row rows[] = {
        {"bold without selection", QStringLiteral("ab"), 1, 1, &C::BoldCommand, QStringLiteral("a**bold**b"), 3, 7},
        {"bold on a word", QStringLiteral("a word"), 2, 6, &C::BoldCommand, QStringLiteral("a **word**"), 4, 8},
        {"italic reversed and past the end", QStringLiteral("a word"), 99, 2, &C::ItalicCommand, QStringLiteral("a _word_"), 3, 7},
        {"code on a word", QStringLiteral("x y"), -4, 1, &C::CodeCommand, QStringLiteral("`x` y"), 1, 2},
        {"code over two lines", QStringLiteral("a\nb"), 0, 3, &C::CodeCommand, QStringLiteral("```\na\nb\n```"), 4, 7},
        {"code without selection", QString(), 0, 0, &C::CodeCommand, QStringLiteral("`code`"), 1, 5},
        {"list over three lines", QStringLiteral("one\n- two\nthree"), 1, 15, &C::ListCommand,
         QStringLiteral("- one\n- two\n- three"), 19, 19},
        {"list from the middle of a line", QStringLiteral("x\nab"), 3, 3, &C::ListCommand, QStringLiteral("x\n- ab"), 5, 5},
        {"suggest after a word", QStringLiteral("see"), 3, 3, &C::SuggestCommand,
         QStringLiteral("see\n```suggestion\nint a;\nint b;\n```\n"), 18, 31},
        {"suggest at the start", QString(), 0, 0, &C::SuggestCommand, QStringLiteral("```suggestion\nint a;\nint b;\n```\n"), 14, 27},
        {"mention at the start", QString(), 0, 0, &C::MentionCommand, QStringLiteral("@"), 1, 1},
        {"mention after a letter", QStringLiteral("hi"), 2, 2, &C::MentionCommand, QStringLiteral("hi @"), 4, 4},
        {"mention after a space", QStringLiteral("hi "), 3, 3, &C::MentionCommand, QStringLiteral("hi @"), 4, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        Recorder recorder;
        CommentComposerViewModel composer(recorder.Setup(ComposerKind::NewThread, row.Text));
        Select(composer, row.Start, row.End);
        (composer.*row.Operation)()->Execute();
        EXPECT_EQ(composer.Text(), row.Expected);
        EXPECT_EQ(composer.SelectionStart(), row.ExpectedStart);
        EXPECT_EQ(composer.SelectionEnd(), row.ExpectedEnd);
    }
}

TEST(CommentComposerViewModelTest, SuggestionsNeedAnchoredTextAndSupport)
{
    Recorder recorder;
    ComposerSetup withoutText = recorder.Setup(ComposerKind::NewThread, QStringLiteral("x"));
    // No anchored text is a separate case from a service without support; either one alone must
    // turn suggestions off.
    withoutText.AnchoredText.reset();
    ComposerSetup unsupported = recorder.Setup(ComposerKind::NewThread, QStringLiteral("x"));
    unsupported.CanSuggest = false;
    for (const ComposerSetup& setup : {withoutText, unsupported}) {
        CommentComposerViewModel composer(setup);
        EXPECT_FALSE(composer.CanSuggest());
        // Runs the command even though it is not offered, to show that the text stays untouched.
        composer.SuggestCommand()->Execute();
        EXPECT_EQ(composer.Text(), QStringLiteral("x"));
    }
}

TEST(CommentComposerViewModelTest, AnAtStartingAWordOffersAtMostEightPeopleByNameOrIdIgnoringCase)
{
    std::vector<ReviewIdentity> many;
    for (int i = 0; i < 10; ++i)
        many.push_back({QStringLiteral("user%1").arg(i), QStringLiteral("Rosalind %1").arg(i)});
    // Matches through its id and not its name, and sits last, beyond the cap of eight.
    many.push_back({QStringLiteral("rox"), QStringLiteral("Someone")});
    Recorder recorder;
    CommentComposerViewModel composer(recorder.Setup(ComposerKind::NewThread, {}, many));

    // The @ follows a line break and the query is in capitals. Eleven people match "ro", ten by
    // name and one by id, and the first eight are offered.
    composer.SetText(QStringLiteral("hi\n@RO"));
    composer.SetSelectionEnd(6);
    ASSERT_TRUE(composer.IsMentionOpen());
    EXPECT_EQ(composer.MentionMatches().size(), 8u);
    EXPECT_EQ(composer.SelectedMention(), many[0]);

    // Also six characters long, so the caret at 6 is still at the end of the query.
    composer.SetText(QStringLiteral("hi @ro"));
    EXPECT_EQ(composer.MentionMatches().size(), 8u);
    composer.SetText(QStringLiteral("hi @rox"));
    composer.SetSelectionEnd(7);
    EXPECT_EQ(composer.MentionMatches(), std::vector<ReviewIdentity>{many[10]});

    // The @ follows a letter, as in a mail address, so it starts no mention.
    composer.SetText(QStringLiteral("hi@ro"));
    composer.SetSelectionEnd(5);
    EXPECT_FALSE(composer.IsMentionOpen());
    EXPECT_EQ(composer.SelectedMention(), many[10]) << "closing the popup keeps the selection";

    composer.SetText(QStringLiteral("@ro x"));
    EXPECT_FALSE(composer.IsMentionOpen()) << "a space before the caret ends the mention";
}

TEST(CommentComposerViewModelTest, PickingAndMovingAMentionThenPostingSendsTheServiceForm)
{
    Recorder recorder;
    CommentComposerViewModel composer(recorder.Setup(ComposerKind::NewThread));
    // Without an @ before the caret there is nothing to replace, so the pick does nothing.
    composer.PickMention(Ada);
    EXPECT_EQ(composer.Text(), QString()) << "nothing is being typed";

    composer.SetText(QStringLiteral("ask @a now"));
    // The caret sits right after "@a"; the rest of the text is not part of the query.
    composer.SetSelectionEnd(6);
    EXPECT_EQ(composer.MentionMatches(), (std::vector<ReviewIdentity>{Ada, Alan}));
    // Moving wraps at both ends of the two matches: down from Alan leads to Ada, and up from Ada
    // back to Alan.
    composer.MoveMention(1);
    EXPECT_EQ(composer.SelectedMention(), Alan);
    composer.MoveMention(1);
    EXPECT_EQ(composer.SelectedMention(), Ada);
    composer.MoveMention(-1);
    EXPECT_EQ(composer.SelectedMention(), Alan);

    // An empty value means the selected person. "@a" gives way to "@Alan Turing " with a space of
    // its own, so two spaces stand before "now" and the caret is at 4 + 13 = 17.
    composer.PickMention(QVariant());
    EXPECT_EQ(composer.Text(), QStringLiteral("ask @Alan Turing  now"));
    EXPECT_EQ(composer.SelectionEnd(), 17);
    EXPECT_FALSE(composer.IsMentionOpen());

    Await(composer.PostAsync());
    // Both spaces survive; just the mention changes its form.
    EXPECT_EQ(recorder.Posted, QStringList{QStringLiteral("ask <@aturing>  now")});
}

TEST(CommentComposerViewModelTest, MentionsNeedABoundaryBothWhenReadAndWhenSent)
{
    Recorder recorder;
    const std::vector<ReviewIdentity> people{Dev, Devin};
    // A letter or a hyphen right after the mention keeps it from being read, so the second and
    // third stay in service form while the first becomes "@dev".
    CommentComposerViewModel composer(recorder.Setup(ComposerKind::Edit, QStringLiteral("<@dev> and <@dev>s and <@dev>-x"), people));
    EXPECT_EQ(composer.Text(), QStringLiteral("@dev and <@dev>s and <@dev>-x"));

    // With "dev" remembered, "@devops" is someone else's handle, not dev's mention.
    composer.SetText(QStringLiteral("@dev, @devops, @dev in"));
    composer.SetSelectionEnd(0);
    // Devin is a candidate but has not been picked, so "@dev in" still means dev followed by a
    // word.
    EXPECT_EQ(composer.ServiceText(), QStringLiteral("<@dev>, @devops, <@dev> in"));

    // Once "dev in" is picked too, the longer name is replaced first.
    composer.SetText(composer.Text() + QStringLiteral(" @dev"));
    composer.SetSelectionEnd(static_cast<int>(composer.Text().size()));
    // Completes the "@dev" just added. Now both places that read "@dev in" become <@dv>, including
    // the earlier one, and the space that the pick leaves at the end is trimmed.
    composer.PickMention(Devin);
    EXPECT_EQ(composer.ServiceText(), QStringLiteral("<@dev>, @devops, <@dv> <@dv>"));
}

TEST(CommentComposerViewModelTest, PostingBlocksItselfAndKeepsEverythingWhenItDidNotGoThrough)
{
    Recorder recorder;
    recorder.PostResult = false;
    CommentComposerViewModel composer(recorder.Setup(ComposerKind::NewThread));
    // Spaces and line breaks alone do not count as text, so neither way of sending is open.
    composer.SetText(QStringLiteral("  \n "));
    EXPECT_FALSE(composer.CanSubmit());
    EXPECT_FALSE(composer.PostCommand()->CanExecute());
    EXPECT_FALSE(composer.AddToReviewCommand()->CanExecute());

    composer.SetText(QStringLiteral(" hello "));
    EXPECT_TRUE(composer.PostCommand()->CanExecute());
    composer.SetIsPreview(true);
    Await(composer.PostAsync());
    // The sent text is trimmed, while the box keeps what was typed, spaces included, because the
    // post did not go through.
    EXPECT_EQ(recorder.Posted, QStringList{QStringLiteral("hello")});
    EXPECT_EQ(composer.Text(), QStringLiteral(" hello "));
    EXPECT_TRUE(composer.IsPreview());
    EXPECT_EQ(recorder.Closed, 0);
    EXPECT_FALSE(composer.IsBusy());

    // This path returns no result to wait for: it hands the text over, then clears the box, leaves
    // the preview and closes.
    composer.AddToReview();
    EXPECT_EQ(recorder.Added, QStringList{QStringLiteral("hello")});
    EXPECT_EQ(composer.Text(), QString());
    EXPECT_FALSE(composer.IsPreview());
    EXPECT_EQ(recorder.Closed, 1);
}

TEST(CommentComposerViewModelTest, ThePostCommandCannotRunAgainWhileAPostIsUnderWay)
{
    int posts = 0;
    // Sets just the kind and the post action, so posting must cope with the other actions being
    // empty.
    ComposerSetup setup;
    setup.Kind = ComposerKind::Reply;
    setup.Post = [&posts](QString) -> QCoro::Task<bool> {
        ++posts;
        QTimer timer;
        timer.start(1);
        // Suspends the post until the timer fires, which leaves a moment in which the test can
        // look at the busy state.
        co_await timer;
        co_return true;
    };
    CommentComposerViewModel composer(setup);
    composer.SetText(QStringLiteral("x"));
    // The task starts at once and runs up to its first suspension, so the composer is busy before
    // anyone awaits it.
    QCoro::Task<> first = composer.PostAsync();
    EXPECT_TRUE(composer.IsBusy());
    EXPECT_FALSE(composer.PostCommand()->CanExecute());
    // Must be ignored while busy; otherwise the counter would reach 2.
    composer.PostCommand()->Execute();
    Await(std::move(first));
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(composer.IsExpanded());
}

} // namespace
} // namespace velmor
