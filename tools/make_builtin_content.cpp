// Writes the sources of the built-in archives under resources/builtin: the
// system parts (one ".hwcr" per part), their order file and tree, and the two
// demo projects, all through the program's own writers. Run by hand when the
// content changes; then renew the entries' times and hashes in the manifests.
//
//   hw_make_builtin_content RESOURCES_BUILTIN_FOLDER
#include "files/project_file.h"
#include "model/hw_path.h"
#include "model/json.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/version.h"
#include "canvas/pricking_iron_presets.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <cmath>
#include <cstdio>

namespace {

// Builds part outlines and a card holder document in memory and writes them below the folder named
// on the command line. main writes the repository first: each row of the part table becomes a
// centred path, a file named by its GUID, a line in the index and an entry in the folder tree. It
// then creates the default irons, which the demo's stitching holes need, and writes the demo in
// English and in Japanese. GUIDs are derived from fixed keys instead of drawn at random, so a
// second run gives the same file names and ids. The first write that fails ends the run with exit
// code 1, and files written before it stay.
const QUuid kNamespace(QStringLiteral("{5E0C2A31-7B41-4C55-9A1E-3D2B6F7A8C90}"));

// A version 5 UUID is a hash of the namespace and the key, so equal keys give equal GUIDs and a
// change to either gives a new one. The prefixes "part:", "demo:" and "folder:" keep the three
// kinds of key apart. Qt writes the hex digits in lower case, hence the change to upper case.
QString fixedGuid(const QString& key)
{
    return QUuid::createUuidV5(kNamespace, key).toString(QUuid::WithBraces).toUpper();
}

// One row of the part table. Sizes are full widths and heights; makePart halves them to centre the
// shape on the origin.
struct TPart {
    QString folder; // the folder ID
    QString name;
    enum Kind { Circle, Ring, Oval, Rect, RoundRect } kind;
    double w, h;       // outer size in millimetres (a circle: w = h = diameter)
    double inner = 0;  // Ring: the hole's diameter; RoundRect: the corner radius
};

// These IDs serve twice: as the key that collects a folder's parts and as the folder's "id" in the
// tree. A new folder needs a constant here and also a node in writeRepository; without the node
// its parts are written and indexed but appear nowhere in the tree.
const QString kCoins = QStringLiteral("{63C47692-4F24-4B47-ADB1-D05E18A7C851}");
const QString kYen = QStringLiteral("{61857EFC-6E12-44D7-856A-9CC49846AA5F}");
const QString kDocuments = QStringLiteral("{27DD8B65-A4A3-4BCE-A524-B1E22DF1F59A}");
const QString kStuds = QStringLiteral("{C1F31CD2-A055-4EB2-BE58-466D48271D77}");
const QString kCircles = QStringLiteral("{9C421F11-4D7D-4928-A3B4-1E02C8BF0712}");
const QString kSquare = QStringLiteral("{AF0B5098-5880-4E60-A560-0ADBD5D5CC13}");

// Public dimensions: coin diameters and note sizes from the issuing banks,
// paper and card sizes from their standards, common hardware sizes.
const TPart kParts[] = {
    {kYen, "1 yen coin", TPart::Circle, 20.0, 20.0},
    {kYen, "5 yen coin", TPart::Ring, 22.0, 22.0, 5.0},
    {kYen, "10 yen coin", TPart::Circle, 23.5, 23.5},
    {kYen, "50 yen coin", TPart::Ring, 21.0, 21.0, 4.0},
    {kYen, "100 yen coin", TPart::Circle, 22.6, 22.6},
    {kYen, "500 yen coin", TPart::Circle, 26.5, 26.5},
    {kYen, "1000 yen note", TPart::Rect, 150.0, 76.0},
    {kYen, "5000 yen note", TPart::Rect, 156.0, 76.0},
    {kYen, "10000 yen note", TPart::Rect, 160.0, 76.0},
    {kCoins, "1 cent coin (US)", TPart::Circle, 19.05, 19.05},
    {kCoins, "25 cent coin (US)", TPart::Circle, 24.26, 24.26},
    {kCoins, "1 dollar note (US)", TPart::Rect, 156.0, 66.3},
    {kCoins, "1 euro coin", TPart::Circle, 23.25, 23.25},
    {kCoins, "2 euro coin", TPart::Circle, 25.75, 25.75},
    {kCoins, "5 euro note", TPart::Rect, 120.0, 62.0},
    {kDocuments, "Credit card (ID-1)", TPart::RoundRect, 85.6, 53.98, 3.18},
    {kDocuments, "Business card (Japan)", TPart::Rect, 91.0, 55.0},
    {kDocuments, "Business card (US)", TPart::Rect, 88.9, 50.8},
    {kDocuments, "A4", TPart::Rect, 210.0, 297.0},
    {kDocuments, "A5", TPart::Rect, 148.0, 210.0},
    {kDocuments, "A6", TPart::Rect, 105.0, 148.0},
    {kDocuments, "B5 (JIS)", TPart::Rect, 182.0, 257.0},
    {kDocuments, "Letter", TPart::Rect, 215.9, 279.4},
    {kStuds, "Snap cap 10 mm", TPart::Circle, 10.0, 10.0},
    {kStuds, "Snap cap 12.5 mm", TPart::Circle, 12.5, 12.5},
    {kStuds, "Snap cap 15 mm", TPart::Circle, 15.0, 15.0},
    {kStuds, "Rivet cap 6 mm", TPart::Circle, 6.0, 6.0},
    {kStuds, "Rivet cap 9 mm", TPart::Circle, 9.0, 9.0},
    {kStuds, "Button stud slot 8 mm", TPart::Ring, 8.0, 8.0, 4.0},
    {kCircles, "Circle 10 mm", TPart::Circle, 10.0, 10.0},
    {kCircles, "Circle 20 mm", TPart::Circle, 20.0, 20.0},
    {kCircles, "Circle 30 mm", TPart::Circle, 30.0, 30.0},
    {kCircles, "Oval 40 x 25 mm", TPart::Oval, 40.0, 25.0},
    {kSquare, "Square 10 mm", TPart::Rect, 10.0, 10.0},
    {kSquare, "Square 20 mm", TPart::Rect, 20.0, 20.0},
    {kSquare, "Square 30 mm", TPart::Rect, 30.0, 30.0},
};

// Turns a table row into a path centred on the origin. The GUID comes from the name alone, so
// names must be unique in the whole table, not just within a folder: two equal names would share
// one file, and the later part would overwrite the earlier. Renaming a part also gives it a new
// GUID and file name.
std::unique_ptr<THW_Path> makePart(const TPart& p)
{
    auto s = std::make_unique<THW_Path>(0, 0xFF00FFFFu, 1.5f, TStrokeDash::Solid, -1);
    const TPointF c(0.0f, 0.0f);
    switch (p.kind) {
    case TPart::Circle:
    case TPart::Oval:
        s->drawEllipsePath(c, static_cast<float>(p.w), static_cast<float>(p.h));
        break;
    case TPart::Ring: {
        s->setShapeType(QStringLiteral("OTHER"));
        TPathData d;
        // The outer edge and the hole are two closed figures in one path, so the ring stays a
        // single shape. For the 5 yen coin they reach from -11 to 11 and from -2.5 to 2.5.
        d.AddEllipse(TRectF(-p.w / 2, -p.h / 2, p.w / 2, p.h / 2));
        d.AddEllipse(TRectF(-p.inner / 2, -p.inner / 2, p.inner / 2, p.inner / 2));
        s->Data() = d;
        break;
    }
    case TPart::Rect:
    case TPart::RoundRect: {
        s->setShapeType(QStringLiteral("OTHER"));
        const double x0 = -p.w / 2, y0 = -p.h / 2, x1 = p.w / 2, y1 = p.h / 2;
        // With r = 0 the points beside each corner fall on the corner itself, so the same four
        // lines draw a plain rectangle and the curves are skipped.
        const double r = p.kind == TPart::RoundRect ? p.inner : 0.0;
        // Each control point lies k from its end of the arc, towards the corner. For the credit
        // card r = 3.18 gives k of about 1.756, which leaves the control points about 1.424 short
        // of the corner.
        const double k = r * 0.5522847498; // control distance of a quarter circle
        TPathData d;
        // The outline starts just right of the corner (x0, y0) and runs along y0, x1, y1 and x0.
        // Each line stops r before the next corner and the curve there ends r beyond it, so the
        // last curve comes back to this starting point.
        d.MoveTo(TPointF(x0 + r, y0));
        d.LineTo(TPointF(x1 - r, y0));
        if (r > 0)
            d.CurveTo(TPointF(x1 - r + k, y0), TPointF(x1, y0 + r - k), TPointF(x1, y0 + r));
        d.LineTo(TPointF(x1, y1 - r));
        if (r > 0)
            d.CurveTo(TPointF(x1, y1 - r + k), TPointF(x1 - r + k, y1), TPointF(x1 - r, y1));
        d.LineTo(TPointF(x0 + r, y1));
        if (r > 0)
            d.CurveTo(TPointF(x0 + r - k, y1), TPointF(x0, y1 - r + k), TPointF(x0, y1 - r));
        d.LineTo(TPointF(x0, y0 + r));
        if (r > 0)
            d.CurveTo(TPointF(x0, y0 + r - k), TPointF(x0 + r - k, y0), TPointF(x0 + r, y0));
        d.ClosePath();
        s->Data() = d;
        break;
    }
    }
    s->setName(p.name);
    s->setGUID(QUuid::fromString(fixedGuid(QStringLiteral("part:") + p.name)));
    s->resetBoundary();
    return s;
}

// Creates missing parent folders first, since opening a file for writing does not. An existing
// file is replaced, and a write that takes fewer bytes than given counts as a failure, like a file
// that does not open.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Builds one tree node. "subTreeItems" is added even when it stays empty, because writeRepository
// looks it up by name and appends through the pointer it gets.
TJsonValue folder(const QString& name, const QString& id, const QStringList& guids)
{
    TJsonValue o = TJsonValue::object();
    o.add("name", name);
    o.add("id", id);
    o.add("exp", false);
    TJsonValue shapes = TJsonValue::array();
    for (const QString& g : guids)
        shapes.append(g);
    o.add("shapes", shapes);
    o.add("subTreeItems", TJsonValue::array());
    return o;
}

bool writeRepository(const QDir& root)
{
    const QDir repo(root.filePath(QStringLiteral("repository")));
    QByteArray index;
    // Only looked up by folder ID, never iterated: a QHash has no dependable order, so the order
    // of folders in the tree comes from the append calls below. Within a folder the parts keep
    // their table order.
    QHash<QString, QStringList> byFolder;
    for (const TPart& p : kParts) {
        const auto s = makePart(p);
        // This one string names the file and goes into both the index and the tree, which keeps
        // the three in step.
        const QString guid = guidToString(s->GUID());
        TJsonValue meta = TJsonValue::object();
        meta.add("file_type", "HidewrightCAD_Repository");
        meta.add("version", HW_VERSION);
        TJsonValue file = TJsonValue::object();
        file.add("meta", meta);
        file.add("repository", s->toJson());
        if (!writeFile(repo.filePath(guid + QStringLiteral(".hwcr")), writeJson(file, true) + "\r\n"))
            return false;
        index += guid.toLatin1() + "\r\n";
        byFolder[p.folder] << guid;
    }
    if (!writeFile(repo.filePath(QStringLiteral("repository_index.txt")), index))
        return false;
    TJsonValue coins = folder(QStringLiteral("Coins and Bills"), kCoins, byFolder[kCoins]);
    // The yen folder sits inside the coins folder, not beside it. It is put there before coins
    // goes into the root's list, so the nesting does not depend on whether append takes a copy.
    coins.find(QStringLiteral("subTreeItems"))->append(folder(QStringLiteral("Japanese Yen"), kYen, byFolder[kYen]));
    TJsonValue top = folder(QStringLiteral("root"), fixedGuid(QStringLiteral("folder:root")), {});
    top.add("exp", true);
    TJsonValue* subs = top.find(QStringLiteral("subTreeItems"));
    subs->append(coins);
    subs->append(folder(QStringLiteral("Documents"), kDocuments, byFolder[kDocuments]));
    subs->append(folder(QStringLiteral("Studs"), kStuds, byFolder[kStuds]));
    subs->append(folder(QStringLiteral("Circles/Ovals"), kCircles, byFolder[kCircles]));
    subs->append(folder(QStringLiteral("Square"), kSquare, byFolder[kSquare]));
    return writeFile(repo.filePath(QStringLiteral("repository_tree.json")), writeJson(top, false) + "\r\n");
}

// A card holder: a back panel with a pocket stitched on along three sides, a
// fold line for the pocket's top edge, and notes on a layer of its own.
QByteArray demoProject(bool japanese, const TPrickingIronPresets& irons)
{
    // The layer numbers 0, 1 and 2 set up here are the ones passed to the helpers below as the
    // last argument.
    TShapeList doc;
    // The document starts with layer 0.
    doc.setLayerName(0, japanese ? QStringLiteral("本体") : QStringLiteral("Body"));
    doc.addLayer(1, japanese ? QStringLiteral("ポケット") : QStringLiteral("Pocket"), true);
    doc.addLayer(2, japanese ? QStringLiteral("メモ") : QStringLiteral("Notes"), true);
    doc.setIsIndependentLayer(2, true);
    // Counts up before each use, so the first shape gets ID 1.
    int id = 0;
    const QString lang = japanese ? QStringLiteral("ja") : QStringLiteral("en");
    // Finishes a shape and hands its ownership to the document; the caller's pointer is empty
    // afterwards. The GUID depends on the language and the shape's ID, so the two demos share
    // none. Inserting a shape in the middle shifts the IDs after it, and with them those shapes'
    // GUIDs.
    auto add = [&](std::unique_ptr<THW_Path> s, int layer) {
        s->setGUID(QUuid::fromString(fixedGuid(QStringLiteral("demo:%1:%2").arg(lang).arg(s->ID()))));
        s->resetBoundary();
        doc.add(std::move(s), layer);
    };
    auto line = [&](double x0, double y0, double x1, double y1, int pallet, TAlphaColor color, TStrokeDash dash,
                    int layer) {
        auto s = std::make_unique<THW_Path>(pallet, color, 1.5f, dash, ++id);
        s->drawLinePath(TPointF(x0, y0), TPointF(x1, y1));
        add(std::move(s), layer);
    };
    // Back panel 105 x 70 mm, pocket 105 x 45 mm on its lower part.
    const TAlphaColor cyan = 0xFF00FFFFu, green = 0xFF00FF00u, yellow = 0xFFFFFF00u;
    // The outline is four separate shapes joined end to end, not one closed path.
    line(0, 0, 105, 0, 0, cyan, TStrokeDash::Solid, 0);
    line(105, 0, 105, 70, 0, cyan, TStrokeDash::Solid, 0);
    line(105, 70, 0, 70, 0, cyan, TStrokeDash::Solid, 0);
    line(0, 70, 0, 0, 0, cyan, TStrokeDash::Solid, 0);
    // The pocket's top edge is at 70 - 45 = 25. Its other three sides lie on the panel's outline
    // and are not drawn again.
    line(0, 25, 105, 25, 1, green, TStrokeDash::Solid, 1);
    // The pocket's edge is folded over: a fold line, not cut and not printed.
    line(0, 29, 105, 29, 3, yellow, TStrokeDash::Dash, 1);

    // Holes 4 mm inside the outline along the left, bottom and right sides.
    TPrickingIronGroup* group = irons.findPrickingIronGroup(QStringLiteral("D"), 3.85f, false);
    // Counts on the default irons, which main creates before it calls this function.
    TPrickingIron* iron = group->PrickingIron();
    std::vector<TPointF> points;
    const double pitch = iron->Pitch(), inset = 4.0;
    // Down the left side, from 29 to at most 66. The 1e-6 keeps a hole that falls exactly on the
    // limit, which rounding in the repeated additions could otherwise push past it. With a pitch
    // of 3.85 this gives ten holes, the last at 63.65, as the next would be at 67.5.
    for (double y = 25 + inset; y <= 70 - inset + 1e-6; y += pitch)
        points.emplace_back(inset, y);
    // Starts one pitch in from the left column, so the corner never gets two holes. With a pitch
    // of 3.85 the row runs from 7.85 to 100.25.
    for (double x = inset + pitch; x <= 105 - inset + 1e-6; x += pitch)
        points.emplace_back(x, 70 - inset);
    // Goes upwards, so that the points follow one continuous path around the pocket; the stitch
    // links below join them in this order.
    for (double y = 70 - inset - pitch; y >= 25 + inset - 1e-6; y -= pitch)
        points.emplace_back(105 - inset, y);
    const int firstHole = id + 1;
    for (size_t i = 0; i < points.size(); ++i) {
        auto h = std::make_unique<THW_Path>(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Solid, ++id);
        h->setAsDiamondHole(points[i], iron, false, 0.0f, 0.0f);
        h->setStartPt(points[i]);
        h->setEndPt(points[i]);
        // Links the holes into an open chain, with -1 at both ends. The neighbours are id - 1 and
        // id + 1 only because nothing else takes an ID inside this loop. The six lines above used
        // 1 to 6, so the first hole is 7 and its next is 8.
        h->setPrevStitchID(i == 0 ? -1 : id - 1);
        h->setNextStitchID(i + 1 == points.size() ? -1 : id + 1);
        add(std::move(h), 1);
    }
    (void)firstHole;
    // A note beside the drawing.
    line(120, 0, 160, 0, 2, 0xFFFFFFFFu, TStrokeDash::Solid, 2);

    doc.clearPrintPagesInfo();
    // Both texts describe the layers, the 3.85 mm iron and the yellow dashed line drawn above, so
    // a change to any of these has to be made in both languages too.
    doc.setMemo(japanese
                    ? QStringLiteral("カードケースのデモです。\r\n"
                                     "本体レイヤーは外周、ポケットレイヤーは縫い穴と折り線です。"
                                     "縫い穴は3.85mmの菱目打ちで並べています。\r\n"
                                     "黄色の破線は折り線です。線種の「印刷しない」を有効にすると印刷されません。\r\n"
                                     "メモレイヤーは独立レイヤーです。")
                    : QStringLiteral("A card holder demo.\r\n"
                                     "The Body layer holds the outline; the Pocket layer holds the stitching "
                                     "holes, punched with the built-in 3.85 mm diamond iron, and the fold line.\r\n"
                                     "The yellow dashed line is the fold: turn on \"Ignore at printing\" for its "
                                     "line type to leave it off the print.\r\n"
                                     "The Notes layer is independent."));
    // What the reader makes of it (rounded points, centres) is what is
    // shipped, so that the project saved again gives the same bytes.
    const QByteArray first = projectFileBytes(doc, {});
    TProjectReadEnv env;
    // The reader gets the same irons the holes were made with.
    env.irons = &irons;
    TProjectReadResult read = readProjectBytes(first, env);
    if (!read.ok) {
        std::fprintf(stderr, "the demo project does not read back: %s\n", qPrintable(read.detail));
        return QByteArray();
    }
    // Written from the document that was read back, not from `doc`, so anything the reader does
    // not restore is absent from the shipped file.
    return projectFileBytes(*read.content.doc, read.content.backdrops);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: hw_make_builtin_content RESOURCES_BUILTIN_FOLDER\n");
        return 1;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    if (!writeRepository(root))
        return 1;
    TPrickingIronPresets irons;
    // One English set of irons serves both demos.
    irons.createDefaultPrickingIrons(false, QStringLiteral("en"));
    const QDir demo(root.filePath(QStringLiteral("demo")));
    // The version in these names is plain text and does not follow HW_VERSION, which the part
    // files carry. If the English file cannot be written, the Japanese one is not built.
    if (!writeFile(demo.filePath(QStringLiteral("demo_2.0.8_en.hwc")), demoProject(false, irons)) ||
        !writeFile(demo.filePath(QStringLiteral("demo_2.0.8_ja.hwc")), demoProject(true, irons)))
        return 1;
    return 0;
}
