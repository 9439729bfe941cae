/*
 * Turns a typed iteration range into a scope, and a scope into a comparison of an opened session.
 * ParseRange judges the text alone; Resolve then checks the numbers against the session's
 * iterations.
 */
#include "App/Agents/ReviewScope.h"

#include "App/PullRequests/PullRequestSession.h"

#include <algorithm>
#include <limits>

namespace velmor {
namespace {

// A decimal number of ASCII digits only (leading zeros allowed) within the signed 32-bit
// range; no sign, blanks or separators.
std::optional<int> ParseIterationNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        // Checked after each digit, so the value never grows beyond 21474836479 before it is
        // refused, far inside 64 bits however long the text is.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(value);
}

} // namespace

std::optional<ReviewScope> ReviewScope::ParseRange(const QString& text)
{
    const QStringList parts = text.split(QStringLiteral(".."));
    // "3..5" gives two parts; "5" gives one and "1..2..3" three, and both are refused.
    if (parts.size() != 2)
        return std::nullopt;
    const std::optional<int> from = ParseIterationNumber(parts[0]);
    const std::optional<int> to = ParseIterationNumber(parts[1]);
    if (!from || !to || *from <= 0 || *from >= *to)
        return std::nullopt;
    return ReviewScope{false, from, to};
}

std::variant<IterationComparison, QString> ReviewScope::Resolve(const ReviewScope& scope, const PullRequestSession& session,
                                                               std::optional<int> reviewedIteration)
{
    const std::vector<ReviewIteration>& iterations = session.Iterations();
    const int latest = session.LatestIteration();
    const auto has = [&](int number) {
        return std::any_of(iterations.begin(), iterations.end(), [number](const ReviewIteration& i) { return i.Number == number; });
    };

    // An explicit range takes priority over SinceReview, and both of its ends must exist in the
    // session.
    if (scope.ToIteration) {
        if (scope.FromIteration && has(*scope.ToIteration) && has(*scope.FromIteration))
            return session.Compare(*scope.ToIteration, *scope.FromIteration);
        return QStringLiteral("The pull request has iterations 1 to %1.").arg(latest);
    }

    std::optional<int> base;
    // With latest iteration 5, a reviewed iteration 3 becomes the base; a reviewed 5 leaves no
    // base, so the whole pull request is compared.
    if (scope.SinceReview && reviewedIteration && *reviewedIteration < latest && has(*reviewedIteration))
        base = reviewedIteration;
    return session.Compare(latest, base);
}

} // namespace velmor
