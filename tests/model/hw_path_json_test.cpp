/*
 * Holds the JSON record of a shape, and the colour, point and id texts inside it, to an exact
 * written form. Most tests build a THW_Path, turn it into a record with toJson or appendRecord,
 * damage or reword single members, and load the result into a fresh shape to compare fields or
 * expect a TJsonError. The small helpers at the top supply the sample line and the trip through
 * text. Two later groups compare independent routes to one result: path text read from the file
 * bytes against the parsed tree, and the streamed record against a tree built here by hand. Shapes
 * keep a bare pointer to their iron, so each iron is declared ahead of the shapes that use it.
 */
#include "model/color_names.h"
#include "model/hw_path.h"
#include "model/json.h"
#include "model/number_format.h"
#include "model/pricking_iron.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Upper-case digits within braces are the form the writer gives an id, so this literal can be
// compared with the record text as it stands.
const TGUID kGuid = QUuid::fromString(QStringLiteral("{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"));

// The first constructor argument comes back as the palette index (5) and the last as the shape's
// ID (12). The expected text of the first test spells out every value set here, so changing one
// means changing that literal as well.
std::unique_ptr<THW_Path> makeLine()
{
    auto p = std::make_unique<THW_Path>(5, 0xFF0000FFu, 0.3f, TStrokeDash::DashDot, 12);
    p->drawLinePath(TPointF(0.0f, 0.0f), TPointF(10.0f, 20.0f));
    p->setGUID(kGuid);
    p->setLayerID(2);
    p->setGroupID(9);
    return p;
}

// The record as it would be read back from a file.
TJsonValue throughText(const TJsonValue& jo)
{
    // Going through bytes matters: a tree taken straight from toJson would skip the escaping,
    // number formatting and parsing that a stored record undergoes.
    return parseJson(writeJson(jo));
}

// Keeps the members in the order they stand in the record, which lets a test compare the writer's
// order and not just the set of names.
QStringList keysOf(const TJsonValue& jo)
{
    QStringList keys;
    for (const TJsonMember& m : jo.members())
        keys << m.key;
    return keys;
}

// The shape being filled starts with id 0, colour 0 and thickness 1, unlike the sample line, so a
// member the reader skipped would show. A TJsonError from loadJson passes through to the caller.
// The iron pointer is handed on unchanged and may be null.
std::unique_ptr<THW_Path> readBack(const TJsonValue& jo, TPrickingIron* pr = nullptr)
{
    auto p = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
    p->loadJson(throughText(jo), pr);
    return p;
}

// Compares the stored bits, so 0.0 and -0.0 count as different, where == would call them equal. It
// proves that a number text brings back the very same float.
bool bitEqual(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

TEST(ShapeJsonRecord, LineIsWrittenMemberByMemberWithItsTextForms)
{
    auto line = makeLine();
    const QByteArray text = writeJson(line->toJson());
    // The line from (0,0) to (10,20) has slope 20/10 = 2 and meets x = 0 at 0, hence "la" 2.0 and
    // "lb" 0.0. Scalars are quoted texts while points are arrays of bare numbers. Comparing the
    // whole text fixes member order, spacing and number form together, so any change to the format
    // shows up here.
    EXPECT_EQ(QString::fromLatin1(text),
              QStringLiteral(
                  R"({"id":"12","type":"LINE","sp":[0.0,0.0],"ep":[10.0,20.0],"ct":[0.0,0.0],"w":"0.0","h":"0.0",)"
                  R"("color":"Blue","dash":"DashDot","opc":"0.5","path":"M0,0 L10,20 ","rt":"0.0","st":"","inv":"0",)"
                  R"("bz1":[0.0,0.0],"bz2":[0.0,0.0],"thk":"0.300000011920929","la":"2.0","lb":"0.0","iv":"0",)"
                  R"("ih":"0","sta":"0.0","swa":"0.0","tx":"","fs":"10.0","ff":"Meiryo UI","txst":"1.0","txrd":"0.0",)"
                  R"("guid":"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}","nm":"","gid":"9","dim":"0","arst":"0",)"
                  R"("ared":"0","layer":"2","plidx":"5"})"));
}

TEST(ShapeJsonRecord, LineReadBackEqualsTheOriginal)
{
    auto line = makeLine();
    // Replaces the sample's round numbers. The slope is now 10.75/39.25, about 0.2739, which has
    // no short decimal form, so the bit comparisons of both line parameters below really test the
    // precision of the texts.
    line->drawLinePath(TPointF(1.25f, -3.0f), TPointF(40.5f, 7.75f));
    const TJsonValue jo = line->toJson();
    // These members are written only when their condition holds: an iron, a stitch hole, a
    // mandala, a catalogue picture, a set flag or a scale away from one. A plain line meets none
    // of them.
    for (const char* absent : {"pr", "StcIn", "StcOut", "PrevStId", "NextStId", "manid", "ctlg", "ctlgrt", "sbzos",
                               "thcl", "asss", "ctlgscl"})
        EXPECT_FALSE(jo.contains(QLatin1String(absent))) << absent;

    auto back = readBack(jo);
    EXPECT_EQ(back->kind(), THW_ShapeKind::Line);
    EXPECT_EQ(back->ID(), 12);
    EXPECT_TRUE(back->StartPt().exactlyEquals(line->StartPt()));
    EXPECT_TRUE(back->EndPt().exactlyEquals(line->EndPt()));
    EXPECT_TRUE(bitEqual(back->Line_param_a(), line->Line_param_a()));
    EXPECT_TRUE(bitEqual(back->Line_param_b(), line->Line_param_b()));
    EXPECT_EQ(back->IsVerticalLine(), line->IsVerticalLine());
    EXPECT_EQ(back->IsHorizontalLine(), line->IsHorizontalLine());
    EXPECT_EQ(back->Color(), 0xFF0000FFu);
    EXPECT_TRUE(bitEqual(back->Thickness(), 0.3f));
    EXPECT_EQ(back->Dash(), TStrokeDash::DashDot);
    EXPECT_EQ(back->LayerID(), 2);
    EXPECT_EQ(back->GroupID(), 9);
    EXPECT_EQ(back->PalletIndex(), 5);
    EXPECT_EQ(back->GUID(), kGuid);
    EXPECT_EQ(back->Data().GetPathString(), line->Data().GetPathString());
    // All ones is the value that stands for no thread colour; the reader sets it when the record
    // has no "thcl".
    EXPECT_EQ(back->ThreadColor(), 0xFFFFFFFFu);
    EXPECT_EQ(back->PrickingIron(), nullptr);
    // A second write gives the same text.
    EXPECT_EQ(writeJson(back->toJson()), writeJson(jo));
}

TEST(ShapeJsonRecord, NumberTextsFollowTheSinglePrecisionRule)
{
    auto p = makeLine();
    // A float is widened to double and written with up to 15 significant digits, so 0.3f shows its
    // true value 0.300000011920929, while 2.5 is exact and stays short. A whole number keeps one
    // decimal, as in "10.0".
    p->setWidth(0.3f);
    p->setHeight(10.0f);
    p->setRotation(2.5f);
    p->setStartPt(TPointF(12.5f, -3.0f));
    p->setSweepAngle(0.00001f);
    const TJsonValue jo = p->toJson();
    EXPECT_EQ(jo.get("w").text(), QStringLiteral("0.300000011920929"));
    EXPECT_TRUE(jo.get("w").isString());
    EXPECT_EQ(jo.get("h").text(), QStringLiteral("10.0"));
    EXPECT_EQ(jo.get("rt").text(), QStringLiteral("2.5"));
    // Small values switch to an exponent with a capital E and no padding zero: E-6, not E-06.
    EXPECT_EQ(jo.get("swa").text(), QStringLiteral("9.99999974737875E-6"));
    // Points are arrays of two JSON numbers, not strings.
    const QString text = writeJsonString(jo);
    EXPECT_TRUE(text.contains(QStringLiteral(R"("sp":[12.5,-3.0])"))) << qPrintable(text);
    EXPECT_TRUE(jo.get("sp").at(0).isNumber());

    auto back = readBack(jo);
    // Fifteen digits are more than the nine a float needs to be told from its neighbours, so the
    // texts give back identical bits, with the exponent form included.
    EXPECT_TRUE(bitEqual(back->Width(), 0.3f));
    EXPECT_TRUE(bitEqual(back->SweepAngle(), 0.00001f));
    EXPECT_TRUE(back->StartPt().exactlyEquals(TPointF(12.5f, -3.0f)));
}

TEST(ShapeJsonRecord, WritingIgnoresACommaLocale)
{
    // The object must live to the end of the test so that the writing and the reading both run
    // inside its scope. A decimal comma would do more than look wrong: [10.0,20.0] would become
    // [10,0,20,0], four numbers in place of two.
    CommaLocaleScope comma;
    auto p = makeLine();
    p->setWidth(0.3f);
    const QString text = writeJsonString(p->toJson());
    EXPECT_TRUE(text.contains(QStringLiteral(R"("w":"0.300000011920929")")));
    EXPECT_TRUE(text.contains(QStringLiteral(R"("ep":[10.0,20.0])")));
    auto back = readBack(p->toJson());
    EXPECT_TRUE(bitEqual(back->Width(), 0.3f));
}

TEST(ShapeJsonRecord, NonFiniteValuesKeepTheRecordReadable)
{
    auto p = makeLine();
    // JSON has no literal for NaN or infinity, so the writer puts 0.0 in their place. Each
    // coordinate is replaced by itself: the point (infinity, 1) becomes (0, 1) and keeps its sound
    // half.
    p->setWidth(std::numeric_limits<float>::quiet_NaN());
    p->setStartPt(TPointF(std::numeric_limits<float>::infinity(), 1.0f));
    const TJsonValue jo = p->toJson();
    EXPECT_EQ(jo.get("w").text(), QStringLiteral("0.0"));
    auto back = readBack(jo);
    EXPECT_EQ(back->Width(), 0.0f);
    EXPECT_TRUE(back->StartPt().exactlyEquals(TPointF(0.0f, 1.0f)));
}

TEST(ShapeJsonRecord, FullHoleRecordKeepsTheWriterOrder)
{
    // The iron is filled in before the hole is made from it. Its blade type "D" is also the stitch
    // type the hole is expected to carry after reading.
    TPrickingIron iron;
    iron.setBladeType(QStringLiteral("D"));
    iron.setPitch(3.85f);
    auto hole = std::make_unique<THW_Path>(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 40);
    hole->createStichPath(TPointF(5.0f, 6.0f), false, &iron, 30.0f, 0.0f);
    // Each setter from here on meets the condition of some optional member, so that the full list
    // appears in one record. The mandala id alone, being above 0, brings in all five mandala
    // members.
    hole->setMandalaID(3);
    hole->setMandalaCenter(TPointF(1.0f, 2.0f));
    hole->setNumMandalaSections(6);
    hole->setCatalogGUID(kGuid);
    hole->setCatalogRotation(90.0f);
    hole->setShowBezierOffsetSupport(true);
    hole->setThreadColor(0xFF0000FFu);
    hole->setAlwaysShowStitchSimulator(true);
    hole->setCatalogScale(TPointF(1.5f, 1.0f));
    hole->setPrevStitchID(39);

    const TJsonValue jo = hole->toJson();
    // The optional members stand between the fixed ones, not at the end: "pr" follows "swa", and
    // the stitch and mandala groups come before "layer". A new member has to be put into this list
    // at the place where the writer emits it.
    EXPECT_EQ(keysOf(jo), (QStringList{"id", "type", "sp", "ep", "ct", "w", "h", "color", "dash", "opc", "path",
                                       "rt", "st", "inv", "bz1", "bz2", "thk", "la", "lb", "iv", "ih", "sta", "swa",
                                       "pr", "tx", "fs", "ff", "txst", "txrd", "guid", "nm", "gid", "dim", "arst",
                                       "ared", "StcIn", "StcOut", "PrevStId", "NextStId", "manid", "msecid", "mdrctr",
                                       "nummndl", "mdrrtt", "layer", "plidx", "ctlg", "ctlgrt", "sbzos", "thcl",
                                       "asss", "ctlgscl"}));
    // The nested iron object follows the number rule of the record: 3.85f is really
    // 3.84999990463257, written as a text.
    EXPECT_EQ(writeJsonString(jo.get("pr")), QStringLiteral(R"({"bt":"D","p":"3.84999990463257"})"));
    EXPECT_EQ(jo.get("thcl").text(), QStringLiteral("Blue"));
    // The catalogue rotation uses the plain number form, "90", whereas "rt" would write the same
    // angle as "90.0".
    EXPECT_EQ(jo.get("ctlgrt").text(), QStringLiteral("90"));
    // A true flag is written as "-1" and a false one as "0".
    EXPECT_EQ(jo.get("sbzos").text(), QStringLiteral("-1"));
    EXPECT_EQ(jo.get("PrevStId").text(), QStringLiteral("39"));
    // No next stitch was set, and -1 is what an unset neighbour id looks like in the record.
    EXPECT_EQ(jo.get("NextStId").text(), QStringLiteral("-1"));

    // The reader takes the iron it is given; it does not read "pr" itself.
    TPrickingIron other;
    // The pointer itself is compared, so the shape refers to the caller's iron and does not copy
    // it. The iron must therefore outlive the shape, which the order of these two declarations
    // ensures.
    auto back = readBack(jo, &other);
    EXPECT_EQ(back->PrickingIron(), &other);
    EXPECT_EQ(back->kind(), THW_ShapeKind::StitchHole);
    EXPECT_EQ(back->StitchType(), QStringLiteral("D"));
    EXPECT_EQ(back->ThreadColor(), 0xFF0000FFu);
    EXPECT_TRUE(back->AlwaysShowStitchSimulator());
    EXPECT_TRUE(back->ShowBezierOffsetSupport());
    EXPECT_EQ(back->MandalaID(), 3);
    EXPECT_EQ(back->NumMandalaSections(), 6);
    EXPECT_TRUE(back->MandalaCenter().exactlyEquals(TPointF(1.0f, 2.0f)));
    EXPECT_EQ(back->CatalogGUID(), kGuid);
    EXPECT_FLOAT_EQ(back->CatalogRotation(), 90.0f);
    EXPECT_TRUE(back->CatalogScale().exactlyEquals(TPointF(1.5f, 1.0f)));
    EXPECT_EQ(back->PrevStitchID(), 39);
    // The stitch ends come back bit for bit from "StcIn" and "StcOut", although the iron given to
    // the reader is a different one from that used to make the hole.
    EXPECT_TRUE(back->StitchIn().exactlyEquals(hole->StitchIn()));
    EXPECT_TRUE(back->StitchOut().exactlyEquals(hole->StitchOut()));
}

TEST(ShapeJsonRecord, ThreadColourOnlyForAHoleWithOne)
{
    TPrickingIron iron;
    auto hole = std::make_unique<THW_Path>(36, 0xFF000000u, 1.0f, TStrokeDash::Solid, 1);
    hole->createStichPath(TPointF(0.0f, 0.0f), false, &iron, 0.0f, 0.0f);
    // A new hole has the all-ones thread colour, which counts as none, so "thcl" stays out. The
    // simulator flag "asss" is written for a hole in either state.
    EXPECT_FALSE(hole->toJson().contains("thcl"));
    EXPECT_TRUE(hole->toJson().contains("asss"));
    EXPECT_EQ(readBack(hole->toJson())->ThreadColor(), 0xFFFFFFFFu);

    // A line with a thread colour still writes none: only holes carry one.
    auto line = makeLine();
    line->setThreadColor(0xFF0000FFu);
    EXPECT_FALSE(line->toJson().contains("thcl"));

    // A record without "thcl" resets the thread colour of the shape it fills.
    auto target = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
    target->setThreadColor(0xFF00FF00u);
    // Loads the tree directly, without the trip through text. The target already has a green
    // thread, so the all-ones result shows a reset and not merely an untouched default.
    target->loadJson(hole->toJson(), nullptr);
    EXPECT_EQ(target->ThreadColor(), 0xFFFFFFFFu);
}

TEST(ShapeJsonRecord, CatalogScaleIsWrittenOnlyAwayFromOne)
{
    // One scale and whether the record should mention it.
    struct Case {
        TPointF scale;
        bool written;
    };
    // The tolerance is 0.001 on each axis. 1.0005 and 0.9995 are both 0.0005 away and count as
    // one, while 1.002 is 0.002 away and is written. A single axis beyond the tolerance is enough.
    for (const Case& c : {Case{{1.0f, 1.0f}, false}, Case{{1.0005f, 1.0f}, false}, Case{{1.0f, 0.9995f}, false},
                          Case{{1.5f, 1.0f}, true}, Case{{1.0f, 1.002f}, true}}) {
        auto p = makeLine();
        p->setCatalogScale(c.scale);
        EXPECT_EQ(p->toJson().contains("ctlgscl"), c.written) << c.scale.x << "," << c.scale.y;
    }
}

TEST(ShapeJsonRecord, AbsentMembersKeepOrResetAsTheReaderSays)
{
    auto line = makeLine();
    // A value other than the 0.5 default, so that the check below can tell the default of the
    // fresh shape from the opacity of the line the record came from.
    line->setOpacity(0.8f);
    TJsonValue jo = line->toJson();
    jo.remove("opc");
    jo.remove("plidx");
    jo.remove("guid");

    // With "opc" gone the shape keeps its default 0.5 and not the line's 0.8. With "guid" gone it
    // still has an id of its own, neither null nor the one taken out.
    auto fresh = readBack(jo);
    EXPECT_FLOAT_EQ(fresh->Opacity(), 0.5f);
    EXPECT_EQ(fresh->PalletIndex(), 0);
    EXPECT_NE(fresh->GUID(), kGuid);
    EXPECT_FALSE(fresh->GUID().isNull());

    // Without "ctlg"/"ctlgrt" the leather picture is dropped, whatever was set.
    auto target = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
    // Both values are set before loading because a fresh target would have no picture anyway, and
    // the test would not show that the reader clears them.
    target->setCatalogGUID(kGuid);
    target->setCatalogRotation(45.0f);
    target->loadJson(jo, nullptr);
    EXPECT_TRUE(target->CatalogGUID().isNull());
    EXPECT_EQ(target->CatalogRotation(), 0.0f);
}

TEST(ShapeJsonRecord, StoredCentreIsTakenAsItStands)
{
    auto p = makeLine();
    TJsonValue jo = p->toJson();
    // Adding a name that the record already holds has to take effect over the old value; many
    // tests below change a member this way.
    jo.add("sp", pointFToJson(TPointF(4.0f, 4.0f)));
    jo.add("ep", pointFToJson(TPointF(8.0f, 8.0f)));
    // The middle of (4,4) and (8,8) would be (6,6). The stored (0,0) disagrees on purpose, which
    // shows that the reader does not work the centre out from the ends.
    jo.add("ct", pointFToJson(TPointF(0.0f, 0.0f)));
    auto back = readBack(jo);
    EXPECT_TRUE(back->StoredCenter().exactlyEquals(TPointF(0.0f, 0.0f)));
}

TEST(ShapeJsonRecord, ValuesAreReadFromNumbersOrTexts)
{
    auto p = makeLine();
    TJsonValue jo = p->toJson();
    // From here each member takes a form the writer does not use for it: bare numbers for texts,
    // texts for point coordinates, a JSON true, and flag texts "TRUE" and "1" where the writer
    // puts "-1". The reader takes them all for the same values.
    jo.add("w", TJsonValue(10));
    jo.add("id", TJsonValue(QStringLiteral("77")));
    jo.add("gid", TJsonValue(4));
    jo.add("iv", TJsonValue(true));
    jo.add("ih", TJsonValue(QStringLiteral("TRUE")));
    jo.add("inv", TJsonValue(QStringLiteral("1")));
    TJsonValue pt = TJsonValue::array();
    pt.append(TJsonValue(QStringLiteral("1.5")));
    pt.append(TJsonValue(2));
    pt.append(TJsonValue(99));  // further elements are ignored
    jo.add("bz1", pt);

    auto back = readBack(jo);
    EXPECT_EQ(back->Width(), 10.0f);
    EXPECT_EQ(back->ID(), 77);
    EXPECT_EQ(back->GroupID(), 4);
    EXPECT_TRUE(back->IsVerticalLine());
    EXPECT_TRUE(back->IsHorizontalLine());
    EXPECT_TRUE(back->StitchInversed());
    EXPECT_TRUE(back->BezierCp1().exactlyEquals(TPointF(1.5f, 2.0f)));
}

TEST(ShapeJsonRecord, MissingRequiredMemberIsAnError)
{
    // Built once; every round works on its own copy, so that exactly one member is missing each
    // time.
    const TJsonValue full = makeLine()->toJson();
    for (const char* key : {"id", "type", "sp", "ep", "ct", "w", "h", "color", "dash", "path", "rt", "st", "inv",
                            "bz1", "bz2", "thk", "la", "lb", "iv", "ih", "sta", "swa"}) {
        TJsonValue jo = full;
        // Guards against a misspelt key. In the second loop such a key would remove nothing, and
        // the load would succeed without testing anything.
        ASSERT_TRUE(jo.remove(QLatin1String(key)));
        auto p = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
        EXPECT_THROW(p->loadJson(jo, nullptr), TJsonError) << key;
    }
    // The optional ones are not required.
    for (const char* key : {"opc", "tx", "fs", "ff", "txst", "txrd", "guid", "nm", "gid", "dim", "arst", "ared",
                            "layer", "plidx"}) {
        TJsonValue jo = full;
        ASSERT_TRUE(jo.remove(QLatin1String(key)));
        auto p = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
        EXPECT_NO_THROW(p->loadJson(jo, nullptr)) << key;
    }
}

TEST(ShapeJsonRecord, ValuesOfTheWrongFormAreErrors)
{
    const TJsonValue full = makeLine()->toJson();
    // The member to spoil and the value put in its place, added to an otherwise sound record.
    struct Case {
        const char* key;
        TJsonValue value;
    };
    // One element where a point needs two; a longer array is accepted, as the test of numbers and
    // texts shows with three.
    TJsonValue shortPoint = TJsonValue::array();
    shortPoint.append(TJsonValue(1));
    TJsonValue textPoint = TJsonValue::array();
    textPoint.append(TJsonValue("a"));
    textPoint.append(TJsonValue("b"));
    // Being optional does not excuse a bad value: "guid", "gid", "ctlg" and "StcIn" may be absent,
    // but once present they must parse, even when the shape is a line and not a hole. Integers
    // refuse a fraction as text ("1.5") and as number (2.5), and a decimal comma is no number.
    const Case cases[] = {
        {"w", TJsonValue("abc")},
        {"w", TJsonValue("1,5")},
        {"id", TJsonValue("1.5")},
        {"gid", TJsonValue(2.5)},
        {"sp", shortPoint},
        {"ep", TJsonValue("1,2")},
        {"bz2", textPoint},
        {"guid", TJsonValue("{not-a-guid}")},
        {"ctlg", TJsonValue("123")},
        {"inv", TJsonValue("yes")},
        {"color", TJsonValue("notacolour")},
        {"path", TJsonValue("M 1 2 L x")},
        {"StcIn", TJsonValue(3)},
    };
    for (const Case& c : cases) {
        TJsonValue jo = full;
        jo.add(QLatin1String(c.key), c.value);
        auto p = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
        EXPECT_THROW(p->loadJson(jo, nullptr), TJsonError) << c.key;
    }
    // The record itself must be an object; an array is refused before any member could be looked
    // up.
    auto p = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
    EXPECT_THROW(p->loadJson(TJsonValue::array(), nullptr), TJsonError);
}

TEST(ShapeJsonRecord, RefusedRecordLeavesTheShapeAsItWas)
{
    // A record whose fault lies at the start, in the middle or at the very
    // end: the shape read into keeps every value it had.
    const TJsonValue full = makeLine()->toJson();
    // The faults are spread over the record on purpose. A reader that stored members as it went
    // would pass with a bad "id" but would have changed most of the shape by the time it reached
    // "ctlgscl".
    const struct {
        const char* key;
        TJsonValue value;
    } faults[] = {
        {"id", TJsonValue("x")},
        {"path", TJsonValue("M 1 2 L x")},
        {"guid", TJsonValue("{not-a-guid}")},
        {"ctlgscl", TJsonValue("1")},
    };
    for (const auto& f : faults) {
        TJsonValue jo = full;
        jo.add(QLatin1String(f.key), f.value);
        // Differs from the record in id, colour, thickness, dash, outline and name, so that even a
        // single member copied over before the refusal would be noticed.
        auto shape = std::make_unique<THW_Path>(3, 0xFF00FF00u, 2.0f, TStrokeDash::Dot, 77);
        shape->drawBezierPath(TPointF(1.0f, 2.0f), TPointF(3.0f, 4.0f), TPointF(5.0f, 6.0f), TPointF(7.0f, 8.0f));
        shape->setName(QStringLiteral("kept"));
        // The snapshot has to come after the last setter and before the load. It is compared both
        // field by field and as written text.
        const auto before = shape->createCopy();
        EXPECT_THROW(shape->loadJson(jo, nullptr), TJsonError) << f.key;
        EXPECT_TRUE(shape->sameFieldsAs(*before, true)) << f.key;
        EXPECT_EQ(writeJson(shape->toJson()), writeJson(before->toJson())) << f.key;
    }
}

TEST(ShapeJsonRecord, DashNamesRoundTripAndAnUnknownOneDrawsSolid)
{
    // Covers Custom too: it is written by name like the others and comes back as Custom.
    for (TStrokeDash d : {TStrokeDash::Solid, TStrokeDash::Dash, TStrokeDash::Dot, TStrokeDash::DashDot,
                          TStrokeDash::DashDotDot, TStrokeDash::Custom}) {
        auto p = makeLine();
        p->setDash(d);
        EXPECT_EQ(readBack(p->toJson())->Dash(), d);
    }
    // An unknown dash name is forgiven, unlike an unknown colour name, which makes the load throw.
    TJsonValue jo = makeLine()->toJson();
    jo.add("dash", TJsonValue("Wiggly"));
    auto back = readBack(jo);
    EXPECT_EQ(back->Dash(), TStrokeDash::Solid);
}

TEST(ShapeJsonRecord, OutlineIsReadAsSvgPathData)
{
    TJsonValue jo = makeLine()->toJson();
    // Relative commands are resolved on reading: from (1,2), h 3 leads to (4,2) and v 4 to (4,6).
    // Writing then uses absolute M and L only, so the text changes while the outline stays the
    // same.
    jo.add("path", TJsonValue("m 1,2 h 3 v 4 z"));
    auto back = readBack(jo);
    EXPECT_EQ(back->Data().GetPathString(), QStringLiteral("M1,2 L4,2 L4,6 Z "));
}

TEST(ColourText, KnownValuesAreWrittenByName)
{
    struct Case {
        TAlphaColor color;
        const char* text;
    };
    // Names have one leading capital and the rest in lower case. Where two keywords share a value
    // one is fixed: Aqua over Cyan, Fuchsia over Magenta, Gray over Grey. A value without a name,
    // such as a half-transparent red, becomes # and eight upper-case digits with alpha first.
    for (const Case& c : {Case{0xFF000000u, "Black"}, Case{0xFFFFFFFFu, "White"}, Case{0xFFD2691Eu, "Chocolate"},
                          Case{0xFF2F4F4Fu, "Darkslategray"}, Case{0xFF00FFFFu, "Aqua"}, Case{0xFFFF00FFu, "Fuchsia"},
                          Case{0xFF808080u, "Gray"}, Case{0xFFA9A9A9u, "Darkgray"}, Case{0xFF0000FFu, "Blue"},
                          Case{0x80FF0000u, "#80FF0000"}, Case{0x00000000u, "#00000000"},
                          Case{0xFF123456u, "#FF123456"}})
        EXPECT_EQ(alphaColorToText(c.color), QLatin1String(c.text)) << c.text;
}

TEST(ColourText, TheKeywordTableHas147Names)
{
    const auto& names = cssColorNames();
    EXPECT_EQ(names.size(), 147u);
    // Starts at 1 to compare each name with the one before it. Strictly rising order also rules
    // out a name that appears twice.
    for (size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(std::strcmp(names[i - 1].name, names[i].name), 0) << names[i].name;
    // Every name reads back to its value.
    for (const TColorName& n : names) {
        TAlphaColor c = 0;
        ASSERT_TRUE(alphaColorFromName(QLatin1String(n.name), c)) << n.name;
        EXPECT_EQ(c, n.color) << n.name;
        // The text written for a colour may be its other keyword, as with Cyan written as Aqua, so
        // the check compares colours and not names.
        EXPECT_EQ(jsonToAlphaColor(TJsonValue(alphaColorToText(n.color))), n.color) << n.name;
    }
}

TEST(ColourText, ReaderAcceptsNamesHexAndIntegers)
{
    struct Case {
        TJsonValue value;
        TAlphaColor color;
    };
    // Besides # the reader takes x and $ as hex prefixes, names in any case, and names with "cla"
    // in front. Decimal texts may be unsigned or signed 32-bit: 4278190335 is 0xFF0000FF, and
    // -16777216 has the bits 0xFF000000. The plain number 255 is blue with alpha 0, as no alpha is
    // filled in.
    const Case cases[] = {
        {TJsonValue(""), 0u},
        {TJsonValue("#FF0000FF"), 0xFF0000FFu},
        {TJsonValue("#80ff0000"), 0x80FF0000u},
        {TJsonValue("xFF00FF00"), 0xFF00FF00u},
        {TJsonValue("Blue"), 0xFF0000FFu},
        {TJsonValue("DARKSLATEGREY"), 0xFF2F4F4Fu},
        {TJsonValue("claBlue"), 0xFF0000FFu},
        {TJsonValue("$FF0000FF"), 0xFF0000FFu},
        {TJsonValue("4278190335"), 0xFF0000FFu},
        {TJsonValue("-16777216"), 0xFF000000u},
        {TJsonValue(255), 0x000000FFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(jsonToAlphaColor(c.value), c.color) << qPrintable(c.value.text());
    // 4294967296 is 2 to the power 32, the first value past 32 bits, and #123456789 has nine
    // digits. A text that merely starts with a number, like 12abc, is refused as a whole.
    for (const char* bad : {"#", "#GG000000", "#123456789", "12abc", "claNothing", "4294967296"})
        EXPECT_THROW(jsonToAlphaColor(TJsonValue(bad)), TJsonError) << bad;
}

TEST(PointJson, PointsAreArraysOfTwoNumbers)
{
    const TJsonValue a = pointFToJson(TPointF(0.6f, 10.0f));
    // Coordinates follow the same 15-digit rule as the scalars but stand unquoted: 0.6f is written
    // as 0.600000023841858 and reads back as the same float.
    EXPECT_EQ(writeJsonString(a), QStringLiteral("[0.600000023841858,10.0]"));
    EXPECT_TRUE(jsonToPointF(a).exactlyEquals(TPointF(0.6f, 10.0f)));
    EXPECT_THROW(jsonToPointF(TJsonValue::object()), TJsonError);
    EXPECT_THROW(jsonToPointF(TJsonValue("1,2")), TJsonError);
}

// The id check must accept and refuse exactly what the written rule says:
// 8-4-4-4-12 hex digits, bare or in a pair of braces, white space trimmed.
TEST(GuidText, AcceptsAndRefusesByTheWrittenRule)
{
    // Each brace is optional by itself, so this pattern alone would also match a text with only
    // one of them.
    const QRegularExpression rule(
        QStringLiteral("^\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}?$"));
    // Adds what the pattern leaves open: an opening brace needs a closing one and the other way
    // round. Trimming comes first, as the rule allows white space around the id.
    auto byRule = [&rule](const QString& s) {
        const QString t = s.trimmed();
        return rule.match(t).hasMatch() && t.startsWith(QLatin1Char('{')) == t.endsWith(QLatin1Char('}'));
    };
    // The texts are UTF-16 so that two of them can end in a digit from beyond ASCII, an
    // Arabic-Indic and a full-width nine. Those are digits to Unicode but not hex digits by the
    // rule, and a check built on QChar::isDigit would let them through.
    const struct {
        const char16_t* text;
        bool accepted;
    } cases[] = {
        {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", true},
        {u"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9", true},
        {u"  {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\n", true},
        {u"\t0A1B2C3D-4E5F-6071-8293-a4b5c6d7e8f9 ", true},
        {u"{00000000-0000-0000-0000-000000000000}", true},
        {u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}", true},
        {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9", false},
        {u"0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", false},
        {u"(0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9)", false},
        {u"{{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}}", false},
        {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F}", false},
        {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9A}", false},
        {u"{0A1B2C3D4-E5F-6071-8293-A4B5C6D7E8F9}", false},
        {u"{0A1B2C3D-4E5F-6071-8293_A4B5C6D7E8F9}", false},
        {u"{0A1B2C3D-4E5F-6071-82930A4B5C6D7E8F9}", false},
        {u"{0A1B2C3G-4E5F-6071-8293-A4B5C6D7E8F9}", false},
        {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F\u0669}", false},
        {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F\uFF19}", false},
        {u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}x", false},
        {u"{0A1B2C3D 4E5F 6071 8293 A4B5C6D7E8F9}", false},
        {u"0A1B2C3D4E5F60718293A4B5C6D7E8F9", false},
        {u"", false},
        {u"{}", false},
        {u"{not-a-guid}", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        // The table is first checked against the written rule and only then used to judge the
        // function, so a wrong entry in the table is reported as such.
        ASSERT_EQ(byRule(text), c.accepted);
        TGUID g;
        ASSERT_EQ(guidFromString(text, g), c.accepted);
        if (c.accepted) {
            // Brings the accepted text into the braced form that guidToString gives, whether or
            // not the input had braces.
            QString braced = text.trimmed();
            if (!braced.startsWith(QLatin1Char('{')))
                braced = QLatin1Char('{') + braced + QLatin1Char('}');
            EXPECT_EQ(g, QUuid::fromString(braced));
            // compare returns 0 for equal texts, so false is the wanted result. Case is ignored
            // because inputs may be in lower case while the written form is in upper case.
            EXPECT_FALSE(braced.compare(guidToString(g), Qt::CaseInsensitive));
        }
    }
}

// Every id written reads back as the same id.
TEST(GuidText, WrittenIdsReadBack)
{
    for (int i = 0; i < 200; ++i) {
        // Fresh random ids put many different digits into each position, which one fixed sample
        // could not do.
        const TGUID g = newGuid();
        TGUID back;
        ASSERT_TRUE(guidFromString(guidToString(g), back));
        EXPECT_EQ(back, g);
        // The bare form from Qt has lower-case digits, so this covers the other spelling of the
        // same id.
        ASSERT_TRUE(guidFromString(g.toString(QUuid::WithoutBraces), back));
        EXPECT_EQ(back, g);
    }
}

namespace {

// The outline of a record read as the file readers read it (handed on while
// the text is parsed, the path text taken from the bytes where it can be), or
// the reader's refusal.
struct TOutlineSink : TJsonItemSink {
    // Set by item; the texts parsed here hold one record each, so it is the outline of that
    // record.
    QString outline;
    // Tells whether the parser could hand out the path as raw ASCII bytes, that is, without making
    // a decoded copy. It stays false when the record has no "path".
    bool inPlace = false;
    void begin() override {}
    void item(TJsonValue&& rec) override
    {
        if (const TJsonValue* path = rec.find(QStringLiteral("path")))
            inPlace = !path->asciiBytes().isNull();
        outline = readOutline(rec);
    }
    // Static, so the test can run the very same reading on a record from the ordinary parser and
    // compare the two results.
    static QString readOutline(const TJsonValue& rec)
    {
        auto p = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
        try {
            p->loadJson(rec, nullptr);
        } catch (const TJsonError& e) {
            // The refusal becomes part of the result, so both routes must fail on the same input
            // and with the same message, not merely fail.
            return QStringLiteral("refused: ") + QString::fromUtf8(e.what());
        }
        // Every point exactly, by kind.
        QString out;
        // Nine significant digits tell any two different floats apart, so equal texts mean equal
        // points. The kind goes in as well, since a move and a line to the same place would
        // otherwise look alike.
        for (const TPathPoint& pt : p->Data().Points())
            out += QStringLiteral("%1:%2,%3 ")
                       .arg(int(pt.Kind))
                       .arg(double(pt.Point.x), 0, 'g', 9)
                       .arg(double(pt.Point.y), 0, 'g', 9);
        return out;
    }
};

}  // namespace

TEST(ShapeJsonRecord, PathTextReadFromTheFileBytesGivesTheOutlineOfItsCopy)
{
    // JSON string literals as they stand in a file.
    const char* paths[] = {
        R"("M10,20 L30.5,20 C1,2 3,4 5,6 Z ")",
        R"("M+1.5e2,-.5 l1E1 2e-1 h.5 v-3. H-0 V+0 Q1 2 3 4 T5 6 S1,2,3,4 C1 2 3 4 5 6 7 8 9 10 11 12 z")",
        R"("m1-2.5.5.5e1-1 L 1e-5 , 2E+1 A5 5 30 1 0 10 10 a5,5 0 0,1 1,1 a 3 2 0 101 4 4")",
        "\"M0,0\\tL1,1\\nL2,2\\r\\nZ\"",
        R"("M0,0 \u004C10,10 Z")",
        R"("M0,0 L10,10 \/ ")",
        "\"M0,0 L1,1 Z \xC3\xA9\"",
        R"("M0,0 L1,1 \u00e9")",
        "\"M0,0\xC2\xA0L1,1\"",
        R"("M0,0 L1e400,1")",
        R"("M1e31,0")",
        R"("M0,0 L")",
        R"("M0,0 L1,1 X5")",
        R"("L5,5 l1,1")",
        R"("")",
        R"("Z")",
        R"(12)",
    };
    // The sample record serves as a template, with its path text swapped for each entry in turn.
    // Were the text not found, replace would change nothing and every round would test the same
    // unchanged path, hence the assertion.
    const QByteArray record = writeJson(makeLine()->toJson());
    const QByteArray writtenPath = "\"M0,0 L10,20 \"";
    ASSERT_TRUE(record.contains(writtenPath));
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        QByteArray withPath = record;
        withPath.replace(writtenPath, QByteArray(path));
        const QString fromTree = TOutlineSink::readOutline(parseJson(withPath));
        TOutlineSink sink;
        // The record is wrapped in an object with a "shapes" array because this form of parseJson
        // hands over the items of a named array one at a time.
        parseJson("{\"shapes\":[" + withPath + "]}", "shapes", sink);
        EXPECT_EQ(sink.outline, fromTree);
        // A long plain ASCII text is taken from the bytes; one with an escape
        // or a byte beyond ASCII never is.
        const QByteArray p(path);
        // The cast is needed where char is signed: the byte 0xC3 would be negative there and would
        // pass as less than 0x80.
        const bool plain = p.startsWith('"') && !p.contains('\\') &&
                           std::all_of(p.begin(), p.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!plain) {
            // Only the sure cases are checked. A short plain text of up to 40 bytes, quotes
            // included, may go either way, so nothing is expected of it.
            EXPECT_FALSE(sink.inPlace);
        } else if (p.size() > 40) {
            EXPECT_TRUE(sink.inPlace);
        }
    }
}

TEST(ShapeJsonRecord, MembersAreFoundByTheirWholeNameAlone)
{
    // The record's "id" and "PrevStId" replaced by names close to them: a
    // near name is never taken for the member, an escaped spelling of the
    // very name always is.
    auto hole = std::make_unique<THW_Path>(5, 0xFF0000FFu, 0.3f, TStrokeDash::Solid, 12);
    // The previous stitch id is written for holes only; as a line the record would have no
    // "PrevStId" to rename.
    hole->setKind(THW_ShapeKind::StitchHole);
    hole->setPrevStitchID(77);
    const QByteArray record = writeJson(hole->toJson());
    ASSERT_TRUE(record.contains("\"id\":\"12\""));
    ASSERT_TRUE(record.contains("\"PrevStId\":\"77\""));
    // The two names are JSON literals with their quotes, so they can hold escapes. The flag says
    // whether the record should load, which hangs on "id" alone, as "PrevStId" is optional.
    struct Case {
        const char* id;
        const char* prev;
        bool read;
    };
    const Case cases[] = {
        {R"("id")", R"("PrevStId")", true},
        {R"("\u0069d")", R"("PrevSt\u0049d")", true},
        {R"("i")", R"("PrevStId")", false},
        {R"("idd")", R"("PrevStId")", false},
        {R"("id\u0000")", R"("PrevStId")", false},
        {R"("\u0000id")", R"("PrevStId")", false},
        {R"("ID")", R"("PrevStId")", false},
        {"\"i\xC3\xA9\"", R"("PrevStId")", false},
        {R"("id")", R"("PrevStIdX")", true},
        {R"("id")", R"("PrevStI")", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.prev);
        QByteArray text = record;
        // The opening quote is part of the search text, so "gid" and other names that end in id
        // are left alone.
        text.replace("\"id\":", QByteArray(c.id) + ':');
        text.replace("\"PrevStId\":", QByteArray(c.prev) + ':');
        auto p = std::make_unique<THW_Path>(0, 0, 1.0f, TStrokeDash::Solid, 0);
        if (!c.read) {
            // A near name counts as an unknown member, which leaves the required id missing; that
            // is what throws.
            EXPECT_THROW(p->loadJson(parseJson(text), nullptr), TJsonError);
            continue;
        }
        p->loadJson(parseJson(text), nullptr);
        EXPECT_EQ(p->ID(), 12);
        // A near name of the optional member leaves it unread.
        const bool prevRead = std::strcmp(c.prev, R"("PrevStId")") == 0 || std::strcmp(c.prev, R"("PrevSt\u0049d")") == 0;
        // When the name is not recognised, the id stays at -1, the mark for no neighbour. The
        // escaped spelling has to give 77 just like the plain one.
        EXPECT_EQ(p->PrevStitchID(), prevRead ? 77 : -1);
    }
}

namespace {

// The record built as a tree of values, member by member, as the record was
// made before it was written straight into the output: the writer of each
// record must give exactly the bytes this tree gives.
QString treeNumber(float v)
{
    return std::isfinite(v) ? formatNumberText(v) : QStringLiteral("0.0");
}

// Built with numberText, which keeps the given digits, so 10 stays 10.0 in the output and is not
// reformatted.
TJsonValue treePoint(const TPointF& p)
{
    TJsonValue a = TJsonValue::array();
    a.append(TJsonValue::numberText(treeNumber(p.x)));
    a.append(TJsonValue::numberText(treeNumber(p.y)));
    return a;
}

// The order of the add calls is the order of the bytes, so it is part of what is tested. A member
// added to the record has to be added here at the same place and under the same condition, or the
// comparison fails.
TJsonValue recordTree(const THW_Path& s)
{
    const bool isHole = s.kind() == THW_ShapeKind::StitchHole;
    // Scalars are wrapped as texts, in contrast to the bare numbers of treePoint.
    auto num = [](float v) { return TJsonValue(treeNumber(v)); };
    auto integer = [](int v) { return TJsonValue(QString::number(v)); };
    TJsonValue jo = TJsonValue::object();
    jo.add(QStringLiteral("id"), integer(s.ID()));
    jo.add(QStringLiteral("type"), TJsonValue(s.kindText()));
    jo.add(QStringLiteral("sp"), treePoint(s.StartPt()));
    jo.add(QStringLiteral("ep"), treePoint(s.EndPt()));
    jo.add(QStringLiteral("ct"), treePoint(s.StoredCenter()));
    jo.add(QStringLiteral("w"), num(s.Width()));
    jo.add(QStringLiteral("h"), num(s.Height()));
    jo.add(QStringLiteral("color"), TJsonValue(alphaColorToText(s.Color())));
    jo.add(QStringLiteral("dash"), TJsonValue(strokeDashName(s.Dash())));
    jo.add(QStringLiteral("opc"), num(s.Opacity()));
    jo.add(QStringLiteral("path"), TJsonValue(s.Data().GetPathString()));
    jo.add(QStringLiteral("rt"), num(s.Rotation()));
    jo.add(QStringLiteral("st"), TJsonValue(s.StitchType()));
    jo.add(QStringLiteral("inv"), boolText(s.StitchInversed()));
    jo.add(QStringLiteral("bz1"), treePoint(s.BezierCp1()));
    jo.add(QStringLiteral("bz2"), treePoint(s.BezierCp2()));
    jo.add(QStringLiteral("thk"), num(s.Thickness()));
    jo.add(QStringLiteral("la"), num(s.Line_param_a()));
    jo.add(QStringLiteral("lb"), num(s.Line_param_b()));
    jo.add(QStringLiteral("iv"), boolText(s.IsVerticalLine()));
    jo.add(QStringLiteral("ih"), boolText(s.IsHorizontalLine()));
    jo.add(QStringLiteral("sta"), num(s.StartAngle()));
    jo.add(QStringLiteral("swa"), num(s.SweepAngle()));
    if (const TPrickingIron* pr = s.PrickingIron()) {
        TJsonValue po = TJsonValue::object();
        po.add(QStringLiteral("bt"), TJsonValue(pr->BladeType()));
        // A pitch that is not finite falls back to that of a default iron and not to 0.0 as the
        // other numbers do.
        po.add(QStringLiteral("p"),
               TJsonValue(formatNumberText(std::isfinite(pr->Pitch()) ? pr->Pitch() : TPrickingIron().Pitch())));
        jo.add(QStringLiteral("pr"), std::move(po));
    }
    jo.add(QStringLiteral("tx"), TJsonValue(s.Text()));
    jo.add(QStringLiteral("fs"), num(s.FontSize()));
    jo.add(QStringLiteral("ff"), TJsonValue(s.FontFamily()));
    jo.add(QStringLiteral("txst"), num(s.TextStretch()));
    jo.add(QStringLiteral("txrd"), num(s.TextRadius()));
    jo.add(QStringLiteral("guid"), TJsonValue(guidToString(s.GUID())));
    jo.add(QStringLiteral("nm"), TJsonValue(s.Name()));
    jo.add(QStringLiteral("gid"), integer(s.GroupID()));
    jo.add(QStringLiteral("dim"), boolText(s.IsDimensionLine()));
    jo.add(QStringLiteral("arst"), boolText(s.ShowArrowSt()));
    jo.add(QStringLiteral("ared"), boolText(s.ShowArrowEd()));
    if (isHole) {
        jo.add(QStringLiteral("StcIn"), treePoint(s.StitchIn()));
        jo.add(QStringLiteral("StcOut"), treePoint(s.StitchOut()));
        jo.add(QStringLiteral("PrevStId"), integer(s.PrevStitchID()));
        jo.add(QStringLiteral("NextStId"), integer(s.NextStitchID()));
    }
    // The id decides for the whole group: with 0 or less none of the five members is written,
    // whatever the others hold.
    if (s.MandalaID() > 0) {
        jo.add(QStringLiteral("manid"), integer(s.MandalaID()));
        jo.add(QStringLiteral("msecid"), integer(s.MandalaSectionID()));
        jo.add(QStringLiteral("mdrctr"), treePoint(s.MandalaCenter()));
        jo.add(QStringLiteral("nummndl"), integer(s.NumMandalaSections()));
        jo.add(QStringLiteral("mdrrtt"), num(s.MandalaRotation()));
    }
    jo.add(QStringLiteral("layer"), integer(s.LayerID()));
    jo.add(QStringLiteral("plidx"), integer(s.PalletIndex()));
    // The rotation depends on the picture: without a catalogue id it is dropped even if it was
    // set. A rotation that is not finite becomes "0", without the decimal part.
    if (!s.CatalogGUID().isNull()) {
        jo.add(QStringLiteral("ctlg"), TJsonValue(guidToString(s.CatalogGUID())));
        jo.add(QStringLiteral("ctlgrt"), TJsonValue(std::isfinite(s.CatalogRotation())
                                                        ? formatPlainNumber(s.CatalogRotation())
                                                        : QStringLiteral("0")));
    }
    // Written only when true, so a missing member means false. The hole's "asss", by contrast, is
    // written in both states.
    if (s.ShowBezierOffsetSupport())
        jo.add(QStringLiteral("sbzos"), boolText(true));
    if (isHole && s.ThreadColor() != 0xFFFFFFFFu)
        jo.add(QStringLiteral("thcl"), TJsonValue(alphaColorToText(s.ThreadColor())));
    if (isHole)
        jo.add(QStringLiteral("asss"), boolText(s.AlwaysShowStitchSimulator()));
    // Both axes must lie within 0.001 of one for the member to be left out.
    if (!isSamePoint(s.CatalogScale(), TPointF(1.0f, 1.0f), 0.001f))
        jo.add(QStringLiteral("ctlgscl"), treePoint(s.CatalogScale()));
    return jo;
}

}  // namespace

TEST(ShapeJsonRecord, RecordWrittenStraightIntoTheOutputHasTheBytesOfItsTree)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both irons are declared ahead of the list of shapes and so are destroyed after it, which the
    // pointers held by the shapes require. This blade type has a quote, a slash, a backslash and
    // an accented letter to test escaping inside the nested object.
    TPrickingIron iron;
    iron.setPitch(3.85f);
    iron.setBladeType(QString::fromUtf8("D\"/\\\xC3\xA9"));
    TPrickingIron brokenIron;
    brokenIron.setPitch(nan);
    // Texts with every class of character the writer escapes or keeps.
    const QString oddTexts[] = {
        QString(), QStringLiteral("plain"), QStringLiteral("q\"b\\s/t\tn\nr\rf\fb\b"),
        QString::fromUtf8("caf\xC3\xA9 \xE9\x9D\xA9 \xF0\x9F\x98\x80"), QString(QChar(0)) + QChar(0x1F) + QChar(0x7F),
        QString(QChar(0xD800)) + QStringLiteral("lone"),
        // Longer than the pieces a long text is written in, every character escaped.
        QString(9000, QChar(0xE9)) + QString(5000, QLatin1Char('/'))};

    std::vector<std::unique_ptr<THW_Path>> shapes;
    shapes.push_back(makeLine());
    {
        auto hole = std::make_unique<THW_Path>(1, 0xFF102030u, 0.5f, TStrokeDash::Solid, 40);
        hole->setAsRoundHole(TPointF(1.25f, -2.5f), &iron, 0.7f, 4.0f);
        // Number texts at their limits: negative zero, a small value that needs an exponent, and
        // below one close to the largest float.
        hole->setStitchIn(TPointF(-0.0f, 1e-7f));
        hole->setStitchOut(TPointF(3.4e38f, -1e30f));
        hole->setPrevStitchID(-1);
        hole->setNextStitchID(2147483647);
        hole->setThreadColor(0x80FF00FFu);
        hole->setAlwaysShowStitchSimulator(true);
        shapes.push_back(std::move(hole));
    }
    {
        auto hole = std::make_unique<THW_Path>(2, 0xFF000000u, 0.5f, TStrokeDash::Solid, 41);
        hole->setAsDiamondHole(TPointF(0.1f, 0.2f), &brokenIron, true, 33.0f, 4.0f);
        // The smallest int, written as a difference because 2147483648 itself does not fit an int.
        hole->setPrevStitchID(-2147483647 - 1);
        shapes.push_back(std::move(hole));
    }
    {
        auto e = std::make_unique<THW_Path>(3, 0xFFABCDEFu, 1.0f, TStrokeDash::Dot, 42);
        e->drawEllipsePath(TPointF(0.3f, 1.0f / 3.0f), 123456.7f, 2.0f);
        e->setMandalaID(7);
        e->setMandalaSectionID(3);
        e->setMandalaCenter(TPointF(0.5f, -0.25f));
        e->setNumMandalaSections(12);
        e->setMandalaRotation(nan);
        e->setCatalogGUID(kGuid);
        e->setCatalogRotation(-90.5f);
        e->setCatalogScale(TPointF(2.0f, 0.5f));
        e->setShowBezierOffsetSupport(true);
        shapes.push_back(std::move(e));
    }
    {
        auto b = std::make_unique<THW_Path>(4, 0u, 0.0f, TStrokeDash::Custom, -5);
        b->drawBezierPath(TPointF(1e-5f, 5.0f), TPointF(10.0f, 25.0f), TPointF(20.0f, -15.0f), TPointF(30.0f, 5.0f));
        b->setCatalogGUID(kGuid);
        b->setCatalogRotation(inf);
        b->setRotation(-inf);
        b->setWidth(nan);
        b->setOpacity(0.1f);
        // A kind text outside the usual names has to be written as it is, escaped like any other
        // text.
        b->setKindText(QString::fromUtf8("CLOTHOID/\xC3\xA9\"x\""));
        shapes.push_back(std::move(b));
    }
    {
        // An empty outline, and one whose last curve lacks its further points.
        auto empty = std::make_unique<THW_Path>(5, 0xFF00FF00u, 2.0f, TStrokeDash::Solid, 43);
        shapes.push_back(std::move(empty));
        auto cut = std::make_unique<THW_Path>(6, 0xFF00FF00u, 2.0f, TStrokeDash::Solid, 44);
        cut->Data().MoveTo(TPointF(1.0f, 1.0f));
        cut->Data().CurveTo(TPointF(2.0f, 2.0f), TPointF(3.0f, 3.0f), TPointF(4.0f, 4.0f));
        cut->Data().ClosePath();
        cut->Data().CurveTo(TPointF(-1e-20f, 1e20f), TPointF(0.5f, 0.25f), TPointF(9.0f, 9.0f));
        cut->Data().RemoveFirst(0);
        shapes.push_back(std::move(cut));
    }
    int id = 100;
    // One odd text goes into all five text members of a shape, as each is written at its own place
    // in the record. The running id names the failing shape in the messages.
    for (const QString& t : oddTexts) {
        auto tp = std::make_unique<THW_Path>(id, 0xFF336699u, 1.0f, TStrokeDash::Solid, id);
        tp->drawLinePath(TPointF(1.0f, 2.0f), TPointF(-1.0f, 0.001f));
        tp->setKindText(t);
        tp->setName(t);
        tp->setStitchType(t);
        tp->setText(t);
        tp->setFontFamily(t);
        tp->setIsDimensionLine(true);
        tp->setShowArrowEd(true);
        shapes.push_back(std::move(tp));
        ++id;
    }

    // Identities of every digit, the null one and the all-ones one.
    for (int i = 0; i < 200; ++i) {
        auto g = std::make_unique<THW_Path>(200 + i, 0xFF000000u, 1.0f, TStrokeDash::Solid, 200 + i);
        g->drawLinePath(TPointF(0.0f, 0.0f), TPointF(1.0f, 1.0f));
        // A null shape id is still written, whereas a null catalogue id would drop its member; so
        // the catalogue id below is always a new one.
        g->setGUID(i == 0 ? TGUID() : i == 1 ? QUuid::fromString(QStringLiteral("{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"))
                                             : newGuid());
        g->setCatalogGUID(newGuid());
        shapes.push_back(std::move(g));
    }

    QByteArray all;
    QByteArray allExpected;
    for (const auto& s : shapes) {
        // Starts empty for each shape, so this comparison sees one record only and its size can be
        // held against the bound.
        QByteArray one;
        s->appendRecord(one);
        const QByteArray expected = writeJson(recordTree(*s));
        EXPECT_EQ(one, expected) << "shape " << s->ID();
        // The room the file writers set for it holds it.
        EXPECT_LE(one.size(), s->recordSizeBound()) << "shape " << s->ID();
        // toJson is the same record as a tree.
        EXPECT_EQ(writeJson(s->toJson()), expected) << "shape " << s->ID();
        // Appended after other text, the record is the same bytes.
        all += ',';
        // appendRecord must add at the end and leave alone what is already there. One buffer
        // shared by all shapes would show a writer that clears it or counts positions from its
        // start.
        s->appendRecord(all);
        allExpected += ',' + expected;
    }
    EXPECT_EQ(all, allExpected);
}
