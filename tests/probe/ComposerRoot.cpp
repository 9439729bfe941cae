// A comment composer as a script root: `ui --composer [--kind NewThread|Reply|PullRequest|Edit]
// [--text JSON] [--anchored JSON] [--can-suggest] [--add-to-review] [--candidates FILE]
// [--post-fails]`. The view model is real; its setup prints what it is asked to do ("Post
// JSON", "AddToReview JSON", "Persist JSON", "Closed"), posting answers true (false with
// --post-fails) and a mention's service form is "@" and the person's id. The look of the
// script ("--look") is the setup's. A line edit "Outside" stands under the composer, so
// that `focus Outside` takes the focus out of it. Paths start at the view model.
#include "ProbeArgs.h"
#include "ProbeTheme.h"
#include "ScriptRoots.h"
#include "ScriptValues.h"

#include "App/Platform/AppTheme.h"
#include "App/ViewModels/CommentComposerViewModel.h"
#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"
#include "Views/Parts/CommentComposer.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace velmor::probe {
namespace {

QString JsonText(const QString& text)
{
    return QString::fromStdString(Json(text.toStdString()).dump());
}

std::optional<QString> JsonStringOption(ProbeArgs& args, const QString& name)
{
    const std::optional<QString> text = args.Option(name);
    if (!text)
        return std::nullopt;
    const Json value = ParseScriptJson(*text);
    if (!value.is_string())
        throw VelmorException(QStringLiteral("%1 takes a JSON string.").arg(name));
    return QString::fromStdString(value.get<std::string>());
}

// [{"Id", "DisplayName"}] from a file.
std::vector<ReviewIdentity> CandidatesFrom(const QString& path)
{
    const Json list = ParseScriptJson(QString::fromUtf8(ReadFileBytes(path)));
    if (!list.is_array())
        throw VelmorException(QStringLiteral("The candidates in %1 are not a JSON list.").arg(path));
    std::vector<ReviewIdentity> candidates;
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.value("Id", Json()).is_string() || !entry.value("DisplayName", Json()).is_string())
            throw VelmorException(QStringLiteral("Each candidate in %1 needs an Id and a DisplayName.").arg(path));
        candidates.push_back({QString::fromStdString(entry["Id"].get<std::string>()), QString::fromStdString(entry["DisplayName"].get<std::string>())});
    }
    return candidates;
}

ComposerSetup SetupFrom(ProbeArgs& args)
{
    ComposerSetup setup;
    if (const std::optional<QString> kind = args.Option(QStringLiteral("--kind"))) {
        const std::optional<ComposerKind> parsed = TryParseEnum<ComposerKind>(*kind);
        if (!parsed)
            throw VelmorException(QStringLiteral("--kind takes NewThread, Reply, PullRequest or Edit, not %1.").arg(*kind));
        setup.Kind = *parsed;
    }
    setup.InitialText = JsonStringOption(args, QStringLiteral("--text")).value_or(QString());
    setup.AnchoredText = JsonStringOption(args, QStringLiteral("--anchored"));
    setup.CanSuggest = args.Flag(QStringLiteral("--can-suggest"));
    if (const std::optional<QString> file = args.Option(QStringLiteral("--candidates")))
        setup.MentionCandidates = CandidatesFrom(*file);
    const bool postFails = args.Flag(QStringLiteral("--post-fails"));
    setup.Post = [postFails](QString text) -> QCoro::Task<bool> {
        PrintLine(QStringLiteral("Post ") + JsonText(text));
        co_return !postFails;
    };
    if (args.Flag(QStringLiteral("--add-to-review")))
        setup.AddToReview = [](QString text) { PrintLine(QStringLiteral("AddToReview ") + JsonText(text)); };
    setup.Persist = [](QString text) { PrintLine(QStringLiteral("Persist ") + JsonText(text)); };
    setup.Closed = [] { PrintLine(QStringLiteral("Closed")); };
    setup.FormatMention = [](const ReviewIdentity& identity) { return QLatin1Char('@') + identity.Id; };
    return setup;
}

const ScriptRootRegistration composerView(ScriptRootKind::View, "--composer", [](ProbeArgs& args, TimeProvider*, QObject*, ScriptSession&) {
    ComposerSetup setup = SetupFrom(args);
    AppTheme* theme = ScriptTheme::Require();
    setup.Style = ScriptTheme::AskedLook().value_or(PlatformStyle::Windows);
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("ComposerRoot"));
    auto* stack = new QVBoxLayout(root);
    auto* composer = new CommentComposer(theme->Registry(), root);
    auto model = std::make_unique<CommentComposerViewModel>(std::move(setup));
    CommentComposerViewModel* paths = model.get();
    composer->Adopt(std::move(model));
    stack->addWidget(composer);
    auto* outside = new QLineEdit(root);
    outside->setObjectName(QStringLiteral("Outside"));
    stack->addWidget(outside);
    stack->addStretch(1);
    return ScriptRoot{paths, root};
});

} // namespace
} // namespace velmor::probe
