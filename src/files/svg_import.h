#pragma once
// Reading the geometry of an SVG file: paths, lines, rectangles, polygons and
// polylines become path data, circles, ellipses and texts become shapes;
// transforms of elements and groups are applied (a circle they stretch
// unevenly becomes an ellipse, one they turn or skew a curve). Of the styles
// only what places things is read: what is hidden (display, visibility) is
// left out, texts take their font size and anchor; every shape takes the
// current line type. The reader streams the file (no document tree), so deep
// nesting and hostile files end early with a reason instead of eating time.
#include "model/hw_types.h"
#include "model/path_data.h"

#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class THW_Path;
class THWState;

// Limits beyond which a file is refused. The shapes counted are the file's
// own (paths, lines, rectangles, polygons, polylines, circles, texts), not the
// pieces a path is taken apart into.
constexpr int kSvgMaxDepth = 256;
constexpr int kSvgMaxShapes = 100000;
// More attributes on one element than any drawing has (a real one has a few
// dozen at most): such a file is refused where the reader hands the element
// over, its declared defaults counted.
constexpr qsizetype kSvgMaxAttributes = 1000;
constexpr double kSvgMaxCoordinate = 1e9;
// Texts beyond these are left out (and counted among what was): each character is set
// as an outline, and a pattern's labels are never pages of prose.
constexpr int kSvgMaxTextLength = 256;     // characters of one text
constexpr int kSvgMaxTextCharacters = 1024; // characters of all texts of a file

struct TSvgImportEnv {
    // Ids, group ids and the current line type of new shapes.
    THWState* state = nullptr;
    int palletIndex = 0;
    // The font of text elements.
    QString fontFamily = QStringLiteral("DejaVu Sans");
};

// One kind of thing the file held that was left out, and how often it was met.
struct TSvgSkipped {
    QString key;     // message key of the kind
    QString text;    // its English text ("transforms that cannot be read")
    int count = 0;
    QString example; // the first one met, where that helps (a transform's text)
    QString detail;  // what fills the text's "%1" ("<use>"), empty when it has none
};

struct TSvgReadResult {
    // The new shapes: circles and texts in document order, then the shapes of
    // the path data in document order. Not in the document.
    std::vector<std::unique_ptr<THW_Path>> shapes;
    // Empty on success; otherwise the reason's message key and its English text.
    QString errorKey;
    QString errorText;
    // What was left out, one entry per kind in the order first met; gathered
    // so that the user hears of it once, at the end.
    std::vector<TSvgSkipped> skipped;
    bool ok() const { return errorKey.isEmpty(); }
};

// The first number in a text ("150mm" -> 150); 0 when there is none.
double firstNumberInText(const QString& text);

// One transform attribute, a list of the SVG transforms (matrix, translate,
// scale, rotate, skewX, skewY) separated by blanks and/or a comma, as one
// matrix (a, b, c, d, e, f): the rightmost transform applies to the points
// first. False (identity given) for a text that is not such a list.
bool parseSvgTransform(const QString& text, double& a, double& b, double& c, double& d, double& e, double& f);
TMatrix svgTransformToMatrix(const QString& text, bool* ok = nullptr);

// Reads the SVG from the device, from where it stands to its end. `split`
// takes paths apart into lines and curves (scaled by the unit factor);
// otherwise each path is one free outline.
TSvgReadResult readSvgShapes(QIODevice& in, bool split, TSvgImportEnv& env);

// The box of what the shapes draw: curves measured over the curve itself,
// not over their control points, ellipses over their rim, a move that draws
// nothing left out. The width the import offers and scales by.
TRectF outlineBoundsOfShapes(const std::vector<THW_Path*>& shapes);

// Removes from the list every shape identical to an earlier one
// (THW_Path::isIdentical) and returns the number of identical pairs found (a
// shape equal to two earlier ones counts twice).
int removeDuplicateShapes(std::vector<std::unique_ptr<THW_Path>>& list);
