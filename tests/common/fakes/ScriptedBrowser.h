#pragma once

#include "Auth/Entra/IBrowserLauncher.h"

#include <QNetworkAccessManager>
#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace velmor::test {

// Stands in for the user's browser: each sign-in page it is asked to open takes the next
// scripted step and answers the page's redirect address as the identity platform would
// after the user's choice. Without steps left it cannot open anything.
class ScriptedBrowser final : public IBrowserLauncher
{
public:
    enum class Action {
        Approve, // the redirect with the code and the state
        Deny,    // the redirect with "error=access_denied" and the state
        Ignore,  // no redirect at all: the user walked away
        Forge,   // first a redirect with the code and a wrong state, then as Approve
    };

    struct Visit
    {
        QUrl Url; // the sign-in page as opened
        Action Step = Action::Ignore;
        std::optional<int> ForgedStatus; // what the listener answered the forged redirect
    };

    void Add(Action action, QString code = {});

    bool Open(const QUrl& url) override;

    const std::vector<Visit>& Visits() const { return m_visits; }
    // The names of actions as scripts write them ("approve", …); none for another name.
    static std::optional<Action> ActionNamed(const QString& name);
    static QString NameOf(Action action);

private:
    struct Step
    {
        Action Kind;
        QString Code;
    };

    void Get(const QUrl& url, std::function<void(int status)> done);

    std::deque<Step> m_steps;
    std::vector<Visit> m_visits;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace velmor::test
