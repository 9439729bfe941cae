/*
 * Turns one file change into a FileComparison. CompareAsync picks the version to read for each
 * side, reads both, and hands the bytes to Compare on the thread pool. Compare is synchronous and
 * decides the kind through a series of early returns, cheapest tests first, so that decoding and
 * diffing happen only for content that passed the earlier ones. The stop token is passed to the
 * reads, the diff and the move detection.
 */
#include "App/Services/FileComparer.h"

#include "Foundation/ThreadPoolRun.h"
#include "Core/TextDecoder.h"
#include "Diffing/MoveDetector.h"
#include "Diffing/TextDiffer.h"
#include "Foundation/OperationCanceledException.h"
#include "Git/GitRepository.h"

#include <algorithm>

namespace velmor {

namespace {

// Empty bytes skip the decoder; a missing side arrives here as empty bytes too and gets the same
// document.
TextDocumentPtr DecodeSide(const QByteArray& bytes)
{
    return bytes.isEmpty() ? TextDocument::Empty() : TextDecoder::Decode(bytes);
}

// Fills in what all kinds share. Diff, Moves and the raw contents keep their defaults unless the
// caller sets them.
FileComparison Undiffed(const FileChange& change, ComparisonKind kind, TextDocumentPtr left, TextDocumentPtr right)
{
    FileComparison comparison;
    comparison.Change = change;
    comparison.Kind = kind;
    comparison.Left = std::move(left);
    comparison.Right = std::move(right);
    return comparison;
}

} // namespace

// Entries are in lower case and include the dot, so a lookup must use the same form.
const QSet<QString>& FileComparer::ImageExtensions()
{
    static const QSet<QString> extensions{".png", ".jpg", ".jpeg", ".gif", ".bmp", ".webp", ".ico"};
    return extensions;
}

// Looks only at the part after the last slash, so a dot in a folder name does not count:
// "icons.png/readme" is no image, while "a/Logo.PNG" is. Without a slash, lastIndexOf gives -1 and
// the name starts at 0.
bool FileComparer::IsImagePath(const QString& path)
{
    const QStringView name = QStringView(path).mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot >= 0 && ImageExtensions().contains(name.mid(dot).toString().toLower());
}

// The order of the tests sets the precedence of the kinds: a huge image is still Image, and a huge
// file marked binary is Binary and not TooLarge. Throws OperationCanceledException when stop was
// requested before it starts.
FileComparison FileComparer::Compare(const FileChange& change, const QByteArray& left, const QByteArray& right,
                                     const DiffOptionsPtr& options, const ComparisonLimits& limits, bool binary,
                                     std::stop_token stopToken)
{
    OperationCanceledException::ThrowIfCancellationRequested(stopToken);
    // Stands in for undecoded content: both documents carry only the byte count, which the
    // summaries show as the size.
    const auto placeholders = [&](ComparisonKind kind) {
        return Undiffed(change, kind, TextDocument::Binary(left.size()), TextDocument::Binary(right.size()));
    };

    // Images are never decoded, whatever their size; the image view needs the raw bytes.
    if (IsImagePath(change.Path())) {
        FileComparison comparison = placeholders(ComparisonKind::Image);
        comparison.LeftContent = left;
        comparison.RightContent = right;
        return comparison;
    }
    if (binary)
        return placeholders(ComparisonKind::Binary);
    // Over the byte limit nothing is decoded, so whether it holds NUL bytes is not known.
    if (std::max<std::int64_t>(left.size(), right.size()) > limits.MaxBytes)
        return placeholders(ComparisonKind::TooLarge);

    TextDocumentPtr leftDocument = DecodeSide(left);
    TextDocumentPtr rightDocument = DecodeSide(right);
    // One binary side is enough, as a text diff needs two decoded sides.
    if (leftDocument->IsBinary() || rightDocument->IsBinary())
        return Undiffed(change, ComparisonKind::Binary, std::move(leftDocument), std::move(rightDocument));
    // Lines are known only after decoding, so this limit comes last, and its result keeps the
    // decoded documents. With a limit of 500,000, a side of 500,000 lines is diffed and one of
    // 500,001 is not.
    const std::size_t lines = std::max(leftDocument->Lines().size(), rightDocument->Lines().size());
    if (lines > static_cast<std::size_t>(limits.MaxLines))
        return Undiffed(change, ComparisonKind::TooLarge, std::move(leftDocument), std::move(rightDocument));

    FileComparison comparison = Undiffed(change, ComparisonKind::Text, leftDocument, rightDocument);
    comparison.Diff = TextDiffer::Diff(leftDocument, rightDocument, options, stopToken);
    // The detector takes a list of diffs; given just this one, it finds moves within the file
    // only.
    const FileDiffPtr diffs[] = {comparison.Diff};
    comparison.Moves = std::make_shared<const std::vector<MovedBlock>>(MoveDetector::Detect(diffs, stopToken));
    return comparison;
}

// A side that does not exist, as in an added or deleted file, yields empty bytes without asking
// the repository.
QCoro::Task<QByteArray> FileComparer::ReadAsync(std::shared_ptr<IGitRepository> repository, std::optional<FileVersion> version,
                                                std::stop_token stopToken)
{
    if (!version)
        co_return QByteArray();
    co_return co_await repository->ReadAsync(*version, stopToken);
}

// Redirects an index side to its stored blob when the caller found that both give the same bytes.
// Any other version, including an index side without an object id, is returned unchanged.
std::optional<FileVersion> FileComparer::VersionToRead(const std::optional<FileVersion>& version, IndexSideRead indexRead)
{
    if (indexRead != IndexSideRead::AsStored || !version || version->Location != FileContentLocation::IndexForWorktree
        || !version->ObjectId)
        return version;
    // Works on a copy, so the change placed in the result keeps its original location.
    FileVersion stored = *version;
    stored.Location = FileContentLocation::Stored;
    return stored;
}

QCoro::Task<FileComparison> FileComparer::CompareAsync(std::shared_ptr<IGitRepository> repository, FileChange change, DiffOptionsPtr options,
                                                       ComparisonLimits limits, bool binary, std::stop_token stopToken,
                                                       IndexSideRead indexRead)
{
    // Both reads are issued before either is awaited; stored objects queue on the
    // repository's one object reader.
    const std::optional<FileVersion> oldVersion = VersionToRead(change.Old, indexRead);
    const std::optional<FileVersion> newVersion = VersionToRead(change.New, indexRead);
    QCoro::Task<QByteArray> oldRead = ReadAsync(repository, oldVersion, stopToken);
    QCoro::Task<QByteArray> newRead = ReadAsync(repository, newVersion, stopToken);
    QByteArray left = co_await std::move(oldRead);
    QByteArray right = co_await std::move(newRead);
    // Reads that finished despite a stop request do not go on to the thread pool.
    OperationCanceledException::ThrowIfCancellationRequested(stopToken);
    // The lambda owns the change, the bytes and the settings it works on, so the work on the pool
    // thread does not refer to this coroutine's variables. The change can be moved only now, since
    // the versions to read were taken from it above.
    auto decide = [change = std::move(change), left = std::move(left), right = std::move(right), options, limits, binary, stopToken] {
        return Compare(change, left, right, options, limits, binary, stopToken);
    };
    co_return co_await RunOnThreadPoolAsync(std::move(decide), stopToken);
}

} // namespace velmor
