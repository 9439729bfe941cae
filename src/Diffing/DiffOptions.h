#pragma once

#include "Diffing/DiffAlgorithmKind.h"
#include "Diffing/WhitespaceMode.h"
#include "Foundation/RecordText.h"

#include <memory>

namespace velmor {

struct DiffOptions;
// Options are shared by reference: a `FileDiff` hands back the very instance it was given.
using DiffOptionsPtr = std::shared_ptr<const DiffOptions>;

// How a two-way diff compares and places lines.
struct DiffOptions
{
    DiffAlgorithmKind Algorithm = DiffAlgorithmKind::Histogram;
    WhitespaceMode Whitespace = WhitespaceMode::Exact;
    bool UseIndentHeuristic = true;

    bool operator==(const DiffOptions&) const = default;

    QString ToString() const
    {
        return RecordText(QStringLiteral("DiffOptions"))
            .Add("Algorithm", Algorithm)
            .Add("Whitespace", Whitespace)
            .Add("UseIndentHeuristic", UseIndentHeuristic)
            .Text();
    }

    // The one shared default instance: Histogram, Exact, indent heuristic on.
    static const DiffOptionsPtr& Default();

    // A shared instance holding these values.
    static DiffOptionsPtr Make(DiffAlgorithmKind algorithm, WhitespaceMode whitespace, bool useIndentHeuristic = true);
};

} // namespace velmor
