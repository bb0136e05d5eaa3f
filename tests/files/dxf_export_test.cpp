// The DXF export in both versions: the exact lines of small drawings, the
// arc direction, ellipses with either radius the larger, layers and line
// types, handles that real readers accept, and the same entity counts in
// ezdxf and dxflib.
#include "files/dxf_writers.h"
#include "files/svg_export.h"
#include "files/project_file.h"

#include "exchange_support.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"

#include <QSet>
#include <memory>

namespace {


// The file as (code, value) pairs.
std::vector<std::pair<QString, QString>> pairsOf(const QByteArray& bytes)
{
    // A file that ends in a line break leaves an empty last item, which the loop's bound drops:
    // "0", "EOF", "" gives the single pair (0, EOF). Codes stay text, so they match only when
    // written without padding.
    const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    std::vector<std::pair<QString, QString>> out;
    for (int i = 0; i + 1 < lines.size(); i += 2)
        out.emplace_back(lines[i], lines[i + 1]);
    return out;
}

// The pairs of the first entity of a kind, from its 0 line to the next 0 line.
std::vector<std::pair<QString, QString>> entity(const QByteArray& bytes, const char* kind, int nth = 0)
{
    // The search starts at the name pair of the ENTITIES section, so table records of the same
    // kind name are passed over. The flag is not reset later, so the scan runs on to the end of
    // the file. An empty result means there were not enough matches.
    const auto all = pairsOf(bytes);
    bool inEntities = false;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].first == QLatin1String("2") && all[i].second == QLatin1String("ENTITIES"))
            inEntities = true;
        if (!inEntities || all[i].first != QLatin1String("0") || all[i].second != QLatin1String(kind))
            continue;
        // nth counts down on matches alone: with nth 1 the first match is skipped and the second,
        // at 0, is returned.
        if (nth-- > 0)
            continue;
        std::vector<std::pair<QString, QString>> e;
        // The pair with code 0 that names the entity is left out, so the result holds its
        // properties only.
        for (size_t j = i + 1; j < all.size() && all[j].first != QLatin1String("0"); ++j)
            e.push_back(all[j]);
        return e;
    }
    return {};
}

QString value(const std::vector<std::pair<QString, QString>>& e, const char* code, int nth = 0)
{
    for (const auto& p : e)
        if (p.first == QLatin1String(code) && nth-- == 0)
            return p.second;
    return QStringLiteral("<none>");
}

// Unlike entity(), this looks at the whole file, so it also counts table records such as LAYER and
// LTYPE.
int countOf(const QByteArray& bytes, const char* kind)
{
    int n = 0;
    for (const auto& p : pairsOf(bytes))
        if (p.first == QLatin1String("0") && p.second == QLatin1String(kind))
            ++n;
    return n;
}

// Options and shapes carry over between exports within one test, which lets a test write the same
// drawing in both versions or change a single option in between.
class DxfExportTest : public ::testing::Test {
protected:
    THW_Path* add(std::unique_ptr<THW_Path> p)
    {
        // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. The
        // list owns the path from then on.
        THW_Path* raw = p.get();
        state.PathList().add(std::move(p), 0);
        return raw;
    }
    THW_Path* line(TP a, TP b, int pallet = 0)
    {
        auto p = state.createPath(pallet);
        p->drawLinePath(a, b);
        return add(std::move(p));
    }
    QByteArray exportDxf(bool r14)
    {
        // Sets the version alone and leaves the other options as the test put them. The result
        // replaces the one in last.
        options.useDxfR14 = r14;
        last = buildExport(state.PathList(), &palette, options, TExportFormat::DXF);
        return last.bytes;
    }
    // Writes the bytes to a file and checks it with both readers.
    void expectReadersAgree(const QByteArray& bytes, int lines, int circles, int arcs, int ellipses, int splines)
    {
        const QString path = dir.filePath(QStringLiteral("check.dxf"));
        // An ASSERT leaves this helper but not the calling test, so the test goes on after a
        // failure here. The file name is the same for each call, and a later check replaces the
        // earlier file.
        ASSERT_TRUE(writeFileAtomically(path, bytes, nullptr));
        const TEzdxfReport rep = ezdxfCheck(path);
        // When the script fails, auditText holds its error output instead of audit findings, which
        // tells a missing tool from a bad file.
        ASSERT_TRUE(rep.ran) << rep.auditText.toStdString();
        EXPECT_EQ(rep.errors, 0) << rep.auditText.toStdString();
        EXPECT_EQ(rep.counts.value(QStringLiteral("LINE")), lines);
        EXPECT_EQ(rep.counts.value(QStringLiteral("CIRCLE")), circles);
        EXPECT_EQ(rep.counts.value(QStringLiteral("ARC")), arcs);
        EXPECT_EQ(rep.counts.value(QStringLiteral("ELLIPSE")), ellipses);
        EXPECT_EQ(rep.counts.value(QStringLiteral("SPLINE")), splines);
#ifdef HW_HAVE_DXFLIB
        TDxfCounter c;
        ASSERT_TRUE(readWithDxflib(path, c));
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(c.circles, circles);
        EXPECT_EQ(c.arcs, arcs);
        EXPECT_EQ(c.ellipses, ellipses);
        EXPECT_EQ(c.splines, splines);
        // The expected numbers assume that each spline is one cubic piece: 4 control points and
        // degree 3 need 4 + 3 + 1 = 8 knots.
        EXPECT_EQ(c.knots, 8 * splines);
        EXPECT_EQ(c.controlPoints, 4 * splines);
#endif
    }

    THWState state;
    TLinePalette palette;
    TPrickingIron iron;
    TExportOptions options;
    TExportResult last;
    QTemporaryDir dir;
};

TEST_F(DxfExportTest, R14LineOnPaletteEntryTwo)
{
    line({1, 2}, {10, 5}, 2);
    const QByteArray b = exportDxf(true);
    ASSERT_EQ(last.count, 1);
    const auto e = entity(b, "LINE");
    EXPECT_EQ(value(e, "100"), QStringLiteral("AcDbEntity"));
    EXPECT_EQ(value(e, "100", 1), QStringLiteral("AcDbLine"));
    // The layer is named after the palette index. Code 62 is absent, which in DXF means that the
    // entity takes its colour from its layer.
    EXPECT_EQ(value(e, "8"), QStringLiteral("2"));
    EXPECT_EQ(value(e, "6"), QStringLiteral("CONTINUOUS"));
    EXPECT_EQ(value(e, "62"), QStringLiteral("<none>"));
    EXPECT_EQ(value(e, "10"), QStringLiteral("1"));
    // The drawing's y grows downwards and that of DXF upwards, so y = 2 is written as -2 and y = 5
    // as -5.
    EXPECT_EQ(value(e, "20"), QStringLiteral("-2"));
    EXPECT_EQ(value(e, "30"), QStringLiteral("0"));
    EXPECT_EQ(value(e, "11"), QStringLiteral("10"));
    EXPECT_EQ(value(e, "21"), QStringLiteral("-5"));
    EXPECT_EQ(value(e, "230"), QStringLiteral("1"));
    EXPECT_EQ(countOf(b, "LAYER"), 2 + 0); // two layer records (the table's own head is "TABLE")
    EXPECT_EQ(countOf(b, "LTYPE"), 1);
    const QString text = QString::fromLatin1(b);
    EXPECT_TRUE(text.contains(QStringLiteral("0\r\nTABLE\r\n2\r\nLAYER\r\n5\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("0\r\nSECTION\r\n2\r\nHEADER\r\n9\r\n$ACADVER\r\n1\r\nAC1014\r\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("0\r\nEOF\r\n")));
    expectReadersAgree(b, 1, 0, 0, 0, 0);
}

TEST_F(DxfExportTest, R12LineFollowsTheFlipOption)
{
    line({1, 2}, {10, 5});
    // The same line is exported twice, and the option alone decides the sign: the end's y = 5
    // becomes -5.000 with it and 5.000 without. R12 numbers carry three fixed decimals, and
    // palette entry 0 becomes Layer1.
    options.dxfInvertY = true;
    QByteArray b = exportDxf(false);
    auto e = entity(b, "LINE");
    EXPECT_EQ(value(e, "8"), QStringLiteral("Layer1"));
    EXPECT_EQ(value(e, "10"), QStringLiteral("1.000"));
    EXPECT_EQ(value(e, "21"), QStringLiteral("-5.000"));
    EXPECT_TRUE(b.startsWith("999\r\nDXF R12 generated by Hidewright CAD v3.0.2.\r\n0\r\nSECTION\r\n"));
    expectReadersAgree(b, 1, 0, 0, 0, 0);
    options.dxfInvertY = false;
    b = exportDxf(false);
    e = entity(b, "LINE");
    EXPECT_EQ(value(e, "21"), QStringLiteral("5.000"));
}

TEST_F(DxfExportTest, CirclesEllipsesAndSplines)
{
    auto c = state.createPath(0);
    // The arguments are full width and height, so 20 by 20 is a circle of radius 10, which must
    // come out as CIRCLE and not as ELLIPSE.
    c->drawEllipsePath(TP{50, 50}, 20, 20);
    add(std::move(c));
    auto wide = state.createPath(0);
    wide->drawEllipsePath(TP{100, 50}, 20, 10);
    add(std::move(wide));
    auto tall = state.createPath(0);
    tall->drawEllipsePath(TP{150, 50}, 10, 20);
    add(std::move(tall));
    auto bz = state.createPath(0);
    bz->drawBezierPath(TP{0, 0}, TP{10, 20}, TP{20, 20}, TP{30, 0});
    add(std::move(bz));

    QByteArray b = exportDxf(true);
    EXPECT_EQ(value(entity(b, "CIRCLE"), "40"), QStringLiteral("10"));
    const auto e1 = entity(b, "ELLIPSE", 0), e2 = entity(b, "ELLIPSE", 1);
    // Code 40 of an ellipse is the minor radius divided by the major one. Both shapes have radii
    // 10 and 5, so both give 0.5 whichever way they lie.
    EXPECT_EQ(value(e1, "40"), QStringLiteral("0.5"));
    EXPECT_EQ(value(e2, "40"), QStringLiteral("0.5"));
    // The major axis lies on the larger radius: along x for the wide one,
    // along y for the tall one.
    EXPECT_EQ(value(e1, "11"), QStringLiteral("10"));
    EXPECT_EQ(value(e1, "21"), QStringLiteral("0"));
    EXPECT_NEAR(value(e2, "11").toDouble(), 0.0, 1e-6);
    // The sign is left open, as an axis end at +10 or -10 describes the same ellipse.
    EXPECT_NEAR(std::fabs(value(e2, "21").toDouble()), 10.0, 1e-6);
    const auto s = entity(b, "SPLINE");
    EXPECT_EQ(value(s, "100", 1), QStringLiteral("AcDbSpline"));
    QStringList knots;
    for (const auto& p : s)
        if (p.first == QLatin1String("40"))
            knots << p.second;
    // Four zeros and four ones clamp the curve at both ends, which makes the spline exactly the
    // one Bezier piece that was drawn.
    EXPECT_EQ(knots.join(QLatin1Char(' ')), QStringLiteral("0 0 0 0 1 1 1 1"));
    // The second code 20 belongs to the second control point, whose y of 20 is mirrored.
    EXPECT_EQ(value(s, "20", 1), QStringLiteral("-20"));
    expectReadersAgree(b, 0, 1, 0, 2, 1);

    b = exportDxf(false);
    EXPECT_EQ(value(entity(b, "CIRCLE"), "40"), QStringLiteral("10.000"));
    EXPECT_GT(countOf(b, "LINE"), 20); // curves as runs of short lines
    // The number of lines depends on how finely the curves are divided, so it is taken from the
    // file, and the readers must find just as many. R12 has neither ELLIPSE nor SPLINE, while the
    // circle stays a CIRCLE.
    expectReadersAgree(b, countOf(b, "LINE"), 1, 0, 0, 0);
}

// The start and end are the expected texts of codes 50 and 51, in degrees.
struct TArcCase {
    float sweep;
    const char* start;
    const char* end;
};

class DxfArcTest : public DxfExportTest, public ::testing::WithParamInterface<TArcCase> {};

TEST_P(DxfArcTest, ArcRunsCounterClockwiseWithTheRequestedSweep)
{
    // With y mirrored, the point (10, 0) lies at 0 degrees and (0, 10) at 270. DXF arcs run
    // counter-clockwise, so a quarter must go from 270 to 0 and three quarters from 0 to 270. A
    // sweep of -90 gives the same arc as 90.
    TDXFR14Writer w;
    w.AddArcCenterTwoPointsAbsSweep(TP{0, 0}, TP{10, 0}, TP{0, 10}, GetParam().sweep, QStringLiteral("0"),
                                    256, TStrokeDash::Solid, 0.00001, 0.0001);
    const QByteArray b = w.toBytes();
    const auto e = entity(b, "ARC");
    EXPECT_EQ(value(e, "40"), QStringLiteral("10"));
    EXPECT_EQ(value(e, "50"), QLatin1String(GetParam().start));
    EXPECT_EQ(value(e, "51"), QLatin1String(GetParam().end));
    expectReadersAgree(b, 0, 0, 1, 0, 0);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, DxfArcTest,
                         ::testing::Values(TArcCase{90, "270", "0"}, TArcCase{270, "0", "270"},
                                           TArcCase{-90, "270", "0"}));

TEST_F(DxfExportTest, DegenerateInputWritesNothing)
{
    TDXFR14Writer w;
    // Each of these calls must be dropped: a radius of zero, arc points that coincide with the
    // centre, a full turn given as an arc, and a null path.
    w.AddEllipse(TP{0, 0}, 0, 5, 0, QStringLiteral("0"), 256);
    w.AddArcCenterTwoPointsAbsSweep(TP{0, 0}, TP{0, 0}, TP{0, 0}, 90, QStringLiteral("0"), 256,
                                    TStrokeDash::Solid, 0.00001, 0.0001);
    w.AddArcCenterTwoPointsAbsSweep(TP{0, 0}, TP{1, 0}, TP{0, 1}, 360, QStringLiteral("0"), 256,
                                    TStrokeDash::Solid, 0.00001, 0.0001);
    w.AddPathData(nullptr, QStringLiteral("0"), 256);
    TPathData broken;
    broken.MoveTo(TP{0, 0});
    broken.LineTo(TP{1, 1});
    // Checked before the path is added, so that the 1 below can come from that path alone. Its
    // single segment counts as an entity and the move does not.
    EXPECT_EQ(w.entityCount(), 0);
    w.AddPathData(&broken, QStringLiteral("0"), 256);
    EXPECT_EQ(w.entityCount(), 1);
}

TEST_F(DxfExportTest, LineTypesOnceAndLayersSortedAsText)
{
    // Entry 10 comes twice on purpose: its layer and the dash line type must still be written
    // once. The solid line on entry 0 brings the total to four.
    for (int pallet : {10, 2, 10}) {
        THW_Path* l = line({float(pallet), 0}, {float(pallet), 10}, pallet);
        l->setDash(TStrokeDash::Dash);
    }
    line({0, 50}, {0, 60}, 0);
    const QByteArray b = exportDxf(true);
    const QString text = QString::fromLatin1(b);
    EXPECT_EQ(countOf(b, "LTYPE"), 2);
    EXPECT_EQ(text.count(QStringLiteral("\r\n2\r\nFMX_DASH\r\n")), 1);
    // The pattern length 0.75 is the dash of 0.5 plus the gap of 0.25, where a negative value
    // stands for a gap. Code 73 gives the two elements.
    EXPECT_TRUE(text.contains(QStringLiteral("FMX_DASH\r\n70\r\n0\r\n3\r\nFMX dash\r\n72\r\n65\r\n73\r\n2\r\n40\r\n0.75\r\n49\r\n0.5\r\n49\r\n-0.25\r\n")))
        << text.toStdString();
    QStringList layers;
    const auto all = pairsOf(b);
    for (size_t i = 0; i + 3 < all.size(); ++i)
        if (all[i].first == QLatin1String("0") && all[i].second == QLatin1String("LAYER"))
            for (size_t j = i + 1; j < all.size() && all[j].first != QLatin1String("0"); ++j)
                if (all[j].first == QLatin1String("2"))
                    layers << all[j].second;
    // The names are ordered character by character, so "10" comes before "2".
    EXPECT_EQ(layers, QStringList({QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("2")}));
    expectReadersAgree(b, 4, 0, 0, 0, 0);
}

TEST_F(DxfExportTest, HandlesAreUniqueAndTheSeedLiesAbove)
{
    for (int i = 0; i < 30; ++i)
        line({float(i), 0}, {float(i), 10}, i % 7);
    const QByteArray b = exportDxf(true);
    QSet<QString> seen;
    qulonglong largest = 0, seed = 0;
    const auto all = pairsOf(b);
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].first == QLatin1String("5")) {
            // The seed in the header uses code 5 as well. It is kept apart, since it is no
            // object's handle and would spoil both the count and the maximum.
            if (i > 0 && all[i - 1].second == QLatin1String("$HANDSEED")) {
                seed = all[i].second.toULongLong(nullptr, 16);
                continue;
            }
            EXPECT_FALSE(seen.contains(all[i].second)) << all[i].second.toStdString();
            seen.insert(all[i].second);
            largest = std::max(largest, all[i].second.toULongLong(nullptr, 16));
        }
    }
    EXPECT_EQ(seen.size(), 30 + 2 + 1 + 7); // entities, 2 tables, records (1 line type, 7 layers)
    // A program that adds objects takes new handles from the seed upwards, so a seed at or below a
    // used handle would lead to duplicates. Handles are hexadecimal and are compared as numbers.
    EXPECT_GT(seed, largest);
    expectReadersAgree(b, 30, 0, 0, 0, 0);
}

TEST_F(DxfExportTest, HolesAsDotsOrAsOutlines)
{
    auto h = state.createPath(36);
    h->createStichPath(TP{20, 20}, false, &iron, 30.0f, 0.0f);
    add(std::move(h));
    options.holesAsDots = true;
    // The radius goes into the circle as it is, 0.5 in R14 and 0.500 in R12, whatever the size of
    // the iron's hole.
    options.dotRadius = 0.5f;
    QByteArray b = exportDxf(true);
    EXPECT_EQ(value(entity(b, "CIRCLE"), "40"), QStringLiteral("0.5"));
    expectReadersAgree(b, 0, 1, 0, 0, 0);
    b = exportDxf(false);
    EXPECT_EQ(value(entity(b, "CIRCLE"), "40"), QStringLiteral("0.500"));
    options.holesAsDots = false;
    b = exportDxf(true);
    EXPECT_EQ(countOf(b, "CIRCLE"), 0);
    EXPECT_GE(countOf(b, "LINE"), 3);
    // How many lines and curves an outline has depends on the iron, so the counts come from the
    // file itself.
    expectReadersAgree(b, countOf(b, "LINE"), 0, 0, 0, countOf(b, "SPLINE"));
    b = exportDxf(false);
    EXPECT_GE(countOf(b, "LINE"), 3);
}

struct TNumberCase {
    double v;
    const char* text;
};

// Needs no drawing or window, as the formatting is a plain function of the number.
class DxfNumberTest : public ::testing::TestWithParam<TNumberCase> {};

TEST_P(DxfNumberTest, FifteenDigitsScientificOnlyBelowOneHundredThousandth)
{
    EXPECT_EQ(formatDxfNumber(GetParam().v), QLatin1String(GetParam().text));
}

// The floats show their stored value at 15 digits, so 12.3f becomes 12.3000001907349. 0.00001 is
// still written plainly, while 0.000001 turns to 1E-6. At the upper end 15 digits fit, but 1e15
// needs 16 and becomes 1E15. 99.99999999999999 has 16 digits and rounds to 100.
INSTANTIATE_TEST_SUITE_P(
    Numbers, DxfNumberTest,
    ::testing::Values(TNumberCase{0, "0"}, TNumberCase{1, "1"}, TNumberCase{-2, "-2"}, TNumberCase{0.75, "0.75"},
                      TNumberCase{double(12.3f), "12.3000001907349"}, TNumberCase{double(0.3f), "0.300000011920929"},
                      TNumberCase{0.00001, "0.00001"}, TNumberCase{0.00005, "0.00005"},
                      TNumberCase{0.000001, "1E-6"}, TNumberCase{6.28318530717959, "6.28318530717959"},
                      TNumberCase{123456789012345.0, "123456789012345"}, TNumberCase{1e15, "1E15"},
                      TNumberCase{99.99999999999999, "100"}));

} // namespace
