// The development of a truncated cone and its sector as path text: the
// figures by hand, the arcs that must roll up into the two end circles, the
// refused values in the order they are checked, and a render of the text by
// an independent SVG reader.
#include "generators/frustum.h"

#include "model/path_data.h"
#include "test_support.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

TPointF cubicAt(const TPointF& a, const TPointF& b, const TPointF& c, const TPointF& d, double t)
{
    const double u = 1 - t;
    return TPointF(u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                   u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y);
}

// The curves of a parsed text before and after its straight side.
struct TRims {
    double OuterLength = 0, InnerLength = 0;
    std::vector<TPointF> Outer, Inner;  // points sampled along each rim
    int OuterCurves = 0, InnerCurves = 0;
};

TRims rimsOf(const QString& text)
{
    TPathData d;
    d.SetPathString(text);
    TRims r;
    bool inner = false;
    TPointF cur;
    const auto& pts = d.Points();
    for (size_t i = 0; i < pts.size(); ++i) {
        const TPathPoint& p = pts[i];
        if (p.Kind == TPathPointKind::LineTo)
            inner = true;
        if (p.Kind == TPathPointKind::CurveTo && i + 2 < pts.size()) {
            const TPointF c1 = p.Point, c2 = pts[i + 1].Point, e = pts[i + 2].Point;
            TPointF prev = cur;
            double len = 0;
            for (int k = 1; k <= 2000; ++k) {
                const TPointF q = cubicAt(cur, c1, c2, e, k / 2000.0);
                len += std::hypot(double(q.x) - prev.x, double(q.y) - prev.y);
                prev = q;
                (inner ? r.Inner : r.Outer).push_back(q);
            }
            (inner ? r.InnerLength : r.OuterLength) += len;
            ++(inner ? r.InnerCurves : r.OuterCurves);
            cur = e;
            i += 2;
            continue;
        }
        cur = p.Point;
    }
    return r;
}

}  // namespace

TEST(FrustumDevelopment, DefaultCupFiguresByHand)
{
    // Dt' = 60 + 2 * 0.58 * 2, Db' = 50 + 2 * 0.58 * 2, h = 90.
    const TFrustumDevelopment d = calcFrustumDevelopment(62.32, 52.32, 90.0);
    EXPECT_NEAR(d.R, 31.16, 1e-12);
    EXPECT_NEAR(d.r, 26.16, 1e-12);
    EXPECT_NEAR(d.slant, std::sqrt(90.0 * 90.0 + 25.0), 1e-12);
    EXPECT_NEAR(d.slant, 90.139, 5e-4);
    EXPECT_NEAR(d.OuterR, 561.745, 5e-4);
    EXPECT_NEAR(d.InnerR, 471.606, 5e-4);
    EXPECT_NEAR(d.AngleDeg, 19.969, 5e-4);
    EXPECT_NEAR(d.AngleRad, d.AngleDeg * kPi / 180.0, 1e-15);
    EXPECT_NEAR(d.OuterArc, 2 * kPi * 31.16, 1e-9);
    EXPECT_NEAR(d.InnerArc, 2 * kPi * 26.16, 1e-9);
}

struct TFrustumCase {
    double Top, Bottom, H, Angle;
};

class FrustumTruths : public ::testing::TestWithParam<TFrustumCase> {};

// Rolled up, the outer arc becomes the larger end circle and the inner arc
// the smaller one; the two arcs lie the slant apart.
TEST_P(FrustumTruths, ArcsRollIntoTheEndCircles)
{
    const TFrustumCase c = GetParam();
    const TFrustumDevelopment d = calcFrustumDevelopment(c.Top, c.Bottom, c.H);
    const double big = std::max(c.Top, c.Bottom), small = std::min(c.Top, c.Bottom);
    EXPECT_NEAR(d.OuterR * d.AngleRad / (kPi * big), 1.0, 1e-9);
    EXPECT_NEAR(d.InnerR * d.AngleRad / (kPi * small), 1.0, 1e-9);
    EXPECT_NEAR(d.OuterR - d.InnerR, d.slant, 1e-9 * d.slant);
    EXPECT_NEAR(d.AngleDeg, c.Angle, 0.05);
    EXPECT_LT(d.InnerR, d.OuterR);
}

INSTANTIATE_TEST_SUITE_P(Cups, FrustumTruths,
                         ::testing::Values(TFrustumCase{62.32, 52.32, 90, 19.969},
                                           // A cup narrower at the top: the same development.
                                           TFrustumCase{52.32, 62.32, 90, 19.969},
                                           TFrustumCase{100, 50, 50, 161.0},
                                           // The shallow tray of Dt 100, Db 50, h 20 after correction.
                                           TFrustumCase{102.32, 52.32, 20, 281.1}));

// The text read back: each rim as long as its end circle (pi D), and every
// point of it at its radius from the apex.
TEST(AnnularSectorPath, DefaultCupRimsHaveTheCircumferences)
{
    const TFrustumDevelopment d = calcFrustumDevelopment(62.32, 52.32, 90.0);
    const TRims r = rimsOf(makeAnnularSectorPath(d.OuterR, d.InnerR, d.AngleDeg, 0.0));
    EXPECT_EQ(r.OuterCurves, 1);
    EXPECT_EQ(r.InnerCurves, 1);
    EXPECT_NEAR(r.OuterLength, kPi * 62.32, 0.01);
    EXPECT_NEAR(r.InnerLength, kPi * 52.32, 0.01);
    for (const TPointF& p : r.Outer)
        ASSERT_NEAR(std::hypot(double(p.x), double(p.y)), d.OuterR, 0.01);
    for (const TPointF& p : r.Inner)
        ASSERT_NEAR(std::hypot(double(p.x), double(p.y)), d.InnerR, 0.01);
}

TEST(AnnularSectorPath, ExactTextWithArcFlags)
{
    EXPECT_EQ(makeAnnularSectorPath(100, 50, 90, 0),
              QStringLiteral("M 100.000000 0.000000 A 100.000000 100.000000 0 0 1 0.000000 100.000000 "
                             "L 0.000000 50.000000 A 50.000000 50.000000 0 0 0 50.000000 0.000000 Z"));
    // Above 180 degrees both arcs take the large-arc flag; the offset widens
    // the ring on both sides.
    EXPECT_EQ(makeAnnularSectorPath(100, 50, 240, 5),
              QStringLiteral("M 105.000000 0.000000 A 105.000000 105.000000 0 1 1 -52.500000 -90.932667 "
                             "L -22.500000 -38.971143 A 45.000000 45.000000 0 1 0 45.000000 0.000000 Z"));
    // The inner radius stops at 0.
    EXPECT_TRUE(makeAnnularSectorPath(10, 2, 30, 5).contains(QStringLiteral("A 0.000000 0.000000 0 0 0 0.000000")));
}

struct TRefusal {
    double A, B, C;
    const char* Message;
};

class FrustumRefusals : public ::testing::TestWithParam<TRefusal> {};

TEST_P(FrustumRefusals, DevelopmentRefusesInOrder)
{
    const TRefusal c = GetParam();
    try {
        calcFrustumDevelopment(c.A, c.B, c.C);
        FAIL() << "no error";
    } catch (const TFrustumArgumentError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.Message));
        EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.Message));
    }
}

const char* const kPositive = "TopDiameter, BottomDiameter, Height は正の値を指定してください。";
const char* const kCylinder = "上径=下径（円筒）です。扇形ではなく長方形展開になります。";

INSTANTIATE_TEST_SUITE_P(Values, FrustumRefusals,
                         ::testing::Values(TRefusal{0, 50, 90, kPositive}, TRefusal{60, -1, 90, kPositive},
                                           TRefusal{60, 50, 0, kPositive}, TRefusal{NAN, 50, 90, kPositive},
                                           // Sizes are checked before the cylinder.
                                           TRefusal{60, 60, -1, kPositive}, TRefusal{60, 60, 90, kCylinder},
                                           TRefusal{60, 60 + 1e-13, 90, kCylinder}));

class SectorRefusals : public ::testing::TestWithParam<TRefusal> {};

TEST_P(SectorRefusals, SectorRefusesInOrder)
{
    const TRefusal c = GetParam();
    try {
        makeAnnularSectorPath(c.A, c.B, c.C, 0.0);
        FAIL() << "no error";
    } catch (const TFrustumArgumentError& e) {
        EXPECT_EQ(e.message(), QString::fromUtf8(c.Message));
    }
}

const char* const kRadii = "OuterR>0, InnerR>=0 を指定してください。";
const char* const kAngle = "AngleDeg は (0, 360) の範囲で指定してください。";
const char* const kInner = "InnerR は OuterR より小さくしてください。";

INSTANTIATE_TEST_SUITE_P(Values, SectorRefusals,
                         ::testing::Values(TRefusal{0, 10, 0, kRadii}, TRefusal{10, -1, 400, kRadii},
                                           TRefusal{10, 5, 0, kAngle}, TRefusal{10, 5, 360, kAngle},
                                           TRefusal{10, 12, 400, kAngle}, TRefusal{10, 10, 20, kInner},
                                           TRefusal{10, 12, 20, kInner}));

// rsvg-convert fills the sector texts: inside the ring at half the angle is
// inked, the apex and the gap past the end angle are not. Swapped arc flags
// would fill the other side of a chord.
TEST(AnnularSectorPath, IndependentReaderFillsTheSector)
{
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    ASSERT_FALSE(rsvg.isEmpty()) << "rsvg-convert is installed by scripts/bootstrap";
    struct TRender {
        double Top, Bottom, H, Scale, Margin;
    };
    for (const TRender c : {TRender{62.32, 52.32, 90, 1.0, 10}, TRender{102.32, 52.32, 20, 4.0, 70}}) {
        const TFrustumDevelopment d = calcFrustumDevelopment(c.Top, c.Bottom, c.H);
        const double sizeMm = 2 * c.Margin + d.OuterR;
        const QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\">"
                                           "<g transform=\"scale(%2) translate(%3,%3)\">"
                                           "<path fill=\"#000\" d=\"%4\"/></g></svg>")
                                .arg(int(sizeMm * c.Scale))
                                .arg(c.Scale)
                                .arg(c.Margin)
                                .arg(makeAnnularSectorPath(d.OuterR, d.InnerR, d.AngleDeg, 0.0));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString in = dir.filePath(QStringLiteral("sector.svg"));
        const QString out = dir.filePath(QStringLiteral("sector.png"));
        ASSERT_TRUE(writeTestFile(in, svg.toUtf8()));
        QProcess proc;
        proc.start(rsvg, {QStringLiteral("-o"), out, in});
        ASSERT_TRUE(proc.waitForFinished(60000));
        ASSERT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
        const QImage img(out);
        ASSERT_FALSE(img.isNull());
        auto inked = [&](double angle, double radius) {
            const int x = int(std::lround((c.Margin + radius * std::cos(angle)) * c.Scale));
            const int y = int(std::lround((c.Margin + radius * std::sin(angle)) * c.Scale));
            if (x < 0 || y < 0 || x >= img.width() || y >= img.height())
                return false;
            return qAlpha(img.pixel(x, y)) > 127;
        };
        const double mid = (d.OuterR + d.InnerR) / 2;
        EXPECT_TRUE(inked(d.AngleRad / 2, mid)) << c.Top;
        EXPECT_FALSE(inked(0, 0)) << c.Top;
        const double past = d.AngleRad < kPi ? d.AngleRad + 0.15 : (d.AngleRad + 2 * kPi) / 2;
        EXPECT_FALSE(inked(past, mid)) << c.Top;
    }
}
