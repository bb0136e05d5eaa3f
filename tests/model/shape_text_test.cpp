#include "model/hw_path.h"
#include "model/shape_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct TTextCase {
    const char* what;
    QString text;
};

std::vector<TTextCase> textCases()
{
    return {
        {"null", QString()},
        {"empty", QStringLiteral("")},
        {"diamond letter", QStringLiteral("D")},
        {"round letter", QString(QLatin1Char('R'))},
        {"other letter", QStringLiteral("X")},
        {"word", QStringLiteral("Diamond 3.85")},
        {"beyond ASCII", QStringLiteral("\u83F1\u76EE")},
    };
}

}  // namespace

// A text reads back as given, null and empty kept apart, in the holder, its
// copies and what was moved from it; a copy outlives the holder it was taken
// from (the sanitizer build reads it after).
TEST(ShapeText, HoldsEachTextAsGivenAndCopiesOutliveTheirSource)
{
    for (const TTextCase& c : textCases()) {
        SCOPED_TRACE(c.what);
        auto held = std::make_unique<TShapeText>();
        *held = c.text;
        EXPECT_EQ(held->text(), c.text);
        EXPECT_EQ(held->text().isNull(), c.text.isNull());
        const TShapeText copy = *held;
        TShapeText assigned;
        assigned = *held;
        TShapeText taken = *held;
        TShapeText moved = std::move(taken);
        EXPECT_TRUE(taken.text().isNull());
        held.reset();
        for (const TShapeText* t : std::initializer_list<const TShapeText*>{&copy, &assigned, &moved}) {
            EXPECT_EQ(t->text(), c.text);
            EXPECT_EQ(t->text().isNull(), c.text.isNull());
        }
        EXPECT_TRUE(copy.sameAs(assigned));
    }
}

// Texts compare by their characters, as strings do: a null text equals an
// empty one, equal texts held apart are the same, different ones are not.
TEST(ShapeText, ComparesByCharacters)
{
    const std::vector<TTextCase> cases = textCases();
    for (const TTextCase& a : cases) {
        for (const TTextCase& b : cases) {
            TShapeText ta;
            ta = a.text;
            TShapeText tb;
            tb = b.text;
            EXPECT_EQ(ta.sameAs(tb), a.text == b.text) << a.what << " / " << b.what;
        }
    }
    TShapeText one;
    one = QStringLiteral("Diamond 3.85");
    TShapeText other;
    other = QStringLiteral("Diamond ") + QStringLiteral("3.85");
    EXPECT_TRUE(one.sameAs(other));
}

// A holder given its own text, or a copy of itself, keeps it; a text given
// again replaces the one held, leaving its copies alone.
TEST(ShapeText, TakingItsOwnTextKeepsItAndANewTextLeavesCopiesAlone)
{
    TShapeText t;
    t = QStringLiteral("Diamond 3.85");
    t = t.text();
    EXPECT_EQ(t.text(), QStringLiteral("Diamond 3.85"));
    const TShapeText& same = t;
    t = same;
    EXPECT_EQ(t.text(), QStringLiteral("Diamond 3.85"));
    const TShapeText copy = t;
    t = QStringLiteral("F");
    EXPECT_EQ(t.text(), QStringLiteral("F"));
    EXPECT_EQ(copy.text(), QStringLiteral("Diamond 3.85"));
    t = QString();
    EXPECT_TRUE(t.text().isNull());
    EXPECT_EQ(copy.text(), QStringLiteral("Diamond 3.85"));
}

// Copies of one text made and dropped on many threads at once leave it whole
// and free it once, with the last (the sanitizer build checks the freeing).
TEST(ShapeText, CopiesOnManyThreadsLeaveTheTextWhole)
{
    auto source = std::make_unique<TShapeText>();
    *source = QStringLiteral("Lozenge");
    std::vector<std::thread> threads;
    std::vector<std::vector<TShapeText>> kept(4);
    for (size_t k = 0; k < kept.size(); ++k) {
        threads.emplace_back([&, k] {
            for (int i = 0; i < 20000; ++i) {
                TShapeText c = *source;
                if (i % 2 == 0)
                    kept[k].push_back(std::move(c));
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    source.reset();
    for (const std::vector<TShapeText>& list : kept) {
        ASSERT_EQ(list.size(), 10000u);
        EXPECT_EQ(list.front().text(), QStringLiteral("Lozenge"));
        EXPECT_EQ(list.back().text(), QStringLiteral("Lozenge"));
    }
}

// The stitch type of a shape: a hole builder's letter, a text set or read
// from a record, null or empty, is carried by copies and records, is a value
// of the comparison, and a change on one side leaves the other alone;
// writing a record leaves every holder's text as it was.
TEST(ShapeText, AShapesStitchTypeIsCarriedComparedAndStoredAsGiven)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 0.5f, TStrokeDash::Solid, 1);
    p->setAsDiamondHole(TPointF(2.0f, 3.0f), nullptr, false, 0.0f, 0.0f);
    EXPECT_EQ(p->StitchType(), QStringLiteral("D"));
    for (const TTextCase& c : textCases()) {
        SCOPED_TRACE(c.what);
        p->setStitchType(c.text);
        const auto copy = p->createCopy();
        EXPECT_EQ(copy->StitchType(), c.text);
        EXPECT_EQ(copy->StitchType().isNull(), c.text.isNull());
        EXPECT_TRUE(copy->sameFieldsAs(*p, true));
        auto back = std::make_unique<THW_Path>(0, 0xFF000000u, 0.5f, TStrokeDash::Solid, 1);
        back->loadJsonIntoNew(p->toJson(), nullptr);
        // The record writes a null text as an empty one.
        EXPECT_EQ(back->StitchType(), c.text);
        // Writing the record changed no text that holders share.
        EXPECT_EQ(copy->StitchType().isNull(), c.text.isNull());
        EXPECT_EQ(p->StitchType().isNull(), c.text.isNull());
        EXPECT_TRUE(TShapeText().text().isNull());
        p->setStitchType(QStringLiteral("Other"));
        EXPECT_EQ(copy->StitchType(), c.text);
        EXPECT_FALSE(copy->sameFieldsAs(*p, false));
    }
}
