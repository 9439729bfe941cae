/*
 * Reads and writes secrets by running one QtKeychain job per call and waiting for it in a
 * coroutine. ReadAsync and WriteAsync set up a job, RunAsync starts it and returns a copy of its
 * outcome, and Fail turns an error into SecretStoreException. The outcome is shared between the
 * job's signal handler and the waiting coroutine, so a job that ends after the wait was given up
 * still has somewhere to write.
 */
#include "Auth/Entra/KeychainSecretStore.h"

#include "Auth/Entra/SecretStoreException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/Wakeup.h"

#include <qt6keychain/keychain.h>

#include <memory>

namespace velmor {

namespace {

// What a finished job said. Filled by the job's signal, so that the waiting coroutine
// never touches the job itself, which deletes itself once it has finished.
struct JobOutcome
{
    bool Finished = false;
    QKeychain::Error Error = QKeychain::NoError;
    QString ErrorText;
    QByteArray Data;
};

// Starts `job` and waits for it. A stop abandons the wait; the job finishes on its own.
QCoro::Task<JobOutcome> RunAsync(QKeychain::Job* job, std::shared_ptr<JobOutcome> outcome, std::stop_token stop)
{
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    Wakeup wakeup;
    QObject::connect(job, &QKeychain::Job::finished, job, [outcome, caller = wakeup.Waker()](QKeychain::Job* finished) {
        outcome->Finished = true;
        outcome->Error = finished->error();
        outcome->ErrorText = finished->errorString();
        // Only a read job carries data; for a write job the cast gives null and Data stays empty.
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
            outcome->Data = read->binaryData();
        caller();
    });
    // From here the job owns itself, which is why nobody deletes the pointer made by the callers.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->start();
    std::stop_callback onStop(stop, wakeup.Waker());
    // A finished job and a stop use the same wakeup, so the loop checks the state after each wake.
    while (!outcome->Finished && !stop.stop_requested())
        co_await wakeup.Wait();
    // A stop wins even over a job that has finished. A cancelled write may therefore still have
    // reached the keyring.
    OperationCanceledException::ThrowIfCancellationRequested(stop);
    co_return *outcome;
}

[[noreturn]] void Fail(const JobOutcome& outcome)
{
    QString text = outcome.ErrorText.trimmed();
    if (text.isEmpty())
        text = QStringLiteral("The keyring could not be used");
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    throw SecretStoreException(text);
}

} // namespace

KeychainSecretStore::KeychainSecretStore(QString service)
    : m_service(std::move(service))
{
}

QCoro::Task<std::optional<QByteArray>> KeychainSecretStore::ReadAsync(QString key, std::stop_token stop)
{
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(key);
    const JobOutcome outcome = co_await RunAsync(job, std::make_shared<JobOutcome>(), stop);
    // Must precede the general error check, or a key never written would raise an exception
    // instead of giving none.
    if (outcome.Error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.Error != QKeychain::NoError)
        Fail(outcome);
    co_return outcome.Data;
}

QCoro::Task<void> KeychainSecretStore::WriteAsync(QString key, QByteArray secret, std::stop_token stop)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(key);
    job->setBinaryData(secret);
    const JobOutcome outcome = co_await RunAsync(job, std::make_shared<JobOutcome>(), stop);
    if (outcome.Error != QKeychain::NoError)
        Fail(outcome);
}

} // namespace velmor
