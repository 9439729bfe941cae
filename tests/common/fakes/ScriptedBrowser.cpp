/*
 * Plays queued steps against the redirect address found in the opened page's own query. Open takes
 * the oldest step, records a visit and, unless the step is Ignore, starts a request through Get.
 * Replies come later through the event loop, so Open returns before the listener has answered.
 */
#include "fakes/ScriptedBrowser.h"

#include <QNetworkReply>
#include <QUrlQuery>

namespace velmor::test {

void ScriptedBrowser::Add(Action action, QString code)
{
    m_steps.push_back({action, std::move(code)});
}

std::optional<ScriptedBrowser::Action> ScriptedBrowser::ActionNamed(const QString& name)
{
    for (Action action : {Action::Approve, Action::Deny, Action::Ignore, Action::Forge}) {
        if (NameOf(action) == name)
            return action;
    }
    return std::nullopt;
}

QString ScriptedBrowser::NameOf(Action action)
{
    switch (action) {
    case Action::Approve: return QStringLiteral("approve");
    case Action::Deny: return QStringLiteral("deny");
    case Action::Ignore: return QStringLiteral("ignore");
    case Action::Forge: return QStringLiteral("forge");
    }
    return {};
}

void ScriptedBrowser::Get(const QUrl& url, std::function<void(int status)> done)
{
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    QNetworkReply* reply = m_network->get(QNetworkRequest(url));
    // The reply is also the context object, so the connection ends with it. It is freed by
    // deleteLater because the handler runs inside its own signal.
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, done = std::move(done)] {
        // Without an HTTP response the attribute is invalid and toInt gives 0.
        done(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
        reply->deleteLater();
    });
}

bool ScriptedBrowser::Open(const QUrl& url)
{
    if (m_steps.empty())
        return false;
    const Step step = m_steps.front();
    m_steps.pop_front();
    // The forged reply finds its visit by index, since a later Open may grow the vector and move
    // its elements.
    const std::size_t index = m_visits.size();
    m_visits.push_back({url, step.Kind, std::nullopt});

    const QUrlQuery page(url);
    const QUrl redirect(page.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
    const QString state = page.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    const auto answer = [redirect](std::vector<std::pair<QString, QString>> items) {
        QUrlQuery query;
        // The query takes encoded text: a code "a+b&c" goes in as "a%2Bb%26c", so its "&" does not
        // begin another item.
        for (const auto& [name, value] : items)
            query.addQueryItem(name, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        QUrl target = redirect;
        target.setQuery(query);
        return target;
    };
    const QUrl approve = answer({{QStringLiteral("code"), step.Code}, {QStringLiteral("state"), state}});
    switch (step.Kind) {
    case Action::Approve:
        Get(approve, [](int) {});
        break;
    case Action::Deny:
        Get(answer({{QStringLiteral("error"), QStringLiteral("access_denied")},
                    {QStringLiteral("error_description"), QStringLiteral("The user declined.")},
                    {QStringLiteral("state"), state}}),
            [](int) {});
        break;
    case Action::Ignore:
        break;
    case Action::Forge:
        Get(answer({{QStringLiteral("code"), step.Code}, {QStringLiteral("state"), state + QStringLiteral("x")}}),
            [this, index, approve](int status) {
                m_visits[index].ForgedStatus = status;
                // Sent only when the forged request has finished, so the listener meets the wrong
                // state first.
                Get(approve, [](int) {});
            });
        break;
    }
    return true;
}

} // namespace velmor::test
