#pragma once

#include "App/Services/ComparisonKind.h"
#include "Core/FileChange.h"
#include "Core/TextDocument.h"
#include "Diffing/FileDiff.h"
#include "Diffing/MovedBlock.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

namespace velmor {

using MovedBlockList = std::shared_ptr<const std::vector<MovedBlock>>;

// What one changed file turned out to be, and everything the views need to show it.
// Immutable; handed from the thread pool to the UI thread as it is.
struct FileComparison
{
    FileChange Change;
    ComparisonKind Kind = ComparisonKind::Text;
    // The old and the new side: decoded documents, or binary placeholders that carry only
    // the byte count of a side that was not decoded.
    TextDocumentPtr Left = TextDocument::Empty();
    TextDocumentPtr Right = TextDocument::Empty();
    FileDiffPtr Diff;       // present exactly when Kind is Text
    MovedBlockList Moves = EmptyMoves(); // blocks moved within this one file
    std::optional<QByteArray> LeftContent;  // raw old bytes, only for images
    std::optional<QByteArray> RightContent; // raw new bytes, only for images

    // The one shared empty moves list of every comparison that is not Text.
    static const MovedBlockList& EmptyMoves();

    // Documents, diff and moves compare by identity (the same shared object).
    bool operator==(const FileComparison&) const = default;

    QString ToString() const;
};

} // namespace velmor
