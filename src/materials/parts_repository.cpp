/*
 * Keeps a folder of shape templates on disk, a list of the parts in memory, and a tree of folders
 * that sorts them. The list owns the parts while the tree holds plain pointers to them, so a part
 * must leave the tree before it is freed. The parts are loaded first, then the tree, whose GUIDs
 * are looked up among them; parts in no folder end up at the root. A file that fails to load is
 * noted in FLoadProblems and loading goes on. Templates, order and tree are saved by separate
 * calls. Two further functions make placed copies of a part for a drawing.
 */
#include "materials/parts_repository.h"

#include "model/bounded_file.h"
#include "model/hw_path.h"
#include "model/path_data.h"
#include "model/path_sink.h"
#include "model/pricking_iron.h"
#include "model/save_file.h"
#include "model/version.h"
#include "canvas/pricking_iron_presets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>
#include <stdexcept>

namespace {

// A template file is one shape record; anything larger than this is no template.
constexpr qint64 kMaxTemplateFileBytes = 64LL * 1024 * 1024;
// Bounds both the order file and the tree file.
constexpr qint64 kMaxListFileBytes = 16LL * 1024 * 1024;

// This text is the key everywhere: it names the template file, fills the order file and stands for
// the shape in the tree file. Comparisons are exact, so its form must not change.
QString guidTextOf(const THW_Path* p)
{
    return guidToString(p->GUID());
}

// Whether the text form of path data holds a "Z": its numbers never hold one,
// so it does exactly when the walk closes a sub-path. Nothing is formatted.
class TCloseFinder : public TPathSink {
public:
    void moveTo(const TPointF&) override {}
    void lineTo(const TPointF&) override {}
    void curveTo(const TPointF&, const TPointF&, const TPointF&) override {}
    void close(const TPointF&) override { FClosed = true; }
    bool FClosed = false;
};

bool textFormCloses(const TPathData& data)
{
    TCloseFinder finder;
    walkPathData(data, finder);
    return finder.FClosed;
}

// On failure `error` receives the path and the reason; on success it is left untouched.
bool writeWhole(const QString& path, const QByteArray& bytes, QString& error)
{
    QString reason;
    if (!saveFileAtomically(path, bytes, &reason)) {
        error = path + QStringLiteral(": ") + reason;
        return false;
    }
    return true;
}

// The template record of a file's bytes; throws TJsonError when the file is
// no template file.
TJsonValue templateRecordOf(const QByteArray& bytes)
{
    const TJsonValue root = parseJson(bytes);
    if (!root.isObject())
        throw TJsonError("the file does not hold a JSON object");
    const TJsonValue* rec = root.find(QStringLiteral("repository"));
    if (!rec)
        throw TJsonError("the file holds no \"repository\" record");
    if (!rec->isObject())
        throw TJsonError("the \"repository\" record is not an object");
    // Returned by value, since the record lives inside `root`, which ends with this call.
    return *rec;
}

// A missing key is allowed and gives null, which callers take as an empty list; a key with
// anything but an array throws.
const TJsonValue* arrayMember(const TJsonValue& o, const char* key)
{
    const TJsonValue* v = o.find(QLatin1String(key));
    if (v && !v->isArray())
        throw TJsonError(std::string("\"") + key + "\" of a folder is not an array");
    return v;
}

} // namespace

// ---- folders ---------------------------------------------------------------------------------

TRepositoryTreeItem::TRepositoryTreeItem(TPartList* partsList)
    : FID(guidToString(newGuid())), FPartsList(partsList)
{
}

// Compares addresses, depth first. The folder it is called on has no parent within its own
// subtree, so asking the root about itself gives null.
TRepositoryTreeItem* TRepositoryTreeItem::findParentTreeItem(const TRepositoryTreeItem* folder)
{
    for (const auto& sub : FTreeItems) {
        if (sub.get() == folder)
            return this;
        if (TRepositoryTreeItem* r = sub->findParentTreeItem(folder))
            return r;
    }
    return nullptr;
}

// Searches the whole parts list, which subfolders receive from their parent on loading, and not
// just the shapes filed in this folder.
THW_Path* TRepositoryTreeItem::findShapeFromPartsList(const QString& guid) const
{
    if (!FPartsList)
        return nullptr;
    for (const auto& p : *FPartsList)
        if (guidTextOf(p.get()) == guid)
            return p.get();
    return nullptr;
}

// Tests a folder before its subfolders, and a whole branch before the next sibling: with A holding
// B, followed by C, the order is A, B, C. The first match wins when names repeat. The folder it is
// called on is not tested.
TRepositoryTreeItem* TRepositoryTreeItem::findFolderWhere(const std::function<bool(const TRepositoryTreeItem&)>& match)
{
    for (const auto& sub : FTreeItems) {
        if (match(*sub))
            return sub.get();
        if (TRepositoryTreeItem* r = sub->findFolderWhere(match))
            return r;
    }
    return nullptr;
}

TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByID(const QString& id)
{
    return findFolderWhere([&id](const TRepositoryTreeItem& f) { return f.FID == id; });
}

TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByName(const QString& name)
{
    return findFolderWhere([&name](const TRepositoryTreeItem& f) { return f.FName == name; });
}

// Begins with this folder's own shapes, unlike the searches by id and name; deleteTemplate needs
// that, because new templates are filed directly in the root.
TRepositoryTreeItem* TRepositoryTreeItem::findTreeItemByShape(const THW_Path* shape)
{
    if (indexOfShape(shape) >= 0)
        return this;
    for (const auto& sub : FTreeItems)
        if (TRepositoryTreeItem* r = sub->findTreeItemByShape(shape))
            return r;
    return nullptr;
}

void TRepositoryTreeItem::collectShapes(QSet<const THW_Path*>& into) const
{
    for (const THW_Path* p : FShapes)
        into.insert(p);
    for (const auto& sub : FTreeItems)
        sub->collectShapes(into);
}

// Looks at direct children only; a folder nested deeper gives -1.
int TRepositoryTreeItem::indexOfFolder(const TRepositoryTreeItem* folder) const
{
    for (size_t i = 0; i < FTreeItems.size(); ++i)
        if (FTreeItems[i].get() == folder)
            return static_cast<int>(i);
    return -1;
}

int TRepositoryTreeItem::indexOfShape(const THW_Path* shape) const
{
    for (size_t i = 0; i < FShapes.size(); ++i)
        if (FShapes[i] == shape)
            return static_cast<int>(i);
    return -1;
}

// Ownership passes to the caller, who may insert the folder elsewhere with its whole content;
// dropping the result deletes the branch.
std::unique_ptr<TRepositoryTreeItem> TRepositoryTreeItem::takeFolder(const TRepositoryTreeItem* folder)
{
    const int i = indexOfFolder(folder);
    if (i < 0)
        return nullptr;
    // The pointer is moved out before the erase, which would otherwise destroy the folder.
    std::unique_ptr<TRepositoryTreeItem> r = std::move(FTreeItems[static_cast<size_t>(i)]);
    FTreeItems.erase(FTreeItems.begin() + i);
    return r;
}

// Takes the pointer out of this folder; the shape itself stays alive in the parts list.
bool TRepositoryTreeItem::removeShape(const THW_Path* shape)
{
    const int i = indexOfShape(shape);
    if (i < 0)
        return false;
    FShapes.erase(FShapes.begin() + i);
    return true;
}

// Reads a folder and its subfolders. An error at any depth throws and leaves this folder partly
// filled, so the caller loads into a new root and discards it on failure. `filed` is shared by the
// whole walk.
void TRepositoryTreeItem::loadJson(const TJsonValue& o, const QHash<QString, THW_Path*>& byGuid,
                                   QSet<const THW_Path*>& filed)
{
    if (!o.isObject())
        throw TJsonError("a folder is not a JSON object");
    const TJsonValue& name = o.get(QStringLiteral("name"));
    const TJsonValue& id = o.get(QStringLiteral("id"));
    if (!name.isString() || !id.isString())
        throw TJsonError("a folder's name and id must be texts");
    FName = name.text();
    FID = id.text();
    // Optional: without the key the folder keeps its initial state.
    if (const TJsonValue* exp = o.find(QStringLiteral("exp")))
        FIsExpanded = jsonToBool(*exp);
    if (const TJsonValue* shapes = arrayMember(o, "shapes"))
        for (const TJsonValue& g : shapes->items()) {
            if (!g.isString())
                continue;
            THW_Path* p = byGuid.value(g.text(), nullptr);
            // A GUID without a loaded part is dropped, and a shape named twice stays where it was
            // met first. A folder's own shapes are read before its subfolders, so the outer folder
            // wins.
            if (!p || filed.contains(p))
                continue;
            filed.insert(p);
            FShapes.push_back(p);
        }
    if (const TJsonValue* subs = arrayMember(o, "subTreeItems"))
        for (const TJsonValue& s : subs->items()) {
            auto sub = std::make_unique<TRepositoryTreeItem>(FPartsList);
            sub->loadJson(s, byGuid, filed);
            FTreeItems.push_back(std::move(sub));
        }
}

// Shapes are written as GUID texts, never as outlines, so the tree file is of use only together
// with the template files. Both arrays are written even when empty.
TJsonValue TRepositoryTreeItem::toJson() const
{
    TJsonValue o = TJsonValue::object();
    o.add(QStringLiteral("name"), TJsonValue(FName));
    o.add(QStringLiteral("id"), TJsonValue(FID));
    o.add(QStringLiteral("exp"), TJsonValue(FIsExpanded));
    TJsonValue shapes = TJsonValue::array();
    for (const THW_Path* p : FShapes)
        shapes.append(TJsonValue(guidTextOf(p)));
    o.add(QStringLiteral("shapes"), std::move(shapes));
    TJsonValue subs = TJsonValue::array();
    for (const auto& sub : FTreeItems)
        subs.append(sub->toJson());
    o.add(QStringLiteral("subTreeItems"), std::move(subs));
    return o;
}

// ---- helpers ---------------------------------------------------------------------------------

const QStringList& builtInRepositoryFolderIDs()
{
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const QStringList ids = {
        QStringLiteral("{63C47692-4F24-4B47-ADB1-D05E18A7C851}"), QStringLiteral("{61857EFC-6E12-44D7-856A-9CC49846AA5F}"),
        QStringLiteral("{27DD8B65-A4A3-4BCE-A524-B1E22DF1F59A}"), QStringLiteral("{C1F31CD2-A055-4EB2-BE58-466D48271D77}"),
        QStringLiteral("{9C421F11-4D7D-4928-A3B4-1E02C8BF0712}"), QStringLiteral("{AF0B5098-5880-4E60-A560-0ADBD5D5CC13}"),
    };
    return ids;
}

// Refuses whatever could lead out of the folder the name is joined to: separators of either kind,
// a colon, and the names "." and "..". Control characters are refused as well, while dots within a
// name, as in "a..b", are allowed.
bool isPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 32 ||
            c.unicode() == 127)
            return false;
    return true;
}

// `tr` takes a text key and the English wording. The sentence is put together from pieces, so the
// spaces at their ends matter: with the English texts, 3 gives "3 templates were imported
// successfully."
QString repositoryImportMessage(int copied, const std::function<QString(const char*, const char*)>& tr)
{
    if (copied <= 0)
        return tr("Nothing2Import", "There was nothing to import.");
    if (copied == 1)
        return tr("OneTemplateWas", "One template was ") + tr("ImportSuccess", "imported successfully.");
    return QString::number(copied) + tr("MultipleTemplateWere", " templates were ") +
           tr("ImportSuccess", "imported successfully.");
}

// Directions with x other than 0 give angles from -180 to 180: (1, 1) is 45 and (1, -1) is -45.
// Vertical ones are set apart: (0, -1) is 270, not -90, and the zero vector counts as 90.
double templateTurnDegrees(const TPointF& d)
{
    if (d.x == 0.0f)
        return d.y >= 0.0f ? 90.0 : 270.0;
    return std::atan2(double(d.y), double(d.x)) * 180.0 / 3.14159265358979323846;
}

namespace {

// Drops the cached box and sets the start, end and centre points from the new one.
void refreshBox(THW_Path& p)
{
    p.resetBoundary();
    p.getBoundary(true);
}

// The part itself stays unchanged; the copy gets the caller's id and starts unselected, whatever
// the state of the part.
std::unique_ptr<THW_Path> freshCopy(const THW_Path& part, int id)
{
    std::unique_ptr<THW_Path> c = part.createCopy();
    c->updateId(id);
    c->SetSelected(false);
    return c;
}

// The defining points of a shape (ends, control points, centre) that travel
// with its outline when a copy is placed.
struct TDefiningPoints {
    TPointF start, end, centre, cp1, cp2;
};

// Wrapping the points in path data lets them go through the same Translate and rotate calls as the
// outline. Their order, start, end, centre and two control points, must match pointsOf.
TPathData pointsAsPath(const THW_Path& p)
{
    TPathData d;
    for (const TPointF& q : {p.StartPt(), p.EndPt(), p.StoredCenter(), p.BezierCp1(), p.BezierCp2()})
        d.MoveTo(q);
    return d;
}

TDefiningPoints pointsOf(const TPathData& d)
{
    return {d.Point(0).Point, d.Point(1).Point, d.Point(2).Point, d.Point(3).Point, d.Point(4).Point};
}

// After its outline was moved (and turned by `turn` degrees), the copy's
// defining values follow, `m` having been moved by the very same steps: a shape
// drawn, hit or exported from its values (a circle from its centre and
// corner, a line from its ends) then lies where its outline lies. Free
// outlines take their box's corners, as they always have.
void settlePlacedCopy(THW_Path& c, const TDefiningPoints& m, double turn)
{
    const THW_ShapeKind kind = c.kind();
    if (kind == THW_ShapeKind::Line) {
        c.drawLinePath(m.start, m.end);
    } else if (kind == THW_ShapeKind::Bezier) {
        c.drawBezierPath(m.start, m.cp1, m.cp2, m.end);
    } else if (kind == THW_ShapeKind::Arc) {
        // Width, height and sweep are carried over as they are; the turn enters through the moved
        // start and end points.
        c.drawArcPath(m.centre, TPointF(c.Width(), c.Height()), m.start, m.end, c.SweepAngle());
    } else if (kind == THW_ShapeKind::Ellipse) {
        // A quarter turn swaps the axes; any other turn keeps them parallel
        // to the drawing's, as turning an ellipse does.
        const double q = std::fmod(std::fabs(turn), 180.0);
        // Turns of 90, 270 and -90 all leave 90 here and swap, so a 40 by 20 ellipse becomes 20 by
        // 40; 180 leaves 0 and 45 stays 45, and neither swaps. The tolerance absorbs rounding in
        // the angle.
        const bool swap = std::fabs(q - 90.0) < 1e-9;
        c.drawEllipsePath(m.centre, swap ? c.Height() : c.Width(), swap ? c.Width() : c.Height());
    } else if (kind == THW_ShapeKind::Dot) {
        // The dot is rebuilt from a radius, hence half the width.
        c.drawDotPath(m.centre, c.Width() / 2.0f);
    } else if (kind == THW_ShapeKind::StitchHole) {
        // An iron that draws its hole rebuilds it; any other keeps the moved outline.
        c.createStichPath(m.start, c.StitchInversed(), c.PrickingIron(), static_cast<float>(c.Rotation() + turn),
                          0.0f);
    } else if (kind == THW_ShapeKind::Text) {
        // The anchor moves with the letters, so that an edit sets them where they are.
        c.setStartPt(m.start);
        c.setEndPt(m.end);
        // The turn adds to the rotation the text already has: 30 turned by 90 gives 120.
        c.setRotation(static_cast<float>(c.Rotation() + turn));
    } else {
        // Here the points are to come from the box, so this branch returns before the step below,
        // which keeps them.
        refreshBox(c);
        return;
    }
    // The values just set stay; only the cached box is taken anew.
    c.resetBoundary();
    // False leaves the start, end and centre points alone; true, as in refreshBox, would overwrite
    // them with values from the box.
    c.getBoundary(false);
}

} // namespace

std::unique_ptr<THW_Path> templateCopyAt(const THW_Path& part, int id, const TPointF& topLeft)
{
    std::unique_ptr<THW_Path> c = freshCopy(part, id);
    const TRectF box = c->getBoundary(false);
    // Taken before the outline moves, so that both start from the same place and can take
    // identical steps.
    TPathData pts = pointsAsPath(*c);
    // Moves the top left corner of the box onto `topLeft`: a box starting at (10, 20) and a target
    // of (100, 50) shift everything by (90, 30).
    c->Data().Translate(topLeft.x - box.Left, topLeft.y - box.Top);
    pts.Translate(topLeft.x - box.Left, topLeft.y - box.Top);
    settlePlacedCopy(*c, pointsOf(pts), 0.0);
    return c;
}

std::unique_ptr<THW_Path> templateCopyTurned(const THW_Path& part, int id, const TPointF& position,
                                             const TPointF& direction)
{
    std::unique_ptr<THW_Path> c = freshCopy(part, id);
    const TRectF box = c->getBoundary(false);
    TPathData pts = pointsAsPath(*c);
    // The middle of the box goes to the origin first, because the rotation below turns about (0,
    // 0). A box from 10 to 30 across and 40 to 60 down moves by (-20, -50). The last step then
    // carries that middle to `position`.
    for (TPathData* d : {&c->Data(), &pts})
        d->Translate(-(box.Left + box.Right) / 2.0f, -(box.Top + box.Bottom) / 2.0f);
    const double turn = templateTurnDegrees(direction);
    // For the direction (1, 0) the turn is 0, and skipping it leaves the coordinates free of
    // rotation rounding.
    if (turn != 0.0)
        for (TPathData* d : {&c->Data(), &pts})
            rotatePathDataAbout(*d, turn, TPointF(0.0f, 0.0f));
    for (TPathData* d : {&c->Data(), &pts})
        d->Translate(position.x, position.y);
    settlePlacedCopy(*c, pointsOf(pts), turn);
    return c;
}

// ---- the repository --------------------------------------------------------------------------

TPartsRepository::TPartsRepository() : FRootRepositoryTreeItem(std::make_unique<TRepositoryTreeItem>(&FPartRepository))
{
}

TPartsRepository::~TPartsRepository() = default;

// Joins without checking the name; names that come from a file or a foreign folder must pass
// isPlainFileName before they get here.
QString TPartsRepository::filePath(const QString& name) const
{
    return QDir(FRepositoryPath).filePath(name);
}

QString TPartsRepository::templateFilePath(const THW_Path& part) const
{
    return filePath(guidTextOf(&part) + QLatin1String(kTemplateSuffix));
}

QStringList TPartsRepository::listRepositoryFiles() const
{
    QDir dir(FRepositoryPath);
    dir.setFilter(QDir::Files);
    dir.setSorting(QDir::Name);
    dir.setNameFilters({QStringLiteral("*.hwcr")});
    QStringList names;
    const qsizetype suffix = qsizetype(qstrlen(kTemplateSuffix));
    // QDir's name filter ignores case by default, so the exact suffix is tested again before its
    // length is cut off.
    for (const QString& f : dir.entryList())
        if (f.endsWith(QLatin1String(kTemplateSuffix)))
            names << f.left(f.size() - suffix);
    return names;
}

void TPartsRepository::loadRepositoryParts()
{
    // 1. The order file, when there is one.
    QStringList names;
    const QString indexPath = filePath(QLatin1String(kRepositoryIndexFile));
    // The order file comes first because its sequence decides the order of the parts, and with it
    // which of two files with the same GUID is kept.
    const TBoundedRead index = readRegularFile(indexPath, kMaxListFileBytes);
    if (index.ok()) {
        QString text = QString::fromUtf8(index.bytes);
        // A byte order mark left in place would become part of the first name, and that template
        // would not be found.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            // Trimming also removes the carriage return of the line ends that indexFileBytes
            // writes.
            const QString name = line.trimmed();
            if (name.isEmpty())
                continue;
            // Only a plain file name may come from a file someone else wrote.
            if (isPlainFileName(name))
                names << name;
        }
    } else if (index.status != TBoundedRead::Status::Missing) {
        // A missing order file is normal and goes unreported. Any other failure is noted, and the
        // listing below still finds the templates.
        FLoadProblems << QStringLiteral("%1: %2").arg(indexPath, index.error);
    }
    // 2. Then every template file the order file does not name exactly. A
    // name that differs only in case may name no file at all (file names
    // are case-sensitive here), so it must not hide the file that is there;
    // where it does name the same file, the GUID check reads it only once.
    QSet<QString> known(names.cbegin(), names.cend());
    for (const QString& n : listRepositoryFiles())
        if (!known.contains(n)) {
            known.insert(n);
            names << n;
        }
    // 3.
    FLoadedGuids.clear();
    // Starting from the parts already held makes a repeated load harmless: after an import every
    // file is read again, but those whose GUID is known are turned away.
    for (const auto& p : FPartRepository)
        FLoadedGuids.insert(guidTextOf(p.get()));
    for (const QString& n : names)
        loadRepositoryPart(n);
    // 4.
    stripSystemPartsClosePath();
}

// True means that a part was added. False covers a refused name, a missing file, a GUID already
// loaded and a file that could not be read or parsed; the last kind alone leaves an entry in
// FLoadProblems.
bool TPartsRepository::loadRepositoryPart(const QString& name)
{
    if (!isPlainFileName(name))
        return false;
    const QString path = filePath(name + QLatin1String(kTemplateSuffix));
    const TBoundedRead read = readRegularFile(path, kMaxTemplateFileBytes);
    // No file (or a folder in its place): nothing to load.
    if (read.status == TBoundedRead::Status::Missing || read.status == TBoundedRead::Status::NotRegular)
        return false;
    if (!read.ok()) {
        FLoadProblems << QStringLiteral("%1: %2").arg(path, read.error);
        return false;
    }
    std::unique_ptr<THW_Path> part;
    try {
        part = repositoryPartFromJson(templateRecordOf(read.bytes));
    } catch (const std::exception& e) {
        FLoadProblems << QStringLiteral("%1: %2").arg(path, QString::fromUtf8(e.what()));
        return false;
    }
    const QString guid = guidTextOf(part.get());
    // The GUID comes from the record and not from the file name, so a copy of a template under
    // another name is recognised here.
    if (FLoadedGuids.contains(guid))
        return false;
    FLoadedGuids.insert(guid);
    FPartRepository.push_back(std::move(part));
    return true;
}

// Does not catch the errors of a bad record; loadRepositoryPart turns them into a load problem.
std::unique_ptr<THW_Path> TPartsRepository::repositoryPartFromJson(const TJsonValue& record)
{
    TPrickingIron* iron = nullptr;
    // The iron is settled before the part exists, because loadJson takes it as an argument;
    // without a "pr" entry it stays null.
    if (const TJsonValue* pr = record.find(QStringLiteral("pr"))) {
        static const TPrickingIronPresets noPresets;
        const TPrickingIronPresets& presets = FEnv.irons ? *FEnv.irons : noPresets;
        // The list for irons outside the presets is the environment's when it is set, otherwise
        // the repository's own.
        auto& unknown = FEnv.unknownIrons ? *FEnv.unknownIrons : FOwnUnknownIrons;
        // Same blade and exactly the same pitch, or an iron of its own.
        iron = presets.resolveIronReference(*pr, false, unknown);
    }
    // The environment's colour, thickness and dash are the starting values; the record is read
    // over them.
    auto part = std::make_unique<THW_Path>(-1, FEnv.color, FEnv.thickness, FEnv.dash, -1);
    part->loadJson(record, iron);
    // The lookup runs after loadJson and only when the record left no palette index. A negative
    // answer leaves the part without one.
    if (part->PalletIndex() < 0 && FEnv.palletIndexOf) {
        const int idx = FEnv.palletIndexOf(part.get());
        if (idx >= 0)
            part->setPalletIndex(idx);
    }
    return part;
}

// A part counts as a system part when its GUID text occurs within any entry of
// FSystemRepositoryFiles. The change is made in memory; the template files are not rewritten here.
void TPartsRepository::stripSystemPartsClosePath()
{
    for (const auto& p : FPartRepository) {
        const QString guid = guidTextOf(p.get());
        bool system = false;
        for (const QString& f : FSystemRepositoryFiles)
            if (f.contains(guid)) {
                system = true;
                break;
            }
        // Only an outline whose text holds a "Z" changes: the others are not
        // written out as text at all.
        if (!system || !textFormCloses(p->Data()))
            continue;
        const QString text = p->Data().GetPathString();
        QString stripped = text;
        // Removing the letter opens the outline: "M 0,0 L 10,0 L 10,10 Z" keeps its two drawn
        // sides and loses the closing one back to the start.
        stripped.remove(QLatin1Char('Z')).remove(QLatin1Char('z'));
        if (stripped == text)
            continue;
        try {
            p->Data().SetPathString(stripped);
            // The box was cached for the old outline and must be measured again.
            p->resetBoundary();
        } catch (const std::exception&) {
            // The outline stays as it was.
        }
    }
}

// Has to run after loadRepositoryParts: the GUIDs in the file are resolved against the loaded
// parts, and one that is not found is dropped from its folder.
void TPartsRepository::loadRepositoryTree()
{
    const QString path = filePath(QLatin1String(kRepositoryTreeFile));
    const TBoundedRead read = readRegularFile(path, kMaxListFileBytes);
    if (read.status != TBoundedRead::Status::Missing) {
        QHash<QString, THW_Path*> byGuid;
        // QHash::insert replaces an earlier value, so walking backwards leaves the first part of
        // the list in charge when a GUID occurs twice.
        for (auto it = FPartRepository.rbegin(); it != FPartRepository.rend(); ++it)
            byGuid.insert(guidTextOf(it->get()), it->get());
        QString problem;
        if (read.ok()) {
            // The new tree replaces the present one only after the whole file was read; on an
            // error the present root stays in use.
            auto root = std::make_unique<TRepositoryTreeItem>(&FPartRepository);
            QSet<const THW_Path*> filed;
            try {
                root->loadJson(parseJson(read.bytes), byGuid, filed);
                FRootRepositoryTreeItem = std::move(root);
            } catch (const std::exception& e) {
                problem = QString::fromUtf8(e.what());
            }
        } else {
            problem = read.error;
        }
        if (!problem.isEmpty()) {
            // The folders are not lost: the file is kept as a backup before
            // the tree is written again.
            FUnreadableTreeBytes = read.bytes;
            // A backup makes sense only when the bytes were read but not understood. When the
            // reading itself failed there is nothing to keep.
            FTreeBackupPending = read.ok();
            FLoadProblems << QStringLiteral("%1: %2").arg(path, problem) +
                                 (read.ok() ? QStringLiteral(" (the templates are shown in the top folder; the "
                                                             "file will be kept as %1)")
                                                  .arg(QLatin1String(kRepositoryTreeBackup))
                                            : QString());
        }
    }
    // Reached on every path, so the templates remain visible even with a missing or unreadable
    // tree file.
    addUnfiledPartsToRoot();
    FLoaded = true;
}

// Collects what the tree already holds first, so no part is filed twice; the remainder is appended
// to the root in list order.
void TPartsRepository::addUnfiledPartsToRoot()
{
    QSet<const THW_Path*> filed;
    FRootRepositoryTreeItem->collectShapes(filed);
    for (const auto& p : FPartRepository)
        if (!filed.contains(p.get()))
            FRootRepositoryTreeItem->FShapes.push_back(p.get());
}

// Loading takes just the "repository" record; "meta" describes the file and is not checked by
// templateRecordOf.
QByteArray TPartsRepository::templateFileBytes(const THW_Path& part)
{
    TJsonValue meta = TJsonValue::object();
    meta.add(QStringLiteral("file_type"), TJsonValue("HidewrightCAD_Repository"));
    meta.add(QStringLiteral("version"), TJsonValue(HW_VERSION));
    TJsonValue root = TJsonValue::object();
    root.add(QStringLiteral("meta"), std::move(meta));
    root.add(QStringLiteral("repository"), part.toJson());
    return writeJson(root, true) + "\r\n";
}

// One GUID per line without the suffix, in list order; loadRepositoryParts adds the suffix and
// restores that order.
QByteArray TPartsRepository::indexFileBytes() const
{
    QByteArray out;
    for (const auto& p : FPartRepository)
        out += guidTextOf(p.get()).toLatin1() + "\r\n";
    return out;
}

QByteArray TPartsRepository::treeFileBytes() const
{
    return writeJson(FRootRepositoryTreeItem->toJson(), false) + "\r\n";
}

bool TPartsRepository::saveRepositoryPart(const THW_Path& part, QString& error) const
{
    return writeWhole(templateFilePath(part), templateFileBytes(part), error);
}

bool TPartsRepository::saveRepositoryIndex(QString& error) const
{
    // With no parts nothing is written and an order file already on disk stays; names in it
    // without a template file are skipped on loading.
    if (FPartRepository.empty())
        return true;
    return writeWhole(filePath(QLatin1String(kRepositoryIndexFile)), indexFileBytes(), error);
}

bool TPartsRepository::saveRepositoryTree(QString& error)
{
    // The unreadable tree is saved under its backup name before it is overwritten. If that fails,
    // the tree file is left alone and the flag stays set, so the next save tries again.
    if (FTreeBackupPending) {
        if (!writeWhole(filePath(QLatin1String(kRepositoryTreeBackup)), FUnreadableTreeBytes, error))
            return false;
        FTreeBackupPending = false;
        FUnreadableTreeBytes.clear();
    }
    return writeWhole(filePath(QLatin1String(kRepositoryTreeFile)), treeFileBytes(), error);
}

// Takes ownership and files the part in the root. The returned pointer is valid until
// deleteTemplate; nothing is written to disk here.
THW_Path* TPartsRepository::addTemplate(std::unique_ptr<THW_Path> part)
{
    THW_Path* raw = part.get();
    FLoadedGuids.insert(guidTextOf(raw));
    FPartRepository.push_back(std::move(part));
    FRootRepositoryTreeItem->FShapes.push_back(raw);
    return raw;
}

// Compares addresses without reading through `part`, so a shape that belongs to a drawing simply
// gives false.
bool TPartsRepository::holds(const THW_Path* part) const
{
    for (const auto& p : FPartRepository)
        if (p.get() == part)
            return true;
    return false;
}

// The file name, the folder and the GUID are all found through the part, so freeing it comes last.
// Afterwards the caller's pointer is dangling. The order and tree files are not rewritten here.
void TPartsRepository::deleteTemplate(THW_Path* part)
{
    const QString file = templateFilePath(*part);
    if (QFileInfo::exists(file))
        QFile::remove(file);
    if (TRepositoryTreeItem* folder = FRootRepositoryTreeItem->findTreeItemByShape(part))
        folder->removeShape(part);
    FLoadedGuids.remove(guidTextOf(part));
    for (auto it = FPartRepository.begin(); it != FPartRepository.end(); ++it)
        if (it->get() == part) {
            // Erasing frees the part and invalidates the iterator, so the loop must end at once.
            FPartRepository.erase(it);
            break;
        }
}

TRepositoryImport TPartsRepository::importRepositoryFolder(const QString& folder)
{
    TRepositoryImport r;
    const QDir from(folder);
    if (!from.exists())
        return r;
    // The order file only when this folder has none (not counted).
    const QString theirIndex = from.filePath(QLatin1String(kRepositoryIndexFile));
    const QString ourIndex = filePath(QLatin1String(kRepositoryIndexFile));
    // An order file of our own is never replaced. If the copy fails, the import stops before any
    // template has been copied.
    if (isRegularFile(theirIndex) && !QFileInfo::exists(ourIndex) && !QFile::copy(theirIndex, ourIndex)) {
        r.error = QStringLiteral("%1 could not be copied to %2").arg(theirIndex, ourIndex);
        return r;
    }
    const QStringList files = from.entryList(QDir::Files, QDir::Name);
    // Counts files of every sort, so the caller can tell an empty folder from one that held
    // nothing new.
    r.hadFiles = !files.isEmpty();
    for (const QString& f : files) {
        if (!f.endsWith(QLatin1String(kTemplateSuffix)) || !isPlainFileName(f))
            continue;
        const QString src = from.filePath(f);
        const QString dst = filePath(f);
        // A template already here is kept and not counted, so importing the same folder twice
        // gives 0 the second time.
        if (QFileInfo::exists(dst))
            continue;
        const TBoundedRead read = readRegularFile(src, kMaxTemplateFileBytes);
        if (!read.ok())
            continue;
        try {
            // Called for its checks alone: the result is dropped, and the bytes are written below
            // exactly as they were read.
            templateRecordOf(read.bytes);
        } catch (const std::exception&) {
            continue; // a picture or other file: not a template
        }
        QString error;
        // A failed write ends the import, but the templates copied before it stay, remain counted
        // and are still loaded below.
        if (!writeWhole(dst, read.bytes, error)) {
            r.error = error;
            break;
        }
        ++r.copied;
    }
    // The tree file is not read again, so the present folders keep their content and the new parts
    // appear in the root.
    if (r.copied > 0) {
        loadRepositoryParts();
        addUnfiledPartsToRoot();
    }
    return r;
}
