/*
 * Presents one file change to the views as display strings, flags and variants. The text and flags
 * are worked out from the stored change on each call, so nothing derived can go stale. The private
 * Value getters wrap the optional getters for the property system.
 */
#include "App/ViewModels/FileItemViewModel.h"

namespace velmor {

namespace {

template <typename T>
QVariant OptionalValue(const std::optional<T>& value)
{
    // An absent value becomes an invalid QVariant, which keeps "no count yet" distinct from a
    // count of 0.
    return value ? QVariant::fromValue(*value) : QVariant();
}

} // namespace

FileItemViewModel::FileItemViewModel(FileChange change, QObject* parent)
    : ObservableObject(parent)
    , m_change(std::move(change))
{
}

QString FileItemViewModel::FileName() const
{
    const QString& path = Path();
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path; for "src/a.cpp" it
    // gives 3 and mid(4) returns "a.cpp".
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

std::optional<QString> FileItemViewModel::RenamedFrom() const
{
    const bool moved = m_change.Status == FileChangeStatus::Renamed || m_change.Status == FileChangeStatus::Copied;
    if (!moved || !m_change.Old)
        return std::nullopt;
    return m_change.Old->Path;
}

QString FileItemViewModel::StatusGlyph() const
{
    const QString glyph = Glyph(m_change.Status);
    return glyph.isEmpty() ? QStringLiteral("M") : glyph;
}

bool FileItemViewModel::IsAdded() const
{
    return m_change.Status == FileChangeStatus::Added || m_change.Status == FileChangeStatus::Copied
        || m_change.Status == FileChangeStatus::Untracked;
}

bool FileItemViewModel::IsDeleted() const
{
    return m_change.Status == FileChangeStatus::Deleted;
}

QString FileItemViewModel::Stats() const
{
    if (!m_added && !m_deleted)
        return QString();
    // One absent count shows as 0: 12 added with no deleted count reads "+12 −0".
    return QStringLiteral("+%1 \u2212%2").arg(m_added.value_or(0)).arg(m_deleted.value_or(0));
}

std::optional<QString> FileItemViewModel::ReviewBlob() const
{
    // A new version decides the result even when its id is absent; the old version is not
    // consulted then.
    if (m_change.New)
        return m_change.New->ObjectId;
    if (m_change.Old && m_change.Old->ObjectId)
        return *m_change.Old->ObjectId + QStringLiteral(":deleted");
    return std::nullopt;
}

QVariant FileItemViewModel::RenamedFromValue() const
{
    return OptionalValue(RenamedFrom());
}

QVariant FileItemViewModel::AddedValue() const
{
    return OptionalValue(m_added);
}

QVariant FileItemViewModel::DeletedValue() const
{
    return OptionalValue(m_deleted);
}

QVariant FileItemViewModel::ReviewBlobValue() const
{
    return OptionalValue(ReviewBlob());
}

} // namespace velmor
