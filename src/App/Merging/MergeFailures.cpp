/*
 * Sorts a captured exception by type into failures whose message can be shown and all others, and
 * builds the sentence for the first group.
 */
#include "App/Merging/MergeFailures.h"

#include "App/Merging/MergeResultEncoder.h"
#include "Foundation/IOException.h"
#include "Foundation/ProcessStartException.h"
#include "Git/GitException.h"

namespace velmor {

std::optional<QString> ExpectedMergeFailure(std::exception_ptr failure)
{
    try {
        // The type can only be matched by throwing again; the pointer must not be null.
        std::rethrow_exception(failure);
    } catch (const IOException& expected) {
        return expected.Message();
    } catch (const GitException& expected) {
        return expected.Message();
    } catch (const ProcessStartException& expected) {
        return expected.Message();
    } catch (const UnencodableTextException& expected) {
        return expected.Message();
    } catch (...) {
        return std::nullopt;
    }
}

QString MergeFailureSentence(const QString& action, const QString& path, std::exception_ptr failure)
{
    const std::optional<QString> message = ExpectedMergeFailure(failure);
    if (!message)
        std::rethrow_exception(failure);
    // One arg call fills all three places at once, so a "%1" inside the path or message stays as
    // it is.
    return QStringLiteral("Could not %1 %2: %3").arg(action, path, *message);
}

} // namespace velmor
