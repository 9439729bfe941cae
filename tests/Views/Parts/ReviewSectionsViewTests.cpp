// The review section pages over a real document of the in-memory service: pages switched by
// the section alone, the overview's blocks, the threads page's rows and what their buttons
// run.
#include "App/Agents/SuggestionDelivery.h"
#include "App/Controls/Binding/Bindings.h"
#include "App/Controls/Binding/VirtualItemsHost.h"
#include "App/Controls/Markdown/MarkdownView.h"
#include "App/Controls/Pill.h"
#include "App/Controls/Widgets/ElidedLabel.h"
#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/PullRequestTestSupport.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "App/ViewModels/ReviewCommentsViewModel.h"
#include "App/ViewModels/ReviewSuggestionsViewModel.h"
#include "Views/Parts/CommentComposer.h"
#include "Views/Parts/ReviewSectionsView.h"
#include "common/Await.h"
#include "common/Printers.h"
#include "gui/ThemeTestRegistry.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::DocumentHarness;
using test::PullRequestHarness;

// The author's name serves as both id and display name. With isSystem set, the comment counts as
// written by the service and not by a person.
ReviewComment Said(const QString& id, const QString& author, const QString& text, bool isSystem = false)
{
    return ReviewComment{id, {author, author}, text, {}, isSystem};
}

// The first line on the right side. Anchors count lines from 0 while the view counts from 1, so
// this shows as "a.txt:1".
ThreadAnchor LineOf(const QString& path)
{
    return ThreadAnchor{path, ThreadSide::Right, 0, 0};
}

// Pull request 7 in a shown sections view, its threads given by each test before it opens.
class ReviewSectionsViewTest : public testing::Test
{
protected:
    // The view is bound and shown before any pull request is open. Visibility checks need the
    // shown window, as a widget in a hidden one never reports itself visible.
    ReviewSectionsViewTest()
    {
        SetDataContext(&view, &document);
        view.resize(900, 700);
        view.show();
    }

    // Lets go of the bound document before the members are destroyed. This also covers the tests
    // that bind the view to a further document of the same service.
    ~ReviewSectionsViewTest() override { SetDataContext(&view, nullptr); }

    // Threads, policies and other data of the service must be set before this call, which loads
    // them into the document.
    void Open()
    {
        h.Open(document);
        DocumentHarness::SettleAll();
    }

    // Goes through the command, as the buttons of the window would, and waits until the page has
    // its rows.
    void Show(ReviewSection section)
    {
        document.ShowSectionCommand()->Execute(QVariant::fromValue(section));
        DocumentHarness::SettleAll();
    }

    // Follows object names separated by slashes, as in "ThreadRow:0/Open/Location". Each step
    // searches all descendants of the widget found before, so levels between may be left out. The
    // row comes first because names such as "Open" repeat in every row. Null if a step finds
    // nothing or the last widget is not a T.
    template <typename T = QWidget>
    T* Find(const QString& path) const
    {
        QWidget* current = const_cast<ReviewSectionsView*>(&view);
        for (const QString& name : path.split(u'/')) {
            current = current ? current->findChild<QWidget*>(name) : nullptr;
        }
        return qobject_cast<T*>(current);
    }

    // An elided label gives its full text, not the shortened one on screen. A missing label gives
    // "(missing)", so a list comparison shows which row lacks it and the test does not crash.
    QString TextOf(const QString& path) const
    {
        if (auto* elided = Find<ElidedLabel>(path))
            return elided->Text();
        auto* label = Find<QLabel>(path);
        return label ? label->text() : QStringLiteral("(missing)");
    }

    // The pages shown, by name.
    QStringList ShownPages() const
    {
        // All four pages are asked, so a test that expects one name also proves that the other
        // three are hidden.
        QStringList shown;
        for (QScrollArea* page : {view.OverviewPage(), view.UpdatesPage(), view.CommitsPage(), view.ThreadsPage()}) {
            if (page->isVisible())
                shown.append(page->objectName());
        }
        return shown;
    }

    // Valid only once a pull request is open; before that there is nothing to dereference.
    ReviewCommentsViewModel& Comments() { return *document.PullRequest()->Comments(); }

    // Clicks near the top left corner instead of the centre, which is the default of mouseClick.
    // The assertion leaves only this helper, so after a missing button the test itself goes on.
    void Click(const QString& path)
    {
        auto* button = Find<QPushButton>(path);
        ASSERT_TRUE(button) << path.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
        DocumentHarness::SettleAll();
    }

    // Declared in order of need: the document comes from the harness and the view takes the
    // registry. The view is therefore destroyed first.
    PullRequestHarness h;
    DocumentViewModel& document = h.NewDocument();
    std::unique_ptr<ResourceRegistry> registry = test::RegistryFor(PlatformStyle::Windows);
    ReviewSectionsView view{*registry};
};

TEST_F(ReviewSectionsViewTest, ShowsThePageOfTheSectionOnlyAndSwitchesWithoutRebuilding)
{
    h.Provider->EntryOf(7).Threads = {{QStringLiteral("ta"), LineOf(QStringLiteral("a.txt")), ThreadStatus::Active,
                                       {Said(QStringLiteral("c1"), QStringLiteral("Ann"), QStringLiteral("Why?"))}}};
    EXPECT_EQ(ShownPages(), QStringList()) << "no pull request";
    Open();
    EXPECT_EQ(ShownPages(), QStringList()) << "a pull request opens on its files";

    Show(ReviewSection::Threads);
    EXPECT_EQ(ShownPages(), QStringList{QStringLiteral("ThreadsPage")});
    // The address of the row's widget is kept, as only that can tell the same widget from a new
    // one that looks alike.
    QWidget* const thread = Find(QStringLiteral("ThreadRow:0/Open"));
    ASSERT_TRUE(thread);
    const QList<QWidget*> before = view.findChildren<QWidget*>();

    // Visits each section once and ends on Threads, where the test began, so the rows of that page
    // can be compared. Files has no page here, hence the null name and the empty list.
    const std::pair<ReviewSection, const char*> pages[] = {{ReviewSection::Overview, "OverviewPage"},
                                                           {ReviewSection::Updates, "UpdatesPage"},
                                                           {ReviewSection::Commits, "CommitsPage"},
                                                           {ReviewSection::Files, nullptr},
                                                           {ReviewSection::Threads, "ThreadsPage"}};
    for (const auto& [section, page] : pages) {
        Show(section);
        EXPECT_EQ(ShownPages(), page ? QStringList{QString::fromLatin1(page)} : QStringList()) << page;
    }
    EXPECT_EQ(Find(QStringLiteral("ThreadRow:0/Open")), thread) << "the same row";
    // Only the widgets from before have to be there still. New ones are allowed, because the other
    // pages may make their rows on their first showing.
    const QList<QWidget*> after = view.findChildren<QWidget*>();
    for (QWidget* widget : before)
        EXPECT_TRUE(after.contains(widget)) << widget->objectName().toStdString() << " was made again";
}

TEST_F(ReviewSectionsViewTest, TheOverviewShowsPoliciesOnlyWhenThereAreAny)
{
    struct Case
    {
        const char* Name;
        std::vector<PolicyEvaluation> Policies;
        bool Shown;
    };
    const Case cases[] = {
        {"no policies", {}, false},
        {"a running build", {{QStringLiteral("Build"), PolicyStatus::Running, true}}, true},
    };
    for (const Case& c : cases) {
        // The service is changed first and a new document opened afterwards, since an open
        // document would still hold the policies of the previous case. The view itself is reused
        // and bound to the new document.
        h.Provider->EntryOf(7).Policies = c.Policies;
        h.Provider->EntryOf(7).Reviewers = {{{QStringLiteral("ann"), QStringLiteral("Ann")}, ReviewVote::Approved, true}};
        h.Provider->Offered.Policies = true;
        DocumentViewModel& other = h.NewDocument();
        SetDataContext(&view, &other);
        h.Open(other);
        other.ShowSectionCommand()->Execute(QVariant::fromValue(ReviewSection::Overview));
        DocumentHarness::SettleAll();
        // These headings must show in both cases, which proves that a missing policies heading is
        // not just a page that failed to appear.
        for (const char* heading : {"DescriptionHeading", "ReviewersHeading", "DiscussionHeading"})
            EXPECT_TRUE(Find(QString::fromLatin1(heading))->isVisible()) << c.Name << ": " << heading;
        EXPECT_EQ(Find(QStringLiteral("PoliciesHeading"))->isVisible(), c.Shown) << c.Name;
        // One reviewer who approved and is required fills all three labels of the row. A label
        // that is missing would read "(missing)" here.
        EXPECT_EQ(QStringList({TextOf(QStringLiteral("ReviewerRow:0/Name")), TextOf(QStringLiteral("ReviewerRow:0/VoteText")),
                               TextOf(QStringLiteral("ReviewerRow:0/RequiredText"))}),
                  (QStringList{QStringLiteral("Ann"), QStringLiteral("Approved"), QStringLiteral("Required")}))
            << c.Name;
        if (c.Shown) {
            EXPECT_EQ(TextOf(QStringLiteral("PolicyRow:0/Name")), QStringLiteral("Build"));
            EXPECT_EQ(TextOf(QStringLiteral("PolicyRow:0/Status")), QStringLiteral("Running")) << "the member's name";
        }
    }
}

TEST_F(ReviewSectionsViewTest, TheDiscussionListsPeoplesCommentsAndTheComposerNeedsCommentSupport)
{
    h.Provider->EntryOf(7).PullRequest.Description = QStringLiteral("Makes **every** letter longer.");
    // The first thread has a system comment between two by people, the second has nothing but a
    // system comment. Neither has an anchor, so both belong to the pull request as a whole and not
    // to a line.
    h.Provider->EntryOf(7).Threads = {
        {QStringLiteral("pr1"), std::nullopt, ThreadStatus::Active,
         {Said(QStringLiteral("c1"), QStringLiteral("Ann"), QStringLiteral("Looks good")),
          Said(QStringLiteral("c2"), QStringLiteral("Service"), QStringLiteral("Policy updated"), true),
          Said(QStringLiteral("c3"), QStringLiteral("Bob"), QStringLiteral("Agreed"))}},
        {QStringLiteral("pr-sys"), std::nullopt, ThreadStatus::Active,
         {Said(QStringLiteral("c4"), QStringLiteral("Service"), QStringLiteral("Merged"), true)}},
    };
    // Support for comments decides only whether the composer shows. Everything else in the loop is
    // expected to be the same with and without it.
    for (const bool comments : {true, false}) {
        h.Provider->Offered.Comments = comments;
        DocumentViewModel& other = h.NewDocument();
        SetDataContext(&view, &other);
        h.Open(other);
        other.ShowSectionCommand()->Execute(QVariant::fromValue(ReviewSection::Overview));
        DocumentHarness::SettleAll();
        const std::string label = comments ? "with comments" : "without comments";

        EXPECT_EQ(view.DescriptionText()->Markdown(), QStringLiteral("Makes **every** letter longer.")) << label;
        EXPECT_EQ(view.PullRequestComposer()->isVisible(), comments) << label;
        EXPECT_EQ(view.DiscussionList()->RowCount(), 1) << label << ": a thread of system comments only is left out";
        EXPECT_TRUE(Find(QStringLiteral("DiscussionThread:0"))->isVisible()) << label;
        QStringList shown;
        // The list keeps a row for the system comment too but hides it, so all three rows must
        // exist and only two may be visible.
        for (int row = 0; row < 3; ++row) {
            QWidget* comment = Find(QStringLiteral("DiscussionThread:0/CommentRow:%1").arg(row));
            ASSERT_TRUE(comment) << label << row;
            if (comment->isVisible())
                shown.append(comment->findChild<QLabel*>(QStringLiteral("Author"))->text());
        }
        EXPECT_EQ(shown, (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")})) << label;
        // QRect's bottom() is the last row of pixels inside the rectangle. A comment at y 0 with
        // height 40 has bottom 39, so the next one starts at 40, and any gap left for the hidden
        // comment would break the equality.
        EXPECT_EQ(Find(QStringLiteral("DiscussionThread:0/CommentRow:2"))->y(), Find(QStringLiteral("DiscussionThread:0/CommentRow:0"))->geometry().bottom() + 1)
            << label << ": the system comment between them takes no room";
    }
}

TEST_F(ReviewSectionsViewTest, UpdatesAndCommitsListTheirRows)
{
    Open();
    Show(ReviewSection::Updates);
    // The newest update comes first, so of three iterations card 0 is the third and card 2 the
    // first.
    EXPECT_EQ(TextOf(QStringLiteral("UpdateCard:0/Title")), QStringLiteral("Iteration 3"));
    EXPECT_EQ(TextOf(QStringLiteral("UpdateCard:2/Title")), QStringLiteral("Iteration 1"));
    EXPECT_EQ(TextOf(QStringLiteral("UpdateCard:0/Description")), document.Updates().front().Description);

    Show(ReviewSection::Commits);
    // Commits are listed newest first as well. The count is asserted so that the loop below covers
    // the whole list.
    ASSERT_EQ(document.Commits()->Count(), 3);
    QStringList subjects;
    for (int row = 0; row < 3; ++row)
        subjects.append(TextOf(QStringLiteral("CommitRow:%1/Subject").arg(row)));
    EXPECT_EQ(subjects, (QStringList{QStringLiteral("iteration 3"), QStringLiteral("iteration 2"), QStringLiteral("iteration 1")}));
    // Row 0 is the newest commit, which is the last of the three sources. Its short id is the
    // first eight characters of the full one.
    EXPECT_EQ(TextOf(QStringLiteral("CommitRow:0/ShortId")), h.Sources[2].left(8));
}

TEST_F(ReviewSectionsViewTest, ThreadRowsShowEitherPillOrBothOrNone)
{
    // The four threads cover the four combinations. A thread is outdated when its file is not in
    // the pull request, as with gone.txt and old.txt, and unresolved while its status is Active.
    // They are given out of order to show that the rows are sorted.
    h.Provider->EntryOf(7).Threads = {
        {QStringLiteral("gone"), LineOf(QStringLiteral("gone.txt")), ThreadStatus::Active,
         {Said(QStringLiteral("c1"), QStringLiteral("Ann"), QStringLiteral("Still needed?"))}},
        {QStringLiteral("done"), LineOf(QStringLiteral("a.txt")), ThreadStatus::Resolved,
         {Said(QStringLiteral("c2"), QStringLiteral("Bob"), QStringLiteral("Fixed"))}},
        {QStringLiteral("old"), LineOf(QStringLiteral("old.txt")), ThreadStatus::Resolved,
         {Said(QStringLiteral("c3"), QStringLiteral("Cy"), QStringLiteral("Gone now"))}},
        {QStringLiteral("open"), LineOf(QStringLiteral("b.txt")), ThreadStatus::Active,
         {Said(QStringLiteral("c4"), QStringLiteral("Dee"), QStringLiteral("A long question that goes on and on ") + QString(200, u'x'))}},
    };
    // Made narrow so that the excerpt with 200 extra letters cannot fit on its line.
    view.resize(500, 700);
    Open();
    Show(ReviewSection::Threads);

    QStringList rows;
    for (int row = 0; row < 4; ++row) {
        const QString path = QStringLiteral("ThreadRow:%1/Open/").arg(row);
        // Each row becomes its location and two marks: the open thread on b.txt has no outdated
        // pill but an unresolved one, so it reads "b.txt:1 - Unresolved".
        rows.append(QStringList{TextOf(path + QStringLiteral("Location")), Find(path + QStringLiteral("OutdatedPill"))->isVisible() ? "Outdated" : "-",
                                Find(path + QStringLiteral("UnresolvedPill"))->isVisible() ? "Unresolved" : "-"}
                        .join(u' '));
    }
    // The view model sorts the threads by location.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("a.txt:1 - -"), QStringLiteral("b.txt:1 - Unresolved"), QStringLiteral("gone.txt:1 Outdated Unresolved"),
                                 QStringLiteral("old.txt:1 Outdated -")}));
    // Row 1 is the thread on b.txt, the one with the long question. Comparing its height with the
    // short excerpt of row 0 proves that the text was cut and did not wrap.
    auto* excerpt = Find<ElidedLabel>(QStringLiteral("ThreadRow:1/Open/Excerpt"));
    EXPECT_TRUE(excerpt->DisplayedText().endsWith(u'\u2026')) << "a long excerpt is cut on its line";
    EXPECT_EQ(excerpt->height(), Find<ElidedLabel>(QStringLiteral("ThreadRow:0/Open/Excerpt"))->height());
}

TEST_F(ReviewSectionsViewTest, ALongThreadListHasRowsNearTheViewOnlyAndACardOpensTheThreadItShowsNow)
{
    std::vector<ReviewThread> threads;
    for (int line = 0; line < 80; ++line)
        threads.push_back({QStringLiteral("t%1").arg(line), ThreadAnchor{QStringLiteral("a.txt"), ThreadSide::Right, line, line}, ThreadStatus::Active,
                           {Said(QStringLiteral("c%1").arg(line), QStringLiteral("Ann"), QStringLiteral("Line %1?").arg(line))}});
    h.Provider->EntryOf(7).Threads = threads;
    Open();
    Show(ReviewSection::Threads);
    ASSERT_EQ(view.ThreadList()->RowCount(), 80);
    // The list counts 80 rows but has widgets only for those near the visible part. Finding the
    // first and not the last shows that the count does not come from widgets.
    EXPECT_TRUE(Find(QStringLiteral("ThreadRow:0/Open")));
    EXPECT_FALSE(Find(QStringLiteral("ThreadRow:79"))) << "no view far below the page";

    QScrollBar* scroll = view.ThreadsPage()->verticalScrollBar();
    // Scrolls by half a page and settles each time, so the row widgets are reused for one thread
    // after another on the way down. The maximum is read again in each round because it can change
    // as rows are laid out.
    for (int value = 0; value < scroll->maximum(); value += view.ThreadsPage()->viewport()->height() / 2) {
        scroll->setValue(value);
        DocumentHarness::SettleAll();
    }
    scroll->setValue(scroll->maximum());
    DocumentHarness::SettleAll();
    EXPECT_FALSE(Find(QStringLiteral("ThreadRow:0"))) << "no view far above the page";
    // The location is read from the card rather than assumed, and the click below is checked
    // against what the card says.
    const QString location = TextOf(QStringLiteral("ThreadRow:79/Open/Location"));
    ASSERT_TRUE(location.startsWith(QStringLiteral("a.txt:"))) << location.toStdString();

    // The card's view showed other threads before; it opens the one it shows now.
    Click(QStringLiteral("ThreadRow:79/Open"));
    EXPECT_TRUE(document.IsFilesSection());
    ASSERT_EQ(document.DiffPath(), QStringLiteral("a.txt"));
    // The first click already made a.txt the shown file. Going back and clicking once more makes
    // it possible to count the reveal that this click alone asks for, as the spy is created just
    // before it.
    Show(ReviewSection::Threads);
    QSignalSpy reveals(&document, &DocumentViewModel::RevealRequested);
    Click(QStringLiteral("ThreadRow:79/Open"));
    ASSERT_EQ(reveals.size(), 1);
    // The second argument of the signal is the line counted from 0. "a.txt:" has six characters,
    // so mid(6) leaves the line number of the card: for "a.txt:80" that is 80, and the signal must
    // carry 79.
    EXPECT_EQ(reveals[0][1].toInt() + 1, location.mid(6).toInt()) << location.toStdString();
}

// A draft on the shown comparison, one made on iteration 1 and one on the pull request;
// an agent's suggestion on the shown iteration and one on iteration 2.
class ReviewSectionsRowsTest : public ReviewSectionsViewTest
{
protected:
    ReviewSectionsRowsTest()
    {
        h.Provider->EntryOf(7).Threads = {{QStringLiteral("ta"), LineOf(QStringLiteral("a.txt")), ThreadStatus::Active,
                                           {Said(QStringLiteral("c1"), QStringLiteral("Ann"), QStringLiteral("Why?"))}}};
        // Must come after the threads are given and before the drafts, since Comments() needs an
        // open pull request.
        Open();
        // DraftThread only builds a draft, so its iteration can still be changed below. Nothing is
        // listed until SetDrafts stores all three together.
        CommentDraft shown = Comments().DraftThread(LineOf(QStringLiteral("a.txt")), QStringLiteral("Shown here"));
        CommentDraft earlier = Comments().DraftThread(LineOf(QStringLiteral("a.txt")), QStringLiteral("Made earlier"));
        // Moves this draft away from the comparison shown, which is what makes its row name the
        // iteration.
        earlier.Iteration = 1;
        // Without an anchor the draft belongs to the pull request itself, so it has no place in a
        // file to open.
        const CommentDraft overall = Comments().DraftThread(std::nullopt, QStringLiteral("Overall"));
        Await(Comments().SetDrafts({shown, earlier, overall}));
        StoredSuggestion here = test::SuggestionOnA(QStringLiteral("s1"));
        StoredSuggestion before = test::SuggestionOnA(QStringLiteral("s2"));
        // Both suggestions have the same text, so the iteration is the only thing that tells their
        // rows apart in the tests.
        before.Iteration = 2;
        document.TakeSuggestions(
            SuggestionDelivery{document.ReviewKey().value_or(QString()), QStringLiteral("agent"), QStringLiteral("Review Bot"), {here, before}});
        DocumentHarness::SettleAll();
        // Ends on the threads page, where the tests of this class expect to start with their rows
        // in place.
        Show(ReviewSection::Threads);
    }

    // Each row of a list as "excerpt" or "excerpt (iterations)" while it shows where it was made.
    QStringList Rows(const char* kind, int count) const
    {
        // The kind is the start of the row's object name, "DraftRow" or "SuggestionRow". The count
        // must not exceed the rows that exist, as the label with the iterations is used without a
        // null check. A draft made on iteration 1 reads "Made earlier (Iteration 1)".
        QStringList rows;
        for (int row = 0; row < count; ++row) {
            const QString path = QStringLiteral("%1:%2/Open/").arg(QString::fromLatin1(kind)).arg(row);
            const auto* elsewhere = Find<QLabel>(path + QStringLiteral("ComparisonText"));
            rows.append(TextOf(path + QStringLiteral("Excerpt")) + (elsewhere->isVisible() ? QStringLiteral(" (%1)").arg(elsewhere->text()) : QString()));
        }
        return rows;
    }
};

TEST_F(ReviewSectionsRowsTest, ShowTheIterationsOfWhatWasMadeElsewhereOnly)
{
    // Asserted first because Rows relies on these counts.
    ASSERT_EQ(view.PendingList()->RowCount(), 3);
    ASSERT_EQ(view.SuggestionList()->RowCount(), 2);
    // The draft on the whole pull request is tied to no comparison, so it shows no iteration, just
    // like the one made on the comparison shown.
    EXPECT_EQ(Rows("DraftRow", 3), (QStringList{QStringLiteral("Shown here"), QStringLiteral("Made earlier (Iteration 1)"), QStringLiteral("Overall")}));
    EXPECT_EQ(Rows("SuggestionRow", 2), (QStringList{QStringLiteral("Check the letter."), QStringLiteral("Check the letter. (Iteration 2)")}));
    EXPECT_EQ(Find<Pill>(QStringLiteral("DraftRow:0/Open/PendingPill"))->Text(), QStringLiteral("Pending"));
    EXPECT_EQ(Find<Pill>(QStringLiteral("SuggestionRow:0/Open/CategoryPill"))->Text(), QStringLiteral("Bug risk"));
    EXPECT_EQ(view.SuggestionsHeading()->text(), document.PullRequest()->Suggestions()->Heading());
    EXPECT_TRUE(view.SuggestionsHeading()->isVisible());
}

TEST_F(ReviewSectionsRowsTest, SideButtonsRunTheirOwnCommandAndCardsOpenTheirItem)
{
    // The Dismiss button shares its row with the card. If its click also reached the card, the
    // document would leave the threads page, so staying there is what proves that only one command
    // ran.
    Click(QStringLiteral("SuggestionRow:0/Dismiss"));
    EXPECT_TRUE(document.IsThreadsSection()) << "the card's open command did not run";
    EXPECT_EQ(document.PullRequest()->Suggestions()->OpenCount(), 1);
    // The rows move up after a dismissal: row 0 is now the suggestion made on iteration 2.
    EXPECT_EQ(Rows("SuggestionRow", 1), QStringList{QStringLiteral("Check the letter. (Iteration 2)")});

    // Removes the middle draft, after which row 1 is "Overall". The next click depends on that, as
    // it opens row 1 and expects the overview.
    Click(QStringLiteral("DraftRow:1/Discard"));
    EXPECT_TRUE(document.IsThreadsSection());
    EXPECT_EQ(Rows("DraftRow", 2), (QStringList{QStringLiteral("Shown here"), QStringLiteral("Overall")}));

    Click(QStringLiteral("DraftRow:1/Open"));
    EXPECT_TRUE(document.IsOverviewSection()) << "a draft on the pull request opens the overview";
    // Opening a card leaves the threads page, so the test has to return to it before it can click
    // another row there.
    Show(ReviewSection::Threads);
    Click(QStringLiteral("ThreadRow:0/Open"));
    EXPECT_TRUE(document.IsFilesSection());
    EXPECT_EQ(document.DiffPath(), QStringLiteral("a.txt"));

    Show(ReviewSection::Threads);
    // One suggestion is still open at this point. Dismissing it empties the list, and the whole
    // block has to go with it, not just the rows.
    Click(QStringLiteral("DismissAllButton"));
    EXPECT_FALSE(view.SuggestionList()->isVisible()) << "no open suggestion hides the block";
    EXPECT_FALSE(Find(QStringLiteral("SuggestionsBlock"))->isVisible());
}

} // namespace
} // namespace velmor
