#pragma once

#include "App/Launch/LaunchOptions.h"
#include "Foundation/ServiceProvider.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include <functional>

namespace velmor {
class DocumentViewModel;
class TimeProvider;
}

namespace velmor::probe {

// The launch options of `velmor` with these arguments; a refused line has printed its
// sentence and throws ScriptRootRefused. `root` names the probe's root in the sentence
// that refuses an agent command.
LaunchOptions ParseVelmorLine(const QStringList& arguments, const QString& root);

// The container `velmor` builds for these options, with the script's clock and, given a
// data folder, settings, review states, crash reports, instance files and pipes in that
// folder registered first; given a fake service's JSON file (--fake-provider), that service
// comes first among the providers.
std::unique_ptr<ServiceProvider> BuildProbeServices(const LaunchOptions& options, TimeProvider* time, const std::optional<QString>& data,
                                                    const std::optional<QString>& fakeProvider = std::nullopt);

// How documents' shared values print: lists by their count, diffs and comparisons by name.
void RegisterDocumentFormatters();

class ScriptSession;

// `stage Stage|Unstage|Discard [left=I,J] [right=K]`: stages, unstages or discards those
// lines of the document's shown diff and settles.
void AddStageWord(ScriptSession& session, std::function<DocumentViewModel*()> document);

// `deliver FILE`: hands the delivery in FILE (the pipe's request form) to the document's
// TakeSuggestions, settles, and prints "reply " and the reply in the pipe's form.
void AddDeliverWord(ScriptSession& session, std::function<DocumentViewModel*()> document);

} // namespace velmor::probe
