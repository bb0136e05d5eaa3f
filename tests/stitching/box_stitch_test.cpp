// The box-stitch helper on an editor without a window: partner holes
// projected from a panel edge onto a gusset edge, and an outline with its
// holes unrolled into a straight stitching line (with the length dialog
// answered through its exec hook).
#include "stitching/box_stitch.h"
#include "stitching/box_stitch_commands.h"

#include "ui/number_box.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "stitching/frm_length_adjust_dialog.h"
#include "model/hole_chains.h"
#include "support/test_editor.h"

#include <QDialog>
#include <QRadioButton>
#include <cmath>

#include <gtest/gtest.h>

namespace {

TPointF P(double x, double y)
{
    return TPointF(x, y);
}

// Colour given to the holes that tests place by hand. It differs from the scheme's hole colour and
// from the two end marks, so a test can tell an untouched hole from a recoloured one.
constexpr TAlphaColor kHoleColor = 0xFF0000A0u;

// Fixture with one pricking iron and the box-stitch commands registered. The builder methods hand
// each shape over to the document and return a raw pointer to it, so these pointers are for use
// only while the shape stays in the document.
struct TBoxEditor : TTestEditor {
    TPrickingIron iron;

    TBoxEditor()
    {
        iron.setBladeType(QStringLiteral("D"));
        iron.setPitch(4.0f);
        // The editor is given a pointer to the member, not an iron of its own, so pitch and blade
        // set above are what the commands see.
        Iron = &iron;
        canvas().Scheme.FColor_StitchingHole = 0xFFFF0000u;
        // Makes actBoxStitch reachable by name through runCommand. It runs once for each fixture,
        // and some tests build several, so registering again has to be harmless.
        registerBoxStitchCommands();
    }
    // The hook is static and outlives the editor. Without this reset an answer installed by one
    // test would still reply to a dialog opened in the next.
    ~TBoxEditor() override { TfrmLengthAdjustDialog::execHook = nullptr; }
    TShapeList& doc() { return state().PathList(); }
    THW_Path* line(double x1, double y1, double x2, double y2)
    {
        auto p = state().createPath(0);
        p->drawLinePath(P(x1, y1), P(x2, y2));
        // The raw pointer has to be taken before the move, because p is empty afterwards.
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
    THW_Path* bezier(TPointF a, TPointF c1, TPointF c2, TPointF b)
    {
        auto p = state().createPath(0);
        p->drawBezierPath(a, c1, c2, b);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
    // Makes an unlinked hole with palette index 36, the index the first test expects to find on
    // the partners too.
    THW_Path* hole(double x, double y)
    {
        auto p = std::make_unique<THW_Path>(36, kHoleColor, 1.0f, TStrokeDash::Dot, state().getNewID());
        p->createStichPath(P(x, y), false, &iron, 0.0f, 0.0f);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
    // Picks the holes of one horizontal edge by their y, with a small tolerance for
    // single-precision centres. The order of getAllHoles is kept, and the projecting tests rely on
    // it when they match partner i with the i-th expected x.
    std::vector<THW_Path*> holesAt(double y)
    {
        std::vector<THW_Path*> out;
        for (THW_Path* h : getAllHoles(doc()))
            if (std::fabs(h->StoredCenter().y - y) < 1e-4)
                out.push_back(h);
        return out;
    }
    // Takes document coordinates. The canvas keeps the last mouse position in screen points, hence
    // the conversion.
    void mouseAt(double x, double y) { canvas().FLastMousePos = canvas().View.realToScreenPt(P(x, y)); }
    // Input for calling projectHolesAcross directly, past the command, which lets a test read the
    // count of unpaired holes. It points into the fixture and must not outlive it.
    TBoxStitchEnv env()
    {
        TBoxStitchEnv v;
        v.State = &state();
        v.Iron = &iron;
        v.HoleColor = canvas().Scheme.FColor_StitchingHole;
        return v;
    }
};

// ---- projecting -----------------------------------------------------------------------

TEST(BoxStitch, SixPanelHolesGetUnlinkedPartnersOppositeOnTheGusset)
{
    TBoxEditor e;
    THW_Path* panel = e.line(0, 0, 30, 0);
    THW_Path* gusset = e.line(30, 5, 0, 5);  // drawn the other way
    // Holes at x = 2.5, 7.5, 12.5, 17.5, 22.5 and 27.5, all within the length of the gusset.
    for (int i = 0; i < 6; ++i)
        e.hole(2.5 + 5 * i, 0);
    panel->setSelected(true);
    gusset->setSelected(true);

    ASSERT_TRUE(runCommand(QStringLiteral("actBoxStitch"), e));
    const std::vector<THW_Path*> partners = e.holesAt(5);
    ASSERT_EQ(partners.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(partners[size_t(i)]->StoredCenter().x, 2.5 + 5 * i, 1e-4);
        // The partner follows the direction of the gusset, not that of the panel: 180 degrees less
        // 90 gives 90.
        EXPECT_NEAR(partners[size_t(i)]->Rotation(), 180.0f - 90.0f, 1e-3);  // the gusset runs leftwards
        // An ID of -1 means no link. Projecting only places the partners and leaves the stitching
        // order open.
        EXPECT_EQ(partners[size_t(i)]->PrevStitchID(), -1);
        EXPECT_EQ(partners[size_t(i)]->NextStitchID(), -1);
        EXPECT_EQ(partners[size_t(i)]->PalletIndex(), 36);
    }
    EXPECT_EQ(e.UndoPushes, 1);

    // A second run finds every place taken.
    ASSERT_TRUE(runCommand(QStringLiteral("actBoxStitch"), e));
    EXPECT_EQ(e.holesAt(5).size(), 6u);
    // Still one, so a run that adds no hole must not leave an empty undo step behind.
    EXPECT_EQ(e.UndoPushes, 1);
}

TEST(BoxStitch, HolesBeyondAShortGussetShareNoPartnerAndAreCounted)
{
    // Beyond the gusset's end the nearest hole pairs at the end; the farther
    // ones would put their partners on top of it and stay unpaired.
    TBoxEditor e;
    THW_Path* panel = e.line(0, 0, 30, 0);
    THW_Path* gusset = e.line(0, 5, 10, 5);
    for (int i = 0; i < 6; ++i)
        e.hole(2.5 + 5 * i, 0);
    panel->setSelected(true);
    gusset->setSelected(true);
    // Starts at a value no count can have, which shows that the call writes the result.
    int unpaired = -1;
    const std::vector<THW_Path*> made = projectHolesAcross(e.env(), {panel, gusset}, &unpaired);
    EXPECT_EQ(made.size(), 3u);
    EXPECT_EQ(unpaired, 3);
    const std::vector<THW_Path*> partners = e.holesAt(5);
    ASSERT_EQ(partners.size(), 3u);
    // The panel holes at 2.5 and 7.5 project straight across. The one at 12.5 is held at the
    // gusset's end, x = 10, and those at 17.5, 22.5 and 27.5 are the three left over.
    const double expected[] = {2.5, 7.5, 10};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(partners[i]->StoredCenter().x, expected[i], 1e-4) << i;

    // A second run makes nothing.
    EXPECT_TRUE(projectHolesAcross(e.env(), {panel, gusset}, &unpaired).empty());
    EXPECT_EQ(e.holesAt(5).size(), 3u);
}

TEST(BoxStitch, NoTwoPartnersLieOnOneSpotWhateverTheHolesOrder)
{
    // A 50 mm panel edge over a 40 mm gusset edge: the hole at x = 30 meets
    // the gusset's end straight across, the five beyond it would meet there
    // too.
    for (const bool reversedOrder : {false, true}) {
        SCOPED_TRACE(reversedOrder);
        TBoxEditor e;
        THW_Path* panel = e.line(0, 10, 50, 10);
        THW_Path* gusset = e.line(-10, 14, 30, 14);
        // Thirteen holes at x = 2, 6, ... 50. Eight of them, 2 to 30, have gusset opposite, and 34
        // to 50 are the five beyond it. In reversed order the hole at 50 comes first, yet it must
        // not take the end away from the one at 30.
        for (int i = 0; i <= 12; ++i)
            e.hole(reversedOrder ? 50 - 4 * i : 2 + 4 * i, 10);
        int unpaired = 0;
        projectHolesAcross(e.env(), {panel, gusset}, &unpaired);
        EXPECT_EQ(unpaired, 5);
        const std::vector<THW_Path*> partners = e.holesAt(14);
        ASSERT_EQ(partners.size(), 8u);
        for (size_t i = 0; i < partners.size(); ++i) {
            EXPECT_LE(partners[i]->StoredCenter().x, 30.0f);
            // Neighbours should be 4 mm apart, so a limit of 2 catches doubled partners without
            // depending on rounding.
            for (size_t j = i + 1; j < partners.size(); ++j)
                EXPECT_GE(calcDistance(partners[i]->StoredCenter(), partners[j]->StoredCenter()), 2.0f);
        }
    }
}

// Coordinates reach about 935 here, where single precision steps by roughly 0.00006 mm. Hole
// centres therefore lie slightly off the edge, and a test for lying on it that is too strict would
// lose some of them.
TEST(BoxStitch, HolesAlongALongSlantedEdgeFarOutAllGetPartnersAndUnroll)
{
    // A 400 mm panel edge at 33 degrees from (600, 600) with 101 holes, and
    // the gusset edge 5 mm beside it.
    TBoxEditor e;
    const double a = 33.0 * M_PI / 180.0;
    // (ux, uy) is the unit vector along the edge and (nx, ny) the same vector turned by 90
    // degrees, used to set the gusset 5 mm aside.
    const double ux = std::cos(a), uy = std::sin(a), nx = -uy, ny = ux;
    THW_Path* panel = e.line(600, 600, 600 + 400 * ux, 600 + 400 * uy);
    THW_Path* gusset = e.line(600 + 5 * nx, 600 + 5 * ny, 600 + 400 * ux + 5 * nx, 600 + 400 * uy + 5 * ny);
    std::vector<THW_Path*> holes;
    for (int i = 0; i <= 100; ++i)
        holes.push_back(e.hole(600 + 4 * i * ux, 600 + 4 * i * uy));

    // Unrolled from the start of the edge, hole i must sit 4 * i mm along it, with none dropped on
    // the way.
    const TUnrolled u = unrollPaths({panel}, panel, false, holes);
    ASSERT_EQ(u.Holes.size(), 101u);
    for (size_t i = 0; i < u.Holes.size(); ++i)
        EXPECT_NEAR(u.Holes[i].Position, 4.0 * double(i), 1e-3) << i;

    panel->setSelected(true);
    gusset->setSelected(true);
    actBoxStitchExecute(e);
    // 101 panel holes and a partner for each.
    EXPECT_EQ(getAllHoles(e.doc()).size(), 202u);
}

TEST(BoxStitch, WithoutATargetNothingIsMade)
{
    TBoxEditor e;
    THW_Path* panel = e.line(0, 0, 30, 0);
    e.hole(5, 0);
    panel->setSelected(true);
    // With a single selected path there is no edge to project onto. The command must return
    // without adding holes or an undo step.
    actBoxStitchExecute(e);
    EXPECT_EQ(getAllHoles(e.doc()).size(), 1u);
    EXPECT_EQ(e.UndoPushes, 0);
    // A start value away from any path end, so the last check can only pass if nearestPathEnd
    // stored its find. An empty list gives false; from (29, 1) the end (30, 0) is nearer than (0,
    // 0).
    TPointF end(7.0f, 7.0f);
    EXPECT_FALSE(nearestPathEnd({}, P(0, 0), end));
    EXPECT_TRUE(nearestPathEnd({panel}, P(29, 1), end));
    EXPECT_EQ(end.x, 30.0f);
}

// ---- unrolling ------------------------------------------------------------------------

struct TRounded {
    // In outline order, each piece starting where the one before ends. The corners have the odd
    // indexes, which the hole loop below relies on.
    std::vector<THW_Path*> pieces;
    std::vector<THW_Path*> sideHoles;  // on the top side, 5 mm apart
    // Summed with calcTotalLength, the same measure the tests apply to the unrolled line, so
    // flattening of the corners does not show up as a difference.
    double length = 0;
};

// A 40 x 30 rectangle with 5 mm rounded corners from (0, 0), holes all round.
TRounded roundedRectangle(TBoxEditor& e)
{
    TRounded r;
    // Handle length for a Bezier curve close to a quarter circle of radius 5: 5 * 0.5523 = 2.7615.
    const double k = 5 * 0.5523;
    r.pieces.push_back(e.line(5, 0, 35, 0));
    r.pieces.push_back(e.bezier(P(35, 0), P(35 + k, 0), P(40, 5 - k), P(40, 5)));
    r.pieces.push_back(e.line(40, 5, 40, 25));
    r.pieces.push_back(e.bezier(P(40, 25), P(40, 25 + k), P(35 + k, 30), P(35, 30)));
    r.pieces.push_back(e.line(35, 30, 5, 30));
    r.pieces.push_back(e.bezier(P(5, 30), P(5 - k, 30), P(0, 25 + k), P(0, 25)));
    r.pieces.push_back(e.line(0, 25, 0, 5));
    r.pieces.push_back(e.bezier(P(0, 5), P(0, 5 - k), P(5 - k, 0), P(5, 0)));
    for (THW_Path* p : r.pieces)
        r.length += p->calcTotalLength();
    for (int i = 0; i < 5; ++i)
        r.sideHoles.push_back(e.hole(10 + 5 * i, 0));
    // Three holes on each of the other sides. With five on the top side and four on the corners
    // that makes 18.
    for (int i = 0; i < 3; ++i) {
        e.hole(40, 10 + 5 * i);
        e.hole(30 - 10 * i, 30);
        e.hole(0, 20 - 5 * i);
    }
    // One on each corner, on a point of its flattened outline.
    for (int i : {1, 3, 5, 7}) {
        // The start of a flattened segment lies on the polyline itself, whereas a point computed
        // on the ideal arc could fall beside its chords.
        const std::vector<TRectF> s = r.pieces[size_t(i)]->getIntervals(false);
        const TRectF& mid = s[s.size() / 2];
        e.hole(mid.Left, mid.Top);
    }
    // Only one piece is selected. The command has to find the other seven through their touching
    // ends.
    r.pieces.front()->setSelected(true);
    return r;
}

struct TUnrollResult {
    THW_Path* line = nullptr;
    std::vector<THW_Path*> holes;  // new, by x
};

// Collects what the command added after the document held `before` shapes. The line stays null if
// none was made, so callers assert it before use.
TUnrollResult unrolled(TBoxEditor& e, size_t before)
{
    TUnrollResult r;
    for (THW_Path* s : e.doc().shapes()) {
        // Works because new shapes go to the end of the list: a lower index means the shape was
        // there before the command.
        if (e.doc().indexOf(s) < int(before))
            continue;
        if (s->kind() == THW_ShapeKind::Line)
            r.line = s;
        else if (isStitchingHole(s))
            r.holes.push_back(s);
    }
    return r;
}

// Installs the reply to the next length dialogs. The button is passed as a pointer to member
// because the dialog does not exist yet; the hook applies it to the instance it is handed.
// Everything is captured by value, since the hook runs after this function has returned.
void answer(QRadioButton* TfrmLengthAdjustDialog::*rb, double length, double ratio, int result)
{
    TfrmLengthAdjustDialog::execHook = [rb, length, ratio, result](TfrmLengthAdjustDialog& d) {
        (d.*rb)->setChecked(true);
        // A length of 0 leaves the dialog's own value in the field.
        if (length > 0)
            d.nbLength->setValue(length);
        d.nbAdjustRate->setValue(ratio);
        return result;
    };
}

TEST(BoxStitchUnroll, ARoundedRectangleBecomesALineAsLongAsItsOutline)
{
    struct Case {
        const char* name;
        QRadioButton* TfrmLengthAdjustDialog::*rb;
        bool useOutlineLength;
        double ratio;
        // Expected line length over outline length. The ratio is a percentage, so -1.5 gives 1 -
        // 0.015 = 0.985.
        double scale;
    } cases[] = {
        {"no compensation", &TfrmLengthAdjustDialog::rbNoAdjustment, false, 0, 1.0},
        {"ratio -1.5", &TfrmLengthAdjustDialog::rbUseRatio, false, -1.5, 0.985},
        {"length = outline", &TfrmLengthAdjustDialog::rbUseLength, true, 0, 1.0},
    };
    for (const Case& c : cases) {
        TBoxEditor e;
        const TRounded r = roundedRectangle(e);
        // Count and bounds must both be taken before the command runs: the first separates old
        // shapes from new ones, and the second would otherwise include the new line.
        const size_t before = size_t(e.doc().Count());
        const TRectF bounds = THWState::calcBoundaryOfPaths(e.doc().shapes());
        e.mouseAt(18, -1);  // nearest the top side, walked from left to right
        answer(c.rb, c.useOutlineLength ? r.length : 0, c.ratio, QDialog::Accepted);
        actExtractAsBoxStitchLineExecute(e);

        const TUnrollResult u = unrolled(e, before);
        ASSERT_NE(u.line, nullptr) << c.name;
        EXPECT_NEAR(u.line->calcTotalLength(), r.length * c.scale, 0.05) << c.name;
        EXPECT_NEAR(u.line->StartPt().y, bounds.Bottom + 10, 1e-3) << c.name;
        EXPECT_NEAR(u.line->StartPt().x, bounds.Left, 1e-3) << c.name;
        // Every hole on the outline has one on the line. Spacing shrinks with the line, so 5 mm on
        // the top side becomes 4.925 mm at a ratio of -1.5.
        ASSERT_EQ(u.holes.size(), 18u) << c.name;
        // The top side's holes come first, 5 mm apart along the outline.
        for (size_t i = 1; i < 5; ++i)
            EXPECT_NEAR(u.holes[i]->StoredCenter().x - u.holes[i - 1]->StoredCenter().x, 5 * c.scale, 1e-3)
                << c.name << " " << i;
        // Centred: as much line before the first hole as after the last.
        const double before0 = u.holes.front()->StoredCenter().x - u.line->StartPt().x;
        const double after = u.line->EndPt().x - u.holes.back()->StoredCenter().x;
        EXPECT_NEAR(before0, after, 1e-3) << c.name;
        EXPECT_EQ(u.holes.front()->Color(), 0xFF90EE90u) << c.name;
        EXPECT_EQ(u.holes.back()->Color(), 0xFFFF0000u) << c.name;
        // The outline hole where the walk begins gets the same green as the first hole on the
        // line. Those two are the only green ones counted below.
        EXPECT_EQ(r.sideHoles.front()->Color(), 0xFF90EE90u) << c.name;
        int green = 0;
        for (THW_Path* h : getAllHoles(e.doc()))
            green += h->Color() == 0xFF90EE90u ? 1 : 0;
        EXPECT_EQ(green, 2) << c.name;
        // The selection moves from the outline to the new line.
        EXPECT_TRUE(u.line->Selected());
        EXPECT_FALSE(r.pieces.front()->Selected());
        EXPECT_EQ(e.UndoPushes, 1) << c.name;
    }
}

TEST(BoxStitchUnroll, CancelChangesNothing)
{
    TBoxEditor e;
    roundedRectangle(e);
    const int before = e.doc().Count();
    answer(&TfrmLengthAdjustDialog::rbNoAdjustment, 0, 0, QDialog::Rejected);
    actExtractAsBoxStitchLineExecute(e);
    EXPECT_EQ(e.doc().Count(), before);
    EXPECT_EQ(e.UndoPushes, 0);
    // Marking the start recolours outline holes, so unchanged colours show that nothing is marked
    // before the dialog is accepted.
    for (THW_Path* h : getAllHoles(e.doc()))
        EXPECT_EQ(h->Color(), kHoleColor);
}

TEST(BoxStitchUnroll, ALineWalkedBackwardsTakesItsHolesInWalkingOrder)
{
    TBoxEditor e;
    THW_Path* l = e.line(0, 0, 30, 0);
    THW_Path* h5 = e.hole(5, 0);
    e.hole(10, 0);
    THW_Path* h20 = e.hole(20, 0);
    // Index 2 is the hole at x = 10, after the line and h5. The holes are passed in ascending x,
    // against the walking direction.
    const TUnrolled u = unrollPaths({l}, l, true, {h5, e.doc()[2], h20});
    ASSERT_EQ(u.Holes.size(), 3u);
    // Walked from the far end, a position is 30 - x: the holes at 20, 10 and 5 come out at 10, 20
    // and 25.
    EXPECT_FLOAT_EQ(u.Holes[0].Position, 10.0f);
    EXPECT_FLOAT_EQ(u.Holes[1].Position, 20.0f);
    EXPECT_FLOAT_EQ(u.Holes[2].Position, 25.0f);
    EXPECT_EQ(u.Holes.front().Source, h20);
    EXPECT_EQ(u.Holes.back().Source, h5);
    EXPECT_FLOAT_EQ(u.Total, 30.0f);
}

// Arguments are the choice, the outline length, the wanted length and the ratio in percent. Length
// gives 50 / 200 = 0.25, and an outline of length 0 falls back to 1.0 where the division would
// fail.
TEST(BoxStitchUnroll, ScaleOfTheThreeChoices)
{
    EXPECT_DOUBLE_EQ(unrollScale(TLengthAdjust::None, 200, 50, -1.5), 1.0);
    EXPECT_DOUBLE_EQ(unrollScale(TLengthAdjust::Ratio, 200, 50, -1.5), 0.985);
    EXPECT_DOUBLE_EQ(unrollScale(TLengthAdjust::Length, 200, 50, -1.5), 0.25);
    EXPECT_DOUBLE_EQ(unrollScale(TLengthAdjust::Length, 0, 50, -1.5), 1.0);
}

}  // namespace
