#pragma once

#include <QObject>

namespace velmor {
namespace SharedJsonFileStateMeta {
Q_NAMESPACE

// The outcome of reading a shared JSON file.
enum class SharedJsonFileState {
    Readable = 0,    // read and parsed; its version is not above the supported one
    Newer = 1,       // its version is above the supported one (parsed or not)
    Missing = 2,     // the file or its folder does not exist
    Unreadable = 3,  // read, but did not parse (or parsed to nothing)
    Unavailable = 4, // exists, but opening or reading it failed
};
Q_ENUM_NS(SharedJsonFileState)

} // namespace SharedJsonFileStateMeta
using SharedJsonFileStateMeta::SharedJsonFileState;
} // namespace velmor
