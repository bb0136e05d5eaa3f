// The project file: the exact writer, the reader's repairs and refusals, and
// the meeting points a loaded document gets.
#include "files/project_file.h"

#include "canvas/delete_shapes.h"

#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/path_sink.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "canvas/pricking_iron_presets.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

QByteArray fixtureBytes(const QString& name)
{
    QFile f(fixturePath(QStringLiteral("project/") + name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

struct TReadSetup {
    TPrickingIronPresets presets;
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;
    TProjectReadEnv env;

    TReadSetup()
    {
        presets.createDefaultPrickingIrons(false, QStringLiteral("en"));
        env.irons = &presets;
        env.unknownIrons = &unknown;
        // Red dashed lines belong to entry 12, plain red ones to entry 11.
        env.palletIndexOf = [](const THW_Path* p) {
            if (p->Color() == 0xFFFF0000u)
                return p->Dash() == TStrokeDash::Dash ? 12 : 11;
            return -1;
        };
    }
    TProjectReadResult read(const QByteArray& bytes) const { return readProjectBytes(bytes, env); }
};

std::vector<int> ids(const TShapeList& doc)
{
    std::vector<int> out;
    for (const THW_Path* p : doc.shapes())
        out.push_back(p->ID());
    return out;
}

THW_Path* byId(const TShapeList& doc, int id)
{
    for (THW_Path* p : doc.shapes())
        if (p->ID() == id)
            return p;
    return nullptr;
}

// ---- the reader's repairs, one fixture each --------------------------------------------------

struct TFixtureCase {
    const char* file;
    std::function<void(const TProjectReadResult&, const TReadSetup&)> check;
};

class ProjectFixtureTest : public ::testing::TestWithParam<TFixtureCase> {};

TEST_P(ProjectFixtureTest, ReadsAsExpected)
{
    TReadSetup setup;
    const QByteArray bytes = fixtureBytes(QString::fromLatin1(GetParam().file));
    ASSERT_FALSE(bytes.isEmpty());
    const TProjectReadResult r = setup.read(bytes);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    ASSERT_TRUE(r.content.doc);
    GetParam().check(r, setup);
}

const TFixtureCase kFixtureCases[] = {
    {"lines.hwc",
     [](const TProjectReadResult& r, const TReadSetup&) {
         const TShapeList& doc = *r.content.doc;
         // (10, 10)-(10.003, 10): both ends round to the same hundredth, dropped.
         EXPECT_EQ(ids(doc), (std::vector<int>{2, 3}));
         const THW_Path* kept = byId(doc, 2);
         EXPECT_FLOAT_EQ(kept->EndPt().x, 10.02f);
         // Ends rounded to 0.0001 mm, the outline drawn from them.
         const THW_Path* rounded = byId(doc, 3);
         EXPECT_FLOAT_EQ(rounded->EndPt().x, 5.0f);
         EXPECT_FLOAT_EQ(rounded->EndPt().y, 7.1235f);
         EXPECT_FLOAT_EQ(rounded->Data().Points().back().Point.y, 7.1235f);
         EXPECT_EQ(r.content.lastId, 3);
     }},
    {"ids.hwc",
     [](const TProjectReadResult& r, const TReadSetup&) {
         // 5 keeps its ID; the second 5 and the -1 get IDs above the largest
         // ID or group ID read (group 40), in reading order.
         EXPECT_EQ(ids(*r.content.doc), (std::vector<int>{5, 41, 42, 7}));
         EXPECT_EQ(r.content.lastId, 42);
         EXPECT_EQ(r.content.renumbered, 2);
     }},
    {"ellipses.hwc",
     [](const TProjectReadResult& r, const TReadSetup&) {
         const TShapeList& doc = *r.content.doc;
         ASSERT_EQ(doc.Count(), 5);
         // 20 x 20.005 is a circle within 0.01 and stays.
         EXPECT_EQ(doc[0]->kind(), THW_ShapeKind::Ellipse);
         EXPECT_EQ(doc[0]->ID(), 1);
         // 20 x 20.02 becomes four curves of its own size (half axes 10 and
         // 10.01 around (100, 50)), with its style and fresh IDs.
         double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
         for (int i = 1; i < 5; ++i) {
             const THW_Path* b = doc[i];
             EXPECT_EQ(b->kind(), THW_ShapeKind::Bezier);
             EXPECT_EQ(b->Color(), 0xFFFF0000u);
             EXPECT_EQ(b->Dash(), TStrokeDash::Dash);
             EXPECT_FLOAT_EQ(b->Thickness(), 0.5f);
             EXPECT_EQ(b->PalletIndex(), 3);
             EXPECT_EQ(b->LayerID(), 0);
             // The replaced ellipse's ID is free again: 2 to 5.
             EXPECT_EQ(b->ID(), 1 + i);
             for (const TPointF& q : {b->StartPt(), b->EndPt()}) {
                 minX = std::min(minX, double(q.x));
                 maxX = std::max(maxX, double(q.x));
                 minY = std::min(minY, double(q.y));
                 maxY = std::max(maxY, double(q.y));
             }
         }
         EXPECT_NEAR(minX, 90.0, 1e-3);
         EXPECT_NEAR(maxX, 110.0, 1e-3);
         EXPECT_NEAR(minY, 50.0 - 10.01, 1e-3);
         EXPECT_NEAR(maxY, 50.0 + 10.01, 1e-3);
         EXPECT_EQ(r.content.lastId, 5);
     }},
    {"palette.hwc",
     [](const TProjectReadResult& r, const TReadSetup& s) {
         const TShapeList& doc = *r.content.doc;
         // A hole always takes entry 36, whatever its record says.
         EXPECT_EQ(byId(doc, 1)->PalletIndex(), 36);
         // No "plidx": the entry of its colour and dash.
         EXPECT_EQ(byId(doc, 2)->PalletIndex(), 12);
         EXPECT_EQ(byId(doc, 3)->PalletIndex(), 7);
         // F 3.85 is a preset: the hole points at that group's iron.
         ASSERT_NE(byId(doc, 1)->PrickingIron(), nullptr);
         EXPECT_NE(s.presets.groupOfIron(byId(doc, 1)->PrickingIron()), nullptr);
         EXPECT_FLOAT_EQ(byId(doc, 1)->PrickingIron()->Pitch(), 3.85f);
         EXPECT_TRUE(s.unknown.empty());
     }},
    {"no_layers.hwc",
     [](const TProjectReadResult& r, const TReadSetup&) {
         const TShapeList& doc = *r.content.doc;
         ASSERT_EQ(doc.Layers(), (std::vector<int>{0}));
         EXPECT_TRUE(doc.layerVisible(0));
         EXPECT_EQ(doc.LayerName(0), QStringLiteral("Layer 1"));
     }},
    {"restored_layer.hwc",
     [](const TProjectReadResult& r, const TReadSetup&) {
         const TShapeList& doc = *r.content.doc;
         ASSERT_EQ(doc.Layers(), (std::vector<int>{0, 4}));
         EXPECT_EQ(doc.LayerName(4), QStringLiteral("Layer 5"));
         EXPECT_TRUE(doc.layerVisible(4));
         EXPECT_FALSE(doc.IsIndependentLayer(4));
         // The line on the restored layer meets the line it crosses.
         ASSERT_EQ(r.content.intersections->Count(), 1);
         const TIntersection* it = r.content.intersections->Items(0);
         EXPECT_NEAR(it->Point().x, 5.0, 1e-4);
         EXPECT_NEAR(it->Point().y, 0.0, 1e-4);
     }},
    {"empty_pages.hwc",
     [](const TProjectReadResult& r, const TReadSetup&) {
         const TShapeList& doc = *r.content.doc;
         ASSERT_EQ(doc.printPageCount(), 1);
         EXPECT_TRUE(doc.PrintOffset()[0].exactlyEquals(TPointF(0.0f, 0.0f)));
         EXPECT_TRUE(doc.PrintTarget()[0]);
         EXPECT_EQ(doc.PrintScalePos()[0], 0);
     }},
    {"repeated_layer.hwc",
     [](const TProjectReadResult& r, const TReadSetup&) {
         const TShapeList& doc = *r.content.doc;
         ASSERT_EQ(doc.Layers(), (std::vector<int>{0, 2}));
         EXPECT_EQ(doc.LayerName(0), QStringLiteral("First"));
         EXPECT_TRUE(doc.layerVisible(0));
         EXPECT_FALSE(doc.IsIndependentLayer(0));
     }},
    {"full.hwc",
     [](const TProjectReadResult& r, const TReadSetup&) {
         const TShapeList& doc = *r.content.doc;
         EXPECT_EQ(doc.Memo(), QString::fromUtf8("first line\r\nsecond / line \xC3\xA9"));
         ASSERT_EQ(doc.Layers(), (std::vector<int>{0, 1}));
         EXPECT_EQ(doc.LayerName(0), QString::fromUtf8("Outer \xC3\xA9/1"));
         EXPECT_FALSE(doc.layerVisible(1));
         EXPECT_TRUE(doc.IsIndependentLayer(1));
         ASSERT_EQ(doc.printPageCount(), 2);
         EXPECT_FLOAT_EQ(doc.PrintOffset()[1].x, 180.5f);
         EXPECT_FALSE(doc.PrintTarget()[1]);
         EXPECT_EQ(doc.PrintScalePos()[1], 4);
         ASSERT_EQ(r.content.backdrops.size(), 1u);
         EXPECT_EQ(jsonToText(r.content.backdrops[0].get(QStringLiteral("fullpath"))),
                   QStringLiteral("C:\\scans\\wallet.png"));
         // The two crossing lines on layer 0 meet; the line on the hidden
         // layer meets nothing.
         ASSERT_EQ(r.content.intersections->Count(), 1);
         EXPECT_NEAR(r.content.intersections->Items(0)->Point().x, 10.0, 1e-4);
         EXPECT_FALSE(doc.IsChanged());
         EXPECT_TRUE(doc.LastSavedTime().isNull());
     }},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, ProjectFixtureTest, ::testing::ValuesIn(kFixtureCases),
                         [](const ::testing::TestParamInfo<TFixtureCase>& info) {
                             QString n = QString::fromLatin1(info.param.file);
                             n.chop(4);
                             return n.toStdString();
                         });

TEST(ProjectDuplicates, CountsWithoutChangingThenDeletes)
{
    TReadSetup setup;
    TProjectReadResult r = setup.read(fixtureBytes(QStringLiteral("duplicates.hwc")));
    ASSERT_TRUE(r.ok);
    THWState state;
    adoptProjectContent(state, r.content);
    EXPECT_EQ(countOrDeleteDuplicates(state, true), 3);
    EXPECT_EQ(state.PathList().Count(), 5);
    EXPECT_EQ(countOrDeleteDuplicates(state, false), 3);
    EXPECT_EQ(ids(state.PathList()), (std::vector<int>{1, 5}));
}

// ---- writing and reading back ---------------------------------------------------------------------

// A document with a shape of most kinds, two layers and two print pages.
std::unique_ptr<THWState> sampleState(TPrickingIron* iron)
{
    auto s = std::make_unique<THWState>();
    TShapeList& doc = s->PathList();
    doc.addLayer(3, QString::fromUtf8("Inner \xC3\xA9 / \"q\""), false);
    doc.setIsIndependentLayer(3, true);
    doc.setMemo(QString::fromUtf8("Wallet \xC3\xA9\r\nback/front\ttab"));
    doc.addPrintPage(TPointF(190.25f, -3.5f), false, 3);
    auto add = [&](std::unique_ptr<THW_Path> p, int layer) { doc.add(std::move(p), layer); };
    auto l = s->createPath(0);
    l->drawLinePath(TPointF(0.0f, 0.0f), TPointF(30.3f, 10.1f));
    add(std::move(l), 0);
    auto b = s->createPath(2);
    b->drawBezierPath(TPointF(0.0f, 5.0f), TPointF(10.0f, 25.0f), TPointF(20.0f, -15.0f), TPointF(30.0f, 5.0f));
    add(std::move(b), 0);
    auto a = s->createPath(3);
    a->drawArcPath(TPointF(15.0f, 15.0f), TPointF(8.0f, 8.0f), TPointF(23.0f, 15.0f), TPointF(15.0f, 23.0f), 90.0f);
    add(std::move(a), 3);
    auto c = s->createPath(4);
    c->drawEllipsePath(TPointF(40.0f, 40.0f), 12.5f, 12.5f);
    add(std::move(c), 3);
    auto h = s->createPath(36);
    h->createStichPath(TPointF(5.0f, 5.0f), false, iron, 30.0f, 0.0f);
    add(std::move(h), 0);
    // As after any command: the snapshot settles the lines (rounded ends, centre).
    s->UndoHistory().pushUndoSnapshot();
    return s;
}

bool isOneAsciiLine(const QByteArray& bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF") || !bytes.endsWith("\r\n"))
        return false;
    const QByteArray body = bytes.mid(3, bytes.size() - 5);
    for (char ch : body)
        if (static_cast<unsigned char>(ch) > 0x7F || ch == '\r' || ch == '\n')
            return false;
    return true;
}

TEST(ProjectWriter, ReopenedFileSavesToTheSameBytes)
{
    TPrickingIron iron;
    iron.setPitch(3.85f);
    std::unique_ptr<THWState> s = sampleState(&iron);
    const std::vector<TJsonValue> backdrops{parseJson(QByteArray(R"({"fullpath":"D:\/img\/a.png","topleft":[1.5,-2.0],"angle":"30.0","rotc":[0.0,0.0],"dpi":"300.0","w":"10.0","h":"20.0","zipbmp":"QUJD"})"))};
    const QByteArray first = projectFileBytes(s->PathList(), backdrops);
    EXPECT_TRUE(isOneAsciiLine(first));

    TReadSetup setup;
    const TProjectReadResult r = setup.read(first);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    const QByteArray second = projectFileBytes(*r.content.doc, r.content.backdrops);
    if (second != first) {
        qsizetype at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        ADD_FAILURE() << "differs at " << at << ":\n" << first.mid(std::max<qsizetype>(0, at - 80), 200).toStdString()
                      << "\n" << second.mid(std::max<qsizetype>(0, at - 80), 200).toStdString();
    }

    // Layers, memo and pages come back as they were.
    const TShapeList& doc = *r.content.doc;
    EXPECT_EQ(doc.Layers(), s->PathList().Layers());
    EXPECT_EQ(doc.LayerName(3), s->PathList().LayerName(3));
    EXPECT_FALSE(doc.layerVisible(3));
    EXPECT_TRUE(doc.IsIndependentLayer(3));
    EXPECT_EQ(doc.Memo(), s->PathList().Memo());
    ASSERT_EQ(doc.printPageCount(), 2);
    EXPECT_EQ(doc.PrintScalePos()[1], 3);
    ASSERT_EQ(doc.Count(), s->PathList().Count());
    for (int i = 0; i < doc.Count(); ++i)
        EXPECT_EQ(doc[i]->toJson().members().size(), s->PathList()[i]->toJson().members().size()) << i;
}

TEST(ProjectWriter, AShapeOfAnUnknownKindIsSavedBackUnchanged)
{
    // A file from a newer version may hold a kind this one does not know.
    TPrickingIron iron;
    iron.setPitch(3.85f);
    std::unique_ptr<THWState> s = sampleState(&iron);
    auto u = s->createPath(5);
    u->drawBezierPath(TPointF(50.0f, 0.0f), TPointF(55.0f, 10.0f), TPointF(65.0f, -10.0f), TPointF(70.0f, 0.0f));
    u->setKindText(QStringLiteral("CLOTHOID"));
    s->PathList().add(std::move(u), 0);
    const QByteArray first = projectFileBytes(s->PathList(), {});
    ASSERT_TRUE(first.contains(R"("type":"CLOTHOID")"));

    TReadSetup setup;
    const TProjectReadResult r = setup.read(first);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    int unknown = 0;
    for (const THW_Path* p : r.content.doc->shapes())
        if (p->kind() == THW_ShapeKind::Unknown) {
            ++unknown;
            EXPECT_EQ(p->kindText(), QStringLiteral("CLOTHOID"));
        }
    EXPECT_EQ(unknown, 1);
    EXPECT_EQ(projectFileBytes(*r.content.doc, r.content.backdrops), first);
}

TEST(ProjectWriter, EscapesAsTheFileFormatWants)
{
    TReadSetup setup;
    const TProjectReadResult r = setup.read(fixtureBytes(QStringLiteral("full.hwc")));
    ASSERT_TRUE(r.ok);
    const QByteArray out = projectFileBytes(*r.content.doc, r.content.backdrops);
    EXPECT_TRUE(isOneAsciiLine(out));
    EXPECT_TRUE(out.contains(R"("memo":"first line\r\nsecond \/ line \u00E9")")) << out.left(200).toStdString();
    EXPECT_TRUE(out.contains(R"("nam":"Outer \u00E9\/1")"));
    EXPECT_FALSE(out.contains("\\u00e9"));
    // Layer IDs are numbers, flags "-1"/"0"; pages write a Boolean and an integer.
    EXPECT_TRUE(out.contains(R"({"id":1,"chk":"0","nam":"Hidden","indp":"-1"})"));
    EXPECT_TRUE(out.contains(R"("target":false,"scalepos":4})"));
    // The backdrop record goes back as it came.
    EXPECT_TRUE(out.contains(
        R"("backdrops":[{"fullpath":"C:\\scans\\wallet.png","topleft":[10.0,20.0],"angle":"0.0","rotc":[0.0,0.0],"dpi":"300.0","w":"25.4","h":"50.8"}])"));
}

TEST(ProjectWriter, KeyOrderSeenByAnIndependentReader)
{
    const QString jq = QStandardPaths::findExecutable(QStringLiteral("jq"));
    ASSERT_FALSE(jq.isEmpty()) << "jq is installed by scripts/bootstrap";
    TPrickingIron iron;
    std::unique_ptr<THWState> s = sampleState(&iron);
    QByteArray bytes = projectFileBytes(s->PathList(), {});
    QProcess p;
    p.start(jq, {QStringLiteral("-c"),
                 QStringLiteral("[keys_unsorted, (.layers[0]|keys_unsorted), (.printareas[0]|keys_unsorted), "
                                "(.meta|keys_unsorted)]")});
    ASSERT_TRUE(p.waitForStarted());
    // jq reads JSON text; the byte-order mark is the file's, not the text's.
    p.write(bytes.mid(3));
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished());
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput().trimmed(),
              QByteArray(R"([["meta","layers","shapes","backdrops","printareas"],["id","chk","nam","indp"],)"
                         R"(["offset","target","scalepos"],["file_type","version","memo"]])"));
}

// A document with every kind of shape, several hundred records long (so that
// the room set for the file from its first records is tried and outgrown),
// with texts holding "/" and characters beyond ASCII.
std::unique_ptr<THWState> everyKindState(TPrickingIron* iron, int copies)
{
    std::unique_ptr<THWState> s = sampleState(iron);
    TShapeList& doc = s->PathList();
    for (int i = 0; i < copies; ++i) {
        const float x = 80.0f + float(i) * 0.37f;
        auto t = s->createPath(0);
        t->drawTextPath(QString::fromUtf8("Caf\xC3\xA9 / \xE2\x82\xAC\"%1\"").arg(i), TPointF(x, 5.0f), 8.0f,
                        float(i % 7) * 10.0f, QStringLiteral("DejaVu Sans"), i % 3 == 0 ? 40.0f : 0.0f, 1.25f);
        t->setName(QString::fromUtf8("na\xC3\xAFve/\\%1").arg(i));
        doc.add(std::move(t), i % 2 == 0 ? 0 : 3);
        auto d = s->createPath(0);
        d->drawDotPath(TPointF(x, -5.0f), 0.6f + float(i % 5) * 0.1f);
        doc.add(std::move(d), 0);
        auto h = s->createPath(36);
        h->createStichPath(TPointF(x, 20.0f), i % 2 == 1, iron, float(i % 11) * 7.5f, 0.0f);
        doc.add(std::move(h), 0);
        auto l = s->createPath(0);
        l->drawLinePath(TPointF(x, 0.0f), TPointF(x + 1.0f / 3.0f, 1e-4f * float(i)));
        l->setGroupID(i / 10);
        if (i % 4 == 0) {
            l->setMandalaID(1 + i / 4);
            l->setMandalaSectionID(i % 6);
            l->setMandalaCenter(TPointF(-1.5f, 2.25f));
        }
        doc.add(std::move(l), 3);
        auto b = s->createPath(2);
        b->drawBezierPath(TPointF(x, 5.0f), TPointF(x + 10.0f, 25.0f), TPointF(x + 20.0f, -15.0f),
                          TPointF(x + 30.0f, 5.0f));
        doc.add(std::move(b), 0);
    }
    auto u = s->createPath(5);
    u->drawBezierPath(TPointF(50.0f, 0.0f), TPointF(55.0f, 10.0f), TPointF(65.0f, -10.0f), TPointF(70.0f, 0.0f));
    u->setKindText(QString::fromUtf8("CLOTHOID/\xC3\xA9"));
    doc.add(std::move(u), 0);
    s->UndoHistory().pushUndoSnapshot();
    return s;
}

TEST(ProjectWriter, RecordByRecordWritingGivesTheBytesOfTheWholeTree)
{
    TPrickingIron iron;
    iron.setPitch(3.85f);
    const std::vector<TJsonValue> backdrops{
        parseJson(QByteArray(R"({"fullpath":"D:\/img\/\u00E9.png","topleft":[1.5,-2.0],"angle":"30.0","zipbmp":"QUJD\/+"})")),
        parseJson(QByteArray(R"({"fullpath":"e","zipbmp":")") + QByteArray(20000, 'A') + "\"}")};
    for (int copies : {0, 1, 2, 150}) {
        std::unique_ptr<THWState> s = everyKindState(&iron, copies);
        for (const std::vector<TJsonValue>& bds : {std::vector<TJsonValue>{}, backdrops}) {
            const QByteArray whole = writeJson(projectToJson(s->PathList(), bds), true) + "\r\n";
            const QByteArray streamed = projectFileBytes(s->PathList(), bds);
            ASSERT_EQ(streamed.size(), whole.size()) << copies << " copies, " << bds.size() << " backdrops";
            EXPECT_TRUE(streamed == whole) << copies << " copies, " << bds.size() << " backdrops";
            EXPECT_TRUE(isOneAsciiLine(streamed));
        }
    }
    // The same holds for a file from elsewhere, read and written again.
    TReadSetup setup;
    const TProjectReadResult r = setup.read(fixtureBytes(QStringLiteral("full.hwc")));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(projectFileBytes(*r.content.doc, r.content.backdrops),
              writeJson(projectToJson(*r.content.doc, r.content.backdrops), true) + "\r\n");
}

TEST(ProjectReader, TextEncodingsAreReadAsText)
{
    TReadSetup setup;
    const QByteArray withBom = fixtureBytes(QStringLiteral("full.hwc"));
    const QByteArray utf8 = withBom.mid(3);
    // UTF-16 little endian with its byte-order mark.
    const QString text = QString::fromUtf8(utf8);
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (const QByteArray& b : {withBom, utf8, utf16}) {
        const TProjectReadResult r = setup.read(b);
        ASSERT_TRUE(r.ok) << r.detail.toStdString();
        EXPECT_EQ(r.content.doc->Count(), 3);
        EXPECT_EQ(r.content.doc->LayerName(0), QString::fromUtf8("Outer \xC3\xA9/1"));
    }
}

// ---- refusals -------------------------------------------------------------------------------------

struct TBadCase {
    const char* name;
    QByteArray bytes;
    const char* detailHas;  // a part of the detail line
};

std::vector<TBadCase> badCases()
{
    std::vector<TBadCase> out{
        {"empty", QByteArray(), ""},
        {"xyz", QByteArray("xyz"), ""},
        {"array root", QByteArray("\xEF\xBB\xBF[]\r\n"), "not a JSON object"},
        {"no path", fixtureBytes(QStringLiteral("bad_no_path.hwc")), "shapes[0]: \"path\""},
        {"wrong type", fixtureBytes(QStringLiteral("bad_wrong_type.hwc")), "shapes[0]: \"sp\""},
        {"1e39", fixtureBytes(QStringLiteral("bad_big_number.hwc")), "shapes[0]: \"w\""},
        {"id 2147483647", fixtureBytes(QStringLiteral("bad_id.hwc")), "shapes[0]: \"id\""},
        {"scalepos 7", fixtureBytes(QStringLiteral("bad_scalepos.hwc")), "printareas[0]: \"scalepos\""},
        {"layer without name", fixtureBytes(QStringLiteral("bad_layer_record.hwc")), "layers[0]: \"nam\""},
        {"nesting 100000 deep", QByteArray(100000, '[') + QByteArray(100000, ']'), ""},
        {"deep inside a record",
         QByteArray(R"({"shapes":[{"id":)") + QByteArray(100000, '[') + QByteArray(100000, ']') + "}]}", ""},
        {"huge path coordinate",
         fixtureBytes(QStringLiteral("lines.hwc")).replace("M10,10 L10.02,10", "M10,10 L1e39,10"),
         "shapes[1]: \"path\""},
        {"group id too large",
         fixtureBytes(QStringLiteral("ids.hwc")).replace(R"("gid":"40")", R"("gid":"2147483000")"),
         "shapes[3]: \"gid\""},
        {"layer id too large", QByteArray(R"({"layers":[{"id":2147483647,"chk":"-1","nam":"x"}]})"), "layers[0]: \"id\""},
    };
    return out;
}

TEST(ProjectReader, RefusesBadInputWithAReason)
{
    TReadSetup setup;
    for (const TBadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        const size_t ironsBefore = setup.unknown.size();
        const TProjectReadResult r = setup.read(c.bytes);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.detail.isEmpty());
        EXPECT_TRUE(r.detail.contains(QString::fromLatin1(c.detailHas))) << r.detail.toStdString();
        EXPECT_TRUE(r.content.doc == nullptr);
        EXPECT_EQ(setup.unknown.size(), ironsBefore);
    }
}

TEST(ProjectReader, EveryCutOfAFileIsRefused)
{
    TReadSetup setup;
    // Without presets the file's hole needs an iron of its own.
    setup.env.irons = nullptr;
    const QByteArray bytes = fixtureBytes(QStringLiteral("palette.hwc"));
    const qsizetype end = bytes.lastIndexOf('}');
    ASSERT_GT(end, 0);
    for (qsizetype n = 0; n <= end; ++n) {
        const TProjectReadResult r = setup.read(bytes.left(n));
        ASSERT_FALSE(r.ok) << "cut at " << n;
        ASSERT_FALSE(r.detail.isEmpty());
    }
    // The irons made for the hole of a refused file are not kept.
    EXPECT_TRUE(setup.unknown.empty());
    const TProjectReadResult whole = setup.read(bytes);
    ASSERT_TRUE(whole.ok);
    ASSERT_EQ(setup.unknown.size(), 1u);
    EXPECT_EQ(setup.unknown[0]->PrickingIron()->Name(), QStringLiteral("Unknown 3.85mm"));
    EXPECT_EQ(byId(*whole.content.doc, 1)->PrickingIron(), setup.unknown[0]->PrickingIron());
}

namespace {

// A line record the reader takes, with its ID.
QByteArray lineRecord(int id)
{
    return QByteArray(R"({"id":")") + QByteArray::number(id) +
           R"(","type":"LINE","sp":[0,0],"ep":[20,20],"ct":[0,0],"w":"0","h":"0",)"
           R"("color":"#FF000000","dash":"Solid","path":"M0,0 L20,20","rt":"0.0","st":"","inv":"0",)"
           R"("bz1":[0,0],"bz2":[0,0],"thk":"1.0","la":"0.0","lb":"0.0","iv":"0","ih":"0",)"
           R"("sta":"0.0","swa":"0.0","gid":"0","layer":"0"})";
}

// A hole whose iron no preset matches (the reader makes one for it).
QByteArray unknownIronHole(int id)
{
    return QByteArray(R"({"id":")") + QByteArray::number(id) +
           R"(","type":"S_HOLE","sp":[0,0],"ep":[0,0],"ct":[5,5],"w":"0","h":"0",)"
           R"("color":"#FF000000","dash":"Solid","path":"M4,4 L6,6 Z","rt":"0.0","st":"D","inv":"0",)"
           R"("bz1":[0,0],"bz2":[0,0],"thk":"1.0","la":"0.0","lb":"0.0","iv":"0","ih":"0",)"
           R"("sta":"0.0","swa":"0.0","pr":{"bt":"Q","p":"3.77"},"gid":"0","layer":"0"})";
}

const QByteArray kLayer = R"({"id":0,"chk":"-1","nam":"L"})";

}  // namespace

// Shape records are made into shapes while the text is parsed; which fault
// refuses a file, and which shapes a file gives, stay as if the whole text
// were read first and the members then in the order layers, shapes.
TEST(ProjectReader, TheFaultNamedIsTheOneAWholeReadFindsFirst)
{
    struct TCase {
        const char* name;
        QByteArray bytes;
        const char* detailStarts;  // empty: the file is read
        std::vector<int> ids;
    };
    const QByteArray bad = R"({"id":"5","type":"LINE"})";
    const std::vector<TCase> cases{
        {"a bad record, then broken JSON",
         "{\"shapes\":[" + bad + "],\"layers\":[" + kLayer + "],\"x\":}", "Invalid JSON at offset", {}},
        {"a bad record, then a bad layer", "{\"shapes\":[" + bad + R"(],"layers":[{"id":0,"chk":"-1"}]})",
         "layers[0]: \"nam\"", {}},
        {"a bad record, then a memo that is no text",
         "{\"shapes\":[" + bad + R"(],"meta":{"memo":[1]}})", "meta: \"memo\"", {}},
        {"the second record is bad", "{\"shapes\":[" + lineRecord(1) + "," + bad + "," + lineRecord(2) + "]}",
         "shapes[1]: \"sp\"", {}},
        {"the second list of shapes replaces the first",
         "{\"shapes\":[" + bad + "],\"layers\":[" + kLayer + "],\"shapes\":[" + lineRecord(3) + "," +
             lineRecord(4) + "]}",
         "", {3, 4}},
        {"a list of shapes replaced by no list",
         "{\"shapes\":[" + lineRecord(1) + "],\"shapes\":{\"a\":[" + bad + "]}}", "", {}},
        {"a list after no list", "{\"shapes\":7,\"shapes\":[" + lineRecord(6) + "]}", "", {6}},
        {"the shapes before the layers", "{\"shapes\":[" + lineRecord(8) + "],\"layers\":[" + kLayer + "]}", "",
         {8}},
    };
    TReadSetup setup;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TProjectReadResult r = setup.read(c.bytes);
        if (*c.detailStarts) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.detail.startsWith(QLatin1String(c.detailStarts))) << r.detail.toStdString();
            EXPECT_TRUE(r.content.doc == nullptr);
        } else {
            ASSERT_TRUE(r.ok) << r.detail.toStdString();
            EXPECT_EQ(ids(*r.content.doc), c.ids);
        }
    }
}

TEST(ProjectReader, IronsMadeBeforeALaterFaultAreNotKept)
{
    TReadSetup setup;
    setup.env.irons = nullptr;
    const QByteArray hole = unknownIronHole(1);
    const QByteArray faults[] = {
        "{\"shapes\":[" + hole + "],\"x\":}",
        "{\"shapes\":[" + hole + R"(],"layers":[{"id":0}]})",
        "{\"shapes\":[" + hole + R"(,{"id":"2"}]})",
        "{\"shapes\":[" + hole + R"(],"printareas":[{"offset":[0,0],"target":true,"scalepos":9}]})",
    };
    for (const QByteArray& f : faults) {
        SCOPED_TRACE(f.constData());
        const TProjectReadResult r = setup.read(f);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(setup.unknown.empty());
    }
    // Only the last list of shapes counts: no iron is kept for an earlier one.
    const TProjectReadResult replaced = setup.read("{\"shapes\":[" + hole + "],\"shapes\":[" + lineRecord(2) + "]}");
    ASSERT_TRUE(replaced.ok) << replaced.detail.toStdString();
    EXPECT_EQ(ids(*replaced.content.doc), std::vector<int>{2});
    EXPECT_TRUE(setup.unknown.empty());
    const TProjectReadResult whole = setup.read("{\"shapes\":[" + hole + "]}");
    ASSERT_TRUE(whole.ok) << whole.detail.toStdString();
    ASSERT_EQ(setup.unknown.size(), 1u);
    EXPECT_EQ(byId(*whole.content.doc, 1)->PrickingIron(), setup.unknown[0]->PrickingIron());
}

// ---- meeting points of a loaded document ---------------------------------------------------------

struct TFlatIntersection {
    TPointF pt;
    const THW_Path* a;
    const THW_Path* b;
    bool crossing;
    int id1, id2;
};

std::vector<TFlatIntersection> flat(const TIntersections& l)
{
    std::vector<TFlatIntersection> out;
    for (const TIntersection* it : l)
        out.push_back({it->Point(), it->Path1(), it->Path2(), it->IsCrossing(), it->PathID1(), it->PathID2()});
    return out;
}

TEST(ProjectMeetingPoints, AnAdoptedDocumentKeepsTheReadersPointsInOrder)
{
    TPrickingIron iron;
    iron.setPitch(3.85f);
    const auto saved = sampleState(&iron);
    TShapeList& src = saved->PathList();
    // A grid of lines across the others, so that there is much to meet.
    for (int i = 0; i < 4; ++i) {
        const float at = 2.0f + 9.0f * float(i);
        auto h = saved->createPath(0);
        h->drawLinePath(TPointF(-5.0f, at), TPointF(45.0f, at + 1.0f));
        src.add(std::move(h), 0);
        auto v = saved->createPath(0);
        v->drawLinePath(TPointF(at, -5.0f), TPointF(at + 1.0f, 45.0f));
        src.add(std::move(v), 0);
    }
    TReadSetup setup;
    TProjectReadResult r = setup.read(projectFileBytes(src, {}));
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    const auto read = flat(*r.content.intersections);
    ASSERT_GT(read.size(), 16u);

    // The window's state holds another document with its own points.
    THWState state;
    auto a = state.createPath(0);
    a->drawLinePath(TPointF(0.0f, 0.0f), TPointF(10.0f, 10.0f));
    auto b = state.createPath(0);
    b->drawLinePath(TPointF(0.0f, 10.0f), TPointF(10.0f, 0.0f));
    state.PathList().add(std::move(a), 0);
    state.PathList().add(std::move(b), 0);
    addIntersectionsInDocumentOrder(state.PathList(), state.Intersections());
    ASSERT_EQ(state.Intersections().Count(), 1);

    adoptProjectContent(state, r.content);
    const auto adopted = flat(state.Intersections());
    ASSERT_EQ(adopted.size(), read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_TRUE(adopted[i].pt.exactlyEquals(read[i].pt)) << i;
        EXPECT_EQ(adopted[i].a, read[i].a);
        EXPECT_EQ(adopted[i].b, read[i].b);
    }
    // Every point meets two shapes of the adopted document.
    for (const TFlatIntersection& f : adopted) {
        EXPECT_NE(std::find(state.PathList().shapes().begin(), state.PathList().shapes().end(), f.a),
                  state.PathList().shapes().end());
        EXPECT_NE(std::find(state.PathList().shapes().begin(), state.PathList().shapes().end(), f.b),
                  state.PathList().shapes().end());
    }
    // The list's index came along: a point already listed is refused, and a
    // shape's points go when it does.
    const TIntersection* first = state.Intersections()[0];
    auto again = first->createCopy();
    EXPECT_EQ(state.Intersections().Add(std::move(again)), -1);
    const THW_Path* gone = adopted[0].a;
    size_t touching = 0;
    for (const TFlatIntersection& f : adopted)
        touching += (f.a == gone || f.b == gone) ? 1 : 0;
    EXPECT_EQ(state.Intersections().removeOf(gone), int(touching));
    EXPECT_EQ(state.Intersections().Count(), int(adopted.size() - touching));
    // The content keeps nothing.
    EXPECT_EQ(r.content.intersections->Count(), 0);
}

TEST(ProjectMeetingPoints, InDocumentOrderEqualsAddingOneByOne)
{
    THWState s;
    TShapeList& doc = s.PathList();
    doc.addLayer(1, QStringLiteral("hidden"), false);
    doc.addLayer(2, QStringLiteral("independent"), true);
    doc.setIsIndependentLayer(2, true);
    std::mt19937 rng(7);
    auto u = [&rng](float lo, float hi) { return lo + (hi - lo) * float(rng() % 100000) / 100000.0f; };
    for (int i = 0; i < 240; ++i) {
        auto p = s.createPath(0);
        const TPointF c(u(0, 200), u(0, 200));
        switch (i % 4) {
        case 0: p->drawLinePath(c, TPointF(c.x + u(-60, 60), c.y + u(-60, 60))); break;
        case 1:
            p->drawBezierPath(c, TPointF(c.x + u(-40, 40), c.y + u(-40, 40)),
                              TPointF(c.x + u(-40, 40), c.y + u(-40, 40)), TPointF(c.x + u(-60, 60), c.y + u(-60, 60)));
            break;
        case 2: p->drawArcPath(c, TPointF(20.0f, 20.0f), TPointF(c.x + 20, c.y), TPointF(c.x, c.y + 20), 90.0f); break;
        default: {
            const float d = u(5, 60);
            p->drawEllipsePath(c, d, d);
            break;
        }
        }
        // Every few shapes, one ends exactly on the previous one's end.
        if (i % 7 == 3 && doc.Count() > 0 && doc.Last()->kind() == THW_ShapeKind::Line)
            p->drawLinePath(doc.Last()->EndPt(), c);
        doc.add(std::move(p), int(rng() % 3));
    }
    TIntersections oneByOne;
    for (int i = 0; i < doc.Count(); ++i) {
        std::vector<THW_Path*> prefix(doc.shapes().begin(), doc.shapes().begin() + i + 1);
        addPathIntersectionsOf(doc, prefix, oneByOne, doc[i]);
    }
    TIntersections batched;
    addIntersectionsInDocumentOrder(doc, batched);
    const auto a = flat(oneByOne), b = flat(batched);
    ASSERT_GT(a.size(), 50u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(a[i].pt.exactlyEquals(b[i].pt)) << i;
        EXPECT_EQ(a[i].a, b[i].a) << i;
        EXPECT_EQ(a[i].b, b[i].b) << i;
        EXPECT_EQ(a[i].crossing, b[i].crossing) << i;
        EXPECT_EQ(a[i].id1, b[i].id1) << i;
        EXPECT_EQ(a[i].id2, b[i].id2) << i;
    }
    // An earlier shape on the hidden layer is no partner.
    for (const auto& it : b) {
        const THW_Path* earlier = doc.indexOf(it.a) < doc.indexOf(it.b) ? it.a : it.b;
        EXPECT_NE(earlier->LayerID(), 1);
    }
}

}  // namespace

// ---- the coordinate range -------------------------------------------------------------------------

namespace {

// Saves, opens, saves and opens again: the second save gives the same bytes.
void expectSaveAndOpenAgain(const TShapeList& doc, const char* what)
{
    SCOPED_TRACE(what);
    TReadSetup setup;
    const QByteArray first = projectFileBytes(doc, {});
    const TProjectReadResult r1 = setup.read(first);
    ASSERT_TRUE(r1.ok) << r1.detail.toStdString();
    const QByteArray second = projectFileBytes(*r1.content.doc, {});
    const TProjectReadResult r2 = setup.read(second);
    ASSERT_TRUE(r2.ok) << r2.detail.toStdString();
    EXPECT_EQ(r2.content.doc->Count(), r1.content.doc->Count());
    EXPECT_TRUE(projectFileBytes(*r2.content.doc, {}) == second);
}

QByteArray lineRecordAt(const QByteArray& sp, const QByteArray& path)
{
    return QByteArray(R"({"shapes":[{"id":"1","type":"LINE","sp":)") + sp +
           R"(,"ep":[0,0],"ct":[0,0],"w":"0","h":"0","color":"#FF000000","dash":"Solid","path":")" + path +
           R"(","rt":"0.0","st":"","inv":"0","bz1":[0,0],"bz2":[0,0],"thk":"1.0","la":"0.0","lb":"0.0",)"
           R"("iv":"0","ih":"0","sta":"0.0","swa":"0.0","gid":"0","layer":"0"}],"layers":[)" +
           kLayer + "]}";
}

}  // namespace

TEST(ProjectRoundTrip, ShapesAtTheCoordinateRangeEdgesOpenAgainAfterSave)
{
    TPrickingIron iron;
    iron.setPitch(3.85f);
    const float e = kMaxCoordinate;
    for (const float sx : {1.0f, -1.0f}) {
        for (const float sy : {1.0f, -1.0f}) {
            THWState s;
            TShapeList& doc = s.PathList();
            doc.addLayer(0, QStringLiteral("L"), true);
            const TPointF corner(sx * e, sy * e);
            const TPointF opposite(-sx * e, -sy * e);
            auto l = s.createPath(0);
            l->drawLinePath(opposite, corner);
            doc.add(std::move(l), 0);
            auto b = s.createPath(2);
            b->drawBezierPath(opposite, corner, TPointF(corner.x, opposite.y), TPointF(opposite.x, corner.y));
            doc.add(std::move(b), 0);
            auto a = s.createPath(3);
            a->drawArcPath(corner, TPointF(8.0f, 8.0f), TPointF(corner.x + 8.0f, corner.y),
                           TPointF(corner.x, corner.y + 8.0f), 90.0f);
            doc.add(std::move(a), 0);
            auto c = s.createPath(4);
            c->drawEllipsePath(corner, 12.5f, 12.5f);
            doc.add(std::move(c), 0);
            auto d = s.createPath(0);
            d->drawDotPath(corner, 0.6f);
            doc.add(std::move(d), 0);
            auto h = s.createPath(36);
            h->createStichPath(corner, false, &iron, 30.0f, 0.0f);
            doc.add(std::move(h), 0);
            auto t = s.createPath(0);
            t->drawTextPath(QStringLiteral("Ab"), corner, 8.0f, 0.0f, QStringLiteral("DejaVu Sans"), 0.0f, 1.0f);
            doc.add(std::move(t), 0);
            s.UndoHistory().pushUndoSnapshot();
            ASSERT_EQ(doc.Count(), 7);
            expectSaveAndOpenAgain(doc, sx > 0 ? (sy > 0 ? "+x +y" : "+x -y") : (sy > 0 ? "-x +y" : "-x -y"));
        }
    }
}

TEST(ProjectRoundTrip, EveryShapeWrittenIsAShapeReadNoneDroppedOnTheWayIn)
{
    // Lines whose ends are one point at 0.01 mm (the reader's test for a
    // damaged line), among lines that are kept.
    THWState s;
    TShapeList& doc = s.PathList();
    doc.addLayer(0, QStringLiteral("L"), true);
    const std::pair<TPointF, TPointF> lines[] = {
        {TPointF(10.0f, 10.0f), TPointF(10.02f, 10.0f)},  // kept
        {TPointF(10.0f, 10.0f), TPointF(10.003f, 10.0f)},  // one point at 0.01 mm
        {TPointF(1e30f, 1e30f), TPointF(1e30f + 3.0f, 1e30f)},  // no length at all as floats
        {TPointF(-5.0f, 0.0f), TPointF(5.0f, 0.0f)},  // kept
    };
    for (const auto& [a, b] : lines) {
        auto l = s.createPath(0);
        l->drawLinePath(a, b);
        doc.add(std::move(l), 0);
    }
    ASSERT_EQ(doc.Count(), 4);
    const QByteArray bytes = projectFileBytes(doc, {});
    // The records in the file are the shapes the reader takes.
    const TJsonValue root = parseJson(decodeProjectText(bytes));
    const TJsonValue* records = root.find(QStringLiteral("shapes"));
    ASSERT_NE(records, nullptr);
    TReadSetup setup;
    const TProjectReadResult r = setup.read(bytes);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    EXPECT_EQ(qsizetype(records->items().size()), r.content.doc->Count());
    EXPECT_EQ(r.content.doc->Count(), 2);
    // The bytes are those of the whole tree.
    EXPECT_EQ(bytes, writeJson(projectToJson(doc, {}), true) + "\r\n");
}

// A record is taken or refused as it is opened; a record once taken is never
// refused when the project is saved and opened again.
TEST(ProjectRoundTrip, ARecordBeyondTheCoordinateRangeIsRefusedOnTheWayIn)
{
    struct TCase {
        const char* name;
        QByteArray sp;
        QByteArray path;
        const char* refusedAt;  // empty: the record is taken
    };
    const std::vector<TCase> cases{
        {"a start far beyond the edge", "[1234567890123456789012345678905,0]", "M0,0 L1,1", "shapes[0]: \"sp\""},
        {"a start just beyond the edge", "[-1.0001e30,0]", "M0,0 L1,1", "shapes[0]: \"sp\""},
        {"a start at the edge", "[1e30,-1e30]", "M0,0 L1,1", ""},
        {"a start at the edge as written back", "[1.00000001504747E30,0]", "M0,0 L1,1", ""},
        {"path text at the edge", "[0,1]", "M1e30,-1e30 L0,0", ""},
        {"path text at the edge as written back", "[0,1]", "M1.00000001504747E30,0 L0,0", ""},
        {"path text beyond the edge", "[0,1]", "M1.0001e30,0 L0,0", "shapes[0]: \"path\""},
        {"a relative step beyond the edge", "[0,1]", "M1e30,0 l1e29,0", "shapes[0]: \"path\""},
    };
    TReadSetup setup;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TProjectReadResult r = setup.read(lineRecordAt(c.sp, c.path));
        if (*c.refusedAt) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.detail.startsWith(QLatin1String(c.refusedAt))) << r.detail.toStdString();
            continue;
        }
        ASSERT_TRUE(r.ok) << r.detail.toStdString();
        expectSaveAndOpenAgain(*r.content.doc, c.name);
    }
}

// An ellipse is redrawn as curves when opened; curves that would reach beyond
// the range refuse the record rather than the saved file.
TEST(ProjectRoundTrip, AnEllipseRedrawnBeyondTheRangeIsRefusedOnTheWayIn)
{
    const QByteArray rec =
        R"({"shapes":[{"id":"1","type":"ELLIPSE","sp":[0,0],"ep":[0,0],"ct":[9e29,0],"w":"1e30","h":"2",)"
        R"("color":"#FF000000","dash":"Solid","path":"M0,0 L1,1","rt":"0.0","st":"","inv":"0","bz1":[0,0],)"
        R"("bz2":[0,0],"thk":"1.0","la":"0.0","lb":"0.0","iv":"0","ih":"0","sta":"0.0","swa":"0.0","gid":"0",)"
        R"("layer":"0"}]})";
    TReadSetup setup;
    const TProjectReadResult r = setup.read(rec);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.detail.startsWith(QLatin1String("shapes[0]"))) << r.detail.toStdString();
    QByteArray inside = rec;
    inside.replace(R"("ct":[9e29,0])", R"("ct":[4e29,0])");
    const TProjectReadResult ok = setup.read(inside);
    ASSERT_TRUE(ok.ok) << ok.detail.toStdString();
    expectSaveAndOpenAgain(*ok.content.doc, "an ellipse inside the range");
}

TEST(ProjectFileOpenInTime, AProjectWithAnObjectOfManyDistinctKeysOpensQuickly)
{
    // The suite's name ends in InTime: ctest gives it a thirtieth of the usual
    // time, which a read comparing each key with the earlier ones overruns.
    // Forty thousand short keys in a member the reader does not know.
    QByteArray bytes = R"({"layers":[{"id":0,"chk":"-1","nam":"L"}],"shapes":[],"printareas":[],"extra":{)";
    for (int i = 0; i < 40000; ++i)
        bytes += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    bytes += "}}";
    TReadSetup s;
    const TProjectReadResult r = s.read(bytes);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    ASSERT_TRUE(r.content.doc);
    EXPECT_TRUE(r.content.doc->shapes().empty());
}
