/*
 * Derives the file name, the folder and the status line from a path separated by "/" and the
 * resolve state, afresh on each call.
 */
#include "App/Merging/MergeFileViewModel.h"

#include <QLocale>

namespace velmor {

MergeFileViewModel::MergeFileViewModel(QString path, QObject* parent)
    : ObservableObject(parent)
    , m_path(std::move(path))
{
}

QString MergeFileViewModel::FileName() const
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
    return m_path.mid(m_path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString MergeFileViewModel::Folder() const
{
    const qsizetype slash = m_path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : m_path.left(slash);
}

QString MergeFileViewModel::Status() const
{
    QString status;
    // Resolved wins over any count. An open file "src/a.cpp" with 2 conflicts reads "src · 2
    // conflicts left".
    if (m_isResolved)
        status = QStringLiteral("resolved");
    else if (!m_conflictsLeft)
        status = QStringLiteral("conflicted");
    else if (*m_conflictsLeft == 1)
        status = QStringLiteral("1 conflict left");
    else
        status = QLocale().toString(*m_conflictsLeft) + QStringLiteral(" conflicts left");
    const QString folder = Folder();
    return folder.isEmpty() ? status : folder + QStringLiteral(" \u00B7 ") + status;
}

} // namespace velmor
