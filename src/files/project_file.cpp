#include "files/project_file.h"
#include "materials/backdrop_list.h"

#include "model/geometry.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/path_composition.h"
#include "model/path_sink.h"
#include "model/pricking_iron.h"
#include "model/save_file.h"
#include "model/undo_history.h"
#include "model/shape_range.h"
#include "model/version.h"
#include "canvas/pricking_iron_presets.h"

#include <QElapsedTimer>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <QSet>
#include <QStringDecoder>
#include <cmath>
#include <stdexcept>
#include <exception>

TProjectContent::TProjectContent() = default;
TProjectContent::~TProjectContent() = default;
TProjectContent::TProjectContent(TProjectContent&&) noexcept = default;
TProjectContent& TProjectContent::operator=(TProjectContent&&) noexcept = default;

// ---- memo line breaks ------------------------------------------------------------------

QString memoWithCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\r\n");
        } else if (c == QLatin1Char('\n')) {
            out += QLatin1String("\r\n");
        } else {
            out += c;
        }
    }
    return out;
}

QString memoForBox(const QString& memo)
{
    QString out = memoWithCrLf(memo);
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return out;
}

// ---- writing -----------------------------------------------------------------------------

namespace {

TJsonValue projectMetaJson(const TShapeList& doc)
{
    TJsonValue meta = TJsonValue::object();
    meta.add(QStringLiteral("file_type"), TJsonValue(kProjectFileType));
    meta.add(QStringLiteral("version"), TJsonValue(HW_VERSION));
    meta.add(QStringLiteral("memo"), TJsonValue(doc.Memo()));
    return meta;
}

TJsonValue projectLayersJson(const TShapeList& doc)
{
    TJsonValue layers = TJsonValue::array();
    for (int id : doc.Layers()) {
        TJsonValue lo = TJsonValue::object();
        lo.add(QStringLiteral("id"), TJsonValue(id));
        lo.add(QStringLiteral("chk"), boolText(doc.layerVisible(id)));
        lo.add(QStringLiteral("nam"), TJsonValue(doc.LayerName(id)));
        lo.add(QStringLiteral("indp"), boolText(doc.IsIndependentLayer(id)));
        layers.append(std::move(lo));
    }
    return layers;
}

TJsonValue projectPagesJson(const TShapeList& doc)
{
    TJsonValue pages = TJsonValue::array();
    const int n = doc.printPageCount();
    for (int i = 0; i < n; ++i) {
        TJsonValue po = TJsonValue::object();
        po.add(QStringLiteral("offset"), pointFToJson(doc.PrintOffset()[static_cast<size_t>(i)]));
        po.add(QStringLiteral("target"), TJsonValue(bool(doc.PrintTarget()[static_cast<size_t>(i)])));
        po.add(QStringLiteral("scalepos"), TJsonValue(doc.PrintScalePos()[static_cast<size_t>(i)]));
        pages.append(std::move(po));
    }
    return pages;
}

}  // namespace

bool projectReaderDrops(const THW_Path& shape)
{
    // A line whose ends are one point at 0.01 mm is taken for a line damaged
    // in an older file, and left out.
    return shape.kind() == THW_ShapeKind::Line && isSamePoint(shape.StartPt(), shape.EndPt(), 0.0f);
}

TJsonValue projectToJson(const TShapeList& doc, const std::vector<TJsonValue>& backdrops)
{
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("meta"), projectMetaJson(doc));
    root.add(QStringLiteral("layers"), projectLayersJson(doc));

    TJsonValue shapes = TJsonValue::array();
    for (const THW_Path* p : doc.shapes())
        if (!projectReaderDrops(*p))
            shapes.append(p->toJson());
    root.add(QStringLiteral("shapes"), std::move(shapes));

    TJsonValue bds = TJsonValue::array();
    for (const TJsonValue& b : backdrops)
        bds.append(b);
    root.add(QStringLiteral("backdrops"), std::move(bds));
    root.add(QStringLiteral("printareas"), projectPagesJson(doc));
    return root;
}

namespace {

// The file's bytes of `head` (memo, layers, print pages) and `shapes` in
// drawing order; empty when `cancel` is set before the end.
template <class TShapes>
QByteArray projectFileBytesOf(const TShapeList& head, const TShapes& shapeList,
                              const std::vector<TJsonValue>& backdrops, const std::atomic<bool>* cancel)
{
    // The same bytes as writeJson(projectToJson(...)), written record by
    // record: each shape's record is made, written and dropped, so that the
    // tree of the whole list is never held. What follows the shapes is
    // written first, aside, so that its size (pictures of the backdrops) is
    // known when the room for the file is set.
    QByteArray tail;
    tail += ',';
    appendJsonKey(tail, QStringLiteral("backdrops"));
    tail += '[';
    for (size_t i = 0; i < backdrops.size(); ++i) {
        if (i > 0)
            tail += ',';
        appendJson(tail, backdrops[i]);
    }
    tail += ']';
    tail += ',';
    appendJsonKey(tail, QStringLiteral("printareas"));
    appendJson(tail, projectPagesJson(head));
    tail += "}\r\n";

    QByteArray out;
    out.reserve(4096 + tail.size());
    out += "\xEF\xBB\xBF{";
    appendJsonKey(out, QStringLiteral("meta"));
    appendJson(out, projectMetaJson(head));
    out += ',';
    appendJsonKey(out, QStringLiteral("layers"));
    appendJson(out, projectLayersJson(head));
    out += ',';
    appendJsonKey(out, QStringLiteral("shapes"));
    // What the reader would leave out is not written: the file reopens with
    // what it holds.
    qsizetype count = 0, bound = 0;
    for (const THW_Path* p : shapeList)
        if (!projectReaderDrops(*p)) {
            ++count;
            bound += p->recordSizeBound();
        }
    TJsonArrayWriter shapes(out, count, tail.size());
    shapes.reserveItems(bound);
    size_t written = 0;
    for (const THW_Path* p : shapeList) {
        // A write given up is noticed within a few thousand records.
        if (cancel && (++written & 4095u) == 0 && cancel->load(std::memory_order_relaxed))
            return QByteArray();
        if (projectReaderDrops(*p))
            continue;
        p->appendRecord(shapes.beginItem());
        shapes.endItem();
    }
    shapes.close();
    out += tail;
    if (cancel && cancel->load(std::memory_order_relaxed))
        return QByteArray();
    return out;
}

template <class TShapes>
QString rangeFaultOf(const TShapes& shapes)
{
    for (size_t i = 0; i < shapes.size(); ++i)
        if (const auto fault = shapeRangeFault(*shapes[i]))
            return QStringLiteral("shapes[%1] (shape %2, %3): %4")
                .arg(i)
                .arg(shapes[i]->ID())
                .arg(shapes[i]->kindText(), fault->text());
    return QString();
}

}  // namespace

QByteArray projectFileBytes(const TShapeList& doc, const std::vector<TJsonValue>& backdrops)
{
    return projectFileBytesOf(doc, doc.shapes(), backdrops, nullptr);
}

TProjectCapture::TProjectCapture() = default;
TProjectCapture::~TProjectCapture() = default;

std::shared_ptr<const TProjectCapture> captureProject(const THWState& state, std::vector<TJsonValue> backdrops)
{
    std::shared_ptr<const TUndoSnapshot> top = state.UndoHistory().topRecordingLiveDocument();
    if (!top)
        return nullptr;
    const TShapeList& doc = state.PathList();
    auto capture = std::make_shared<TProjectCapture>();
    capture->snapshot = std::move(top);
    capture->head = state.createShapeList();
    capture->head->copyLayersFrom(doc);
    capture->head->setMemo(doc.Memo());
    capture->head->PrintOffset() = doc.PrintOffset();
    capture->head->PrintTarget() = doc.PrintTarget();
    capture->head->PrintScalePos() = doc.PrintScalePos();
    capture->backdrops = std::move(backdrops);
    return capture;
}

QByteArray projectFileBytes(const TProjectCapture& capture, const std::atomic<bool>* cancel)
{
    return projectFileBytesOf(*capture.head, capture.snapshot->shapes(), capture.backdrops, cancel);
}

QString projectRangeFault(const TProjectCapture& capture)
{
    return rangeFaultOf(capture.snapshot->shapes());
}

// ---- reading -----------------------------------------------------------------------------

QString projectRangeFault(const TShapeList& doc)
{
    return rangeFaultOf(doc.shapes());
}

QString decodeProjectText(const QByteArray& bytes)
{
    const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(enc.value_or(QStringConverter::Utf8));
    QString text = decoder.decode(bytes);
    if (!text.isEmpty() && text[0] == QChar(0xFEFF))
        text.remove(0, 1);
    return text;
}

namespace {

// The JSON tree of the file, the shape records going to `shapes` as they are
// parsed. UTF-8 text (the program's own) is parsed in place; the byte-order
// marks skipped are those the decoded text would lose.
TJsonValue parseProjectJson(const QByteArray& bytes, TJsonItemSink& shapes)
{
    const std::optional<QStringConverter::Encoding> enc = QStringConverter::encodingForData(bytes);
    if (enc && *enc != QStringConverter::Utf8)
        return parseJson(decodeProjectText(bytes), "shapes", shapes);
    return parseJson(bytes, "shapes", shapes);
}

// A refusal: which record and what is wrong with it, and whether it is only
// a value beyond the coordinate range.
struct TRefusal {
    QString detail;
    bool beyondRange = false;
};

[[noreturn]] void refuse(const QString& detail)
{
    throw TRefusal{detail};
}

[[noreturn]] void refuseBeyondRange(const QString& detail)
{
    throw TRefusal{detail, true};
}

QString recordName(const char* list, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(index);
}

// A record's place, named only when a refusal needs the name.
struct TRecordPlace {
    const char* list;
    qsizetype index;
};

QString placeText(const QString& where)
{
    return where;
}

QString placeText(const TRecordPlace& place)
{
    return recordName(place.list, place.index);
}

// Runs `read`, turning the JSON reader's error into a refusal naming the
// record and, when given, the member.
template <class W, class F>
auto inRecord(const W& where, const char* key, F&& read)
{
    try {
        return read();
    } catch (const TJsonRangeError& e) {
        const QString at = key ? QStringLiteral("\"%1\": ").arg(QLatin1String(key)) : QString();
        refuseBeyondRange(QStringLiteral("%1: %2%3").arg(placeText(where), at, QString::fromUtf8(e.what())));
    } catch (const TJsonError& e) {
        const QString at = key ? QStringLiteral("\"%1\": ").arg(QLatin1String(key)) : QString();
        refuse(QStringLiteral("%1: %2%3").arg(placeText(where), at, QString::fromUtf8(e.what())));
    }
}

int readIdInRange(const TJsonValue& record, const char* key, const QString& where)
{
    const int id = inRecord(where, key, [&] { return jsonToInt(record.get(QLatin1String(key))); });
    if (id > kMaxProjectId || id < -kMaxProjectId)
        refuse(QStringLiteral("%1: \"%2\": %3 is out of range").arg(where, QLatin1String(key)).arg(id));
    return id;
}

void checkShapeNumbers(const THW_Path& p, const TRecordPlace& place)
{
    const auto where = [&place] { return placeText(place); };
    auto idCheck = [&](const char* key, int v) {
        if (v > kMaxProjectId || v < -kMaxProjectId)
            refuse(QStringLiteral("%1: \"%2\": %3 is out of range").arg(where(), QLatin1String(key)).arg(v));
    };
    idCheck("id", p.ID());
    idCheck("gid", p.GroupID());
    idCheck("layer", p.LayerID());
    // One coordinate range holds for the record's points and for its outline:
    // what is taken here is written as path text that reads again.
    if (const auto fault = shapeRangeFault(p))
        refuseBeyondRange(where() + QStringLiteral(": ") + fault->text());
}

void readLayers(const TJsonValue& root, TShapeList& doc)
{
    if (const TJsonValue* layers = root.find(QStringLiteral("layers")); layers && layers->isArray()) {
        QSet<int> seen;
        for (qsizetype i = 0; i < qsizetype(layers->items().size()); ++i) {
            const TJsonValue& lo = layers->items()[static_cast<size_t>(i)];
            const QString where = recordName("layers", i);
            if (!lo.isObject())
                refuse(where + QStringLiteral(": not a JSON object"));
            const int id = readIdInRange(lo, "id", where);
            const QString name = inRecord(where, "nam", [&] { return jsonToText(lo.get(QStringLiteral("nam"))); });
            const bool visible = inRecord(where, "chk", [&] { return jsonToBool(lo.get(QStringLiteral("chk"))); });
            const TJsonValue* indp = lo.find(QStringLiteral("indp"));
            const bool independent = indp ? inRecord(where, "indp", [&] { return jsonToBool(*indp); }) : false;
            // A layer listed twice keeps its first entry.
            if (id >= 0 && seen.contains(id))
                continue;
            const int made = doc.addLayer(id, name, visible);
            seen.insert(made);
            if (indp)
                doc.setIsIndependentLayer(made, independent);
        }
    }
    if (doc.Layers().empty())
        doc.addLayer(-1, QString(), true);
}

void readPrintPages(const TJsonValue& root, TShapeList& doc)
{
    const TJsonValue* pages = root.find(QStringLiteral("printareas"));
    if (!pages || !pages->isArray()) {
        doc.clearPrintPagesInfo();
        return;
    }
    doc.PrintOffset().clear();
    doc.PrintTarget().clear();
    doc.PrintScalePos().clear();
    for (qsizetype i = 0; i < qsizetype(pages->items().size()); ++i) {
        const TJsonValue& po = pages->items()[static_cast<size_t>(i)];
        const QString where = recordName("printareas", i);
        if (!po.isObject())
            refuse(where + QStringLiteral(": not a JSON object"));
        const TPointF offset =
            inRecord(where, "offset", [&] { return jsonToPointF(po.get(QStringLiteral("offset"))); });
        const bool target = inRecord(where, "target", [&] { return jsonToBool(po.get(QStringLiteral("target"))); });
        const int scalePos =
            inRecord(where, "scalepos", [&] { return jsonToInt(po.get(QStringLiteral("scalepos"))); });
        if (scalePos < 0 || scalePos > 4)
            refuse(QStringLiteral("%1: \"scalepos\": %2 is outside 0 to 4").arg(where).arg(scalePos));
        doc.addPrintPage(offset, target, scalePos);
    }
    if (doc.printPageCount() == 0)
        doc.clearPrintPagesInfo();
}

// Builds the document. The shape records come first, one at a time while
// the text is parsed (each record's tree is freed as soon as its shape is
// made); `read` then puts the shapes in with the rest of the file. A record
// the reader refuses is kept as that refusal and raised in its turn, after
// the layers, so that the file is refused for the same fault as ever.
class TProjectReader : public TJsonItemSink {
public:
    TProjectReader(const TProjectReadEnv& env, TProjectContent& out)
        : FEnv(env), FOut(out), FIronsBefore(unknownIrons().size())
    {
        FClock.start();
    }

    // A repeated "shapes" list: the earlier one's shapes go, and the irons
    // made for them (the file keeps only the last list).
    void begin() override
    {
        FRead.clear();
        FFault = nullptr;
        FRecordCount = 0;
        if (unknownIrons().size() > FIronsBefore)
            unknownIrons().resize(FIronsBefore);
    }

    void item(TJsonValue&& rec) override
    {
        const qsizetype index = FRecordCount++;
        if (FFault)
            return;  // the file is refused already; the parse only checks the rest
        QElapsedTimer clock;
        clock.start();
        try {
            FRead.push_back(readRecord(rec, index));
        } catch (...) {
            FFault = std::current_exception();
        }
        FRecordNs += clock.nsecsElapsed();
    }

    // Nanoseconds spent on shape records during the parse.
    qint64 recordNs() const { return FRecordNs; }

    void read(const TJsonValue& root)
    {
        FClock.restart();
        FOut.doc = std::make_unique<TShapeList>(FEnv.translate, FEnv.langId);
        TShapeList& doc = *FOut.doc;
        // Only the file's layers remain.
        const std::vector<int> defaults = doc.Layers();
        for (int id : defaults)
            doc.deleteLayer(id);

        if (const TJsonValue* meta = root.find(QStringLiteral("meta")); meta && meta->isObject())
            if (const TJsonValue* memo = meta->find(QStringLiteral("memo")))
                doc.setMemo(memoWithCrLf(inRecord(QStringLiteral("meta"), "memo", [&] { return jsonToText(*memo); })));

        readLayers(root, doc);
        readShapes(root);

        if (FEnv.repairStitchLinks)
            FEnv.repairStitchLinks(doc);
        // Layers used by shapes but not listed exist before any meeting point
        // is looked for, so their shapes meet as they will after the load.
        doc.restoreLayers();

        // IDs: the largest ID or group ID read, then fresh ones for the shapes
        // that need them, in reading order.
        int last = 0;
        for (const THW_Path* p : doc.shapes())
            last = std::max({last, p->ID(), p->GroupID()});
        for (THW_Path* p : FRenumber)
            p->updateId(++last);
        FOut.lastId = last;
        FOut.renumbered = static_cast<int>(FRenumber.size());

        lap(FEnv.times ? &FEnv.times->shapes : nullptr);
        addIntersectionsInDocumentOrder(doc, *FOut.intersections);
        lap(FEnv.times ? &FEnv.times->meeting : nullptr);

        // Backdrop records are checked here, before anything of the open
        // project goes; the window makes the backdrops of them.
        if (const TJsonValue* bds = root.find(QStringLiteral("backdrops")); bds && bds->isArray())
            for (size_t i = 0; i < bds->items().size(); ++i) {
                const TJsonValue& b = bds->items()[i];
                if (!b.isObject() || !b.contains(QStringLiteral("fullpath")))
                    continue;
                inRecord(recordName("backdrops", qsizetype(i)), nullptr, [&] { checkBackdropRecord(b); });
                FOut.backdrops.push_back(b);
            }

        readPrintPages(root, doc);
        doc.countNumOfAlwaysShowStitchSimulator();
        doc.setIsChanged(false);
        doc.setLastChangeTime(QDateTime());
        doc.setLastSavedTime(QDateTime());
        lap(FEnv.times ? &FEnv.times->rest : nullptr);
    }

private:
    // Adds the time since the last lap to `into`.
    void lap(double* into)
    {
        if (!into)
            return;
        *into += double(FClock.nsecsElapsed()) / 1e6;
        FClock.restart();
    }

    std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons()
    {
        return FEnv.unknownIrons ? *FEnv.unknownIrons : FOut.unknownIrons;
    }

    TPrickingIron* ironOf(const TJsonValue& pr)
    {
        static const TPrickingIronPresets noPresets;
        const TPrickingIronPresets& presets = FEnv.irons ? *FEnv.irons : noPresets;
        return presets.resolveIronReference(pr, true, unknownIrons());
    }

    // One shape record to its shape, as far as the record alone decides.
    std::unique_ptr<THW_Path> readRecord(const TJsonValue& rec, qsizetype i)
    {
        const TRecordPlace where{"shapes", i};
        auto p = std::make_unique<THW_Path>(-1, FEnv.color, FEnv.thickness, FEnv.dash, -1);
        TPrickingIron* iron = nullptr;
        if (rec.isObject())
            if (const TJsonValue* pr = rec.find(QStringLiteral("pr")))
                iron = inRecord(where, "pr", [&] { return ironOf(*pr); });
        // The shape's own reader names the member at fault.
        inRecord(where, nullptr, [&] {
            p->loadJsonIntoNew(rec, iron);
            return 0;
        });
        checkShapeNumbers(*p, where);

        if (p->PalletIndex() < 0 && FEnv.palletIndexOf) {
            const int idx = FEnv.palletIndexOf(p.get());
            if (idx >= 0)
                p->setPalletIndex(idx);
        }
        if (p->kind() == THW_ShapeKind::StitchHole)
            p->setPalletIndex(36);
        return p;
    }

    void readShapes(const TJsonValue& root)
    {
        const TJsonValue* shapes = root.find(QStringLiteral("shapes"));
        if (!shapes || !shapes->isArray())
            return;
        TShapeList& doc = *FOut.doc;
        QSet<int> met;
        met.reserve(qsizetype(FRead.size()));
        qsizetype index = -1;
        for (std::unique_ptr<THW_Path>& p : FRead) {
            ++index;
            bool renumber = false;
            if (p->ID() < 0 || met.contains(p->ID()))
                renumber = true;
            else
                met.insert(p->ID());

            const THW_ShapeKind kind = p->kind();
            if (projectReaderDrops(*p))
                continue;  // a line of no length is dropped
            if (kind == THW_ShapeKind::Ellipse && std::fabs(double(p->Width()) - double(p->Height())) > 0.01) {
                replaceEllipse(*p, index);
                continue;
            }
            if (kind == THW_ShapeKind::Line) {
                THWState::roundLinePoints(p.get());
                checkOutline(*p, index);
            }
            THW_Path* added = p.get();
            doc.add(std::move(p), added->LayerID());
            if (renumber)
                FRenumber.push_back(added);
        }
        FRead.clear();
        if (FFault)
            std::rethrow_exception(FFault);
    }

    // An ellipse that is not a circle becomes four Bezier quarters with its
    // style on its layer; width and height are the full axes.
    // An outline the reader drew itself stays within the coordinate range too.
    static void checkOutline(const THW_Path& p, qsizetype index)
    {
        if (const auto fault = shapeRangeFault(p))
            refuseBeyondRange(recordName("shapes", index) + QStringLiteral(": the outline reaches beyond the range: ") +
                              fault->text());
    }

    void replaceEllipse(THW_Path& e, qsizetype index)
    {
        if (!FScratch)
            FScratch = std::make_unique<THWState>();
        const TPointF c = e.GetCenter();
        const double rx = double(e.Width()) / 2.0;
        const double ry = double(e.Height()) / 2.0;
        auto curves = arcToBeziers(*FScratch, e.PalletIndex(), c, TPointF(c.x, c.y + ry), TPointF(c.x + rx, c.y),
                                   0.0f, static_cast<float>(2.0 * M_PI));
        for (const auto& b : curves)
            checkOutline(*b, index);
        for (auto& b : curves) {
            b->SetSelected(e.Selected());
            b->copyPalletValuesFrom(e);
            b->updateId(-1);
            THW_Path* added = b.get();
            FOut.doc->add(std::move(b), e.LayerID());
            FRenumber.push_back(added);
        }
    }

    const TProjectReadEnv& FEnv;
    TProjectContent& FOut;
    // Shapes of the records read during the parse, in file order, and the
    // fault of the first refused record (the records after it are not read).
    std::vector<std::unique_ptr<THW_Path>> FRead;
    std::exception_ptr FFault;
    size_t FIronsBefore = 0;
    qsizetype FRecordCount = 0;
    qint64 FRecordNs = 0;
    std::vector<THW_Path*> FRenumber;
    std::unique_ptr<THWState> FScratch;
    QElapsedTimer FClock;
};

}  // namespace

TProjectReadResult readProjectBytes(const QByteArray& bytes, const TProjectReadEnv& env)
{
    TProjectReadResult result;
    // Irons made for the holes of a file that is then refused are dropped.
    const size_t ironsBefore = env.unknownIrons ? env.unknownIrons->size() : 0;
    auto dropIrons = [&] {
        if (env.unknownIrons && env.unknownIrons->size() > ironsBefore)
            env.unknownIrons->resize(ironsBefore);
    };
    auto reader = std::make_unique<TProjectReader>(env, result.content);
    TJsonValue root;
    QElapsedTimer clock;
    clock.start();
    try {
        root = parseProjectJson(bytes, *reader);
        if (env.times) {
            const qint64 records = reader->recordNs();
            env.times->parse += double(clock.nsecsElapsed() - records) / 1e6;
            env.times->shapes += double(records) / 1e6;
        }
    } catch (const TJsonError& e) {
        reader.reset();
        result.content = TProjectContent();
        dropIrons();
        result.detail = QString::fromUtf8(e.what());
        return result;
    }
    if (!root.isObject()) {
        reader.reset();
        result.content = TProjectContent();
        dropIrons();
        result.detail = QStringLiteral("the text is not a JSON object");
        return result;
    }
    try {
        reader->read(root);
        result.ok = true;
    } catch (const TRefusal& r) {
        result.detail = r.detail;
        result.beyondRange = r.beyondRange;
    } catch (const TJsonError& e) {
        result.detail = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        result.detail = QString::fromUtf8(e.what());
    }
    reader.reset();
    if (!result.ok) {
        result.content = TProjectContent();
        // Irons made for the refused file's holes are referenced by nothing.
        dropIrons();
    }
    return result;
}

void adoptProjectContent(THWState& state, TProjectContent& content)
{
    if (!content.doc)
        return;
    TShapeList& live = state.PathList();
    TShapeList& doc = *content.doc;
    state.StitchIntersections().clear();
    state.Intersections().clear();
    live.clearAll();
    live.copyLayersFrom(doc);

    // Taken from the end, appended in order: no shape is copied.
    std::vector<std::unique_ptr<THW_Path>> shapes;
    shapes.reserve(static_cast<size_t>(doc.Count()));
    for (int i = doc.Count() - 1; i >= 0; --i)
        shapes.push_back(doc.takeAt(i));
    for (auto it = shapes.rbegin(); it != shapes.rend(); ++it)
        live.append(std::move(*it));

    live.PrintOffset() = doc.PrintOffset();
    live.PrintTarget() = doc.PrintTarget();
    live.PrintScalePos() = doc.PrintScalePos();
    live.setMemo(doc.Memo());
    live.setNumAlwaysShowStitchSimulator(doc.NumAlwaysShowStitchSimulator());
    live.setIsChanged(false);
    live.setLastChangeTime(QDateTime());
    live.setLastSavedTime(QDateTime());

    // The state's list was emptied above and the new one was made by the
    // same rule for repeated points: it moves in whole, with its index.
    state.Intersections().swap(*content.intersections);

    state.FLastID = content.lastId;
    content.doc.reset();
}
