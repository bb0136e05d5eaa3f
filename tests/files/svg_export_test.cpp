// The SVG export: which shapes go out, how touching pieces become one path,
// the element of each kind of shape, colours and sizes, and files that real
// readers accept and draw where the drawing has its lines.
#include "files/svg_export.h"

#include "exchange_support.h"
#include "model/line_palette.h"
#include "model/draw_pallet.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"

#include <QDir>
#include <QXmlStreamReader>
#include <memory>

namespace {


// One element as read from the exported file. attr() gives an empty string for an attribute that
// is not there, so a test that must tell "absent" from "empty" asks attrs.contains() instead.
struct TElement {
    QString name;
    QMap<QString, QString> attrs;
    QString attr(const char* n) const { return attrs.value(QLatin1String(n)); }
};

struct TParsedSvg {
    QMap<QString, QString> root;
    QString desc;
    std::vector<TElement> elements; // children of the drawing group, in order
};

// Reads the export back by nesting depth: the root is depth 1, desc and the drawing group are
// depth 2, and what stands at depth 3 is collected as a shape. Elements nested deeper are skipped,
// so an exporter that wrapped shapes in one more group would seem to export too few.
TParsedSvg parseSvg(const QByteArray& bytes)
{
    TParsedSvg out;
    QXmlStreamReader xml(bytes);
    int depth = 0;
    while (!xml.atEnd()) {
        const auto t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            TElement e;
            e.name = xml.name().toString();
            for (const QXmlStreamAttribute& a : xml.attributes())
                e.attrs.insert(a.qualifiedName().toString(), a.value().toString());
            if (depth == 1)
                out.root = e.attrs;
            else if (depth == 2 && e.name == QLatin1String("desc"))
                out.desc = xml.readElementText(), --depth;
            else if (depth == 3)
                out.elements.push_back(e);
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // An expectation, not an assertion: a malformed file marks the test as failed, but what was
    // read up to the error is still returned.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return out;
}

// Builds a small drawing in `state` through the helpers below and exports it with `palette` and
// `options`. The options are read at the time of the export, so a test can change one and export
// the same drawing again.
class SvgExportTest : public ::testing::Test {
protected:
    // The plain pointer is taken before the move, since `p` is empty afterwards. The path now
    // belongs to the list, and the tests use the pointer to change or inspect it there.
    THW_Path* add(std::unique_ptr<THW_Path> p, int layer = 0)
    {
        THW_Path* raw = p.get();
        state.PathList().add(std::move(p), layer);
        return raw;
    }
    THW_Path* line(TP a, TP b, int pallet = 0)
    {
        auto p = state.createPath(pallet);
        p->drawLinePath(a, b);
        return add(std::move(p));
    }
    THW_Path* bezier(TP a, TP c1, TP c2, TP b)
    {
        auto p = state.createPath(0);
        p->drawBezierPath(a, c1, c2, b);
        return add(std::move(p));
    }
    // Angles come in degrees, and the two end points are worked out from them: start 0 and sweep
    // 90 with radius 10 about the origin runs from (10, 0) to about (0, 10). The cosine and sine
    // are rounded to float there, so a shape that is to touch the arc should take its StartPt() or
    // EndPt().
    THW_Path* arc(TP cc, float r, float startDeg, float sweep)
    {
        const TPointF c = cc;
        auto p = state.createPath(0);
        const double s = startDeg * M_PI / 180.0, e = (startDeg + sweep) * M_PI / 180.0;
        p->drawArcPath(c, TPointF(r, r), TPointF(c.x + r * std::cos(s), c.y + r * std::sin(s)),
                       TPointF(c.x + r * std::cos(e), c.y + r * std::sin(e)), sweep);
        return add(std::move(p));
    }
    THW_Path* ellipse(TP c, float w, float h)
    {
        auto p = state.createPath(0);
        p->drawEllipsePath(c, w, h);
        return add(std::move(p));
    }
    THW_Path* hole(TP c)
    {
        auto p = state.createPath(36);
        p->createStichPath(c, false, &iron, 0.0f, 0.0f);
        return add(std::move(p));
    }
    // Keeps the raw result in `last` for tests that need the shape count or the bytes; a further
    // call overwrites it. No file is written on this way.
    TParsedSvg exportSvg()
    {
        last = buildExport(state.PathList(), &palette, options, TExportFormat::SVG);
        return parseSvg(last.bytes);
    }

    THWState state;
    TLinePalette palette;
    TPrickingIron iron;
    TExportOptions options;
    TExportResult last;
};

// The expected path starts at (10, 0), not at the first line's start. Walking back from that line
// finds (0,10)-(0,0), then the top line turned round, then (10,0)-(10,10), and there the loop is
// used up. The path ends by drawing back to its start point, with no Z command.
TEST_F(SvgExportTest, ClosedOutlineOfFourLinesIsOnePathWithoutClose)
{
    line({0, 0}, {10, 0});
    line({10, 0}, {10, 10});
    line({0, 10}, {10, 10}); // drawn the other way: turned in the copy
    line({0, 10}, {0, 0});
    const TParsedSvg svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 1u);
    // The count is of shapes, not of elements: four lines went into one path.
    EXPECT_EQ(last.count, 4);
    const QString d = svg.elements[0].attr("d");
    // The walk back from the first line goes round the loop to the line after it.
    EXPECT_EQ(d, QStringLiteral("M10.000,0.000 L10.000,10.000 L0.000,10.000 L0.000,0.000 L10.000,0.000 "));
    // A joined path has its black as hex digits, while a single line has the keyword "black", as
    // SingleShapesByKind expects.
    EXPECT_EQ(svg.elements[0].attr("stroke"), QStringLiteral("#000000"));
    EXPECT_EQ(svg.elements[0].attr("fill"), QStringLiteral("none"));
}

// Turning a line, recolouring a hole and setting dashes have to happen on copies. Both lines end
// at (10, 0), so the second must be turned to chain, and the options ask for a hole colour and for
// dashes, which gives the export a reason to touch each of these.
TEST_F(SvgExportTest, ExportLeavesTheDocumentAsItWas)
{
    THW_Path* a = line({0, 0}, {10, 0});
    THW_Path* b = line({20, 0}, {10, 0}); // reversed when chained
    THW_Path* h = hole({5, 5});
    const TAlphaColor holeColour = h->Color();
    options.stitchingHoleColor = 0xFFFF0000u;
    options.noStrokeDash = false;
    // Cleared after the shapes are added, so that a flag found set at the end can come only from
    // the export.
    state.PathList().setIsChanged(false);
    exportSvg();
    EXPECT_EQ(last.count, 3);
    EXPECT_TRUE(a->StartPt().exactlyEquals(TP{0, 0}));
    EXPECT_TRUE(b->StartPt().exactlyEquals(TP{20, 0}));
    EXPECT_TRUE(b->EndPt().exactlyEquals(TP{10, 0}));
    EXPECT_EQ(h->Color(), holeColour);
    EXPECT_FALSE(a->ExportStrokeDashToSVG());
    EXPECT_FALSE(state.PathList().IsChanged());
}

// `gap` is the distance in x between the end of the first line, at 0, and the start of the second;
// `pallet2` is the line type of the second, the first having type 0.
struct TGapCase {
    float gap;
    int pallet2;
    size_t elements;
};

class SvgChainGapTest : public SvgExportTest, public ::testing::WithParamInterface<TGapCase> {};

TEST_P(SvgChainGapTest, EndsCloserThanTwoTenthsChain)
{
    const TGapCase c = GetParam();
    line({-10, 0}, {0, 0});
    line({c.gap, 0}, {20, 0}, c.pallet2);
    EXPECT_EQ(exportSvg().elements.size(), c.elements);
}

// The limit is strict: a gap of 0.19 still joins, 0.2 does not. The third case touches exactly and
// yet stays two elements, since the line types differ; the fourth is the same pair with equal
// types.
INSTANTIATE_TEST_SUITE_P(Gaps, SvgChainGapTest,
                         ::testing::Values(TGapCase{0.19f, 0, 1}, TGapCase{0.2f, 0, 2}, TGapCase{0.0f, 3, 2},
                                           TGapCase{0.0f, 0, 1}));

TEST_F(SvgExportTest, ArcsInChainsAreCurvesWithFourDecimals)
{
    // An arc of 200 degrees starting the chain: three pieces, one move.
    THW_Path* a = arc({0, 0}, 10, 0, 200);
    // Starts from the arc's own end point, so the two touch whatever rounding the arc's ends went
    // through.
    line(a->EndPt(), {-20, -20});
    const TParsedSvg svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 1u);
    const QString d = svg.elements[0].attr("d");
    EXPECT_EQ(d.count(QLatin1Char('M')), 1);
    EXPECT_EQ(d.count(QLatin1Char('C')), 3);
    EXPECT_TRUE(d.startsWith(QStringLiteral("M10.0000,0.0000 C"))) << d.toStdString();
    // The comma right after the four digits makes this exact: three or five decimals would not
    // match. Lines in a chain keep three decimals, as the tests around this one show.
    EXPECT_TRUE(d.contains(QRegularExpression(QStringLiteral("C-?\\d+\\.\\d{4},"))));
}

// The arc is added first, yet the path must begin with the line that leads into it, so the order
// in the chain follows the touching ends and not the list. The arc carries on from (10, 0) where
// that line stopped; a move of its own would break the stroke in two.
TEST_F(SvgExportTest, ArcInTheMiddleOfAChainHasNoMove)
{
    THW_Path* a = arc({0, 0}, 10, 0, 90);
    line({20, 0}, a->StartPt());
    line(a->EndPt(), {0, 30});
    const TParsedSvg svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 1u);
    const QString d = svg.elements[0].attr("d");
    EXPECT_EQ(d.count(QLatin1Char('M')), 1);
    EXPECT_TRUE(d.startsWith(QStringLiteral("M20.000,0.000 L10.000,0.000 C"))) << d.toStdString();
}

// The shapes lie far apart so that none chain, and the elements come out in the order they were
// added, which is what the indexes below rely on.
TEST_F(SvgExportTest, SingleShapesByKind)
{
    arc({0, 0}, 10, 0, 120);
    arc({100, 0}, 10, 0, 270);
    ellipse({50, 50}, 20, 20);
    ellipse({80, 50}, 20, 10);
    line({200, 0}, {210, 0});
    bezier({300, 0}, {305, 10}, {310, 10}, {315, 0});
    const TParsedSvg svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 6u);
    const TElement& small = svg.elements[0];
    EXPECT_EQ(small.name, QStringLiteral("path"));
    EXPECT_TRUE(small.attr("d").startsWith(QStringLiteral("M10.000,0.000 C"))) << small.attr("d").toStdString();
    // A single arc of 120 degrees is one curve with three decimals, whereas an arc in a chain is
    // written with four. For the arc of 270 degrees below, just the single move is checked, not
    // the number of curves.
    EXPECT_EQ(small.attr("d").count(QLatin1Char('C')), 1);
    const TElement& large = svg.elements[1];
    EXPECT_EQ(large.name, QStringLiteral("path"));
    EXPECT_EQ(large.attr("d").count(QLatin1Char('M')), 1);
    EXPECT_EQ(svg.elements[2].name, QStringLiteral("circle"));
    EXPECT_EQ(svg.elements[2].attr("r"), QStringLiteral("10.000"));
    EXPECT_EQ(svg.elements[3].name, QStringLiteral("ellipse"));
    // The ellipse was given by full width and height, 20 by 10, so the radii are 10 and 5. With
    // equal sides, as in the shape before it, the element is a circle.
    EXPECT_EQ(svg.elements[3].attr("rx"), QStringLiteral("10.000"));
    EXPECT_EQ(svg.elements[3].attr("ry"), QStringLiteral("5.000"));
    EXPECT_EQ(svg.elements[4].name, QStringLiteral("line"));
    EXPECT_EQ(svg.elements[4].attr("x2"), QStringLiteral("210.000"));
    EXPECT_EQ(svg.elements[4].attr("stroke"), QStringLiteral("black"));
    EXPECT_EQ(svg.elements[5].attr("d"),
              QStringLiteral("M300.000,0.000 C305.000,10.000 310.000,10.000 315.000,0.000"));
}

// The first export leaves holesAsDots at its default, which draws holes as circles. The dot radius
// of the options also wins over the 0.2 the dot was drawn with, so the three circles have the same
// r.
TEST_F(SvgExportTest, HolesAsDotsOrAsTheirOutline)
{
    hole({10, 10});
    hole({20, 10});
    auto dot = state.createPath(0);
    dot->drawDotPath(TP{30, 30}, 0.2f);
    add(std::move(dot));
    options.stitchingHoleColor = 0xFF00008Bu; // dark blue
    options.dotRadius = 0.5f;
    TParsedSvg svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 3u);
    for (const TElement& e : svg.elements) {
        EXPECT_EQ(e.name, QStringLiteral("circle"));
        EXPECT_EQ(e.attr("r"), QStringLiteral("0.50"));
        EXPECT_FALSE(e.attrs.contains(QStringLiteral("stroke-dasharray")));
    }
    EXPECT_EQ(svg.elements[0].attr("stroke"), QStringLiteral("darkblue"));
    EXPECT_EQ(svg.elements[0].attr("cx"), QStringLiteral("10.000"));
    options.holesAsDots = false;
    svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 3u);
    EXPECT_EQ(svg.elements[0].name, QStringLiteral("path"));
    EXPECT_EQ(svg.elements[1].name, QStringLiteral("path"));
    EXPECT_EQ(svg.elements[2].name, QStringLiteral("circle")); // a dot stays a dot
}

// The options add up from one export to the next. The plain line goes out alone at first; withText
// brings the text and the dimension line, making 3; withTemplates brings the shape of kind Other,
// making 4; turning showDimensionShapes off takes the dimension line away again.
TEST_F(SvgExportTest, TextTemplatesAndDimensionsByTheOptions)
{
    auto text = state.createPath(0);
    text->drawTextPath(QStringLiteral("A"), TP{0, 0}, 10, 0, QStringLiteral("DejaVu Sans"), 0, 1);
    add(std::move(text));
    auto other = state.createPath(0);
    other->setKind(THW_ShapeKind::Other);
    other->Data().SetPathString(QStringLiteral("M50,50 L60,60"));
    add(std::move(other));
    THW_Path* dim = line({100, 0}, {150, 0});
    dim->setIsDimensionLine(true);
    line({0, 100}, {10, 100});
    EXPECT_EQ(exportSvg().elements.size(), 1u);
    options.withText = true;
    EXPECT_EQ(exportSvg().elements.size(), 3u);
    options.withTemplates = true;
    EXPECT_EQ(exportSvg().elements.size(), 4u);
    options.showDimensionShapes = false;
    EXPECT_EQ(exportSvg().elements.size(), 3u);
}

// Each step changes one thing, so a change of the count has one cause. onlySelected stays on from
// where it is set, and the line stays selected, so the later zero is due to the hidden line type.
TEST_F(SvgExportTest, NothingToExportWhenFiltersLeaveNothing)
{
    THW_Path* a = line({0, 0}, {10, 0});
    state.PathList().addLayer(1, QStringLiteral("hidden"), false);
    a->setLayerID(1);
    EXPECT_EQ(buildExport(state.PathList(), &palette, options, TExportFormat::SVG).count, 0);
    a->setLayerID(0);
    options.onlySelected = true;
    EXPECT_EQ(buildExport(state.PathList(), &palette, options, TExportFormat::SVG).count, 0);
    a->setSelected(true);
    EXPECT_EQ(buildExport(state.PathList(), &palette, options, TExportFormat::SVG).count, 1);
    // A hidden line type is left out while the option says so.
    palette.at(0)->setIsVisible(false);
    EXPECT_EQ(buildExport(state.PathList(), &palette, options, TExportFormat::SVG).count, 0);
    options.skipHiddenLineTypes = false;
    EXPECT_EQ(buildExport(state.PathList(), &palette, options, TExportFormat::SVG).count, 1);
}

struct TColourCase {
    TAlphaColor colour;
    const char* stroke;
    const char* opacity; // empty: none written
};

class SvgColourTest : public SvgExportTest, public ::testing::WithParamInterface<TColourCase> {};

TEST_P(SvgColourTest, SingleShapeStroke)
{
    THW_Path* l = line({0, 0}, {10, 0});
    l->setColor(GetParam().colour);
    const TParsedSvg svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 1u);
    EXPECT_EQ(svg.elements[0].attr("stroke"), QLatin1String(GetParam().stroke));
    // An absent attribute reads as an empty string, which is how the empty `opacity` of a case
    // stands for "not written".
    EXPECT_EQ(svg.elements[0].attr("stroke-opacity"), QLatin1String(GetParam().opacity));
    // Searches the whole file for a colour of eight hex digits, since the transparency belongs in
    // stroke-opacity and not in the colour.
    EXPECT_FALSE(QString::fromUtf8(last.bytes).contains(QRegularExpression(QStringLiteral("#[0-9A-Fa-f]{8}"))));
}

// Colours are alpha first, then red, green and blue. In the last case alpha 0x80 is 128, and 128 /
// 255 is written as 0.502; the colour then goes out as hex digits although opaque red has a
// keyword.
INSTANTIATE_TEST_SUITE_P(Colours, SvgColourTest,
                         ::testing::Values(TColourCase{0xFF000000u, "black", ""},
                                           TColourCase{0xFF00FFFFu, "aqua", ""},
                                           TColourCase{0xFF808080u, "gray", ""},
                                           TColourCase{0xFF123456u, "#123456", ""},
                                           TColourCase{0x80FF0000u, "#FF0000", "0.502"}));

// Thickness is in tenths of a millimetre, so 1.5 becomes 0.150. The view box is the bare extent of
// the lines, x 100 to 150 and y 20 to 40, with no margin for the stroke, and one unit of it is one
// millimetre of the page.
TEST_F(SvgExportTest, StrokeWidthDashesAndViewBox)
{
    THW_Path* a = line({100, 20}, {150, 20});
    a->setThickness(1.5f);
    a->setDash(TStrokeDash::Dash);
    line({100, 40}, {150, 40});
    TParsedSvg svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 2u);
    EXPECT_EQ(svg.elements[0].attr("stroke-width"), QStringLiteral("0.150"));
    EXPECT_FALSE(svg.elements[0].attrs.contains(QStringLiteral("stroke-dasharray")));
    EXPECT_EQ(svg.root.value(QStringLiteral("viewBox")), QStringLiteral("100.000 20.000 50.000 20.000"));
    EXPECT_EQ(svg.root.value(QStringLiteral("width")), QStringLiteral("50.000mm"));
    EXPECT_EQ(svg.root.value(QStringLiteral("height")), QStringLiteral("20.000mm"));
    EXPECT_EQ(svg.root.value(QStringLiteral("preserveAspectRatio")), QStringLiteral("none"));
    EXPECT_EQ(svg.desc, QStringLiteral("Created with HidewrightCAD v3.0.2."));
    // The first export had the dash set on the line but left out, as noStrokeDash is on by
    // default. Now the dashed line gets its pattern, and the solid one still has no such
    // attribute.
    options.noStrokeDash = false;
    svg = exportSvg();
    EXPECT_EQ(svg.elements[0].attr("stroke-dasharray"), QStringLiteral("3 1"));
    EXPECT_FALSE(svg.elements[1].attrs.contains(QStringLiteral("stroke-dasharray")));
}

TEST_F(SvgExportTest, AHorizontalLineKeepsTheHeightOfItsStroke)
{
    THW_Path* a = line({10, 20}, {60, 20});
    a->setThickness(3.0f); // 0.3 mm
    const TParsedSvg svg = exportSvg();
    EXPECT_EQ(svg.root.value(QStringLiteral("height")), QStringLiteral("0.300mm"));
    EXPECT_EQ(svg.root.value(QStringLiteral("viewBox")), QStringLiteral("10.000 19.850 50.000 0.300"));
}

// The y of each line tells which shape came out where. The ungrouped line is last although it was
// added first, and group 77 comes before 55, so the groups are not sorted by ascending number.
TEST_F(SvgExportTest, GroupsGoOutOneAfterTheOtherThenTheLooseShapes)
{
    THW_Path* loose = line({0, 0}, {10, 0});
    THW_Path* g1 = line({0, 50}, {10, 50});
    THW_Path* g2 = line({0, 80}, {10, 80});
    g1->setGroupID(77);
    g2->setGroupID(55);
    loose->setGroupID(0);
    const TParsedSvg svg = exportSvg();
    ASSERT_EQ(svg.elements.size(), 3u);
    EXPECT_EQ(svg.elements[0].attr("y1"), QStringLiteral("50.000"));
    EXPECT_EQ(svg.elements[1].attr("y1"), QStringLiteral("80.000"));
    EXPECT_EQ(svg.elements[2].attr("y1"), QStringLiteral("0.000"));
}

// The frame's corner at (10, 10) is the picture's origin, so a point in millimetres falls on pixel
// ((x - 10) * 10, (y - 10) * 10). The six shapes counted are the four sides, the cross line and
// the hole.
TEST_F(SvgExportTest, FileIsValidSvgAndRendersTheLinesWhereTheyAre)
{
    // A 40 x 20 mm frame with a cross line; at 10 px/mm its pixels are known.
    line({10, 10}, {50, 10});
    line({50, 10}, {50, 30});
    line({50, 30}, {10, 30});
    line({10, 30}, {10, 10});
    THW_Path* cross = line({10, 20}, {50, 20}, 5);
    cross->setThickness(5.0f);
    hole({30, 15});
    QTemporaryDir dir;
    const QString svgPath = dir.filePath(QStringLiteral("frame.svg"));
    QString error;
    ASSERT_EQ(exportAsSvgOrDxf(state.PathList(), &palette, options, TExportFormat::SVG, svgPath, &error), 6);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(xmllintComplaints(svgPath), QStringList());
    // To look at the picture by hand: HW_KEEP_EXPORT=/some/folder.
    if (qEnvironmentVariableIsSet("HW_KEEP_EXPORT"))
        QFile::copy(svgPath, QDir(qEnvironmentVariable("HW_KEEP_EXPORT")).filePath(QStringLiteral("frame.svg")));
    const QImage img = renderSvg(svgPath, dir.filePath(QStringLiteral("frame.png")));
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 400);
    EXPECT_EQ(img.height(), 200);
    // The cross line at y = 20 mm: pixel row 100; the inside away from lines is white.
    EXPECT_TRUE(inked(img, 200, 100));
    EXPECT_TRUE(inked(img, 50, 100));
    // Pixel (200, 60) is the point (30, 16), between the hole's ring, which ends near row 55, and
    // the cross line at row 100.
    EXPECT_FALSE(inked(img, 200, 60));
    EXPECT_FALSE(inked(img, 100, 150));
    // The hole's dot of radius 0.5 mm at (30, 15): its ring 5 px from (200, 50).
    EXPECT_TRUE(inked(img, 205, 50) || inked(img, 204, 50));
    // The dot is an outline without fill, so its centre stays white.
    EXPECT_FALSE(inked(img, 200, 50));
}

// The returned number is the count of shapes and stays 1 when the write fails, so a caller has to
// look at `error` to learn whether the file was written.
TEST_F(SvgExportTest, FailedWriteIsReportedAndKeepsTheOldFile)
{
    line({0, 0}, {10, 0});
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/out.svg"));
    QString error;
    EXPECT_EQ(exportAsSvgOrDxf(state.PathList(), &palette, options, TExportFormat::SVG, missing, &error), 1);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing));
    // A folder where the file should be: the write fails and the folder stays.
    const QString asFolder = dir.filePath(QStringLiteral("taken.svg"));
    ASSERT_TRUE(QDir().mkpath(asFolder));
    // Without this the message from the first failure would still be there and would satisfy the
    // check below.
    error.clear();
    exportAsSvgOrDxf(state.PathList(), &palette, options, TExportFormat::SVG, asFolder, &error);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(asFolder).isDir());
}

TEST(SvgColourText, KeywordsInLowerCaseAndNoAlphaDigits)
{
    EXPECT_EQ(alphaColorToSvg(0xFF000000u), QStringLiteral("black"));
    EXPECT_EQ(alphaColorToSvg(0xFF00008Bu), QStringLiteral("darkblue"));
    double opacity = 0;
    EXPECT_EQ(alphaColorToSvg(0x80FF0000u, &opacity), QStringLiteral("#FF0000"));
    // The function hands back the full quotient; the rounding to three decimals seen in the file
    // is not part of it.
    EXPECT_NEAR(opacity, 128.0 / 255.0, 1e-12);
    // Fully transparent black gives hex digits where opaque black gives the keyword, as with the
    // half transparent red above.
    EXPECT_EQ(alphaColorToSvg(0x00000000u, &opacity), QStringLiteral("#000000"));
    EXPECT_EQ(opacity, 0.0);
}

} // namespace
