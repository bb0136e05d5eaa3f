/*
 * Checks how shapes become outlines: an arc split into Bezier shapes, one shape written as SVG
 * path text, and several shapes joined into one free outline. The builders at the top make the
 * input shapes, and the expected values come from circle geometry or are written out by hand. A
 * THWState goes into the calls that create shapes; it supplies the next ID, the colour, the
 * thickness and the dash, so tests that check IDs depend on the order of those calls. One test
 * repeats the writing under a comma locale. The last one has rsvg-convert draw the text and
 * compares the pixels with a QPainter drawing of the same shape.
 */
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_composition.h"

#include "test_shapes.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>

namespace {

using testshapes::line;
using testshapes::newPath;
using testshapes::P;

// The second argument is the diameter, handed on as both width and height: circle(P(50, 20), 20)
// has radius 10 and its leftmost point at (40, 20).
std::unique_ptr<THW_Path> circle(TPointF c, float d)
{
    auto p = newPath(1);
    p->drawEllipsePath(c, d, d);
    return p;
}

// Start and sweep are in degrees and the sweep keeps its sign. The end points are worked out here,
// so arc(P(0, 0), 10, 0, 90) runs from (10, 0) to (0, 10).
std::unique_ptr<THW_Path> arc(TPointF c, float r, float startDeg, float sweepDeg)
{
    auto p = newPath(1);
    // Radians serve the cos and sin calls only; drawArcPath still gets the sweep in degrees.
    const double s = startDeg * M_PI / 180.0, e = (startDeg + sweepDeg) * M_PI / 180.0;
    p->drawArcPath(c, TPointF(r, r), TPointF(c.x + r * std::cos(s), c.y + r * std::sin(s)),
                   TPointF(c.x + r * std::cos(e), c.y + r * std::sin(e)), sweepDeg);
    return p;
}

std::unique_ptr<THW_Path> bezier(TPointF a, TPointF c1, TPointF c2, TPointF b)
{
    auto p = newPath(1);
    p->drawBezierPath(a, c1, c2, b);
    return p;
}

// The numbers of one SVG command's text, e.g. "C1.0000,2.0000 3,4 5,6".
std::vector<double> numbersOf(const QString& s)
{
    std::vector<double> out;
    // Letters, commas and blanks merely separate numbers. The pattern knows no exponent, so 1e5
    // would come out as 1 and 5; it fits text with a fixed number of decimals.
    static const QRegularExpression num(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
    for (auto it = num.globalMatch(s); it.hasNext();)
        out.push_back(it.next().captured(0).toDouble());
    return out;
}

TEST(ArcToBeziers, PieceCountsAndSweeps)
{
    THWState state;
    state.FCurrentColor = 0xFF112233u;
    state.FCurrentThickness = 0.7f;
    state.FCurrentDash = TStrokeDash::Dot;
    // The expected count is the number of quarter turns rounded up, capped at four: 3pi/4 is one
    // and a half quarters and gives 2, 5pi is ten quarters and still gives 4, and a zero sweep
    // gives no piece.
    struct TCase {
        double sweep;
        size_t pieces;
    } cases[] = {{2 * M_PI, 4}, {2 * M_PI - 0.0005, 4}, {3 * M_PI / 4, 2}, {-M_PI / 2, 1}, {0, 0},
                 {M_PI, 2},     {M_PI / 2, 1},          {3 * M_PI / 2, 3}, {5 * M_PI, 4}};
    for (const TCase& c : cases) {
        // The sweep is narrowed to float, and float(pi/2) lies slightly above pi/2. One piece is
        // expected all the same, so the count has to absorb that rounding.
        const auto pieces = arcToBeziers(state, 7, P(0, 0), P(10, 0), P(0, 10), 0.0f, float(c.sweep));
        ASSERT_EQ(pieces.size(), c.pieces) << c.sweep;
        for (const auto& p : pieces) {
            EXPECT_EQ(p->kind(), THW_ShapeKind::Bezier);
            EXPECT_EQ(p->PalletIndex(), 7);
            EXPECT_EQ(p->Color(), 0xFF112233u);
            EXPECT_EQ(p->Dash(), TStrokeDash::Dot);
            // Both ends of a piece must lie on the circle of radius 10, whatever the sign or size
            // of the sweep.
            EXPECT_NEAR(calcDistance(p->StartPt(), P(0, 0)), 10.0, 1e-4);
            EXPECT_NEAR(calcDistance(p->EndPt(), P(0, 0)), 10.0, 1e-4);
        }
    }
    // 3pi/4 in two pieces of 3pi/8, each starting where the last ended.
    const int before = state.FLastID;
    const auto two = arcToBeziers(state, 0, P(0, 0), P(10, 0), P(0, 10), 0.0f, float(3 * M_PI / 4));
    ASSERT_EQ(two.size(), 2u);
    // The pieces take consecutive IDs in the order of the sweep. The count starts from the value
    // saved in before, because the cases above have already used up IDs of the same state.
    EXPECT_EQ(two[0]->ID(), before + 1);
    EXPECT_EQ(two[1]->ID(), before + 2);
    const double piece = 3 * M_PI / 8;
    EXPECT_NEAR(two[0]->EndPt().x, 10 * std::cos(piece), 1e-4);
    EXPECT_NEAR(two[0]->EndPt().y, 10 * std::sin(piece), 1e-4);
    // Compared bit for bit: the shared point has to be the same value in both pieces, or a joined
    // outline would have a gap.
    EXPECT_TRUE(two[1]->StartPt().exactlyEquals(two[0]->EndPt()));
    // Handles of a 3pi/8 piece: 4/3 tan(3pi/32) of the radius.
    EXPECT_NEAR(calcDistance(two[0]->StartPt(), two[0]->BezierCp1()), 10 * 4.0 / 3.0 * std::tan(piece / 4), 1e-4);
    // -pi/2 runs the other way: from (10, 0) to (0, -10).
    const auto back = arcToBeziers(state, 0, P(0, 0), P(10, 0), P(0, 10), 0.0f, float(-M_PI / 2));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->StartPt(), P(10, 0));
    EXPECT_NEAR(back[0]->EndPt().x, 0.0, 1e-5);
    EXPECT_NEAR(back[0]->EndPt().y, -10.0, 1e-5);
    // A start angle turns the frame first.
    const auto turned = arcToBeziers(state, 0, P(0, 0), P(10, 0), P(0, 10), float(M_PI / 2), float(M_PI / 2));
    ASSERT_EQ(turned.size(), 1u);
    // With the frame turned by a quarter, the sweep begins at (0, 10) instead of (10, 0) and ends
    // a quarter later at (-10, 0).
    EXPECT_NEAR(turned[0]->StartPt().x, 0.0, 1e-5);
    EXPECT_NEAR(turned[0]->StartPt().y, 10.0, 1e-5);
    EXPECT_NEAR(turned[0]->EndPt().x, -10.0, 1e-5);
}

TEST(SvgPathData, CircleAsFourQuarterCurves)
{
    const auto c = circle(P(50, 20), 20);
    const QString closed = getSvgPathData(*c, false, true);
    // The outline starts at the leftmost point, centre x 50 minus radius 10.
    EXPECT_TRUE(closed.startsWith(QStringLiteral("M40.0000,20.0000 C"))) << closed.toStdString();
    EXPECT_TRUE(closed.endsWith(QStringLiteral(" z ")));
    EXPECT_EQ(closed.count(QLatin1Char('C')), 4);
    const QString open = getSvgPathData(*c, false, false);
    // The first flag leaves out the opening move and the second adds the close. The open text
    // already ends in a blank, so appending "z " is the whole difference.
    EXPECT_EQ(open + QStringLiteral("z "), closed);
    const QString noMove = getSvgPathData(*c, true, false);
    EXPECT_TRUE(noMove.startsWith(QLatin1Char('C')));
    EXPECT_EQ(QStringLiteral("M40.0000,20.0000 ") + noMove, open);

    // Each handle 10 x 4/3 x tan(22.5 degrees) from its end, every end on the circle.
    const double handle = 10 * 4.0 / 3.0 * std::tan(M_PI / 8);
    EXPECT_NEAR(handle, 5.5228, 1e-4);
    TPointF prev = P(40, 20);
    // Splitting at C leaves the move as part 0, hence five parts for four curves and a loop that
    // starts at 1.
    const QStringList parts = open.split(QLatin1Char('C'), Qt::SkipEmptyParts);
    ASSERT_EQ(parts.size(), 5);
    for (int i = 1; i < parts.size(); ++i) {
        const auto n = numbersOf(parts[i]);
        ASSERT_EQ(n.size(), 6u);
        const TPointF c1(n[0], n[1]), c2(n[2], n[3]), e(n[4], n[5]);
        // The text carries four decimals, so a distance taken from it can be off by about 1e-4;
        // the tolerance leaves room for that.
        EXPECT_NEAR(calcDistance(prev, c1), handle, 2e-4);
        EXPECT_NEAR(calcDistance(e, c2), handle, 2e-4);
        EXPECT_NEAR(calcDistance(e, P(50, 20)), 10, 2e-4);
        prev = e;
    }
    // The last curve returns to the start by itself, even without the closing z.
    EXPECT_NEAR(prev.x, 40, 2e-4);
    EXPECT_NEAR(prev.y, 20, 2e-4);
}

TEST(SvgPathData, EachKind)
{
    struct TCase {
        const char* name;
        std::unique_ptr<THW_Path> shape;
        // Expected C commands in the text. These do not follow the counts of the arcToBeziers
        // test: a half turn takes three curves here, whereas pi passed directly to that function
        // gives two pieces.
        int curves;
    };
    // Filled by push_back because an initializer list would have to copy its elements, and a
    // unique_ptr cannot be copied.
    std::vector<TCase> cases;
    cases.push_back({"arc 180", arc(P(0, 0), 10, 0, 180), 3});
    cases.push_back({"arc 90", arc(P(0, 0), 10, 0, 90), 1});
    cases.push_back({"arc -270", arc(P(0, 0), 10, 30, -270), 4});
    for (const TCase& c : cases) {
        const QString s = getSvgPathData(*c.shape, false, true);
        EXPECT_EQ(s.count(QLatin1Char('C')), c.curves) << c.name;
        EXPECT_EQ(s.count(QLatin1Char('M')), 1) << c.name;
        EXPECT_FALSE(s.contains(QLatin1Char('z'))) << c.name;  // only circles close
        // The first two numbers belong to the move and the last two are the end of the last curve,
        // so together they show that the text covers the arc from end to end.
        const auto n = numbersOf(s);
        EXPECT_NEAR(n[0], c.shape->StartPt().x, 1e-4) << c.name;
        EXPECT_NEAR(n[1], c.shape->StartPt().y, 1e-4) << c.name;
        EXPECT_NEAR(n[n.size() - 2], c.shape->EndPt().x, 1e-3) << c.name;
        EXPECT_NEAR(n[n.size() - 1], c.shape->EndPt().y, 1e-3) << c.name;
    }
    // The shape itself is left as it was.
    EXPECT_EQ(cases[0].shape->kind(), THW_ShapeKind::Arc);
    EXPECT_FLOAT_EQ(cases[0].shape->SweepAngle(), 180.0f);

    const auto l = line(1, P(1, 2), P(3.5, -4));
    // Numbers have four fixed decimals, and each command is followed by a blank, the last one
    // included.
    EXPECT_EQ(getSvgPathData(*l, false, true), QStringLiteral("M1.0000,2.0000 L3.5000,-4.0000 "));
    EXPECT_EQ(getSvgPathData(*l, true, false), QStringLiteral("L3.5000,-4.0000 "));
    const auto b = bezier(P(0, 0), P(1, 2), P(3, 4), P(5.25, 6));
    EXPECT_EQ(getSvgPathData(*b, false, false),
              QStringLiteral("M0.0000,0.0000 C1.0000,2.0000 3.0000,4.0000 5.2500,6.0000 "));
    EXPECT_EQ(getSvgPathData(*b, true, false), QStringLiteral("C1.0000,2.0000 3.0000,4.0000 5.2500,6.0000 "));
    // Other shapes: their own outline text, whatever the flags.
    auto other = newPath(2);
    other->Data().SetPathString(QStringLiteral("M0,0 L10,0 L10,10 Z"));
    // Had the flags been applied, this text would lack its move. Equality with GetPathString shows
    // that the outline is passed through in its own number format.
    EXPECT_EQ(getSvgPathData(*other, true, true), other->Data().GetPathString());
    // An ellipse that is no circle keeps its own outline.
    auto ell = newPath(3);
    ell->drawEllipsePath(P(0, 0), 20, 10);
    EXPECT_EQ(getSvgPathData(*ell, true, true), ell->Data().GetPathString());
}

TEST(JoinShapesIntoPath, LineAndCurveBecomeOneFreeOutline)
{
    THWState state;
    // The next ID is the last one plus one, so the first join below becomes 41 and the second 42.
    state.FLastID = 40;
    state.FCurrentColor = 0xFF00FF00u;
    state.FCurrentThickness = 2.5f;
    state.FCurrentDash = TStrokeDash::DashDot;
    auto l = line(1, P(10, 20), P(30, 20));
    // A red line goes in while the state is green: the joined path must take its colour from the
    // state and not from its parts.
    l->setColor(0xFFFF0000u);
    const auto b = bezier(P(30, 20), P(35, 30), P(45, 30), P(50, 20));
    // Plain pointers that own nothing; l and b have to outlive both joins.
    const std::vector<THW_Path*> shapes{l.get(), b.get()};

    const auto joined = joinShapesIntoPath(state, 5, shapes, false);
    EXPECT_EQ(joined->kind(), THW_ShapeKind::Other);
    EXPECT_EQ(joined->ID(), 41);
    EXPECT_EQ(joined->PalletIndex(), 5);
    EXPECT_EQ(joined->Color(), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(joined->Thickness(), 2.5f);
    EXPECT_EQ(joined->Dash(), TStrokeDash::DashDot);
    TPathData expected;
    // Passing the expected text through SetPathString and back evens out blanks and number format,
    // so the comparison concerns the stored points alone.
    expected.SetPathString(l->Data().GetPathString() + QStringLiteral(" M30,20 C35,30 45,30 50,20"));
    EXPECT_EQ(joined->Data().GetPathString(), expected.GetPathString());

    // The last flag shifts the result so that its bounding box starts at the origin. The shapes
    // span x from 10 to 50 and have their top at y 20, which becomes 0 to 40 with the top at 0.
    const auto moved = joinShapesIntoPath(state, 5, shapes, true);
    EXPECT_EQ(moved->ID(), 42);
    const TRectF box = moved->getBoundary(false);
    EXPECT_NEAR(box.Left, 0.0, 1e-5);
    EXPECT_NEAR(box.Top, 0.0, 1e-5);
    EXPECT_NEAR(box.Right, 40.0, 1e-4);
    EXPECT_EQ(moved->Data().Point(0).Point, P(0, 0));
    // The shapes joined are not moved.
    EXPECT_TRUE(l->StartPt().exactlyEquals(P(10, 20)));
}

TEST(JoinShapesIntoPath, ArcsAndCirclesAsBezierItems)
{
    THWState state;
    const auto a = arc(P(0, 0), 10, 0, 180);
    const auto c = circle(P(100, 0), 10);
    const std::vector<THW_Path*> shapes{a.get(), c.get()};
    const auto joined = joinShapesIntoPath(state, 0, shapes, false);
    int moves = 0, curves = 0;
    for (const TPathPoint& p : joined->Data().Points()) {
        // The comparison yields 0 or 1, so adding it counts the matching points.
        moves += p.Kind == TPathPointKind::MoveTo;
        curves += p.Kind == TPathPointKind::CurveTo;
    }
    EXPECT_EQ(moves, 3 + 4);  // one move per Bezier item
    // A curve is stored as three CurveTo points, so the arc's three Bezier items and the circle's
    // four give 21.
    EXPECT_EQ(curves, 3 * (3 + 4));
}

TEST(SvgPathData, SameTextInACommaLocale)
{
    THWState state;
    const auto l = line(1, P(1.25, 2.5), P(30.125, 20));
    const auto b = bezier(P(30.125, 20), P(35.5, 30), P(45, 30.75), P(50, 20));
    const auto c = circle(P(7.5, 8.5), 5);
    const std::vector<THW_Path*> shapes{l.get(), b.get(), c.get()};
    // Builds the same texts on every call, with a new state for the join, so two calls can differ
    // only through the locale in force.
    auto texts = [&] {
        QStringList out;
        for (const THW_Path* s : shapes)
            out << getSvgPathData(*s, false, true);
        THWState fresh;
        out << joinShapesIntoPath(fresh, 0, shapes, true)->Data().GetPathString();
        return out;
    };
    const QStringList plain = texts();
    const QLocale before;
    // With a null pointer setlocale only reports the current setting. The result is copied into a
    // string because a later setlocale call may overwrite the buffer it points to.
    const std::string cBefore = std::setlocale(LC_ALL, nullptr);
    // Qt's default locale and the C library's are separate settings, and number formatting may go
    // through either, so both are switched.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    const QStringList comma = texts();
    // Both settings apply to the whole process, so they are restored before the checks and do not
    // reach later tests.
    std::setlocale(LC_ALL, cBefore.c_str());
    QLocale::setDefault(before);
    EXPECT_EQ(comma, plain);
    EXPECT_FALSE(plain.join(QString()).contains(QLatin1Char(',') + QString::number(5) + QLatin1Char(',')));
    EXPECT_TRUE(plain[0].contains(QStringLiteral("1.2500,2.5000")));
}

// ---- the text drawn by an independent SVG renderer ------------------------------------------------

// Dark pixels of an image (grey below the middle on white).
std::vector<bool> inkOf(const QImage& img)
{
    // Both drawings are brought to one pixel format first, so the grey threshold means the same
    // for each. The result is row by row: pixel (x, y) is at y * width + x.
    const QImage g = img.convertToFormat(QImage::Format_ARGB32);
    std::vector<bool> ink(size_t(g.width() * g.height()));
    for (int y = 0; y < g.height(); ++y)
        for (int x = 0; x < g.width(); ++x)
            ink[size_t(y * g.width() + x)] = qGray(g.pixel(x, y)) < 128;
    return ink;
}

// How many ink pixels of `a` have no ink of `b` within one pixel.
int strayPixels(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h, int& inked)
{
    // The count runs one way only: ink that b has and a lacks goes unnoticed. The caller therefore
    // runs it a second time with the images swapped.
    int stray = 0;
    inked = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (!a[size_t(y * w + x)])
                continue;
            ++inked;
            bool found = false;
            // Looks through the 3 by 3 block around the pixel; found ends both loops at the first
            // hit.
            for (int dy = -1; dy <= 1 && !found; ++dy)
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    // The range checks come first and short-circuit, so a neighbour outside the
                    // image counts as blank instead of being read from a wrong index.
                    found = xx >= 0 && yy >= 0 && xx < w && yy < h && b[size_t(yy * w + xx)];
                }
            stray += !found;
        }
    }
    return stray;
}

TEST(SvgPathData, RenderedByAnSvgRendererAsWePaintIt)
{
    // Without the renderer on the search path the test fails; it does not skip.
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    ASSERT_FALSE(rsvg.isEmpty()) << "rsvg-convert is installed by scripts/bootstrap";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct TCase {
        const char* name;
        std::unique_ptr<THW_Path> shape;
    };
    std::vector<TCase> cases;
    cases.push_back({"line", line(1, P(5, 7), P(55, 48))});
    cases.push_back({"bezier", bezier(P(5, 50), P(10, -20), P(50, 80), P(55, 5))});
    cases.push_back({"arc", arc(P(30, 30), 22, 200, 250)});
    cases.push_back({"arc backwards", arc(P(30, 30), 18, 10, -140)});
    cases.push_back({"circle", circle(P(30, 30), 44)});
    auto other = newPath(1);
    other->Data().SetPathString(QStringLiteral("M5,5 L55,5 L30,55 Z"));
    cases.push_back({"other", std::move(other)});

    // 240 pixels for a view box of 60 units makes 4 pixels per unit. It has to agree with scale
    // below, or the two drawings would not line up.
    const int size = 240;
    const double scale = 4.0;  // px per mm
    const double stroke = 0.5;  // mm, two pixels
    for (const TCase& c : cases) {
        const QString d = getSvgPathData(*c.shape, false, true);
        // The first arg call fills both places of %1. The path text contains no percent sign, so
        // inserting it cannot disturb the later replacement of %3.
        const QString svg = QStringLiteral(
                                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
                                "viewBox=\"0 0 60 60\"><rect width=\"60\" height=\"60\" fill=\"white\"/>"
                                "<path d=\"%2\" fill=\"none\" stroke=\"black\" stroke-width=\"%3\"/></svg>")
                                .arg(size)
                                .arg(d)
                                .arg(stroke);
        const QString svgFile = dir.filePath(QStringLiteral("%1.svg").arg(QString::fromLatin1(c.name)));
        const QString pngFile = dir.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(c.name)));
        {
            // The inner block closes the file, which flushes it before the renderer reads it.
            QFile f(svgFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(svg.toUtf8());
        }
        QProcess proc;
        // The arguments are passed as a list without a shell, so the blank in a name like "arc
        // backwards" needs no quoting.
        proc.start(rsvg, {QStringLiteral("-o"), pngFile, svgFile});
        ASSERT_TRUE(proc.waitForFinished(60000)) << c.name;
        ASSERT_EQ(proc.exitCode(), 0) << c.name << proc.readAllStandardError().toStdString();
        const QImage theirs(pngFile);
        ASSERT_EQ(theirs.width(), size) << c.name;

        // Our painting of the shape's own outline at the same scale and stroke.
        QImage ours(size, size, QImage::Format_ARGB32);
        ours.fill(Qt::white);
        {
            // The painter lives in its own block so that it has finished before the image is read.
            QPainter p(&ours);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            // The pen width is scaled with the painter, 0.5 becoming two pixels. Qt's default
            // square caps reach half a width, one pixel, past SVG's butt caps, which the one pixel
            // tolerance of strayPixels covers.
            p.setPen(QPen(Qt::black, stroke));
            p.setBrush(Qt::NoBrush);
            p.drawPath(c.shape->Data().toPainterPath());
        }
        const auto a = inkOf(ours), b = inkOf(theirs);
        int inkA = 0, inkB = 0;
        EXPECT_EQ(strayPixels(a, b, size, size, inkA), 0) << c.name;
        EXPECT_EQ(strayPixels(b, a, size, size, inkB), 0) << c.name;
        // Two blank images would agree perfectly; a minimum of ink on both sides rules that out.
        EXPECT_GT(inkA, 100) << c.name;
        EXPECT_GT(inkB, 100) << c.name;
    }
}

}  // namespace
