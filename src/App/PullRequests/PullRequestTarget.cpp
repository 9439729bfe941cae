/*
 * Turns typed text into a pull request target and a target back into display text. Parse tries
 * blank, number and web address in that order, and the first that fits decides.
 */
#include "App/PullRequests/PullRequestTarget.h"

#include "Foundation/AsciiNumber.h"

namespace velmor {
namespace {

std::optional<int> ParseNumber(QStringView text)
{
    while (text.startsWith(QLatin1Char('#')))
        text = text.mid(1);
    const std::optional<int> value = ParseAsciiInt32(text);
    // A text that is no number passes through as none; zero becomes none too, so "#0" goes on to
    // the URL test in Parse and fails there as relative.
    if (value == 0)
        return std::nullopt;
    return value;
}

} // namespace

const PullRequestTarget& PullRequestTarget::CurrentBranch()
{
    static const PullRequestTarget target;
    return target;
}

std::optional<PullRequestTarget> PullRequestTarget::Parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return CurrentBranch();
    if (const std::optional<int> number = ParseNumber(trimmed))
        return PullRequestTarget{std::nullopt, number};
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A bare "pulls/42" is relative and gives nothing.
    if (url.isValid() && !url.isRelative() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return PullRequestTarget{url, std::nullopt};
    return std::nullopt;
}

QString PullRequestTarget::ToString() const
{
    if (Url)
        return Url->toString();
    if (Number)
        return QStringLiteral("#") + QString::number(*Number);
    return QStringLiteral("the current branch's pull request");
}

} // namespace velmor
