/*
 * Checks a table of 40 line types that gives shapes their colour, thickness, dash and visibility.
 * The tests build a fresh palette and plain shapes, call one operation and read back both the
 * palette entry and the shapes it touched. The palette holds no list of shapes: callers hand in
 * raw pointers, and the entry governing a shape is worked out again from its kind, index, colour
 * and dash. Colour also depends on the background mode, which is read when an entry is selected
 * and not when the colour is asked for, so the order of those two calls matters.
 */
#include "model/line_palette.h"

#include "model/hw_path.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The static counter gives the shapes of the whole run different IDs, starting at 1. A mandala ID
// of 0 stands for a shape outside any mandala, which is why the restyling test gets no mandala
// call for its plain lines.
std::unique_ptr<THW_Path> shape(THW_ShapeKind type, int pallet, TAlphaColor color,
                                TStrokeDash dash = TStrokeDash::Solid, bool selected = false, int mandala = 0)
{
    static int id = 0;
    auto s = std::make_unique<THW_Path>(pallet, color, 1.0f, dash, ++id);
    s->setKind(type);
    s->SetSelected(selected);
    s->setMandalaID(mandala);
    return s;
}

// The pointers are borrowed: the vector passed in keeps ownership and must outlive the result.
// That is why the tests build the shapes first and take the raw list once the last one is in.
std::vector<THW_Path*> raw(const std::vector<std::unique_ptr<THW_Path>>& v)
{
    std::vector<THW_Path*> out;
    for (const auto& s : v)
        out.push_back(s.get());
    return out;
}

} // namespace

TEST(LinePalette, DefaultTable)
{
    TLinePalette p;
    // Fatal on purpose, because the rows below reach up to index 39 and would otherwise read past
    // a shorter table.
    ASSERT_EQ(p.count(), 40);
    struct Row {
        int idx;
        TAlphaColor black, white;
        float thickness;
        TStrokeDash dash;
    } rows[] = {
        {0, 0xFF00FFFF, 0xFF00008B, 1.5f, TStrokeDash::Solid},
        {2, 0xFFFFFFFF, 0xFF000000, 1.2f, TStrokeDash::Solid},
        {3, 0xFFFFFF00, 0xFFBDB76B, 1.1f, TStrokeDash::Dash},
        {4, 0xFFEE82EE, 0xFF9400D3, 1.5f, TStrokeDash::Dot},
        {5, 0xFF808080, 0xFFA9A9A9, 1.8f, TStrokeDash::DashDot},
        {6, 0xFF808080, 0xFFA9A9A9, 1.8f, TStrokeDash::DashDotDot},
        {9, 0xFFFFC0CB, 0xFF8B008B, 1.5f, TStrokeDash::Dash},
        {10, 0xFFFF0000, 0xFFFF0000, 1.5f, TStrokeDash::Solid},
        {23, 0xFF777777, 0xFF777777, 1.5f, TStrokeDash::Solid},
        {35, 0xFFBBBBBB, 0xFFBBBBBB, 1.5f, TStrokeDash::Solid},
        {36, 0xFFFFFFFF, 0xFFD2691E, 1.0f, TStrokeDash::Dot},
        {37, 0xFFEE82EE, 0xFFEE82EE, 1.5f, TStrokeDash::Dash},
        {38, 0xFFFFFFFF, 0xFF000000, 2.0f, TStrokeDash::Solid},
        {39, 0xFFFF00FF, 0xFFFF40FF, 1.5f, TStrokeDash::Solid},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.idx);
        const TDrawPallet* e = p.at(r.idx);
        EXPECT_EQ(e->Color_BlackMode(), r.black);
        EXPECT_EQ(e->Color_WhiteMode(), r.white);
        // Exact comparison of floats works here because the value is only stored and never
        // calculated: 1.1f is the same nearest float on both sides.
        EXPECT_EQ(e->Thickness(), r.thickness);
        EXPECT_EQ(e->Dash(), r.dash);
        EXPECT_TRUE(e->IsVisible());
        EXPECT_FALSE(e->IgnoreInPrinting());
    }
    // A new palette is ready for drawing without any call: entry 0 is selected and the current
    // values are taken from it in black mode, so the colour is 0xFF00FFFF and not its white-mode
    // partner 0xFF00008B.
    EXPECT_EQ(p.getSelectedPalletIndex(), 0);
    EXPECT_EQ(p.currentColor(), 0xFF00FFFFu);
    EXPECT_EQ(p.currentThickness(), 1.5f);
    EXPECT_EQ(p.currentDash(), TStrokeDash::Solid);
}

TEST(LinePalette, DefaultsRewriteOnlyTheirDashes)
{
    // Four changes are made so that one applyDefaults shows the different rules. Colours return to
    // the table (entry 1 goes from 0xFF123456 back to 0xFF00FF00), a dash returns only where the
    // table names one (entry 3 does, entry 1 does not), and visibility is left as the user set it.
    TLinePalette p;
    p.at(1)->setDash(TStrokeDash::DashDot);
    p.at(3)->setDash(TStrokeDash::Solid);
    p.at(1)->setIsVisible(false);
    p.at(1)->setColor_BlackMode(0xFF123456);
    p.applyDefaults();
    EXPECT_EQ(p.at(1)->Dash(), TStrokeDash::DashDot); // no dash in the table
    EXPECT_EQ(p.at(3)->Dash(), TStrokeDash::Dash);
    EXPECT_EQ(p.at(1)->Color_BlackMode(), 0xFF00FF00u);
    EXPECT_FALSE(p.at(1)->IsVisible());
}

TEST(LinePalette, SelectSetsCurrentLineTypeForTheBackground)
{
    TLinePalette p;
    // The mode must be set before the selection, since selectPallet copies the colour for the mode
    // in force at that moment. Entry 8 gives 0xFFE9967A on white and 0xFFA52A2A on black.
    p.setBlackBackgroundMode(false);
    p.selectPallet(p.at(8));
    EXPECT_EQ(p.getSelectedPalletIndex(), 8);
    EXPECT_EQ(p.currentColor(), 0xFFE9967Au);
    EXPECT_EQ(p.currentThickness(), 1.8f);
    EXPECT_EQ(p.currentDash(), TStrokeDash::Dash);
    EXPECT_EQ(p.selectedPalette(), p.at(8));
    // Entry 0 starts out selected, so a sum of 1 also proves that selecting entry 8 cleared the
    // earlier mark.
    int selected = 0;
    for (int i = 0; i < 40; ++i)
        selected += p.at(i)->IsSelected() ? 1 : 0;
    EXPECT_EQ(selected, 1);
    // Switching the background keeps the colour taken at selection time.
    p.setBlackBackgroundMode(true);
    EXPECT_EQ(p.currentColor(), 0xFFE9967Au);
    // This is the step that brings the current colour in line with a changed background; a caller
    // that only switches the mode goes on drawing with the old colour.
    p.refreshCurrentFromSelected();
    EXPECT_EQ(p.currentColor(), 0xFFA52A2Au);
}

TEST(LinePalette, EntryOfAPath)
{
    // The cases follow the order of the lookup: a stitch hole takes entry 36 whatever its index,
    // then an index from 0 to 39 wins over the colour, then colour and dash together, then the
    // first entry with the colour. For example 0xFF808080 belongs to entries 5 and 6; DashDotDot
    // picks 6, while Solid fits neither and falls back to 5.
    TLinePalette p;
    struct Case {
        THW_ShapeKind type;
        int pallet;
        TAlphaColor color;
        TStrokeDash dash;
        int expected; // -1: none
    } cases[] = {
        {THW_ShapeKind::StitchHole, 5, 0xFF123456, TStrokeDash::Solid, 36},  // holes always 36
        {THW_ShapeKind::StitchHole, -1, 0xFF123456, TStrokeDash::Solid, 36},
        {THW_ShapeKind::Line, 0, 0xFF123456, TStrokeDash::Solid, 0},  // 0 is a valid index
        {THW_ShapeKind::Line, 39, 0xFF123456, TStrokeDash::Solid, 39},
        {THW_ShapeKind::Line, -1, 0xFF808080, TStrokeDash::DashDotDot, 6},  // colour and dash
        {THW_ShapeKind::Line, -1, 0xFF808080, TStrokeDash::Solid, 5},       // colour alone: first match
        {THW_ShapeKind::Line, 40, 0xFFFFFF00, TStrokeDash::Dash, 3},        // out of range: by colour
        {THW_ShapeKind::Arc, -7, 0xFF123456, TStrokeDash::Solid, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shapeKindText(c.type).toStdString() + " " + std::to_string(c.pallet));
        auto s = shape(c.type, c.pallet, c.color, c.dash);
        EXPECT_EQ(p.indexOf(p.getPalletOfPath(s.get())), c.expected);
        // Holds for the last case too: a shape that no entry governs cannot be hidden through the
        // palette and counts as visible.
        EXPECT_TRUE(p.isPathVisible(s.get()));
    }
    EXPECT_EQ(p.getPalletOfPath(nullptr), nullptr);
}

TEST(LinePalette, HidingUnselectsEveryShapeTheEntryGoverns)
{
    TLinePalette p;
    // The second line has no index and reaches entry 0 by its colour, and the hole carries index 0
    // but obeys entry 36. Comparing stored indexes alone would therefore miss the one and wrongly
    // unselect the other.
    std::vector<std::unique_ptr<THW_Path>> doc;
    doc.push_back(shape(THW_ShapeKind::Line, 0, 0xFF00FFFF, TStrokeDash::Solid, true));
    doc.push_back(shape(THW_ShapeKind::Line, -1, 0xFF00FFFF, TStrokeDash::Solid, true));  // entry 0 by colour
    doc.push_back(shape(THW_ShapeKind::Line, 1, 0xFF00FF00, TStrokeDash::Solid, true));
    doc.push_back(shape(THW_ShapeKind::StitchHole, 0, 0xFFFFFFFF, TStrokeDash::Dot, true));  // governed by 36
    const auto shapes = raw(doc);

    // The return value is the visibility after the toggle, so false means the entry has just been
    // hidden.
    EXPECT_FALSE(p.togglePalletVisibility(p.at(0), shapes));
    EXPECT_FALSE(doc[0]->Selected());
    EXPECT_FALSE(doc[1]->Selected());
    EXPECT_TRUE(doc[2]->Selected());
    EXPECT_TRUE(doc[3]->Selected());
    EXPECT_FALSE(p.isPathVisible(doc[0].get()));
    EXPECT_FALSE(p.isPathVisible(doc[1].get()));
    EXPECT_TRUE(p.isPathVisible(doc[3].get()));

    EXPECT_FALSE(p.togglePalletVisibility(p.at(kStitchingHolePallet), shapes));
    EXPECT_FALSE(doc[3]->Selected());
    EXPECT_FALSE(p.isPathVisible(doc[3].get()));

    // Showing again selects nothing.
    EXPECT_TRUE(p.togglePalletVisibility(p.at(0), shapes));
    EXPECT_FALSE(doc[0]->Selected());
    EXPECT_TRUE(p.isPathVisible(doc[0].get()));

    // Entry 5 is selected first so that the return to entry 0 can be seen: showing all entries
    // also resets the selected line type.
    p.selectPallet(p.at(5));
    p.setAllPalletsVisible(true);
    EXPECT_TRUE(p.at(kStitchingHolePallet)->IsVisible());
    EXPECT_EQ(p.getSelectedPalletIndex(), 0);
}

TEST(LinePalette, RestyleSelectedSkipsHolesAndUpdatesEachMandalaOnce)
{
    TLinePalette p;
    std::vector<std::unique_ptr<THW_Path>> doc;
    doc.push_back(shape(THW_ShapeKind::Line, 0, 0xFF00FFFF, TStrokeDash::Solid, true));
    doc.push_back(shape(THW_ShapeKind::Line, 0, 0xFF00FFFF, TStrokeDash::Solid, false));
    doc.push_back(shape(THW_ShapeKind::StitchHole, 36, 0xFFFFFFFF, TStrokeDash::Dot, true));
    doc.push_back(shape(THW_ShapeKind::Arc, 2, 0xFFFFFFFF, TStrokeDash::Solid, true, 7));
    doc.push_back(shape(THW_ShapeKind::Arc, 2, 0xFFFFFFFF, TStrokeDash::Solid, true, 7));
    doc.push_back(shape(THW_ShapeKind::Arc, 2, 0xFFFFFFFF, TStrokeDash::Solid, true, 9));
    int mandalaCalls = 0;
    // The callback here only counts and refreshes nothing. Mandala 7 has two selected members: the
    // first is restyled and reported, the second is passed over and keeps index 2. With mandala 9
    // that makes two calls.
    const bool changed = p.restyleSelected(p.at(3), raw(doc), [&](THW_Path*) { ++mandalaCalls; });
    EXPECT_TRUE(changed);
    EXPECT_EQ(mandalaCalls, 2);
    EXPECT_EQ(doc[0]->PalletIndex(), 3);
    EXPECT_EQ(doc[0]->Color(), 0xFFFFFF00u);
    EXPECT_EQ(doc[0]->Thickness(), 1.1f);
    EXPECT_EQ(doc[0]->Dash(), TStrokeDash::Dash);
    EXPECT_EQ(doc[1]->PalletIndex(), 0);
    EXPECT_EQ(doc[2]->PalletIndex(), 36);
    EXPECT_EQ(doc[2]->Dash(), TStrokeDash::Dot);
    EXPECT_EQ(doc[3]->PalletIndex(), 3);
    EXPECT_EQ(doc[4]->PalletIndex(), 2); // its copy is refreshed by the mandala update
    EXPECT_EQ(doc[5]->PalletIndex(), 3);

    // The line is not selected and the selected shape is a hole, so nothing can be restyled and
    // the result is false. The call also shows that the callback may be left out.
    std::vector<std::unique_ptr<THW_Path>> none;
    none.push_back(shape(THW_ShapeKind::Line, 0, 0xFF00FFFF));
    none.push_back(shape(THW_ShapeKind::StitchHole, 36, 0xFFFFFFFF, TStrokeDash::Dot, true));
    EXPECT_FALSE(p.restyleSelected(p.at(3), raw(none)));
}

TEST(LinePalette, PopupSelectionCommands)
{
    TLinePalette p;
    std::vector<std::unique_ptr<THW_Path>> doc;
    doc.push_back(shape(THW_ShapeKind::Line, 4, 0, TStrokeDash::Solid, false));
    doc.push_back(shape(THW_ShapeKind::Line, 4, 0, TStrokeDash::Solid, false));
    doc.push_back(shape(THW_ShapeKind::Line, 5, 0, TStrokeDash::Solid, true));
    const auto shapes = raw(doc);
    // Selecting adds to the selection, so the line of entry 5 stays selected until unselectOthers
    // drops it. The colour 0 plays no part, as a valid index decides first.
    p.selectAllOf(p.at(4), shapes);
    EXPECT_TRUE(doc[0]->Selected() && doc[1]->Selected() && doc[2]->Selected());
    p.unselectOthers(p.at(4), shapes);
    EXPECT_TRUE(doc[0]->Selected() && doc[1]->Selected());
    EXPECT_FALSE(doc[2]->Selected());
    p.unselectLineType(p.at(4), shapes);
    EXPECT_FALSE(doc[0]->Selected() || doc[1]->Selected());
}

TEST(LinePalette, SwatchPainting)
{
    TLinePalette p;
    QImage img(40, 15, QImage::Format_ARGB32);
    // The swatch gets its selected and hidden state from the entry itself, so changes made to the
    // palette between two calls show in the next painting.
    auto paint = [&](int idx, bool black) {
        img.fill(Qt::green);
        QPainter painter(&img);
        TLinePalette::paintSwatch(painter, img.rect(), *p.at(idx), black, 1.0f);
    };
    // Selected entry 0 on black: red frame, cyan line across the middle.
    paint(0, true);
    EXPECT_EQ(QColor(img.pixel(20, 0)).red(), 255);
    EXPECT_EQ(img.pixel(20, 7), 0xFF00FFFFu);
    EXPECT_EQ(img.pixel(20, 3), 0xFF000000u);
    // Unselected entry 2 on white: black line, white background, no frame.
    p.setBlackBackgroundMode(false);
    paint(2, false);
    // Row 7 is the middle of the 15 rows, where the line runs; row 0 would hold the frame of a
    // selected entry, and here it must have the background's white.
    EXPECT_EQ(img.pixel(20, 7), 0xFF000000u);
    EXPECT_EQ(img.pixel(20, 1), 0xFFFFFFFFu);
    EXPECT_EQ(img.pixel(20, 0), 0xFFFFFFFFu);
    // Hidden entry on black: white diagonals through the corners.
    p.setBlackBackgroundMode(true);
    p.at(2)->setIsVisible(false);
    // Red on black has no green in it, so the green measured next belongs to the white diagonals.
    // In a 40 by 15 swatch they pass near x = 3 and x = 36 on row 1.
    p.at(2)->setColor_BlackMode(0xFFFF0000);
    paint(2, true);
    EXPECT_GT(QColor(img.pixel(3, 1)).green(), 100);
    EXPECT_GT(QColor(img.pixel(36, 1)).green(), 100);
}
