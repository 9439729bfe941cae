// What the view-model roots of the probe share: the window's command line and container,
// and how documents' values print.
#include "ProbeContainer.h"

#include "ScriptRoots.h"
#include "ScriptValues.h"

#include "App/Controls/Model/DiffBoundValues.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Services/FileComparison.h"
#include "App/Settings/JsonSettingsStore.h"
#include "Desktop/CommandLine.h"
#include "Desktop/Program.h"
#include "fakes/FakePullRequestProvider.h"
#include "Foundation/StreamTextWriter.h"
#include "Foundation/TimeProvider.h"

namespace velmor::probe {

namespace {

// A shared list prints its count, or null.
template <typename Pointer>
void RegisterCounted()
{
    RegisterValueFormatter(QMetaType::fromType<Pointer>(), [](const QVariant& value) {
        const Pointer list = value.value<Pointer>();
        return list ? QStringLiteral("[%1]").arg(list->size()) : QStringLiteral("null");
    });
}

} // namespace

void RegisterDocumentFormatters()
{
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
    if (exitCode != 0)
        throw ScriptRootRefused{exitCode};
    return options;
}

std::unique_ptr<ServiceProvider> BuildProbeServices(const LaunchOptions& options, TimeProvider* time, const std::optional<QString>& data,
                                                    const std::optional<QString>& fakeProvider)
{
    // The script's clock lives as long as the command: a handle that owns nothing.
    const std::shared_ptr<TimeProvider> clock(std::shared_ptr<void>(), time);
    return Program::BuildServices(options, [&](ServiceCollection& first) {
        first.AddSingleton<TimeProvider>(clock);
        if (fakeProvider)
            first.AddSingleton<IPullRequestProvider>(std::shared_ptr<IPullRequestProvider>(test::FakePullRequestProvider::FromJsonFile(*fakeProvider)));
        if (data) {
            first.AddSingleton<ISettingsStore>(std::make_shared<JsonSettingsStore>(*data));
            first.AddSingleton<IReviewStateStore>(std::make_shared<JsonReviewStateStore>(*data));
        }
    });
}

} // namespace velmor::probe
