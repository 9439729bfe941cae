/*
 * Plays back scripted account discoveries, usually loaded from a JSON file with a list of answers
 * per provider. Loading checks the shape of the answers, delays and failure kinds, so that many
 * mistakes in a script surface before the first call. Each discovery then takes the next answer,
 * waits its delay, records the prompts and returns the accounts or throws the scripted failure.
 */
#include "FakeAccountDirectory.h"

#include "Foundation/Delay.h"
#include "Foundation/EnumNames.h"
#include "Foundation/Json.h"
#include "Foundation/VelmorException.h"
#include "Review/PullRequestProviderException.h"

#include <QFile>

namespace velmor::test {
namespace {

QString AnswerText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    // A missing key and a value that is not a string both give an empty string, so callers cannot
    // tell them apart.
    return found != object.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// "250ms", "1s", "2m".
std::chrono::milliseconds AnswerDelay(const QString& text, const QString& path)
{
    static const std::pair<const char*, int> units[] = {{"ms", 1}, {"s", 1000}, {"m", 60'000}};
    // A suffix whose rest is not a whole number of zero or more does not end the search, but
    // `1.5s` and `-1s` fit no other unit and reach the throw. `2m` gives 2 * 60000 = 120000 ms.
    for (const auto& [suffix, factor] : units) {
        if (!text.endsWith(QLatin1String(suffix)))
            continue;
        bool isNumber = false;
        const int value = text.chopped(static_cast<qsizetype>(qstrlen(suffix))).toInt(&isNumber);
        if (isNumber && value >= 0)
            return std::chrono::milliseconds(static_cast<qint64>(value) * factor);
    }
    throw VelmorException(QStringLiteral("The delay '%1' in '%2' is not a duration such as 250ms, 1s or 2m.").arg(text, path));
}

FakeAccountDirectory::Answer AnswerOf(const Json& item, const QString& providerId, const QString& path)
{
    if (!item.is_object())
        throw VelmorException(QStringLiteral("An answer of %1 in '%2' is not a JSON object.").arg(providerId, path));
    FakeAccountDirectory::Answer answer;
    // A failure does not stop the parsing: accounts beside it are still read, though discovery
    // throws before returning them.
    if (const auto failure = item.find("failure"); failure != item.end()) {
        const QString kind = failure->is_object() ? AnswerText(*failure, "kind") : QString();
        answer.FailureKind = TryParseEnum<PullRequestProviderErrorKind>(kind);
        if (!answer.FailureKind)
            throw VelmorException(QStringLiteral("The failure kind '%1' in '%2' is not a provider failure kind.").arg(kind, path));
        answer.FailureMessage = AnswerText(*failure, "message");
    }
    answer.Discovery.SignedInAs = AnswerText(item, "signedInAs");
    // Lookups respect case, and the keys inside an account are capitalised, unlike those around
    // them. Without `accounts` the list stays empty.
    for (const Json& account : item.value("accounts", Json::array())) {
        QStringList projects;
        // A project that is not a string becomes an empty name and keeps its place in the list.
        for (const Json& project : account.value("Projects", Json::array()))
            projects.append(project.is_string() ? QString::fromStdString(project.get<std::string>()) : QString());
        answer.Discovery.Accounts.push_back({providerId, AnswerText(account, "Host"), AnswerText(account, "Organization"), projects});
    }
    if (const QString delay = AnswerText(item, "delay"); !delay.isEmpty())
        answer.Delay = AnswerDelay(delay, path);
    return answer;
}

} // namespace

FakeAccountDirectory::FakeAccountDirectory(QString providerId, std::vector<Answer> answers, TimeProvider* time)
    : m_providerId(std::move(providerId))
    , m_answers(std::move(answers))
    , m_time(time)
{
}

std::vector<std::shared_ptr<FakeAccountDirectory>> FakeAccountDirectory::FromJsonFile(const QString& path, TimeProvider* time)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw VelmorException(QStringLiteral("Could not read the account directories from '%1'.").arg(path));
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the next check covers both cases.
    const Json root = Json::parse(file.readAll().toStdString(), nullptr, false);
    if (!root.is_object())
        throw VelmorException(QStringLiteral("The account directories in '%1' are not a JSON object.").arg(path));
    std::vector<std::shared_ptr<FakeAccountDirectory>> directories;
    // These two keys are read, in this order; others are ignored, and a provider without a key
    // gets no directory.
    for (const char* providerId : {"github", "azure-devops"}) {
        const auto found = root.find(providerId);
        if (found == root.end())
            continue;
        // At least one answer is required because discovery falls back on the last one.
        if (!found->is_array() || found->empty())
            throw VelmorException(QStringLiteral("The answers of %1 in '%2' are not a list of at least one.").arg(providerId, path));
        std::vector<Answer> answers;
        for (const Json& item : *found)
            answers.push_back(AnswerOf(item, QString::fromLatin1(providerId), path));
        directories.push_back(std::make_shared<FakeAccountDirectory>(QString::fromLatin1(providerId), std::move(answers), time));
    }
    return directories;
}

QCoro::Task<AccountDiscovery> FakeAccountDirectory::DiscoverAsync(SignInPrompts prompts, std::stop_token stop)
{
    // The last answer repeats: with two answers, calls one to three take indexes 0, 1 and 1. The
    // copy belongs to this call and stays valid across the wait.
    const Answer answer = m_answers.at(std::min(m_calls, m_answers.size() - 1));
    // Counted before the wait, so a second call that starts meanwhile takes the next answer.
    ++m_calls;
    QCoro::Task<> waiting = DelayAsync(m_time, answer.Delay, stop);
    co_await waiting;
    // Recorded after the wait but before the failure is thrown, so failed discoveries are listed
    // and reported too.
    Prompts.push_back(prompts);
    if (Discovered)
        Discovered(m_providerId, prompts);
    if (answer.FailureKind)
        throw PullRequestProviderException(*answer.FailureKind, answer.FailureMessage);
    co_return answer.Discovery;
}

} // namespace velmor::test
