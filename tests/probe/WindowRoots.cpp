// The main window's view model as a script root: `vm --window`. The container is the one
// `velmor` builds for the command line after "--", as for `vm --document`; the window takes
// the look the window would resolve and loads as it does once the window has opened.
// Words: activate I, close-tab I, open-folder DIR, answer NAME JSON, composer JSON (the
// active tab's composer for that request, reachable as Composer.… until the next one),
// settle-unpublished, open-url URL [REPOSITORY-URL], offer-crash-reports, apply KEY=JSON…
// (settings.json members, each JSON without spaces), and the pull-request words
// (PullRequestScript.h) on the active tab.
#include "PickerChoices.h"
#include "ProbeArgs.h"
#include "ProbeContainer.h"
#include "ProbeTheme.h"
#include "PullRequestScript.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"
#include "ScriptValues.h"
#include "WindowUiWords.h"

#include "App/Controls/Model/ComposerRequest.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "App/Settings/SettingsJsonContext.h"
#include "App/Ui/Command.h"
#include "Foundation/Await.h"
#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"
#include "Views/MainWindow.h"

#include <QMetaEnum>
#include <QPointer>

#include <deque>

namespace velmor::probe {
namespace {

// Keeps the container, the window and the queued answers of its prompts.
class WindowRoot final : public QObject
{
public:
    WindowRoot(std::unique_ptr<ServiceProvider> services, QObject* parent)
        : QObject(parent)
        , Services(std::move(services))
        , Window(Services->Get<MainWindowViewModel>())
    {
    }
    ~WindowRoot() override { Await(Window->DisposeAsync()); }

    std::unique_ptr<ServiceProvider> Services;
    std::shared_ptr<MainWindowViewModel> Window;
    std::map<QString, std::deque<Json>> Answers;
    // The composer of the last `composer` word, owned here.
    QPointer<CommentComposerViewModel> Composer;

    // The next queued answer of a prompt, or null.
    Json Next(const QString& name)
    {
        std::deque<Json>& queued = Answers[name];
        if (queued.empty())
            return Json();
        Json answer = std::move(queued.front());
        queued.pop_front();
        return answer;
    }
};

DocumentViewModel* TabAt(MainWindowViewModel& window, const QString& text)
{
    bool isNumber = false;
    const int index = text.trimmed().toInt(&isNumber);
    if (!isNumber || index < 0 || index >= window.Documents()->Count())
        throw VelmorException(QStringLiteral("There is no tab %1.").arg(text.trimmed()));
    return window.Documents()->At<DocumentViewModel>(index);
}

std::optional<QString> OptionalText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string())
        return std::nullopt;
    return QString::fromStdString(found->get<std::string>());
}

// A request written as JSON with its member names; `Close` prints "closed" when called.
ComposerRequest ComposerRequestOf(const QString& text)
{
    const Json json = ParseScriptJson(text);
    if (!json.is_object())
        throw VelmorException(QStringLiteral("composer takes a JSON object."));
    ComposerRequest request;
    request.ThreadId = OptionalText(json, "ThreadId");
    request.Side = json.value("Side", 1) == 0 ? DiffSide::Left : DiffSide::Right;
    request.StartLine = json.value("StartLine", -1);
    request.Line = json.value("Line", -1);
    request.AnchoredText = OptionalText(json, "AnchoredText");
    request.Close = [] { PrintLine(QStringLiteral("closed")); };
    request.CommentId = OptionalText(json, "CommentId");
    request.DraftId = OptionalText(json, "DraftId");
    request.SuggestionKey = OptionalText(json, "SuggestionKey");
    return request;
}

void InstallFolderPrompt(WindowRoot* root)
{
    root->Window->ChooseFolder = [root](QString title) -> QCoro::Task<std::optional<QString>> {
        PrintLine(QStringLiteral("asked ChooseFolder ") + title);
        const Json answer = root->Next(QStringLiteral("ChooseFolder"));
        co_return answer.is_string() ? std::optional<QString>(QString::fromStdString(answer.get<std::string>())) : std::nullopt;
    };
}

void InstallPrompts(WindowRoot* root)
{
    MainWindowViewModel& window = *root->Window;
    InstallFolderPrompt(root);
    window.AskAboutUnpublishedComments = [root](int count) -> QCoro::Task<UnpublishedCommentsChoice> {
        PrintLine(QStringLiteral("asked AskAboutUnpublishedComments %1").arg(count));
        const Json answer = root->Next(QStringLiteral("AskAboutUnpublishedComments"));
        const QMetaEnum choices = QMetaEnum::fromType<UnpublishedCommentsChoice>();
        const int value = answer.is_string() ? choices.keyToValue(answer.get<std::string>().c_str()) : -1;
        co_return value < 0 ? UnpublishedCommentsChoice::Cancel : static_cast<UnpublishedCommentsChoice>(value);
    };
    window.AskToSendCrashReports = [root](int count) -> QCoro::Task<std::optional<CrashReportsChoice>> {
        PrintLine(QStringLiteral("asked AskToSendCrashReports %1").arg(count));
        const Json answer = root->Next(QStringLiteral("AskToSendCrashReports"));
        const QMetaEnum choices = QMetaEnum::fromType<CrashReportsChoice>();
        const int value = answer.is_string() ? choices.keyToValue(answer.get<std::string>().c_str()) : -1;
        co_return value < 0 ? std::nullopt : std::optional<CrashReportsChoice>(static_cast<CrashReportsChoice>(value));
    };
}

void AddWords(WindowRoot* root, ScriptSession& session)
{
    MainWindowViewModel* window = root->Window.get();
    session.AddWord(QStringLiteral("activate"), [window](ScriptSession& s, const QString& rest) {
        window->ActivateCommand()->Execute(QVariant::fromValue(static_cast<QObject*>(TabAt(*window, rest))));
        s.Settle();
    });
    session.AddWord(QStringLiteral("close-tab"), [window](ScriptSession& s, const QString& rest) {
        window->CloseDocumentCommand()->Execute(QVariant::fromValue(static_cast<QObject*>(TabAt(*window, rest))));
        s.Settle();
    });
    session.AddWord(QStringLiteral("open-folder"), [window](ScriptSession& s, const QString& rest) {
        DocumentViewModel* active = window->ActiveDocument();
        DocumentViewModel* replace = active && active->StartPage() ? active : nullptr;
        Await(window->OpenFolderInTabAsync(rest.trimmed(), replace));
        s.Settle();
    });
    session.AddWord(QStringLiteral("composer"), [root, window](ScriptSession& s, const QString& rest) {
        DocumentViewModel* active = window->ActiveDocument();
        std::unique_ptr<CommentComposerViewModel> composer = active ? active->ComposerFor(ComposerRequestOf(rest)) : nullptr;
        delete root->Composer.data();
        root->Composer = composer.release();
        if (root->Composer)
            root->Composer->setParent(root);
        window->setProperty("Composer", QVariant::fromValue(static_cast<QObject*>(root->Composer.data())));
        PrintLine(root->Composer ? QStringLiteral("composer %1").arg(EnumName(root->Composer->Kind())) : QStringLiteral("composer none"));
        s.Settle();
    });
    session.AddWord(QStringLiteral("settle-unpublished"), [window](ScriptSession& s, const QString&) {
        const bool settled = Await(window->SettleUnpublishedCommentsAsync());
        PrintLine(settled ? QStringLiteral("settled true") : QStringLiteral("settled false"));
        s.Settle();
    });
    session.AddWord(QStringLiteral("answer"), [root](ScriptSession&, const QString& rest) {
        const QString trimmed = rest.trimmed();
        const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
        const QString name = space < 0 ? trimmed : trimmed.left(space);
        static const QStringList prompts = {QStringLiteral("ChooseFolder"), QStringLiteral("AskAboutUnpublishedComments"),
                                            QStringLiteral("AskToSendCrashReports")};
        if (!prompts.contains(name))
            throw VelmorException(QStringLiteral("answer takes %1, not %2.").arg(prompts.join(QStringLiteral(", ")), name));
        root->Answers[name].push_back(ParseScriptJson(space < 0 ? QStringLiteral("null") : trimmed.mid(space + 1)));
    });
    session.AddWord(QStringLiteral("open-url"), [window](ScriptSession& s, const QString& rest) {
        const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            throw VelmorException(QStringLiteral("open-url takes a pull request's address and, optionally, its repository's address."));
        // As an inbox row asks for it: no tab to replace.
        Await(window->OpenPullRequestUrlAsync(QUrl(words[0]), words.size() > 1 ? std::optional<QString>(words[1]) : std::nullopt, nullptr));
        s.Settle();
    });
    session.AddWord(QStringLiteral("offer-crash-reports"), [window](ScriptSession& s, const QString&) {
        Await(window->OfferCrashReportsAsync());
        s.Settle();
    });
    session.AddWord(QStringLiteral("apply"), [window](ScriptSession& s, const QString& rest) {
        std::vector<std::pair<QString, Json>> members;
        for (const QString& entry : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            if (equals <= 0)
                throw VelmorException(QStringLiteral("apply takes KEY=JSON, not %1.").arg(entry));
            members.emplace_back(entry.left(equals), ParseScriptJson(entry.mid(equals + 1)));
        }
        // As the settings screen's setters do: only the named members are replaced.
        Await(window->ApplySettingsAsync([members](AppSettings settings) {
            for (const auto& [key, value] : members)
                SettingsJsonContext::SetMember(settings, key, value);
            return settings;
        }));
        s.Settle();
    });
}

// The container and the model of a `--window` root, with its words; the model is not
// loaded yet (`vm` loads it at once, `ui` through the window's opening).
WindowRoot* MakeWindowRoot(ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session, const QString& rootName)
{
    const std::optional<QString> data = args.Option(QStringLiteral("--data"));
    const std::optional<QString> fakeProvider = args.Option(QStringLiteral("--fake-provider"));
    LaunchOptions options = ParseVelmorLine(args.TakeAfterSeparator(), rootName);
    // The script's "--look" stands for the window's own option unless that was given.
    if (!options.UiStyle)
        options.UiStyle = ScriptTheme::AskedLook();
    auto* root = new WindowRoot(BuildProbeServices(options, time, data, fakeProvider), owner);
    RegisterDocumentFormatters();
    MainWindowViewModel& model = *root->Window;
    model.SetPlatformStyle(options.UiStyle.value_or(model.Settings().PlatformStyleOverride.value_or(PlatformStyle::Windows)));
    InstallPrompts(root);
    AddWords(root, session);
    AddStageWord(session, [window = &model] { return window->ActiveDocument(); });
    AddPullRequestWords(session, [window = &model] { return window->ActiveDocument(); }, *model.Locator());
    AddDeliverWord(session, [window = &model] { return window->ActiveDocument(); });
    QObject::connect(&model, &MainWindowViewModel::ExitRequested,
                     [](const MergeFinishedEventArgs& finished) { PrintLine(QStringLiteral("ExitRequested %1").arg(finished.ExitCode)); });
    QObject::connect(&model, &MainWindowViewModel::RevealRequested,
                     [](int side, int line) { PrintLine(QStringLiteral("RevealRequested %1 %2").arg(side).arg(line)); });
    return root;
}

const ScriptRootRegistration window(
    ScriptRootKind::ViewModel, "--window", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        WindowRoot* root = MakeWindowRoot(args, time, owner, session, QStringLiteral("vm --window"));
        MainWindowViewModel& model = *root->Window;
        Await(model.LoadAsync());
        session.Settle();
        return ScriptRoot{&model, nullptr};
    });

const ScriptRootRegistration windowView(
    ScriptRootKind::View, "--window", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        WindowRoot* root = MakeWindowRoot(args, time, owner, session, QStringLiteral("ui --window"));
        PrintPickerChoices(*root->Window);
        MainWindow* window = MakeMainWindow(*root->Services, *root->Window, session);
        // The window's opening hands the model its own folder picker; the script answers
        // instead. Its two prompts are real windows, found by name.
        InstallFolderPrompt(root);
        return ScriptRoot{root->Window.get(), window, true, WindowExitCode(window, session)};
    });

} // namespace
} // namespace velmor::probe
