#pragma once

#include "ProbeArgs.h"

#include "Core/ChangeSource.h"
#include "Core/FileChange.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace velmor {
class GitRepository;
}

namespace velmor::probe {

// The repository of "-C DIR" (the current folder without it).
QCoro::Task<std::shared_ptr<GitRepository>> OpenRepository(ProbeArgs& args);

// "--staged", "A..B", "A...B", a revision, or nothing for the working tree.
ChangeSource SourceOf(bool staged, const std::optional<QString>& text);

// The change of `path` in `source`; fails with a sentence when it has none.
QCoro::Task<FileChange> FindChange(std::shared_ptr<GitRepository> repository, ChangeSource source, QString path);

} // namespace velmor::probe
