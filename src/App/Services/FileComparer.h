#pragma once

#include "App/Services/ComparisonLimits.h"
#include "App/Services/FileComparison.h"
#include "Diffing/DiffOptions.h"

#include <QByteArray>
#include <QCoroTask>
#include <QSet>
#include <QString>

#include <optional>
#include <stop_token>

namespace velmor {

class IGitRepository;

// How an index side (the index entry as checkout would write it) is read.
enum class IndexSideRead
{
    Filtered, // one git run that applies the path's checkout conversion
    AsStored, // the path has no checkout conversion: the blob, through the object reader
};

// Compares one changed file: reads both versions, then decides whether it is an image, a
// binary file, too large to diff, or text to diff with its moved blocks. Stateless.
class FileComparer
{
public:
    // Lower-case image extensions with their dot; matched ignoring case.
    static const QSet<QString>& ImageExtensions();

    // Whether the extension of the path's last segment is an image extension.
    static bool IsImagePath(const QString& path);

    // Reads both sides on the calling thread, then decodes, diffs and detects moves on the
    // thread pool. `binary`: the change listing already counts the path as binary. Read
    // failures reach the caller; a stop request ends it with OperationCanceledException.
    // `indexRead` AsStored only for a change whose index sides' paths git reported plain
    // (GitRepository::GetPlainCheckoutPathsAsync); the bytes are the same either way.
    static QCoro::Task<FileComparison> CompareAsync(std::shared_ptr<IGitRepository> repository, FileChange change, DiffOptionsPtr options,
                                                    ComparisonLimits limits, bool binary, std::stop_token stopToken,
                                                    IndexSideRead indexRead = IndexSideRead::Filtered);

    // The bytes of one side; an absent version is empty without touching the repository.
    static QCoro::Task<QByteArray> ReadAsync(std::shared_ptr<IGitRepository> repository, std::optional<FileVersion> version,
                                             std::stop_token stopToken);
    // The version to read for `version`: an index side with an object id becomes that
    // stored object when `indexRead` is AsStored; every other version stays as it is.
    static std::optional<FileVersion> VersionToRead(const std::optional<FileVersion>& version, IndexSideRead indexRead);

    // The decision on the two sides' bytes, in order of precedence: image, binary by
    // attribute, too many bytes, binary by content, too many lines, text. CPU-bound.
    static FileComparison Compare(const FileChange& change, const QByteArray& left, const QByteArray& right,
                                  const DiffOptionsPtr& options, const ComparisonLimits& limits, bool binary,
                                  std::stop_token stopToken);
};

} // namespace velmor
