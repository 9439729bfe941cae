// Saving the result, deleting a file one side deleted, aborting, and moving on to the
// next conflicted file.
#include "App/Merging/MergeViewModel.h"

#include "App/Merging/MergeEditText.h"
#include "App/Merging/MergeFailures.h"
#include "App/Merging/MergeResultEncoder.h"
#include "Foundation/AtomicFileWriter.h"
#include "Foundation/ThreadPoolRun.h"
#include "Git/IGitRepository.h"

namespace velmor {

namespace {

// MERGED is where the user (through git) keeps the file: a link there is followed, as the
// writer does by default, and the file keeps its mode.
QCoro::Task<> WriteMergedAsync(QString path, QByteArray bytes, std::stop_token token)
{
    auto work = [path = std::move(path), bytes = std::move(bytes)] { AtomicFileWriter::Write(path, bytes); };
    co_await RunOnThreadPoolAsync(std::move(work), token);
}

} // namespace

QCoro::Task<> MergeViewModel::SaveAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    const QPointer<MergeFileViewModel> file = m_selectedFile;
    if (!m_merge || !file)
        co_return;
    const QString path = file->Path();
    const QString text = m_isEditing ? m_editedText.value_or(QString()) : MergeEditText::Result(*m_merge, *m_resolutions);
    try {
        QByteArray bytes = MergeResultEncoder::Encode(text, m_template);
        if (IsMergetool()) {
            const QString merged = *m_target.MergedPath;
            co_await WriteMergedAsync(merged, std::move(bytes), token);
            if (!alive)
                co_return;
            emit Finished(MergeFinishedEventArgs{0});
            co_return;
        }
        if (!m_repository)
            co_return;
        const std::shared_ptr<IGitRepository> repository = m_repository;
        std::optional<QByteArray> content = std::move(bytes);
        const std::optional<unsigned> keepMode;
        co_await repository->WriteWorktreeAsync(path, std::move(content), keepMode, token);
        co_await repository->MarkResolvedAsync(path, token);
        if (!alive || !file)
            co_return;
        MarkResolved(file);
    } catch (...) {
        const QString sentence = MergeFailureSentence(QStringLiteral("save"), path, std::current_exception());
        if (alive)
            SetErrorMessage(sentence);
    }
}

QCoro::Task<> MergeViewModel::DeleteFileAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    const QPointer<MergeFileViewModel> file = m_selectedFile;
    if (!m_repository || !file)
        co_return;
    const QString path = file->Path();
    try {
        const std::shared_ptr<IGitRepository> repository = m_repository;
        co_await repository->MarkDeletedAsync(path, token);
        if (!alive || !file)
            co_return;
        MarkResolved(file);
    } catch (...) {
        const QString sentence = MergeFailureSentence(QStringLiteral("delete"), path, std::current_exception());
        if (alive)
            SetErrorMessage(sentence);
    }
}

// The merge tool's form ends with 1 and writes nothing; the repository form reads the
// file again, dropping its choices and edited text.
QCoro::Task<> MergeViewModel::AbortAsync(std::stop_token)
{
    if (IsMergetool()) {
        emit Finished(MergeFinishedEventArgs{1});
        co_return;
    }
    const QPointer<MergeFileViewModel> file = m_selectedFile;
    const std::stop_token noToken;
    if (file)
        co_await OpenAsync(file, noToken);
}

void MergeViewModel::MarkResolved(MergeFileViewModel* file)
{
    file->SetIsResolved(true);
    file->SetConflictsLeft(0);
    for (QObject* row : m_files->Rows()) {
        auto* next = qobject_cast<MergeFileViewModel*>(row);
        if (next && !next->IsResolved()) {
            SetSelectedFile(next);
            return;
        }
    }
    SetDoneMessage(QStringLiteral("All conflicts are resolved and staged. Finish with git commit (or git rebase --continue)."));
}

} // namespace velmor
