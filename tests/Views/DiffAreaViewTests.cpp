// The diff area over real documents on fixture clones: its control follows the document,
// its overlays show by comparison kind and stack error over busy over message, the local
// header and pill show only where they belong, and the control's staging and moved-code
// requests reach the document.
#include "DiffPageFixture.h"
#include "MainWindowHarness.h"

#include "App/Controls/Diff/DiffView.h"
#include "App/Controls/Diff/ImageDiffView.h"
#include "App/Controls/Diff/ImageFrame.h"
#include "App/Controls/Pill.h"
#include "App/Controls/SegmentedControl.h"
#include "App/Controls/Binding/Bindings.h"
#include "App/Themes/ResourceKeys.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/FileItemViewModel.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/Parts/DiffAreaView.h"
#include "Views/Shell/IShellView.h"
#include "common/Await.h"
#include "common/settle/Settle.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace velmor {
namespace {

using test::DiffPageRange;
using test::MainWindowHarness;
using test::Settle;

// A data context that is no document: only the overlay members, set by the test.
class OverlayContext final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant DiffMessage MEMBER DiffMessage NOTIFY Changed)
    Q_PROPERTY(QVariant BusyMessage MEMBER BusyMessage NOTIFY Changed)
    Q_PROPERTY(QVariant ErrorMessage MEMBER ErrorMessage NOTIFY Changed)
    Q_PROPERTY(bool CanLoadAnyway MEMBER CanLoadAnyway NOTIFY Changed)

public:
    // QVariant keeps "no overlay" apart from "an overlay with empty text": a default QVariant is
    // invalid, while one that holds QString() is valid.
    QVariant DiffMessage;
    QVariant BusyMessage;
    QVariant ErrorMessage;
    bool CanLoadAnyway = false;

signals:
    // One signal serves all four properties. The tests write the members directly, which emits
    // nothing, so they must emit this themselves before the view can see new values.
    void Changed();
};

// Walks up the parents and counts the widget itself as within. A null widget, which childAt gives
// where it finds no child, yields false, so a missed hit fails the test without a crash.
bool Within(const QWidget* widget, const QWidget* ancestor)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}

class DiffAreaViewTest : public testing::Test
{
protected:
    DiffAreaView* Area() const { return m.Window->Shell()->DiffAreaPart(); }
    DiffView* Diff() const { return Area()->DiffView(); }
    DocumentViewModel* Document() const { return m.Model->ActiveDocument(); }

    // Makes the range's commits in the harness's own repository and opens the window on that same
    // repository, so both commit ids can be found there.
    void OpenRange(DiffPageRange::Form form)
    {
        const DiffPageRange range(m.Repository, form);
        m.Open(range.Launch(m.Repository.Path()));
    }

    void Select(const QString& path)
    {
        ASSERT_TRUE(Document()->Files()->Select(path)) << path.toStdString();
        // The order matters: Settle lets the document load the comparison and pass it to the
        // control, and only then does FlushRebuild have the new rows to build.
        Settle();
        Diff()->FlushRebuild();
    }

    // The widget that takes a click at a point of the area.
    QWidget* HitAt(QPoint point) const { return Area()->childAt(point); }

    MainWindowHarness m;
};

TEST_F(DiffAreaViewTest, TheControlFollowsTheDocument)
{
    OpenRange(DiffPageRange::Form::Text);
    ASSERT_TRUE(Document()->Diff());
    EXPECT_EQ(Diff()->Diff(), Document()->Diff());
    // The path is optional in the document but plain in the control, so a missing path is compared
    // as an empty string.
    EXPECT_EQ(Diff()->FilePath(), Document()->DiffPath().value_or(QString()));

    Select(QStringLiteral("README.md"));
    EXPECT_EQ(Diff()->FilePath(), QStringLiteral("README.md"));
    EXPECT_EQ(Diff()->Diff(), Document()->Diff());

    // Both settings go to the document and are read back from the control, which proves the
    // binding and not just the setter.
    Document()->SetLayout(DiffLayout::Unified);
    Document()->SetCollapseUnchanged(true);
    Settle();
    EXPECT_EQ(Diff()->Layout(), DiffLayout::Unified);
    EXPECT_TRUE(Diff()->CollapseUnchanged());
    // Both ends of a range are commits, so there is no index or working tree to stage between.
    EXPECT_EQ(Diff()->StagingMode(), DiffStagingMode::None);
    // A range is no local document: no layout switch in the control's header.
    EXPECT_FALSE(Area()->findChild<QWidget*>(QStringLiteral("DiffHeaderContent"))->isVisible());
}

TEST_F(DiffAreaViewTest, ShowsEachKindOfComparisonWithItsOverlays)
{
    OpenRange(DiffPageRange::Form::Full);
    struct Case
    {
        const char* Path;
        bool Message;
        bool LoadAnyway;
        bool Image;
    };
    // big.txt has 500'001 lines, one over the large-file limit, and can still be loaded on
    // request. blob.bin holds zero bytes and gets a message without that offer. logo.png is
    // compared as a picture, with no message.
    const Case cases[] = {
        {"src/app/main.cpp", false, false, false},
        {"big.txt", true, true, false},
        {"data/blob.bin", true, false, false},
        {"assets/logo.png", false, false, true},
    };
    // All cases run in one window, so each selection must also take away the overlays of the one
    // before: the message of blob.bin has to be gone when logo.png is shown.
    for (const Case& c : cases) {
        Select(QString::fromLatin1(c.Path));
        EXPECT_EQ(Area()->DiffMessageText()->isVisible(), c.Message) << c.Path;
        EXPECT_EQ(Area()->LoadAnywayButton()->isVisible(), c.LoadAnyway) << c.Path;
        EXPECT_EQ(Area()->ImageView()->isVisible(), c.Image) << c.Path;
        if (c.Message) {
            // The text is compared with the document's and not with fixed words, so the wording
            // can change without breaking this test.
            EXPECT_EQ(Area()->DiffMessageText()->text(), Document()->DiffMessage().value_or(QString())) << c.Path;
        }
    }

    // The image lies over the diff: the middle of each side shows its picture.
    const ImageFrame& before = Area()->ImageView()->LeftSide().Frame();
    const ImageFrame& after = Area()->ImageView()->RightSide().Frame();
    // These are the colours the fixture gives logo.png in commits A and B, so swapped sides would
    // fail here.
    EXPECT_EQ(m.Pixel(&before, before.rect().center()), QColor(200, 40, 40));
    EXPECT_EQ(m.Pixel(&after, after.rect().center()), QColor(40, 40, 200));

    // A click beside the message reaches the diff; "Load diff anyway" leads to the diff.
    Select(QStringLiteral("big.txt"));
    // geometry() is in the coordinates of the panel's parent and HitAt takes those of the area, so
    // the points below are right only while the two share an origin.
    const QRect message = Area()->DiffMessageText()->parentWidget()->geometry();
    EXPECT_TRUE(Within(HitAt(QPoint(message.left() - 20, message.center().y())), Diff()));
    EXPECT_TRUE(Within(HitAt(message.center()), Area()->DiffMessageText()->parentWidget()));
    // The button starts a load just as a selection does, so the same Settle and FlushRebuild must
    // follow before the rows are counted.
    QTest::mouseClick(Area()->LoadAnywayButton(), Qt::LeftButton);
    Settle();
    Diff()->FlushRebuild();
    EXPECT_FALSE(Area()->DiffMessageText()->isVisible());
    ASSERT_TRUE(Diff()->Diff());
    EXPECT_EQ(Diff()->FilePath(), QStringLiteral("big.txt"));
    // Each of the 500'001 added lines needs a row, and the lower bound leaves room for rows that
    // are not lines.
    EXPECT_GT(Diff()->Model()->Rows().size(), 500'000u);
}

TEST_F(DiffAreaViewTest, StacksTheErrorOverTheBusyPanelOverTheMessage)
{
    OpenRange(DiffPageRange::Form::Text);
    OverlayContext context;
    SetDataContext(Area(), &context);
    const QPoint centre = Area()->rect().center();
    const QColor editor = m.Theme.Registry().Color(ResourceKeys::EditorBackground);
    // Sets all three texts before the single signal, so the view never sees a mix of old and new.
    // An argument of {} is an invalid QVariant and means that the overlay is absent.
    const auto show = [&](QVariant message, QVariant busy, QVariant error) {
        context.DiffMessage = std::move(message);
        context.BusyMessage = std::move(busy);
        context.ErrorMessage = std::move(error);
        emit context.Changed();
        Settle();
    };

    show(QStringLiteral("Nothing to compare."), {}, {});
    EXPECT_TRUE(Within(HitAt(centre), Area()->DiffMessageText()->parentWidget()));
    // The message is still set here, so the hit shows which panel lies on top and not merely which
    // one exists.
    show(QStringLiteral("Nothing to compare."), QStringLiteral("Loading\u2026"), {});
    EXPECT_TRUE(Within(HitAt(centre), Area()->BusyText()->parentWidget()));
    // A point near the corner is away from the centred text, so its colour shows that the panel
    // fills the whole area.
    EXPECT_EQ(m.Pixel(Area(), QPoint(4, 4)), editor) << "the busy panel covers the area";
    // An empty error still shows its panel, which covers the busy panel's centre too.
    show(QStringLiteral("Nothing to compare."), QStringLiteral("Loading\u2026"), QString());
    EXPECT_TRUE(Within(HitAt(centre), Area()->ErrorPanel()));
    // With no error text to draw, the centre shows plain background; the busy text would show
    // through if the error panel were transparent.
    EXPECT_EQ(m.Pixel(Area(), centre), editor);
    // With all three absent nothing may stay behind to catch clicks, so the hit reaches the diff
    // itself.
    show({}, {}, {});
    EXPECT_TRUE(Within(HitAt(centre), Diff()));

    // Without a document the control's requests go nowhere.
    Diff()->RequestMoveTarget(DiffSide::Left, 0);
    emit Diff()->StagingRequested(LineSelection{}, StagingAction::Stage);
    // Also lets go of the context before it is destroyed at the end of the test, since the window
    // belongs to the fixture and lives longer.
    SetDataContext(Area(), nullptr);
    emit Diff()->StagingRequested(LineSelection{}, StagingAction::Stage);
    // No expectation follows: the test passes by getting here without a crash, with a context that
    // is no document and then with none.
    Settle();
}

TEST_F(DiffAreaViewTest, AShortOverlayTextStaysOnOneLine)
{
    OpenRange(DiffPageRange::Form::Text);
    OverlayContext context;
    SetDataContext(Area(), &context);
    const QString text = QStringLiteral("Binary file changed \u00b7 5 B \u2192 6 B \u00b7 6ebbd4f1");
    // Only the overlay under test has a text in each round, because one higher in the stack would
    // cover the others.
    for (QLabel* label : {Area()->DiffMessageText(), Area()->BusyText(), Area()->ErrorText()}) {
        SCOPED_TRACE(label->objectName().toStdString());
        context.DiffMessage = label == Area()->DiffMessageText() ? QVariant(text) : QVariant();
        context.BusyMessage = label == Area()->BusyText() ? QVariant(text) : QVariant();
        context.ErrorMessage = label == Area()->ErrorText() ? QVariant(text) : QVariant();
        emit context.Changed();
        Settle();
        // A hidden label may not have been laid out for its new text, so its height means
        // something only once it is visible.
        ASSERT_TRUE(label->isVisible());
        // The bound is twice the line spacing, which leaves room for some padding around a single
        // line but not for a second line.
        EXPECT_LT(label->height(), 2 * label->fontMetrics().lineSpacing()) << "the text broke into lines in a wide area";
    }
    SetDataContext(Area(), nullptr);
}

TEST_F(DiffAreaViewTest, ALocalDocumentStagesAHunkThroughTheDocumentAndShowsThePill)
{
    // Two changes far apart: two hunks.
    const QString clone = m.Repository.CreateRepository(QStringLiteral("local"));
    QByteArray text;
    for (int line = 0; line < 100; ++line)
        text += "line " + QByteArray::number(line) + "\n";
    m.Repository.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"), QStringLiteral("-m"), QStringLiteral("empty")});
    // Replaces the whole file in the working tree and leaves the index alone; opening with
    // WriteOnly drops the old content.
    const auto write = [&](const QByteArray& content) {
        QFile file(clone + QStringLiteral("/a.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write(text);
    m.Repository.GitIn(clone, {QStringLiteral("add"), QStringLiteral("a.txt")});
    m.Repository.GitIn(clone, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
    write(QByteArray(text).replace("line 5\n", "line five\n").replace("line 80\n", "line eighty\n"));
    m.Open(clone);
    ASSERT_TRUE(Document()->IsLocal());
    Diff()->FlushRebuild();
    auto* header = Area()->findChild<QWidget*>(QStringLiteral("DiffHeaderContent"));
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(Area()->LayoutSwitch()->Items(), (QStringList{QStringLiteral("Side by side"), QStringLiteral("Inline")}));
    EXPECT_FALSE(Area()->PartiallyStagedPill()->isVisible());
    // The edit is in the working tree only, so at this point the control offers to stage it.
    EXPECT_EQ(Diff()->StagingMode(), DiffStagingMode::Unstaged);

    // The layout switch writes the document's layout.
    QTest::mouseClick(Area()->LayoutSwitch()->ItemWidgets()[1], Qt::LeftButton);
    // The click reaches the document first, and the control takes the layout from there, so both
    // are checked.
    EXPECT_EQ(Document()->Layout(), DiffLayout::Unified);
    EXPECT_EQ(Diff()->Layout(), DiffLayout::Unified);

    // The first hunk goes to the index through the document; the rest stays unstaged.
    ASSERT_TRUE(Diff()->RequestStaging(StagingAction::Stage));
    Settle();
    const QString staged = m.Repository.GitIn(clone, {QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--numstat")});
    EXPECT_EQ(staged, QStringLiteral("1\t1\ta.txt"));
    // The file now differs from HEAD in the index and from the index in the working tree, which is
    // what the pill stands for.
    EXPECT_TRUE(Document()->IsPartiallyStaged());
    EXPECT_TRUE(Area()->PartiallyStagedPill()->isVisible());
    EXPECT_EQ(Area()->PartiallyStagedPill()->Text(), QStringLiteral("Partially staged"));

    // A refresh shows the diff that is left.
    write(QByteArray(text).replace("line 5\n", "line five\n").replace("line 80\n", "line eighty\n").replace("line 83\n", "line eighty-three\n"));
    Await(Document()->RefreshAsync());
    Settle();
    ASSERT_TRUE(Diff()->Diff());
    EXPECT_EQ(Diff()->Diff(), Document()->Diff());
    EXPECT_EQ(Diff()->Diff()->Hunks().size(), 2u) << "lines 80 and 83; line 5 is staged";
}

TEST_F(DiffAreaViewTest, AMovedCodeNoteSelectsTheOtherFileAtItsLine)
{
    OpenRange(DiffPageRange::Form::Full);
    Select(QStringLiteral("src/app/source.cpp"));
    ASSERT_TRUE(Diff()->Moves() && !Diff()->Moves()->empty());
    // Made after the selection above and before the request, so it records only what the request
    // sets off.
    QSignalSpy revealed(Document(), &DocumentViewModel::RevealRequested);
    // The block's first deleted line is line 3 of the old source.cpp.
    ASSERT_TRUE(Diff()->RequestMoveTarget(DiffSide::Left, 3));
    Settle();
    EXPECT_EQ(Document()->Files()->SelectedFile()->Path(), QStringLiteral("src/app/moved.cpp"));
    ASSERT_FALSE(revealed.isEmpty());
    EXPECT_EQ(revealed.last()[0].toInt(), 1);
    EXPECT_EQ(revealed.last()[1].toInt(), 1);
}

} // namespace
} // namespace velmor

#include "DiffAreaViewTests.moc"
