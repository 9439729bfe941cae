#include "App/ViewModels/CommitItemViewModel.h"

namespace velmor {

CommitItemViewModel::CommitItemViewModel(CommitInfo commit, QObject* parent)
    : QObject(parent)
    , m_commit(std::move(commit))
{
}

QString CommitItemViewModel::Details() const
{
    // QDateTime's format strings use the C locale, so the date reads the same everywhere.
    return m_commit.AuthorName + QStringLiteral(" \u00B7 ") + m_commit.AuthorDate.ToDateTime().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace velmor
