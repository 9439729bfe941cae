#pragma once

namespace velmor {

// The view that hosts a diff control and gives it comment composers and the review's view
// models. While one is set and comments are allowed, the control may write comments.
class IDiffCommentHost
{
public:
    virtual ~IDiffCommentHost() = default;
};

} // namespace velmor
