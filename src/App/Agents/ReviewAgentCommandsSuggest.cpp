// The `suggest` half of the agent commands: reading the document, checking the notes on
// local changes, and turning what was delivered into the result.

#include "App/Agents/ReviewAgentCommands.h"

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"
#include "App/Agents/ReviewContextExporter.h"
#include "App/Agents/SuggestionImporter.h"
#include "Foundation/ArgumentException.h"
#include "Foundation/EnumNames.h"
#include "Foundation/FileNameCodec.h"
#include "Foundation/TextWriter.h"
#include "Foundation/TimeProvider.h"
#include "Git/GitRepository.h"

#include <algorithm>

namespace velmor {

namespace {

// Makes an absent text and an empty one look the same to the callers.
QString Blank(const std::optional<QString>& text)
{
    return text.value_or(QString());
}

// Only 1 takes the singular, so a count of 0 reads "0 private notes".
QString LocalCount(int count)
{
    return count == 1 ? QStringLiteral("1 private note") : QStringLiteral("%1 private notes").arg(count);
}

// The first check of the whole document that fails, or none.
std::optional<QString> DocumentProblem(const SuggestionsDocument& document, bool local, const QString& sourceId)
{
    // An absent schema is accepted; only one that is present and different fails. The checks run
    // in a fixed order and the first failure wins, so a local document with an iteration but no
    // snapshot is told about the snapshot.
    if (document.Schema && *document.Schema != SuggestionsDocument::SchemaId())
        return QStringLiteral("schema must be %1, not '%2'.").arg(SuggestionsDocument::SchemaId(), *document.Schema);
    // Passing this check and the next one is what lets the suggest steps dereference Iteration or
    // Snapshot without testing them again.
    if (!local && !document.Iteration)
        return QStringLiteral("iteration is required: copy comparison.iteration from the review context.");
    if (local && !document.Snapshot)
        return QStringLiteral("snapshot is required: copy local.snapshot from the review context.");
    if (local && document.Iteration)
        return QStringLiteral("Local changes have no iterations: name local.snapshot as snapshot instead.");
    // Trimming serves the test only: an id of spaces fails, but an id with spaces around it is
    // used as given.
    if (sourceId.trimmed().isEmpty())
        return QStringLiteral("Name the source: source.id in the document, or --source-id.");
    return std::nullopt;
}

// Maps a position in a shorter list back to the document's.
class PositionMap
{
public:
    explicit PositionMap(std::vector<int> positions) : m_positions(std::move(positions)) {}

    // With positions {0, 2, 3}, the second entry of the shorter list, index 1, is entry 2 of the
    // document. The index must lie within the list, as it is not checked.
    int operator()(int index) const { return m_positions[index]; }

    // The problem at its document position, also the position a repeat sentence names.
    SuggestionProblem Translate(const SuggestionProblem& problem) const
    {
        // This prefix has to match the wording of the repeat sentence exactly. A reason worded
        // otherwise is passed on with its text unchanged.
        static const QString repeat = QStringLiteral("It repeats suggestion ");
        QString reason = problem.Reason;
        if (reason.startsWith(repeat) && reason.endsWith(QLatin1Char('.'))) {
            bool number = false;
            // Cuts out what stands between the prefix and the final full stop. With positions {0,
            // 2, 3}, "It repeats suggestion 1." yields 1 and becomes "It repeats suggestion 2.";
            // text that is no number, or a number outside the list, leaves the sentence alone.
            const int earlier = reason.mid(repeat.size(), reason.size() - repeat.size() - 1).toInt(&number);
            if (number && earlier >= 0 && earlier < static_cast<int>(m_positions.size()))
                reason = repeat + QString::number(m_positions[earlier]) + QLatin1Char('.');
        }
        return {m_positions[problem.Index], reason};
    }

private:
    // Document positions in ascending order, one for each entry handed on to the importer.
    std::vector<int> m_positions;
};

} // namespace

// Resolves the source before checking the document, because the checks need the id that will
// really be used. Null arguments throw, while a bad document is an ordinary answer of none.
QCoro::Task<std::optional<ReviewAgentCommands::SuggestionsRead>>
ReviewAgentCommands::ReadSuggestionsAsync(Input input, std::optional<SuggestionsSource> sourceOverride, bool local,
                                          TextWriter* error, std::stop_token stop)
{
    if (!input)
        throw ArgumentNullException(QStringLiteral("input"));
    if (error == nullptr)
        throw ArgumentNullException(QStringLiteral("error"));
    static_cast<void>(stop); // reading is synchronous: the input is read whole at once
    const QByteArray text = input();
    std::optional<SuggestionsDocument> parsed;
    try {
        // Two different failures are told apart: malformed text throws, and a parse that yields no
        // document leaves `parsed` empty for the test below.
        parsed = AgentJsonContext::Shared().ParseUtf8<SuggestionsDocument>(text);
    } catch (const AgentJsonException& malformed) {
        error->WriteLine(QStringLiteral("The suggestions are not valid JSON: ") + malformed.Message());
        co_return std::nullopt;
    }
    if (!parsed) {
        error->WriteLine(QStringLiteral("The suggestions document is empty."));
        co_return std::nullopt;
    }

    // Id and name are settled separately: a given override wins over the document's own value,
    // even when it is empty. `own` refers into `parsed`, so it must not be used after the move at
    // the end.
    const std::optional<SuggestionsSource>& own = parsed->Source;
    const std::optional<QString> givenId = sourceOverride ? sourceOverride->Id : std::nullopt;
    const std::optional<QString> givenName = sourceOverride ? sourceOverride->Name : std::nullopt;
    const QString sourceId = givenId ? *givenId : Blank(own ? own->Id : std::nullopt);
    QString sourceName = givenName ? *givenName : Blank(own ? own->Name : std::nullopt);
    // The id stands in for the name only when neither side supplied one. With the id "bot" and no
    // name anywhere, the name is "bot" too; a name supplied as empty text stays empty.
    if (!givenName && !(own && own->Name))
        sourceName = sourceId;

    if (const std::optional<QString> problem = DocumentProblem(*parsed, local, sourceId)) {
        error->WriteLine(*problem);
        co_return std::nullopt;
    }
    co_return SuggestionsRead{std::move(*parsed), sourceId, sourceName};
}

// Works in two passes. The first rejects notes whose file has no text now or differs from the
// recorded snapshot, and the second gives the remaining notes to the importer and maps its
// positions back. Every accepted note leaves with an anchor path that `current` holds, which
// LocalSuggestAsync relies on.
SuggestionValidation ReviewAgentCommands::ValidateLocal(std::span<const SuggestionEntry> entries, const QString& sourceId,
                                                        std::span<const FileComparison> files,
                                                        const LocalSnapshot& recorded, const LocalSnapshot& current)
{
    const auto noText = [](const QString& path, const FileComparison& file) {
        return QStringLiteral("'%1' has no text to anchor a private note to (%2).").arg(path, EnumName(file.Kind));
    };

    SuggestionValidation result;
    std::vector<SuggestionEntry> passed;
    std::vector<int> positions;
    for (int index = 0; index < static_cast<int>(entries.size()); ++index) {
        const SuggestionEntry& entry = entries[index];
        if (entry.Path && !entry.Path->isEmpty()) {
            // A renamed file is found by its old path as well as its new one. An entry with no
            // path, or with a path that matches no file, is not judged here but goes on to the
            // importer.
            const auto file = std::find_if(files.begin(), files.end(), [&entry](const FileComparison& candidate) {
                return candidate.Change.Path() == *entry.Path || (candidate.Change.Old && candidate.Change.Old->Path == *entry.Path);
            });
            if (file != files.end()) {
                // Both snapshots are looked up by the file's present path, even when the note
                // names the old one.
                const LocalAnchor* now = current.Files.Find(file->Change.Path());
                const LocalAnchor* then = recorded.Files.Find(file->Change.Path());
                if (now == nullptr) {
                    result.Rejected.push_back({index, noText(*entry.Path, *file)});
                    continue;
                }
                // A file missing from the recorded snapshot counts as changed, because there is no
                // earlier text to compare it with.
                if (then == nullptr || *then != *now) {
                    result.Rejected.push_back(
                        {index, QStringLiteral("'%1' changed since the review context; run velmor review-context --local again.")
                                    .arg(*entry.Path)});
                    continue;
                }
            }
        }
        // The two lists grow together, so equal indexes in them speak of the same entry. If entry
        // 1 of four is rejected, `positions` becomes {0, 2, 3}.
        passed.push_back(entry);
        positions.push_back(index);
    }

    const PositionMap toDocument(std::move(positions));
    const SuggestionValidation checked = SuggestionImporter::Validate(passed, sourceId, files);
    for (const AcceptedSuggestion& accepted : checked.Accepted) {
        // The importer may settle on another file than the check above when renamed files
        // swap paths; a note whose file has no text then has nothing to be anchored to.
        const QString& path = accepted.Suggestion.Anchor.Path;
        if (current.Files.Find(path) == nullptr) {
            const FileComparison* file = SuggestionImporter::MatchFile(path, files);
            // The importer's index fits `passed`, while the result needs the document's position.
            // The sentence shows the path as the note wrote it, not the one the importer settled
            // on.
            result.Rejected.push_back({toDocument(accepted.Index), noText(*passed[accepted.Index].Path, *file)});
            continue;
        }
        result.Accepted.push_back({accepted.Suggestion, toDocument(accepted.Index)});
    }
    for (const SuggestionProblem& problem : checked.Rejected)
        result.Rejected.push_back(toDocument.Translate(problem));
    // Rejections come from three places, each adding its own run of positions. Sorting puts them
    // in document order, and the stable sort keeps reasons for the same position in the order they
    // were found.
    std::stable_sort(result.Rejected.begin(), result.Rejected.end(),
                     [](const SuggestionProblem& a, const SuggestionProblem& b) { return a.Index < b.Index; });
    return result;
}

// Keeps the order of the accepted suggestions, one stored entry for each. ResultOf depends on this
// when it turns a position in the delivery back into one in the document.
std::vector<StoredSuggestion> ReviewAgentCommands::Received(const SuggestionValidation& validation,
                                                            const SuggestionsRead& read, int iteration,
                                                            std::optional<int> baseIteration) const
{
    // Read once, so all suggestions of one delivery carry the same time.
    const TimePoint now = m_time->GetUtcNow();
    std::vector<StoredSuggestion> received;
    for (const AcceptedSuggestion& accepted : validation.Accepted) {
        StoredSuggestion stored;
        stored.Suggestion = accepted.Suggestion;
        stored.SourceId = read.SourceId;
        stored.SourceName = read.SourceName;
        stored.Iteration = iteration;
        stored.BaseIteration = baseIteration;
        stored.ReceivedAt = now;
        received.push_back(std::move(stored));
    }
    return received;
}

std::optional<SuggestResult> ReviewAgentCommands::ResultOf(const SuggestionValidation& validation, const Delivery& delivery,
                                                           std::optional<QString> url, TextWriter* error)
{
    if (!delivery.Stored) {
        error->WriteLine(QStringLiteral("Could not save the suggestions; reviews.json was not written."));
        return std::nullopt;
    }
    SuggestResult result;
    // Ignored suggestions had passed validation, so they are taken off the accepted count here.
    // With 3 accepted and 1 ignored, the result reports 2.
    result.Accepted = static_cast<int>(validation.Accepted.size()) - static_cast<int>(delivery.Ignored.size());
    result.Rejected = validation.Rejected;
    for (const SuggestionProblem& ignored : delivery.Ignored) {
        // A receiver names positions in the delivery, which holds the accepted ones in order.
        const bool known = ignored.Index >= 0 && ignored.Index < static_cast<int>(validation.Accepted.size());
        // If document entry 0 was rejected and entries 1 and 2 were accepted, an ignored index of
        // 1 means entry 2. An index outside the delivery comes from the receiver and is reported
        // as it came rather than used for a lookup.
        result.Ignored.push_back({known ? validation.Accepted[ignored.Index].Index : ignored.Index, ignored.Reason});
    }
    result.Delivered = delivery.Delivered;
    result.Url = std::move(url);
    return result;
}

// Fails only when nothing was accepted and something was rejected. An empty list of suggestions
// gives 0, and so does a delivery whose suggestions were all ignored with none rejected.
int ReviewAgentCommands::ExitCodeOf(const SuggestResult& result)
{
    return result.Accepted > 0 || result.Rejected.empty() ? 0 : 1;
}

QCoro::Task<ReviewAgentCommands::SuggestOutcome>
ReviewAgentCommands::SuggestAsync(std::optional<QString> repositoryPath, PullRequestTarget target, Input input,
                                  std::optional<SuggestionsSource> sourceOverride, TextWriter* output, TextWriter* error,
                                  std::stop_token stop)
{
    // Only `output` is checked here, because ReadSuggestionsAsync checks `input` and `error`
    // before using them.
    if (output == nullptr)
        throw ArgumentNullException(QStringLiteral("output"));
    // The input is read and checked before the repository is opened, so a bad document costs no
    // git or provider work.
    std::optional<SuggestionsRead> read = co_await ReadSuggestionsAsync(std::move(input), std::move(sourceOverride), false, error, stop);
    if (!read)
        co_return SuggestOutcome{std::nullopt, 1};

    std::optional<SuggestResult> produced;
    // `read` and `produced` are captured by reference. This coroutine stays suspended until the
    // step has ended, so both outlive it, and `produced` carries the result out beside the exit
    // code.
    PullRequestStep suggest = [this, &read, &produced, output, error, stop](std::shared_ptr<GitRepository> repository,
                                                                           PullRequestSession session) -> QCoro::Task<int> {
        const int iteration = *read->Document.Iteration;
        const std::optional<int> base = read->Document.BaseIteration;
        const std::vector<ReviewIteration>& iterations = session.Iterations();
        const auto known = [&iterations](int number) {
            return std::any_of(iterations.begin(), iterations.end(), [number](const ReviewIteration& i) { return i.Number == number; });
        };
        // Both numbers must exist in this pull request and the base must come before the
        // iteration. With iterations 1 to 3, iteration 3 against 1 passes, while 2 against 2 or 4
        // alone is refused.
        if (!known(iteration) || (base && (!known(*base) || *base >= iteration))) {
            error->WriteLine(QStringLiteral("Iteration %1%2 is not a comparison of this pull request, which has iterations 1 to %3.")
                                 .arg(QString::number(iteration),
                                      base ? QStringLiteral(" against %1").arg(*base) : QString(),
                                      QString::number(iterations.back().Number)));
            co_return 1;
        }

        const IterationComparison comparison = session.Compare(iteration, base);
        const ComparisonLimits limits = Limits();
        // The reference and the address are copied now because the session is moved into
        // CompareFilesAsync below. `iterations` refers to the session's list and must not be used
        // after that either.
        const PullRequestRef pullRequest = session.PullRequest().Ref;
        const QString url = session.PullRequest().WebUrl.toString();
        const std::vector<FileComparison> files =
            co_await ReviewContextExporter::CompareFilesAsync(repository, std::move(session), comparison, limits, stop);
        // A document without suggestions is treated as one with an empty list, and still goes
        // through delivery.
        const std::vector<SuggestionEntry> entries = read->Document.Suggestions.value_or(std::vector<SuggestionEntry>());
        const SuggestionValidation validation = SuggestionImporter::Validate(entries, read->SourceId, files);

        SuggestionDelivery delivery{IReviewStateStore::Key(pullRequest), read->SourceId, read->SourceName,
                                    Received(validation, *read, iteration, base)};
        // Binds the store to this pull request, so DeliverAsync can save without knowing which
        // kind of review it handles. It runs only when no window accepted the delivery.
        SaveStep save = [this, pullRequest](ReviewStateChange change, bool* written) {
            return m_reviewStates->Update(pullRequest, std::move(change), written);
        };
        const Delivery delivered = co_await DeliverAsync(std::move(delivery), std::move(save), stop);
        // Stays empty when nothing could be stored; the sentence is already written then, and no
        // JSON result is printed.
        produced = ResultOf(validation, delivered, url, error);
        if (!produced)
            co_return 1;
        // The result is printed even when every suggestion was rejected, so the agent can read the
        // reasons although the exit code is 1.
        output->Write(QByteArrayView(AgentJsonContext::Shared().SerializeToUtf8(*produced) + '\n'));
        error->WriteLine(delivered.Delivered == QLatin1String("window")
                             ? QStringLiteral("Delivered %1 suggestions to the window showing pull request %2.")
                                   .arg(produced->Accepted)
                                   .arg(pullRequest.Number)
                             : QStringLiteral("Saved %1 suggestions; they show when you open pull request %2.")
                                   .arg(produced->Accepted)
                                   .arg(pullRequest.Number));
        co_return ExitCodeOf(*produced);
    };
    const int exitCode = co_await WithPullRequestAsync(std::move(repositoryPath), std::move(target), error, std::move(suggest),
                                                       std::move(stop));
    co_return SuggestOutcome{std::move(produced), exitCode};
}

QCoro::Task<ReviewAgentCommands::SuggestOutcome>
ReviewAgentCommands::LocalSuggestAsync(std::optional<QString> repositoryPath, ChangeSource source, Input input,
                                       std::optional<SuggestionsSource> sourceOverride, TextWriter* output,
                                       TextWriter* error, std::stop_token stop)
{
    if (output == nullptr)
        throw ArgumentNullException(QStringLiteral("output"));
    std::optional<SuggestionsRead> read = co_await ReadSuggestionsAsync(std::move(input), std::move(sourceOverride), true, error, stop);
    if (!read)
        co_return SuggestOutcome{std::nullopt, 1};

    std::optional<SuggestResult> produced;
    RepositoryStep suggest = [this, &read, &produced, source, output, error,
                              stop](std::shared_ptr<GitRepository> repository) -> QCoro::Task<int> {
        const QString folder = repository->WorkingTree();
        const ReviewState state = m_reviewStates->LoadLocal(folder);
        // The iterator points into `state`, which is const and lives in this coroutine's frame, so
        // it stays valid across the awaits below.
        const auto recorded = std::find_if(state.LocalSnapshots.begin(), state.LocalSnapshots.end(),
                                           [&read](const LocalSnapshot& snapshot) { return snapshot.Id == *read->Document.Snapshot; });
        if (recorded == state.LocalSnapshots.end()) {
            error->WriteLine(QStringLiteral("Snapshot '%1' is not from a recent review context of %2; run velmor review-context --local again.")
                                 .arg(*read->Document.Snapshot, FileNameCodec::ForDisplay(folder)));
            co_return 1;
        }

        const ComparisonLimits limits = Limits();
        // The files are compared afresh and a snapshot is made of that same comparison, so
        // validation and anchors describe one view of the working tree.
        const std::vector<FileComparison> files = co_await ReviewContextExporter::CompareFilesAsync(repository, source, limits, stop);
        const LocalSnapshot current = ReviewContextExporter::Snapshot(files);
        const std::vector<SuggestionEntry> entries = read->Document.Suggestions.value_or(std::vector<SuggestionEntry>());
        const SuggestionValidation validation = ValidateLocal(entries, read->SourceId, files, *recorded, current);

        // Local changes have no iterations, so the notes are stored with iteration 0 and no base.
        std::vector<StoredSuggestion> received = Received(validation, *read, 0, std::nullopt);
        // Ties each note to its file's present anchor. Find cannot give null here, since
        // ValidateLocal rejected every note whose anchor path is not in `current`.
        for (StoredSuggestion& note : received)
            note.Local = *current.Files.Find(note.Suggestion.Anchor.Path);
        SuggestionDelivery delivery{IReviewStateStore::LocalKey(folder), read->SourceId, read->SourceName, std::move(received)};
        // The folder is captured by value and selects the local review state, as LocalKey does for
        // the windows.
        SaveStep save = [this, folder](ReviewStateChange change, bool* written) {
            return m_reviewStates->UpdateLocal(folder, std::move(change), written);
        };
        const Delivery delivered = co_await DeliverAsync(std::move(delivery), std::move(save), stop);
        produced = ResultOf(validation, delivered, std::nullopt, error);
        // ResultOf has already written the sentence about the failed save, so only the exit code
        // is left to give.
        if (!produced)
            co_return 1;
        output->Write(QByteArrayView(AgentJsonContext::Shared().SerializeToUtf8(*produced) + '\n'));
        const QString shownFolder = FileNameCodec::ForDisplay(folder);
        error->WriteLine(delivered.Delivered == QLatin1String("window")
                             ? QStringLiteral("Delivered %1 to the window showing %2.").arg(LocalCount(produced->Accepted), shownFolder)
                             : QStringLiteral("Saved %1; they show when you open %2 in Velmor.")
                                   .arg(LocalCount(produced->Accepted), shownFolder));
        co_return ExitCodeOf(*produced);
    };
    const int exitCode = co_await WithRepositoryAsync(std::move(repositoryPath), error, std::move(suggest), std::move(stop));
    // When the step ended early or a git failure was reported before a result was made, `produced`
    // is still empty and only the exit code tells the outcome.
    co_return SuggestOutcome{std::move(produced), exitCode};
}

} // namespace velmor
