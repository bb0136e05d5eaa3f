// The shape kind: the one mapping between the enum and the text stored in
// files, and a kind this version does not know surviving a read and a write.
#include "model/hw_path.h"
#include "model/json.h"
#include "model/shape_kind.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TKindText {
    THW_ShapeKind kind;
    const char* text;
};

// Every known kind with the text files store for it.
const TKindText kKinds[] = {
    {THW_ShapeKind::Line, "LINE"},       {THW_ShapeKind::Bezier, "BEZIER"}, {THW_ShapeKind::Ellipse, "ELLIPSE"},
    {THW_ShapeKind::Arc, "ARC"},         {THW_ShapeKind::Text, "TEXT"},     {THW_ShapeKind::Dot, "DOT"},
    {THW_ShapeKind::StitchHole, "S_HOLE"}, {THW_ShapeKind::Other, "OTHER"},
};

std::unique_ptr<THW_Path> newShape()
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 7);
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(10.0f, 5.0f));
    return p;
}

std::unique_ptr<THW_Path> readRecord(const QByteArray& text)
{
    auto p = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
    p->loadJson(parseJson(text), nullptr);
    return p;
}

}  // namespace

TEST(ShapeKindText, EveryKindMapsBothWays)
{
    for (const TKindText& k : kKinds) {
        SCOPED_TRACE(k.text);
        EXPECT_EQ(shapeKindText(k.kind), QLatin1String(k.text));
        EXPECT_EQ(shapeKindFromText(QLatin1String(k.text)), k.kind);
    }
    // The table above holds each kind once, and no kind is missing from it.
    EXPECT_EQ(std::size(kKinds), static_cast<size_t>(THW_ShapeKind::Unknown));
    for (size_t i = 0; i < std::size(kKinds); ++i)
        for (size_t j = i + 1; j < std::size(kKinds); ++j)
            EXPECT_NE(kKinds[i].kind, kKinds[j].kind);
}

TEST(ShapeKindText, AnyOtherTextIsUnknown)
{
    // The match is exact: another case, spaces or a near name are not a kind.
    for (const char* text : {"", "line", "Line", " LINE", "LINE ", "S-HOLE", "SHOLE", "NOTHING", "SPLINE"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(shapeKindFromText(QString::fromLatin1(text)), THW_ShapeKind::Unknown);
    }
    EXPECT_TRUE(shapeKindText(THW_ShapeKind::Unknown).isEmpty());
}

TEST(ShapeKindOfAShape, TheStoredTextIsKeptOnlyForAnUnknownKind)
{
    auto p = newShape();
    EXPECT_EQ(p->kind(), THW_ShapeKind::Line);
    EXPECT_EQ(p->kindText(), QStringLiteral("LINE"));

    for (const TKindText& k : kKinds) {
        p->setKindText(QLatin1String(k.text));
        EXPECT_EQ(p->kind(), k.kind) << k.text;
        EXPECT_EQ(p->kindText(), QLatin1String(k.text));
    }

    p->setKindText(QStringLiteral("spline"));
    EXPECT_EQ(p->kind(), THW_ShapeKind::Unknown);
    EXPECT_TRUE(isKind(*p, THW_ShapeKind::Unknown));
    EXPECT_FALSE(isKind(*p, THW_ShapeKind::Line));
    EXPECT_EQ(p->kindText(), QStringLiteral("spline"));

    // Setting a known kind drops the old text.
    p->setKind(THW_ShapeKind::Other);
    EXPECT_EQ(p->kindText(), QStringLiteral("OTHER"));
    p->setKind(THW_ShapeKind::Unknown);
    EXPECT_TRUE(p->kindText().isEmpty());
}

TEST(ShapeKindOfAShape, NoShapeIsOfAnyKind)
{
    const THW_Path* none = nullptr;
    EXPECT_FALSE(isKind(none, THW_ShapeKind::Other));
    EXPECT_FALSE(isKind(none, THW_ShapeKind::Unknown));
}

TEST(ShapeKindOfAShape, CopiesAndComparisonsCarryTheUnknownText)
{
    auto a = newShape();
    a->setKindText(QStringLiteral("SPLINE"));
    auto copy = a->createCopy();
    EXPECT_EQ(copy->kind(), THW_ShapeKind::Unknown);
    EXPECT_EQ(copy->kindText(), QStringLiteral("SPLINE"));
    EXPECT_TRUE(copy->sameFieldsAs(*a, false));

    // Two unknown kinds of different texts are different shapes (an undo
    // step must see the change).
    auto b = a->createCopy();
    b->setKindText(QStringLiteral("SPLINE2"));
    EXPECT_FALSE(b->sameFieldsAs(*a, false));
    EXPECT_FALSE(a->sameFieldsAs(*b, false));
}

TEST(ShapeKindOfAShape, AnUnknownKindIsWrittenBackAsItWasRead)
{
    // A record as a newer version might write it.
    auto original = newShape();
    original->setKindText(QStringLiteral("CLOTHOID"));
    const QByteArray first = writeJson(original->toJson());
    ASSERT_TRUE(first.contains(R"("type":"CLOTHOID")")) << first.toStdString();

    auto back = readRecord(first);
    EXPECT_EQ(back->kind(), THW_ShapeKind::Unknown);
    EXPECT_EQ(back->kindText(), QStringLiteral("CLOTHOID"));
    EXPECT_EQ(writeJson(back->toJson()), first);

    // Known kinds read back to their enum value and write the same text.
    for (const TKindText& k : kKinds) {
        QByteArray rec = first;
        rec.replace(R"("type":"CLOTHOID")", QByteArray(R"("type":")") + k.text + '"');
        auto known = readRecord(rec);
        EXPECT_EQ(known->kind(), k.kind) << k.text;
        EXPECT_EQ(jsonToText(known->toJson().get(QStringLiteral("type"))), QLatin1String(k.text));
    }
}
