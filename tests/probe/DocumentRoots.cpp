// A document of the main window as a script root: `vm --document`. The container is the one
// `velmor` builds for the command line after "--", with the script's clock (and, given
// --data, settings and review states in that folder) registered first; the document is
// opened and refreshed as the window's first tab would be.
#include "ProbeArgs.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"
#include "ScriptValues.h"

#include "App/Controls/Model/DiffBoundValues.h"
#include "App/Controls/Model/DiffInlineItem.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Services/FileComparison.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Desktop/CommandLine.h"
#include "Desktop/Program.h"
#include "Foundation/Await.h"
#include "Foundation/StreamTextWriter.h"
#include "Foundation/TimeProvider.h"
#include "Git/RevisionExpression.h"

#include <QDir>

namespace velmor::probe {
namespace {

// Keeps the container and the window for as long as the document is driven.
class DocumentRoot final : public QObject
{
public:
    DocumentRoot(std::unique_ptr<ServiceProvider> services, QObject* parent)
        : QObject(parent)
        , Services(std::move(services))
        , Window(Services->Get<MainWindowViewModel>())
    {
    }
    ~DocumentRoot() override { delete Document; }

    std::unique_ptr<ServiceProvider> Services;
    std::shared_ptr<MainWindowViewModel> Window;
    DocumentViewModel* Document = nullptr;
};

// A shared list prints its count, or null.
template <typename Pointer>
void RegisterCounted()
{
    RegisterValueFormatter(QMetaType::fromType<Pointer>(), [](const QVariant& value) {
        const Pointer list = value.value<Pointer>();
        return list ? QStringLiteral("[%1]").arg(list->size()) : QStringLiteral("null");
    });
}

void RegisterFormatters()
{
    RegisterValueFormatter(QMetaType::fromType<FileDiffPtr>(), [](const QVariant& value) {
        return value.value<FileDiffPtr>() ? QStringLiteral("{FileDiff}") : QStringLiteral("null");
    });
    RegisterValueFormatter(QMetaType::fromType<FileComparison>(), [](const QVariant&) { return QStringLiteral("{FileComparison}"); });
    RegisterCounted<MovedBlockListPtr>();
    RegisterCounted<DiffInlineItemListPtr>();
    RegisterCounted<LineSetPtr>();
}

// The launch options of `velmor` with these arguments; a refused line has printed its
// sentence.
LaunchOptions ParseVelmorLine(const QStringList& arguments)
{
    LaunchOptions options;
    const int exitCode = CommandLine::Invoke(
        arguments,
        [&options](const LaunchOptions& parsed) {
            options = parsed;
            return 0;
        },
        [](const AgentRequest&) {
            StreamTextWriter::StandardError().WriteLine(QStringLiteral("vm --document takes the command line of the window, not of an agent command."));
            return 1;
        });
    if (exitCode != 0)
        throw ScriptRootRefused{exitCode};
    return options;
}

ChangeSource ParseSource(const QString& text)
{
    if (text == QLatin1String("unstaged"))
        return ChangeSource::Unstaged();
    if (text == QLatin1String("staged"))
        return ChangeSource::Staged();
    if (text.isEmpty())
        throw VelmorException(QStringLiteral("source needs unstaged, staged or a revision."));
    return RevisionExpression::Parse(text);
}

const ScriptRootRegistration document(
    ScriptRootKind::ViewModel, "--document", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        const std::optional<QString> data = args.Option(QStringLiteral("--data"));
        const LaunchOptions options = ParseVelmorLine(args.TakeAfterSeparator());
        // The script's clock lives as long as the command: a handle that owns nothing.
        const std::shared_ptr<TimeProvider> clock(std::shared_ptr<void>(), time);
        auto* root = new DocumentRoot(Program::BuildServices(options,
                                                             [&](ServiceCollection& first) {
                                                                 first.AddSingleton<TimeProvider>(clock);
                                                                 if (data) {
                                                                     first.AddSingleton<ISettingsStore>(std::make_shared<JsonSettingsStore>(*data));
                                                                     first.AddSingleton<IReviewStateStore>(
                                                                         std::make_shared<JsonReviewStateStore>(*data));
                                                                 }
                                                             }),
                                      owner);
        RegisterFormatters();
        DocumentViewModel* document = new DocumentViewModel(root->Window.get(), options.Source, options.PathFilters);
        root->Document = document;
        QObject::connect(document, &DocumentViewModel::RevealRequested,
                         [](int side, int line) { PrintLine(QStringLiteral("RevealRequested %1 %2").arg(side).arg(line)); });
        session.AddWord(QStringLiteral("source"), [document](ScriptSession& s, const QString& rest) {
            document->SetSource(ParseSource(rest));
            s.Settle();
        });
        if (Await(document->OpenRepositoryAsync(options.RepositoryPath.value_or(QDir::currentPath()))))
            Await(document->RefreshAsync());
        session.Settle();
        return ScriptRoot{document, nullptr};
    });

} // namespace
} // namespace velmor::probe
