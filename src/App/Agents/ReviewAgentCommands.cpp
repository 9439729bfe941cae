/*
 * Prints schemas and review contexts for agents, and holds the nesting that repository work runs
 * in. A command wraps its own work as a step and passes it down: WithPullRequestAsync locates and
 * opens the pull request around the step, and WithRepositoryAsync opens the clone around that and
 * disposes it whatever the step did. Git and provider failures become a sentence on the error
 * writer and exit code 1, while other exceptions travel on to the caller once the clone is
 * disposed. DeliverAsync stands apart: it offers suggestions to open windows first and turns to
 * the saved state only when none accepts.
 */
#include "App/Agents/ReviewAgentCommands.h"

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentSchemas.h"
#include "App/Agents/ReviewContextExporter.h"
#include "App/Agents/SuggestionImporter.h"
#include "App/Agents/SuggestionPipe.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/Settings/ISettingsStore.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/InvalidOperationException.h"
#include "Foundation/TextWriter.h"
#include "Git/GitException.h"
#include "Git/GitRepository.h"
#include "Git/IRepositoryFactory.h"
#include "Review/PullRequestProviderException.h"

#include <QFileInfo>

namespace velmor {

namespace {

// Turns a null pointer into an ArgumentNullException that carries the parameter's name. Inside a
// coroutine the exception surfaces when the caller awaits the task.
void Require(const void* value, const char* name)
{
    if (value == nullptr)
        throw ArgumentNullException(QString::fromLatin1(name));
}

} // namespace

ReviewAgentCommands::ReviewAgentCommands(std::shared_ptr<IRepositoryFactory> repositories,
                                         std::shared_ptr<PullRequestLocator> locator,
                                         std::shared_ptr<IReviewStateStore> reviewStates,
                                         std::shared_ptr<ISettingsStore> settings, std::shared_ptr<TimeProvider> time,
                                         std::shared_ptr<InstanceRegistry> instances)
    : m_repositories(std::move(repositories))
    , m_locator(std::move(locator))
    , m_reviewStates(std::move(reviewStates))
    , m_settings(std::move(settings))
    , m_time(std::move(time))
    , m_instances(std::move(instances))
{
}

int ReviewAgentCommands::Schema(const QString& name, TextWriter& output, TextWriter& error)
{
    const std::optional<QByteArray> text = AgentSchemas::Text(name);
    if (!text) {
        // The two-argument form of arg fills both places in one pass, so a `%2` inside the given
        // name stays as typed.
        error.WriteLine(QStringLiteral("Unknown schema '%1'; expected one of: %2")
                            .arg(name, AgentSchemas::Names().join(QStringLiteral(", "))));
        return 1;
    }
    output.Write(QByteArrayView(*text));
    return 0;
}

// The returned function holds the bare pointer, so the writer must outlive every session that
// reports through it.
PullRequestSession::Progress ReviewAgentCommands::WriterProgress(TextWriter* writer)
{
    Require(writer, "writer");
    return [writer](const QString& text) { writer->WriteLine(text); };
}

ComparisonLimits ReviewAgentCommands::Limits() const
{
    // No limits are kept here between calls. When the read gives nothing, both limits come from
    // the defaults together.
    const AppSettings settings = m_settings->File().Read().value_or(AppSettings::Default());
    return {settings.LargeFileBytes, settings.LargeFileLines};
}

QCoro::Task<int> ReviewAgentCommands::WithRepositoryAsync(std::optional<QString> repositoryPath, TextWriter* error,
                                                          RepositoryStep step, std::stop_token stop) const
{
    std::shared_ptr<IGitRepository> opened;
    // A handler cannot contain co_await, so an unexpected exception is parked here until the
    // asynchronous disposal below has run.
    std::exception_ptr failure;
    int exitCode = 1;
    try {
        const QString path = repositoryPath.value_or(FileNameCodec::CurrentFolder());
        opened = co_await m_repositories->OpenAsync(path, stop);
        std::shared_ptr<GitRepository> repository = std::dynamic_pointer_cast<GitRepository>(opened);
        // The steps need the concrete GitRepository. `opened` stays set when the cast fails, so
        // the clone is still disposed before this exception leaves.
        if (!repository)
            throw InvalidOperationException(QStringLiteral("The repository factory did not open a git repository."));
        exitCode = co_await step(std::move(repository));
    } catch (const GitException& gitFailure) {
        error->WriteLine(gitFailure.Message());
        exitCode = 1;
    } catch (...) {
        failure = std::current_exception();
    }
    // `opened` is still null when OpenAsync itself threw, and then there is nothing to dispose.
    if (opened)
        co_await opened->DisposeAsync();
    if (failure)
        std::rethrow_exception(failure);
    co_return exitCode;
}

// Builds a repository step around the pull-request step, so two layers of handlers apply. Provider
// failures are caught in the inner layer, whether they come from locating, opening or the step
// itself, while a GitException passes through it to WithRepositoryAsync.
QCoro::Task<int> ReviewAgentCommands::WithPullRequestAsync(std::optional<QString> repositoryPath, PullRequestTarget target,
                                                           TextWriter* error, PullRequestStep step,
                                                           std::stop_token stop) const
{
    RepositoryStep located = [this, target, error, step, stop](std::shared_ptr<GitRepository> repository) -> QCoro::Task<int> {
        try {
            const SignInPrompts prompts;
            LocatedPullRequest pullRequest = co_await m_locator->LocateAsync(repository, target, prompts, stop);
            PullRequestSession::Progress progress = WriterProgress(error);
            PullRequestSession session =
                co_await PullRequestSession::OpenAsync(repository, std::move(pullRequest), std::move(progress), prompts, stop);
            co_return co_await step(repository, std::move(session));
        } catch (const PullRequestProviderException& providerFailure) {
            error->WriteLine(providerFailure.Message());
            co_return 1;
        }
    };
    // The closure moves into WithRepositoryAsync's own frame, so its captures live across every
    // suspension of the step.
    co_return co_await WithRepositoryAsync(std::move(repositoryPath), error, std::move(located), std::move(stop));
}

QCoro::Task<int> ReviewAgentCommands::ReviewContextAsync(std::optional<QString> repositoryPath, PullRequestTarget target,
                                                         ReviewScope scope, int contextLines, TextWriter* output,
                                                         TextWriter* error, std::stop_token stop)
{
    Require(output, "output");
    Require(error, "error");
    PullRequestStep export_ = [this, scope, contextLines, output, error,
                               stop](std::shared_ptr<GitRepository> repository, PullRequestSession session) -> QCoro::Task<int> {
        ReviewState state = m_reviewStates->Load(session.PullRequest().Ref);
        // Resolve gives either a comparison or a sentence that ends the command with 1. It must
        // run before the export below, which takes both the session and the state by move.
        const std::variant<IterationComparison, QString> resolved = ReviewScope::Resolve(scope, session, state.ReviewedIteration);
        if (const auto* sentence = std::get_if<QString>(&resolved)) {
            error->WriteLine(*sentence);
            co_return 1;
        }
        const IterationComparison comparison = std::get<IterationComparison>(resolved);
        const ComparisonLimits limits = Limits();
        ReviewContextDocument document = co_await ReviewContextExporter::ExportAsync(
            std::move(repository), std::move(session), comparison, std::move(state), contextLines, limits, stop);
        // Document and closing newline go out in one write, and the paths that fail earlier leave
        // `output` untouched.
        output->Write(QByteArrayView(AgentJsonContext::Shared().SerializeToUtf8(document) + '\n'));
        co_return 0;
    };
    co_return co_await WithPullRequestAsync(std::move(repositoryPath), std::move(target), error, std::move(export_),
                                            std::move(stop));
}

QCoro::Task<int> ReviewAgentCommands::LocalReviewContextAsync(std::optional<QString> repositoryPath, ChangeSource source,
                                                              int contextLines, TextWriter* output, TextWriter* error,
                                                              std::stop_token stop)
{
    Require(output, "output");
    Require(error, "error");
    RepositoryStep export_ = [this, source, contextLines, output, error,
                              stop](std::shared_ptr<GitRepository> repository) -> QCoro::Task<int> {
        const QString folder = repository->WorkingTree();
        ReviewState state = m_reviewStates->LoadLocal(folder);
        const ComparisonLimits limits = Limits();
        auto [document, snapshot] = co_await ReviewContextExporter::ExportLocalAsync(repository, source, std::move(state),
                                                                                      contextLines, limits, stop);
        bool written = false;
        // LocalSuggestAsync looks the document's snapshot id up among the stored ones, so the
        // document may be printed only after the store has confirmed the snapshot. `written`
        // starts false for that reason.
        co_await m_reviewStates->AddLocalSnapshot(folder, snapshot, &written);
        if (!written) {
            // Without the snapshot, no note on this document could ever be accepted.
            error->WriteLine(QStringLiteral("Could not record the review context; reviews.json was not written."));
            co_return 1;
        }
        output->Write(QByteArrayView(AgentJsonContext::Shared().SerializeToUtf8(document) + '\n'));
        co_return 0;
    };
    co_return co_await WithRepositoryAsync(std::move(repositoryPath), error, std::move(export_), std::move(stop));
}

QCoro::Task<ReviewAgentCommands::Delivery> ReviewAgentCommands::DeliverAsync(SuggestionDelivery delivery, SaveStep save,
                                                                             std::stop_token stop) const
{
    // The pipes live beside the instance files, in the same data folder.
    const SuggestionPipe pipe(SuggestionPipe::FolderIn(QFileInfo(m_instances->Folder()).path()), *m_time);
    const QStringList windows = m_instances->PipesShowing(delivery.ReviewKey);
    // The delivery is passed without moving it, because a window that gives no reply or refuses
    // leaves it for the next one, and at last for the merge. The first acceptance returns at once,
    // so no further window is asked and `save` is not called.
    for (const QString& window : windows) {
        std::optional<SuggestionDeliveryReply> reply = co_await pipe.SendAsync(window, delivery, stop);
        if (reply && reply->Accepted)
            co_return Delivery{QStringLiteral("window"), std::move(reply->Ignored), true};
    }

    std::vector<SuggestionProblem> ignored;
    const QString sourceId = delivery.SourceId;
    const std::vector<StoredSuggestion>& incoming = delivery.Suggestions;
    // Works on the state handed to it when the store applies the change, and takes an absent state
    // as an empty one. The captured references point into this coroutine's frame, which stays
    // alive while `save` is awaited. `ignored` is replaced rather than appended to, so it holds
    // the answer of the latest run.
    const ReviewStateChange merge = [&ignored, &sourceId, &incoming](std::optional<ReviewState> stored) {
        SuggestionMerge merged = SuggestionImporter::Merge(stored.value_or(ReviewState()), sourceId, incoming);
        ignored = std::move(merged.Ignored);
        return std::move(merged.State);
    };
    bool written = false;
    co_await save(merge, &written);
    // When the store failed, the merge's answer is dropped, since nothing it describes was kept.
    // ResultOf turns the false `written` into an error sentence.
    co_return Delivery{QStringLiteral("saved"), written ? std::move(ignored) : std::vector<SuggestionProblem>(), written};
}

} // namespace velmor
