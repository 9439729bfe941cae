// What the view-model roots of the probe share: the window's command line and container,
// and how documents' values print.
#include "ProbeContainer.h"

#include "ProbeArgs.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"
#include "ScriptValues.h"

#include "App/Agents/AgentJsonContext.h"
#include "App/Agents/AgentJsonException.h"
#include "App/Agents/InstanceRegistry.h"
#include "App/Agents/SuggestionEndpoint.h"
#include "App/Agents/SuggestionPipe.h"
#include "App/Controls/Model/DiffBoundValues.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Services/FileComparison.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "Desktop/CommandLine.h"
#include "Desktop/Program.h"
#include "Diagnostics/DiagnosticsOptions.h"
#include "Diagnostics/DiagnosticsServiceCollectionExtensions.h"
#include "fakes/FakePullRequestProvider.h"
#include "Foundation/StreamTextWriter.h"
#include "Foundation/Await.h"
#include "Foundation/Json.h"
#include "Foundation/TimeProvider.h"
#include "Foundation/VelmorException.h"
#include "Updates/NoUpdateService.h"

#include <QMetaEnum>

namespace velmor::probe {

namespace {

// A shared list prints its count, or null.
template <typename Pointer>
void RegisterCounted()
{
    // A null pointer and an empty list print differently, as "null" and "[0]", so a script's
    // output can tell them apart.
    RegisterValueFormatter(QMetaType::fromType<Pointer>(), [](const QVariant& value) {
        const Pointer list = value.value<Pointer>();
        return list ? QStringLiteral("[%1]").arg(list->size()) : QStringLiteral("null");
    });
}

// "1,2" as line indices.
std::set<int> LineIndices(const QString& text, const QString& word)
{
    // The set sorts the indices and merges duplicates, and empty parts are skipped: "2,,1,2" gives
    // 1 and 2, and an empty text gives no lines at all. Indices count from 0, so a negative number
    // is refused like a word, and the message quotes the whole argument rather than the failing
    // part.
    std::set<int> lines;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int line = part.toInt(&isNumber);
        if (!isNumber || line < 0)
            throw VelmorException(QStringLiteral("stage takes line indices, not %1.").arg(word));
        lines.insert(line);
    }
    return lines;
}

} // namespace

void AddStageWord(ScriptSession& session, std::function<DocumentViewModel*()> document)
{
    session.AddWord(QStringLiteral("stage"), [document = std::move(document)](ScriptSession& s, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QMetaEnum actions = QMetaEnum::fromType<StagingAction>();
        // The action is matched by its enumerator's name, case included. An unknown name makes
        // keyToValue return -1, the same value used for a line without words, so one check refuses
        // both.
        const int action = words.isEmpty() ? -1 : actions.keyToValue(words.front().toUtf8().constData());
        if (action < 0)
            throw VelmorException(QStringLiteral("stage takes Stage, Unstage or Discard, then left=I,J and right=K."));
        LineSelection lines;
        for (const QString& word : words.mid(1)) {
            // The offsets 5 and 6 are the lengths of "left=" and "right=", so "left=3,4" passes
            // "3,4" on. Each side is assigned, not added to: a second "left=" replaces the first.
            // A side that is not given stays as LineSelection starts it.
            if (word.startsWith(QLatin1String("left=")))
                lines.Left = LineIndices(word.mid(5), word);
            else if (word.startsWith(QLatin1String("right=")))
                lines.Right = LineIndices(word.mid(6), word);
            else
                throw VelmorException(QStringLiteral("stage takes left=I,J and right=K, not %1.").arg(word));
        }
        // The document is asked for each time the word runs, not when it is added, because the
        // script may have opened, changed or closed it in between. Its absence is reported after
        // the arguments have been checked.
        DocumentViewModel* target = document();
        if (!target)
            throw VelmorException(QStringLiteral("There is no document to stage in."));
        // Staging is awaited to its end before the session settles, so the next script line sees
        // the result.
        Await(target->ApplyStagingAsync(static_cast<StagingAction>(action), lines));
        s.Settle();
    });
}

void AddDeliverWord(ScriptSession& session, std::function<DocumentViewModel*()> document)
{
    session.AddWord(QStringLiteral("deliver"), [document = std::move(document)](ScriptSession& s, const QString& rest) {
        if (rest.trimmed().isEmpty())
            throw VelmorException(QStringLiteral("deliver needs the file that holds the delivery."));
        const QByteArray bytes = ReadFileBytes(rest.trimmed());
        std::optional<SuggestionDelivery> delivery;
        // A parse failure is rethrown as a VelmorException, with the parser's message after a
        // sentence that says what was being read. A delivery that parses but holds no value is
        // refused separately below, before it is dereferenced.
        try {
            delivery = AgentJsonContext::Shared().ParseUtf8<SuggestionDelivery>(bytes);
        } catch (const AgentJsonException& failure) {
            throw VelmorException(QStringLiteral("The delivery is not valid JSON: ") + failure.Message());
        }
        if (!delivery)
            throw VelmorException(QStringLiteral("The delivery is null."));
        DocumentViewModel* target = document();
        if (!target)
            throw VelmorException(QStringLiteral("There is no document to deliver to."));
        // The reply is taken before settling but printed after it, so the "reply" line follows
        // whatever settling prints.
        const SuggestionDeliveryReply reply = target->TakeSuggestions(*delivery);
        s.Settle();
        // The pipe's form on one line.
        const Json compact = ParseJson(AgentJsonContext::Shared().SerializeToUtf8(reply));
        PrintLine(QStringLiteral("reply ") + QString::fromStdString(compact.dump(-1, ' ', true)));
    });
}

void RegisterDocumentFormatters()
{
    // A diff prints as a fixed word, so this output shows whether there is one but not what it
    // contains. A comparison is held by value and has no null case.
    RegisterValueFormatter(QMetaType::fromType<FileDiffPtr>(), [](const QVariant& value) {
        return value.value<FileDiffPtr>() ? QStringLiteral("{FileDiff}") : QStringLiteral("null");
    });
    RegisterValueFormatter(QMetaType::fromType<FileComparison>(), [](const QVariant&) { return QStringLiteral("{FileComparison}"); });
    RegisterCounted<MovedBlockListPtr>();
    RegisterCounted<DiffInlineItemListPtr>();
    RegisterCounted<LineSetPtr>();
}

LaunchOptions ParseVelmorLine(const QStringList& arguments, const QString& root)
{
    LaunchOptions options;
    // The two handlers separate a window's command line from an agent command. The first copies
    // the parsed options out, since they arrive by reference; the second prints the refusal and
    // answers 1. If Invoke returns 0 without calling the first handler, the default options are
    // returned.
    const int exitCode = CommandLine::Invoke(
        arguments,
        [&options](const LaunchOptions& parsed) {
            options = parsed;
            return 0;
        },
        [&root](const AgentRequest&) {
            StreamTextWriter::StandardError().WriteLine(root + QStringLiteral(" takes the command line of the window, not of an agent command."));
            return 1;
        });
    // The exception carries just the exit code, because the sentence has been printed by then.
    if (exitCode != 0)
        throw ScriptRootRefused{exitCode};
    return options;
}

// The caller keeps ownership of time, which must outlive the returned provider and the services
// that use the clock.
std::unique_ptr<ServiceProvider> BuildProbeServices(const LaunchOptions& options, TimeProvider* time, const std::optional<QString>& data,
                                                    const std::optional<QString>& fakeProvider)
{
    // The script's clock lives as long as the command: a handle that owns nothing.
    const std::shared_ptr<TimeProvider> clock(std::shared_ptr<void>(), time);
    // The callback captures the parameters and the clock by reference, so it has to run before
    // BuildServices returns. What must outlast it is copied, as the folder is for the endpoint's
    // factory.
    return Program::BuildServices(options, [&](ServiceCollection& first) {
        first.AddSingleton<TimeProvider>(clock);
        // A script never asks the maker's real downloads server: its checks fail at once.
        first.AddSingleton<IUpdateService>(NoUpdateService::Shared());
        if (fakeProvider)
            first.AddSingleton<IPullRequestProvider>(std::shared_ptr<IPullRequestProvider>(test::FakePullRequestProvider::FromJsonFile(*fakeProvider)));
        // Without a data folder none of these are registered here, and the container keeps what
        // BuildServices sets up itself. With one they move together, so that a script does not mix
        // its own folder with the window's usual places.
        if (data) {
            first.AddSingleton<ISettingsStore>(std::make_shared<JsonSettingsStore>(*data));
            first.AddSingleton<IReviewStateStore>(std::make_shared<JsonReviewStateStore>(*data));
            // Crash reports too, where the probe's crash commands look with --dir.
            DiagnosticsOptions diagnostics;
            diagnostics.Directory = *data;
            AddVelmorDiagnostics(first, diagnostics);
            // The window's instance file and pipe live in the data folder too, where the
            // probe's instance-list and pipe-send look with --dir.
            first.AddSingleton<InstanceRegistry>(std::make_shared<InstanceRegistry>(InstanceRegistry::FolderIn(*data)));
            // The factory runs when an endpoint is requested, possibly after data has gone, so it
            // holds its own copy of the folder. The types given to DependenciesOf are the ones the
            // factory fetches from the provider; keep the two in step.
            first.AddTransient<SuggestionEndpoint>(
                [folder = *data](ServiceProvider& provider) {
                    return std::make_shared<SuggestionEndpoint>(*provider.Get<InstanceRegistry>(), SuggestionPipe::FolderIn(folder),
                                                                *provider.Get<TimeProvider>());
                },
                DependenciesOf<InstanceRegistry, TimeProvider>());
        }
    });
}

} // namespace velmor::probe
