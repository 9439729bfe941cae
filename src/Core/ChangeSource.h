#pragma once

#include "Core/ChangeSourceKind.h"

#include <QString>

#include <optional>

namespace velmor {

// What a comparison shows: the working tree, the index, one commit or a revision range.
struct ChangeSource
{
    ChangeSourceKind Kind = ChangeSourceKind::Unstaged;
    std::optional<QString> From; // left revision of a Range
    std::optional<QString> To;   // the commit of a Commit, right revision of a Range
    bool Symmetric = false;      // a Range written "A...B": To against the merge base

    static ChangeSource Unstaged() { return {ChangeSourceKind::Unstaged}; }
    static ChangeSource Staged() { return {ChangeSourceKind::Staged}; }
    static ChangeSource Commit(QString revision) { return {ChangeSourceKind::Commit, std::nullopt, std::move(revision)}; }
    static ChangeSource Range(QString from, QString to, bool symmetric = false)
    {
        return {ChangeSourceKind::Range, std::move(from), std::move(to), symmetric};
    }

    bool operator==(const ChangeSource&) const = default;

    // Not the record form but the display text: the commit, "A..B", "A...B" or the kind.
    QString ToString() const;
};

} // namespace velmor
