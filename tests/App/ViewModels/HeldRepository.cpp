/*
 * Holds one listing behind a gate and answers it with a prepared list, while other listings and
 * disposals are counted and passed on.
 */
#include "HeldRepository.h"

#include <QCoroSignal>

namespace velmor::test {

void HeldRepository::HoldNextListing(ListingGate* gate, std::vector<FileChange> stale)
{
    m_gate = gate;
    m_stale = std::move(stale);
}

QCoro::Task<std::vector<FileChange>> HeldRepository::ListChangesAsync(ChangeSource source, QStringList pathFilters, std::stop_token token)
{
    ++m_listings;
    // Taking the gate out before the wait disarms the hold, so a listing started meanwhile goes to
    // the real repository.
    if (ListingGate* gate = std::exchange(m_gate, nullptr)) {
        std::vector<FileChange> stale = std::move(m_stale);
        // Deaf to the stop request, as a run that is already finishing would be.
        co_await qCoro(gate, &ListingGate::Opened);
        co_return stale;
    }
    co_return co_await m_inner->ListChangesAsync(std::move(source), std::move(pathFilters), std::move(token));
}

QCoro::Task<void> HeldRepository::DisposeAsync()
{
    ++m_disposals;
    co_await m_inner->DisposeAsync();
}

} // namespace velmor::test
