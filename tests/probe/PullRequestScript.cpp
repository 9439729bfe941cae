/*
 * Adds script words that drive and observe the pull request shown in a document. Each word asks
 * the `document` function again for the current document, so a script follows a change of tab or
 * of pull request. Words that change the selection or open a pull request settle the session
 * before they return, so the next script line sees the outcome. `watch` instead leaves an object
 * behind that prints changes whenever they happen, and `calls` reads the log of the fake provider,
 * if the locator has one.
 */
#include "PullRequestScript.h"

#include "ProbeArgs.h"
#include "ScriptSession.h"
#include "ScriptValues.h"

#include "App/Controls/Binding/PathBinding.h"
#include "App/PullRequests/PullRequestLocator.h"
#include "App/ViewModels/DocumentViewModel.h"
#include "App/ViewModels/PullRequestViewModel.h"
#include "Foundation/Await.h"
#include "Foundation/VelmorException.h"
#include "fakes/FakePullRequestProvider.h"


#include <memory>

namespace velmor::probe {
namespace {

// The reference belongs to the document shown right now, so callers fetch it anew for each word
// and do not keep it.
PullRequestViewModel& OpenPullRequest(const std::function<DocumentViewModel*()>& document)
{
    DocumentViewModel* shown = document();
    if (!shown || !shown->PullRequest())
        throw VelmorException(QStringLiteral("No pull request is open."));
    return *shown->PullRequest();
}

IterationOption IterationNumbered(const PullRequestViewModel& pullRequest, const QString& text)
{
    bool ok = false;
    // toInt gives 0 for a text that is no number. Testing `ok` in the loop keeps such a text from
    // matching an option whose number is 0.
    const int number = text.toInt(&ok);
    for (const IterationOption& option : pullRequest.Iterations()) {
        if (ok && option.Number == number)
            return option;
    }
    throw VelmorException(QStringLiteral("The pull request has no iteration '%1'.").arg(text));
}

// Prints a member each time its printed form changes. It listens to every object on the
// way to the member, so that a member of an object that is replaced is followed too.
class Watch final : public QObject
{
public:
    // m_last is initialized by Read(), which uses m_root and m_path, so those two must stay
    // declared before it. The starting value is remembered but not printed; only later changes
    // are.
    Watch(QObject* root, QString path, QObject* parent)
        : QObject(parent)
        , m_root(root)
        , m_path(std::move(path))
        , m_last(Read())
    {
        Hook();
    }

private:
    QString Read() const
    {
        // A path that cannot be resolved, for example because an object on the way is missing,
        // reads as "null", so its loss and its return are both printed as changes.
        try {
            return FormatValue(ResolvePath(m_root, m_path).Value);
        } catch (const VelmorException&) {
            return QStringLiteral("null");
        }
    }

    // Drops the old connections and walks the path again from the root. For "A.B" it listens to
    // the root, resolves "A" and listens to that object, then stops, since the value of the last
    // member is not itself listened to.
    void Hook()
    {
        for (const QMetaObject::Connection& connection : m_connections)
            disconnect(connection);
        m_connections.clear();
        const QStringList members = m_path.split(QLatin1Char('.'));
        QObject* object = m_root;
        for (qsizetype i = 0; object && i < members.size(); ++i) {
            if (auto* observable = qobject_cast<ObservableObject*>(object))
                m_connections.append(connect(observable, &ObservableObject::PropertyChanged, this, [this] { Check(); }));
            if (i + 1 == members.size())
                break;
            try {
                object = ObjectFromVariant(ResolvePath(m_root, members.mid(0, i + 1).join(QLatin1Char('.'))).Value);
            } catch (const VelmorException&) {
                // Ends the walk at the first part that does not resolve. The objects before it
                // stay connected, and their next change hooks up the rest.
                object = nullptr;
            }
        }
    }

    // Runs on any property change of a listened object, whichever property it was, so the
    // comparison with m_last filters out changes that do not concern the path.
    void Check()
    {
        const QString value = Read();
        if (value != m_last) {
            m_last = value;
            PrintLine(m_path + QStringLiteral(" = ") + value);
        }
        // Hooks again even when the printed value is the same, because an object on the way may
        // have been replaced by one with an equal value.
        Hook();
    }

    QObject* m_root;
    QString m_path;
    QString m_last;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace

void AddPullRequestWords(ScriptSession& session, std::function<DocumentViewModel*()> document, const PullRequestLocator& locator)
{
    // Stays null when no provider is the fake one. The words are added all the same, and only
    // `calls` then refuses to run.
    std::shared_ptr<test::FakePullRequestProvider> fake;
    for (const std::shared_ptr<IPullRequestProvider>& provider : locator.Providers()) {
        if ((fake = std::dynamic_pointer_cast<test::FakePullRequestProvider>(provider)))
            break;
    }
    // The position already printed lives behind a shared pointer, so copies of the handler share
    // it. After three calls were printed and two more were made, the next `calls` prints just
    // those at index 3 and 4.
    session.AddWord(QStringLiteral("calls"), [fake, seen = std::make_shared<qsizetype>(0)](ScriptSession&, const QString&) {
        if (!fake)
            throw VelmorException(QStringLiteral("calls needs --fake-provider."));
        for (qsizetype i = *seen; i < fake->Calls.size(); ++i)
            PrintLine(QString::fromStdString(Json(fake->Calls[i].toStdString()).dump()));
        *seen = fake->Calls.size();
    });
    session.AddWord(QStringLiteral("iteration"), [document](ScriptSession& s, const QString& rest) {
        PullRequestViewModel& pullRequest = OpenPullRequest(document);
        pullRequest.SetSelectedIteration(IterationNumbered(pullRequest, rest));
        s.Settle();
    });
    session.AddWord(QStringLiteral("base"), [document](ScriptSession& s, const QString& rest) {
        PullRequestViewModel& pullRequest = OpenPullRequest(document);
        // The base is either the merge base, by that exact word, or an iteration looked up by
        // number like the one in `iteration`.
        pullRequest.SetSelectedBase(rest == QLatin1String("merge-base") ? IterationOption::MergeBase() : IterationNumbered(pullRequest, rest));
        s.Settle();
    });
    session.AddWord(QStringLiteral("open-pr"), [document](ScriptSession& s, const QString& rest) {
        DocumentViewModel* shown = document();
        if (!shown)
            throw VelmorException(QStringLiteral("No tab is shown."));
        const std::optional<PullRequestTarget> target = PullRequestTarget::Parse(rest);
        if (!target)
            throw VelmorException(QStringLiteral("'%1' names no pull request.").arg(rest));
        Await(shown->OpenPullRequestAsync(*target));
        s.Settle();
    });
    session.AddWord(QStringLiteral("watch"), [](ScriptSession& s, const QString& rest) {
        if (rest.isEmpty())
            throw VelmorException(QStringLiteral("watch needs a path."));
        // The root is the parent and deletes the watch with itself, so the pointer is not kept and
        // a watch cannot be stopped earlier.
        new Watch(s.Root(), rest, s.Root());
    });
}

} // namespace velmor::probe
