/*
 * Supplies the notes list that releases without notes share, and renders a release as text.
 */
#include "Updates/UpdateRelease.h"

#include "Foundation/RecordText.h"

namespace velmor {

namespace {

std::optional<QString> UrlText(const std::optional<QUrl>& url)
{
    return url ? std::optional<QString>(url->toString()) : std::nullopt;
}

} // namespace

std::shared_ptr<const QStringList> UpdateRelease::EmptyNotes()
{
    // Shared pointers compare by address, so a new list on each call would make otherwise equal
    // releases without notes differ.
    static const std::shared_ptr<const QStringList> empty = std::make_shared<const QStringList>();
    return empty;
}

QString UpdateRelease::ToString() const
{
    return RecordText(QStringLiteral("UpdateRelease"))
        .Add("Version", Version)
        .Add("ReleasedAt", ReleasedAt)
        .Add("Notes", Notes)
        .Add("DownloadUrl", UrlText(DownloadUrl))
        .Add("ReleaseNotesUrl", UrlText(ReleaseNotesUrl))
        .Text();
}

} // namespace velmor
