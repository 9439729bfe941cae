// The inbox page over the real inbox model, with fake hosting services and a manual clock,
// shown offscreen.
#include "InboxViewHarness.h"

namespace velmor {
namespace {

using test::FakePullRequestProvider;
using test::InboxViewTest;

// `fill` painted over the opaque `below`.
QColor Over(const QColor& fill, const QColor& below)
{
    // Each channel is weighted by the fill's alpha: at alpha 0.25, 200 over 100 gives 50 + 75 =
    // 125. The result is opaque.
    const double alpha = fill.alphaF();
    const auto mix = [alpha](int top, int bottom) { return qRound(top * alpha + bottom * (1 - alpha)); };
    return QColor(mix(fill.red(), below.red()), mix(fill.green(), below.green()), mix(fill.blue(), below.blue()));
}

// Without accounts the empty text explains how to add one, but only in a section that depends on
// accounts; recently viewed shows the plain text instead.
TEST_F(InboxViewTest, WithoutAccountsTheSidebarSaysNoneYetAndTheBodyPointsToTheSettings)
{
    // Rebuild suffices here, as there is no account to fetch anything from.
    m_inbox->Rebuild();
    test::Settle();
    EXPECT_TRUE(Named(QStringLiteral("AccountsEmpty"))->isVisible());
    EXPECT_FALSE(Named(QStringLiteral("MentionsNav"))->isVisible());
    auto* empty = Named<QLabel>(QStringLiteral("EmptyText"));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), QStringLiteral("No accounts yet. Add one in Settings, or open a pull request from a clone once (velmor pr) "
                                            "and its account is added here."));
    EXPECT_TRUE(Named<QPushButton>(QStringLiteral("NeedsMyReviewNav"))->isChecked());

    // `empty` is looked up once and read again after the click, so the label must survive the
    // change of section.
    QTest::mouseClick(Named(QStringLiteral("RecentlyViewedNav")), Qt::LeftButton);
    test::Settle();
    EXPECT_EQ(empty->text(), QStringLiteral("Nothing here."));
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(Named<QLabel>(QStringLiteral("InboxTitle"))->text(), QStringLiteral("Recently viewed"));
    // Exactly one entry may be checked. The string_view makes the comparison go by content, where
    // two char pointers would be compared by address.
    for (const char* name : {"NeedsMyReviewNav", "WaitingOnAuthorNav", "CreatedByMeNav", "MentionsNav", "RecentlyViewedNav"})
        EXPECT_EQ(Named<QPushButton>(QString::fromLatin1(name))->isChecked(), std::string_view(name) == "RecentlyViewedNav") << name;
    // This entry carries no count at all, not even a hidden one. Named would fail the test on
    // finding nothing, so the search is made directly.
    EXPECT_TRUE(Named(QStringLiteral("RecentlyViewedNav"))->findChildren<QLabel*>(QStringLiteral("SectionCount")).isEmpty());
}

TEST_F(InboxViewTest, TheAccountsAreListedWithTheirProjects)
{
    m_settings.Accounts = {Account(QStringLiteral("octo")), Account(QStringLiteral("ops"))};
    // The projects are deliberately not in alphabetical order, so the check below also shows that
    // the order of the settings is kept.
    m_settings.Accounts[1].Projects = {QStringLiteral("Web"), QStringLiteral("Api")};
    m_inbox->Rebuild();
    test::Settle();
    EXPECT_FALSE(Named(QStringLiteral("AccountsEmpty"))->isVisible());
    QStringList texts;
    // Both kinds of label are gathered in one pass over the page, so the list keeps each project
    // after its account; two searches by name would lose that.
    for (QLabel* label : m_view->findChildren<QLabel*>()) {
        if (label->objectName() == QLatin1String("AccountName") || label->objectName() == QLatin1String("AccountProject"))
            texts.append(label->text());
    }
    EXPECT_EQ(texts, (QStringList{QStringLiteral("fake.test \u00B7 octo"), QStringLiteral("fake.test \u00B7 ops"), QStringLiteral("Web"),
                                  QStringLiteral("Api")}));
}

TEST_F(InboxViewTest, WhileLoadingTheProgressBarShowsAndTheEmptyTextHides)
{
    m_settings.Accounts = {Account(QStringLiteral("octo"))};
    // A rebuild without a refresh gives the idle state to compare with: empty text shown, progress
    // bar hidden.
    m_inbox->Rebuild();
    test::Settle();
    EXPECT_TRUE(Named(QStringLiteral("EmptyText"))->isVisible());
    EXPECT_FALSE(Named(QStringLiteral("InboxProgress"))->isVisible());

    // The task is kept and not awaited yet, so the refresh is still under way during the next two
    // checks. They also come before any Settle, so the page has to show the loading state at once.
    QCoro::Task<> refresh = m_inbox->RefreshAsync(true);
    EXPECT_TRUE(Named(QStringLiteral("InboxProgress"))->isVisible());
    EXPECT_FALSE(Named(QStringLiteral("EmptyText"))->isVisible());
    // Runs the refresh to its end; Settle then lets the page take up the finished state.
    Await(std::move(refresh));
    test::Settle();
    EXPECT_FALSE(Named(QStringLiteral("InboxProgress"))->isVisible());
    EXPECT_EQ(Named<QLabel>(QStringLiteral("EmptyText"))->text(), QStringLiteral("Nothing here."));
}

// One pull request in octo and two in ops: filtering by octo shows 1 of 3 and hides 2. Both
// buttons must lead back to the same unfiltered state, from which the next pass of the loop starts
// again.
TEST_F(InboxViewTest, TheAccountFilterNotesWhatItHidesAndBothButtonsShowAllAccountsAgain)
{
    m_settings.Accounts = {Account(QStringLiteral("octo")), Account(QStringLiteral("ops"))};
    Review(*m_fake, QStringLiteral("octo"), 1);
    Review(*m_fake, QStringLiteral("ops"), 2);
    Review(*m_fake, QStringLiteral("ops"), 3);
    Refresh();
    for (const char* button : {"ShowAllAccountsButton", "ClearAccountFilterButton"}) {
        SCOPED_TRACE(button);
        auto* combo = Named<QComboBox>(QStringLiteral("AccountCombo"));
        // The entry for all accounts at index 0, then one for each of the two accounts, so index 1
        // is octo.
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(1), QStringLiteral("octo"));
        combo->setCurrentIndex(1);
        test::Settle();
        EXPECT_EQ(m_inbox->AccountIndex(), 1);
        EXPECT_EQ(Rows().size(), 1);
        auto* summary = Named<RunsLabel>(QStringLiteral("InboxFilterSummary"));
        EXPECT_TRUE(summary->isVisible());
        EXPECT_EQ(summary->PlainText(), QStringLiteral("1 of 3 shown \u00B7 2 hidden by the account filter"));
        EXPECT_TRUE(Named(QStringLiteral("HiddenByFilterRow"))->isVisible());
        EXPECT_EQ(Named<RunsLabel>(QStringLiteral("HiddenNote"))->PlainText(),
                  QStringLiteral("2 more pull requests needing your review are in ops"));
        // A row is still shown, so the note about hidden pull requests takes no help from the
        // empty text.
        EXPECT_FALSE(Named(QStringLiteral("EmptyText"))->isVisible());
        EXPECT_TRUE(HasStyleClass(Named(QStringLiteral("AccountFilter")), QStringLiteral("active")));
        EXPECT_TRUE(Named(QStringLiteral("ClearAccountFilterButton"))->isVisible());

        QTest::mouseClick(Named(QString::fromLatin1(button)), Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(m_inbox->AccountIndex(), 0);
        // The reset goes from the model back to the combo box, so the binding is checked in both
        // directions.
        EXPECT_EQ(combo->currentIndex(), 0);
        EXPECT_EQ(Rows().size(), 3);
        EXPECT_FALSE(Named(QStringLiteral("InboxFilterSummary"))->isVisible());
        EXPECT_FALSE(Named(QStringLiteral("HiddenByFilterRow"))->isVisible());
        EXPECT_FALSE(HasStyleClass(Named(QStringLiteral("AccountFilter")), QStringLiteral("active")));
        EXPECT_FALSE(Named(QStringLiteral("ClearAccountFilterButton"))->isVisible());
    }
}

// Covers colours that depend on data: the count badges of the sections, and the status dot and
// provider badge of each row. They are read from painted pixels, so a colour that is set but not
// drawn would fail.
TEST_F(InboxViewTest, OnlyTheFirstCountIsAccentedAndBadgesAndDotsTakeTheirColours)
{
    m_settings.Accounts = {Account(QStringLiteral("octo")), Account(QStringLiteral("ado"), QStringLiteral("azure-devops"))};
    m_settings.Accounts[1].Projects = {};
    const auto reviewer = [](const char* id, ReviewVote vote, bool required = false) {
        return PullRequestReviewer{ReviewIdentity{QString::fromLatin1(id), QString::fromLatin1(id)}, vote, required};
    };
    // Ages of one to four hours fix the order of the rows, so that row N can be compared with
    // entry N of the expected list.
    Review(*m_fake, QStringLiteral("octo"), 1, std::chrono::hours(1)).Reviewers = {reviewer("ann", ReviewVote::Approved)};
    // Two required reviewers, of whom one approved, give "1 of 2 required reviewers" and the
    // warning colour, where the single optional approval of #1 counts as success.
    Review(*m_fake, QStringLiteral("octo"), 2, std::chrono::hours(2)).Reviewers = {reviewer("ann", ReviewVote::Approved, true),
                                                                                    reviewer("bob", ReviewVote::None, true)};
    Review(*m_fake, QStringLiteral("octo"), 3, std::chrono::hours(3)).Reviewers = {reviewer("ann", ReviewVote::Rejected)};
    Review(*m_azure, QStringLiteral("ado"), 4, std::chrono::hours(4));
    Refresh();

    const QList<QLabel*> counts = m_view->findChildren<QLabel*>(QStringLiteral("SectionCount"));
    // Four counts for five sections, as recently viewed has none.
    ASSERT_EQ(counts.size(), 4);
    EXPECT_EQ(counts[0]->text(), QStringLiteral("4"));
    for (int index = 0; index < counts.size(); ++index) {
        // A hidden badge is not painted, so its place in the grab would show only the background.
        if (!counts[index]->isVisible())
            continue;
        // The plain badge's fill is translucent: it shows over what lies beside the badge.
        const QColor shown = Pixel(counts[index], QPoint(counts[index]->width() / 2, 2));
        // Only the first badge has the accent fill. For the others the background is taken three
        // pixels to the left of the badge and the expected colour is blended from it.
        const QColor expected = index == 0 ? Brush(QStringLiteral("AccentBrush"))
                                           : Over(Brush(QStringLiteral("SelectionFillBrush")), Pixel(counts[index], QPoint(-3, 9)));
        // Allows a total difference of 3 over the three channels, about one step each, for
        // rounding in the blend.
        EXPECT_LE(std::abs(shown.red() - expected.red()) + std::abs(shown.green() - expected.green()) + std::abs(shown.blue() - expected.blue()), 3)
            << index << " " << shown.name().toStdString() << " " << expected.name().toStdString();
    }

    const QList<InboxRowButton*> rows = Rows();
    ASSERT_EQ(rows.size(), 4);
    const struct
    {
        QString Status;
        QString Dot;
        QColor Badge;
    } expected[] = {
        {QStringLiteral("Approved by 1"), QStringLiteral("InfoBarSuccessIcon"), QColor::fromRgba(0xFF3A3A40)},
        {QStringLiteral("1 of 2 required reviewers"), QStringLiteral("InfoBarWarningIcon"), QColor::fromRgba(0xFF3A3A40)},
        {QStringLiteral("Rejected"), QStringLiteral("InfoBarErrorIcon"), QColor::fromRgba(0xFF3A3A40)},
        {QStringLiteral("No votes yet"), QStringLiteral("TextTertiaryBrush"), QColor::fromRgba(0xFF1F6FD1)},
    };
    for (int index = 0; index < rows.size(); ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Named<ElidedLabel>(QStringLiteral("RowStatus"), rows[index])->Text(), expected[index].Status);
        QWidget* dot = Named(QStringLiteral("RowStatusDot"), rows[index]);
        EXPECT_EQ(Pixel(dot, QPoint(6, 6)), Brush(expected[index].Dot));
        auto* badge = Named<Pill>(QStringLiteral("ProviderBadge"), rows[index]);
        // The fourth row is the one from m_azure, so it alone has the other badge text and fill.
        EXPECT_EQ(badge->Text(), index == 3 ? QStringLiteral("AZ") : QStringLiteral("FA"));
        EXPECT_EQ(Pixel(badge, QPoint(3, 14)), expected[index].Badge);
    }
}

// A rebuild gives the rows it keeps other pull requests: each shows only its new one.
TEST_F(InboxViewTest, ARowGivenAnotherPullRequestShowsNothingOfTheOneBefore)
{
    m_settings.Accounts = {Account(QStringLiteral("octo")), Account(QStringLiteral("ado"), QStringLiteral("azure-devops"))};
    // The user's own vote puts #1 in the section of those waiting on their author, where it is the
    // single row and shows the chip that the later pull requests must not inherit.
    Review(*m_fake, QStringLiteral("octo"), 1).MyVote = ReviewVote::WaitingForAuthor;
    Review(*m_fake, QStringLiteral("octo"), 2).Reviewers = {
        PullRequestReviewer{ReviewIdentity{QStringLiteral("ann"), QStringLiteral("Ann")}, ReviewVote::Approved, false}};
    Review(*m_azure, QStringLiteral("ado"), 4);
    m_inbox->ShowSection(InboxSection::WaitingOnAuthor);
    Refresh();
    ASSERT_EQ(Rows().size(), 1);
    // The pointer is kept to prove below that the same widget is filled again.
    InboxRowButton* row = Rows()[0];
    ASSERT_TRUE(Named(QStringLiteral("RowChip"), row)->isVisible());

    const struct
    {
        const char* Name;
        // The first change sets section and account together before anything settles: #2 and #4
        // both need a review, and account 1 leaves only #2. The second change swaps it for #4 from
        // the other provider.
        std::function<void()> Change;
        QString Title;
        QString Badge;
        QColor BadgeFill;
        QString Dot;
    } cases[] = {
        {"another section", [this] { m_inbox->ShowSection(InboxSection::NeedsMyReview); m_inbox->SetAccountIndex(1); },
         QStringLiteral("Change 2"), QStringLiteral("FA"), QColor::fromRgba(0xFF3A3A40), QStringLiteral("InfoBarSuccessIcon")},
        {"another account", [this] { m_inbox->SetAccountIndex(2); }, QStringLiteral("Change 4"), QStringLiteral("AZ"),
         QColor::fromRgba(0xFF1F6FD1), QStringLiteral("TextTertiaryBrush")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Change();
        test::Settle();
        ASSERT_EQ(Rows().size(), 1);
        // With a new widget there could be no remains of the former pull request, and the checks
        // below would prove nothing.
        EXPECT_EQ(Rows()[0], row) << "the row is reused";
        // Groups and items are held as variants, so each level has to be unwrapped.
        const InboxItemViewModel item = m_inbox->Groups()[0].value<InboxGroupViewModel>().Items[0].value<InboxItemViewModel>();
        EXPECT_EQ(row->Item(), item);
        EXPECT_EQ(Named<ElidedLabel>(QStringLiteral("RowTitle"), row)->Text(), c.Title);
        EXPECT_EQ(row->toolTip(), item.WebUrl->toString());
        // The chip was visible for #1, so it has to be hidden actively when the row is given a
        // pull request without one.
        EXPECT_FALSE(Named(QStringLiteral("RowChip"), row)->isVisible());
        auto* badge = Named<Pill>(QStringLiteral("ProviderBadge"), row);
        EXPECT_EQ(badge->Text(), c.Badge);
        EXPECT_EQ(Pixel(badge, QPoint(3, 14)), c.BadgeFill);
        EXPECT_EQ(Pixel(Named(QStringLiteral("RowStatusDot"), row), QPoint(6, 6)), Brush(c.Dot));
    }
}

TEST_F(InboxViewTest, TheErrorAndSignInBarsShowTogetherWithOneLinePerAccount)
{
    // A provider without a token makes its account need a sign-in, while the failing list call of
    // m_fake makes the other two accounts report errors.
    auto locked = std::make_shared<FakePullRequestProvider>(QStringLiteral("locked"));
    locked->HasToken = false;
    // The locator is handed to the model on construction, so a different set of providers needs a
    // new locator and a new model.
    m_locator = std::make_shared<PullRequestLocator>(std::vector<std::shared_ptr<IPullRequestProvider>>{m_fake, locked});
    m_inbox = std::make_unique<InboxViewModel>([this] { return m_settings; }, m_locator, m_states, m_time);
    SetDataContext(m_view, m_inbox.get());
    m_settings.Accounts = {Account(QStringLiteral("octo")), Account(QStringLiteral("ops")), Account(QStringLiteral("vault"), QStringLiteral("locked"))};
    m_fake->Failing = {QStringLiteral("ListMine")};
    Refresh(false);

    auto* error = Named<InfoBar>(QStringLiteral("InboxErrorBar"));
    auto* signIn = Named<InfoBar>(QStringLiteral("InboxSignInBar"));
    EXPECT_TRUE(error->isVisible());
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_LT(error->mapTo(m_view, QPoint()).y(), signIn->mapTo(m_view, QPoint()).y());
    // The line break shows that the message has more than one line, one for each failing account,
    // and that the replacement checked next has something to replace.
    EXPECT_TRUE(m_inbox->ErrorMessage()->contains(QStringLiteral("\r\n")));
    // The model separates lines with CR LF and the bar shows LF alone. The message is copied first
    // because replace changes the string in place.
    EXPECT_EQ(error->Message(), QString(*m_inbox->ErrorMessage()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(signIn->Message(), QStringLiteral("Sign in to list the pull requests of vault."));

    // Both causes are removed before the click, so the refresh that the button starts can succeed
    // and clear both bars.
    locked->HasToken = true;
    m_fake->Failing.clear();
    QTest::mouseClick(Named(QStringLiteral("InboxSignInButton")), Qt::LeftButton);
    // The click gives no task to await, so events are processed until the model has finished
    // loading, at most 50 ms at a time.
    while (m_inbox->IsLoading())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    test::Settle();
    EXPECT_FALSE(error->isVisible());
    EXPECT_FALSE(signIn->isVisible());
}

TEST_F(InboxViewTest, RowsShowOutsideTextPlainlyAndOpenOnlyWithAnAddress)
{
    m_settings.Accounts = {Account(QStringLiteral("octo"))};
    // Markup in a title has to appear as typed; the 400 letters of the second title cannot fit a
    // row and force it to be cut.
    Review(*m_fake, QStringLiteral("octo"), 1).PullRequest.Title = QStringLiteral("<b>x</b>");
    Review(*m_fake, QStringLiteral("octo"), 2, std::chrono::hours(2)).PullRequest.Title = QString(400, QLatin1Char('w'));
    Refresh();
    // Set up before the first click, since a spy records only the signals sent after it was
    // created.
    QSignalSpy opened(m_inbox.get(), &InboxViewModel::OpenRequested);
    const QList<InboxRowButton*> rows = Rows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(Named<ElidedLabel>(QStringLiteral("RowTitle"), rows[0])->DisplayedText(), QStringLiteral("<b>x</b>"));
    const QString cut = Named<ElidedLabel>(QStringLiteral("RowTitle"), rows[1])->DisplayedText();
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    EXPECT_LT(cut.size(), 400);
    // Without the ellipsis, what is left must be an unchanged beginning of the title.
    EXPECT_TRUE(QString(400, QLatin1Char('w')).startsWith(cut.chopped(1)));
    EXPECT_EQ(rows[0]->toolTip(), m_inbox->Groups()[0].value<InboxGroupViewModel>().Items[0].value<InboxItemViewModel>().WebUrl->toString());

    QTest::mouseClick(rows[0], Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1);
    rows[1]->setFocus(Qt::TabFocusReason);
    // Opening works by pointer for the first row and by Return for the second, each sending
    // exactly one request.
    QTest::keyClick(rows[1], Qt::Key_Return);
    ASSERT_EQ(opened.size(), 2);
    // The second request, first argument: the address must be that of the row that had the focus.
    EXPECT_EQ(opened[1][0].value<InboxOpenRequestedEventArgs>().Url, rows[1]->Item().WebUrl);

    // A recently viewed entry whose stored address is not absolute.
    Await(m_states->UpdateLocal(QStringLiteral("/src/app"), [now = m_time->GetUtcNow()](std::optional<ReviewState> stored) {
        // Nothing may be stored yet for this path, in which case the update starts from an empty
        // state.
        ReviewState state = stored.value_or(ReviewState{});
        state.LastOpened = now;
        state.WebUrl = QStringLiteral("not an address");
        return state;
    }));
    QTest::mouseClick(Named(QStringLiteral("RecentlyViewedNav")), Qt::LeftButton);
    test::Settle();
    ASSERT_EQ(Rows().size(), 1);
    // An address that is not absolute is treated as none: the entry is still listed, but without a
    // tooltip.
    EXPECT_EQ(Rows()[0]->toolTip(), QString());
    QTest::mouseClick(Rows()[0], Qt::LeftButton);
    // Still the two requests from before, so the click on this row sent nothing.
    EXPECT_EQ(opened.size(), 2);
}

// The fixture gives the page the inbox model alone, so the click has no main view model to turn
// to. It must pass without effect, and unlike the section entries this button must not stay
// checked.
TEST_F(InboxViewTest, SettingsEntryDoesNothingWithoutAMainViewModelAndStaysUnchecked)
{
    auto* settings = Named<QPushButton>(QStringLiteral("SettingsNav"));
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_FALSE(settings->isChecked());
}

} // namespace
} // namespace velmor
