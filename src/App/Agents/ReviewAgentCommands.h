#pragma once

#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/ReviewScope.h"
#include "App/Agents/SuggestResult.h"
#include "App/Agents/SuggestionDelivery.h"
#include "App/Agents/SuggestionValidation.h"
#include "App/Agents/SuggestionsDocument.h"
#include "App/PullRequests/PullRequestSession.h"
#include "App/PullRequests/PullRequestTarget.h"
#include "App/Reviews/IReviewStateStore.h"
#include "App/Services/ComparisonLimits.h"
#include "App/Services/FileComparison.h"
#include "Core/ChangeSource.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>

namespace velmor {

class GitRepository;
class IRepositoryFactory;
class ISettingsStore;
class PullRequestLocator;
class TextWriter;
class TimeProvider;

// The logic of the headless commands that review agents run. Each operation writes only
// its document to `output` and every sentence meant for a person to `error`, and returns
// the exit code. Nothing is kept between calls: what must outlive the process goes into
// the review-state store that the windows share, or to a window through its pipe.
class ReviewAgentCommands
{
public:
    // The whole suggestions input as UTF-8 (a leading byte-order mark is allowed).
    using Input = std::function<QByteArray()>;

    struct SuggestOutcome
    {
        std::optional<SuggestResult> Result; // none when the command failed before delivering
        int ExitCode = 1;
    };

    // A suggestions document that passed the document checks, with the source to use.
    struct SuggestionsRead
    {
        SuggestionsDocument Document;
        QString SourceId;
        QString SourceName;
    };

    // Where a delivery went: "window" or "saved", and what the receiver ignored. `Stored`
    // is false when no window took it and the review state could not be written.
    struct Delivery
    {
        QString Delivered;
        std::vector<SuggestionProblem> Ignored;
        bool Stored = true;
    };

    // Applies a change to the review state of the delivery's key and stores it; `written`
    // tells whether it was stored.
    using SaveStep = std::function<QCoro::Task<ReviewState>(ReviewStateChange change, bool* written)>;

    ReviewAgentCommands(std::shared_ptr<IRepositoryFactory> repositories, std::shared_ptr<PullRequestLocator> locator,
                        std::shared_ptr<IReviewStateStore> reviewStates, std::shared_ptr<ISettingsStore> settings,
                        std::shared_ptr<TimeProvider> time, std::shared_ptr<InstanceRegistry> instances);

    // Prints the stored JSON Schema of the document `name` exactly as stored. An unknown
    // name gets "Unknown schema 'NAME'; expected one of: review-context, suggestions"
    // and 1. Needs no services.
    static int Schema(const QString& name, TextWriter& output, TextWriter& error);

    // A pull request's comparison as a review-context document; the session's progress
    // goes to `error` line by line.
    QCoro::Task<int> ReviewContextAsync(std::optional<QString> repositoryPath, PullRequestTarget target, ReviewScope scope,
                                        int contextLines, TextWriter* output, TextWriter* error, std::stop_token stop);

    // The local changes as a review-context document; its snapshot is recorded first so
    // that `suggest --local` can recognise it.
    QCoro::Task<int> LocalReviewContextAsync(std::optional<QString> repositoryPath, ChangeSource source, int contextLines,
                                             TextWriter* output, TextWriter* error, std::stop_token stop);

    QCoro::Task<SuggestOutcome> SuggestAsync(std::optional<QString> repositoryPath, PullRequestTarget target, Input input,
                                             std::optional<SuggestionsSource> sourceOverride, TextWriter* output,
                                             TextWriter* error, std::stop_token stop);

    QCoro::Task<SuggestOutcome> LocalSuggestAsync(std::optional<QString> repositoryPath, ChangeSource source, Input input,
                                                  std::optional<SuggestionsSource> sourceOverride, TextWriter* output,
                                                  TextWriter* error, std::stop_token stop);

    // A progress sink that writes each text as one line.
    static PullRequestSession::Progress WriterProgress(TextWriter* writer);

    // Reads and checks the document as a whole; on a failure its sentence goes to `error`
    // and the answer is none.
    static QCoro::Task<std::optional<SuggestionsRead>> ReadSuggestionsAsync(Input input,
                                                                             std::optional<SuggestionsSource> sourceOverride,
                                                                             bool local, TextWriter* error,
                                                                             std::stop_token stop);

    // The checks of private notes: each note's file must still hold the text the review
    // context showed, then the importer's checks. Positions are the document's.
    static SuggestionValidation ValidateLocal(std::span<const SuggestionEntry> entries, const QString& sourceId,
                                              std::span<const FileComparison> files, const LocalSnapshot& recorded,
                                              const LocalSnapshot& current);

    // Hands the delivery to the newest window showing its review that accepts it, one
    // window at a time; when none does, merges it into the saved state through `save`.
    QCoro::Task<Delivery> DeliverAsync(SuggestionDelivery delivery, SaveStep save, std::stop_token stop) const;

    // The large-file limits of the settings file as it is now, or the defaults.
    ComparisonLimits Limits() const;

private:
    using RepositoryStep = std::function<QCoro::Task<int>(std::shared_ptr<GitRepository>)>;
    using PullRequestStep = std::function<QCoro::Task<int>(std::shared_ptr<GitRepository>, PullRequestSession)>;

    // Opens the clone (the current folder without a path), runs the step and disposes the
    // clone; a git failure is reported as its sentence and 1.
    QCoro::Task<int> WithRepositoryAsync(std::optional<QString> repositoryPath, TextWriter* error, RepositoryStep step,
                                         std::stop_token stop) const;
    // As WithRepositoryAsync, with the target's pull request located and opened; provider
    // failures are reported too.
    QCoro::Task<int> WithPullRequestAsync(std::optional<QString> repositoryPath, PullRequestTarget target,
                                          TextWriter* error, PullRequestStep step, std::stop_token stop) const;

    // The stored suggestions made of the accepted ones, received now.
    std::vector<StoredSuggestion> Received(const SuggestionValidation& validation, const SuggestionsRead& read,
                                           int iteration, std::optional<int> baseIteration) const;
    // The result of a delivery; none (with the sentence on `error`) when nothing was stored.
    static std::optional<SuggestResult> ResultOf(const SuggestionValidation& validation, const Delivery& delivery,
                                                 std::optional<QString> url, TextWriter* error);
    static int ExitCodeOf(const SuggestResult& result);

    std::shared_ptr<IRepositoryFactory> m_repositories;
    std::shared_ptr<PullRequestLocator> m_locator;
    std::shared_ptr<IReviewStateStore> m_reviewStates;
    std::shared_ptr<ISettingsStore> m_settings;
    std::shared_ptr<TimeProvider> m_time;
    std::shared_ptr<InstanceRegistry> m_instances;
};

} // namespace velmor
