// A document of the main window as a script root: `vm --document`. The container is the one
// `velmor` builds for the command line after "--", with the script's clock (and, given
// --data, settings and review states in that folder) registered first; the document is
// opened and refreshed as the window's first tab would be. The pull-request words
// (PullRequestScript.h) act on it.
#include "ProbeArgs.h"
#include "PickerChoices.h"
#include "ProbeContainer.h"
#include "PullRequestScript.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"
#include "ScriptValues.h"

#include "App/Ui/ObjectListModel.h"
#include "App/ViewModels/CommitItemViewModel.h"
#include "App/ViewModels/CommitPickerViewModel.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/MainWindowViewModel.h"
#include "Foundation/Await.h"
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

ChangeSource ParseChangeSource(const QString& text)
{
    if (text == QLatin1String("unstaged"))
        return ChangeSource::Unstaged();
    if (text == QLatin1String("staged"))
        return ChangeSource::Staged();
    if (text.isEmpty())
        throw VelmorException(QStringLiteral("source needs unstaged, staged or a revision."));
    return RevisionExpression::Parse(text);
}

// The pickers' choices print when raised; "pick-commits I..." selects rows of the commit
// picker's list, in that order.
void AddPickerWords(DocumentViewModel* document, ScriptSession& session)
{
    PrintPickerChoices(document);
    if (CommitPickerViewModel* picker = document->CommitPicker()) {
        session.AddWord(QStringLiteral("pick-commits"), [picker](ScriptSession&, const QString& rest) {
            QList<CommitItemViewModel*> rows;
            for (const QString& word : rest.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                const int row = word.toInt(&ok);
                if (!ok || row < 0 || row >= picker->Commits()->Count())
                    throw VelmorException(QStringLiteral("pick-commits needs rows of CommitPicker.Commits, not '") + word + QStringLiteral("'."));
                rows.append(picker->Commits()->At<CommitItemViewModel>(row));
            }
            picker->SetSelectedCommits(rows);
        });
    }
}

const ScriptRootRegistration document(
    ScriptRootKind::ViewModel, "--document", [](ProbeArgs& args, TimeProvider* time, QObject* owner, ScriptSession& session) {
        const std::optional<QString> data = args.Option(QStringLiteral("--data"));
        const std::optional<QString> fakeProvider = args.Option(QStringLiteral("--fake-provider"));
        const LaunchOptions options = ParseVelmorLine(args.TakeAfterSeparator(), QStringLiteral("vm --document"));
        auto* root = new DocumentRoot(BuildProbeServices(options, time, data, fakeProvider), owner);
        RegisterDocumentFormatters();
        DocumentViewModel* document = new DocumentViewModel(root->Window.get(), options.Source, options.PathFilters);
        root->Document = document;
        QObject::connect(document, &DocumentViewModel::RevealRequested,
                         [](int side, int line) { PrintLine(QStringLiteral("RevealRequested %1 %2").arg(side).arg(line)); });
        AddStageWord(session, [document] { return document; });
        AddDeliverWord(session, [document] { return document; });
        session.AddWord(QStringLiteral("source"), [document](ScriptSession& s, const QString& rest) {
            document->SetSource(ParseChangeSource(rest));
            s.Settle();
        });
        if (Await(document->OpenRepositoryAsync(options.RepositoryPath.value_or(QDir::currentPath()))))
            Await(document->RefreshAsync());
        AddPickerWords(document, session);
        AddPullRequestWords(session, [document] { return document; }, *root->Window->Locator());
        session.Settle();
        return ScriptRoot{document, nullptr};
    });

} // namespace
} // namespace velmor::probe
