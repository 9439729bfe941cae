#pragma once

#include <QObject>

namespace velmor {
namespace UpdateChannelMeta {
Q_NAMESPACE

// The release channel an update check asks about; its lower-case name is the channel's
// name on the wire ("beta").
enum class UpdateChannel {
    Stable = 0,
    Beta = 1,
};
Q_ENUM_NS(UpdateChannel)

} // namespace UpdateChannelMeta
using UpdateChannelMeta::UpdateChannel;
} // namespace velmor
