// The copy buffer without a window: the file's bytes, what the reader refuses,
// the paste core (ids, groups, hole chains, unknown irons, layers), Cut of a
// mandala item, Cut that cannot write its file, and the move by a distance.
#include "meeting_points_check.h"
#include "editing/copy_buffer.h"

#include "ui/prompts.h"
#include "canvas/command_table.h"
#include "canvas/editor_envs.h"
#include "canvas/mandala_items.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/json.h"
#include "model/move_shape.h"
#include "model/pricking_iron.h"
#include "model/shape_regions.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "model/version.h"
#include "canvas/pricking_iron_presets.h"
#include "support/test_editor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct BufferDoc {
    QTemporaryDir dir;
    TTestEditor e;
    TCopyBuffer buffer;
    TCopyBufferBinding binding{e, buffer};
    TPrickingIronPresets presets;
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknown;

    BufferDoc()
    {
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        buffer.FileName = dir.filePath(QStringLiteral("copied_shapes.json"));
        buffer.Presets = &presets;
        buffer.UnknownIrons = &unknown;
        buffer.FUseMousePasteMode = false;
        auto g = std::make_unique<TPrickingIronGroup>(false);
        g->PrickingIron()->setBladeType(QStringLiteral("D"));
        g->PrickingIron()->setPitch(3.0f);
        g->PrickingIron()->setName(QStringLiteral("Diamond 3mm"));
        presets.append(std::move(g));
    }
    ~BufferDoc() { TPrompts::clearScript(); }

    TShapeList& doc() { return e.state().PathList(); }
    THW_Path* line(float x1, float y1, float x2, float y2, int layer = 0)
    {
        if (!doc().isLayer(layer))
            doc().addLayer(layer, QStringLiteral("Layer %1").arg(layer + 1), true);
        auto p = e.state().createPath(0);
        p->drawLinePath(TPointF(x1, y1), TPointF(x2, y2));
        THW_Path* raw = p.get();
        doc().add(std::move(p), layer);
        return raw;
    }
    THW_Path* hole(float x, TPrickingIron* iron, int prev, int next)
    {
        auto h = e.state().createPath(36);
        h->createStichPath(TPointF(x, 0), false, iron, 0.0f, 0.0f);
        h->setPrevStitchID(prev);
        h->setNextStitchID(next);
        THW_Path* raw = h.get();
        doc().add(std::move(h), 0);
        return raw;
    }
    void select(std::initializer_list<THW_Path*> shapes)
    {
        for (THW_Path* s : doc().shapes())
            s->setSelected(false);
        for (THW_Path* s : shapes)
            s->setSelected(true);
    }
    QByteArray fileBytes()
    {
        QFile f(buffer.FileName);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QByteArray& bytes)
    {
        QFile f(buffer.FileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    std::vector<THW_Path*> pasteBy(float dx, float dy)
    {
        return pasteCopyBuffer(e, TPointF(dx, dy), true);
    }
};

TEST(CopyBufferFile, BomEscapedTextAndClosingLineBreak)
{
    BufferDoc d;
    auto t = d.e.state().createPath(0);
    t->setKind(THW_ShapeKind::Text);
    t->setText(QStringLiteral("革 / 縫"));
    t->Data().SetPathString(QStringLiteral("M0,0 L5,0 L5,3 Z"));
    THW_Path* text = t.get();
    d.doc().add(std::move(t), 0);
    d.select({text});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    EXPECT_EQ(d.e.UndoPushes, 0);

    const QByteArray bytes = d.fileBytes();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF{\"meta\":{\"file_type\":\"HidewrightCAD_Copied_Shapes\","
                                 "\"version\":\"3.0.2\"},\"shapes\":[{"));
    EXPECT_TRUE(bytes.endsWith("]}\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 1);
    EXPECT_TRUE(bytes.contains("\\u9769 \\/ \\u7E2B")) << bytes.constData();
    for (int i = 3; i < bytes.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(bytes[i]), 0x80) << "at " << i;

    // jq reads it back (after the byte-order mark) and sees the text whole.
    QFile plain(d.dir.filePath(QStringLiteral("plain.json")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(bytes.mid(3));
    plain.close();
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-r"), QStringLiteral(".meta.file_type, .shapes[0].type"),
                                    plain.fileName()});
    if (!jq.waitForStarted(5000)) {
        GTEST_SKIP() << "jq is not installed";
    }
    ASSERT_TRUE(jq.waitForFinished(10000));
    EXPECT_EQ(jq.exitCode(), 0) << jq.readAllStandardError().constData();
    const QStringList out = QString::fromUtf8(jq.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(out.size(), 2);
    EXPECT_EQ(out[0], QStringLiteral("HidewrightCAD_Copied_Shapes"));
    EXPECT_EQ(out[1], QStringLiteral("TEXT"));

    // And the reader gives the same text back.
    d.buffer.Shapes.clear();
    runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
    ASSERT_EQ(d.doc().Count(), 2);
    EXPECT_EQ(d.doc().shapes().back()->Text(), QStringLiteral("革 / 縫"));
}

// The file's text built the plain way, as one tree written at once: the
// record-by-record writer must give exactly these bytes.
QByteArray copyFileAsOneTree(const std::vector<const THW_Path*>& shapes)
{
    TJsonValue meta = TJsonValue::object();
    meta.add(QStringLiteral("file_type"), QStringLiteral("HidewrightCAD_Copied_Shapes"));
    meta.add(QStringLiteral("version"), QStringLiteral(HW_VERSION));
    TJsonValue list = TJsonValue::array();
    for (const THW_Path* s : shapes)
        list.append(s->toJson());
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("meta"), std::move(meta));
    root.add(QStringLiteral("shapes"), std::move(list));
    return writeJson(root, true) + "\r\n";
}

TEST(CopyBufferFile, RecordByRecordWritingGivesTheBytesOfTheWholeTree)
{
    BufferDoc d;
    TPrickingIron* iron = d.presets.at(d.presets.count() - 1)->PrickingIron();
    std::vector<const THW_Path*> all;
    for (int i = 0; i < 120; ++i) {
        const float x = float(i) * 1.37f;
        all.push_back(d.line(x, 0.0f, x + 1.0f / 3.0f, 2.5f, i % 3));
        all.push_back(d.hole(x, iron, i > 0 ? i - 1 : -1, i + 1));
        auto t = d.e.state().createPath(0);
        t->drawTextPath(QString::fromUtf8("\xE9\x9D\xA9 / caf\xC3\xA9 \"%1\"\t").arg(i), TPointF(x, 9.0f), 6.0f,
                        float(i % 9) * 5.0f, QStringLiteral("DejaVu Sans"), i % 2 == 0 ? 25.0f : 0.0f, 1.1f);
        t->setName(QString::fromUtf8("\xC3\xBC/\\%1").arg(i));
        all.push_back(t.get());
        d.doc().add(std::move(t), 0);
        auto dot = d.e.state().createPath(0);
        dot->drawDotPath(TPointF(x, -4.0f), 0.75f);
        all.push_back(dot.get());
        d.doc().add(std::move(dot), 0);
        auto b = d.e.state().createPath(2);
        b->drawBezierPath(TPointF(x, 5.0f), TPointF(x + 10.0f, 25.0f), TPointF(x + 20.0f, -15.0f),
                          TPointF(x + 30.0f, 5.0f));
        b->setGroupID(1 + i / 5);
        all.push_back(b.get());
        d.doc().add(std::move(b), 1);
        auto e = d.e.state().createPath(4);
        e->drawEllipsePath(TPointF(x, 40.0f), 3.5f, 2.0f);
        if (i % 6 == 0) {
            e->setMandalaID(1 + i / 6);
            e->setMandalaCenter(TPointF(0.5f, -0.25f));
        }
        all.push_back(e.get());
        d.doc().add(std::move(e), 0);
    }
    auto u = d.e.state().createPath(5);
    u->drawBezierPath(TPointF(50.0f, 0.0f), TPointF(55.0f, 10.0f), TPointF(65.0f, -10.0f), TPointF(70.0f, 0.0f));
    u->setKindText(QString::fromUtf8("CLOTHOID/\xC3\xA9"));
    all.push_back(u.get());
    d.doc().add(std::move(u), 0);

    // Lists of every length up to past the points where the writer sets its
    // room from the records so far.
    for (size_t n : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(64), size_t(65), all.size()}) {
        const std::vector<const THW_Path*> part(all.begin(), all.begin() + std::ptrdiff_t(n));
        const QByteArray streamed = copyBufferFileBytes(part);
        const QByteArray whole = copyFileAsOneTree(part);
        ASSERT_EQ(streamed.size(), whole.size()) << n << " shapes";
        EXPECT_TRUE(streamed == whole) << n << " shapes";
    }
    // In reverse order too: the first records are then unlike most of the rest.
    std::vector<const THW_Path*> reversed(all.rbegin(), all.rend());
    EXPECT_TRUE(copyBufferFileBytes(reversed) == copyFileAsOneTree(reversed));

    // Long lists are written a piece at a time on several cores: lengths
    // about the ends of the pieces give the same bytes.
    std::vector<const THW_Path*> many;
    while (many.size() < 6200)
        many.insert(many.end(), all.begin(), all.end());
    for (size_t n : {size_t(2047), size_t(2048), size_t(2049), size_t(4097), many.size()}) {
        const std::vector<const THW_Path*> part(many.begin(), many.begin() + std::ptrdiff_t(n));
        const QByteArray streamed = copyBufferFileBytes(part);
        const QByteArray whole = copyFileAsOneTree(part);
        ASSERT_EQ(streamed.size(), whole.size()) << n << " shapes";
        EXPECT_TRUE(streamed == whole) << n << " shapes";
    }
}

// A large selection is copied on several cores: the buffer holds an equal
// copy of each selected shape in drawing order, and the file written beside
// it reads back to the same shapes.
TEST(CopyBufferFile, CopyingALargeSelectionBuffersEveryShapeAndWritesItWhole)
{
    BufferDoc d;
    TPrickingIron* iron = d.presets.at(0)->PrickingIron();
    std::vector<const THW_Path*> selected;
    for (int i = 0; i < 12000; ++i) {
        const float x = float(i) * 0.5f;
        THW_Path* s = i % 3 == 2 ? d.hole(x, iron, i - 1, i + 1) : d.line(x, float(i % 7), x + 2.0f, -1.0f, i % 2);
        if (i % 5 != 0) {
            s->setSelected(true);
            selected.push_back(s);
        }
    }
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    ASSERT_EQ(d.buffer.Shapes.size(), selected.size());
    for (size_t i = 0; i < selected.size(); ++i) {
        ASSERT_NE(d.buffer.Shapes[i].get(), selected[i]);
        ASSERT_TRUE(d.buffer.Shapes[i]->sameFieldsAs(*selected[i], false)) << "shape " << i;
    }
    EXPECT_TRUE(d.fileBytes() == copyFileAsOneTree(selected));

    std::vector<std::unique_ptr<THW_Path>> read;
    TCopyBufferReadEnv env;
    env.Presets = &d.presets;
    ASSERT_EQ(loadCopyBuffer(d.buffer.FileName, env, read), TCopyBufferReadResult::Read);
    ASSERT_EQ(read.size(), selected.size());
    for (size_t i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i]->ID(), selected[i]->ID()) << "shape " << i;
}

TEST(CopyBufferFile, BadFilesPasteNothingAndLeaveTheDocumentAlone)
{
    struct Row {
        const char* name;
        const char* bytes;  // null: no file at all
    };
    const Row rows[] = {
        {"no file", nullptr},
        {"empty file", ""},
        {"half a file", "\xEF\xBB\xBF{\"meta\":{\"file_type\":\"HidewrightCAD_Copied_Shapes\"},\"shapes\":[{\"id\":\"3\",\"ty"},
        {"array root", "[{\"shapes\":[]}]"},
        {"shapes not an array", "{\"shapes\":{}}"},
        {"record without type", "{\"shapes\":[{\"id\":\"4\",\"sp\":{\"x\":\"0\",\"y\":\"0\"}}]}"},
        {"record not an object", "{\"shapes\":[7]}"},
        {"not JSON", "hello"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        BufferDoc d;
        THW_Path* kept = d.line(0, 0, 10, 0);
        // A good shape left in the buffer from before must not come back either.
        d.select({kept});
        ASSERT_TRUE(actCopyToClipboardExecute(d.e));
        QFile::remove(d.buffer.FileName);
        if (r.bytes)
            d.writeFile(QByteArray(r.bytes));
        const int pushes = d.e.UndoPushes;
        runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
        EXPECT_EQ(d.doc().Count(), 1);
        EXPECT_EQ(d.doc().shapes().front(), kept);
        EXPECT_EQ(d.e.UndoPushes, pushes);
        EXPECT_TRUE(d.buffer.Shapes.empty());
        EXPECT_FALSE(d.e.canvas().FIsShapeDragging);
        EXPECT_TRUE(TPrompts::messages().isEmpty());
    }
}

TEST(CopyBufferFile, ARefusedFileMakesNoUnknownIron)
{
    BufferDoc d;
    const QByteArray bytes =
        "{\"shapes\":[{\"type\":\"S_HOLE\",\"pr\":{\"bt\":\"Q\",\"p\":\"3.85\"}}]}";
    std::vector<std::unique_ptr<THW_Path>> out;
    TCopyBufferReadEnv env;
    env.Presets = &d.presets;
    env.UnknownIrons = &d.unknown;
    EXPECT_EQ(readCopyBufferBytes(bytes, env, out), TCopyBufferReadResult::Unreadable);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(d.unknown.empty());
}

TEST(CopyBufferFile, OnlyTheLastListOfShapesIsRead)
{
    BufferDoc d;
    const QByteArray hole = "{\"type\":\"S_HOLE\",\"pr\":{\"bt\":\"Q\",\"p\":\"3.85\"}}";
    std::vector<std::unique_ptr<THW_Path>> out;
    TCopyBufferReadEnv env;
    env.Presets = &d.presets;
    env.UnknownIrons = &d.unknown;
    // The same file as a list of one line after a list of a hole record that
    // is refused when read (it lacks most members) and whose iron is made.
    THW_Path* line = d.line(0, 0, 10, 0);
    d.select({line});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    const QByteArray one = d.fileBytes();
    const qsizetype at = one.indexOf("\"shapes\":");
    ASSERT_GT(at, 0);
    const QByteArray both = one.left(at) + "\"shapes\":[" + hole + "]," + one.mid(at);
    ASSERT_EQ(readCopyBufferBytes(both, env, out), TCopyBufferReadResult::Read);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->kind(), THW_ShapeKind::Line);
    EXPECT_TRUE(d.unknown.empty());
    // A list replaced by no list leaves nothing to paste.
    const QByteArray none = one.left(one.lastIndexOf('}')) + ",\"shapes\":0}";
    EXPECT_EQ(readCopyBufferBytes(none, env, out), TCopyBufferReadResult::Unreadable);
    EXPECT_TRUE(out.empty());
}

TEST(CopyBufferFile, AShapeOfAnUnknownKindIsCopiedAndPastedWithItsText)
{
    BufferDoc d;
    auto u = d.e.state().createPath(0);
    u->drawLinePath(TPointF(0.0f, 0.0f), TPointF(8.0f, 3.0f));
    u->setKindText(QStringLiteral("CLOTHOID"));
    THW_Path* unknownKind = u.get();
    d.doc().add(std::move(u), 0);
    d.select({unknownKind});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    const QByteArray bytes = d.fileBytes();
    EXPECT_TRUE(bytes.contains(R"("type":"CLOTHOID")")) << bytes.constData();

    std::vector<std::unique_ptr<THW_Path>> out;
    TCopyBufferReadEnv env;
    env.Presets = &d.presets;
    env.UnknownIrons = &d.unknown;
    ASSERT_EQ(readCopyBufferBytes(bytes, env, out), TCopyBufferReadResult::Read);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->kind(), THW_ShapeKind::Unknown);
    EXPECT_EQ(out[0]->kindText(), QStringLiteral("CLOTHOID"));
    EXPECT_EQ(copyBufferFileBytes({out[0].get()}), bytes);

    d.buffer.Shapes.clear();
    runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
    ASSERT_EQ(d.doc().Count(), 2);
    EXPECT_EQ(d.doc().shapes().back()->kindText(), QStringLiteral("CLOTHOID"));
}

// A Copy of a document the newest undo step records keeps that step's own
// records of the selected shapes, unless the selection is so scattered that
// they would keep most of the document's records alive; then, and for a
// shape changed since, it keeps copies with the values the shapes have now.
TEST(CopyBufferFile, ACopyOfARecordedDocumentKeepsTheUndoRecordsElseCopiesOfTheShapesAsTheyAre)
{
    BufferDoc d;
    std::vector<THW_Path*> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back(d.line(0, float(i), 10, float(i)));
    TUndoHistory& history = d.e.state().UndoHistory();
    ASSERT_TRUE(history.pushUndoSnapshot());
    const std::vector<const THW_Path*> records = history.UndoList().back()->shapes();
    ASSERT_EQ(records.size(), 300u);

    // All but one: the records themselves.
    for (int i = 0; i < 300; ++i)
        lines[i]->setSelected(i != 5);
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    ASSERT_EQ(d.buffer.Shapes.size(), 299u);
    for (size_t k = 0; k < 299; ++k) {
        const size_t i = k < 5 ? k : k + 1;
        ASSERT_EQ(d.buffer.Shapes[k].get(), records[i]) << "shape " << i;
        ASSERT_TRUE(d.buffer.Shapes[k]->sameFieldsAs(*lines[i], false)) << "shape " << i;
    }

    // Every tenth: copies of their own.
    for (int i = 0; i < 300; ++i)
        lines[i]->setSelected(i % 10 == 0);
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    ASSERT_EQ(d.buffer.Shapes.size(), 30u);
    for (size_t k = 0; k < 30; ++k) {
        EXPECT_NE(d.buffer.Shapes[k].get(), records[10 * k]);
        EXPECT_NE(d.buffer.Shapes[k].get(), lines[10 * k]);
        EXPECT_TRUE(d.buffer.Shapes[k]->sameFieldsAs(*lines[10 * k], false)) << "shape " << 10 * k;
    }

    // Drawn anew and not recorded: the records no longer hold the shape.
    for (int i = 0; i < 300; ++i)
        lines[i]->setSelected(true);
    lines[0]->drawLinePath(TPointF(1.0f, 2.0f), TPointF(3.0f, 4.0f));
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    ASSERT_EQ(d.buffer.Shapes.size(), 300u);
    EXPECT_NE(d.buffer.Shapes[0].get(), records[0]);
    EXPECT_NE(d.buffer.Shapes[0].get(), lines[0]);
    EXPECT_TRUE(d.buffer.Shapes[0]->sameFieldsAs(*lines[0], false));
    EXPECT_EQ(d.buffer.Shapes[0]->EndPt().x, 3.0f);
    EXPECT_TRUE(d.buffer.Shapes[1]->sameFieldsAs(*lines[1], false));
    runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
    ASSERT_EQ(d.doc().Count(), 600);
    EXPECT_EQ(d.doc().shapes()[300]->StartPt().x, 1.0f);
    EXPECT_EQ(d.doc().shapes()[301]->StartPt().y, 1.0f);
}

// Paste takes the shapes a Copy kept without reading its file back: they
// must be, field for field, the shapes that file reads back to, for every
// kind of shape and every value the file holds.
TEST(CopyBufferFile, TheShapesACopyKeepsAreWhatItsFileReadsBackTo)
{
    BufferDoc d;
    TPrickingIron* iron = d.presets.at(0)->PrickingIron();
    TShapeList& doc = d.doc();
    for (int i = 0; i < 40; ++i) {
        const float x = 1.0f / 3.0f + float(i) * 0.37f;
        auto l = d.e.state().createPath(i % 3);
        l->drawLinePath(TPointF(x, 1e-4f * float(i)), TPointF(x + 7.0f / 3.0f, -2.2f));
        l->setGroupID(1 + i / 4);
        if (i % 4 == 0) {
            l->setMandalaID(1 + i / 4);
            l->setMandalaSectionID(i % 6);
            l->setMandalaCenter(TPointF(-1.5f, 2.25f));
        }
        doc.add(std::move(l), 0);
        auto b = d.e.state().createPath(2);
        b->drawBezierPath(TPointF(x, 5.0f), TPointF(x + 10.1f, 25.0f), TPointF(x + 20.0f, -15.3f),
                          TPointF(x + 30.0f, 5.0f));
        doc.add(std::move(b), 0);
        auto a = d.e.state().createPath(1);
        a->drawArcPath(TPointF(x, 40.0f), TPointF(6.5f, 6.5f), TPointF(x + 6.5f, 40.0f), TPointF(x, 46.5f),
                       90.0f - float(i));
        doc.add(std::move(a), 0);
        auto el = d.e.state().createPath(0);
        el->drawEllipsePath(TPointF(x, 60.0f), 12.3f, 4.1f + float(i) * 0.01f);
        doc.add(std::move(el), 0);
        auto dot = d.e.state().createPath(0);
        dot->drawDotPath(TPointF(x, -5.0f), 0.6f + float(i % 5) * 0.1f);
        doc.add(std::move(dot), 0);
        THW_Path* h = d.hole(x, iron, i - 1, i + 1);
        h->setName(QStringLiteral("hole %1").arg(i));
        auto t = d.e.state().createPath(0);
        t->drawTextPath(QString::fromUtf8("Caf\xC3\xA9 \xE2\x82\xAC %1").arg(i), TPointF(x, 80.0f), 8.0f,
                        float(i % 7) * 10.0f, QStringLiteral("DejaVu Sans"), i % 3 == 0 ? 40.0f : 0.0f, 1.25f);
        doc.add(std::move(t), 0);
    }
    auto u = d.e.state().createPath(5);
    u->drawBezierPath(TPointF(50.0f, 0.0f), TPointF(55.0f, 10.0f), TPointF(65.0f, -10.0f), TPointF(70.0f, 0.0f));
    u->setKindText(QStringLiteral("CLOTHOID"));
    doc.add(std::move(u), 0);
    for (THW_Path* s : doc.shapes())
        s->setSelected(true);
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));

    std::vector<std::unique_ptr<THW_Path>> read;
    TCopyBufferReadEnv env;
    env.Presets = &d.presets;
    env.UnknownIrons = &d.unknown;
    ASSERT_EQ(loadCopyBuffer(d.buffer.FileName, env, read), TCopyBufferReadResult::Read);
    ASSERT_EQ(read.size(), d.buffer.Shapes.size());
    ASSERT_EQ(read.size(), size_t(doc.Count()));
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(read[i]->sameFieldsAs(*d.buffer.Shapes[i], false)) << "shape " << i << " ("
                                                                       << read[i]->kindText().toStdString() << ")";
    EXPECT_TRUE(d.unknown.empty());
}

// The file is the buffer of every window: once another window has written
// it, Paste pastes what that window copied, not the shapes kept here.
TEST(CopyBufferFile, PasteTakesWhatAnotherWindowCopiedLast)
{
    BufferDoc d;
    THW_Path* mine = d.line(0, 0, 10, 0);
    d.select({mine});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
    ASSERT_EQ(d.doc().Count(), 2);
    EXPECT_EQ(d.doc().shapes().back()->EndPt().x, 10.0f);

    // Another window copies a line of another length, into a file of the
    // same size (so that only the file's identity tells the change).
    BufferDoc other;
    other.buffer.FileName = d.buffer.FileName;
    THW_Path* theirs = other.line(0, 0, 12, 0);
    other.select({theirs});
    ASSERT_TRUE(actCopyToClipboardExecute(other.e));
    runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
    ASSERT_EQ(d.doc().Count(), 3);
    EXPECT_EQ(d.doc().shapes().back()->EndPt().x, 12.0f);
}

// A copy of many shapes returns while its file is still being written: a
// paste in the same window takes the copy, another window's read waits for
// the write and gets it whole, and the end of the write is taken when the
// event loop runs.
TEST(CopyBufferLargeCopy, IsWrittenApartWhileThePasteAndOtherWindowsWaitForIt)
{
    BufferDoc d;
    const size_t count = kCopyWrittenApartFrom;
    std::vector<THW_Path*> lines;
    for (size_t i = 0; i < count; ++i)
        lines.push_back(d.line(float(i % 200), float(i / 200), float(i % 200) + 0.5f, float(i / 200)));
    // An earlier copy of one line is the file until the large one is written.
    d.select({lines[7]});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    EXPECT_FALSE(d.buffer.writePending());

    for (THW_Path* l : lines)
        l->setSelected(true);
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    ASSERT_TRUE(d.buffer.writePending());
    EXPECT_TRUE(TPrompts::messages().isEmpty());

    // Another window reads the file meanwhile: it waits for the write.
    BufferDoc other;
    std::vector<std::unique_ptr<THW_Path>> read;
    TCopyBufferReadEnv env;
    env.UnknownIrons = &other.unknown;
    ASSERT_EQ(loadCopyBuffer(d.buffer.FileName, env, read), TCopyBufferReadResult::Read);
    ASSERT_EQ(read.size(), count);
    EXPECT_TRUE(read.back()->EndPt().exactlyEquals(lines.back()->EndPt()));

    // This window pastes the large copy, written yet or not.
    const std::vector<THW_Path*> pasted = d.pasteBy(0, 300);
    ASSERT_EQ(pasted.size(), count);
    EXPECT_TRUE(pasted.front()->StartPt().exactlyEquals(TPointF(0.0f, 300.0f)));

    for (int i = 0; i < 1000 && d.buffer.writePending(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(d.buffer.writePending());
    EXPECT_TRUE(d.buffer.FShapesFile.sameFileAs(fileIdentity(d.buffer.FileName)));
    EXPECT_FALSE(QFile::exists(d.buffer.FileName + QStringLiteral(".lock")));
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

// A large copy whose file cannot be written says so once the write ended.
TEST(CopyBufferLargeCopy, AWriteThatFailsIsShownWhenItEnds)
{
    BufferDoc d;
    d.buffer.FileName = d.dir.filePath(QStringLiteral("no such folder/copied_shapes.json"));
    std::vector<THW_Path*> lines;
    for (size_t i = 0; i < kCopyWrittenApartFrom; ++i)
        lines.push_back(d.line(float(i % 100), float(i / 100), float(i % 100) + 0.5f, float(i / 100)));
    for (THW_Path* l : lines)
        l->setSelected(true);
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    d.buffer.finishPendingWrite();
    EXPECT_FALSE(d.buffer.writePending());
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages().front().contains(QStringLiteral("no such folder")))
        << TPrompts::messages().front().toStdString();
}

TEST(CopyBufferPaste, GroupsAreMappedPerPasteAndIdsComeFromTheCounter)
{
    BufferDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 5, 10, 5);
    THW_Path* c = d.line(0, 9, 10, 9);
    a->setGroupID(77);
    b->setGroupID(77);
    d.select({a, b, c});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    d.e.state().FActiveLayer = d.doc().addLayer(-1, QString(), true);

    const std::vector<THW_Path*> first = d.pasteBy(10, 0);
    const std::vector<THW_Path*> second = d.pasteBy(20, 0);
    ASSERT_EQ(first.size(), 3u);
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(first[0]->GroupID(), first[1]->GroupID());
    EXPECT_NE(first[0]->GroupID(), 77);
    EXPECT_EQ(first[2]->GroupID(), 0);
    EXPECT_EQ(second[0]->GroupID(), second[1]->GroupID());
    EXPECT_NE(second[0]->GroupID(), first[0]->GroupID());
    QSet<int> ids;
    for (const THW_Path* p : d.doc().shapes())
        ids.insert(p->ID());
    EXPECT_EQ(ids.size(), d.doc().Count());
    for (THW_Path* p : first) {
        EXPECT_EQ(p->LayerID(), d.e.state().FActiveLayer);
        EXPECT_LE(p->ID(), d.e.state().FLastID);
    }
    EXPECT_NEAR(first[0]->StartPt().x, 10.0, 1e-5);
    EXPECT_NEAR(second[0]->StartPt().x, 20.0, 1e-5);
    // Only the second paste's shapes are selected.
    for (THW_Path* p : first)
        EXPECT_FALSE(p->Selected());
    for (THW_Path* p : second)
        EXPECT_TRUE(p->Selected());
    EXPECT_EQ(d.e.UndoPushes, 2);
}

// A paste of many shapes makes its copies in one region: each equals its
// original moved by the offset, with its own id and group; a cut of them
// buffers copies equal to them, again in one region, and every region goes
// when the shapes and the buffer let go of them.
TEST(CopyBufferPaste, ALargePasteAndCutCopyEveryShapeInOneRegion)
{
    const size_t regionsBefore = liveShapeRegionCount();
    {
        BufferDoc d;
        const int n = int(kShapeRegionFromBytes / sizeof(THW_Path)) + 20;
        std::vector<THW_Path*> originals;
        for (int i = 0; i < n; ++i) {
            THW_Path* s = d.line(float(i), float(i % 7), float(i) + 0.4f, 10.0f);
            s->setGroupID(i % 4 == 0 ? 0 : 100 + i % 9);
            if (i % 3 == 0)
                s->setName(QStringLiteral("piece %1").arg(i));
            s->setSelected(true);
            originals.push_back(s);
        }
        ASSERT_TRUE(actCopyToClipboardExecute(d.e));

        const std::vector<THW_Path*> pasted = d.pasteBy(5, 0);
        ASSERT_EQ(pasted.size(), size_t(n));
        ASSERT_EQ(d.doc().Count(), 2 * n);
        std::vector<std::unique_ptr<THW_Path>> expected;
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(d.doc()[n + i], pasted[size_t(i)]);
            std::unique_ptr<THW_Path> e = originals[size_t(i)]->createCopy();
            moveShapeBy(*e, TPointF(5, 0));
            e->updateId(pasted[size_t(i)]->ID());
            e->setGroupID(pasted[size_t(i)]->GroupID());
            // (The stored centre follows the ends when it is read.)
            e->GetCenter();
            pasted[size_t(i)]->GetCenter();
            ASSERT_TRUE(pasted[size_t(i)]->sameFieldsAs(*e, true)) << "shape " << i;
            ASSERT_TRUE(pasted[size_t(i)]->Selected());
            ASSERT_NE(pasted[size_t(i)]->ID(), originals[size_t(i)]->ID());
            ASSERT_EQ(pasted[size_t(i)]->GroupID() == 0, originals[size_t(i)]->GroupID() == 0);
            const uintptr_t first = reinterpret_cast<uintptr_t>(pasted[0]);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(pasted[size_t(i)]), first + size_t(i) * sizeof(THW_Path));
            expected.push_back(std::move(e));
        }

        ASSERT_TRUE(actCutToClipboardExecute(d.e));
        ASSERT_EQ(d.doc().Count(), n);
        EXPECT_TRUE(std::equal(originals.begin(), originals.end(), d.doc().shapes().begin()));
        ASSERT_EQ(d.buffer.Shapes.size(), size_t(n));
        for (int i = 0; i < n; ++i) {
            const THW_Path* c = d.buffer.Shapes[size_t(i)].get();
            ASSERT_TRUE(c->sameFieldsAs(*expected[size_t(i)], true)) << "shape " << i;
            ASSERT_EQ(reinterpret_cast<uintptr_t>(c),
                      reinterpret_cast<uintptr_t>(d.buffer.Shapes[0].get()) + size_t(i) * sizeof(THW_Path));
        }
        EXPECT_EQ(liveShapeRegionCount(), regionsBefore + 1);
    }
    EXPECT_EQ(liveShapeRegionCount(), regionsBefore);
}

TEST(CopyBufferPaste, PastedShapesMeetTheDocumentAndEachOtherAsIfAddedOneByOne)
{
    BufferDoc d;
    // A grid of crossing lines; a hidden layer's line meets nothing.
    THW_Path* a = d.line(0, 0, 30, 30);
    THW_Path* b = d.line(0, 30, 30, 0);
    THW_Path* c = d.line(15, -5, 15, 35);
    THW_Path* hidden = d.line(-5, 10, 40, 10, 1);
    d.doc().setLayerVisible(1, false);
    addIntersectionsInDocumentOrder(d.doc(), d.e.state().Intersections());
    d.select({a, b, c, hidden});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));

    const std::vector<THW_Path*> pasted = d.pasteBy(7, 3);
    ASSERT_EQ(pasted.size(), 4u);

    // Every shape meeting the ones before it in list order is what adding
    // them one by one gives: same points, same pairs, same order.
    TIntersections expected;
    addIntersectionsInDocumentOrder(d.doc(), expected);
    const TIntersections& got = d.e.state().Intersections();
    ASSERT_GT(expected.Count(), 3);
    EXPECT_TRUE(sameMeetingPoints(got, expected));
}

TEST(CopyBufferPaste, APartOfAHoleChainIsRelinkedAndOuterLinksCut)
{
    BufferDoc d;
    TPrickingIron* iron = d.presets.at(0)->PrickingIron();
    THW_Path* h1 = d.hole(0, iron, -1, -1);
    THW_Path* h2 = d.hole(3, iron, -1, -1);
    THW_Path* h3 = d.hole(6, iron, -1, -1);
    THW_Path* h4 = d.hole(9, iron, -1, -1);
    h1->setNextStitchID(h2->ID());
    h2->setPrevStitchID(h1->ID());
    h2->setNextStitchID(h3->ID());
    h3->setPrevStitchID(h2->ID());
    h3->setNextStitchID(h4->ID());
    h4->setPrevStitchID(h3->ID());
    d.select({h2, h3});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
    ASSERT_EQ(d.doc().Count(), 6);
    THW_Path* p2 = d.doc().shapes()[4];
    THW_Path* p3 = d.doc().shapes()[5];
    EXPECT_EQ(p2->PrevStitchID(), -1);
    EXPECT_EQ(p2->NextStitchID(), p3->ID());
    EXPECT_EQ(p3->PrevStitchID(), p2->ID());
    EXPECT_EQ(p3->NextStitchID(), -1);
    EXPECT_EQ(p2->PrickingIron(), iron);
    // The originals are untouched.
    EXPECT_EQ(h2->PrevStitchID(), h1->ID());
    EXPECT_EQ(h3->NextStitchID(), h4->ID());
}

TEST(CopyBufferPaste, AnUnknownIronIsMadeOnceAndKeptOutOfThePresets)
{
    BufferDoc d;
    TPrickingIron odd;
    odd.setBladeType(QStringLiteral("Q"));
    odd.setPitch(3.85f);
    THW_Path* h = d.hole(0, &odd, -1, -1);
    d.select({h});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    // Pasted where it was copied, the hole keeps its own iron.
    runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
    ASSERT_EQ(d.doc().Count(), 2);
    EXPECT_EQ(d.doc().shapes()[1]->PrickingIron(), &odd);
    EXPECT_TRUE(d.unknown.empty());
    // Another window reads the file: its reference finds no preset there,
    // and one iron is made for both of its pastes.
    BufferDoc r;
    r.buffer.FileName = d.buffer.FileName;
    runCommand(QStringLiteral("actPasteFromClipboard"), r.e);
    runCommand(QStringLiteral("actPasteFromClipboard"), r.e);
    ASSERT_EQ(r.doc().Count(), 2);
    ASSERT_EQ(r.unknown.size(), 1u);
    TPrickingIron* made = r.unknown.front()->PrickingIron();
    EXPECT_EQ(made->Name(), QStringLiteral("Unknown 3.85mm"));
    EXPECT_EQ(r.doc().shapes()[0]->PrickingIron(), made);
    EXPECT_EQ(r.doc().shapes()[1]->PrickingIron(), made);
    EXPECT_EQ(r.presets.count(), 1);
    EXPECT_EQ(r.presets.groupOfIron(made), nullptr);
}

TEST(CopyBufferCut, AMandalaMemberCutsTheWholeSetAndBuffersItsFirstMember)
{
    BufferDoc d;
    d.e.canvas().FIsMandalaMode = true;
    TMandalaEnv env = mandalaEnvOf(d.e);
    env.FLastMandalaCenter = TPointF(50.0f, 50.0f);
    const std::vector<THW_Path*> item = addMandalaLines(env, TPointF(60.0f, 50.0f), TPointF(70.0f, 50.0f), false, 0, 0xFF000000u,
                                                        1.0f, TStrokeDash::Solid, true);
    ASSERT_EQ(item.size(), 6u);
    THW_Path* other = d.line(0, 0, 10, 10);
    rebuildIntersections(d.doc(), d.e.state().Intersections());
    const int firstId = item[0]->ID();
    const int otherId = other->ID();
    d.select({item[3], other});

    // Copy keeps every selected member.
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    EXPECT_EQ(d.buffer.Shapes.size(), 2u);

    ASSERT_TRUE(actCutToClipboardExecute(d.e));
    EXPECT_EQ(d.doc().Count(), 0);
    ASSERT_EQ(d.buffer.Shapes.size(), 2u);
    EXPECT_EQ(d.buffer.Shapes[0]->ID(), otherId);
    EXPECT_EQ(d.buffer.Shapes[1]->ID(), firstId);
    EXPECT_EQ(d.e.UndoPushes, 1);
    EXPECT_TRUE(d.e.state().Intersections().isEmpty());
    EXPECT_EQ(d.fileBytes().count("\"type\":\"LINE\""), 2);
}

TEST(CopyBufferCut, AFileThatCannotBeWrittenRemovesNothing)
{
    BufferDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    THW_Path* b = d.line(0, 5, 10, 5);
    d.select({b});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    // A folder where the file should be: no user, root included, can replace it.
    QFile::remove(d.buffer.FileName);
    ASSERT_TRUE(QDir().mkpath(d.buffer.FileName));
    d.select({a});

    EXPECT_FALSE(actCutToClipboardExecute(d.e));
    EXPECT_EQ(d.doc().Count(), 2);
    EXPECT_TRUE(a->Selected());
    EXPECT_EQ(d.e.UndoPushes, 0);
    EXPECT_EQ(TPrompts::messages().size(), 1);
    // The buffer still holds what was copied before.
    ASSERT_EQ(d.buffer.Shapes.size(), 1u);
    EXPECT_EQ(d.buffer.Shapes[0]->ID(), b->ID());
}

TEST(CopyBufferMove, AMoveFromAnotherLayerLandsOnTheActiveOneInTwoSteps)
{
    BufferDoc d;
    d.line(0, 40, 10, 40, 1);
    THW_Path* s = d.line(0, 0, 10, 0, 2);
    const int oldId = s->ID();
    d.e.state().FActiveLayer = 1;
    d.e.state().UndoHistory().pushUndoSnapshot();
    const int steps = d.e.state().UndoHistory().UndoCount();
    d.select({s});
    d.buffer.FUseMousePasteMode = true;
    d.buffer.askMoveOrCopy = [](TMoveOrCopyRequest& r) {
        r.DistanceX = 10;
        r.DistanceY = 0;
        r.CopyInsteadOfMove = false;
        return true;
    };
    runCommand(QStringLiteral("actMoveOrCopyWithSetDistance"), d.e);

    ASSERT_EQ(d.doc().Count(), 2);
    THW_Path* moved = d.doc().shapes().back();
    EXPECT_EQ(moved->LayerID(), 1);
    EXPECT_NE(moved->ID(), oldId);
    EXPECT_NEAR(moved->StartPt().x, 10.0, 1e-5);
    EXPECT_NEAR(moved->EndPt().x, 20.0, 1e-5);
    EXPECT_NEAR(moved->StartPt().y, 0.0, 1e-5);
    EXPECT_TRUE(moved->Selected());
    EXPECT_TRUE(d.buffer.FUseMousePasteMode);
    EXPECT_EQ(d.e.state().UndoHistory().UndoCount(), steps + 2);

    TUndoHistory& h = d.e.state().UndoHistory();
    ASSERT_TRUE(h.performUndo());
    EXPECT_EQ(d.doc().Count(), 1);
    ASSERT_TRUE(h.performUndo());
    ASSERT_EQ(d.doc().Count(), 2);
    EXPECT_EQ(d.doc().shapes().back()->ID(), oldId);
    EXPECT_EQ(d.doc().shapes().back()->LayerID(), 2);
}

TEST(CopyBufferMove, WithNothingSelectedTheOldBufferIsNotPasted)
{
    BufferDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    d.select({a});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    d.select({});
    int asked = 0;
    d.buffer.askMoveOrCopy = [&asked](TMoveOrCopyRequest& r) {
        ++asked;
        r.DistanceX = 5;
        r.CopyInsteadOfMove = true;
        return true;
    };
    runCommand(QStringLiteral("actMoveOrCopyWithSetDistance"), d.e);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(d.doc().Count(), 1);
    EXPECT_EQ(d.e.UndoPushes, 0);

    // A cancelled dialog does nothing either.
    d.select({a});
    d.buffer.askMoveOrCopy = [](TMoveOrCopyRequest&) { return false; };
    runCommand(QStringLiteral("actMoveOrCopyWithSetDistance"), d.e);
    EXPECT_EQ(d.doc().Count(), 1);
    EXPECT_EQ(d.e.UndoPushes, 0);
}

TEST(CopyBufferPaste, PasteCentresOnTheMouseAndStartsADrag)
{
    BufferDoc d;
    THW_Path* a = d.line(0, 0, 10, 0);
    d.select({a});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    d.buffer.FUseMousePasteMode = true;
    d.e.canvas().View.FScale = TPointF(10.0f, 10.0f);
    d.e.canvas().View.FOffset = TPointF(0.0f, 0.0f);
    d.e.canvas().FLastMousePos = TPointF(500.0f, 300.0f);
    runCommand(QStringLiteral("actPasteFromClipboard"), d.e);
    ASSERT_EQ(d.doc().Count(), 2);
    const THW_Path* p = d.doc().shapes().back();
    EXPECT_NEAR(p->StartPt().x, 45.0, 1e-4);
    EXPECT_NEAR(p->EndPt().x, 55.0, 1e-4);
    EXPECT_NEAR(p->StartPt().y, 30.0, 1e-4);
    EXPECT_TRUE(d.e.canvas().FIsShapeDragging);
    EXPECT_TRUE(d.e.canvas().FShow_intersections);
    EXPECT_FALSE(a->Selected());
    EXPECT_EQ(d.e.UndoPushes, 1);
}

} // namespace

TEST(CopyBufferReadInTime, ABufferWithAnObjectOfManyDistinctKeysReadsQuickly)
{
    // The suite's name ends in InTime: ctest gives it a thirtieth of the usual
    // time, which a read comparing each key with the earlier ones overruns.
    // Forty thousand short keys in a member the reader does not know, beside
    // one line record.
    BufferDoc d;
    THW_Path* line = d.line(0, 0, 10, 0);
    d.select({line});
    ASSERT_TRUE(actCopyToClipboardExecute(d.e));
    const QByteArray one = d.fileBytes();
    QByteArray extra = R"(,"extra":{)";
    for (int i = 0; i < 40000; ++i)
        extra += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":0";
    extra += "}}";
    const QByteArray bytes = one.left(one.lastIndexOf('}')) + extra;
    std::vector<std::unique_ptr<THW_Path>> out;
    TCopyBufferReadEnv env;
    env.Presets = &d.presets;
    env.UnknownIrons = &d.unknown;
    ASSERT_EQ(readCopyBufferBytes(bytes, env, out), TCopyBufferReadResult::Read);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->kind(), THW_ShapeKind::Line);
}
