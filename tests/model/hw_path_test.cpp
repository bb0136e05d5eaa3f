#include "model/hw_path.h"
#include "model/memory_release.h"
#include "model/pricking_iron.h"
#include "model/shape_change_log.h"
#include "model/shape_index.h"
#include "model/shared_copies.h"

#include <QRegularExpression>

#include "sanitizer_build.h"
#include "support/process_status.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <utility>
#include <set>
#include <string>
#include <vector>
#include <memory>

namespace {

std::unique_ptr<THW_Path> newShape(int id = 7)
{
    return std::make_unique<THW_Path>(3, 0xFF112233u, 0.5f, TStrokeDash::Dash, id);
}

// `count` short upright lines, ids 1 up, and the list of them to copy from.
struct TLines {
    std::vector<std::unique_ptr<THW_Path>> shapes;
    std::vector<const THW_Path*> sources;
};

TLines newLines(int count)
{
    TLines out;
    for (int i = 0; i < count; ++i) {
        auto p = newShape(i + 1);
        p->drawLinePath(TPointF(float(i), 2.0f), TPointF(float(i) + 0.5f, 9.0f));
        out.sources.push_back(p.get());
        out.shapes.push_back(std::move(p));
    }
    return out;
}

}  // namespace

TEST(HWPathRecord, NewShapeHasTheDefaults)
{
    auto p = newShape();
    EXPECT_EQ(p->kind(), THW_ShapeKind::Other);
    EXPECT_TRUE(p->Data().IsEmpty());
    EXPECT_FALSE(p->GUID().isNull());
    EXPECT_NE(p->GUID(), newShape()->GUID());
    EXPECT_EQ(p->ThreadColor(), 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(p->Opacity(), 0.5f);
    EXPECT_FLOAT_EQ(p->TextStretch(), 1.0f);
    EXPECT_FLOAT_EQ(p->FontSize(), 10.0f);
    EXPECT_EQ(p->FontFamily(), QStringLiteral("Meiryo UI"));
    EXPECT_FLOAT_EQ(p->ArrowLen(), 1.0f);
    EXPECT_TRUE(p->CatalogScale().exactlyEquals(TPointF(1.0f, 1.0f)));
    EXPECT_EQ(p->PrevStitchID(), -1);
    EXPECT_EQ(p->NextStitchID(), -1);
    EXPECT_TRUE(p->CatalogGUID().isNull());
    EXPECT_EQ(p->PrickingIron(), nullptr);
    EXPECT_EQ(p->Temp_OnPath(), nullptr);
    // The constructor's arguments.
    EXPECT_EQ(p->PalletIndex(), 3);
    EXPECT_EQ(p->Color(), 0xFF112233u);
    EXPECT_FLOAT_EQ(p->Thickness(), 0.5f);
    EXPECT_EQ(p->Dash(), TStrokeDash::Dash);
    EXPECT_EQ(p->ID(), 7);
    // Everything else starts empty.
    EXPECT_EQ(p->GroupID(), 0);
    EXPECT_EQ(p->LayerID(), 0);
    EXPECT_FLOAT_EQ(p->Rotation(), 0.0f);
    EXPECT_FALSE(p->Selected());
    EXPECT_TRUE(p->StitchType().isEmpty());
    EXPECT_FLOAT_EQ(p->TextRadius(), 0.0f);
}

// Many shapes at once (more than one fetch of random bits): each identity is
// its own, of version 4 and the DCE variant, written in the 8-4-4-4-12 form,
// and every one of its 122 random bits is set in about half of them.
TEST(HWPathRecord, NewShapesHaveDistinctRandomVersionFourIdentities)
{
    constexpr int kShapes = 3000;
    std::set<QString> seen;
    std::array<int, 128> ones{};
    for (int i = 0; i < kShapes; ++i) {
        const TGUID g = newShape(i)->GUID();
        ASSERT_EQ(g.version(), QUuid::Random);
        ASSERT_EQ(g.variant(), QUuid::DCE);
        const QString text = guidToString(g);
        ASSERT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$"))
                        .match(text)
                        .hasMatch())
            << text.toStdString();
        ASSERT_TRUE(seen.insert(text).second) << text.toStdString();
        const QByteArray bytes = g.toRfc4122();
        for (int bit = 0; bit < 128; ++bit)
            ones[bit] += (static_cast<unsigned char>(bytes[bit / 8]) >> (7 - bit % 8)) & 1;
    }
    for (int bit = 0; bit < 128; ++bit) {
        // The version (bits 48-51) and variant (bits 64-65) are fixed.
        if ((bit >= 48 && bit < 52) || bit == 64 || bit == 65)
            continue;
        EXPECT_GT(ones[bit], kShapes * 4 / 10) << "bit " << bit;
        EXPECT_LT(ones[bit], kShapes * 6 / 10) << "bit " << bit;
    }
}

TEST(HWPathRecord, CopyKeepsIdentityAndIronButResetsArrowLength)
{
    auto p = newShape(42);
    p->drawLinePath(TPointF(1.0f, 2.0f), TPointF(5.0f, 9.0f));
    p->setArrowLen(3.5f);
    p->setClickedPathIndex(4);
    p->setExportStrokeDashToSVG(true);
    p->setIsManuallyClicked(true);
    p->setTemp_HasStichingHole(true);
    p->setTemp_OnPath(p.get());
    p->setOpacity(0.8f);
    p->setThreadColor(0xFF00FF00u);
    p->setName(QStringLiteral("strap"));
    p->setGroupID(5);
    p->setLayerID(2);
    p->setCatalogScale(TPointF(2.0f, 3.0f));
    p->setCatalogGUID(newGuid());
    p->setMandalaCenter(TPointF(4.0f, 4.0f));
    p->setPrevStitchID(11);
    p->setSelected(true);

    auto c = p->createCopy();
    EXPECT_EQ(c->ID(), 42);
    EXPECT_EQ(c->GUID(), p->GUID());
    EXPECT_FLOAT_EQ(c->ArrowLen(), 1.0f);
    EXPECT_EQ(c->ClickedPathIndex(), 0);
    EXPECT_FALSE(c->ExportStrokeDashToSVG());
    EXPECT_FALSE(c->IsManuallyClicked());
    EXPECT_FALSE(c->Temp_HasStichingHole());
    EXPECT_EQ(c->Temp_OnPath(), nullptr);

    EXPECT_EQ(c->kind(), THW_ShapeKind::Line);
    EXPECT_EQ(c->Data(), p->Data());
    EXPECT_EQ(c->Data().GetPathString(), p->Data().GetPathString());
    EXPECT_TRUE(c->StartPt().exactlyEquals(p->StartPt()));
    EXPECT_TRUE(c->EndPt().exactlyEquals(p->EndPt()));
    EXPECT_FLOAT_EQ(c->Line_param_a(), p->Line_param_a());
    EXPECT_FLOAT_EQ(c->Line_param_b(), p->Line_param_b());
    EXPECT_FLOAT_EQ(c->Opacity(), 0.8f);
    EXPECT_EQ(c->ThreadColor(), 0xFF00FF00u);
    EXPECT_EQ(c->Name(), QStringLiteral("strap"));
    EXPECT_EQ(c->GroupID(), 5);
    EXPECT_EQ(c->LayerID(), 2);
    EXPECT_TRUE(c->CatalogScale().exactlyEquals(TPointF(2.0f, 3.0f)));
    EXPECT_EQ(c->CatalogGUID(), p->CatalogGUID());
    EXPECT_TRUE(c->MandalaCenter().exactlyEquals(TPointF(4.0f, 4.0f)));
    EXPECT_EQ(c->PrevStitchID(), 11);
    EXPECT_TRUE(c->Selected());
    EXPECT_EQ(c->PalletIndex(), 3);
    EXPECT_EQ(c->Dash(), TStrokeDash::Dash);

    // The copy is independent of the original.
    c->drawLinePath(TPointF(0.0f, 0.0f), TPointF(1.0f, 0.0f));
    EXPECT_TRUE(p->EndPt().exactlyEquals(TPointF(5.0f, 9.0f)));
    c->updateId(43);
    EXPECT_EQ(c->ID(), 43);
    EXPECT_EQ(p->ID(), 42);
}

TEST(HWPathRecord, CopySharesThePrickingIron)
{
    TPrickingIronGroup group;
    auto hole = newShape();
    hole->createStichPath(TPointF(1.0f, 1.0f), false, group.PrickingIron(), 0.0f, 0.0f);
    ASSERT_EQ(hole->PrickingIron(), group.PrickingIron());
    auto c = hole->createCopy();
    EXPECT_EQ(c->PrickingIron(), group.PrickingIron());
}

// A shape made a copy in its own storage is what createCopy gives: every
// value of the source, the values a copy resets at those of a new shape, its
// old values (texts, holes, caches, scratch fields) gone, and a change mark
// that neither its old self nor the source ever had.
TEST(HWPathRecord, ACopyMadeInAShapesOwnStorageIsAFreshCopy)
{
    TPrickingIronGroup group;
    auto source = newShape(42);
    source->createStichPath(TPointF(3.0f, 4.0f), true, group.PrickingIron(), 30.0f, 0.0f);
    source->setName(QStringLiteral("strap"));
    source->setGroupID(5);
    source->setOpacity(0.8f);
    source->setSelected(true);

    auto target = newShape(7);
    target->drawLinePath(TPointF(1.0f, 2.0f), TPointF(5.0f, 9.0f));
    target->setText(QStringLiteral("old text"));
    target->setArrowLen(3.5f);
    target->setClickedPathIndex(4);
    target->setExportStrokeDashToSVG(true);
    target->setIsManuallyClicked(true);
    target->setTemp_HasStichingHole(true);
    target->setTemp_vector(TPointF(6.0f, 6.0f));
    target->setTemp_OnPath(source.get());
    target->getBoundary(true);
    (void)target->getControlPoints(false, false, false);
    const THW_Path* storage = target.get();
    const THW_Path::TChangeMark oldMark = target->changeMark();

    source->copyInto(*target);
    EXPECT_EQ(target.get(), storage);
    const auto fresh = source->createCopy();
    EXPECT_TRUE(target->sameFieldsAs(*fresh, true));
    EXPECT_EQ(target->ID(), 42);
    EXPECT_EQ(target->GUID(), source->GUID());
    EXPECT_EQ(target->PrickingIron(), group.PrickingIron());
    EXPECT_EQ(target->kind(), source->kind());
    EXPECT_EQ(target->Data().GetPathString(), source->Data().GetPathString());
    EXPECT_EQ(target->Text(), QString());
    EXPECT_EQ(target->Name(), QStringLiteral("strap"));
    EXPECT_TRUE(target->Selected());
    EXPECT_FLOAT_EQ(target->ArrowLen(), 1.0f);
    EXPECT_EQ(target->ClickedPathIndex(), 0);
    EXPECT_FALSE(target->ExportStrokeDashToSVG());
    EXPECT_FALSE(target->IsManuallyClicked());
    EXPECT_FALSE(target->Temp_HasStichingHole());
    EXPECT_TRUE(target->Temp_vector().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_EQ(target->Temp_OnPath(), nullptr);
    // Its box and snap points are those of the hole, not of the old line.
    EXPECT_EQ(target->getBoundary(false), source->getBoundary(false));
    EXPECT_EQ(target->getControlPoints(false, false, false).size(),
              source->getControlPoints(false, false, false).size());
    EXPECT_NE(target->changeMark(), oldMark);
    EXPECT_NE(target->changeMark(), source->changeMark());
    EXPECT_NE(target->changeMark(), fresh->changeMark());

    // The two are independent afterwards.
    target->setName(QStringLiteral("other"));
    EXPECT_EQ(source->Name(), QStringLiteral("strap"));
    // A shape made a copy of itself stays as it is.
    const THW_Path::TChangeMark before = source->changeMark();
    source->copyInto(*source);
    EXPECT_EQ(source->changeMark(), before);
    EXPECT_EQ(source->Name(), QStringLiteral("strap"));
}

// Shared copies are createCopy's copies, in order, over block boundaries and
// in a batch large enough to take a region of its own; each stays whole while
// any copy of its room is held, and a copy kept alone outlives every other
// (the sanitizer build reads it after them).
TEST(HWPathRecord, SharedCopiesAreTheCopiesAndLiveAsLongAsAnyIsHeld)
{
    for (const int count : {1000, 20000}) {
        SCOPED_TRACE(count);
        TPrickingIronGroup group;
        std::vector<std::unique_ptr<THW_Path>> shapes;
        std::vector<const THW_Path*> sources;
        for (int i = 0; i < count; ++i) {
            auto p = newShape(i + 1);
            if (i % 3 == 0)
                p->createStichPath(TPointF(float(i), 1.0f), i % 2 == 0, group.PrickingIron(), float(i), 0.0f);
            else
                p->drawLinePath(TPointF(float(i), 2.0f), TPointF(float(i) + 0.5f, 9.0f));
            p->setName(QStringLiteral("piece %1").arg(i));
            p->setArrowLen(3.5f);
            p->setSelected(i % 2 == 1);
            sources.push_back(p.get());
            shapes.push_back(std::move(p));
        }
        std::vector<std::shared_ptr<const THW_Path>> copies = createSharedCopies(sources);
        ASSERT_EQ(copies.size(), sources.size());
        for (size_t i = 0; i < copies.size(); ++i) {
            ASSERT_NE(copies[i].get(), sources[i]);
            ASSERT_TRUE(copies[i]->sameFieldsAs(*sources[i]->createCopy(), true)) << "copy " << i;
            ASSERT_EQ(copies[i]->Selected(), sources[i]->Selected());
        }
        EXPECT_TRUE(createSharedCopies({}).empty());

        const std::shared_ptr<const THW_Path> kept = copies[517];
        const THW_Path* keptSource = sources[517];
        copies.clear();
        shapes.erase(shapes.begin(), shapes.begin() + 517);
        EXPECT_EQ(kept->ID(), 518);
        EXPECT_EQ(kept->Name(), QStringLiteral("piece 517"));
        EXPECT_TRUE(kept->sameFieldsAs(*keptSource, false));
    }
}

// The room a few copies keep alive counts all the room they share: the block
// of a small batch, the whole of a large batch's own region. (The copy
// buffer copies a few records anew rather than keep a large room alive.)
TEST(HWPathRecord, AFewSharedCopiesHoldTheRoomOfTheirWholeBatch)
{
    const TLines lines = newLines(20000);
    const std::vector<const THW_Path*>& sources = lines.sources;
    const auto large = createSharedCopies(sources);
    const auto small = createSharedCopies({sources.begin(), sources.begin() + 10});
    EXPECT_EQ(roomHeldBy(large), 20000u);
    EXPECT_EQ(roomHeldBy({large[3], large[19000]}), 20000u);
    // Apart in the list, the same room is counted again (never less than the truth).
    EXPECT_EQ(roomHeldBy({large[3], small[0], large[4]}), 40000u + roomHeldBy({small[0]}));
    EXPECT_GE(roomHeldBy({small[0], small[9]}), 10u);
    EXPECT_LT(roomHeldBy({small[0], small[9]}), 1000u);
    EXPECT_EQ(roomHeldBy({}), 0u);
}

// The region of a large batch of copies that all went serves the next large
// batch (an undone command on a large drawing followed by another) instead
// of memory the system must clear and map anew, and goes back to the system
// when the program gives back what it keeps for reuse.
TEST(HWPathRecord, TheRoomOfALargeBatchThatWentServesTheNextUntilMemoryIsGivenBack)
{
    const TLines lines = newLines(100000);
    const std::vector<const THW_Path*>& sources = lines.sources;
    const long long roomKiB = static_cast<long long>(sources.size() * sizeof(THW_Path) / 1024);
    giveFreedMemoryBack();
    const long long base = processStatusKiB("VmRSS:");
    ASSERT_GT(base, 0);
    createSharedCopies(sources);
    const long long kept = processStatusKiB("VmRSS:");
    {
        const auto again = createSharedCopies(sources);
        ASSERT_EQ(again.size(), sources.size());
        ASSERT_TRUE(again.back()->sameFieldsAs(*sources.back(), false));
        const long long grown = processStatusKiB("VmRSS:") - kept;
        RecordProperty("second_batch_growth_kib", std::to_string(grown));
#ifndef HW_TEST_UNDER_ASAN
        EXPECT_GE(kept - base, roomKiB * 3 / 4);
        // (Its list of copies aside.)
        EXPECT_LT(grown, roomKiB / 4);
#endif
    }
    giveFreedMemoryBack();
    const long long after = processStatusKiB("VmRSS:");
    RecordProperty("left_after_giving_back_kib", std::to_string(after - base));
#ifndef HW_TEST_UNDER_ASAN
    EXPECT_LT(after - base, roomKiB / 4);
#endif
}

// The records of the undo history never enter a document: making them
// notes nothing in the log that the shape index and the paint's pictures
// read, so a command on a large drawing does not overflow it (which makes
// them take every shape as changed), while a copy that may enter a document
// is noted.
TEST(HWPathRecord, SharedCopiesLeaveTheLogOfChangedShapesAlone)
{
    const TLines lines = newLines(300);
    const std::vector<const THW_Path*>& sources = lines.sources;
    const uint64_t before = shapeChangeLogHead();
    const std::vector<std::shared_ptr<const THW_Path>> copies = createSharedCopies(sources);
    ASSERT_EQ(copies.size(), sources.size());
    EXPECT_EQ(shapeChangeLogHead(), before);
    const auto copy = sources[0]->createCopy();
    EXPECT_EQ(shapeChangeLogHead(), before + 1);
    // A shape made a copy in its own storage is new there too.
    copies[1]->copyInto(*lines.shapes[2]);
    EXPECT_EQ(shapeChangeLogHead(), before + 2);
}

// Texts, stitch links, arrows, mandala and leather-picture values are kept
// apart and shared by a shape and its copies: a change on either side, of
// any of them, leaves the other as it was and makes the two differ.
TEST(HWPathRecord, ValuesKeptApartChangeOnOneSideOnly)
{
    using Change = std::function<void(THW_Path&)>;
    const TGUID leather = newGuid();
    const std::vector<std::pair<const char*, Change>> changes = {
        {"text", [](THW_Path& p) { p.setText(QStringLiteral("B")); }},
        {"font size", [](THW_Path& p) { p.setFontSize(12.0f); }},
        {"font family", [](THW_Path& p) { p.setFontFamily(QStringLiteral("Serif")); }},
        {"text stretch", [](THW_Path& p) { p.setTextStretch(0.5f); }},
        {"text radius", [](THW_Path& p) { p.setTextRadius(-0.0f); }},
        {"name", [](THW_Path& p) { p.setName(QStringLiteral("flap")); }},
        {"dimension line", [](THW_Path& p) { p.setIsDimensionLine(true); }},
        {"start arrow", [](THW_Path& p) { p.setShowArrowSt(true); }},
        {"end arrow", [](THW_Path& p) { p.setShowArrowEd(true); }},
        {"previous hole", [](THW_Path& p) { p.setPrevStitchID(4); }},
        {"next hole", [](THW_Path& p) { p.setNextStitchID(5); }},
        {"mandala", [](THW_Path& p) { p.setMandalaID(2); }},
        {"mandala section", [](THW_Path& p) { p.setMandalaSectionID(3); }},
        {"mandala centre", [](THW_Path& p) { p.setMandalaCenter(TPointF(1.0f, 2.0f)); }},
        {"mandala sections", [](THW_Path& p) { p.setNumMandalaSections(8); }},
        {"mandala rotation", [](THW_Path& p) { p.setMandalaRotation(15.0f); }},
        {"leather", [leather](THW_Path& p) { p.setCatalogGUID(leather); }},
        {"leather rotation", [](THW_Path& p) { p.setCatalogRotation(90.0f); }},
        {"leather scale", [](THW_Path& p) { p.setCatalogScale(TPointF(2.0f, 2.0f)); }},
        {"thread colour", [](THW_Path& p) { p.setThreadColor(0xFF0000FFu); }},
        {"stitch simulator", [](THW_Path& p) { p.setAlwaysShowStitchSimulator(true); }},
        {"unknown kind", [](THW_Path& p) { p.setKindText(QStringLiteral("SPIRAL")); }},
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        // A shape with none of them set, and one with some set.
        for (bool someSet : {false, true}) {
            auto p = newShape();
            if (someSet) {
                p->setText(QStringLiteral("A"));
                p->setMandalaID(1);
            }
            const auto before = p->createCopy();
            auto c = p->createCopy();
            ASSERT_TRUE(c->sameFieldsAs(*p, true));
            change(*c);
            EXPECT_TRUE(p->sameFieldsAs(*before, true));
            EXPECT_FALSE(c->sameFieldsAs(*p, false));

            auto d = p->createCopy();
            change(*p);
            EXPECT_TRUE(d->sameFieldsAs(*before, true));
            EXPECT_FALSE(d->sameFieldsAs(*p, false));
            EXPECT_TRUE(c->sameFieldsAs(*p, false));
        }
    }
    // Values set back to those of a new shape compare equal to a new shape's.
    auto p = newShape();
    auto fresh = p->createCopy();
    p->setName(QStringLiteral("x"));
    p->setName(QString());
    EXPECT_TRUE(p->sameFieldsAs(*fresh, true));
    EXPECT_TRUE(fresh->sameFieldsAs(*p, true));
}

// Each copy made by a text outline keeps its own text when the original's
// outline is drawn again from its own values.
TEST(HWPathRecord, ATextRedrawnFromItsOwnValuesKeepsThemAndLeavesItsCopyAlone)
{
    auto p = newShape();
    p->drawTextPath(QStringLiteral("Wallet"), TPointF(0.0f, 0.0f), 8.0f, 0.0f, QStringLiteral("DejaVu Sans"), 0.0f,
                    1.0f);
    const auto copy = p->createCopy();
    p->drawTextPath(p->Text(), TPointF(5.0f, 0.0f), p->FontSize(), 0.0f, p->FontFamily(), p->TextRadius(),
                    p->TextStretch());
    EXPECT_EQ(p->Text(), QStringLiteral("Wallet"));
    EXPECT_EQ(p->FontFamily(), QStringLiteral("DejaVu Sans"));
    EXPECT_FLOAT_EQ(p->FontSize(), 8.0f);
    p->setText(QStringLiteral("Purse"));
    EXPECT_EQ(copy->Text(), QStringLiteral("Wallet"));
}

TEST(HWPathRecord, CopyPalletValuesCopiesExactlyFourValues)
{
    auto src = std::make_unique<THW_Path>(9, 0xFFAA0000u, 2.5f, TStrokeDash::DashDot, 1);
    src->setOpacity(0.9f);
    src->setThreadColor(0xFF123456u);
    auto dst = newShape();
    dst->copyPalletValuesFrom(*src);
    EXPECT_EQ(dst->PalletIndex(), 9);
    EXPECT_EQ(dst->Color(), 0xFFAA0000u);
    EXPECT_FLOAT_EQ(dst->Thickness(), 2.5f);
    EXPECT_EQ(dst->Dash(), TStrokeDash::DashDot);
    EXPECT_FLOAT_EQ(dst->Opacity(), 0.5f);
    EXPECT_EQ(dst->ThreadColor(), 0xFFFFFFFFu);
    EXPECT_EQ(dst->ID(), 7);
}

TEST(HWPathRecord, ClearTempParams)
{
    auto p = newShape();
    auto other = newShape(8);
    p->setTemp_HasStichingHole(true);
    p->setTemp_vector(TPointF(1.0f, 2.0f));
    p->setTemp_OnPath(other.get());
    p->clearTempParams();
    EXPECT_FALSE(p->Temp_HasStichingHole());
    EXPECT_TRUE(p->Temp_vector().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_EQ(p->Temp_OnPath(), nullptr);
}

// Every flag of a shape is a value of its own: set alone, it reads back set,
// leaves every other flag as a new shape has it, makes the shape differ from
// its old self (the selection aside, which no comparison sees), and a copy carries it (or resets it, for the values a copy
// starts without); those the record stores read back from it.
TEST(HWPathRecord, EachFlagIsAValueOfItsOwn)
{
    using Get = std::function<bool(const THW_Path&)>;
    struct TFlag {
        const char* name;
        std::function<void(THW_Path&)> set;
        Get get;
        bool copied;  // false: a copy starts without it
        bool stored;  // read back from the record
    };
    const std::vector<TFlag> flags = {
        {"selected", [](THW_Path& p) { p.setSelected(true); }, [](const THW_Path& p) { return p.Selected(); }, true,
         false},
        {"stitch inversed", [](THW_Path& p) { p.setStitchInversed(true); },
         [](const THW_Path& p) { return p.StitchInversed(); }, true, true},
        {"vertical line", [](THW_Path& p) { p.drawLinePath(TPointF(1.0f, 0.0f), TPointF(1.0f, 5.0f)); },
         [](const THW_Path& p) { return p.IsVerticalLine(); }, true, true},
        {"horizontal line", [](THW_Path& p) { p.drawLinePath(TPointF(0.0f, 1.0f), TPointF(5.0f, 1.0f)); },
         [](const THW_Path& p) { return p.IsHorizontalLine(); }, true, true},
        {"symmetry target", [](THW_Path& p) { p.setIsSymmetryTarget(true); },
         [](const THW_Path& p) { return p.IsSymmetryTarget(); }, true, false},
        {"Bezier offset support", [](THW_Path& p) { p.setShowBezierOffsetSupport(true); },
         [](const THW_Path& p) { return p.ShowBezierOffsetSupport(); }, true, true},
        {"SVG dash", [](THW_Path& p) { p.setExportStrokeDashToSVG(true); },
         [](const THW_Path& p) { return p.ExportStrokeDashToSVG(); }, false, false},
        {"manually clicked", [](THW_Path& p) { p.setIsManuallyClicked(true); },
         [](const THW_Path& p) { return p.IsManuallyClicked(); }, false, false},
        {"has a stitching hole", [](THW_Path& p) { p.setTemp_HasStichingHole(true); },
         [](const THW_Path& p) { return p.Temp_HasStichingHole(); }, false, false},
    };
    for (const TFlag& f : flags) {
        SCOPED_TRACE(f.name);
        auto p = newShape();
        // A slanted line: neither upright nor level.
        p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(3.0f, 4.0f));
        const auto before = p->createCopy();
        f.set(*p);
        EXPECT_TRUE(f.get(*p));
        for (const TFlag& other : flags) {
            if (&other != &f) {
                EXPECT_FALSE(other.get(*p)) << other.name;
            }
        }
        // The selection is the one flag no comparison sees.
        EXPECT_EQ(p->sameFieldsAs(*before, true), &f == &flags.front());
        const auto copy = p->createCopy();
        EXPECT_EQ(f.get(*copy), f.copied);
        if (f.stored) {
            auto back = newShape();
            back->loadJsonIntoNew(p->toJson(), nullptr);
            EXPECT_TRUE(f.get(*back));
            for (const TFlag& other : flags) {
                if (&other != &f) {
                    EXPECT_FALSE(other.get(*back)) << other.name;
                }
            }
        }
    }
}

// A change of the outline, as of any value, moves the shape's change mark and
// names the shape itself in the log of its document, once per taking of the
// log; out of a document, its changes still move the mark.
TEST(HWPathRecord, ChangesOfTheOutlineMoveTheMarkAndNameTheShapeInTheLog)
{
    TShapeChangeLog log;
    auto p = newShape();
    auto other = newShape(8);
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(3.0f, 4.0f));
    p->setChangeLog(&log);
    other->setChangeLog(&log);
    EXPECT_FALSE(p->notedIn(log));

    THW_Path::TChangeMark mark = p->changeMark();
    p->Data().Translate(1.0f, 0.0f);
    EXPECT_NE(p->changeMark(), mark);
    EXPECT_TRUE(p->notedIn(log));
    EXPECT_FALSE(other->notedIn(log));
    ASSERT_EQ(log.FShapes.size(), 1u);
    EXPECT_EQ(log.FShapes[0], p.get());

    // Further changes, of the outline and of values, are counted but noted
    // once.
    mark = p->changeMark();
    p->Data().LineTo(TPointF(9.0f, 9.0f));
    EXPECT_NE(p->changeMark(), mark);
    mark = p->changeMark();
    p->setGroupID(3);
    EXPECT_NE(p->changeMark(), mark);
    other->setSelected(true);
    ASSERT_EQ(log.FShapes.size(), 2u);
    EXPECT_EQ(log.FShapes[1], other.get());

    // Taken, the log names the shape again at its next change.
    log.take();
    EXPECT_FALSE(p->notedIn(log));
    p->Data().Clear();
    ASSERT_EQ(log.FShapes.size(), 1u);
    EXPECT_EQ(log.FShapes[0], p.get());

    // Out of the document: counted, not noted.
    log.take();
    p->setChangeLog(nullptr);
    mark = p->changeMark();
    p->Data().MoveTo(TPointF(1.0f, 1.0f));
    EXPECT_NE(p->changeMark(), mark);
    EXPECT_TRUE(log.FShapes.empty());
    // A copy's outline is its own: its changes note neither the original nor
    // move the original's mark.
    p->setChangeLog(&log);
    const THW_Path::TChangeMark original = p->changeMark();
    auto c = p->createCopy();
    c->Data().Translate(0.0f, 2.0f);
    EXPECT_EQ(p->changeMark(), original);
    EXPECT_TRUE(log.FShapes.empty());
}

// The link of a hole to its outline and its offset, scratch values of one
// operation, read as a new shape's until set; a set value, -0 included, is
// kept bit for bit, seen by the full comparison and dropped by a copy.
TEST(HWPathRecord, ScratchLinkAndOffsetReadAsNewUntilSetAndAreKeptBitForBit)
{
    auto p = newShape();
    auto on = newShape(8);
    const auto fresh = p->createCopy();
    p->setTemp_OnPath(nullptr);
    p->setTemp_vector(TPointF(0.0f, 0.0f));
    EXPECT_EQ(p->Temp_OnPath(), nullptr);
    EXPECT_TRUE(p->Temp_vector().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_TRUE(p->sameFieldsAs(*fresh, true));

    p->setTemp_vector(TPointF(-0.0f, 0.0f));
    EXPECT_EQ(std::bit_cast<uint32_t>(p->Temp_vector().x), std::bit_cast<uint32_t>(-0.0f));
    EXPECT_FALSE(p->sameFieldsAs(*fresh, true));
    EXPECT_TRUE(p->sameFieldsAs(*fresh, false));
    p->setTemp_OnPath(on.get());
    EXPECT_EQ(p->Temp_OnPath(), on.get());
    EXPECT_EQ(std::bit_cast<uint32_t>(p->Temp_vector().x), std::bit_cast<uint32_t>(-0.0f));
    p->setTemp_vector(TPointF(2.5f, -1.0f));
    EXPECT_EQ(p->Temp_OnPath(), on.get());
    EXPECT_TRUE(p->Temp_vector().exactlyEquals(TPointF(2.5f, -1.0f)));

    // The link alone differs too.
    auto q = fresh->createCopy();
    q->setTemp_OnPath(on.get());
    EXPECT_TRUE(q->Temp_vector().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_FALSE(q->sameFieldsAs(*fresh, true));
    q->setTemp_OnPath(nullptr);
    EXPECT_TRUE(q->sameFieldsAs(*fresh, true));

    const auto copy = p->createCopy();
    EXPECT_EQ(copy->Temp_OnPath(), nullptr);
    EXPECT_TRUE(copy->Temp_vector().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_TRUE(copy->sameFieldsAs(*fresh, true));
}

TEST(HWPathRecord, CenterOfALineFollowsItsEnds)
{
    auto p = newShape();
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(4.0f, 2.0f));
    p->setCenter(TPointF(100.0f, 100.0f));
    EXPECT_TRUE(p->Center().exactlyEquals(TPointF(2.0f, 1.0f)));
    EXPECT_TRUE(p->StoredCenter().exactlyEquals(TPointF(2.0f, 1.0f)));
}

TEST(HWPathRecord, CenterOfOtherKindsIsTheStoredValue)
{
    for (const THW_ShapeKind kind : {THW_ShapeKind::Ellipse, THW_ShapeKind::Arc, THW_ShapeKind::Dot,
                                     THW_ShapeKind::Text, THW_ShapeKind::StitchHole}) {
        auto p = newShape();
        p->drawEllipsePath(TPointF(0.0f, 0.0f), 10.0f, 10.0f);
        p->setKind(kind);
        p->setCenter(TPointF(33.0f, -4.0f));
        EXPECT_TRUE(p->Center().exactlyEquals(TPointF(33.0f, -4.0f))) << shapeKindText(kind).toStdString();
    }
}

TEST(HWPathRecord, SettersOnlyStore)
{
    auto p = newShape();
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(4.0f, 0.0f));
    const QString before = p->Data().GetPathString();
    p->SetRotation(30.0f);
    p->SetSelected(true);
    EXPECT_FLOAT_EQ(p->Rotation(), 30.0f);
    EXPECT_TRUE(p->Selected());
    EXPECT_EQ(p->Data().GetPathString(), before);
}

TEST(HWPathRecord, CenterOfABezierIsItsBoxCentre)
{
    auto p = newShape();
    p->drawBezierPath(TPointF(0.0f, 0.0f), TPointF(0.0f, 10.0f), TPointF(10.0f, 10.0f), TPointF(10.0f, 0.0f));
    p->setCenter(TPointF(-50.0f, -50.0f));
    const TPointF c = p->Center();
    EXPECT_NEAR(c.x, 5.0, 1e-3);
    EXPECT_NEAR(c.y, 3.75, 0.01);
    EXPECT_TRUE(p->StoredCenter().exactlyEquals(c));
}

TEST(HWPathRecord, CenterOfAFreeOutlineIsTheMeanOfItsPoints)
{
    auto p = newShape();
    p->Data().SetPathString(QStringLiteral("M0,0 L10,0 L10,4"));
    const TPointF c = p->Center();
    EXPECT_NEAR(c.x, 20.0 / 3.0, 1e-5);
    EXPECT_NEAR(c.y, 4.0 / 3.0, 1e-5);
    EXPECT_TRUE(p->StartPt().exactlyEquals(TPointF(0.0f, 0.0f)));
    EXPECT_TRUE(p->EndPt().exactlyEquals(TPointF(10.0f, 4.0f)));

    // Once the box is cached, the stored centre is returned as it stands.
    auto q = newShape();
    q->Data().SetPathString(QStringLiteral("M0,0 L10,0 L10,4"));
    q->getBoundary(false);
    q->setCenter(TPointF(99.0f, 99.0f));
    EXPECT_TRUE(q->Center().exactlyEquals(TPointF(99.0f, 99.0f)));
    // resetBoundary lets it be computed again.
    q->resetBoundary();
    EXPECT_NEAR(q->Center().x, 20.0 / 3.0, 1e-5);
}
