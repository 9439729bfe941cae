#pragma once

#include <QObject>

namespace velmor {
namespace CrashReportsChoiceMeta {
Q_NAMESPACE

// The answer of the prompt that offers to send the stored crash reports.
enum class CrashReportsChoice {
    DontSend = 0,
    Send = 1,
    AlwaysSend = 2,
};
Q_ENUM_NS(CrashReportsChoice)

} // namespace CrashReportsChoiceMeta
using CrashReportsChoiceMeta::CrashReportsChoice;
} // namespace velmor
