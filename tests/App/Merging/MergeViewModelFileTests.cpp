// Saving the result over git's MERGED: the file's own encoding, mark and line endings
// kept byte for byte, and nothing written when saving is refused or fails.
#include "MergeToolFolder.h"

#include "common/Printers.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;
using test::MergeToolFolder;

// The encoder writes no byte order mark by default, so it is put in front by hand. Utf16LE fixes
// the byte order whatever the machine uses.
QByteArray Utf16LittleEndianWithMark(const QString& text)
{
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
}

struct SaveCase
{
    const char* Name;
    std::optional<QByteArray> Base; // none: git passed a BASE that does not exist
    QByteArray Local;
    QByteArray Remote;
    // Has no effect in a case whose changes are all one-sided, because the loop over the conflicts
    // then runs zero times.
    ConflictResolution Choice; // for every conflict
    QByteArray Expected;
};

void PrintTo(const SaveCase& row, std::ostream* os)
{
    *os << row.Name;
}

class MergeToolSave : public testing::TestWithParam<SaveCase>
{
};

TEST_P(MergeToolSave, WritesMergedInLocalsEncodingAndFinishesWithZero)
{
    const SaveCase& row = GetParam();
    MergeToolFolder folder;
    const auto model = folder.Load(row.Base, row.Local, row.Remote);
    // The loop below dereferences the merge, so a load that failed has to end the test here, with
    // the model's message.
    ASSERT_NE(model->Merge(), nullptr) << model->ErrorMessage().value_or(QString()).toStdString();
    for (int chunk : model->Merge()->Conflicts())
        model->Resolve(chunk, row.Choice);
    // Watches before the save starts, since a spy records nothing that was emitted earlier.
    QSignalSpy finished(model.get(), &MergeViewModel::Finished);
    Await(model->SaveAsync());
    EXPECT_EQ(model->ErrorMessage(), std::nullopt);
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), row.Expected);
    // The next line reads the first signal, so the test must stop here if there is none.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<MergeFinishedEventArgs>().ExitCode, 0);
    EXPECT_EQ(folder.Read(QStringLiteral("LOCAL")), row.Local); // the sides are never written
}

// The UTF-16 case has no conflict: ours changes the first line and theirs the last, so both
// changes are taken, and the last line brings its own "\n" along. In the Latin-1 case ours equals
// base, so "y" from theirs wins although the choice says ours. The case without a base has nothing
// to compare with, so both texts form one conflict and are joined.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeToolSave,
    testing::Values(
        SaveCase{"utf16_with_a_mark_keeps_both_line_endings", Utf16LittleEndianWithMark("a\r\nb\nc\r\n"),
                 Utf16LittleEndianWithMark("A\r\nb\nc\r\n"), Utf16LittleEndianWithMark("a\r\nb\nC\n"), ConflictResolution::Ours,
                 Utf16LittleEndianWithMark("A\r\nb\nC\n")},
        SaveCase{"utf8_without_a_mark_stays_without_one", QByteArray("caf\xC3\xA9\n"), QByteArray("caf\xC3\xA9!\n"), QByteArray("th\xC3\xA9\n"),
                 ConflictResolution::Theirs, QByteArray("th\xC3\xA9\n")},
        SaveCase{"an_empty_local_gives_utf8_without_a_mark", QByteArray(), QByteArray(), QByteArray("x\n"), ConflictResolution::Theirs,
                 QByteArray("x\n")},
        SaveCase{"without_a_base_both_sides_are_added_text", std::nullopt, QByteArray("ours\n"), QByteArray("theirs\n"),
                 ConflictResolution::BothOursFirst, QByteArray("ours\ntheirs\n")},
        SaveCase{"both_sides_after_an_ours_without_a_final_line_break_stay_two_lines", QByteArray("a\nx"), QByteArray("a\nb"),
                 QByteArray("a\nc\n"), ConflictResolution::BothOursFirst, QByteArray("a\nb\nc\n")},
        SaveCase{"latin1_stays_latin1", QByteArray("caf\xE9\nx\n"), QByteArray("caf\xE9\nx\n"), QByteArray("caf\xE9\ny\n"),
                 ConflictResolution::Ours, QByteArray("caf\xE9\ny\n")}),
    [](const testing::TestParamInfo<SaveCase>& info) { return info.param.Name; });

TEST(MergeToolSaveRefused, ACharacterLatin1CannotHoldFailsTheSaveAndWritesNothing)
{
    // The bytes differ but decode to the same first line, so the second line is a change by theirs
    // alone and nothing has to be resolved.
    MergeToolFolder folder;
    // Ours and base are Latin-1 (not valid UTF-8); theirs brings a euro sign in UTF-8.
    const auto model = folder.Load(QByteArray("caf\xE9\nx\n"), QByteArray("caf\xE9\nx\n"), QByteArray("caf\xC3\xA9\nx \xE2\x82\xAC\n"));
    // Saving is allowed at this point; the character is noticed when the text is encoded for the
    // file.
    ASSERT_TRUE(model->SaveCommand()->CanExecute());
    QSignalSpy finished(model.get(), &MergeViewModel::Finished);
    Await(model->SaveAsync());
    EXPECT_EQ(model->ErrorMessage(), "Could not save a.txt: Latin-1 cannot hold the character U+20AC.");
    // Encoding fails before the file is touched, so the markers are still complete.
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), MergeToolFolder::MergedMarkers);
    EXPECT_EQ(finished.count(), 0);
}

TEST(MergeToolAbort, FinishesWithOneAndLeavesMergedAsItWas)
{
    MergeToolFolder folder;
    const auto model = folder.Load("a\n", "b\n", "c\n");
    // A choice is made first to show that aborting drops it instead of writing it.
    model->Resolve(0, ConflictResolution::Ours);
    QSignalSpy finished(model.get(), &MergeViewModel::Finished);
    Await(model->AbortAsync());
    ASSERT_EQ(finished.count(), 1);
    // The exit code of 1 tells git that the file was not merged.
    EXPECT_EQ(finished.at(0).at(0).value<MergeFinishedEventArgs>(), MergeFinishedEventArgs{1});
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), MergeToolFolder::MergedMarkers);
}

TEST(MergeToolSaveFailure, AnUnwritableMergedKeepsEverythingAndDoesNotFinish)
{
    MergeToolFolder folder;
    const auto model = folder.Load("a\n", "b\n", "c\n");
    // Taking away the write permission lets loading and editing work as usual and makes just the
    // write fail.
    ASSERT_TRUE(QFile::setPermissions(folder.PathOf(QStringLiteral("a.txt")), QFileDevice::ReadOwner));
    model->Resolve(0, ConflictResolution::Theirs);
    // Editing has to be switched on before the text is set, so that the save has edited text to
    // lose.
    model->ToggleEditingCommand()->Execute();
    model->SetEditedText(QStringLiteral("edited\n"));
    QSignalSpy finished(model.get(), &MergeViewModel::Finished);
    Await(model->SaveAsync());
    ASSERT_TRUE(model->ErrorMessage().has_value());
    EXPECT_TRUE(model->ErrorMessage()->startsWith(QStringLiteral("Could not save a.txt: "))) << model->ErrorMessage()->toStdString();
    EXPECT_EQ(finished.count(), 0);
    // The choice, the edited text and the editing state all survive, so the save can be tried
    // again after the cause is gone.
    EXPECT_EQ(model->Resolutions()->at(0), ConflictResolution::Theirs);
    EXPECT_EQ(model->EditedText(), "edited\n");
    EXPECT_TRUE(model->IsEditing());
    EXPECT_EQ(folder.Read(QStringLiteral("a.txt")), MergeToolFolder::MergedMarkers);
}

TEST(MergeToolRead, ASideWhoseBytesDoNotDecodeOpensNoMergeSoNothingReplacedIsSaved)
{
    MergeToolFolder folder;
    // The mark at the front declares UTF-8, in which the byte FF cannot occur. Without the mark
    // such bytes would be read as Latin-1, as in the cases above. The literal is split in two
    // because "a" is a hex digit and would otherwise join the escape before it.
    const auto model = folder.Load("a\n", QByteArray("\xEF\xBB\xBF" "a\xFF\n"), "c\n");
    EXPECT_EQ(model->Merge(), nullptr);
    EXPECT_EQ(model->ErrorMessage(), "a.txt holds bytes that are not valid UTF-8. Choose a side with git checkout --ours or --theirs.");
    // Without a merge there is no result to write, so the command stays off and the undecodable
    // bytes stay as they are.
    EXPECT_FALSE(model->SaveCommand()->CanExecute());
}

TEST(MergeToolRead, AMissingLocalIsAReadFailureWithoutAMerge)
{
    MergeToolFolder folder;
    // The target is put together by hand because MergeToolFolder::Load would write the sides. The
    // error still names a.txt, the file being merged, and not the path that is missing.
    const MergeTarget target{std::nullopt, folder.PathOf(QStringLiteral("gone")), folder.PathOf(QStringLiteral("gone")),
                             folder.PathOf(QStringLiteral("a.txt"))};
    MergeViewModel model(target, nullptr);
    Await(model.LoadAsync({}));
    EXPECT_EQ(model.Merge(), nullptr);
    ASSERT_TRUE(model.ErrorMessage().has_value());
    EXPECT_TRUE(model.ErrorMessage()->startsWith(QStringLiteral("Could not read a.txt: "))) << model.ErrorMessage()->toStdString();
    EXPECT_FALSE(model.SaveCommand()->CanExecute());
}

} // namespace
} // namespace velmor
