#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace velmor {

// The message of a failure the merge shows as "Could not read/save/delete PATH: MESSAGE":
// an I/O error (a denied access among them), a git failure (git missing too), git that
// could not start, or a text the file's encoding cannot hold. None for every other
// failure, cancellation included, which reaches the caller.
std::optional<QString> ExpectedMergeFailure(std::exception_ptr failure);

// "Could not ACTION PATH: MESSAGE" for an expected failure; rethrows any other.
QString MergeFailureSentence(const QString& action, const QString& path, std::exception_ptr failure);

} // namespace velmor
