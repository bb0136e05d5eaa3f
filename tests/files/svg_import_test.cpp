// The SVG import: transforms, elements, the unit factor and the size
// question, duplicates, the two modes, refusals of broken or hostile files
// that leave everything as it was, a sweep over real icon themes, and the
// round trip through the export.
#include "meeting_points_check.h"
#include "files/exchange_commands.h"
#include "files/svg_export.h"
#include "files/svg_import.h"
#include "model/path_composition.h"

#include "ui/prompts.h"
#include "exchange_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/json.h"
#include "model/geometry.h"
#include "model/number_format.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/test_editor.h"
#include "test_support.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <memory>
#include <set>

namespace {


// One transform text with the matrix expected from it. The six numbers stand in SVG order, so a
// point goes to x' = a*x + c*y + e and y' = b*x + d*y + f. Where ok is false they are still
// checked, and are the identity 1, 0, 0, 1, 0, 0.
struct TTransformCase {
    const char* text;
    bool ok;
    double a, b, c, d, e, f;
};

class SvgTransformTest : public ::testing::TestWithParam<TTransformCase> {};

// Checks the return value and the matrix for refused texts as well: a caller may use the six
// numbers without looking at the result, and an unreadable transform then changes nothing.
TEST_P(SvgTransformTest, FormsReadAndRefused)
{
    const TTransformCase& t = GetParam();
    // Left without values on purpose of the check: parseSvgTransform has to write all six, also
    // when it returns false, or the comparisons below would read indeterminate numbers.
    double a, b, c, d, e, f;
    EXPECT_EQ(parseSvgTransform(QLatin1String(t.text), a, b, c, d, e, f), t.ok) << t.text;
    // A tolerance is needed because the angles go through sine, cosine and tangent: the cosine of
    // 90 degrees computed in double is about 6e-17, not 0.
    EXPECT_NEAR(a, t.a, 1e-12) << t.text;
    EXPECT_NEAR(b, t.b, 1e-12) << t.text;
    EXPECT_NEAR(c, t.c, 1e-12) << t.text;
    EXPECT_NEAR(d, t.d, 1e-12) << t.text;
    EXPECT_NEAR(e, t.e, 1e-12) << t.text;
    EXPECT_NEAR(f, t.f, 1e-12) << t.text;
}

// Single forms and their defaults: a missing second number is 0 for translate but repeats the
// first for scale. A rotation about a point moves that point to the origin, turns, and moves back:
// rotate(90, 10, 0) takes (0,0) to (-10,0), then (0,-10), then (10,-10), hence e = 10 and f = -10.
INSTANTIATE_TEST_SUITE_P(
    Forms, SvgTransformTest,
    ::testing::Values(TTransformCase{"matrix(1,2,3,4,5,6)", true, 1, 2, 3, 4, 5, 6},
                      TTransformCase{"matrix(1, 2,  3,4,5,-6.5)", true, 1, 2, 3, 4, 5, -6.5},
                      TTransformCase{"matrix(1 2 3 4 5 6e1)", true, 1, 2, 3, 4, 5, 60},
                      TTransformCase{"translate(10, 20)", true, 1, 0, 0, 1, 10, 20},
                      TTransformCase{"translate(10 20)", true, 1, 0, 0, 1, 10, 20},
                      TTransformCase{"translate(10)", true, 1, 0, 0, 1, 10, 0},
                      TTransformCase{"scale(2,3)", true, 2, 0, 0, 3, 0, 0},
                      TTransformCase{"scale(2)", true, 2, 0, 0, 2, 0, 0},
                      TTransformCase{"skewX(45)", true, 1, 0, 1, 1, 0, 0},
                      TTransformCase{"skewY(45)", true, 1, 1, 0, 1, 0, 0},
                      TTransformCase{"rotate(90)", true, 0, 1, -1, 0, 0, 0},
                      TTransformCase{"rotate(90, 10, 0)", true, 0, 1, -1, 0, 10, -10},
                      TTransformCase{"translate(1,2) scale(2,2)", true, 2, 0, 0, 2, 1, 2},
                      TTransformCase{" translate(1,2)", true, 1, 0, 0, 1, 1, 2},
                      TTransformCase{"translate(+1,2)", true, 1, 0, 0, 1, 1, 2},
                      TTransformCase{"translate(.5,2)", true, 1, 0, 0, 1, 0.5, 2},
                      TTransformCase{"skewN(45)", false, 1, 0, 0, 1, 0, 0},
                      TTransformCase{"rotate(30, 1)", false, 1, 0, 0, 1, 0, 0},
                      TTransformCase{"translate(1,2", false, 1, 0, 0, 1, 0, 0}));

// Lists of transforms, separated by blanks or commas: the rightmost applies first.
INSTANTIATE_TEST_SUITE_P(
    Lists, SvgTransformTest,
    ::testing::Values(
        // Scaled first, then moved.
        TTransformCase{"translate(1,2) scale(2,3)", true, 2, 0, 0, 3, 1, 2},
        // Moved first, then scaled.
        TTransformCase{"scale(2,3),translate(1,2)", true, 2, 0, 0, 3, 2, 6},
        TTransformCase{"translate(-.5.5)", true, 1, 0, 0, 1, -0.5, 0.5},
        TTransformCase{"translate(+1e1 , 2E-1)", true, 1, 0, 0, 1, 10, 0.2},
        TTransformCase{"", true, 1, 0, 0, 1, 0, 0},
        TTransformCase{"  ", true, 1, 0, 0, 1, 0, 0},
        // Not transform lists: the identity.
        TTransformCase{"rotate(30,1)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"translate()", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"translate(1,2,3)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"matrix(1,2,3,4,5)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"matrix(1,2,3,4,5,6,7)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"skewZ(3)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"Translate(1)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"translate(1, ,2)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"translate(1,2),", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"translate(1,2),,scale(2)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{",translate(1)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"translate(1 2", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"scale(1e999)", false, 1, 0, 0, 1, 0, 0},
        TTransformCase{"translate(1px)", false, 1, 0, 0, 1, 0, 0}));

// The number need not come first: text before it is skipped, as in "w=.5", and an exponent belongs
// to it, so "-2.5e1px" is -25. Text without a number gives 0, which a caller can't tell from a
// written 0.
TEST(SvgFirstNumber, UnitsAfterTheNumberAreIgnored)
{
    EXPECT_EQ(firstNumberInText(QStringLiteral("150mm")), 150.0);
    EXPECT_EQ(firstNumberInText(QStringLiteral("  -2.5e1px")), -25.0);
    EXPECT_EQ(firstNumberInText(QStringLiteral("abc")), 0.0);
    EXPECT_EQ(firstNumberInText(QStringLiteral("w=.5")), 0.5);
}

// Gives the tests two ways in. read() runs only the reader on bytes in memory and hands back loose
// shapes; write() followed by importSvg() takes the whole road through prompts, document and undo
// history.
class SvgImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The prompt script and its log are reached through static calls and so outlive a single
        // test. They are cleared here and again in TearDown, so that no answer left in the queue
        // reaches another test.
        TPrompts::clearScript();
        editor.pushUndoSnapshot(); // the first snapshot of the empty document
    }
    void TearDown() override { TPrompts::clearScript(); }
    QString write(const QString& name, const QByteArray& svg)
    {
        // The file lies in the test's own temporary directory, which is removed together with the
        // fixture. A failed write is reported but still returns the path, so the test goes on and
        // fails at the import too.
        const QString p = dir.filePath(name);
        EXPECT_TRUE(writeTestFile(p, svg));
        return p;
    }
    // Reads shapes without the document (no prompts).
    std::vector<std::unique_ptr<THW_Path>> read(const QByteArray& svg, bool split, QString* key = nullptr)
    {
        QBuffer buf;
        // The data has to be set before the buffer is opened, since QBuffer does not accept
        // setData() while it is open.
        buf.setData(svg);
        buf.open(QIODevice::ReadOnly);
        TSvgImportEnv env;
        // The reader works against the editor's state, yet the shapes it returns are not put in
        // the document: they belong to the caller and go when the returned vector goes.
        env.state = &editor.state();
        TSvgReadResult r = readSvgShapes(buf, split, env);
        // Each call replaces the notes of the one before, so a test has to check them before it
        // reads again.
        skipped = r.skipped;
        if (key)
            *key = r.errorKey;
        // The move has to be written out: shapes is a member of r, which a return statement does
        // not move by itself, and a vector of unique_ptr cannot be copied.
        return std::move(r.shapes);
    }
    // The live list of the document, not a copy. The shapes stay owned by the document, so the
    // pointers must not be deleted or kept beyond the editor.
    const std::vector<THW_Path*>& shapes() { return editor.state().PathList().shapes(); }

    TTestEditor editor;
    QTemporaryDir dir;
    // What the last read() left out or ignored, one entry for each reason, with a count and, for
    // transforms, an example of the text.
    std::vector<TSvgSkipped> skipped;
};

// The third line lacks the closing bracket of its transform. It is still drawn, only where its own
// coordinates put it, at (0,50), while the second goes from (0,30) to (10,50).
TEST_F(SvgImportTest, TranslateMovesAndAnUnreadableTransformIsNotedAndIgnored)
{
    auto s = read(R"svg(<svg><line transform="translate(10, 20)" x1="0" y1="0" x2="5" y2="0"/>
                  <line transform="translate(10 20)" x1="0" y1="30" x2="5" y2="30"/>
                  <line transform="translate(10 20" x1="0" y1="50" x2="5" y2="50"/></svg>)svg",
                  true);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[0]->StartPt().exactlyEquals(TP{10, 20}));
    EXPECT_TRUE(s[0]->EndPt().exactlyEquals(TP{15, 20}));
    EXPECT_TRUE(s[1]->StartPt().exactlyEquals(TP{10, 50}));
    EXPECT_TRUE(s[2]->StartPt().exactlyEquals(TP{0, 50}));
    // An ignored transform leaves one note that quotes the text as it stands in the file, so the
    // user can find it.
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].key, QStringLiteral("SVGSkipTransform"));
    EXPECT_EQ(skipped[0].count, 1);
    EXPECT_EQ(skipped[0].example, QStringLiteral("translate(10 20"));
}

// Two limits work together, 256 characters for one text and 1024 for the whole file. A text that
// breaks either is dropped as a whole, never shortened, and reading goes on with the next element.
TEST_F(SvgImportTest, TextsLongerThanTheLimitAreLeftOutAndCounted)
{
    const QByteArray longest(kSvgMaxTextLength, 'W');
    const QByteArray tooLong(kSvgMaxTextLength + 1, 'W');
    auto s = read("<svg><text>" + tooLong + "</text><text>" + longest + "</text><text>" + tooLong +
                      "</text><line x1=\"0\" y1=\"0\" x2=\"5\" y2=\"0\"/></svg>",
                  true);
    // The text at the limit and the line are read; both long texts are not.
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]->kind(), THW_ShapeKind::Text);
    EXPECT_EQ(s[0]->Text().size(), kSvgMaxTextLength);
    EXPECT_EQ(s[1]->kind(), THW_ShapeKind::Line);
    // Both long texts are gathered in one entry with a count of 2, although a text that was read
    // stands between them.
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_EQ(skipped[0].text, QStringLiteral("texts beyond 256 characters each or 1024 in all"));
    EXPECT_EQ(skipped[0].count, 2);

    // Four texts of 256 characters fill the file's share; a fifth is left out.
    QByteArray many = "<svg>";
    for (int i = 0; i < 5; ++i)
        many += "<text>" + longest + "</text>";
    // 4 x 256 = 1024 is exactly the share of the file, so the limit itself is still allowed and
    // only the fifth text falls out.
    EXPECT_EQ(read(many + "</svg>", true).size(), 4u);
    ASSERT_EQ(skipped.size(), 1u);
    // 1 and not 3, because this read() started its notes afresh.
    EXPECT_EQ(skipped[0].count, 1);
}

// skewX(45) adds y times the tangent of 45 degrees to x, so (0,10) becomes (10,10). In the nested
// groups the transform nearest to the line applies first.
TEST_F(SvgImportTest, SkewAndNestedTransformsApplyInnerFirst)
{
    auto s = read(R"svg(<svg><line transform="skewX(45)" x1="0" y1="10" x2="0" y2="20"/>
        <g transform="translate(100,0)"><g transform="scale(2,2)"><line x1="1" y1="1" x2="2" y2="1"/></g></g></svg>)svg",
                  true);
    ASSERT_EQ(s.size(), 2u);
    // Compared with a tolerance, as the tangent is a rounded number; the whole-number results
    // below can be compared exactly.
    EXPECT_NEAR(s[0]->StartPt().x, 10.0, 1e-4);
    EXPECT_NEAR(s[0]->StartPt().y, 10.0, 1e-4);
    // Scaled first (2, 2), then moved: (102, 2).
    EXPECT_TRUE(s[1]->StartPt().exactlyEquals(TP{102, 2}));
    // (2,1) is scaled to (4,2) and then moved to (104,2). The other order would move first and
    // give an x of 204.
    EXPECT_TRUE(s[1]->EndPt().exactlyEquals(TP{104, 2}));
}

TEST_F(SvgImportTest, PolygonsPolylinesAndRects)
{
    auto s = read(R"svg(<svg><polygon points="0,0 10,0 10,10"/></svg>)svg", true);
    // Three corners give three lines, because a polygon is closed by a line back to its first
    // point. The polyline with the same points below stays open and gives two.
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(s[2]->EndPt().exactlyEquals(TP{0, 0}));
    EXPECT_EQ(read(R"svg(<svg><polyline points="0,0 10,0 10,10"/></svg>)svg", true).size(), 2u);
    QString key;
    EXPECT_EQ(read(R"svg(<svg><polyline points="0 0 10 0"/></svg>)svg", true, &key).size(), 0u);
    EXPECT_EQ(key, QStringLiteral("SVGImportNothing"));
    s = read(R"svg(<svg><rect x="1" y="2" width="10" height="5" rx="3"/></svg>)svg", true);
    // The rx has no effect: the rectangle comes as four straight sides with square corners, the
    // last one ending at the corner (1,2) where the first began.
    ASSERT_EQ(s.size(), 4u);
    for (const auto& p : s)
        EXPECT_EQ(p->kind(), THW_ShapeKind::Line);
    EXPECT_TRUE(s[3]->EndPt().exactlyEquals(TP{1, 2}));
}

// A coordinate attribute reads as the number it spells, rounded to 0.0001;
// text that is no number gives the default (0 for a line's ends); a number
// beyond 1e9 or not finite refuses the file.
TEST_F(SvgImportTest, CoordinateAttributesReadAsTheNumberTheySpell)
{
    // One spelling of x1 with either the number it is read as or the key of the refusal; x is not
    // looked at when error is set.
    struct TCase {
        const char* text;
        double x;          // the line's start, when read
        const char* error; // the refusal's key, or nullptr
    };
    // The rows sit on the borders of the rules. 0.00004 rounds to 0 and 0.00006 to 0.0001; 1e9 is
    // still read and 1e10 is refused. 1e999 counts as text that is no number and gives the default
    // 0, whereas the words Infinity and NaN refuse the file.
    const TCase cases[] = {
        {"5", 5, nullptr},          {"+5", 5, nullptr},         {"-2.5", -2.5, nullptr},
        {"1e2", 100, nullptr},      {"2.5E-1", 0.25, nullptr},  {".5", 0.5, nullptr},
        {"5.", 5, nullptr},         {"-0", 0, nullptr},         {"0.00004", 0, nullptr},
        {"0.00006", 0.0001, nullptr}, {"12.345678", 12.3457, nullptr}, {" 7 ", 7, nullptr},
        {"\t-3\n", -3, nullptr},  {"7px", 0, nullptr},        {"--5", 0, nullptr},
        {"+-5", -5, nullptr},       {"1e", 0, nullptr},         {"e5", 0, nullptr},
        {"1.5.5", 0, nullptr},      {"", 0, nullptr},           {"1e999", 0, nullptr},
        {"1e9", 1e9, nullptr},      {"1e10", 0, "SVGImportBadNumber"}, {"-2e9", 0, "SVGImportBadNumber"},
        {"Infinity", 0, "SVGImportBadNumber"}, {"NaN", 0, "SVGImportBadNumber"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        QByteArray text(c.text);
        text.replace("\\t", "\t").replace("\\n", "\n");
        QString key;
        // Only x1 changes from case to case. The other three stay plain numbers, so a refusal or a
        // shift can come from the tested text alone.
        auto s = read("<svg><line x1=\"" + text + "\" y1=\"0\" x2=\"1\" y2=\"1\"/></svg>", true, &key);
        if (c.error) {
            EXPECT_EQ(key, QLatin1String(c.error));
            // A refusal hands back no shapes at all, not those read up to the bad number.
            EXPECT_TRUE(s.empty());
            continue;
        }
        EXPECT_TRUE(key.isEmpty()) << key.toStdString();
        ASSERT_EQ(s.size(), 1u);
        // Shapes hold float coordinates, so the expected double is narrowed the same way first;
        // 12.3457 as a double would not equal its float.
        EXPECT_EQ(s[0]->StartPt().x, float(c.x));
        EXPECT_EQ(s[0]->StartPt().y, 0.0f);
    }
}

// The unit factor is the width in millimetres over the width of the viewBox: 200 / 800 = 0.25. It
// applies after the transforms of the elements.
TEST_F(SvgImportTest, CirclesTakeTransformsAndTheUnitFactor)
{
    auto s = read(R"svg(<svg width="200mm" viewBox="0 0 800 600">
        <g transform="matrix(2,0,0,2,10,0)"><circle cx="5" cy="5" r="4"/></g>
        <line x1="0" y1="0" x2="400" y2="0"/></svg>)svg",
                  true);
    ASSERT_EQ(s.size(), 2u);
    // The matrix scales x and y alike, so the circle can stay an ellipse shape with a centre and a
    // width and need not become a free outline.
    EXPECT_EQ(s[0]->kind(), THW_ShapeKind::Ellipse);
    // Centre (5,5) -> (20,10) by the matrix, then x 0.25.
    EXPECT_NEAR(s[0]->StoredCenter().x, 5.0, 1e-5);
    EXPECT_NEAR(s[0]->StoredCenter().y, 2.5, 1e-5);
    EXPECT_NEAR(s[0]->Width(), 4.0, 1e-5); // r 4 x 2 x 0.25, as a diameter
    // The line lies outside the group, so only the unit factor reaches it: 400 x 0.25 = 100.
    EXPECT_NEAR(s[1]->EndPt().x, 100.0, 1e-5);
    // Without splitting the unit factor stays out of the paths.
    s = read(R"svg(<svg width="200mm" viewBox="0 0 800 600"><line x1="0" y1="0" x2="400" y2="0"/></svg>)svg", false);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0]->kind(), THW_ShapeKind::Other);
    // The line keeps its 400 from the file; with splitting the same line ended at 100.
    EXPECT_NEAR(s[0]->Data().GetBounds().Right, 400.0, 1e-5);
}

// Lines and paths inside defs and clipPath are read like drawn ones. The use element adds nothing,
// so two shapes come out and no third at x = 100.
TEST_F(SvgImportTest, ElementsInsideAnyElementAreReadUseAndRootTransformAreNot)
{
    auto s = read(R"svg(<svg transform="translate(50,50)"><defs><path d="M0,0 L1,0"/></defs>
        <clipPath><line x1="0" y1="5" x2="1" y2="5"/></clipPath><use href="#a" x="100"/></svg>)svg",
                  true);
    ASSERT_EQ(s.size(), 2u);
    // The transform on the svg element itself is not applied; with it the path would start at
    // (50,50).
    EXPECT_TRUE(s[0]->StartPt().exactlyEquals(TP{0, 0}));
}

// Holes drawn over each other: each circle is a shape of its own, with its
// own id and GUID, and in every field the one a circle drawn alone would be.
TEST_F(SvgImportTest, CirclesDrawnAgainAreEachTheShapeACircleDrawnAloneIs)
{
    // Equal circles follow each other inside one group, across groups and after other circles.
    // Between them stand one that differs only in its radius and one whose centre is off by
    // 0.0001, so taking over an earlier circle after too coarse a comparison would show up here.
    const QByteArray svg = "<svg width='20mm' viewBox='0 0 10 10'><circle cx='5' cy='6' r='2'/>"
                           "<g><circle cx='5' cy='6' r='2'/><circle cx='5' cy='6' r='2'/></g>"
                           "<circle cx='5' cy='6' r='2.5'/><circle cx='5.0001' cy='6' r='2'/><circle cx='5' cy='6' r='2'/>"
                           "<circle cx='5' cy='6' r='2'/></svg>";
    for (const bool split : {true, false}) {
        const auto list = read(svg, split);
        ASSERT_EQ(list.size(), 7u);
        // 20 mm over a viewBox width of 10 gives a unit factor of 2, which counts only when the
        // shapes are split.
        const float scale = split ? 2.0f : 1.0f;
        const TPointF centres[] = {{5, 6}, {5, 6}, {5, 6}, {5, 6}, {5.0001f, 6}, {5, 6}, {5, 6}};
        const float widths[] = {4, 4, 4, 5, 4, 4, 4};
        for (size_t i = 0; i < list.size(); ++i) {
            const THW_Path& got = *list[i];
            // The reference shape takes its id, GUID, group and style from the shape under test,
            // so the comparison is about everything else, above all the outline and the numbers
            // derived from it.
            THW_Path alone(got.PalletIndex(), got.Color(), got.Thickness(), got.Dash(), got.ID());
            alone.setGUID(got.GUID());
            const TPointF c(double(centres[i].x) * scale, double(centres[i].y) * scale);
            alone.drawEllipsePath(c, widths[i] * scale, widths[i] * scale);
            alone.setGroupID(got.GroupID());
            // The fields are compared in memory and, in the next check, as the JSON they are
            // written to.
            EXPECT_TRUE(got.sameFieldsAs(alone, true)) << i << (split ? " split" : " whole");
            EXPECT_EQ(writeJson(got.toJson()), writeJson(alone.toJson())) << i;
        }
        // The comparison above copied the ids and GUIDs and so cannot notice repeated ones. A set
        // drops repeats, so equal sizes mean that all are different.
        std::set<int> ids;
        std::set<QString> guids;
        for (const auto& p : list) {
            ids.insert(p->ID());
            guids.insert(guidToString(p->GUID()));
        }
        EXPECT_EQ(ids.size(), list.size());
        EXPECT_EQ(guids.size(), list.size());
        // A change to one leaves the circle it was drawn after as it was.
        const TPathData before = list[1]->Data();
        // Moves the third circle, which equals the second. If the two shared one outline, the
        // second would move along.
        list[2]->Data().Translate(1.0f, 1.0f);
        EXPECT_TRUE(list[1]->Data() == before);
        EXPECT_FALSE(list[2]->Data() == before);
    }
}

// The two lines in the g element share a group id. The line directly under svg gets another one,
// which is above 0 as well.
TEST_F(SvgImportTest, GroupIdsAreSharedByTheChildrenOfOneElement)
{
    auto s = read(R"svg(<svg><g><line x1="0" y1="0" x2="1" y2="0"/><line x1="0" y1="5" x2="1" y2="5"/></g>
        <line x1="0" y1="9" x2="1" y2="9"/></svg>)svg",
                  true);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]->GroupID(), s[1]->GroupID());
    EXPECT_NE(s[0]->GroupID(), s[2]->GroupID());
    EXPECT_GT(s[2]->GroupID(), 0);
}

// The Q has no numbers after it. The whole path is dropped, including the good line M0,0 L10,0
// before the error, and the next element is read as usual.
TEST_F(SvgImportTest, APathThatDoesNotParseIsSkipped)
{
    auto s = read(R"svg(<svg><path d="M0,0 L10,0 Q"/><path d="M0,5 L10,5"/></svg>)svg", true);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_TRUE(s[0]->StartPt().exactlyEquals(TP{0, 5}));
}

// A tspan does not make a second text beside its parent: two text elements give two shapes, the
// second holding the words of its tspan.
TEST_F(SvgImportTest, TextElementsAndTheirTspansBecomeTexts)
{
    auto s = read(R"svg(<svg><text transform="translate(20,30)" x="99">Ab</text><text><tspan>x</tspan></text></svg>)svg",
                  true);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]->kind(), THW_ShapeKind::Text);
    EXPECT_FALSE(s[0]->Data().IsEmpty());
    EXPECT_EQ(s[1]->Text(), QStringLiteral("x"));
}

// Runs the full import. The file holds the same line twice and is 40 wide; the answer is the
// wanted width.
TEST_F(SvgImportTest, SizeQuestionScalesAndAsksAgainForNoNumber)
{
    const QString f = write(QStringLiteral("w.svg"), R"svg(<svg><line x1="0" y1="0" x2="40" y2="0"/>
        <line x1="0" y1="0" x2="40" y2="0"/><line x1="0" y1="10" x2="40" y2="10"/></svg>)svg");
    // Three answers that give no usable width: no number at all, zero, and 1e39, which is beyond
    // the largest float of about 3.4e38. Each makes the question come again until 150mm is
    // accepted, hence the four inputs counted below.
    TPrompts::queueText(QStringLiteral("abc"));
    TPrompts::queueText(QStringLiteral("0"));
    TPrompts::queueText(QStringLiteral("1e39"));
    TPrompts::queueText(QStringLiteral("150mm"));
    const int undoBefore = editor.state().UndoHistory().UndoCount();
    ASSERT_TRUE(importSvg(editor, f, true));
    int inputs = 0;
    for (const TPromptRecord& r : TPrompts::log())
        if (r.kind == TPromptRecord::Kind::Input) {
            ++inputs;
            EXPECT_EQ(r.caption, QStringLiteral("Import Size"));
        }
    EXPECT_EQ(inputs, 4);
    // Two identical lines give one shape.
    ASSERT_EQ(shapes().size(), 2u);
    // 40 wide and 150 wanted means a factor of 3.75. The width is measured on the document and so
    // proves that the scaled shapes are the ones that went in.
    const TRectF b = THWState::calcBoundaryOfPaths(shapes());
    EXPECT_NEAR(double(b.Right) - b.Left, 150.0, 1e-3);
    for (THW_Path* p : shapes())
        EXPECT_TRUE(p->Selected());
    // The whole import is a single step for undo, however many shapes it brings.
    EXPECT_EQ(editor.state().UndoHistory().UndoCount(), undoBefore + 1);
}

// The two lines cross in the middle, yet as free outlines they get no meeting points. The next
// test imports the same drawing split and does get them.
TEST_F(SvgImportTest, WithoutSplittingEachPathIsOneOutlineWithoutMeetingPoints)
{
    const QString f = write(QStringLiteral("o.svg"), R"svg(<svg><line x1="0" y1="0" x2="40" y2="40"/>
        <line x1="0" y1="40" x2="40" y2="0"/></svg>)svg");
    // The drawing is 40 wide already, so this answer keeps its size.
    TPrompts::queueText(QStringLiteral("40"));
    ASSERT_TRUE(importSvg(editor, f, false));
    ASSERT_EQ(shapes().size(), 2u);
    EXPECT_EQ(shapes()[0]->kind(), THW_ShapeKind::Other);
    EXPECT_EQ(editor.state().Intersections().Count(), 0);
}

TEST_F(SvgImportTest, SplitShapesGetTheirMeetingPoints)
{
    const QString f = write(QStringLiteral("x.svg"), R"svg(<svg><line x1="0" y1="0" x2="40" y2="40"/>
        <line x1="0" y1="40" x2="40" y2="0"/></svg>)svg");
    TPrompts::queueText(QStringLiteral("40"));
    ASSERT_TRUE(importSvg(editor, f, true));
    EXPECT_GT(editor.state().Intersections().Count(), 0);
}

// A shape as text with its exact values: a line by its ends, a curve by its
// ends and control points, a free outline by its path points.
QString describeShape(const THW_Path& p)
{
    // Nine significant digits are enough to tell any two floats apart, and the 'g' format writes
    // whole numbers without decimals, so the expected texts can be short, such as 10,0.
    auto pt = [](const TPointF& q) {
        return QString::number(double(q.x), 'g', 9) + QLatin1Char(',') + QString::number(double(q.y), 'g', 9);
    };
    switch (p.kind()) {
    case THW_ShapeKind::Line:
        return QStringLiteral("LINE ") + pt(p.StartPt()) + QLatin1Char(' ') + pt(p.EndPt());
    case THW_ShapeKind::Bezier:
        return QStringLiteral("BEZIER ") + pt(p.StartPt()) + QLatin1Char(' ') + pt(p.BezierCp1()) + QLatin1Char(' ') +
               pt(p.BezierCp2()) + QLatin1Char(' ') + pt(p.EndPt());
    // Each stored point gets its own letter, so one curve shows as three C entries: its two
    // control points and its end.
    case THW_ShapeKind::Other: {
        QString t = QStringLiteral("OTHER");
        for (const TPathPoint& q : p.Data().Points()) {
            const char* k = q.Kind == TPathPointKind::MoveTo   ? " M"
                            : q.Kind == TPathPointKind::LineTo ? " L"
                            : q.Kind == TPathPointKind::CurveTo ? " C"
                                                                : " Z";
            t += QLatin1String(k) + pt(q.Point);
        }
        return t;
    }
    default:
        // A kind not described here still gives a text, so an unexpected shape appears in the
        // failure message with its number.
        return QStringLiteral("kind %1").arg(int(p.kind()));
    }
}

// One SVG element, the mode it is read in and the shapes expected from it.
struct TElementCase {
    const char* name;
    const char* element;
    bool split;
    std::vector<const char*> shapes; // describeShape of each, in order
};

// Split, each segment is a line or a curve of its own; kept, each drawn
// element is one free outline holding all its points.
TEST_F(SvgImportTest, EachElementGivesItsShapesInEitherMode)
{
    // Each element stands here in both modes. Kept as one outline, a polygon returns to its start
    // by an ordinary line, L0,0, whereas a path ended with Z has a closing point of its own that
    // carries the start, Z0,0.
    const std::vector<TElementCase> cases = {
        {"polyline", R"(<polyline points="0,0 10,0 10,10"/>)", true, {"LINE 0,0 10,0", "LINE 10,0 10,10"}},
        {"polyline", R"(<polyline points="0,0 10,0 10,10"/>)", false, {"OTHER M0,0 L10,0 L10,10"}},
        {"polygon",
         R"(<polygon points="0,0 10,0 10,10"/>)",
         true,
         {"LINE 0,0 10,0", "LINE 10,0 10,10", "LINE 10,10 0,0"}},
        {"polygon", R"(<polygon points="0,0 10,0 10,10"/>)", false, {"OTHER M0,0 L10,0 L10,10 L0,0"}},
        // The closing edge of a closed path is a line of its own.
        {"path of lines",
         R"(<path d="M0,0 L10,0 L10,10 Z"/>)",
         true,
         {"LINE 0,0 10,0", "LINE 10,0 10,10", "LINE 10,10 0,0"}},
        {"path of lines", R"(<path d="M0,0 L10,0 L10,10 Z"/>)", false, {"OTHER M0,0 L10,0 L10,10 Z0,0"}},
        {"path with a curve",
         R"(<path d="M0,0 C0,10 10,10 10,0 L20,0"/>)",
         true,
         {"BEZIER 0,0 0,10 10,10 10,0", "LINE 10,0 20,0"}},
        {"path with a curve",
         R"(<path d="M0,0 C0,10 10,10 10,0 L20,0"/>)",
         false,
         {"OTHER M0,0 C0,10 C10,10 C10,0 L20,0"}},
        {"rect",
         R"(<rect x="1" y="2" width="10" height="5"/>)",
         true,
         {"LINE 1,2 11,2", "LINE 11,2 11,7", "LINE 11,7 1,7", "LINE 1,7 1,2"}},
        {"rect", R"(<rect x="1" y="2" width="10" height="5"/>)", false, {"OTHER M1,2 L11,2 L11,7 L1,7 L1,2"}},
    };
    for (const TElementCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.split ? " split" : " kept"));
        // The text has to begin as a QByteArray, as two plain C strings cannot be joined with a
        // plus sign.
        const auto s = read(QByteArray("<svg>") + c.element + "</svg>", c.split);
        QStringList got;
        for (const auto& p : s)
            got << describeShape(*p);
        QStringList want;
        for (const char* w : c.shapes)
            want << QLatin1String(w);
        // The lists are compared as a whole, so a missing, extra or misplaced shape fails as much
        // as a wrong coordinate.
        EXPECT_EQ(got, want);
        // The pieces of one element stay one group.
        for (const auto& p : s)
            EXPECT_EQ(p->GroupID(), s.front()->GroupID());
    }
}

// The meeting points of a split import are those of adding its shapes one by
// one, each meeting the document and the new shapes before it: same pairs,
// same points, same order.
TEST_F(SvgImportTest, SplitImportMeetsAsIfItsShapesCameInOneByOne)
{
    // A line already in the document that the import crosses.
    auto first = editor.state().createPath(0);
    // The drawing is 40 wide and 50 is asked for, a factor of 1.25 about its centre at x = 20. Its
    // sides land at -5 and 45, just where this line ends, so the line meets the import at its ends
    // as well as along its length.
    first->drawLinePath(TPointF(-5, 5), TPointF(45, 5));
    editor.state().PathList().add(std::move(first), editor.state().FActiveLayer);
    const QString f = write(QStringLiteral("m.svg"), R"svg(<svg>
        <polygon points="0,0 40,0 40,40 0,40"/>
        <polyline points="0,20 40,20 20,-5 20,45"/>
        <path d="M0,40 C10,0 30,0 40,40"/></svg>)svg");
    TPrompts::queueText(QStringLiteral("50"));
    ASSERT_TRUE(importSvg(editor, f, true));
    const TShapeList& doc = editor.state().PathList();
    // The line already there, four sides of the polygon, three pieces of the polyline with its
    // four points, and the curve. The order matters below, where the shapes are gone through as
    // they stand in the document.
    ASSERT_EQ(doc.Count(), 1 + 4 + 3 + 1);

    // Rebuilds the meeting points the slow way: the list of shapes grows by one at a time, and
    // each newcomer is met with those up to and including itself.
    TIntersections expected;
    std::vector<THW_Path*> before;
    for (THW_Path* p : doc.shapes()) {
        before.push_back(p);
        addPathIntersectionsOf(doc, before, expected, p);
    }
    const TIntersections& got = editor.state().Intersections();
    // Keeps the comparison below from passing on two empty or nearly empty lists.
    ASSERT_GT(expected.Count(), 10);
    EXPECT_TRUE(sameMeetingPoints(got, expected));
}

// Shapes equal to an earlier one go, whichever way round a line is drawn and
// whatever -0 or 0 it holds; a shape equal to two earlier ones counts twice.
TEST_F(SvgImportTest, DuplicatesGoAndArePairedWithEachEarlierEqual)
{
    THWState& st = editor.state();
    std::vector<std::unique_ptr<THW_Path>> list;
    // These helpers append to the list in the order they are called, and the checks at the end
    // rely on these positions.
    auto line = [&](float x1, float y1, float x2, float y2) {
        auto p = st.createPath(0);
        p->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        list.push_back(std::move(p));
    };
    auto circle = [&](float x, float y, float d) {
        auto p = st.createPath(0);
        p->drawEllipsePath(TPointF(x, y), d, d);
        list.push_back(std::move(p));
    };
    auto outline = [&](const char* d) {
        list.push_back(makeFreeOutline(st, 0, QLatin1String(d), false));
    };
    line(0, 0, 10, 0);       // kept
    line(10, 0, 0, 0);       // the same line the other way round
    line(-0.0f, 0, 10, 0);   // the same again
    line(0, 0, 10, 0.5f);    // another line
    circle(5, 5, 4);         // kept
    circle(5, 5, 6);         // same centre, other size: kept
    circle(5, 5, 4);         // the first circle again
    outline("M0,0 L10,0 L10,10"); // kept
    outline("M0,0 L10,0 L10,10"); // the same outline
    outline("M0,0 L10,0 L10,11"); // another outline
    std::vector<THW_Path*> raw;
    // The plain pointers are noted before the removal, to recognise the survivors afterwards.
    // Those of removed shapes may only be compared, no longer followed.
    for (const auto& p : list)
        raw.push_back(p.get());
    // Counts pairs, not removed shapes. The second line pairs with the first, the third with both
    // before it, and the circle and the outline with one each: 5 pairs, though only 4 of the 10
    // shapes go.
    EXPECT_EQ(removeDuplicateShapes(list), 1 + 2 + 1 + 1);
    std::vector<THW_Path*> kept;
    for (const auto& p : list)
        kept.push_back(p.get());
    // The earliest of equal shapes stays, as the same object, and the order of the rest is kept.
    EXPECT_EQ(kept, (std::vector<THW_Path*>{raw[0], raw[3], raw[4], raw[5], raw[7], raw[9]}));
}

// A single upright line has a width of 0, from which no factor can be worked out for a wanted
// width. The import therefore does not ask and takes the size in the file.
TEST_F(SvgImportTest, NoWidthKeepsTheSizeWithoutAsking)
{
    const QString f = write(QStringLiteral("v.svg"), R"svg(<svg><line x1="5" y1="0" x2="5" y2="40"/></svg>)svg");
    ASSERT_TRUE(importSvg(editor, f, true));
    EXPECT_TRUE(TPrompts::log().empty());
    ASSERT_EQ(shapes().size(), 1u);
    EXPECT_TRUE(shapes()[0]->EndPt().exactlyEquals(TP{5, 40}));
}

TEST_F(SvgImportTest, CancellingTheSizeQuestionImportsNothing)
{
    const QString f = write(QStringLiteral("c.svg"), R"svg(<svg><line x1="0" y1="0" x2="40" y2="0"/></svg>)svg");
    // Noted before the import: after a cancel the counter of ids must stand where it stood, so
    // that the attempt leaves no gap in the numbering.
    const int lastId = editor.state().FLastID;
    const int undo = editor.state().UndoHistory().UndoCount();
    TPrompts::queueCancel();
    EXPECT_FALSE(importSvg(editor, f, true));
    EXPECT_TRUE(shapes().empty());
    EXPECT_EQ(editor.state().FLastID, lastId);
    EXPECT_EQ(editor.state().UndoHistory().UndoCount(), undo);
}

// A file that has to be refused, together with the reason the user should see.
struct TRefusal {
    const char* name;
    QByteArray content; // empty: the fixture of that name
    const char* phrase; // part of the reason shown
};

// Joins the fixture of the import tests with the parameter, so editor, write() and the cleared
// prompts are at hand here as well.
class SvgRefusalTest : public SvgImportTest, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(SvgRefusalTest, EndsWithTheReasonAndLeavesEverythingAlone)
{
    const TRefusal& r = GetParam();
    QString file;
    if (r.content.isEmpty())
        file = fixturePath(QStringLiteral("svg/") + QLatin1String(r.name));
    else
        file = write(QLatin1String(r.name), r.content);
    // One shape already in the document.
    auto keep = editor.state().createPath(0);
    keep->drawLinePath(TP{0, 0}, TP{1, 1});
    editor.state().PathList().add(std::move(keep), 0);
    // Taken after the shape above is in the document, so that later differences can only come from
    // the import.
    const int lastId = editor.state().FLastID;
    const int undo = editor.state().UndoHistory().UndoCount();
    // With an answer waiting, an import that wrongly got as far as the size question would go
    // through and show up as added shapes, instead of ending like a cancelled one.
    TPrompts::queueText(QStringLiteral("100"));
    // A refusal that reads on through the whole file is caught by the test's
    // time-out in CTest.
    EXPECT_FALSE(importSvg(editor, file, true));
    const QStringList messages = TPrompts::messages();
    // Exactly one message, which names the file in the platform's notation and gives the reason.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(file))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QLatin1String(r.phrase))) << messages[0].toStdString();
    EXPECT_EQ(shapes().size(), 1u);
    EXPECT_EQ(editor.state().FLastID, lastId);
    EXPECT_EQ(editor.state().UndoHistory().UndoCount(), undo);
    // The one push is the snapshot from SetUp; a refused import must not add its own, not even one
    // that is taken back later.
    EXPECT_EQ(editor.UndoPushes, 1);
    EXPECT_FALSE(messages[0].contains(QStringLiteral("M0,0 L500,500")));
}

// A line inside the given number of g elements. The svg and the line count as levels too, so the
// nesting is depth + 2.
QByteArray nested(int depth)
{
    QByteArray s = "<svg>";
    for (int i = 0; i < depth; ++i)
        s += "<g>";
    s += "<line x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"/>";
    for (int i = 0; i < depth; ++i)
        s += "</g>";
    return s + "</svg>";
}

// The start of each line moves on by one, so no two are equal and the number of shapes is really
// n. 100001 is one more than the limit allows.
QByteArray manyShapes(int n)
{
    QByteArray s = "<svg>";
    for (int i = 0; i < n; ++i)
        s += "<line x1=\"" + QByteArray::number(i) + "\" y1=\"0\" x2=\"1\" y2=\"1\"/>";
    return s + "</svg>";
}

// An empty content takes the file from the fixtures, any other is written out first. The file with
// the external entity is refused for holding nothing to import, the same reason as for a file with
// only a description.
INSTANTIATE_TEST_SUITE_P(
    Files, SvgRefusalTest,
    ::testing::Values(TRefusal{"malformed.svg", "<svg><line x1='0'></svg>", "not well-formed XML"},
                      TRefusal{"truncated.svg", {}, "not well-formed XML"},
                      TRefusal{"billion_laughs.svg", {}, "entities expand to more text than the file holds"},
                      TRefusal{"external_entity.svg", {}, "nothing that can be imported"},
                      TRefusal{"viewbox.svg", "<svg width='10mm' viewBox='0 0'><line x2='1'/></svg>",
                               "viewBox is not valid"},
                      TRefusal{"viewbox2.svg", "<svg width='10mm' viewBox='0 0 a 5'><line x2='1'/></svg>",
                               "viewBox is not valid"},
                      TRefusal{"deep.svg", nested(100000), "deeper than 256"},
                      TRefusal{"many.svg", manyShapes(100001), "more than 100,000"},
                      TRefusal{"huge_coordinate.svg", {}, "not finite or lies beyond"},
                      TRefusal{"huge_width.svg", {}, "not finite or lies beyond"},
                      TRefusal{"nan.svg", "<svg><circle cx='nan' r='2'/></svg>", "not finite or lies beyond"},
                      TRefusal{"far_path.svg", "<svg><path d='M0,0 L2e9,0'/></svg>", "not finite or lies beyond"},
                      TRefusal{"empty.svg", "<svg><desc>nothing</desc></svg>", "nothing that can be imported"}),
    [](const ::testing::TestParamInfo<TRefusal>& i) {
        // Uses the name up to the first dot as the name of the test, since GoogleTest does not
        // accept dots there. Names must also differ, so the second viewBox file has a number.
        return QString::fromLatin1(i.param.name).section(QLatin1Char('.'), 0, 0).toStdString();
    });

TEST_F(SvgImportTest, DepthOf256IsStillRead)
{
    // 254 groups with the svg around them and the line inside make 256 levels, the deepest still
    // read. The 256 groups below make 258 and are refused.
    EXPECT_EQ(read(nested(254), true).size(), 1u);
    QString key;
    EXPECT_TRUE(read(nested(256), true, &key).empty());
    EXPECT_EQ(key, QStringLiteral("SVGImportTooDeep"));
}

// Exports three shapes from a state of their own, imports the file into the empty editor and looks
// for each original by its ends.
TEST_F(SvgImportTest, RoundTripThroughTheExportKeepsTheEnds)
{
    THWState src;
    auto add = [&](std::unique_ptr<THW_Path> p) { src.PathList().add(std::move(p), 0); };
    auto l1 = src.createPath(0);
    l1->drawLinePath(TP{12.345f, 20.5f}, TP{80.25f, 20.5f});
    add(std::move(l1));
    auto l2 = src.createPath(3);
    l2->drawLinePath(TP{80.25f, 20.5f}, TP{80.25f, 61.125f});
    add(std::move(l2));
    auto bz = src.createPath(5);
    bz->drawBezierPath(TP{20, 70}, TP{30, 90}, TP{50, 90}, TP{60, 70});
    add(std::move(bz));
    // Copies only the pointers. The shapes belong to src, which has to live until the comparison
    // at the end.
    const std::vector<THW_Path*> originals = src.PathList().shapes();
    const TRectF box = THWState::calcBoundaryOfPaths(originals);
    // From 12.345 to 80.25, thus 67.905; the curve lies within these bounds.
    const double width = double(box.Right) - box.Left;

    TExportOptions o;
    const QString f = dir.filePath(QStringLiteral("round.svg"));
    QString error;
    ASSERT_EQ(exportAsSvgOrDxf(src.PathList(), nullptr, o, TExportFormat::SVG, f, &error), 3);
    // Answering with the width of the originals brings the drawing back to its own size, whatever
    // size the file is read in.
    TPrompts::queueText(formatPlainNumber(width));
    ASSERT_TRUE(importSvg(editor, f, true));
    ASSERT_EQ(shapes().size(), 3u);
    // The import scales about the box centre; the drawing lands where it was.
    for (const THW_Path* o : originals) {
        // Looked up by position instead of by index, so the order of the imported shapes does not
        // matter, but start must match start and end must match end. The 0.01 allows for the
        // rounding of numbers written as text.
        bool found = false;
        for (const THW_Path* p : shapes())
            if (calcDistance(p->StartPt(), o->StartPt()) < 0.01f && calcDistance(p->EndPt(), o->EndPt()) < 0.01f)
                found = true;
        EXPECT_TRUE(found) << o->kindText().toStdString() << " " << o->StartPt().x << "," << o->StartPt().y;
    }
}

// Takes whatever icons the machine has installed, so it cannot expect certain shapes. It checks
// that each file either gives at least one shape or is refused with a message and an empty
// document.
TEST_F(SvgImportTest, IconThemesImportOrRefuseCleanly)
{
    QStringList files;
    for (const char* root : {"/usr/share/icons/Adwaita", "/usr/share/icons/Tango"}) {
        QDirIterator it(QLatin1String(root), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // Without this the count at the end, 0 imported against 0 files, would fail on a machine that
    // has no such themes.
    if (files.isEmpty()) {
        GTEST_SKIP() << "no icon themes installed";
    }
    int imported = 0, refused = 0;
    for (const QString& f : files) {
        for (bool split : {true, false}) {
            // A fresh editor for each run, so that the shapes found belong to this file and mode
            // alone.
            TTestEditor e;
            // An icon without a width leaves its answer unused, and the log still holds the
            // messages of the run before; both have to go.
            TPrompts::clearScript();
            TPrompts::queueText(QStringLiteral("100"));
            const bool ok = importSvg(e, f, split);
            if (ok) {
                EXPECT_GE(e.state().PathList().shapes().size(), 1u) << f.toStdString();
                ++imported;
            } else {
                // Only the clean message; a cancelled size question cannot happen with the answer queued.
                bool message = false;
                for (const TPromptRecord& r : TPrompts::log())
                    if (r.kind == TPromptRecord::Kind::Message && r.text.contains(QDir::toNativeSeparators(f)))
                        message = true;
                EXPECT_TRUE(message) << f.toStdString();
                EXPECT_TRUE(e.state().PathList().shapes().empty());
                ++refused;
            }
        }
    }
    // Each file is tried twice: of 100 files, more than 100 of the 200 runs have to succeed.
    EXPECT_GT(imported, files.size()); // most icons give shapes in both modes
    // Puts both counts in the XML report of the test run, where a shift can be seen even while the
    // test passes.
    RecordProperty("imported", imported);
    RecordProperty("refused", refused);
}

} // namespace
