/*
 * Builds a commit row by moving the commit and the age text into its members.
 */
#include "App/ViewModels/LocalCommitViewModel.h"

namespace velmor {

LocalCommitViewModel::LocalCommitViewModel(CommitInfo commit, QString age, bool isPushed, QObject* parent)
    : QObject(parent)
    , m_commit(std::move(commit))
    , m_age(std::move(age))
    , m_isPushed(isPushed)
{
}

} // namespace velmor
