#pragma once
// The export of a drawing to SVG or DXF: which shapes go out, group by group,
// outline pieces that meet end to end joined into chains, and each shape or
// chain handed to the writer of the chosen format. Works on copies of the
// shapes: the document is never changed by an export. No widgets: the
// commands fill the options from the dialog and the window.
#include "model/hw_types.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QXmlStreamWriter;
class THW_Path;
class TShapeList;
class TLinePalette;

enum class TExportFormat { SVG, DXF };

struct TExportOptions {
    bool holesAsDots = true;        // rbHole_AsDot
    float dotRadius = 0.5f;         // mm
    bool withText = false;          // chkSVG_Out_Text
    bool withTemplates = false;     // chkSVG_Out_Template
    bool dxfInvertY = true;         // R12 only: R14 always turns y up
    bool useDxfR14 = true;
    bool onlySelected = false;      // chkSVGOPT_ExportOnlySelected
    bool skipHiddenLineTypes = true; // chkSVGOPT_DoNotExportHiddenLineType
    bool noStrokeDash = true;       // chkSVGOPT_DoNotOutputStrokeDash
    bool showDimensionShapes = true;
    TAlphaColor stitchingHoleColor = 0xFF000000u;
};

struct TExportResult {
    int count = 0;       // shapes written
    QByteArray bytes;    // the file's content (empty when count is 0)
};

// Builds the export of the document without touching it. `palette` decides
// which line types are hidden (null: none is).
TExportResult buildExport(const TShapeList& doc, const TLinePalette* palette, const TExportOptions& options,
                          TExportFormat format);

// Builds the export and, when at least one shape was written, saves it
// atomically. Returns the count; `error` receives the reason of a failed
// write, without the file's name (the count is then still returned, and the old file stays whole).
int exportAsSvgOrDxf(const TShapeList& doc, const TLinePalette* palette, const TExportOptions& options,
                     TExportFormat format, const QString& fileName, QString* error);

// The colour of a single shape: an SVG keyword in lower case for the named
// opaque colours ("black", "darkblue"), else "#RRGGBB"; the alpha goes to
// `opacity` (1 for opaque colours).
QString alphaColorToSvg(TAlphaColor color, double* opacity = nullptr);

// The path text of one chain piece (LINE, BEZIER, ARC), "M" left out with
// `skipMove`.
QString toSvgChainPath(const THW_Path& shape, bool skipMove);

// Appends the shape's own element (line, path, circle, ellipse) with its
// stroke; false for a kind that has none.
bool addShapeToSvg(QXmlStreamWriter& xml, const THW_Path& shape, bool holesAsDots, float dotRadius, bool withDash);
