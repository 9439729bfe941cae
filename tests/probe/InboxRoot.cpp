// The pull-request inbox as a script root: `vm --inbox [--data DIR] [--fake-provider
// [ID=]FILE]…`. The inbox reads the settings stored in DIR (the per-user folder by
// default), lists through a locator of each FILE's fake service (under ID, else the id
// its file gives; the file is read again at each listing, so a script may change it
// between refreshes) and reads the review states stored beside the settings; its timer
// runs on the script's clock, polling started without a context. Prints "OpenRequested
// URL REPOSITORY-URL" when a row asks to be opened. Words: open PATH (the row there).
// `ui --inbox` takes the same arguments and shows the inbox page over that model (paths
// still start at the model).
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"
#include "ScriptValues.h"

#include "App/Controls/Binding/Bindings.h"
#include "Views/Parts/InboxView.h"

#include "App/PullRequests/PullRequestLocator.h"
#include "App/Reviews/JsonReviewStateStore.h"
#include "App/Settings/JsonSettingsStore.h"
#include "App/ViewModels/InboxViewModel.h"
#include "Foundation/VelmorException.h"
#include "fakes/FakePullRequestProvider.h"

#include <QRegularExpression>

namespace velmor::probe {
namespace {

std::shared_ptr<IPullRequestProvider> FakeProviderOf(const QString& option)
{
    const qsizetype equals = option.indexOf(QLatin1Char('='));
    // A path may hold "=" too: only a plain word before it names the id.
    static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9-]+$"));
    const bool named = equals > 0 && id.match(option.left(equals)).hasMatch();
    const QString path = named ? option.mid(equals + 1) : option;
    auto provider = named ? test::FakePullRequestProvider::FromJsonFile(path, option.left(equals))
                          : test::FakePullRequestProvider::FromJsonFile(path);
    provider->ListingSource = path;
    return provider;
}

const ScriptRootRegistration inbox(
    ScriptRootKind::ViewModel, "--inbox", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        const QString data = args.Option(QStringLiteral("--data")).value_or(JsonSettingsStore::DefaultDirectory());
        std::vector<std::shared_ptr<IPullRequestProvider>> providers;
        for (const QString& option : args.Options(QStringLiteral("--fake-provider")))
            providers.push_back(FakeProviderOf(option));
        auto settings = std::make_shared<JsonSettingsStore>(data);
        // The script's clock lives as long as the command: a handle that owns nothing.
        const std::shared_ptr<TimeProvider> clock(std::shared_ptr<void>(), time);
        auto* model = new InboxViewModel([settings] { return settings->File().Read().value_or(AppSettings::Default()); },
                                         std::make_shared<PullRequestLocator>(std::move(providers)),
                                         std::make_shared<JsonReviewStateStore>(data), clock, owner);
        QObject::connect(model, &InboxViewModel::OpenRequested, [](const InboxOpenRequestedEventArgs& requested) {
            PrintLine(QStringLiteral("OpenRequested %1 %2").arg(requested.Url.toString(), requested.RepositoryUrl));
        });
        session.AddWord(QStringLiteral("open"), [model](ScriptSession& s, const QString& rest) {
            const QVariant row = ResolvePath(model, rest).Value;
            if (row.metaType() != QMetaType::fromType<InboxItemViewModel>())
                throw VelmorException(QStringLiteral("%1 is not a row of the inbox.").arg(rest));
            model->Open(row.value<InboxItemViewModel>());
            s.Settle();
        });
        model->StartPolling();
        return ScriptRoot{model, nullptr};
    });

const ScriptRootRegistration inboxPage(
    ScriptRootKind::View, "--inbox", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        ScriptRoot root = ScriptRoots::ViewModels().at(QStringLiteral("--inbox"))(args, time, owner, session);
        ScriptTheme::Require(); // the page's styles and icons come from the look's resources
        auto* page = new InboxView();
        SetDataContext(page, root.PathRoot);
        root.View = page;
        root.DefaultSize = QSize(1200, 800);
        return root;
    });

} // namespace
} // namespace velmor::probe
