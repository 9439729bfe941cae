// The status bar over real range documents (summaries, encodings) and over a stand-in
// window model for the update badge, which only the KDE shell turns on.
#include "DiffPageFixture.h"
#include "MainWindowHarness.h"

#include "App/Controls/Binding/Bindings.h"
#include "App/Ui/RelayCommand.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/FileListViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Views/MainWindow.h"
#include "Views/Parts/StatusBarView.h"
#include "Views/Shell/IShellView.h"
#include "common/settle/Settle.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace velmor {
namespace {

using test::DiffPageRange;
using test::MainWindowHarness;
using test::Settle;

// Stand-ins for the window model's updates: only the members the bar reads.
class FakeUpdates final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString BadgeText MEMBER BadgeText NOTIFY Changed)
    Q_PROPERTY(bool IsUpdateAvailable MEMBER IsUpdateAvailable NOTIFY Changed)

public:
    // The test assigns these members directly, and a plain assignment to a MEMBER property raises
    // no signal. Whoever changes them has to emit `Changed` afterwards, or bindings keep the old
    // values.
    QString BadgeText;
    bool IsUpdateAvailable = false;

signals:
    // Shared by both properties, so one emit after several assignments announces them together.
    void Changed();
};

// Owns its updates model and command by value and hands out plain pointers to them. The pointers
// stay the same for the object's whole life, which is what lets both properties be CONSTANT.
class FakeWindow final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* Updates READ Updates CONSTANT)
    Q_PROPERTY(velmor::Command* OpenUpdateSettingsCommand READ OpenUpdateSettingsCommand CONSTANT)

public:
    QObject* Updates() { return &UpdatesModel; }
    Command* OpenUpdateSettingsCommand() { return &OpenCommand; }

    FakeUpdates UpdatesModel;
    int Opened = 0;
    // Counts runs in `Opened`, so a test can tell one click from none or two.
    RelayCommand OpenCommand{[this](const QVariant&) { ++Opened; }};
};

// Serves as the bar's data context: the badge's values are reached from here through `Window` and
// then `Updates`.
class FakeDocument final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject* Window READ Window CONSTANT)

public:
    QObject* Window() { return &WindowModel; }
    FakeWindow WindowModel;
};

TEST(StatusBarViewTest, JoinsTheHintsWithFourBlanks)
{
    StatusBarView bar;
    struct Case
    {
        QStringList Hints;
        QString Line;
    };
    // One hint gets no separator, and an empty list gives an empty line. A null QString equals an
    // empty one, so `QString()` matches the label's text.
    const Case cases[] = {
        {{QStringLiteral("F7 next change"), QStringLiteral("F8 next file")}, QStringLiteral("F7 next change    F8 next file")},
        {{QStringLiteral("Ctrl+Enter commit")}, QStringLiteral("Ctrl+Enter commit")},
        {{}, QString()},
    };
    // The same bar takes all the cases in turn, so the last one also proves that an empty list
    // clears the earlier text.
    for (const Case& c : cases) {
        bar.SetHints(c.Hints);
        EXPECT_EQ(bar.ShortcutHints()->text(), c.Line);
    }
}

TEST(StatusBarViewTest, ShowsTheUpdateBadgeOnlyInItsSlotAndWhileAnUpdateIsThere)
{
    StatusBarView bar;
    FakeDocument document;
    SetDataContext(&bar, &document);
    bar.resize(900, 28);
    // `isVisible` is true only when the ancestors are shown too, so without this the badge would
    // count as hidden throughout.
    bar.show();
    FakeUpdates& updates = document.WindowModel.UpdatesModel;
    updates.BadgeText = QStringLiteral("2.0.0 available");
    updates.IsUpdateAvailable = true;
    // The update is announced while the slot is still off, so the next check fails if availability
    // alone could reveal the badge.
    emit updates.Changed();
    Settle();
    EXPECT_FALSE(bar.UpdateBadge()->isVisible()) << "the slot is hidden until a shell turns it on";
    bar.SetShowsUpdates(true);
    EXPECT_TRUE(bar.UpdateBadge()->isVisible());
    // The arrow comes from the view, as the model's text is just "2.0.0 available".
    EXPECT_EQ(bar.UpdateBadge()->text(), QStringLiteral("\u2191 2.0.0 available"));
    QTest::mouseClick(bar.UpdateBadge(), Qt::LeftButton);
    EXPECT_EQ(document.WindowModel.Opened, 1);
    updates.IsUpdateAvailable = false;
    emit updates.Changed();
    // Checked without settling, so the badge has to follow the signal synchronously.
    EXPECT_FALSE(bar.UpdateBadge()->isVisible());
}

TEST(StatusBarViewDocumentTest, SummarisesTheFilesAndTheComparedFile)
{
    MainWindowHarness m;
    const DiffPageRange range(m.Repository);
    m.Open(range.Launch(m.Repository.Path()));
    StatusBarView* bar = m.Window->Shell()->StatusBarPart();
    DocumentViewModel* document = m.Model->ActiveDocument();
    EXPECT_EQ(bar->FileSummaryText()->text(), QStringLiteral("10 files changed"));
    struct Case
    {
        const char* Path;
        bool Empty;
    };
    // `Empty` marks the files for which the bar shows no encoding at all.
    const Case cases[] = {{"src/app/main.cpp", false}, {"data/blob.bin", true}, {"assets/logo.png", true}};
    for (const Case& c : cases) {
        document->Files()->Select(QString::fromLatin1(c.Path));
        Settle();
        EXPECT_EQ(bar->EncodingText()->text(), document->EncodingSummary()) << c.Path;
        // The comparison above would also pass if both sides were wrongly empty, so this pins
        // which files have a text.
        EXPECT_EQ(bar->EncodingText()->text().isEmpty(), c.Empty) << c.Path;
    }
    document->Files()->SetFilter(QStringLiteral("util"));
    // The summary counts the files the filter leaves: one takes the singular, and none gives a
    // sentence without a number.
    EXPECT_EQ(bar->FileSummaryText()->text(), QStringLiteral("1 file changed"));
    document->Files()->SetFilter(QStringLiteral("nothing"));
    EXPECT_EQ(bar->FileSummaryText()->text(), QStringLiteral("No changes"));
}

} // namespace
} // namespace velmor

#include "StatusBarViewTests.moc"
