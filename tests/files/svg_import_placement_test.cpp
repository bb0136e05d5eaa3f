// Where the SVG import puts things: every transform form and list of SVG 1.1,
// nested groups, texts placed by x, y, dx, dy and tspans; what it could not
// read told once at the end; the size question showing the width as the
// length boxes do.
#include "files/exchange_commands.h"
#include "files/svg_import.h"

#include "ui/prompts.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/options.h"
#include "model/shape_list.h"
#include "model/text_glyphs.h"
#include "support/test_editor.h"
#include "support/text_run_reference.h"
#include "test_support.h"
#include "ui/multilang.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QTransform>
#include <QInputDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <functional>
#include <numbers>

namespace {

// The expected places are worked out here, point by point, with the plain
// formulas of each transform (no matrices of the program).
struct P {
    double x, y;
};
using F = std::function<P(P)>;

double rad(double deg)
{
    return deg * std::numbers::pi / 180.0;
}
F mat(double a, double b, double c, double d, double e, double f)
{
    return [=](P p) { return P{a * p.x + c * p.y + e, b * p.x + d * p.y + f}; };
}
F tr(double dx, double dy)
{
    return [=](P p) { return P{p.x + dx, p.y + dy}; };
}
F sc(double sx, double sy)
{
    return [=](P p) { return P{p.x * sx, p.y * sy}; };
}
F rot(double deg, double cx = 0, double cy = 0)
{
    return [=](P p) {
        const double dx = p.x - cx, dy = p.y - cy;
        return P{cx + dx * std::cos(rad(deg)) - dy * std::sin(rad(deg)),
                 cy + dx * std::sin(rad(deg)) + dy * std::cos(rad(deg))};
    };
}
F skx(double deg)
{
    return [=](P p) { return P{p.x + std::tan(rad(deg)) * p.y, p.y}; };
}
F sky(double deg)
{
    return [=](P p) { return P{p.x, p.y + std::tan(rad(deg)) * p.x}; };
}
// The transforms of a list, written left to right: the rightmost acts first.
F list(std::vector<F> fs)
{
    return [fs](P p) {
        for (auto it = fs.rbegin(); it != fs.rend(); ++it)
            p = (*it)(p);
        return p;
    };
}

class SvgPlacementTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        editor.pushUndoSnapshot();
    }
    void TearDown() override { TPrompts::clearScript(); }

    TSvgReadResult readFile(const QString& fixture, bool split)
    {
        QFile f(fixturePath(fixture));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fixture.toStdString();
        TSvgImportEnv env;
        env.state = &editor.state();
        return readSvgShapes(f, split, env);
    }
    TSvgReadResult readText(const QByteArray& svg, bool split = true)
    {
        QBuffer buf;
        buf.setData(svg);
        buf.open(QIODevice::ReadOnly);
        TSvgImportEnv env;
        env.state = &editor.state();
        return readSvgShapes(buf, split, env);
    }
    QString write(const QString& name, const QByteArray& svg)
    {
        const QString p = dir.filePath(name);
        EXPECT_TRUE(writeTestFile(p, svg));
        return p;
    }
    const std::vector<THW_Path*>& shapes() { return editor.state().PathList().shapes(); }

    TTestEditor editor;
    QTemporaryDir dir;
};

void expectNear(const TPointF& got, P want, const char* what, int index)
{
    EXPECT_NEAR(got.x, want.x, 0.01) << what << " of line " << index;
    EXPECT_NEAR(got.y, want.y, 0.01) << what << " of line " << index;
}

TEST_F(SvgPlacementTest, EveryTransformFormAndListPlacesTheLineWhereTheFileSays)
{
    const std::vector<F> expected = {
        mat(0.5, 1, -1, 0.5, 20, 30),                      // matrix with commas
        mat(0.5, 1, -1, 0.5, 20, 30),                      // matrix with blanks
        tr(15, 0),                                         // translate(x)
        tr(15, -7),                                        // translate(x,y)
        tr(15, -7),                                        // translate(x y)
        sc(2, 2),                                          // scale(s)
        sc(2, -3),                                         // scale(s,t)
        rot(30),                                           // rotate(a)
        rot(-45, 10, 5),                                   // rotate(a cx cy)
        rot(90, 10, 5),                                    // rotate(a,cx,cy)
        skx(30),                                           // skewX
        sky(-20),                                          // skewY
        list({tr(100, 50), rot(45), sc(2, 1)}),            // a list with blanks
        list({tr(100, 50), rot(45), sc(2, 1)}),            // a list with commas
        list({tr(100, 50), sc(0.5, 0.5), skx(10)}),        // blanks and commas mixed
        rot(30, -5, -5),                                   // numbers separated by their signs
        list({tr(10, 20), rot(90), sc(2, 3)}),             // three nested groups
        list({sc(2, 2), tr(5, 0)}),                        // the element's own transform inside a group's
    };
    for (bool split : {true, false}) {
        TSvgReadResult r = readFile(QStringLiteral("svg/transforms.svg"), split);
        ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
        EXPECT_TRUE(r.skipped.empty()) << r.skipped.front().text.toStdString();
        ASSERT_EQ(r.shapes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const THW_Path& s = *r.shapes[i];
            if (split) {
                ASSERT_EQ(s.kind(), THW_ShapeKind::Line);
                expectNear(s.StartPt(), expected[i](P{3, 4}), "start", int(i));
                expectNear(s.EndPt(), expected[i](P{13, -2}), "end", int(i));
            } else {
                // One outline per element: its move and its line.
                ASSERT_EQ(s.kind(), THW_ShapeKind::Other);
                ASSERT_GE(s.Data().Count(), 2);
                expectNear(s.Data().Points()[0].Point, expected[i](P{3, 4}), "start", int(i));
                expectNear(s.Data().Points()[1].Point, expected[i](P{13, -2}), "end", int(i));
            }
        }
    }
}

// Where a text should stand, worked out straight from the font (not through
// the program's text shapes): its baseline from `at`, at `size` user units,
// turned by `deg` about `at`; anchor 0 starts, 1 centres, 2 ends it there.
struct TTextPlace {
    const char* text;
    P at;
    double size = 16.0;
    double deg = 0.0;
    int anchor = 0;
};

const char* const kTextFont = "DejaVu Sans";

QFont referenceFont()
{
    QFont f(QString::fromLatin1(kTextFont));
    f.setPixelSize(1000);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    return f;
}

// The advance of a text at `size`, from the font's metrics.
double referenceAdvance(const QString& text, double size)
{
    return QFontMetricsF(referenceFont()).horizontalAdvance(text) * size / 1000.0;
}

QRectF referenceTextBox(const TTextPlace& t)
{
    const QFont f = referenceFont();
    const QString text = QString::fromUtf8(t.text);
    QPainterPath glyphs;
    glyphs.addText(0.0, 0.0, f, text); // the baseline through the origin
    const double advance = QFontMetricsF(f).horizontalAdvance(text);
    QTransform m;
    m.translate(t.at.x, t.at.y);
    m.rotate(t.deg);
    m.scale(t.size / 1000.0, t.size / 1000.0);
    m.translate(-advance * t.anchor / 2.0, 0.0);
    return m.map(glyphs).boundingRect();
}

void expectTextPlaced(const THW_Path& s, const TTextPlace& t, double tolerance = 0.05)
{
    ASSERT_EQ(s.kind(), THW_ShapeKind::Text) << t.text;
    EXPECT_EQ(s.Text(), QString::fromUtf8(t.text));
    EXPECT_NEAR(s.FontSize(), t.size, 1e-3) << t.text;
    EXPECT_NEAR(s.Rotation(), t.deg, 1e-3) << t.text;
    const QRectF got = s.Data().toPainterPath().boundingRect(), want = referenceTextBox(t);
    EXPECT_NEAR(got.left(), want.left(), tolerance) << t.text;
    EXPECT_NEAR(got.top(), want.top(), tolerance) << t.text;
    EXPECT_NEAR(got.right(), want.right(), tolerance) << t.text;
    EXPECT_NEAR(got.bottom(), want.bottom(), tolerance) << t.text;
}

TEST_F(SvgPlacementTest, TextsLandWhereTheirPositionsAndTspansSay)
{
    const std::vector<TTextPlace> expected = {
        {"Plain", {12.5, 40}},
        {"List", {5, 8}},                                         // the first of each list
        {"Turned", list({tr(100, 0), rot(90)})(P{10, 20}), 16, 90}, // through the element's transforms
        {"Moved", {5, 205}},                                      // dx, dy and the group's move
        {"Line one", {20, 310}},                                  // a tspan's own x and y
        {"Line two", {20, 322}},
        {"Hello world", {50, 400}},                               // a tspan without a position goes on
        {"Shown", {50, 500}},                                     // a title inside is not text
        {"Scaled", sc(2, 2)(P{30, 40}), 32},
    };
    TSvgReadResult r = readFile(QStringLiteral("svg/texts.svg"), true);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    ASSERT_EQ(r.shapes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        expectTextPlaced(*r.shapes[i], expected[i]);
}

TEST_F(SvgPlacementTest, ATspanMovedOnlyDownGoesOnAfterTheTextBeforeIt)
{
    TSvgReadResult r = readText(R"svg(<svg><text x="10" y="20">Ab<tspan dy="15">cd</tspan></text></svg>)svg");
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.shapes.size(), 2u);
    expectTextPlaced(*r.shapes[0], {"Ab", {10, 20}});
    expectTextPlaced(*r.shapes[1], {"cd", {10 + referenceAdvance(QStringLiteral("Ab"), 16), 35}});
}

// Every text stands on its baseline at the size, turn and anchor the file
// gives it, by either reader.
TEST_F(SvgPlacementTest, TextsStandOnTheirBaselineAtTheFilesSizeTurnAndAnchor)
{
    const std::vector<TTextPlace> expected = {
        {"Hxg", {10, 20}, 10},
        {"Hxg", {10, 50}, 5 * 96 / 25.4},                   // in millimetres, from the style
        {"Mid", {100, 40}, 12, 0, 1},                       // size and anchor from the group
        {"End", {200, 40}, 8, 0, 2},
        {"Turn", list({tr(50, 100), rot(30)})(P{10, 0}), 10, 30},
        {"Half", sc(0.5, 0.5)(P{40, 300}), 10},             // 20 in a group scaled by half
        {"Up", mat(0, 2, -2, 0, 300, 100)(P{5, 0}), 12, 90, 1},
        {"A", {10, 200}, 10},
        {"Big", {10 + referenceAdvance(QStringLiteral("A"), 10), 220}, 20}, // a tspan's own size
        {"Em", {10, 250}, 24},                              // 1.5 times the size it inherits
        {"Plain", {60, 250}, 16},                           // no size given
    };
    {
        QFile f(fixturePath(QStringLiteral("svg/text_baselines.svg")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        TSvgImportEnv env;
        env.state = &editor.state();
        TSvgReadResult r = readSvgShapes(f, false, env);
        ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
        EXPECT_TRUE(r.skipped.empty());
        ASSERT_EQ(r.shapes.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            expectTextPlaced(*r.shapes[i], expected[i]);
    }
}

// Under a unit factor a split import shrinks the labels with the drawing;
// kept whole, the file's own units stand until the size question.
TEST_F(SvgPlacementTest, TextsTakeTheUnitFactorWithTheDrawingInASplitImport)
{
    const QByteArray svg = R"svg(<svg width="100mm" viewBox="0 0 400 300">
        <line x1="0" y1="0" x2="400" y2="0"/>
        <text x="40" y="80" font-size="40" text-anchor="middle">Label</text></svg>)svg";
    TSvgReadResult split = readText(svg, true);
    ASSERT_TRUE(split.ok());
    ASSERT_EQ(split.shapes.size(), 2u);
    expectTextPlaced(*split.shapes[0], {"Label", {10, 20}, 10, 0, 1});
    TSvgReadResult whole = readText(svg, false);
    ASSERT_TRUE(whole.ok());
    ASSERT_EQ(whole.shapes.size(), 2u);
    expectTextPlaced(*whole.shapes[0], {"Label", {40, 80}, 40, 0, 1});
}

struct TRoundCase {
    const char* svg;
    // An ellipse shape: its centre and size.
    bool upright;
    P centre;
    double width, height;
    // Otherwise the curve: the transform that maps the element's ellipse
    // (about cx, cy with radii rx, ry) into the drawing, and the box it fills.
    F map;
    double cx, cy, rx, ry;
    double boxWidth, boxHeight;
};

// A circle or ellipse under a scale that differs by direction becomes the
// ellipse it is drawn as; turned or skewed, the curve it is drawn as.
TEST_F(SvgPlacementTest, CirclesAndEllipsesFollowUnevenScalesAndSkews)
{
    const double t30 = std::tan(rad(30));
    const std::vector<TRoundCase> cases = {
        {"<circle cx='10' cy='20' r='5' transform='scale(3,1)'/>", true, {30, 20}, 30, 10, {}, 0, 0, 0, 0, 0, 0},
        {"<g transform='scale(1,4)'><circle cx='10' cy='5' r='5'/></g>", true, {10, 20}, 10, 40, {}, 0, 0, 0, 0, 0, 0},
        {"<ellipse cx='7' cy='3' rx='20' ry='10'/>", true, {7, 3}, 40, 20, {}, 0, 0, 0, 0, 0, 0},
        {"<ellipse cx='5' cy='0' rx='20' ry='10' transform='rotate(90)'/>", true, rot(90)(P{5, 0}), 20, 40, {}, 0, 0, 0, 0, 0, 0},
        {"<ellipse cx='5' cy='0' ry='6'/>", true, {5, 0}, 12, 12, {}, 0, 0, 0, 0, 0, 0}, // one radius stands for both
        {"<g transform='scale(2)'><circle r='4' transform='rotate(45)'/></g>", true, {0, 0}, 16, 16, {}, 0, 0, 0, 0, 0, 0},
        {"<circle r='4' transform='scale(-2,2)'/>", true, {0, 0}, 16, 16, {}, 0, 0, 0, 0, 0, 0},
        {"<circle cx='0' cy='0' r='10' transform='skewX(30)'/>", false, {}, 0, 0, skx(30), 0, 0, 10, 10,
         20 * std::sqrt(1 + t30 * t30), 20},
        {"<ellipse cx='0' cy='0' rx='20' ry='10' transform='translate(50,50) rotate(30)'/>", false, {}, 0, 0,
         list({tr(50, 50), rot(30)}), 0, 0, 20, 10, 2 * std::sqrt(325.0), 2 * std::sqrt(175.0)},
    };
    for (const TRoundCase& c : cases) {
        const QByteArray svg = QByteArray("<svg>") + c.svg + "</svg>";
        {
            QBuffer buf;
            buf.setData(svg);
            buf.open(QIODevice::ReadOnly);
            TSvgImportEnv env;
            env.state = &editor.state();
            TSvgReadResult r = readSvgShapes(buf, false, env);
            ASSERT_TRUE(r.ok()) << c.svg;
            EXPECT_TRUE(r.skipped.empty()) << c.svg;
            ASSERT_EQ(r.shapes.size(), 1u) << c.svg;
            THW_Path& s = *r.shapes[0];
            if (c.upright) {
                ASSERT_EQ(s.kind(), THW_ShapeKind::Ellipse) << c.svg;
                EXPECT_NEAR(s.GetCenter().x, c.centre.x, 1e-3) << c.svg;
                EXPECT_NEAR(s.GetCenter().y, c.centre.y, 1e-3) << c.svg;
                EXPECT_NEAR(s.Width(), c.width, 1e-3) << c.svg;
                EXPECT_NEAR(s.Height(), c.height, 1e-3) << c.svg;
                continue;
            }
            EXPECT_NE(s.kind(), THW_ShapeKind::Ellipse) << c.svg;
            const QPainterPath path = s.Data().toPainterPath();
            EXPECT_NEAR(path.boundingRect().width(), c.boxWidth, 0.05) << c.svg;
            EXPECT_NEAR(path.boundingRect().height(), c.boxHeight, 0.05) << c.svg;
            // Every point of the outline, taken back through the transform,
            // lies on the element's own ellipse.
            const P o = c.map(P{0, 0}), ex = c.map(P{1, 0}), ey = c.map(P{0, 1});
            const double a = ex.x - o.x, b = ex.y - o.y, cc = ey.x - o.x, d = ey.y - o.y, det = a * d - b * cc;
            for (int i = 0; i <= 200; ++i) {
                const QPointF q = path.pointAtPercent(i / 200.0);
                const double qx = q.x() - o.x, qy = q.y() - o.y;
                const double x = (d * qx - cc * qy) / det, y = (-b * qx + a * qy) / det;
                const double u = (x - c.cx) / c.rx, v = (y - c.cy) / c.ry;
                EXPECT_NEAR(u * u + v * v, 1.0, 2e-3) << c.svg << " at " << i;
            }
        }
        // Split, the curve is four curve shapes of the same outline.
        if (!c.upright) {
            TSvgReadResult r = readText(svg, true);
            ASSERT_TRUE(r.ok());
            ASSERT_EQ(r.shapes.size(), 4u) << c.svg;
            for (const auto& piece : r.shapes)
                EXPECT_EQ(piece->kind(), THW_ShapeKind::Bezier) << c.svg;
        }
    }
}

// Under a unit factor the ellipse a split import makes shrinks with the drawing.
TEST_F(SvgPlacementTest, AnEllipseMadeOfAScaledCircleTakesTheUnitFactor)
{
    TSvgReadResult r = readText("<svg width='50mm' viewBox='0 0 200 100'><circle cx='40' cy='20' r='8' "
                                "transform='scale(1,2)'/></svg>",
                                true);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_NEAR(r.shapes[0]->GetCenter().x, 10, 1e-4);
    EXPECT_NEAR(r.shapes[0]->GetCenter().y, 10, 1e-4);
    EXPECT_NEAR(r.shapes[0]->Width(), 4, 1e-4);
    EXPECT_NEAR(r.shapes[0]->Height(), 8, 1e-4);
}

// What the file hides is left out and named once, in the summary.
TEST_F(SvgPlacementTest, HiddenElementsAreLeftOutAndCountedInTheOneSummary)
{
    const QByteArray svg = R"svg(<svg>
        <line x1="0" y1="0" x2="100" y2="0"/>
        <line display="none" x1="5000" y1="5000" x2="6000" y2="5000"/>
        <circle style="display: none" cx="9000" r="5"/>
        <text visibility="hidden" x="7000" y="0">Far</text>
        <rect style="fill:red;visibility:hidden" x="8000" width="10" height="10"/>
        <g style="display:none"><path d="M9000,0 L9100,0"/><ellipse cx="9000" rx="3" ry="2"/>
          <line visibility="visible" x1="9000" y1="0" x2="9100" y2="0"/></g>
        <g visibility="hidden"><line x1="0" y1="50" x2="100" y2="50" style="visibility:visible"/>
          <polyline points="9000,0 9100,0"/></g>
        <use display="none" href="#a"/>
    </svg>)svg";
    {
        QBuffer buf;
        buf.setData(svg);
        buf.open(QIODevice::ReadOnly);
        TSvgImportEnv env;
        env.state = &editor.state();
        TSvgReadResult r = readSvgShapes(buf, true, env);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.shapes.size(), 2u);
        ASSERT_EQ(r.skipped.size(), 1u); // a hidden <use> is not told as unread
        EXPECT_EQ(r.skipped[0].key, QStringLiteral("SVGSkipHidden"));
        EXPECT_EQ(r.skipped[0].count, 8);
    }
    const QString f = write(QStringLiteral("hidden.svg"), svg);
    TPrompts::queueText(QStringLiteral("200"));
    ASSERT_TRUE(importSvg(editor, f, true));
    ASSERT_EQ(shapes().size(), 2u);
    // Only what shows was measured and scaled: 100 wide became 200.
    for (THW_Path* s : shapes())
        EXPECT_NEAR(std::fabs(s->EndPt().x - s->StartPt().x), 200, 1e-3);
    const QStringList messages = TPrompts::messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("hidden elements (display:none or visibility:hidden): 8 times")))
        << messages[0].toStdString();
}

// A style sheet that hides elements by class hides them as the file shows
// it; rules the import cannot apply are counted in the same one summary.
TEST_F(SvgPlacementTest, ElementsHiddenThroughAStyleSheetAreLeftOutAndTold)
{
    const QByteArray svg = R"svg(<svg>
        <defs><style type="text/css"><![CDATA[
          /* .shown { display: none } is only a comment */
          .h { display : none }  .ghost, .faint{visibility:hidden}
          .cut { stroke: red }
          g > .deep { display: none }
          @media print { .cut { display: none } }
        ]]></style></defs>
        <line x1="0" y1="0" x2="100" y2="0" class="cut shown"/>
        <line class="h" x1="5000" y1="5000" x2="6000" y2="5000"/>
        <circle class="cut h" cx="9000" r="5"/>
        <text class="ghost" x="7000" y="0">Far</text>
        <g class="faint"><rect x="8000" width="10" height="10"/>
          <line class="shown" visibility="visible" x1="0" y1="50" x2="100" y2="50"/></g>
        <line class="h" style="display:inline" x1="0" y1="80" x2="100" y2="80"/>
        <line class="late" x1="0" y1="90" x2="100" y2="90"/>
        <style>.late { display: none }</style>
        <line class="late" x1="9000" y1="90" x2="9100" y2="90"/>
    </svg>)svg";
    {
        QBuffer buf;
        buf.setData(svg);
        buf.open(QIODevice::ReadOnly);
        TSvgImportEnv env;
        env.state = &editor.state();
        TSvgReadResult r = readSvgShapes(buf, true, env);
        ASSERT_TRUE(r.ok());
        // The first line, the one shown again inside the hidden group, the
        // one whose own style shows it and the one read before its rule came.
        ASSERT_EQ(r.shapes.size(), 4u);
        for (const auto& shape : r.shapes)
            EXPECT_LE(std::fabs(shape->StartPt().x), 100.0f);
        ASSERT_EQ(r.skipped.size(), 2u);
        // "g > .deep", the rule inside @media, and ".late" after a line of that class.
        EXPECT_EQ(r.skipped[0].key, QStringLiteral("SVGSkipStyleRule"));
        EXPECT_EQ(r.skipped[0].count, 3);
        EXPECT_EQ(r.skipped[1].key, QStringLiteral("SVGSkipHidden"));
        EXPECT_EQ(r.skipped[1].count, 5);
    }
    const QString f = write(QStringLiteral("sheet.svg"), svg);
    TPrompts::queueText(QStringLiteral("200"));
    ASSERT_TRUE(importSvg(editor, f, true));
    ASSERT_EQ(shapes().size(), 4u);
    const QStringList messages = TPrompts::messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("hidden elements (display:none or visibility:hidden): 5 times")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(
        QStringLiteral("style sheet rules that show or hide elements, which are not applied: 3 times")))
        << messages[0].toStdString();
}

// Hebrew comes in right to left and Arabic with its letters joined, as the
// file shows them; both readers alike.
TEST_F(SvgPlacementTest, RightToLeftAndJoinedTextsComeInAsTheFileShowsThem)
{
    const char16_t* const texts[] = {u"שלום עולם", u"يولد جميع الناس"};
    for (const char16_t* t : texts) {
        const QString text = QString::fromUtf16(t);
        SCOPED_TRACE(text.toStdString());
        const QByteArray svg = "<svg><text x=\"0\" y=\"40\" font-family=\"DejaVu Sans\" font-size=\"20\">" +
                               text.toUtf8() + "</text></svg>";
        {
            QBuffer buf;
            buf.setData(svg);
            buf.open(QIODevice::ReadOnly);
            TSvgImportEnv env;
            env.state = &editor.state();
            env.fontFamily = QStringLiteral("DejaVu Sans");
            TSvgReadResult r = readSvgShapes(buf, false, env);
            ASSERT_TRUE(r.ok());
            ASSERT_EQ(r.shapes.size(), 1u);
            EXPECT_EQ(r.shapes[0]->Text(), text);
            const TTextRunDifference d = textRunDifference(*r.shapes[0], text, QStringLiteral("DejaVu Sans"), 20.0);
            EXPECT_NEAR(d.widthRatio, 1.0, 0.01);
            EXPECT_NEAR(d.heightRatio, 1.0, 0.01);
            EXPECT_LT(d.inkDifference, 0.01);
        }
    }
}

TEST_F(SvgPlacementTest, WhatCannotBeReadIsToldOnceAtTheEndWithHowOften)
{
    QByteArray svg = "<svg>";
    for (int i = 0; i < 142; ++i)
        svg += "<line transform=\"frobnicate(" + QByteArray::number(i) + ")\" x1=\"0\" y1=\"" + QByteArray::number(i) +
               "\" x2=\"10\" y2=\"" + QByteArray::number(i) + "\"/>";
    svg += "<use href=\"#a\"/><use href=\"#b\"/><use href=\"#c\"/><path d=\"M0,0 L10,0 Q\"/></svg>";
    const QString f = write(QStringLiteral("many.svg"), svg);
    TPrompts::queueText(QStringLiteral("100"));
    ASSERT_TRUE(importSvg(editor, f, true));
    EXPECT_EQ(shapes().size(), 142u); // left untransformed, but there
    int inputs = 0;
    QStringList messages;
    for (const TPromptRecord& p : TPrompts::log()) {
        if (p.kind == TPromptRecord::Kind::Input)
            ++inputs;
        else if (p.kind == TPromptRecord::Kind::Message)
            messages << p.text;
    }
    EXPECT_EQ(inputs, 1);
    ASSERT_EQ(messages.size(), 1);
    // After the size question: at the end.
    EXPECT_EQ(TPrompts::log().back().kind, TPromptRecord::Kind::Message);
    const QString m = messages[0];
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(f))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("transforms that cannot be read: 142 times (the first: frobnicate(0))")))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("<use> elements, which are not read: 3 times"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("paths whose data cannot be read: once"))) << m.toStdString();
}

TEST_F(SvgPlacementTest, AFileOfNothingReadableSaysWhatWasLeftOutInItsOneMessage)
{
    const QString f = write(QStringLiteral("use.svg"), "<svg><use href='#a'/><image href='x.png'/></svg>");
    EXPECT_FALSE(importSvg(editor, f, true));
    const QStringList messages = TPrompts::messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("nothing that can be imported"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("<use> elements, which are not read: once")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("<image> elements, which are not read: once")));
}

TEST_F(SvgPlacementTest, AnImportWithNothingLeftOutShowsNoMessage)
{
    const QString f = write(QStringLiteral("ok.svg"), "<svg><line transform='rotate(90, 5, 5)' x2='10'/></svg>");
    TPrompts::queueText(QStringLiteral("10"));
    ASSERT_TRUE(importSvg(editor, f, true));
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

// The size question as the user sees it: the real input box, read and
// accepted as it opens.
class SvgSizeQuestionTest : public SvgPlacementTest {
protected:
    void TearDown() override
    {
        TPrompts::setScripted(true);
        SvgPlacementTest::TearDown();
    }
    // Imports with the real dialog; `answer` empty keeps the offered text.
    bool importAnswering(const QString& file, const QString& answer = QString(), bool split = true)
    {
        TPrompts::setScripted(false);
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, answer] {
            auto* dlg = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            timer->stop();
            offered = dlg->textValue();
            if (!answer.isEmpty())
                dlg->setTextValue(answer);
            dlg->accept();
        });
        timer->start(10);
        const bool ok = importSvg(editor, file, split);
        TPrompts::setScripted(true);
        delete timer;
        return ok;
    }
    QString offered;
};

TEST_F(SvgSizeQuestionTest, TheWidthIsOfferedAsTheLengthBoxesShowIt)
{
    const QString f = write(QStringLiteral("w.svg"), "<svg><line x1='0' y1='0' x2='191.165827453136' y2='3'/></svg>");
    ASSERT_TRUE(importAnswering(f));
    EXPECT_EQ(offered, QStringLiteral("191.17"));
    // Taking the offered width keeps the drawing's own size, not the rounded text's.
    ASSERT_EQ(shapes().size(), 1u);
    EXPECT_NEAR(shapes()[0]->EndPt().x - shapes()[0]->StartPt().x, 191.1658, 1e-4);

    // The digits follow the length settings.
    TLengthFormatSettings s = editor.options().LengthFormatSettings();
    s.MmDecimalDigits = 3;
    editor.options().setLengthFormatSettings(s);
    const QString g = write(QStringLiteral("g.svg"), "<svg><line x1='0' y1='0' x2='12.34567' y2='0'/></svg>");
    ASSERT_TRUE(importAnswering(g, QStringLiteral("24.6913")));
    EXPECT_EQ(offered, QStringLiteral("12.346"));
    ASSERT_EQ(shapes().size(), 2u);
    EXPECT_NEAR(shapes()[1]->EndPt().x - shapes()[1]->StartPt().x, 24.6913, 1e-3);
}

// The width a drawing really has: curves sampled densely from their
// defining points (BEZIER shapes) or taken from Qt's exact box of the
// outline (every other shape).
double drawnWidth(const std::vector<THW_Path*>& list)
{
    double lo = 1e30, hi = -1e30;
    for (THW_Path* s : list) {
        if (s->kind() == THW_ShapeKind::Bezier) {
            const TPointF a = s->StartPt(), b = s->BezierCp1(), c = s->BezierCp2(), d = s->EndPt();
            for (int i = 0; i <= 100000; ++i) {
                const double t = i / 100000.0, u = 1 - t;
                const double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
        } else {
            const QRectF r = s->Data().toPainterPath().boundingRect();
            lo = std::min(lo, r.left());
            hi = std::max(hi, r.right());
        }
    }
    return hi - lo;
}

TEST_F(SvgSizeQuestionTest, ADrawingOfCurvesComesInAtTheWidthTypedKeptWholeOrSplit)
{
    // The control points stand 30 beyond the outline on each side; the
    // curve itself reaches about 10.
    const QString f =
        write(QStringLiteral("curve.svg"), "<svg><path d='M0,0 C-30,40 130,40 100,0 L100,60 L0,60 Z'/></svg>");
    double lo = 0, hi = 100;
    for (int i = 0; i <= 100000; ++i) {
        const double t = i / 100000.0, u = 1 - t;
        const double x = 3 * u * u * t * -30 + 3 * u * t * t * 130 + t * t * t * 100;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    const double trueWidth = hi - lo;
    ASSERT_GT(trueWidth, 105.0);
    ASSERT_LT(trueWidth, 130.0);
    for (const bool split : {false, true}) {
        const size_t before = shapes().size();
        ASSERT_TRUE(importAnswering(f, QStringLiteral("100"), split));
        EXPECT_NEAR(offered.toDouble(), trueWidth, 0.006) << (split ? "split" : "kept whole");
        const std::vector<THW_Path*> added(shapes().begin() + before, shapes().end());
        ASSERT_FALSE(added.empty());
        EXPECT_NEAR(drawnWidth(added), 100.0, 0.01) << (split ? "split" : "kept whole");
    }
}

} // namespace

// In another language the list of what was left out reads in that language,
// with the element's name put into its text.
TEST_F(SvgPlacementTest, WhatWasLeftOutReadsInTheChosenLanguageWithTheElementsName)
{
    TMultiLang table;
    for (const char* key : {"SVGImportFailed", "SVGImportSkipped", "SVGSkipElement", "SVGSkippedOnce"})
        editor.Translations.insert(QLatin1String(key), table.getTranslation(QStringLiteral("de"), QLatin1String(key)));
    const QString f = write(QStringLiteral("use.svg"), "<svg><use href='#a'/></svg>");
    EXPECT_FALSE(importSvg(editor, f, true));
    const QStringList messages = TPrompts::messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("<use>-Elemente, die nicht gelesen werden: einmal")))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Die SVG-Datei kann nicht importiert werden:")))
        << messages[0].toStdString();
}
