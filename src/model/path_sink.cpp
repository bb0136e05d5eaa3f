/*
 * Turns SVG path text into calls on a sink, and replays stored path points through the same
 * interface. Text goes to a lexer that hands out commands, numbers and arc flags; the parser keeps
 * the pen position and subpath start, makes relative points absolute, and rewrites quadratic
 * curves as cubics. What it produces passes a range check before it reaches the caller's sink,
 * where an arc arrives whole and by default is broken into cubic pieces. Lexer and range check
 * share the read position, which error messages report. A further sink writes the calls back as
 * text.
 */
#include "model/path_sink.h"

#include "model/number_format.h"
#include "model/path_data.h"

#include <QChar>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Tokenizer of SVG path data, working on the Latin-1 bytes of the text (any other
// character is refused as an unknown command).
class PathLexer {
public:
    explicit PathLexer(std::string_view latin1) : FText(latin1) {}

    // Commas count as blanks here, so "1,,2" reads like "1 2".
    void skipSeparators()
    {
        while (FPos < FText.size() && (isSpace(FText[FPos]) || FText[FPos] == ','))
            ++FPos;
    }
    bool atEnd()
    {
        skipSeparators();
        return FPos >= FText.size();
    }
    // e and E are left out because they belong to a number's exponent; no path command uses them.
    bool nextIsCommand()
    {
        skipSeparators();
        if (FPos >= FText.size())
            return false;
        const char c = FText[FPos];
        return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && c != 'e' && c != 'E';
    }
    bool nextIsNumber()
    {
        skipSeparators();
        if (FPos >= FText.size())
            return false;
        const char c = FText[FPos];
        return isDigit(c) || c == '-' || c == '+' || c == '.';
    }
    // Reads without a bounds check: call it only after nextIsCommand() has returned true.
    char command()
    {
        skipSeparators();
        return FText[FPos++];
    }
    // The digits are gathered as they are passed over: a number without
    // exponent of at most 19 digits whose digits make at most 2^53, with at
    // most 22 after the point, is its digits divided by a power of ten, both
    // exact doubles, so that one division gives the correctly rounded value a
    // full conversion gives. Any other number takes the full conversion.
    double number()
    {
        static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        skipSeparators();
        const char* s = FText.data();
        const size_t n = FText.size();
        const size_t start = FPos;
        size_t p = FPos;
        const bool negative = p < n && s[p] == '-';
        if (p < n && (s[p] == '-' || s[p] == '+'))
            ++p;
        uint64_t m = 0;
        const size_t whole = p;
        digitsInto(m, p);
        size_t digits = p - whole;
        size_t after = 0;
        if (p < n && s[p] == '.') {
            const size_t fraction = ++p;
            digitsInto(m, p);
            after = p - fraction;
            digits += after;
        }
        // Both ".5" and "5." pass, a lone sign or point does not. FPos has not moved yet, so the
        // message names where the number starts.
        if (digits == 0)
            fail("number expected");
        bool exponent = false;
        if (p < n && (s[p] == 'e' || s[p] == 'E')) {
            size_t q = p + 1;
            if (q < n && (s[q] == '-' || s[q] == '+'))
                ++q;
            // The e belongs to the number only when a digit follows, after an optional sign.
            // Otherwise it stays unread, and the parser stops at it later.
            if (q < n && isDigit(s[q])) {
                while (q < n && isDigit(s[q]))
                    ++q;
                p = q;
                exponent = true;
            }
        }
        // For "30.25", m is 3025 and after is 2, giving 3025 / 100. The limit of 19 digits is also
        // what makes m usable at all: nineteen nines still fit in 64 bits, so m has not wrapped.
        if (!exponent && digits <= 19 && m <= (uint64_t(1) << 53) && after <= 22) {
            double v = double(m);
            if (after > 0)
                v /= kPow10[after];
            FPos = p;
            return negative ? -v : v;
        }
        // std::from_chars takes a leading minus but not a plus, so the plus is stepped over.
        const char* b = s + start;
        if (*b == '+')
            ++b;
        double v = 0;
        const auto res = std::from_chars(b, s + p, v, std::chars_format::general);
        // The conversion must use up exactly the characters scanned above; a value too large for a
        // double, such as 1e999, comes back as an error code.
        if (res.ec != std::errc() || res.ptr != s + p || !std::isfinite(v))
            fail("bad number");
        if (!isCoordinateInRange(v))
            failRange("number out of range");
        FPos = p;
        return v;
    }
    // An arc flag is a single 0 or 1 that needs no separator after it.
    bool flag()
    {
        skipSeparators();
        if (FPos < FText.size() && (FText[FPos] == '0' || FText[FPos] == '1'))
            return FText[FPos++] == '1';
        fail("arc flag expected");
    }
    [[noreturn]] void fail(const char* what) const
    {
        throw std::invalid_argument("Invalid path data at " + std::to_string(FPos) + ": " + what);
    }
    // The separate exception type lets a handler tell a value out of range from malformed text.
    [[noreturn]] void failRange(const char* what) const
    {
        throw TPathRangeError("Invalid path data at " + std::to_string(FPos) + ": " + what);
    }

private:
    // Adds the run of digits at `p` to `m` (a digit more: m * 10 + digit),
    // eight at a time where eight follow, and moves `p` past them. Beyond 19
    // digits `m` wraps; the caller then does not use it.
    void digitsInto(uint64_t& m, size_t& p) const
    {
        const char* s = FText.data();
        const size_t n = FText.size();
        while (n - p >= 8) {
            // memcpy reads the eight bytes at whatever alignment p has. The arithmetic below
            // expects the first character in the lowest byte, as a little-endian load puts it.
            uint64_t w;
            std::memcpy(&w, s + p, 8);
            // Each byte within '0'..'9': its high half 3, and no carry out of
            // the low half when 6 is added.
            if ((w & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull ||
                ((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) != 0x3030303030303030ull)
                break;
            w -= 0x3030303030303030ull;
            // Pairs, then fours, then the eight (the first byte is the most significant digit).
            w = (w * 10) + (w >> 8);
            // For "12345678" the step above leaves 12, 34, 56 and 78 in bytes 0, 2, 4 and 6. The
            // first product gathers 12 * 1000000 + 56 * 100 in its upper half, the second 34 *
            // 10000 + 78; their sum, shifted down, is 12345678.
            w = (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
                 (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
            m = m * 100000000ull + w;
            p += 8;
        }
        while (p < n && isDigit(s[p]))
            m = m * 10 + uint64_t(s[p++] - '0');
    }
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // Only a view: the text must outlive the lexer.
    std::string_view FText;
    size_t FPos = 0;
};

} // namespace

// The fallback for a sink that handles only curves; one that can use a whole arc overrides this.
void TPathSink::arcTo(const TPathArc& arc)
{
    arcToCurves(arc, *this, true);
}

// Splits the sweep into equal pieces and sends one cubic for each. With exactEnd the last piece
// ends on arc.end itself rather than on a computed point, so rounding cannot leave a gap before
// the next item.
void arcToCurves(const TPathArc& arc, TPathSink& sink, bool exactEnd)
{
    const double dt = arc.dt;
    if (dt == 0.0 || !std::isfinite(dt)) {
        if (exactEnd)
            sink.lineTo(arc.end);
        return;
    }
    // The small allowance keeps a full turn at 4 pieces when rounding puts the quotient just above
    // 4; a sweep of 100 degrees gives 2 pieces of 50. For a minute sweep it brings the result down
    // to 0, so the next line restores 1 before the division.
    int n = static_cast<int>(std::ceil(std::fabs(dt) / (kPi / 2.0) - 1e-9));
    n = std::max(n, 1);
    const double d = dt / n;
    // Distance of the control points along the tangent on a unit circle, about 0.5523 for a
    // quarter turn. It takes the sign of d, so backward sweeps need no case of their own.
    const double k = 4.0 / 3.0 * std::tan(d / 4.0);
    const double cosPhi = std::cos(arc.phi), sinPhi = std::sin(arc.phi);
    // Takes a point given relative to the unit circle to the ellipse: scaled by the radii, turned
    // by phi, then moved to the centre.
    auto map = [&](double ux, double uy) {
        const double x = arc.rx * ux, y = arc.ry * uy;
        return TPointF(arc.cx + x * cosPhi - y * sinPhi, arc.cy + x * sinPhi + y * cosPhi);
    };
    double t = arc.t0;
    for (int i = 0; i < n; ++i) {
        const double c0 = std::cos(t), s0 = std::sin(t);
        const double t1 = t + d;
        const double c1 = std::cos(t1), s1 = std::sin(t1);
        const TPointF end = (exactEnd && i == n - 1) ? arc.end : map(c1, s1);
        // The tangent at angle t is (-sin t, cos t): the first control goes k forward from the
        // piece's start, the second k back from its end.
        sink.curveTo(map(c0 - k * s0, s0 + k * c0), map(c1 + k * s1, s1 - k * c1), end);
        t = t1;
    }
}

namespace {

// Hands on only points within kMaxPathCoordinate, so that whatever is read
// writes back as text that reads again; an arc is checked through the curves
// it stands for.
class TRangeCheckedSink : public TPathSink {
public:
    TRangeCheckedSink(TPathSink& inner, const PathLexer& lexer) : FInner(inner), FLexer(lexer) {}
    void check(const TPointF& p) const
    {
        if (!isCoordinateInRange(p))
            FLexer.failRange("coordinate out of range");
    }
    void moveTo(const TPointF& p) override { check(p); FInner.moveTo(p); }
    void lineTo(const TPointF& p) override { check(p); FInner.lineTo(p); }
    // All three points are checked before the inner sink is called, so it never receives part of a
    // refused curve.
    void curveTo(const TPointF& c1, const TPointF& c2, const TPointF& e) override
    {
        check(c1);
        check(c2);
        check(e);
        FInner.curveTo(c1, c2, e);
    }
    // The probe receives the curves first and throws if a point is out of range; only then does
    // the inner sink get the arc, still in one piece.
    void arcTo(const TPathArc& arc) override
    {
        struct TProbe : TPathSink {
            const TRangeCheckedSink& owner;
            explicit TProbe(const TRangeCheckedSink& o) : owner(o) {}
            void moveTo(const TPointF& p) override { owner.check(p); }
            void lineTo(const TPointF& p) override { owner.check(p); }
            void curveTo(const TPointF& c1, const TPointF& c2, const TPointF& e) override
            {
                owner.check(c1);
                owner.check(c2);
                owner.check(e);
            }
            void close(const TPointF&) override {}
        } probe(*this);
        arcToCurves(arc, probe, true);
        FInner.arcTo(arc);
    }
    // Needs no check: the parser passes the subpath start, which already went through moveTo.
    void close(const TPointF& start) override { FInner.close(start); }

private:
    TPathSink& FInner;
    const PathLexer& FLexer;
};

} // namespace

void parsePathText(const QString& text, TPathSink& target)
{
    // A character beyond Latin-1 becomes '?', which no command is.
    const QByteArray latin1 = text.toLatin1();
    parsePathLatin1(std::string_view(latin1.constData(), size_t(latin1.size())), target);
}

// Items are handed on as they are read, so when this throws the target may already hold the
// beginning of the path. A caller that needs all or nothing collects aside first, as
// TPathData::SetPathLatin1 does.
void parsePathLatin1(std::string_view latin1, TPathSink& target)
{
    PathLexer lx(latin1);
    TRangeCheckedSink sink(target, lx);
    TPointF cur, start;
    // Meaningful only while prevCmd names a command of the same family; S and T test that before
    // they use them.
    TPointF lastCubicCtrl, lastQuadCtrl;
    char prevCmd = 0;
    // Stays true after Z, so in "M1,1 L5,5 Z L9,9" the last line follows the close without a new
    // move and starts from (1,1).
    bool haveCurrent = false;

    // Keeps a Z at the very start of the text from closing a subpath that was never begun.
    bool emitted = false;

    auto moveTo = [&](const TPointF& p) {
        sink.moveTo(p);
        emitted = true;
        cur = start = p;
        haveCurrent = true;
    };
    // A drawing command before any move starts where the pen stands.
    auto ensureCurrent = [&]() {
        if (!haveCurrent) {
            sink.moveTo(cur);
            emitted = true;
            start = cur;
            haveCurrent = true;
        }
    };
    auto lineTo = [&](const TPointF& p) {
        ensureCurrent();
        sink.lineTo(p);
        cur = p;
    };
    auto curveTo = [&](const TPointF& c1, const TPointF& c2, const TPointF& e) {
        ensureCurrent();
        sink.curveTo(c1, c2, e);
        lastCubicCtrl = c2;
        cur = e;
    };

    while (!lx.atEnd()) {
        if (!lx.nextIsCommand())
            lx.fail("command expected");
        // A letter other than e or E, as nextIsCommand made sure.
        const char cmd = lx.command();
        const bool rel = cmd >= 'a' && cmd <= 'z';
        const char up = rel ? char(cmd - 'a' + 'A') : cmd;
        // Relative steps add up; a point beyond the range is refused before
        // it can overflow what a stored point holds.
        auto inRange = [&](double v) {
            if (!isCoordinateInRange(v))
                lx.failRange("coordinate out of range");
            return v;
        };
        // x and y are read in separate statements because the evaluation order of function
        // arguments is not fixed. cur moves only once an item is complete, so all points of a
        // relative curve count from the same pen position.
        auto pt = [&]() {
            const double x = lx.number();
            const double y = lx.number();
            return rel ? TPointF(inRange(double(cur.x) + x), inRange(double(cur.y) + y)) : TPointF(x, y);
        };
        // Z takes no numbers and skips the repeat loop, so a number after it fails with "command
        // expected". Drawing goes on from the subpath start.
        if (up == 'Z') {
            if (emitted)
                sink.close(start);
            cur = start;
            prevCmd = up;
            continue;
        }
        // strchr would also match the terminating null, but up is a letter here.
        if (!std::strchr("MLHVCSQTA", up))
            lx.fail("unknown command");
        bool first = true;
        // Runs at least once, so a command without its numbers fails; further numbers repeat it,
        // as in "L1,2 3,4".
        do {
            if (up == 'M') {
                const TPointF p = pt();
                // Further pairs after a move are lines: "M0,0 5,5" is a move and a line.
                if (first)
                    moveTo(p);
                else
                    lineTo(p);
            } else if (up == 'L') {
                lineTo(pt());
            } else if (up == 'H') {
                const double x = lx.number();
                lineTo(TPointF(inRange(rel ? cur.x + x : x), double(cur.y)));
            } else if (up == 'V') {
                const double y = lx.number();
                lineTo(TPointF(double(cur.x), inRange(rel ? cur.y + y : y)));
            } else if (up == 'C') {
                const TPointF c1 = pt();
                const TPointF c2 = pt();
                const TPointF e = pt();
                curveTo(c1, c2, e);
            } else if (up == 'S') {
                const bool smooth = prevCmd == 'C' || prevCmd == 'S';
                // Mirrors the previous second control about the pen: with cur (10,10) and control
                // (8,6) it gives (12,14). Without a preceding C or S the control falls on the pen
                // itself.
                const TPointF c1 = smooth ? cur * 2.0 - lastCubicCtrl : cur;
                const TPointF c2 = pt();
                const TPointF e = pt();
                curveTo(c1, c2, e);
            } else if (up == 'Q' || up == 'T') {
                TPointF q;
                if (up == 'Q') {
                    q = pt();
                } else {
                    const bool smooth = prevCmd == 'Q' || prevCmd == 'T';
                    q = smooth ? cur * 2.0 - lastQuadCtrl : cur;
                }
                const TPointF e = pt();
                const TPointF p0 = cur;
                // The cubic equal to a quadratic has its controls two thirds of the way from each
                // end to q: for (0,0), q (3,3), (6,0) they are (2,2) and (4,2).
                const TPointF c1(p0.x + 2.0 / 3.0 * (double(q.x) - p0.x), p0.y + 2.0 / 3.0 * (double(q.y) - p0.y));
                const TPointF c2(e.x + 2.0 / 3.0 * (double(q.x) - e.x), e.y + 2.0 / 3.0 * (double(q.y) - e.y));
                curveTo(c1, c2, e);
                // Keeps the quadratic control, not the cubic one, since a following T mirrors this
                // point; in a run of T each mirrors the one before.
                lastQuadCtrl = q;
            } else if (up == 'A') {
                double rx = std::fabs(lx.number());
                double ry = std::fabs(lx.number());
                const double rotDeg = lx.number();
                const bool largeArc = lx.flag();
                const bool sweep = lx.flag();
                const TPointF e = pt();
                const TPointF p0 = cur;
                if (p0.exactlyEquals(e)) {
                    // An arc to its own start draws nothing.
                } else if (rx == 0.0 || ry == 0.0) {
                    lineTo(e);
                } else {
                    // Endpoint to centre parameterisation.
                    const double phi = rotDeg * kPi / 180.0;
                    const double cp = std::cos(phi), sp = std::sin(phi);
                    // Half the chord, turned into the ellipse's own axes, where start and end
                    // become (x1, y1) and (-x1, -y1).
                    const double dx2 = (double(p0.x) - e.x) / 2.0, dy2 = (double(p0.y) - e.y) / 2.0;
                    const double x1 = cp * dx2 + sp * dy2;
                    const double y1 = -sp * dx2 + cp * dy2;
                    const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
                    // Radii too small to span the chord grow in proportion until they just do: a
                    // chord of 10 with radii 2 gives lambda 6.25, factor 2.5 and radii 5.
                    if (lambda > 1.0) {
                        rx *= std::sqrt(lambda);
                        ry *= std::sqrt(lambda);
                    }
                    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
                    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
                    // After such growth num should be 0 but may round below it, hence the max
                    // before the root.
                    double coef = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
                    // Two ellipses pass through both points, and the flags choose between their
                    // centres. From (0,0) to (10,10) with radii 10, coef is 1: flags 0 and 1 give
                    // centre (0,10), equal flags give (10,0).
                    if (largeArc == sweep)
                        coef = -coef;
                    const double cx1 = coef * rx * y1 / ry;
                    const double cy1 = -coef * ry * x1 / rx;
                    const double cx = cp * cx1 - sp * cy1 + (double(p0.x) + e.x) / 2.0;
                    const double cy = sp * cx1 + cp * cy1 + (double(p0.y) + e.y) / 2.0;
                    // Signed angle from u to v, between -pi and pi.
                    auto angle = [](double ux, double uy, double vx, double vy) {
                        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
                    };
                    const double t1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
                    double dt = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
                    // atan2 gives the shorter way round, which may run against the sweep flag; a
                    // full turn corrects it, so -90 degrees with sweep set becomes 270.
                    if (!sweep && dt > 0)
                        dt -= 2 * kPi;
                    else if (sweep && dt < 0)
                        dt += 2 * kPi;
                    // The arc goes straight to the sink, not through lineTo or curveTo above, so
                    // the opening move and the pen position are seen to here.
                    ensureCurrent();
                    sink.arcTo(TPathArc(cx, cy, rx, ry, phi, t1, dt, e));
                    cur = e;
                }
            }
            // Set inside the loop so that a repeated S or T already sees its predecessor.
            prevCmd = up;
            first = false;
        } while (lx.nextIsNumber());
    }
}

// The sink must not change data during the walk, as pts refers to its live point list.
void walkPathData(const TPathData& data, TPathSink& sink)
{
    const std::vector<TPathPoint>& pts = data.Points();
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        switch (p.Kind) {
        case TPathPointKind::MoveTo:
            sink.moveTo(p.Point);
            break;
        case TPathPointKind::LineTo:
            sink.lineTo(p.Point);
            break;
        case TPathPointKind::CurveTo:
            // A curve needs three curve points in a row. Otherwise only this point becomes a line
            // and the next is judged afresh: a run of four gives one curve and one line.
            if (i + 2 < pts.size() && pts[i + 1].Kind == TPathPointKind::CurveTo &&
                pts[i + 2].Kind == TPathPointKind::CurveTo) {
                sink.curveTo(p.Point, pts[i + 1].Point, pts[i + 2].Point);
                i += 2;
            } else {
                sink.lineTo(p.Point);
            }
            break;
        case TPathPointKind::Close:
            sink.close(p.Point);
            break;
        }
    }
}

void TPathTextSink::xy(const TPointF& p)
{
    appendPlainNumber(FText, double(p.x));
    FText += ',';
    appendPlainNumber(FText, double(p.y));
}

void TPathTextSink::moveTo(const TPointF& p)
{
    FText += 'M';
    xy(p);
    FText += ' ';
}

void TPathTextSink::lineTo(const TPointF& p)
{
    FText += 'L';
    xy(p);
    FText += ' ';
}

void TPathTextSink::curveTo(const TPointF& c1, const TPointF& c2, const TPointF& end)
{
    FText += 'C';
    xy(c1);
    FText += ' ';
    xy(c2);
    FText += ' ';
    xy(end);
    FText += ' ';
}

// The start point is not written; a reader of the text knows it from the subpath's move.
void TPathTextSink::close(const TPointF&)
{
    FText += "Z ";
}

QString TPathTextSink::toString() const
{
    return QString::fromLatin1(FText.data(), static_cast<qsizetype>(FText.size()));
}
