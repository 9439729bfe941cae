#pragma once

#include <QPainterPath>
#include <QStringView>

namespace velmor {

// Path text in the usual vector notation: move, line, horizontal, vertical, cubic, smooth
// cubic, quadratic, smooth quadratic and elliptical arc (M L H V C S Q T A, each absolute
// in upper case and relative in lower case) and close (Z). A command's numbers may repeat
// it (pairs after a move are lines); numbers may run together ("4.3.6" is 4.3 and .6).
class PathData
{
public:
    // The path; arcs become cubic curves. Throws FormatException "The path data is not
    // valid at character N." (N counting from 1) at the first character that does not fit.
    static QPainterPath Parse(QStringView text);
};

} // namespace velmor
