#pragma once

#include "Core/FileChange.h"
#include "Diffing/DiffOptions.h"
#include "Diffing/MovedBlock.h"

#include <QCoroTask>
#include <QSet>
#include <QString>

#include <stop_token>
#include <vector>

namespace velmor {

class IGitRepository;

// Code moved between the files of one comparison. File indices in `Moves` are positions
// in `Paths`, which holds only the files that were diffed.
struct MoveAnalysis
{
    std::vector<QString> Paths;
    std::vector<MovedBlock> Moves;
    DiffOptionsPtr Options = DiffOptions::Default();

    // At most this many changes, from the start of the list, are looked at.
    static constexpr int MaxFiles = 500;
    // Fixed per-file limits, whatever the user's large-file settings are.
    static constexpr std::int64_t MaxBytes = 1048576;
    static constexpr std::int32_t MaxLines = 20000;

    // Compares the first files, several at once (images and binary paths are not even
    // read), and detects moves across all their diffs on the thread pool.
    static QCoro::Task<MoveAnalysis> AnalyzeAsync(std::shared_ptr<IGitRepository> repository, std::vector<FileChange> changes,
                                                  DiffOptionsPtr options, QSet<QString> binaryPaths,
                                                  std::stop_token stopToken);

    // Options compare by value.
    bool operator==(const MoveAnalysis& other) const
    {
        return Paths == other.Paths && Moves == other.Moves && *Options == *other.Options;
    }

    QString ToString() const
    {
        return RecordText(QStringLiteral("MoveAnalysis")).Add("Paths", Paths).Add("Moves", Moves).Add("Options", Options).Text();
    }
};

} // namespace velmor
