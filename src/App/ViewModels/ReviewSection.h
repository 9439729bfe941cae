#pragma once

#include <QObject>

namespace velmor {
namespace ReviewSectionMeta {
Q_NAMESPACE

// The section of a pull-request document that the navigation rail shows.
enum class ReviewSection {
    Files = 0,
    Overview = 1,
    Updates = 2,
    Commits = 3,
    Threads = 4,
};
Q_ENUM_NS(ReviewSection)

} // namespace ReviewSectionMeta
using ReviewSectionMeta::ReviewSection;
} // namespace velmor
