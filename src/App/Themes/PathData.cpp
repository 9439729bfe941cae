/*
 * Turns SVG path text into a QPainterPath. PathReader hands out command letters, numbers and arc
 * flags from one position that only moves forward, and Parse decides by the command in force what
 * to read next, adding to the path as it goes. The current point, the figure's start and the last
 * control points carry over from one command to the next. Arcs go through ArcTo, which writes them
 * as cubic curves. Text that breaks the grammar ends in a FormatException giving the position, and
 * the path built so far is dropped.
 */
#include "App/Themes/PathData.h"

#include "Foundation/FormatException.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace velmor {

namespace {

// Reads the text one token at a time, keeping the position for the error message.
class PathReader
{
public:
    explicit PathReader(QStringView text)
        : m_text(text)
    {
    }

    void SkipSeparators()
    {
        // Any run of spaces and commas counts as a single gap, and no gap is needed where the next
        // character cannot belong to the number before it.
        while (m_at < m_text.size() && (m_text[m_at].isSpace() || m_text[m_at] == u','))
            ++m_at;
    }

    bool AtEnd()
    {
        SkipSeparators();
        return m_at >= m_text.size();
    }

    // The command letter at the current position, if there is one.
    std::optional<QChar> TryCommand()
    {
        SkipSeparators();
        if (m_at < m_text.size() && QStringView(u"MmLlHhVvCcSsQqTtAaZz").contains(m_text[m_at]))
            return m_text[m_at++];
        return std::nullopt;
    }

    // Looks only at the first character, to tell whether another set of arguments follows; Number
    // makes the full check and fails on a lone sign.
    bool AtNumber()
    {
        SkipSeparators();
        if (m_at >= m_text.size())
            return false;
        const QChar c = m_text[m_at];
        return c.isDigit() || c == u'-' || c == u'+' || c == u'.';
    }

    // Takes the longest number that starts here and stops at the first character that cannot
    // extend it: "4-4" gives 4 and then -4, and "1.5.5" gives 1.5 and then .5. The position moves
    // only on success, so a failure points at the number's start.
    double Number()
    {
        SkipSeparators();
        const qsizetype start = m_at;
        qsizetype at = m_at;
        const auto digits = [&] {
            const qsizetype from = at;
            while (at < m_text.size() && m_text[at] >= u'0' && m_text[at] <= u'9')
                ++at;
            return at > from;
        };
        if (at < m_text.size() && (m_text[at] == u'-' || m_text[at] == u'+'))
            ++at;
        bool any = digits();
        if (at < m_text.size() && m_text[at] == u'.') {
            ++at;
            any = digits() || any;
        }
        if (!any)
            Fail(start);
        // An "e" belongs to the number only if digits follow, with or without a sign; otherwise it
        // is left unread.
        if (at < m_text.size() && (m_text[at] == u'e' || m_text[at] == u'E')) {
            qsizetype exponent = at + 1;
            if (exponent < m_text.size() && (m_text[exponent] == u'-' || m_text[exponent] == u'+'))
                ++exponent;
            if (exponent < m_text.size() && m_text[exponent].isDigit()) {
                at = exponent;
                digits();
            }
        }
        m_at = at;
        return m_text.sliced(start, at - start).toDouble();
    }

    // An arc flag: one character, 0 or 1, which needs no separator after it.
    bool Flag()
    {
        SkipSeparators();
        if (m_at < m_text.size() && (m_text[m_at] == u'0' || m_text[m_at] == u'1'))
            return m_text[m_at++] == u'1';
        Fail(m_at);
    }

    [[noreturn]] void Fail(qsizetype at) const
    {
        // Positions count from 0 inside and from 1 in the message.
        throw FormatException(QStringLiteral("The path data is not valid at character %1.").arg(at + 1));
    }
    [[noreturn]] void Fail() const { Fail(m_at); }
    qsizetype Position() const { return m_at; }

private:
    // A view, so the caller's text has to outlive the reader.
    QStringView m_text;
    qsizetype m_at = 0;
};

// The angle from u to v, in radians, signed.
double Angle(QPointF u, QPointF v)
{
    // The cross product over the dot product, so the lengths of u and v do not matter. The result
    // lies between -π and π: from (1, 0) to (0, 1) it is π/2.
    return std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y());
}

// An elliptical arc from the current point to `to`, as cubic curves of at most a quarter
// turn each, by the endpoint-to-centre conversion of the SVG rules.
void ArcTo(QPainterPath& path, double rx, double ry, double rotationDegrees, bool largeArc, bool sweep, QPointF to)
{
    const QPointF from = path.currentPosition();
    if (from == to)
        return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    if (rx == 0 || ry == 0) {
        path.lineTo(to);
        return;
    }
    const double phi = rotationDegrees * std::numbers::pi / 180;
    const double cosPhi = std::cos(phi);
    const double sinPhi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes, where the rest of the centre calculation
    // needs no rotation.
    const double dx = (from.x() - to.x()) / 2;
    const double dy = (from.y() - to.y()) / 2;
    const double x1 = cosPhi * dx + sinPhi * dy;
    const double y1 = -sinPhi * dx + cosPhi * dy;
    // Radii too small to reach the end point are scaled up until they just do.
    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
    // With both radii 1 and end points 4 apart, lambda is 4 and both radii double to 2. One common
    // factor keeps the ellipse's proportions.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double numerator = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double denominator = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // For radii that were just scaled up the numerator should be 0, but rounding can leave it
    // slightly negative; the max keeps the square root from giving NaN.
    double factor = std::sqrt(std::max(0.0, numerator / denominator));
    if (largeArc == sweep)
        factor = -factor;
    const double cx1 = factor * rx * y1 / ry;
    const double cy1 = -factor * ry * x1 / rx;
    const QPointF centre(cosPhi * cx1 - sinPhi * cy1 + (from.x() + to.x()) / 2,
        sinPhi * cx1 + cosPhi * cy1 + (from.y() + to.y()) / 2);
    const QPointF u((x1 - cx1) / rx, (y1 - cy1) / ry);
    const QPointF v((-x1 - cx1) / rx, (-y1 - cy1) / ry);
    const double start = Angle(QPointF(1, 0), u);
    // Angle gives the shorter way round. A full turn is added or taken off below when its sign
    // disagrees with the sweep flag, so a quarter turn against the flag becomes three quarters the
    // other way.
    double extent = Angle(u, v);
    if (!sweep && extent > 0)
        extent -= 2 * std::numbers::pi;
    else if (sweep && extent < 0)
        extent += 2 * std::numbers::pi;

    // The 1e-9 keeps a quarter turn with a rounding error at one curve; a half turn gives two.
    const int segments = static_cast<int>(std::ceil(std::abs(extent) / (std::numbers::pi / 2) - 1e-9));
    const double step = extent / segments;
    // Length of the control arms relative to the tangent. A quarter turn gives about 0.5523, so a
    // unit arc from (1, 0) to (0, 1) has the control points (1, 0.5523) and (0.5523, 1).
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    const auto point = [&](double angle) {
        const double x = rx * std::cos(angle);
        const double y = ry * std::sin(angle);
        return QPointF(centre.x() + cosPhi * x - sinPhi * y, centre.y() + sinPhi * x + cosPhi * y);
    };
    // A direction, not a place, so it is rotated like a point but not moved by the centre.
    const auto derivative = [&](double angle) {
        const double x = -rx * std::sin(angle);
        const double y = ry * std::cos(angle);
        return QPointF(cosPhi * x - sinPhi * y, sinPhi * x + cosPhi * y);
    };
    double angle = start;
    for (int i = 0; i < segments; ++i) {
        const double next = angle + step;
        // The last curve ends on the requested point itself, so rounding cannot pull the path away
        // from the current point that Parse keeps.
        const QPointF end = i + 1 == segments ? to : point(next);
        path.cubicTo(point(angle) + k * derivative(angle), end - k * derivative(next), end);
        angle = next;
    }
}

} // namespace

QPainterPath PathData::Parse(QStringView text)
{
    PathReader reader(text);
    QPainterPath path;
    QPointF current;
    QPointF subpathStart;
    // The reflected control point of a smooth curve: the last cubic's second control
    // point, or the last quadratic's control point, while the previous command was one.
    QPointF lastCubicControl;
    QPointF lastQuadControl;
    QChar previous;
    bool closed = false;

    // Empty or blank text is valid and gives an empty path.
    if (reader.AtEnd())
        return path;
    // Kept because TryCommand steps past the letter, while the error should point at it.
    const qsizetype first = reader.Position();
    std::optional<QChar> command = reader.TryCommand();
    if (!command || command->toUpper() != u'M')
        reader.Fail(first);

    while (command) {
        const QChar c = *command;
        const bool relative = c.isLower();
        const QChar kind = c.toUpper();
        // Relative points count from the current point, which the curve cases move only after
        // reading all their points, so control points and end share the same base.
        const auto offset = [&](QPointF p) { return relative ? current + p : p; };
        const auto pointArg = [&] {
            const double x = reader.Number();
            const double y = reader.Number();
            return offset(QPointF(x, y));
        };
        // A drawing command after a close starts a new figure at the closed one's start.
        if (closed && kind != u'M' && kind != u'Z')
            path.moveTo(current);
        closed = false;

        // One round per set of arguments: "l4 4 4-4" runs twice for a single letter.
        bool first = true;
        do {
            switch (kind.unicode()) {
            case u'M':
                if (first) {
                    current = pointArg();
                    subpathStart = current;
                    path.moveTo(current);
                } else {
                    // Further pairs after a move are lines, and the figure's start stays at the
                    // first pair.
                    current = pointArg();
                    path.lineTo(current);
                }
                break;
            case u'L':
                current = pointArg();
                path.lineTo(current);
                break;
            case u'H': {
                const double x = reader.Number();
                current.setX(relative ? current.x() + x : x);
                path.lineTo(current);
                break;
            }
            case u'V': {
                const double y = reader.Number();
                current.setY(relative ? current.y() + y : y);
                path.lineTo(current);
                break;
            }
            case u'C': {
                const QPointF c1 = pointArg();
                const QPointF c2 = pointArg();
                const QPointF end = pointArg();
                path.cubicTo(c1, c2, end);
                lastCubicControl = c2;
                current = end;
                break;
            }
            case u'S': {
                // In "M2 8s2.3-4.5 6-4.5S14 8 14 8" the first s has no curve before it and uses
                // (2, 8); the second mirrors (4.3, 3.5) about (8, 3.5) and gets (11.7, 3.5).
                const QPointF c1 = (previous == u'C' || previous == u'S') ? 2 * current - lastCubicControl : current;
                const QPointF c2 = pointArg();
                const QPointF end = pointArg();
                path.cubicTo(c1, c2, end);
                lastCubicControl = c2;
                current = end;
                break;
            }
            case u'Q': {
                const QPointF control = pointArg();
                const QPointF end = pointArg();
                path.quadTo(control, end);
                lastQuadControl = control;
                current = end;
                break;
            }
            case u'T': {
                const QPointF control = (previous == u'Q' || previous == u'T') ? 2 * current - lastQuadControl : current;
                const QPointF end = pointArg();
                path.quadTo(control, end);
                // The mirrored point is stored too, so a chain of T commands mirrors each control
                // point from the one before.
                lastQuadControl = control;
                current = end;
                break;
            }
            case u'A': {
                const double rx = reader.Number();
                const double ry = reader.Number();
                const double rotation = reader.Number();
                // Flags may run into the next number: after the rotation, "016 6" means 0, 1 and
                // the point (6, 6), where Number would read 16.
                const bool largeArc = reader.Flag();
                const bool sweep = reader.Flag();
                const QPointF end = pointArg();
                ArcTo(path, rx, ry, rotation, largeArc, sweep, end);
                current = end;
                break;
            }
            case u'Z':
                path.closeSubpath();
                // Relative commands after a close count from the figure's start: "M2 2h4zl1 1"
                // ends with a line from (2, 2) to (3, 3).
                current = subpathStart;
                closed = true;
                break;
            }
            // Held in upper case, so relative and absolute curves can follow each other smoothly;
            // the extra pairs of a move are recorded as the lines they draw.
            previous = kind == u'M' && !first ? QChar(u'L') : kind;
            first = false;
        } while (kind != u'Z' && reader.AtNumber());

        if (reader.AtEnd())
            break;
        // The arguments have run out but text remains, so only a command letter may follow.
        command = reader.TryCommand();
        if (!command)
            reader.Fail();
    }
    return path;
}

} // namespace velmor
