// The inbox page's arrow keys and where the focus goes when its rows are rebuilt.
#include "InboxViewHarness.h"

namespace velmor {
namespace {

using test::InboxViewTest;

// Three rows: two of today, then one of earlier this week (#1, #2 | #3).
class InboxKeysTest : public InboxViewTest
{
protected:
    InboxKeysTest()
    {
        // The account has to be in the settings before Refresh, which lists pull requests for the
        // configured accounts.
        m_settings.Accounts = {Account(QStringLiteral("octo"))};
        Review(*m_fake, QStringLiteral("octo"), 1, std::chrono::hours(1));
        Review(*m_fake, QStringLiteral("octo"), 2, std::chrono::hours(2));
        Review(*m_fake, QStringLiteral("octo"), 3, std::chrono::hours(72));
        Refresh();
        // The first rebuild took the focus to the first row; the cases start from their own.
        m_window.focusWidget()->clearFocus();
    }

    // Where a case puts the focus: a row, nothing, the window, or a named control.
    void FocusOn(const QString& place)
    {
        // toInt fails for names and for the empty string, so only a number such as "2" is taken as
        // a row index; the empty string ends in the last branch, which clears the focus.
        bool isRow = false;
        const int row = place.toInt(&isRow);
        if (isRow)
            Rows()[row]->setFocus(Qt::OtherFocusReason);
        else if (place == QLatin1String("window"))
            m_window.setFocus(Qt::OtherFocusReason);
        else if (place == QLatin1String("outside"))
            m_outside->setFocus(Qt::OtherFocusReason);
        else if (!place.isEmpty())
            Named(place)->setFocus(Qt::OtherFocusReason);
        else if (QWidget* focused = m_window.focusWidget())
            focused->clearFocus();
    }
    // The focus as a case names it.
    QString Focus() const
    {
        // The window keeps its own focus widget, so this also tells a focused window from no focus
        // at all, which gives the empty string.
        QWidget* focused = m_window.focusWidget();
        if (!focused)
            return QString();
        if (focused == &m_window)
            return QStringLiteral("window");
        if (focused == m_outside)
            return QStringLiteral("outside");
        // Rows are reported by position, other widgets by object name, so what FocusOn was given
        // can be compared directly with this result.
        const int row = FocusedRow();
        return row >= 0 ? QString::number(row) : focused->objectName();
    }
};

// Each case sets its own starting focus, presses one key and checks two things: where the focus
// ends and whether the page consumed the key. Both are needed, since Down on the last row and
// Shift+Down both leave the focus in place, but only the first is consumed.
TEST_F(InboxKeysTest, ArrowKeysMoveBetweenRowsOnlyWhenARowOrNothingHasTheFocus)
{
    // Stands for "anywhere but a row", for cases where a button's own handling of Down decides the
    // target.
    const QString NotARow = QStringLiteral("(not a row)");
    struct Case
    {
        const char* Name;
        QString From;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        QString To;
        // What Press must return: true when the page consumed the key, false when the focused
        // widget got to see it.
        bool Handled;
    };
    const Case cases[] = {
        {"Down with nothing focused takes the first row", QString(), Qt::Key_Down, {}, QStringLiteral("0"), true},
        {"Down with the window focused takes the first row", QStringLiteral("window"), Qt::Key_Down, {}, QStringLiteral("0"), true},
        {"Up with nothing focused does nothing", QString(), Qt::Key_Up, {}, QString(), false},
        {"Home with nothing focused does nothing", QString(), Qt::Key_Home, {}, QString(), false},
        {"End with nothing focused does nothing", QString(), Qt::Key_End, {}, QString(), false},
        {"Down goes to the next row", QStringLiteral("0"), Qt::Key_Down, {}, QStringLiteral("1"), true},
        {"Down crosses into the next day", QStringLiteral("1"), Qt::Key_Down, {}, QStringLiteral("2"), true},
        {"Down on the last row stays", QStringLiteral("2"), Qt::Key_Down, {}, QStringLiteral("2"), true},
        {"Up on the first row stays", QStringLiteral("0"), Qt::Key_Up, {}, QStringLiteral("0"), true},
        {"Up goes back across the days", QStringLiteral("2"), Qt::Key_Up, {}, QStringLiteral("1"), true},
        {"Home takes the first row", QStringLiteral("2"), Qt::Key_Home, {}, QStringLiteral("0"), true},
        {"End takes the last row", QStringLiteral("0"), Qt::Key_End, {}, QStringLiteral("2"), true},
        {"the keypad's Down is still Down", QStringLiteral("0"), Qt::Key_Down, Qt::KeypadModifier, QStringLiteral("1"), true},
        {"Shift+Down is not the page's", QStringLiteral("0"), Qt::Key_Down, Qt::ShiftModifier, QStringLiteral("0"), false},
        {"Control+Down is not the page's", QStringLiteral("0"), Qt::Key_Down, Qt::ControlModifier, QStringLiteral("0"), false},
        {"Alt+Down is not the page's", QStringLiteral("0"), Qt::Key_Down, Qt::AltModifier, QStringLiteral("0"), false},
        {"Meta+Down is not the page's", QStringLiteral("0"), Qt::Key_Down, Qt::MetaModifier, QStringLiteral("0"), false},
        {"other keys are the row's own", QStringLiteral("0"), Qt::Key_Right, {}, QStringLiteral("0"), false},
        // A button's own Down moves along the tab chain, never to a row.
        {"a section entry keeps its keys", QStringLiteral("CreatedByMeNav"), Qt::Key_Down, {}, NotARow, false},
        {"a button elsewhere keeps its keys", QStringLiteral("outside"), Qt::Key_Down, {}, NotARow, false},
        {"the refresh button keeps its keys", QStringLiteral("RefreshButton"), Qt::Key_End, {}, QStringLiteral("RefreshButton"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FocusOn(c.From);
        // Confirms the starting point, because a case whose focus was never set could pass for the
        // wrong reason.
        ASSERT_EQ(Focus(), c.From);
        EXPECT_EQ(Press(c.Key, c.Modifiers), c.Handled);
        if (c.To == NotARow)
            EXPECT_EQ(FocusedRow(), -1);
        else
            EXPECT_EQ(Focus(), c.To);
    }
}

TEST_F(InboxKeysTest, NoKeyIsHandledWithoutRowsOrWhileThePageIsHidden)
{
    // The rows are still there, so being hidden is the only thing that keeps Down from taking the
    // first one, as it does on a visible page with nothing focused.
    m_view->hide();
    EXPECT_FALSE(Press(Qt::Key_Down));
    EXPECT_EQ(Focus(), QString());

    // Visible again, the page now loses its rows instead: the failing list call leaves the refresh
    // with nothing to show.
    m_view->show();
    m_fake->Failing = {QStringLiteral("ListMine")};
    Refresh();
    ASSERT_TRUE(Rows().isEmpty());
    // Clears whatever focus the refresh left, so that Down starts from the state in which it would
    // otherwise take a row.
    FocusOn(QString());
    EXPECT_FALSE(Press(Qt::Key_Down));
    EXPECT_EQ(Focus(), QString());
}

// The focus follows the pull request and not the row index, and falls back to the first row when
// the pull request is gone.
TEST_F(InboxKeysTest, TheFocusStaysOnTheSamePullRequestWhenTheRowsAreRebuilt)
{
    struct Case
    {
        const char* Name;
        std::function<void()> Rebuild;
        // Empty when the pull request no longer exists after the rebuild, in which case row 0 is
        // expected.
        QString Title; // of the row focused afterwards
    };
    // The cases run in order and build on each other. Sorting by index 1 turns 1, 2, 3 into 3, 2,
    // 1, so Change 1 goes from row 0 to row 2. Still oldest first, the 48-hour-old #5 then comes
    // between #3 and #2 and pushes it to row 3. Last, #1 disappears.
    const Case cases[] = {
        {"after a change of sort order", [this] { m_inbox->SetSortIndex(1); }, QStringLiteral("Change 1")},
        {"after a refresh that brings an older pull request before it",
         [this] {
             Review(*m_fake, QStringLiteral("octo"), 5, std::chrono::hours(48));
             Refresh();
         },
         QStringLiteral("Change 1")},
        {"after a refresh that removes the pull request: the first row",
         [this] {
             // Under another organization the entry no longer belongs to the configured account
             // "octo", so the refresh drops it.
             m_fake->EntryOf(1).PullRequest.Ref.Repository.Organization = QStringLiteral("gone");
             Refresh();
         },
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QList<InboxRowButton*> before = Rows();
        // Searched by title, because the earlier cases have already moved the pull request.
        auto focused = std::find_if(before.begin(), before.end(), [](InboxRowButton* row) { return row->Item().Title == QLatin1String("Change 1"); });
        ASSERT_NE(focused, before.end());
        (*focused)->setFocus(Qt::MouseFocusReason);
        const int was = FocusedRow();
        c.Rebuild();
        test::Settle();
        const int row = FocusedRow();
        // Stops here if no row has the focus, since `row` is used as an index below.
        ASSERT_GE(row, 0);
        if (c.Title.isEmpty()) {
            EXPECT_EQ(row, 0);
        } else {
            // Had the row index stayed the same, keeping the index and following the pull request
            // would look alike.
            EXPECT_NE(row, was) << "the pull request moved";
            EXPECT_EQ(Rows()[row]->Item().Title, c.Title);
        }
    }
}

// No pull request here waits on its author, so that section is empty and the focus stays on the
// clicked entry. It comes first so that the second click really changes the section and finds rows
// to go to.
TEST_F(InboxKeysTest, ASectionChosenWithThePointerTakesTheFocusToItsFirstRowUnlessItIsEmpty)
{
    const struct
    {
        const char* Entry;
        QString Focus;
    } cases[] = {
        {"WaitingOnAuthorNav", QStringLiteral("WaitingOnAuthorNav")},
        {"NeedsMyReviewNav", QStringLiteral("0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Entry);
        QTest::mouseClick(Named(QString::fromLatin1(c.Entry)), Qt::LeftButton);
        test::Settle();
        EXPECT_EQ(Focus(), c.Focus);
    }
}

TEST_F(InboxKeysTest, ChoosingASortOrderWithTheKeyboardKeepsTheFocusInTheComboBox)
{
    auto* sort = Named<QComboBox>(QStringLiteral("SortCombo"));
    FocusOn(QStringLiteral("SortCombo"));
    // False means the combo box itself received the key and moved from index 0 to 1; the page must
    // not take Down for its rows here.
    EXPECT_FALSE(Press(Qt::Key_Down));
    EXPECT_EQ(m_inbox->SortIndex(), 1);
    EXPECT_EQ(sort->currentIndex(), 1);
    EXPECT_EQ(Focus(), QStringLiteral("SortCombo"));
    // The rows were rebuilt by the new order, oldest first, so the 72-hour-old #3 leads, yet the
    // focus did not go to them.
    EXPECT_EQ(Rows()[0]->Item().Title, QStringLiteral("Change 3"));
}

TEST_F(InboxKeysTest, ShowingTheInboxWithNothingFocusedReturnsToTheRememberedRow)
{
    Rows()[2]->setFocus(Qt::MouseFocusReason);
    m_view->hide();
    // Qt may hand the focus to another widget when the focused one is hidden, so it is cleared to
    // get the "nothing focused" state.
    FocusOn(QString());
    m_view->show();
    m_inbox->Rebuild();
    test::Settle();
    EXPECT_EQ(Focus(), QStringLiteral("2"));

    // With the focus on a button outside the page, the same rebuild goes to the first row and not
    // back to the remembered third.
    FocusOn(QStringLiteral("outside"));
    m_inbox->Rebuild();
    test::Settle();
    EXPECT_EQ(Focus(), QStringLiteral("0"));
}

TEST_F(InboxKeysTest, TheKeysReachRowsFarOutOfViewAndTheFocusFollowsItsPullRequestThere)
{
    // Far more rows than the page shows at once: those away from the view have no widget.
    for (int number = 4; number <= 60; ++number)
        Review(*m_fake, QStringLiteral("octo"), number, std::chrono::hours(72 + number));
    // Ages run from 76 hours for #4 to 132 for #60, so newest first the list reads 1 to 60 in
    // number order.
    Refresh();
    // Fewer widgets than the 60 pull requests proves that some rows have none, which the rest of
    // the test depends on.
    ASSERT_LT(Rows().size(), 60);
    // Compares titles because an index into Rows no longer matches the place in the whole list. A
    // focused row that is scrolled out of sight has an empty visible region and gives an empty
    // title, so the checks also prove that the page scrolled to it.
    const auto focusedTitle = [] {
        auto* row = qobject_cast<InboxRowButton*>(QApplication::focusWidget());
        return row && !row->visibleRegion().isEmpty() ? row->Item().Title : QString();
    };

    FocusOn(QStringLiteral("0"));
    EXPECT_TRUE(Press(Qt::Key_End));
    EXPECT_EQ(focusedTitle(), QStringLiteral("Change 60"));
    EXPECT_TRUE(Press(Qt::Key_Up));
    EXPECT_EQ(focusedTitle(), QStringLiteral("Change 59"));

    // Oldest first, the pull request is near the top; newest first, far down again.
    for (int sort : {1, 0}) {
        // Oldest first, #59 is second; newest first, it is 59th of 60. Each step is a long jump to
        // a row that may have had no widget before.
        m_inbox->SetSortIndex(sort);
        test::Settle();
        EXPECT_EQ(focusedTitle(), QStringLiteral("Change 59")) << sort;
    }
    // The loop ended with index 0, newest first, so Home leads to #1 and not to #60.
    EXPECT_TRUE(Press(Qt::Key_Home));
    EXPECT_EQ(focusedTitle(), QStringLiteral("Change 1"));
    EXPECT_TRUE(Press(Qt::Key_Down));
    EXPECT_EQ(focusedTitle(), QStringLiteral("Change 2"));
}

TEST_F(InboxKeysTest, AViewThatLeftItsWindowNoLongerTakesItsKeys)
{
    QWidget other;
    auto* otherLayout = new QVBoxLayout(&other);
    other.resize(1200, 800);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    // Adding the page to this layout makes `other` its parent and owner until it is moved back.
    // Reparenting hides a widget, hence the explicit show.
    otherLayout->addWidget(m_view);
    m_view->show();
    test::Settle();

    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    FocusOn(QString());
    // The page still has visible rows, but in the other window, so a key sent to its former window
    // must pass it by.
    EXPECT_FALSE(Press(Qt::Key_Down));
    EXPECT_EQ(FocusedRow(), -1);

    // Back in the first window, it takes them again.
    m_window.layout()->addWidget(m_view);
    m_view->show();
    test::Settle();
    m_window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    FocusOn(QString());
    EXPECT_TRUE(Press(Qt::Key_Down));
    EXPECT_EQ(Focus(), QStringLiteral("0"));
    m_view->setParent(nullptr);
    delete m_view;
    // Null tells the fixture's destructor that there is no page to detach. From here on only Press
    // may be used, since Rows works through m_view.
    m_view = nullptr;
    // A key pressed after the page is destroyed must go to the window as if the page had never
    // been there.
    EXPECT_FALSE(Press(Qt::Key_Down));
}

} // namespace
} // namespace velmor
