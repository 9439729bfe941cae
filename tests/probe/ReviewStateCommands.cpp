// Probe commands of the review state: read, change and list reviews.json, hold its lock
// file, and print content fingerprints.
#include "ProbeArgs.h"
#include "ProbeRegistry.h"

#include "App/Reviews/ContentFingerprint.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Core/TextDecoder.h"
#include "Foundation/LockFile.h"
#include "Foundation/VelmorException.h"

#include <QThread>

#include <cstdio>

namespace velmor::probe {
namespace {

// The per-user data folder, unless "--dir DIR" names another.
QString StateFolder(ProbeArgs& args)
{
    // The option replaces the default folder completely; the two are not combined.
    return args.Option(QStringLiteral("--dir")).value_or(JsonSettingsStore::DefaultDirectory());
}

// Each mutation is one update of its own, so that one run can make many small updates.
std::vector<ReviewStateChange> Mutations(ProbeArgs& args)
{
    // Takes the options and turns them into functions without touching the store; the caller
    // applies them. The order is fixed by the code below and not by the command line, so a path
    // given to both --viewed and --unviewed ends up unviewed.
    std::vector<ReviewStateChange> changes;
    // One blob is shared by all --viewed paths of a run.
    const QString blob = args.Option(QStringLiteral("--blob")).value_or(QStringLiteral("0000000000000000000000000000000000000000"));
    // Wraps a plain edit as a change from the stored state to the new one, starting from an empty
    // state when the key has none. Captures are copies, since the changes run after this function
    // has returned.
    auto add = [&changes](std::function<void(ReviewState&)> mutate) {
        changes.push_back([mutate](std::optional<ReviewState> stored) {
            ReviewState state = stored ? std::move(*stored) : ReviewState::Empty();
            mutate(state);
            return state;
        });
    };
    for (const QString& path : args.Options(QStringLiteral("--viewed")))
        add([path, blob](ReviewState& state) { state = state.WithViewed(path, blob, true); });
    for (const QString& path : args.Options(QStringLiteral("--unviewed")))
        add([path](ReviewState& state) { state = state.WithViewed(path, {}, false); });
    if (const std::optional<QString> title = args.Option(QStringLiteral("--title")))
        add([title](ReviewState& state) { state.Title = title; });
    if (const std::optional<QString> opened = args.Option(QStringLiteral("--opened"))) {
        // The time is parsed while the options are read, so a malformed one stops the command
        // before any update is made.
        const std::optional<TimePoint> time = TimePoint::TryParse(*opened);
        if (!time)
            throw VelmorException(QStringLiteral("The time %1 is not in ISO 8601 form.").arg(*opened));
        add([time](ReviewState& state) { state.LastOpened = time; });
    }
    if (const std::optional<QString> iteration = args.Option(QStringLiteral("--reviewed-iteration")))
        add([number = iteration->toInt()](ReviewState& state) { state.ReviewedIteration = number; });
    for (const QString& entry : args.Options(QStringLiteral("--compose"))) {
        // Splits at the first equals sign, so "a=b=c" sets key "a" to "b=c". With "a=" the text is
        // empty and the entry for "a" is removed.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            throw VelmorException(QStringLiteral("The option --compose takes KEY=TEXT."));
        add([key = entry.left(equals), text = entry.mid(equals + 1)](ReviewState& state) {
            if (text.isEmpty())
                state.Composing.Remove(key);
            else
                state.Composing.Set(key, text);
        });
    }
    for (const QString& id : args.Options(QStringLiteral("--note"))) {
        // Appends without looking for an existing entry, so an id named twice adds two
        // suggestions.
        add([id](ReviewState& state) {
            StoredSuggestion note;
            note.Suggestion.Id = id;
            note.SourceId = QStringLiteral("probe");
            note.SourceName = QStringLiteral("velmor-probe");
            state.Suggestions.push_back(note);
        });
    }
    // The list goes through the store's own WithSnapshot instead of being appended to directly, so
    // its rules for the list apply here too.
    for (const QString& id : args.Options(QStringLiteral("--snapshot")))
        add([id](ReviewState& state) { state.LocalSnapshots = IReviewStateStore::WithSnapshot(state.LocalSnapshots, {id, {}}); });
    return changes;
}

const ProbeRegistration stateGet("state-get", "state-get [--dir DIR] KEY", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    JsonReviewStateStore store(StateFolder(args));
    const QString key = args.Required(QStringLiteral("KEY"));
    args.RejectRest();
    const OrderedMap<ReviewState> states = store.LoadAll();
    const ReviewState* state = states.Find(key);
    // An unknown key is not an error: it prints the form of an empty state.
    PrintLine((state ? *state : ReviewState::Empty()).ToString());
    co_return 0;
});

const ProbeRegistration stateUpdate(
    "state-update",
    "state-update [--dir DIR] KEY [--viewed PATH]... [--blob ID] [--unviewed PATH]... [--title TEXT] [--opened TIME] "
    "[--reviewed-iteration N] [--compose KEY=TEXT]... [--note ID]... [--snapshot ID]...",
    [](QStringList arguments) -> QCoro::Task<int> {
        ProbeArgs args(std::move(arguments));
        JsonReviewStateStore store(StateFolder(args));
        // The changes are collected before KEY is read and the rest is rejected, so that the
        // options and their values are already out of the arguments.
        const std::vector<ReviewStateChange> changes = Mutations(args);
        const QString key = args.Required(QStringLiteral("KEY"));
        args.RejectRest();
        if (changes.empty())
            throw VelmorException(QStringLiteral("Name at least one change to make."));
        ReviewState state;
        int notWritten = 0;
        // The updates run one after another, each awaited before the next. Three --viewed and one
        // --title make four updates, and `state` keeps the result of the last.
        for (const ReviewStateChange& change : changes) {
            bool written = false;
            state = co_await store.Update(key, change, &written);
            // An update that could not be written does not stop the loop; it is counted, and the
            // later ones are still tried.
            notWritten += written ? 0 : 1;
        }
        PrintLine(state.ToString());
        // The state is printed before this check, so a caller can see it together with the
        // failure.
        if (notWritten > 0)
            throw VelmorException(QStringLiteral("%1 of %2 changes were not stored in %3.").arg(notWritten).arg(changes.size()).arg(store.Path()));
        co_return 0;
    });

const ProbeRegistration stateDump("state-dump", "state-dump [--dir DIR]", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    JsonReviewStateStore store(StateFolder(args));
    args.RejectRest();
    // Prints one line for each stored key, and nothing at all when the store is empty.
    for (const auto& [key, state] : store.LoadAll())
        PrintLine(key + QStringLiteral(" = ") + state.ToString());
    co_return 0;
});

const ProbeRegistration jsonLock("json-lock", "json-lock --hold SECONDS FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    // A missing option or a text that is no number gives 0, which takes the lock and lets it go
    // without waiting.
    const int seconds = args.Option(QStringLiteral("--hold")).value_or(QStringLiteral("0")).toInt();
    // The lock is a file beside the named one: for reviews.json it is reviews.json.lock.
    const QString lockPath = args.Required(QStringLiteral("FILE")) + QStringLiteral(".lock");
    args.RejectRest();
    // Waits no longer than the timeout that the shared JSON files use. The local variable keeps
    // the lock object alive until after the sleep.
    std::optional<LockFile> lock = LockFile::Acquire(lockPath, SharedJsonFileBase::LockTimeout);
    if (!lock)
        throw VelmorException(QStringLiteral("The lock file %1 could not be taken.").arg(lockPath));
    // Tests wait for this line before they act on the held lock.
    PrintLine(QStringLiteral("Locked %1").arg(lockPath));
    // Output to a pipe is buffered, so without the flush a waiting test might see the line only
    // after the lock is gone.
    std::fflush(stdout);
    // Negative values are raised to 0 first, because the cast to an unsigned type would turn -1
    // into an enormous wait.
    QThread::sleep(static_cast<unsigned long>(std::max(seconds, 0)));
    co_return 0;
});

const ProbeRegistration fingerprint("fingerprint", "fingerprint FILE", [](QStringList arguments) -> QCoro::Task<int> {
    ProbeArgs args(std::move(arguments));
    // The fingerprint is taken from what the decoder makes of the file, not from its raw bytes.
    PrintLine(ContentFingerprint::Of(TextDecoder::Decode(ReadFileBytes(args.Required(QStringLiteral("FILE"))))));
    co_return 0;
});

} // namespace
} // namespace velmor::probe
