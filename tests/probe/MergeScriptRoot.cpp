// `vm --merge`: the merge view model as a script root. With files it is git's merge tool
// over them (made absolute), with -C alone every conflict of that clone.
#include "MergeScriptWords.h"
#include "ProbeArgs.h"
#include "ScriptRoots.h"
#include "ScriptSession.h"

#include "App/Merging/MergeDisplayModel.h"
#include "App/Merging/MergeViewModel.h"
#include "App/Ui/Command.h"
#include "Foundation/Await.h"
#include "Foundation/EnumNames.h"
#include "Foundation/VelmorException.h"
#include "Git/GitRepository.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <QRegularExpression>

namespace velmor::probe {
namespace {

[[noreturn]] void FailMerge(const QString& sentence)
{
    throw VelmorException(sentence);
}

// Accepts zero and above; `what` goes into the sentence, so "-1" for a file index gives "'-1' is
// not a file index." An upper bound is the caller's concern.
int ParseIndex(const QString& text, const char* what)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        FailMerge(QStringLiteral("'%1' is not a %2.").arg(text, QString::fromLatin1(what)));
    return value;
}

QStringList Words(const QString& rest)
{
    return rest.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// The number of files alone decides their meaning: none stands for all conflicts, three come
// without a base, four put the base first, and other counts fail. `command` serves only the
// sentence.
MergeTarget TargetOf(const QStringList& files, const char* command)
{
    // Relative paths resolve against the process's current folder, not the -C folder, which this
    // function does not receive.
    const auto absolute = [](const QString& path) { return std::optional<QString>(QFileInfo(path).absoluteFilePath()); };
    switch (files.size()) {
    case 0: return MergeTarget::AllConflicts();
    case 3: return MergeTarget{std::nullopt, absolute(files[0]), absolute(files[1]), absolute(files[2])};
    case 4: return MergeTarget{absolute(files[0]), absolute(files[1]), absolute(files[2]), absolute(files[3])};
    default: FailMerge(QStringLiteral("%1 takes LOCAL REMOTE MERGED, BASE LOCAL REMOTE MERGED or no files.").arg(QString::fromLatin1(command)));
    }
}

// The loaded view model, or a sentence saying that `load` comes first.
MergeViewModel& Loaded(ScriptSession& session)
{
    // The cast gives null for the placeholder root that stands before `load`, so a word that comes
    // through here fails with a sentence instead of using a model that does not exist.
    auto* model = qobject_cast<MergeViewModel*>(session.Root());
    if (!model)
        FailMerge(QStringLiteral("The merge is not loaded; run load first."));
    return *model;
}

// Whether the merge has nothing in flight: no save, delete or abort running and the
// selected file opened (a finished open leaves a merge or a message).
bool IsIdle(MergeViewModel& model)
{
    for (Command* command : {model.SaveCommand(), model.DeleteFileCommand(), model.AbortCommand()}) {
        // Read by name through Qt's property system: an unknown name gives an invalid variant,
        // which converts to false, so renaming the property would make a running command look idle
        // without a build error.
        if (command->property("IsRunning").toBool())
            return false;
    }
    // No selection counts as idle; a selected file with neither a merge nor a message is still
    // being opened.
    return !model.SelectedFile() || model.Merge() || model.ErrorMessage();
}

// Git runs outside the event loop, so settling alone may come back before it ends: wait
// for the merge's own notifications until it is idle, then settle.
void WaitUntilIdle(ScriptSession& session, MergeViewModel& model)
{
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Capturing locals by reference holds because the connection below has `loop` as its context
    // and so ends when this function returns.
    const auto check = [&] {
        if (IsIdle(model))
            loop.quit();
    };
    // Queued, so the test runs from the event loop after the notifying code is done, not in the
    // middle of its updates.
    QObject::connect(&model, &ObservableObject::PropertyChanged, &loop, check, Qt::QueuedConnection);
    // These quit without testing; the `while` below judges again and goes back to waiting if work
    // remains, for instance when a command has ended but the selected file is still opening.
    for (Command* command : {model.SaveCommand(), model.DeleteFileCommand(), model.AbortCommand()})
        QObject::connect(command, SIGNAL(IsRunningChanged()), &loop, SLOT(quit()), Qt::QueuedConnection);
    while (!IsIdle(model)) {
        // The 30 s start afresh on each pass, so the limit covers one wait between wake-ups, not
        // the whole operation.
        deadline.start(30'000);
        loop.exec();
        // A single-shot timer is inactive once it has fired, which tells a timeout from the other
        // ways out of the loop.
        if (!deadline.isActive())
            FailMerge(QStringLiteral("The merge did not finish within 30 s."));
    }
    session.Settle();
}

void PrintRows(MergeViewModel& model, const QString& rest)
{
    if (!model.Merge())
        FailMerge(QStringLiteral("No merge is open."));
    ProbeArgs args(Words(rest));
    // An empty optional, not zero, stands for no folding; without the flag the context is 3.
    const std::optional<int> context = args.Flag(QStringLiteral("--no-fold")) ? std::nullopt : std::optional<int>(3);
    std::set<int> openedFolds;
    for (const QString& chunk : args.Options(QStringLiteral("--open-fold")))
        openedFolds.insert(ParseIndex(chunk, "chunk index"));
    args.RejectRest();
    // Built anew on each call from the current merge and resolutions, so `rows` after `resolve`
    // starts from the new choice.
    const MergeDisplayModelPtr rows = MergeDisplayModel::Create(*model.Merge(), *model.Resolutions(), context, openedFolds);
    for (size_t i = 0; i < rows->Rows().size(); ++i)
        PrintLine(QString::number(i) + QLatin1Char(' ') + rows->Rows()[i].ToString());
    // One closing line of chunk:row pairs: chunk 0 at row 4 and chunk 1 at row 17 print
    // "conflict-rows 0:4 1:17". Without conflicts the bare word still prints.
    QString conflictRows = QStringLiteral("conflict-rows");
    for (const auto& [chunk, row] : rows->ConflictRows())
        conflictRows += QStringLiteral(" %1:%2").arg(chunk).arg(row);
    PrintLine(conflictRows);
}

// Makes the view model, prints its Finished and scroll requests, makes it the root and
// loads it.
MergeViewModel* Load(ScriptSession& session, QObject* owner, const std::optional<QString>& folder, const MergeTarget& target)
{
    // Stays null without -C, which TakeMergeArgs allows only when the merge tool's files are
    // given.
    std::shared_ptr<IGitRepository> repository;
    if (folder)
        repository = Await(GitRepository::OpenAsync(*folder, {}));
    auto* model = new MergeViewModel(target, std::move(repository), owner);
    // Both signals are connected before LoadAsync, so that one raised during loading prints too.
    QObject::connect(model, &MergeViewModel::Finished,
                     [](const MergeFinishedEventArgs& args) { PrintLine(QStringLiteral("Finished %1").arg(args.ExitCode)); });
    QObject::connect(model, &MergeViewModel::ScrollToConflictRequested, [](int chunk) { PrintLine(QStringLiteral("scroll %1").arg(chunk)); });
    session.SetRoot(model);
    Await(model->LoadAsync({}));
    return model;
}

// Each word finds the model through Loaded when it runs instead of capturing it, because `vm
// --merge` adds the words before the model exists.
void AddMergeWords(ScriptSession& session)
{
    session.AddWord(QStringLiteral("select"), [](ScriptSession& s, const QString& rest) {
        MergeViewModel& model = Loaded(s);
        const int index = ParseIndex(rest, "file index");
        // ParseIndex has already refused negatives, so only the upper end is left: with 3 files, 2
        // is the last valid index.
        if (index >= model.Files()->Count())
            FailMerge(QStringLiteral("Files has no row %1; it has %2.").arg(index).arg(model.Files()->Count()));
        model.SetSelectedFile(model.Files()->At<MergeFileViewModel>(index));
        WaitUntilIdle(s, model);
    });
    // The kit's `run`, waiting for the git runs of a save, a delete or a start-over and the
    // open of the file that follows.
    session.AddWord(QStringLiteral("run"), [](ScriptSession& s, const QString& rest) {
        MergeViewModel& model = Loaded(s);
        const QString path = rest.section(QLatin1Char(' '), 0, 0);
        // A missing property, or one that holds no Command, converts to a null pointer, so a
        // mistyped name ends in the sentence below.
        auto* command = model.property(path.toLatin1().constData()).value<Command*>();
        if (!command)
            FailMerge(QStringLiteral("%1 is not a command of the merge.").arg(path));
        command->Execute();
        WaitUntilIdle(s, model);
    });
    session.AddWord(QStringLiteral("resolve"), [](ScriptSession& s, const QString& rest) {
        MergeViewModel& model = Loaded(s);
        const QStringList words = Words(rest);
        if (words.size() != 2)
            FailMerge(QStringLiteral("resolve needs a chunk index and a resolution."));
        // Parsed before the chunk index, so when both words are wrong the sentence names the
        // resolution.
        const std::optional<ConflictResolution> resolution = TryParseEnum<ConflictResolution>(words[1]);
        if (!resolution)
            FailMerge(QStringLiteral("'%1' is not a resolution.").arg(words[1]));
        model.Resolve(ParseIndex(words[0], "chunk index"), *resolution);
    });
    session.AddWord(QStringLiteral("resolutions"), [](ScriptSession& s, const QString&) {
        QString line = QStringLiteral("resolutions");
        for (const auto& [chunk, resolution] : *Loaded(s).Resolutions())
            line += QStringLiteral(" %1=%2").arg(chunk).arg(EnumName(resolution));
        PrintLine(line);
    });
    session.AddWord(QStringLiteral("rows"), [](ScriptSession& s, const QString& rest) { PrintRows(Loaded(s), rest); });
}

// -C has to be taken out before Rest, which hands over whatever is left: otherwise "-C DIR" would
// count as two files.
std::pair<std::optional<QString>, MergeTarget> TakeMergeArgs(ProbeArgs& args, const char* command)
{
    std::optional<QString> folder = args.Option(QStringLiteral("-C"));
    MergeTarget target = TargetOf(args.Rest(), command);
    if (!target.IsMergetool() && !folder)
        FailMerge(QStringLiteral("%1 needs -C DIR or the merge tool's files.").arg(QString::fromLatin1(command)));
    return {std::move(folder), std::move(target)};
}

// The arguments are checked here, but the repository is opened and the model made only at `load`,
// so wrong arguments fail before either.
const ScriptRootRegistration mergeRoot(ScriptRootKind::ViewModel, "--merge", [](ProbeArgs& args, TimeProvider*, QObject* owner, ScriptSession& session) {
    const auto [folder, target] = TakeMergeArgs(args, "vm --merge");
    // Folder and target are captured by value, since the word runs after this function has
    // returned.
    session.AddWord(QStringLiteral("load"), [owner, folder, target](ScriptSession& s, const QString&) {
        if (qobject_cast<MergeViewModel*>(s.Root()))
            FailMerge(QStringLiteral("The merge is already loaded."));
        Load(s, owner, folder, target);
    });
    AddMergeWords(session);
    // Until `load` the root is a stand-in: the view model takes its repository when made.
    auto* pending = new QObject(owner);
    pending->setObjectName(QStringLiteral("MergePending"));
    return ScriptRoot{pending, nullptr};
});

} // namespace

// Unlike `vm --merge` this adds no `load` word: the model is made and loaded before the function
// returns, so the merge words find it at once.
MergeViewModel* LoadMergeRoot(ProbeArgs& args, QObject* owner, ScriptSession& session, const char* command)
{
    const auto [folder, target] = TakeMergeArgs(args, command);
    AddMergeWords(session);
    return Load(session, owner, folder, target);
}

} // namespace velmor::probe
