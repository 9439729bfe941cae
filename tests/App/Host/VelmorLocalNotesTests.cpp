// Notes that a review agent leaves through the real `velmor review-context --local` and
// `velmor suggest --local` reach a local tab opened afterwards as cards on their lines.

#include "VelmorRun.h"

#include "App/Controls/Model/SuggestionItem.h"
#include "App/Launch/LaunchOptions.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/LocalChangesViewModel.h"
#include "App/ViewModels/LocalNotesViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Git/GitRepositoryFactory.h"

#include "common/Await.h"
#include "common/TestRepository.h"
#include "common/settle/Settle.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velmor {
namespace {

using test::Await;

// The command processes and the view models share nothing but the clone and the sandbox's data
// folder, so the two notes travel from one to the other through the stored review state. The tab
// is opened only after both commands have ended.
TEST(VelmorLocalNotes, NotesAnAgentStoredShowAsCardsInALocalTabOpenedAfterwards)
{
    test::TestRepository repository;
    repository.CommitFile(QStringLiteral("a.txt"), "one\ntwo\nthree\n", QStringLiteral("first"));
    repository.WriteFile(QStringLiteral("a.txt"), "one\nTWO\nthree\n");
    test::VelmorSandbox sandbox;
    // Every run sets the standard input again, so the notes piped to one command never carry over
    // to the next.
    const auto velmor = [&](const QStringList& arguments, const QByteArray& input = {}) {
        sandbox.SetInput(input);
        return sandbox.Run(arguments + QStringList{QStringLiteral("-C"), repository.Path()});
    };

    const test::VelmorResult context = velmor({QStringLiteral("review-context"), QStringLiteral("--local")});
    ASSERT_EQ(context.ExitCode, 0) << context.Error.toStdString();
    const QString snapshot = QJsonDocument::fromJson(context.Output)[QStringLiteral("local")][QStringLiteral("snapshot")].toString();
    const QByteArray notes = R"({"schema": "velmor.suggestions/1", "source": {"id": "agent", "name": "Review Bot"}, "snapshot": ")"
        + snapshot.toUtf8() + R"(", "suggestions": [
            {"id": "upper", "path": "a.txt", "startLine": 2, "body": "Why upper case?"},
            {"id": "whole", "path": "a.txt", "startLine": 0, "body": "Split this file."}]})";
    const test::VelmorResult suggest = velmor({QStringLiteral("suggest"), QStringLiteral("--local")}, notes);
    ASSERT_EQ(suggest.ExitCode, 0) << suggest.Error.toStdString() << suggest.Output.toStdString();

    QTemporaryDir settings;
    // Settings get a folder of their own, but the review store has to use the sandbox's data
    // folder, or the notes saved by the command would not be found.
    MainWindowViewModel window(LaunchOptions::Default(), std::make_shared<GitRepositoryFactory>(), std::make_shared<JsonSettingsStore>(settings.path()),
                               nullptr, std::make_shared<JsonReviewStateStore>(sandbox.DataFolder()));
    DocumentViewModel document(&window, ChangeSource::Unstaged(), {});
    ASSERT_TRUE(Await(document.OpenRepositoryAsync(repository.Path())));
    Await(document.RefreshAsync());
    ASSERT_TRUE(test::Settle());

    EXPECT_EQ(document.Local()->Notes()->Heading(), QStringLiteral("2 private notes"));
    ASSERT_EQ(document.DiffPath(), QStringLiteral("a.txt"));
    ASSERT_TRUE(document.InlineItems());
    QStringList cards;
    for (const DiffInlineItemPtr& item : *document.InlineItems()) {
        ASSERT_TRUE(dynamic_cast<const SuggestionItem*>(item.get()));
        cards.append(QStringLiteral("%1 %2").arg(item->Id).arg(item->Line));
    }
    // The notes count lines from 1 and the cards from 0, so startLine 2 becomes 1 and the
    // whole-file 0 becomes -1. The card id joins the source id and the note id.
    EXPECT_EQ(cards, (QStringList{QStringLiteral("suggestion:agent:upper 1"), QStringLiteral("suggestion:agent:whole -1")}));
    EXPECT_EQ(document.OutdatedThreadCount(), 0);

    // The document holds a pointer to the window, so its asynchronous work is ended and settled
    // while both still exist.
    Await(document.DisposeAsync());
    ASSERT_TRUE(test::Settle());
}

} // namespace
} // namespace velmor
