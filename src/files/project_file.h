#pragma once
// The project file (".hwc"): one line of compact JSON after a UTF-8 byte-order
// mark, closed by CR LF, holding the memo, the layers, the shapes, the backdrop
// records and the print pages.
//
// The reader builds a complete new document and hands it back; nothing of the
// open project is touched, so a file it refuses costs the user nothing. The
// window swaps the result in only when the whole file was read.
#include "model/atomic_file.h"
#include "model/hw_types.h"
#include "model/intersections.h"
#include "model/json.h"
#include "model/shape_list.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class THW_Path;
class THWState;
class TPrickingIronGroup;
class TUndoSnapshot;
class TPrickingIronPresets;

inline constexpr const char* kProjectFileType = "HidewrightCAD";
inline constexpr const char* kProjectFileExt = "hwc";

// Shape, group and layer IDs a project file may hold lie within
// -kMaxProjectId .. kMaxProjectId, so that a billion new IDs can still be
// handed out after a load without overflow.
inline constexpr int kMaxProjectId = 1000000000;

// ---- memo line breaks ------------------------------------------------------------
// The document keeps its memo with CR LF line breaks whatever the memo box
// uses; any break (CR LF, CR or LF) becomes CR LF.
QString memoWithCrLf(const QString& text);
// The memo as a plain-text box shows it (LF breaks).
QString memoForBox(const QString& memo);

// ---- writing -----------------------------------------------------------------------
// The file's JSON tree: "meta", "layers", "shapes", "backdrops", "printareas".
TJsonValue projectToJson(const TShapeList& doc, const std::vector<TJsonValue>& backdrops);
// The whole file: byte-order mark, the compact JSON, CR LF.
QByteArray projectFileBytes(const TShapeList& doc, const std::vector<TJsonValue>& backdrops);
// What a project file is written from away from the window: the document as
// the newest undo snapshot recorded it (its shape records shared with the
// history, never copied; they do not change) and copies of what the snapshot
// does not hold (memo, layers, print pages, backdrop records). It stays valid
// whatever the window does to its document or history meanwhile.
struct TProjectCapture {
    std::shared_ptr<const TUndoSnapshot> snapshot;
    std::unique_ptr<TShapeList> head;
    std::vector<TJsonValue> backdrops;

    TProjectCapture();
    ~TProjectCapture();
    TProjectCapture(const TProjectCapture&) = delete;
    TProjectCapture& operator=(const TProjectCapture&) = delete;
};
// The state's document as a capture, taken in time linear in the number of
// shapes with no copy of any shape; null when the newest snapshot does not
// hold the document as it stands (an edit not yet recorded, a pending wheel
// step), and the document must then be written from the live shapes.
std::shared_ptr<const TProjectCapture> captureProject(const THWState& state, std::vector<TJsonValue> backdrops);
// The same bytes projectFileBytes gives for the document the capture was
// taken of. Safe on any thread. Empty when `cancel` is set before the end.
QByteArray projectFileBytes(const TProjectCapture& capture, const std::atomic<bool>* cancel = nullptr);
QString projectRangeFault(const TProjectCapture& capture);
// Why the reader would refuse the document's shapes once written: the first
// shape beyond the coordinate range, named by its record and id
// ("shapes[3] (shape 12, LINE): \"sp\": [...] is beyond ..."); empty when
// every shape is within it. A save checks this before it writes.
// Whether the reader leaves the shape out (a line of no length at 0.01 mm):
// the writer does not write such a shape, so that a project reopens with
// what was saved.
bool projectReaderDrops(const THW_Path& shape);

QString projectRangeFault(const TShapeList& doc);

// ---- reading -----------------------------------------------------------------------
// Where an open's time went, for the benchmarks (milliseconds).
struct TProjectReadTimes {
    double parse = 0;     // the JSON text to its tree
    double shapes = 0;    // records to shapes, layers, IDs
    double meeting = 0;   // meeting points of the new document
    double rest = 0;      // backdrop records, print pages, counters
};

struct TProjectReadEnv {
    // Names of default layers.
    TTranslateFunc translate;
    QString langId = QStringLiteral("en");
    // The current line type: what a shape record without style members keeps.
    TAlphaColor color = 0xFF000000u;
    float thickness = 1.0f;
    TStrokeDash dash = TStrokeDash::Solid;
    // The palette entry of a shape without one (same colour and dash, else
    // same colour); -1 when none. Unset: shapes keep -1.
    std::function<int(const THW_Path*)> palletIndexOf;
    // The iron presets holes are matched against (null: none).
    const TPrickingIronPresets* irons = nullptr;
    // Irons made for references no preset matches; the owner keeps them as
    // long as any shape may point at one. Null: the result keeps its own.
    std::vector<std::unique_ptr<TPrickingIronGroup>>* unknownIrons = nullptr;
    // Mends the hole chains of the new document (unset: left as read).
    std::function<void(TShapeList&)> repairStitchLinks;
    // When given, filled with the time of each step of the read.
    TProjectReadTimes* times = nullptr;
};

struct TProjectContent {
    std::unique_ptr<TShapeList> doc;
    std::unique_ptr<TIntersections> intersections = std::make_unique<TIntersections>();
    // Backdrop records as read (each with "fullpath" and the members a
    // backdrop needs); the window makes its backdrops of them.
    std::vector<TJsonValue> backdrops;
    // The shape-ID counter after the load: the largest ID or group ID read,
    // raised by every renumbered shape.
    int lastId = 0;
    // Irons made for unknown references when the environment gave no list.
    std::vector<std::unique_ptr<TPrickingIronGroup>> unknownIrons;
    // Shapes that were given new IDs (repeated or negative IDs, replaced ellipses).
    int renumbered = 0;

    TProjectContent();
    ~TProjectContent();
    TProjectContent(TProjectContent&&) noexcept;
    TProjectContent& operator=(TProjectContent&&) noexcept;
};

struct TProjectReadResult {
    // True when the text is a project the reader accepted in full.
    bool ok = false;
    // Why it was refused: the record and member at fault, or what the text is.
    QString detail;
    // Refused only for a value beyond the coordinate range: the text is a
    // project, but one number of it is more than the program holds.
    bool beyondRange = false;
    TProjectContent content;
};

// The file's text: a byte-order mark picks UTF-8, UTF-16 or UTF-32; without
// one the bytes are UTF-8.
QString decodeProjectText(const QByteArray& bytes);

// Reads a project from file content. Never throws for bad content: a text that
// is not a JSON object, a record a reader refuses, a value out of range
// (IDs beyond kMaxProjectId, a scale position outside 0 to 4, a number that
// is not finite in single precision) give ok = false and a detail line.
TProjectReadResult readProjectBytes(const QByteArray& bytes, const TProjectReadEnv& env);

// Puts a document the reader built in place of the state's: the old shapes and
// meeting points are freed, the new ones, layers, print pages and memo move
// in, the ID counter takes the content's. The content is left empty. The undo
// history must have been emptied first (it points at the shapes that go).
void adoptProjectContent(THWState& state, TProjectContent& content);
