/*
 * Builds releases for the tests and the surroundings an updates model runs in. The harness gives
 * the model callbacks that read its in-memory settings, apply and record changes, and collect
 * opened addresses. Those callbacks capture the harness itself, so it has to stay in place while
 * the model works, and its destructor disposes the model first.
 */
#include "UpdatesTestSupport.h"

#include "common/Await.h"
#include "settle/Settle.h"

namespace velmor::test {

UpdateRelease Release(const QString& version, std::optional<TimePoint> releasedAt, QStringList notes, std::optional<QUrl> download,
                      std::optional<QUrl> releaseNotes)
{
    UpdateRelease release{*ReleaseVersion::TryParse(version)};
    release.ReleasedAt = releasedAt;
    if (!notes.isEmpty())
        release.Notes = std::make_shared<const QStringList>(std::move(notes));
    release.DownloadUrl = std::move(download);
    release.ReleaseNotesUrl = std::move(releaseNotes);
    return release;
}

UpdatesHarness::UpdatesHarness(const QString& buildVersion, const std::function<void(AppSettings&)>& adjust,
                               std::shared_ptr<IUpdateService> service)
    // 2027-01-15 08:00 UTC.
    : Time(std::make_shared<ManualTimeProvider>(TimePoint::FromUnixSeconds(1'800'000'000)))
{
    if (adjust)
        adjust(Settings);
    Model = std::make_unique<UpdatesViewModel>(
        [this] { return Settings; },
        [this](SettingsChange change) -> QCoro::Task<> {
            // The change is applied before it is moved into the record; a moved-from function
            // could no longer be called.
            Settings = change(Settings);
            Changes.push_back(std::move(change));
            co_return;
        },
        service ? std::move(service) : std::shared_ptr<IUpdateService>(Service), AppBuild{*ReleaseVersion::TryParse(buildVersion), QStringLiteral("abc1234")},
        Time);
    Model->OpenUrl = [this](QUrl address) -> QCoro::Task<bool> {
        Opened.append(address.toString());
        co_return true;
    };
}

UpdatesHarness::~UpdatesHarness()
{
    Model->Dispose();
}

void UpdatesHarness::Settle()
{
    // The qualifier picks the free function; a plain Settle() would call this member again without
    // end.
    test::Settle();
}

void UpdatesHarness::Check(bool manual)
{
    Await(Model->RunCheckAsync(manual));
    Settle();
}

} // namespace velmor::test
