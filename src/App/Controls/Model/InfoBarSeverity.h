#pragma once

#include <QObject>

namespace velmor {
namespace InfoBarSeverityMeta {
Q_NAMESPACE

// How serious an info bar's message is; it picks the bar's background and icon.
enum class InfoBarSeverity {
    Informational = 0,
    Success = 1,
    Warning = 2,
    Error = 3,
};
Q_ENUM_NS(InfoBarSeverity)

} // namespace InfoBarSeverityMeta
using InfoBarSeverityMeta::InfoBarSeverity;
} // namespace velmor
