#pragma once
// The two DXF versions the export writes: R12 (AC1009), a short list with one
// layer and every curve flattened into lines, and R14 (AC1014) with true
// circles, ellipses, arcs and cubic splines, one layer per palette entry and
// line types for dashed lines. Both build their whole text in memory; the
// export writes it to the file in one atomic save. Drawing coordinates have y
// downwards; DXF's y points up.
#include "model/hw_types.h"
#include "model/path_sink.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class TPathData;

// A number of the R14 file: the general form with 15 significant digits, a
// point, no trailing zeros; scientific only below 0.00001 in magnitude or from
// 1E15 on ("1E-6", "0.00001", "12.3000001907349").
QString formatDxfNumber(double v);

class TDXFR14Writer {
public:
    TDXFR14Writer();

    // Empties entities, layers, line types and patterns; layer "0" and
    // "CONTINUOUS" stand registered again.
    void Clear();

    // `colorACI` 256 means "by layer" (no 62 line). A `lineTypeName` that is
    // empty writes no 6 line; the overloads without a dash or a name write none.
    void AddLine(TPointF p1, TPointF p2, const QString& layer, int colorACI);
    void AddLine(TPointF p1, TPointF p2, const QString& layer, int colorACI, TStrokeDash dash);
    void AddLine(TPointF p1, TPointF p2, const QString& layer, int colorACI, const QString& lineTypeName);
    void AddCircle(TPointF center, double radius, const QString& layer, int colorACI);
    void AddCircle(TPointF center, double radius, const QString& layer, int colorACI, TStrokeDash dash);
    void AddCircle(TPointF center, double radius, const QString& layer, int colorACI, const QString& lineTypeName);
    // Nothing for rx = 0. The major axis lies on the larger radius, so that
    // the ratio of the two stays within (0, 1].
    void AddEllipse(TPointF center, double rx, double ry, double rotationDeg, const QString& layer, int colorACI);
    void AddEllipse(TPointF center, double rx, double ry, double rotationDeg, const QString& layer, int colorACI,
                    TStrokeDash dash);
    void AddEllipse(TPointF center, double rx, double ry, double rotationDeg, const QString& layer, int colorACI,
                    const QString& lineTypeName);
    void AddBezierSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer, int colorACI);
    void AddBezierSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer, int colorACI,
                         TStrokeDash dash);
    void AddBezierSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer, int colorACI,
                         const QString& lineTypeName);
    // The arc about `center` from A to B whose sweep matches |absSweepDeg|
    // (DXF arcs run counter-clockwise); nothing when both radii are 0 or the
    // sweep folds to 0.
    void AddArcCenterTwoPointsAbsSweep(TPointF center, TPointF ptA, TPointF ptB, double absSweepDeg,
                                       const QString& layer, int colorACI, TStrokeDash dash, double angleTolDeg,
                                       double radiusTol);
    void AddArcCenterTwoPointsAbsSweep(TPointF center, TPointF ptA, TPointF ptB, double absSweepDeg,
                                       const QString& layer, int colorACI, const QString& lineTypeName,
                                       double angleTolDeg, double radiusTol);
    // LINEs and SPLINEs along the path data; a close draws a line back to the
    // sub-path's start when the pen is elsewhere.
    void AddPathData(const TPathData* path, const QString& layer, int colorACI);
    void AddPathData(const TPathData* path, const QString& layer, int colorACI, TStrokeDash dash);
    void AddPathData(const TPathData* path, const QString& layer, int colorACI, const QString& lineTypeName);

    // The whole file: header, line-type and layer tables, entities, EOF; CR LF
    // line breaks, no byte-order mark.
    QByteArray toBytes() const;
    // Writes the file atomically; false (with the reason) when it failed.
    bool SaveToFile(const QString& fileName, QString* error = nullptr) const;

    int entityCount() const { return FEntityCount; }
    const QStringList& layers() const { return FLayers; }
    const QStringList& lineTypes() const { return FLinetypes; }

private:
    friend class TDxfR14PathSink;
    // Registers the layer and writes 0 kind, 5 handle, 100 AcDbEntity, 8, [62], [6].
    void beginEntity(const char* kind, const QString& layer, int colorACI, const QString* lineTypeName);
    void endEntity();
    void code(int c, const QString& value);
    void code(int c, const char* value);
    void number(int c, double v);
    void point(int c, TPointF p); // x, y (y already negated by the caller), z = 0
    QString registerDash(TStrokeDash dash);
    void registerLineType(const QString& name);
    static void addSorted(QStringList& list, const QString& name);
    QString nextHandle();

    void addLine(TPointF p1, TPointF p2, const QString& layer, int colorACI, const QString* lt);
    void addCircle(TPointF c, double r, const QString& layer, int colorACI, const QString* lt);
    void addEllipse(TPointF c, double rx, double ry, double rot, const QString& layer, int colorACI, const QString* lt);
    void addSpline(TPointF p0, TPointF p1, TPointF p2, TPointF p3, const QString& layer, int colorACI,
                   const QString* lt);
    void addArc(TPointF c, TPointF a, TPointF b, double sweep, const QString& layer, int colorACI, const QString* lt,
                double angleTol);
    void addPath(const TPathData* path, const QString& layer, int colorACI, const QString* lt);

    std::string FEntities;
    int FEntityCount = 0;
    QStringList FLayers;    // sorted, case-insensitive, no duplicates
    QStringList FLinetypes; // sorted, case-insensitive, no duplicates, upper case
    QHash<QString, std::vector<double>> FLTypeDef;
    unsigned FEntityHandles = 0;
};

// The R12 list: header, one layer "Layer1" (colour 5), entities with "%.3f"
// numbers, end. The y of every point is negated when `invertY`.
class TDXFR12List {
public:
    explicit TDXFR12List(bool invertY) : FInvertY(invertY) {}
    void addLine(TPointF p1, TPointF p2, const QString& layer);
    void addCircle(TPointF center, double radius, const QString& layer);
    // Lines along the path data, curves flattened as the outline measures them.
    void addPathData(const TPathData& path, const QString& layer);
    int entityCount() const { return FEntityCount; }
    QByteArray toBytes() const;

private:
    void pair(int code, const QString& value);
    bool FInvertY;
    std::string FEntities;
    int FEntityCount = 0;
};
