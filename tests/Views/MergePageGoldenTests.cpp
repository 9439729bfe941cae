// Golden pictures of the merge page as the Windows look's window shows it, light and dark.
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

struct GoldenCase
{
    const char* Name;
    ThemePreference Theme;
};

class MergePageGoldenTest : public testing::TestWithParam<GoldenCase>
{
};

TEST_P(MergePageGoldenTest, ThePageMatchesItsGolden)
{
    test::MainWindowHarness m;
    test::MergeToolFolder folder;
    LaunchOptions launch;
    launch.Merge = folder.Target(Lines("    base = 1;", "    limit = 10;", "    name = \"base\";", "    keep();", "    keep();"),
                                 Lines("    ours = 2;", "    limit = 20;", "    name = \"ours\";", "    ours_only();", "    keep();"),
                                 Lines("    theirs = 3;", "    limit = 30;", "    name = \"theirs\";", "    keep();", "    theirs_only();"));
    // Outside a clone the sides are called "Ours" and "Theirs" whatever folder the test runs in.
    launch.RepositoryPath = QFileInfo(launch.Merge->MergedPath.value_or(QString())).absolutePath();
    m.Open(launch);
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

    const test::GoldenComparison comparison = test::GoldenImage::Compare(m.Named(QStringLiteral("MergePage"))->grab().toImage(),
                                                                         QStringLiteral("windows-%1-merge").arg(QString::fromLatin1(GetParam().Name)));
    EXPECT_TRUE(comparison.Matches) << comparison.Message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, MergePageGoldenTest,
                         testing::Values(GoldenCase{"light", ThemePreference::Light}, GoldenCase{"dark", ThemePreference::Dark}),
                         [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace velmor
