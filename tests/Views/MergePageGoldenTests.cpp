// Golden pictures of the merge page as the Windows look's window shows it and of the whole
// window in the KDE and macOS looks, light and dark.
#include "MainWindowHarness.h"

#include "App/Merging/MergeViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/Merging/MergeToolFolder.h"
#include "common/settle/Settle.h"
#include "gui/GoldenImage.h"

#include <QApplication>
#include <QFileInfo>

namespace velmor {
namespace {

// Three conflicts among forty lines, with one change of each side between them.
QByteArray Lines(const char* first, const char* second, const char* third, const char* ours, const char* theirs)
{
    QByteArray text;
    for (int line = 1; line <= 40; ++line) {
        if (line == 6)
            text += QByteArray(first) + "\n";
        else if (line == 14)
            text += QByteArray(ours) + "\n";
        else if (line == 18)
            text += QByteArray(second) + "\n";
        else if (line == 22)
            text += QByteArray(theirs) + "\n";
        else if (line == 33)
            text += QByteArray(third) + "\n";
        else
            text += "    value_" + QByteArray::number(line) + " = compute(" + QByteArray::number(line * 7) + ");\n";
    }
    return text;
}

class MergePageGoldenTest : public testing::TestWithParam<test::LookGoldenCase>
{
};

TEST_P(MergePageGoldenTest, ThePageMatchesItsGolden)
{
    test::MainWindowHarness m(GetParam().Look);
    test::MergeToolFolder folder;
    LaunchOptions launch;
    launch.Merge = folder.Target(Lines("    base = 1;", "    limit = 10;", "    name = \"base\";", "    keep();", "    keep();"),
                                 Lines("    ours = 2;", "    limit = 20;", "    name = \"ours\";", "    ours_only();", "    keep();"),
                                 Lines("    theirs = 3;", "    limit = 30;", "    name = \"theirs\";", "    keep();", "    theirs_only();"));
    // Outside a clone the sides are called "Ours" and "Theirs" whatever folder the test runs in.
    launch.RepositoryPath = QFileInfo(launch.Merge->MergedPath.value_or(QString())).absolutePath();
    m.Open(launch, GetParam().Look);
    m.Model->SetTheme(GetParam().Theme);
    MergeViewModel* merge = m.Model->ActiveDocument() ? m.Model->ActiveDocument()->Merge() : nullptr;
    ASSERT_NE(merge, nullptr);
    ASSERT_NE(merge->Merge(), nullptr);
    merge->Resolve(merge->Merge()->Conflicts().front(), ConflictResolution::Ours);
    test::Settle();
    // The caret blinks.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    test::Settle();

    // The KDE look's shell keeps its menu bar and tabs above the page, and the macOS look's
    // strip holds the caption buttons: the whole window.
    QWidget* shown = GetParam().Look != PlatformStyle::Windows ? m.Root() : m.Named(QStringLiteral("MergePage"));
    const test::GoldenComparison comparison =
        test::GoldenImage::Compare(shown->grab().toImage(), QStringLiteral("%1-merge").arg(QString::fromLatin1(GetParam().Name)));
    EXPECT_TRUE(comparison.Matches) << comparison.Message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Looks, MergePageGoldenTest, testing::ValuesIn(test::LookGoldenCase::All()),
                         [](const testing::TestParamInfo<test::LookGoldenCase>& info) { return info.param.TestName(); });

} // namespace
} // namespace velmor
