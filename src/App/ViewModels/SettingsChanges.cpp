/*
 * Runs a settings write as a coroutine that ends quietly on cancellation and turns any other
 * failure into a logged warning.
 */
#include "App/ViewModels/SettingsChanges.h"

#include "Foundation/Detach.h"
#include "Foundation/OperationCanceledException.h"

#include <QLoggingCategory>

namespace velmor {

namespace {

Q_LOGGING_CATEGORY(settingsChangesLog, "velmor.settings")

} // namespace

QCoro::Task<> StoreSettingsChangeAsync(std::function<QCoro::Task<>(SettingsChange)> apply, SettingsChange change)
{
    try {
        // Called inside the try, so an exception thrown before a task exists is handled too.
        QCoro::Task<> applying = apply(std::move(change));
        co_await std::move(applying);
    } catch (const OperationCanceledException&) {
    } catch (...) {
        qCWarning(settingsChangesLog, "The settings could not be saved: %s", qUtf8Printable(FailureMessage(std::current_exception())));
    }
}

} // namespace velmor
