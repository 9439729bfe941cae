#pragma once

#include "App/Settings/ISettingsStore.h"
#include "App/ViewModels/UpdatesViewModel.h"
#include "Foundation/ManualTimeProvider.h"
#include "Updates/IUpdateService.h"
#include "Updates/UpdateCheckException.h"

#include <QCoroFuture>
#include <QPromise>
#include <QUrl>

#include <memory>
#include <vector>

namespace velmor::test {

// An update service that answers what the test set at the time of the call, at once or,
// while holding, when the test releases it.
class HeldUpdateService final : public IUpdateService
{
public:
    QCoro::Task<UpdateRelease> GetLatestAsync(UpdateChannel channel, std::stop_token) override
    {
        Channels.append(channel);
        const std::optional<UpdateRelease> answer = Answer;
        const std::optional<QString> failure = Failure;
        if (Holding) {
            auto gate = std::make_shared<QPromise<void>>();
            gate->start();
            m_held.push_back(gate);
            co_await gate->future();
        }
        if (failure || !answer)
            throw UpdateCheckException(failure.value_or(QStringLiteral("No answer was set.")));
        co_return *answer;
    }

    // Lets every held call answer; the caller settles the event loop afterwards.
    void Release()
    {
        Holding = false;
        for (const std::shared_ptr<QPromise<void>>& gate : std::exchange(m_held, {}))
            gate->finish();
    }
    int HeldCount() const { return static_cast<int>(m_held.size()); }

    bool Holding = false;
    std::optional<UpdateRelease> Answer;
    std::optional<QString> Failure;
    QList<UpdateChannel> Channels;

private:
    std::vector<std::shared_ptr<QPromise<void>>> m_held;
};

// A release of `version` (parsed), optionally with its time, notes and addresses.
UpdateRelease Release(const QString& version, std::optional<TimePoint> releasedAt = std::nullopt, QStringList notes = {},
                      std::optional<QUrl> download = std::nullopt, std::optional<QUrl> releaseNotes = std::nullopt);

// An updates model over settings kept in memory: every change it stores is recorded and
// applied to them at once. Time is manual.
class UpdatesHarness
{
public:
    explicit UpdatesHarness(const QString& buildVersion = QStringLiteral("1.4.0"), const std::function<void(AppSettings&)>& adjust = {},
                            std::shared_ptr<IUpdateService> service = nullptr);
    ~UpdatesHarness();

    // Runs the event loop until the detached work is done.
    static void Settle();
    // Runs a check to its end.
    void Check(bool manual);

    AppSettings Settings = AppSettings::Default();
    std::vector<SettingsChange> Changes;
    QStringList Opened;
    std::shared_ptr<HeldUpdateService> Service = std::make_shared<HeldUpdateService>();
    std::shared_ptr<ManualTimeProvider> Time;
    std::unique_ptr<UpdatesViewModel> Model;
};

} // namespace velmor::test
