// The cap's crown panel and brim as path text: exact texts, clamps, the
// geometry a cap maker relies on, and a render by an independent SVG reader.
#include "generators/cap_pattern.h"

#include "model/path_data.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

const char* kPanel580 = "M 0,0 C 0,-99 43.5,-165.6 48.333,-180 C 53.167,-165.6 96.667,-99 96.667,0 "
                        "C 63.8,7.733 31.9,7.733 0,0 Z";
const char* kBrim190 = "M -95,0 C -95,24.5 -42.75,66.5 0,70 C 42.75,66.5 95,24.5 95,0 "
                       "C 71.25,-6 -71.25,-6 -95,0 Z";

TCapPatternParams commandParams()
{
    TCapPatternParams p;
    initCapPatternParams(p);
    p.SeamAllowance = 0.0;
    return p;
}

std::vector<TPointF> pointsOf(const QString& text)
{
    TPathData d;
    d.SetPathString(text);
    std::vector<TPointF> out;
    for (const TPathPoint& p : d.Points())
        out.push_back(p.Point);
    return out;
}

TPointF cubicAt(TPointF a, TPointF b, TPointF c, TPointF d, double t)
{
    const double u = 1 - t;
    return TPointF(u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                   u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y);
}

double cubicLength(TPointF a, TPointF b, TPointF c, TPointF d)
{
    double len = 0;
    TPointF prev = a;
    const int n = 4000;
    for (int i = 1; i <= n; ++i) {
        const TPointF q = cubicAt(a, b, c, d, double(i) / n);
        len += std::hypot(double(q.x) - prev.x, double(q.y) - prev.y);
        prev = q;
    }
    return len;
}

}  // namespace

TEST(CapPattern, DefaultsOfTheRecord)
{
    TCapPatternParams p;
    initCapPatternParams(p);
    EXPECT_EQ(p.SeamAllowance, 7.0);
    EXPECT_EQ(p.CrownTension, 0.35);
    EXPECT_EQ(p.Sag, 0.08);
    EXPECT_EQ(p.BrimDepth, 70.0);
    EXPECT_EQ(p.BrimWidth, 190.0);
    EXPECT_EQ(p.BrimBackSag, 6.0);
}

TEST(CapPattern, CommandInputsGiveTheExactTexts)
{
    const TCapPatternTexts t = makeCapPattern(580, 180, commandParams());
    EXPECT_EQ(t.Panel, QString::fromLatin1(kPanel580));
    EXPECT_EQ(t.Brim, QString::fromLatin1(kBrim190));
}

TEST(CapPattern, SameTextsUnderADecimalComma)
{
    CommaLocaleScope comma;
    const TCapPatternTexts t = makeCapPattern(580, 180, commandParams());
    EXPECT_EQ(t.Panel, QString::fromLatin1(kPanel580));
    EXPECT_EQ(t.Brim, QString::fromLatin1(kBrim190));
}

TEST(CapPattern, NumberForm)
{
    const struct {
        double v;
        const char* text;
    } cases[] = {{0, "0"},        {-0.0, "0"},         {-0.0004, "0"},         {0.0004, "0"},
                 {96.66666, "96.667"}, {-165.6, "-165.6"}, {300, "300"},     {1234567.5, "1234567.5"},
                 {0.0005, "0.001"}, {12.3400001, "12.34"}, {-7.7333, "-7.733"}};
    for (const auto& c : cases)
        EXPECT_EQ(formatCapNumber(c.v), QString::fromLatin1(c.text)) << c.v;
}

TEST(CapPattern, TensionAndSagAreClamped)
{
    auto panelWith = [](double tension, double sag) {
        TCapPatternParams p = commandParams();
        p.CrownTension = tension;
        p.Sag = sag;
        return makeCapPattern(580, 180, p).Panel;
    };
    EXPECT_EQ(panelWith(0.9, 0.08), makeCapPanelPath(580, 180, 0, 0.7, 0.08));
    EXPECT_EQ(panelWith(-0.1, 0.08), makeCapPanelPath(580, 180, 0, 0.0, 0.08));
    EXPECT_EQ(panelWith(0.35, 0.3), makeCapPanelPath(580, 180, 0, 0.35, 0.25));
    EXPECT_EQ(panelWith(0.35, -1), makeCapPanelPath(580, 180, 0, 0.35, 0.0));
    // In range: taken as given.
    EXPECT_EQ(panelWith(0.6, 0.2), makeCapPanelPath(580, 180, 0, 0.6, 0.2));
    EXPECT_NE(panelWith(0.6, 0.2), panelWith(0.35, 0.08));
}

TEST(CapPattern, WideBrimKeepsTheBackInsetAt25)
{
    for (double W : {200.0, 240.0, 400.0}) {
        const std::vector<TPointF> p = pointsOf(makeCapBrimPath(W, 70, 6));
        ASSERT_EQ(p.size(), 11u);
        // Back curve controls at (c - e, -v) and (e - c, -v).
        EXPECT_NEAR(W / 2 - p[7].x, 25.0, 1e-3) << W;
        EXPECT_NEAR(p[8].x + W / 2, 25.0, 1e-3) << W;
    }
    const std::vector<TPointF> p = pointsOf(makeCapBrimPath(160, 70, 6));
    EXPECT_NEAR(80 - p[7].x, 20.0, 1e-3);  // a quarter of the half width
}

TEST(CapPattern, NonFiniteSizesAreRefused)
{
    TCapPatternParams p = commandParams();
    EXPECT_THROW(makeCapPattern(std::nan(""), 180, p), std::invalid_argument);
    p.BrimWidth = INFINITY;
    EXPECT_THROW(makeCapPattern(580, 180, p), std::invalid_argument);
}

struct CapCase {
    double circ, height, allowance, tension, sag, W, D, v;
};

class CapPatternTruths : public ::testing::TestWithParam<CapCase> {};

TEST_P(CapPatternTruths, PanelsSewEdgeToEdgeAndTheBrimIsSymmetric)
{
    const CapCase c = GetParam();
    TCapPatternParams params;
    params.SeamAllowance = c.allowance;
    params.CrownTension = c.tension;
    params.Sag = c.sag;
    params.BrimWidth = c.W;
    params.BrimDepth = c.D;
    params.BrimBackSag = c.v;
    const TCapPatternTexts t = makeCapPattern(c.circ, c.height, params);

    const std::vector<TPointF> p = pointsOf(t.Panel);
    ASSERT_EQ(p.size(), 11u);  // move, three curves, close
    const double g = c.circ / 6 + 2 * c.allowance;
    // Left and right side curves of equal length: six panels sew edge to edge.
    const double left = cubicLength(p[0], p[1], p[2], p[3]);
    const double right = cubicLength(p[3], p[4], p[5], p[6]);
    EXPECT_NEAR(left, right, 0.01);
    EXPECT_GT(left, c.height);
    // The base chord; with no allowance six chords make the circumference.
    EXPECT_NEAR(std::hypot(p[6].x - p[0].x, p[6].y - p[0].y), g, 1e-3);
    if (c.allowance == 0) {
        EXPECT_NEAR(6 * std::hypot(p[6].x - p[0].x, p[6].y - p[0].y), c.circ, 6e-3);
    }
    // The apex.
    EXPECT_NEAR(p[3].x, g / 2, 1e-3);
    EXPECT_NEAR(p[3].y, -(c.height + c.allowance), 1e-3);
    // The outline is closed at the start.
    EXPECT_TRUE(p[9].exactlyEquals(p[0]));

    const std::vector<TPointF> b = pointsOf(t.Brim);
    ASSERT_EQ(b.size(), 11u);
    float minX = b[0].x, maxX = b[0].x;
    for (const TPointF& q : b) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
    }
    EXPECT_NEAR(maxX - minX, c.W, 2e-3);
    EXPECT_NEAR(b[3].x, 0.0, 1e-9);
    EXPECT_NEAR(b[3].y, c.D, 1e-3);
    // Mirror symmetric about x = 0: point i of the outline mirrors point 6 - i
    // along the front and 7 <-> 8 at the back.
    for (int i = 0; i <= 6; ++i) {
        EXPECT_NEAR(b[i].x, -b[6 - i].x, 1e-3) << i;
        EXPECT_NEAR(b[i].y, b[6 - i].y, 1e-3) << i;
    }
    EXPECT_NEAR(b[7].x, -b[8].x, 1e-3);
    EXPECT_NEAR(b[7].y, -c.v, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Caps, CapPatternTruths,
                         ::testing::Values(CapCase{580, 180, 0, 0.35, 0.08, 190, 70, 6},
                                           CapCase{560, 170, 7, 0.35, 0.08, 190, 70, 6},
                                           CapCase{600, 200, 10, 0.6, 0.2, 240, 80, 8},
                                           CapCase{300, 100, 3, 0.0, 0.0, 120, 40, 0},
                                           CapCase{623.7, 151.3, 0, 0.7, 0.25, 201.3, 65.5, 4.2}));

// An independent SVG reader renders both pieces; the filled panel covers
// x = 0 .. g and y = -b .. 0.75 sag g (the lowest point of its base curve).
TEST(CapPattern, RendersWithAnIndependentSvgReader)
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty()) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    const TCapPatternTexts t = makeCapPattern(580, 180, commandParams());
    const double s = 4.0;  // pixels per millimetre
    const double g = 580.0 / 6, b = 180, sagY = 0.75 * 0.08 * g;
    // Panel at (10, 190) mm, brim at (330, 20) mm, on a 440 x 220 mm sheet.
    const QString svg = QStringLiteral(
                            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                            "<g transform=\"scale(%3)\">"
                            "<path transform=\"translate(10,190)\" fill=\"#000\" d=\"%4\"/>"
                            "<path transform=\"translate(330,20)\" fill=\"#000\" d=\"%5\"/>"
                            "</g></svg>")
                            .arg(440 * s)
                            .arg(220 * s)
                            .arg(s)
                            .arg(t.Panel, t.Brim);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString in = dir.filePath(QStringLiteral("cap.svg"));
    const QString out = dir.filePath(QStringLiteral("cap.png"));
    ASSERT_TRUE(writeTestFile(in, svg.toUtf8()));
    QProcess proc;
    proc.start(rsvg, {QStringLiteral("-o"), out, in});
    ASSERT_TRUE(proc.waitForFinished(60000));
    ASSERT_EQ(proc.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    QImage img(out);
    ASSERT_FALSE(img.isNull());
    ASSERT_EQ(img.width(), int(440 * s));

    // Bounding box of the painted pixels in the area of each piece.
    auto box = [&img](int x0, int x1, int y0, int y1) {
        QRect r;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (qAlpha(img.pixel(x, y)) > 127)
                    r = r.united(QRect(x, y, 1, 1));
        return r;
    };
    const QRect panel = box(0, int(200 * s), 0, img.height());
    // Pixel centres inside the shape: from x0 * s to x1 * s.
    EXPECT_NEAR(panel.left(), 10 * s, 1.0);
    EXPECT_NEAR(panel.right() + 1, (10 + g) * s, 1.0);
    EXPECT_NEAR(panel.top(), (190 - b) * s, 1.0);
    EXPECT_NEAR(panel.bottom() + 1, (190 + sagY) * s, 1.0);

    const QRect brim = box(int(200 * s), img.width(), 0, img.height());
    EXPECT_NEAR(brim.left(), (330 - 95) * s, 1.0);
    EXPECT_NEAR(brim.right() + 1, (330 + 95) * s, 1.0);
    EXPECT_NEAR(brim.bottom() + 1, (20 + 70) * s, 1.0);
}

TEST(CapLayout, AViewFarOutWhereThePiecesWouldLoseTheirDetailLaysThemOutAsWithoutAView)
{
    const TRectF panel(-60.0f, 0.0f, 60.0f, 180.0f), brim(-90.0f, -10.0f, 90.0f, 70.0f);
    const TCapLayout none = layoutCapPieces(panel, brim, TRectF());
    // A view in the middle of the range keeps the pieces in it.
    const TCapLayout near = layoutCapPieces(panel, brim, TRectF(1000.0f, 1000.0f, 2000.0f, 1600.0f));
    EXPECT_TRUE(near.FitsView);
    EXPECT_GT(near.PanelShift.x, 1000.0f);
    // A view near the edge of the range: the pieces go where no view puts them.
    const TCapLayout far = layoutCapPieces(panel, brim, TRectF(9e29f, 9e29f, 9.5e29f, 9.5e29f));
    EXPECT_FALSE(far.FitsView);
    EXPECT_EQ(far.PanelShift.x, none.PanelShift.x);
    EXPECT_EQ(far.PanelShift.y, none.PanelShift.y);
    EXPECT_EQ(far.BrimShift.x, none.BrimShift.x);
    EXPECT_EQ(far.BrimShift.y, none.BrimShift.y);
}
