// Loading the merge and opening one file: the three versions read, decoded and merged on
// the thread pool, with only the newest open's result applied.
#include "App/Merging/MergeViewModel.h"

#include "App/Merging/MergeFailures.h"
#include "App/Merging/MergeResultEncoder.h"
#include "Core/TextDecoder.h"
#include "Foundation/Detach.h"
#include "Foundation/IOException.h"
#include "Foundation/OperationCanceledException.h"
#include "Foundation/ThreadPoolRun.h"
#include "Git/IGitRepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

namespace velmor {

namespace {

// A file of git's merge tool; an absent BASE (none given, or the file is gone) is empty.
QByteArray ReadWholeFile(const QString& path, bool missingIsEmpty)
{
    QFile file(path);
    if (missingIsEmpty && !file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw IOException(QStringLiteral("%1 cannot be read: %2.").arg(QDir::toNativeSeparators(path), file.errorString()));
    return file.readAll();
}

// The decoded sides and, when all three are text that reads back byte for byte, their
// merge. CPU-bound: runs on the pool.
struct OpenedSides
{
    std::array<TextDocumentPtr, 3> Documents; // base, ours, theirs
    ThreeWayMergePtr Merge;
};

OpenedSides DecodeAndMerge(const std::vector<QByteArray>& sides, std::stop_token token)
{
    OpenedSides opened;
    for (size_t i = 0; i < 3; ++i)
        opened.Documents[i] = TextDecoder::Decode(sides[i]);
    for (const TextDocumentPtr& document : opened.Documents) {
        if (document->IsBinary() || !document->RoundTrips())
            return opened;
    }
    opened.Merge = std::make_shared<const ThreeWayMerge>(
        ThreeWayMerge::Merge(opened.Documents[0], opened.Documents[1], opened.Documents[2], nullptr, token));
    return opened;
}

// Why a side cannot be merged line by line, or none.
std::optional<QString> UnmergeableReason(const QString& path, const std::array<TextDocumentPtr, 3>& documents)
{
    const QString chooseSide = QStringLiteral(" Choose a side with git checkout --ours or --theirs.");
    for (const TextDocumentPtr& document : documents) {
        if (document->IsBinary())
            return path + QStringLiteral(" is binary.") + chooseSide;
    }
    for (const TextDocumentPtr& document : documents) {
        if (!document->RoundTrips())
            return QStringLiteral("%1 holds bytes that are not valid %2.").arg(path, MergeResultEncoder::EncodingName(document->Encoding()->Kind())) +
                chooseSide;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<> MergeViewModel::LoadAsync(std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    if (m_repository) {
        const MergeSides sides = co_await m_repository->GetMergeSidesAsync(token);
        if (!alive)
            co_return;
        SetOursLabel(Label(sides.OursName, sides.OursCommit));
        SetTheirsLabel(sides.TheirsName ? Label(*sides.TheirsName, sides.TheirsCommit) : QStringLiteral("Theirs"));
    }
    if (IsMergetool()) {
        m_files->Append(new MergeFileViewModel(MergeToolPath()));
    } else if (m_repository) {
        const std::vector<ConflictedFile> files = co_await m_repository->GetConflictedFilesAsync(token);
        if (!alive)
            co_return;
        for (const ConflictedFile& file : files) {
            m_conflictedFiles[file.Path] = file;
            m_files->Append(new MergeFileViewModel(file.Path));
        }
        if (files.empty())
            SetDoneMessage(QStringLiteral("There are no conflicts to resolve."));
    }
    // The first selection opens nothing by itself: it is opened here, with the token.
    SetSelectedFile(m_files->Count() > 0 ? m_files->At<MergeFileViewModel>(0) : nullptr);
    m_loaded = true;
    const QPointer<MergeFileViewModel> first = m_selectedFile;
    if (first)
        co_await OpenAsync(first, token);
}

// MERGED relative to the working tree ("/" separators), or its file name without a
// repository or outside it.
QString MergeViewModel::MergeToolPath() const
{
    // The folder as git names it (links resolved); the file itself may be a link.
    const QFileInfo info(*m_target.MergedPath);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    const QString merged = (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
    if (m_repository) {
        const QString root = m_repository->WorkingTree() + QLatin1Char('/');
        if (merged.startsWith(root))
            return QDir::fromNativeSeparators(merged.mid(root.size()));
    }
    return info.fileName();
}

QCoro::Task<> MergeViewModel::OpenAsync(QPointer<MergeFileViewModel> file, std::stop_token token)
{
    const LifetimeToken alive = Lifetime();
    const OperationRun run = m_open.Start(token);
    // Named, as everything an await expression would otherwise make in place (g++ 12
    // destroys such temporaries twice).
    const std::stop_token runToken = run.Token();
    const QString path = file->Path();
    m_openFile = file;
    SetErrorMessage(std::nullopt);
    SetDeletionText(DeletionOf(*file));
    SetIsEditing(false);
    SetEditedText(std::nullopt);
    m_undo.clear();
    SetResolutions(std::make_shared<const ConflictResolutions>());
    // The previous file's merge goes at once, so that nothing saves it over this file
    // while this one is read.
    SetMerge(nullptr);
    SetCurrentConflict(std::nullopt);
    m_template = nullptr;

    if (const std::optional<QString> special = SpecialModeOf(*file)) {
        SetErrorMessage(special);
        co_return;
    }
    try {
        std::vector<QByteArray> sides = co_await ReadSidesAsync(path, runToken);
        if (!alive || !m_open.IsCurrent(run))
            co_return;
        auto work = [sides = std::move(sides), runToken] { return DecodeAndMerge(sides, runToken); };
        OpenedSides opened = co_await RunOnThreadPoolAsync(std::move(work), runToken);
        if (!alive || !m_open.IsCurrent(run))
            co_return;
        if (const std::optional<QString> reason = UnmergeableReason(path, opened.Documents)) {
            SetErrorMessage(reason);
            co_return;
        }
        m_template = MergeResultEncoder::ChooseTemplate(opened.Documents[1], opened.Documents[2], opened.Documents[0]);
        SetMerge(std::move(opened.Merge));
        SetCurrentConflict(m_conflicts.empty() ? std::nullopt : std::optional<int>(m_conflicts.front()));
        UpdateFileStatus();
    } catch (const OperationCanceledException&) {
        // Replaced by a newer open: that one shows, this one ends quietly.
        if (alive && !m_open.IsCurrent(run) && !token.stop_requested())
            co_return;
        throw;
    } catch (...) {
        // An unexpected failure still reaches the caller (or, for a selection's open, the
        // unobserved-failure handler), and the user sees it too.
        const std::exception_ptr failure = std::current_exception();
        const std::optional<QString> message = ExpectedMergeFailure(failure);
        if (alive && m_open.IsCurrent(run))
            SetErrorMessage(QStringLiteral("Could not read %1: %2").arg(path, message.value_or(FailureMessage(failure))));
        if (!message)
            throw;
    }
}

QCoro::Task<std::vector<QByteArray>> MergeViewModel::ReadSidesAsync(QString path, std::stop_token token)
{
    if (IsMergetool()) {
        auto work = [target = m_target] {
            return std::vector<QByteArray>{target.BasePath ? ReadWholeFile(*target.BasePath, true) : QByteArray(),
                                           ReadWholeFile(target.LocalPath.value_or(QString()), false),
                                           ReadWholeFile(target.RemotePath.value_or(QString()), false)};
        };
        std::vector<QByteArray> sides = co_await RunOnThreadPoolAsync(std::move(work), token);
        co_return sides;
    }
    const auto found = m_conflictedFiles.find(path);
    const ConflictedFile file = found == m_conflictedFiles.end() ? ConflictedFile{path} : found->second;
    QByteArray base = co_await ReadBlobAsync(path, file.BaseId, token);
    QByteArray ours = co_await ReadBlobAsync(path, file.OursId, token);
    QByteArray theirs = co_await ReadBlobAsync(path, file.TheirsId, token);
    co_return std::vector<QByteArray>{std::move(base), std::move(ours), std::move(theirs)};
}

// Empty for a side without a version (added or deleted there) or without a repository.
QCoro::Task<QByteArray> MergeViewModel::ReadBlobAsync(QString path, std::optional<QString> objectId, std::stop_token token)
{
    if (!objectId || !m_repository)
        co_return QByteArray();
    const std::shared_ptr<IGitRepository> repository = m_repository;
    const FileVersion version{path, FileKind::Regular, FileContentLocation::Stored, objectId};
    QByteArray bytes = co_await repository->ReadAsync(version, token);
    co_return bytes;
}

std::optional<QString> MergeViewModel::DeletionOf(const MergeFileViewModel& file) const
{
    const auto found = m_conflictedFiles.find(file.Path());
    if (found == m_conflictedFiles.end())
        return std::nullopt;
    const QString rest = QStringLiteral(" changed it. Save the result to keep it, or delete it.");
    if (found->second.OursId && !found->second.TheirsId)
        return m_theirsLabel + QStringLiteral(" deleted this file and ") + m_oursLabel + rest;
    if (!found->second.OursId && found->second.TheirsId)
        return m_oursLabel + QStringLiteral(" deleted this file and ") + m_theirsLabel + rest;
    return std::nullopt;
}

// A symbolic link or a submodule on any stage is no text to merge: merging it as text
// would write lines over the link.
std::optional<QString> MergeViewModel::SpecialModeOf(const MergeFileViewModel& file) const
{
    const auto found = m_conflictedFiles.find(file.Path());
    if (found == m_conflictedFiles.end())
        return std::nullopt;
    const ConflictedFile& stages = found->second;
    const QString chooseSide = QStringLiteral(" Choose a side with git checkout --ours or --theirs.");
    for (const std::optional<QString>* mode : {&stages.BaseMode, &stages.OursMode, &stages.TheirsMode}) {
        if (*mode == ConflictedFile::SymbolicLinkMode)
            return file.Path() + QStringLiteral(" is a symbolic link.") + chooseSide;
    }
    for (const std::optional<QString>* mode : {&stages.BaseMode, &stages.OursMode, &stages.TheirsMode}) {
        if (*mode == ConflictedFile::SubmoduleMode)
            return file.Path() + QStringLiteral(" is a submodule.") + chooseSide;
    }
    return std::nullopt;
}

} // namespace velmor
