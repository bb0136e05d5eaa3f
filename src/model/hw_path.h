#pragma once
// THW_Path: one shape of the drawing (line, Bezier curve, arc, ellipse, dot,
// text, stitching hole or free outline). It keeps the defining values of its
// kind and its outline (path data, normally flattened to a polyline) side by
// side; the builders keep the two in step.
#include "model/geometry.h"
#include "model/hw_types.h"
#include "model/json.h"
#include "model/path_data.h"
#include "model/shape_kind.h"
#include "model/shape_text.h"

#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TPrickingIron;

// The values of a shape that most shapes keep at their defaults: texts, the
// links of a stitch chain, the arrows of a dimension line, the mandala and
// leather-picture settings. A shape holds them apart, shared with its copies
// until one of them changes a value, so that a copy (an undo record above
// all) takes about a third less memory and time to make.
struct THW_PathExtras {
    QString FUnknownKindText;  // text of an Unknown kind
    QString FText;
    QString FFontFamily = QStringLiteral("Meiryo UI");
    QString FName;
    TGUID FCatalogGUID;  // empty GUID = none
    TPointF FMandalaCenter;
    TPointF FCatalogScale{1.0f, 1.0f};
    float FFontSize = 10.0f;
    float FTextStretch = 1.0f;
    float FTextRadius = 0.0f;
    float FMandalaRotation = 0.0f;
    float FCatalogRotation = 0.0f;
    TAlphaColor FThreadColor = 0xFFFFFFFFu;
    int FPrevStitchID = -1;
    int FNextStitchID = -1;
    int FMandalaID = 0;
    int FMandalaSectionID = 0;
    int FNumMandalaSections = 0;
    bool FIsDimensionLine = false;
    bool FShowArrowSt = false;
    bool FShowArrowEd = false;
    bool FAlwaysShowStitchSimulator = false;

    // Numbers bit for bit, texts by their characters.
    bool sameAs(const THW_PathExtras& o) const;
    // The values of a new shape.
    static const THW_PathExtras& defaults();
};

// A shape is its own change note (shape_change_log.h): the count of its
// changes and its link to the change log of the document holding it.
class THW_Path : private TShapeChangeNote {
public:
    THW_Path(int APalletIdx, TAlphaColor AColor, float AThickness, TStrokeDash ADash, int ID);
    ~THW_Path() = default;
    THW_Path(const THW_Path&) = delete;
    THW_Path& operator=(const THW_Path&) = delete;

    // Shapes come from the heap, or from the region of a large batch of
    // copies (createCopies); a deleted shape's memory goes back where it
    // came from, on any thread and in any order.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void* p, std::size_t bytes) noexcept;
    static void operator delete(void*, void*) noexcept {}

    // ---- record (life cycle and small operations) ----------------------------
    // A new shape equal to this one: same ID, GUID and (shared) iron; arrow
    // length, clicked segment, SVG dash flag, manual-click flag, scratch fields
    // and caches keep the values of a new shape.
    std::unique_ptr<THW_Path> createCopy() const;
    // The same copy made in the storage given (room and alignment for one
    // shape), as an unchangeable record that never enters a document (the
    // shared copies below); the caller ends its life.
    THW_Path* createCopyAt(void* storage) const;
    // Makes `shape` a new copy of this one in the storage it already holds,
    // equal in every respect to what createCopy would give (a new change
    // mark, the values of a new shape where a copy resets them), without
    // taking memory for it. The shape must be out of every document and
    // nobody may hold a pointer into it that expects its old values.
    void copyInto(THW_Path& shape) const;
    void updateId(int newId)
    {
        FID = newId;
        touch();
    }
    // Field-by-field equality, bit for bit, of every value a copy carries
    // (ID, GUID, iron reference, geometry, outline, style, texts, links),
    // except the selection flag. With `alsoCopyDefaults` the values a copy
    // resets (arrow length, clicked segment, SVG dash flag, manual-click flag,
    // scratch fields) must be equal too. Caches are never compared.
    bool sameFieldsAs(const THW_Path& o, bool alsoCopyDefaults) const;
    // A mark that differs after every change of a value a copy carries (the
    // selection and the values a copy resets aside): a count of changes and
    // a number no other shape of this run has. Changes of the outline count
    // in the same count (its points tell the shape through the note). Equal
    // marks at two moments mean the shape kept those values in between; undo
    // snapshots share the record of such a shape without comparing it.
    struct TChangeMark {
        uint64_t Shape = 0;
        uint64_t Changes = 0;
        bool operator==(const TChangeMark&) const = default;
    };
    // The count only grows.
    TChangeMark changeMark() const { return {FSerial, FChanges}; }
    // The document holding the shape hands it its change log (null when the
    // shape leaves it); from then on every change of the mark or of the
    // selection notes the shape there.
    void setChangeLog(TShapeChangeLog* log)
    {
        FLog = log;
        FEpoch = 0;
    }
    // Whether the shape is named in the log as it stands (changed since the
    // log was last taken).
    bool notedIn(const TShapeChangeLog& log) const { return FLog == &log && FEpoch == log.FEpoch; }
    // Palette index, colour, thickness and dash only.
    void copyPalletValuesFrom(const THW_Path& src);
    void clearTempParams();
    // Drops the cached bounding box and Bezier snap points.
    void resetBoundary();

    // ---- outlines by kind ------------------------------------------------------
    void drawLinePath(TPointF st, TPointF ep);
    void drawBezierPath(TPointF st, TPointF cp1, TPointF cp2, TPointF ep);
    void drawArcPath(TPointF center, TPointF radius, TPointF startPt, TPointF endPt, float SweepAngle);
    void drawEllipsePath(TPointF center, float width, float height);
    void drawDotPath(TPointF center, float radius);
    void calcLineParam();
    void cleanPathData();
    void flattenAndClean(float flatness);
    bool fillPath() const;
    // Cuts an ARC of more than 90 degrees into equal pieces; the returned
    // pieces come first, this shape becomes the last piece.
    std::vector<std::unique_ptr<THW_Path>> splitArc();
    void convertArcToBezier();
    void reversePath();
    // The flattening length used for an arc of x radius `r`.
    static float arcFlatness(float r);

    // ---- text outlines ---------------------------------------------------------
    // The text and font are taken by value: they may be this shape's own,
    // whose block of values kept apart is replaced here.
    void drawTextPath(QString tx, TPointF startPt, float AFontSize, float ARotation, QString FontFamily,
                      float radius, float stretch);
    void drawTextPathOld(const QString& tx, TPointF startPt, float AFontSize, float ARotation,
                         const QString& FontFamily);

    // ---- stitching holes -------------------------------------------------------
    void createStichPath(TPointF center, bool IsInverted, TPrickingIron* APrickingIron, float rotation,
                         float rulerLen);
    void setAsDiamondHole(TPointF pt, TPrickingIron* PrickingIron, bool IsInverted, float rotation, float rulerLen);
    void setAsFrenchHole(TPointF pt, TPrickingIron* PrickingIron, bool IsInverted, float rotation, float rulerLen);
    void setAsFlatHole(TPointF pt, TPrickingIron* PrickingIron, float rotation, float rulerLen);
    void setAsRoundHole(TPointF pt, TPrickingIron* PrickingIron, float rotation, float rulerLen);
    void calcStitchInOutPos();

    // ---- boxes, snap points and comparisons ------------------------------------
    TRectF getBoundary(bool SetStartEndCenter);
    TRectF getMinMaxRect() const;
    TPointF calcCenter();
    TPointFArray getControlPoints(bool IncludeCenterForArc, bool forceEachPathPoints, bool DoBezierQuaters);
    // A LINE's points of getControlPoints (its start, quarter point, midpoint,
    // three-quarter point and end), made without a list for searches that
    // look at many lines.
    void lineControlPoints(TPointF (&out)[5]) const;
    void getFirstTwoPoints(TPointF& pt1, TPointF& pt2) const;
    void getLastTwoPoints(TPointF& pt1, TPointF& pt2) const;
    float findNearestBezierT(TPointF pt, TPointF& ActualPt) const;
    bool inRange(TPointF rsp, TPointF rep, bool AllowPartial);
    bool isInRect(TPointF rp) const;
    bool isAPointInsideShape(TPointF pt);
    bool doesItIntersectWith(THW_Path& tp);
    bool isIdentical(THW_Path& p);
    bool calcCrossPointWith(const THW_Path& line2, float& x, float& y) const;
    bool calcCrossPointWith(const THW_Path& line2, TPointF& pt) const;
    bool getLineParams(float& a, float& b, float& c) const;

    // ---- segments and lengths ----------------------------------------------------
    // The outline flattened with 0.25 as segments: (Left, Top) is a segment's
    // first point, (Right, Bottom) its second.
    std::vector<TRectF> getIntervals(bool DoReverse) const;
    bool isOnPath(TPointF rp, int& intervalIdx, float Threshold) const;
    // The length of the outline, summed in double.
    double calcTotalLength() const;
    // NaN when the walk cannot reach `toIndex` in that direction.
    float calcLengthBetween(int fromIndex, int toIndex, int direction) const;
    // Throws std::out_of_range for an index outside the flattened point list.
    float calcLengthFromAnIndex(int fromIndex, int direction) const;
    float calcLengthFromAPoint(TPointF fromPt, int direction) const;

    // ---- JSON record ---------------------------------------------------------------
    // Built from the text appendRecord writes, so that the two never differ.
    TJsonValue toJson() const;
    // Appends the record's compact JSON text to `out`: the files that store
    // shapes write each record straight into their output with this.
    void appendRecord(QByteArray& out) const;
    // Bytes that the record takes at most (for room set before writing).
    qsizetype recordSizeBound() const;
    // Reads a shape record. A refused record (TJsonError) leaves this shape
    // as it was.
    void loadJson(const TJsonValue& jo, TPrickingIron* pr);
    // The same for a shape made for the record and dropped when the record is
    // refused: it is read in place, with no copy to fall back on, so a
    // refused record leaves it half read.
    void loadJsonIntoNew(const TJsonValue& jo, TPrickingIron* pr);

    // ---- accessors -------------------------------------------------------------------
    TAlphaColor Color() const { return FColor; }
    void setColor(TAlphaColor v) { FColor = v; touch(); }
    bool Selected() const { return FSelected; }
    void setSelected(bool v) { SetSelected(v); }
    void SetSelected(bool v)
    {
        if (FSelected != v) {
            FSelected = v;
            note();
        }
    }
    TStrokeDash Dash() const { return FDash; }
    void setDash(TStrokeDash v) { FDash = v; touch(); }
    THW_ShapeKind kind() const { return FKind; }
    void setKind(THW_ShapeKind v)
    {
        FKind = v;
        setExtra(&THW_PathExtras::FUnknownKindText, QString());
    }
    // The stored text of the kind, for the readers and writers of files, the
    // copy buffer and undo snapshots; a kind this version does not know keeps
    // the text it was read with.
    QString kindText() const;
    void setKindText(const QString& text);
    // Reads the centre by kind (LINE: midpoint, BEZIER: box centre, OTHER: mean
    // of the outline points); stores it into the field.
    TPointF Center() { return GetCenter(); }
    TPointF GetCenter();
    // The stored centre field as it stands.
    TPointF StoredCenter() const { return FCenter; }
    void setCenter(TPointF v) { FCenter = v; touch(); }
    TPathData& Data() { return FData; }
    const TPathData& Data() const { return FData; }
    float Rotation() const { return FRotation; }
    void setRotation(float v) { SetRotation(v); touch(); }
    void SetRotation(float v) { FRotation = v; touch(); }
    float Width() const { return FWidth; }
    void setWidth(float v) { FWidth = v; touch(); }
    float Height() const { return FHeight; }
    void setHeight(float v) { FHeight = v; touch(); }
    QString StitchType() const { return FStitchType.text(); }
    void setStitchType(const QString& v) { FStitchType = v; touch(); }
    bool StitchInversed() const { return FStitchInversed; }
    void setStitchInversed(bool v) { FStitchInversed = v; touch(); }
    TPointF StartPt() const { return FStartPt; }
    void setStartPt(TPointF v) { FStartPt = v; touch(); }
    TPointF EndPt() const { return FEndPt; }
    void setEndPt(TPointF v) { FEndPt = v; touch(); }
    TPointF BezierCp2() const { return FBezierCp2; }
    void setBezierCp2(TPointF v) { FBezierCp2 = v; touch(); }
    TPointF BezierCp1() const { return FBezierCp1; }
    void setBezierCp1(TPointF v) { FBezierCp1 = v; touch(); }
    float Thickness() const { return FThickness; }
    void setThickness(float v) { FThickness = v; touch(); }
    TPrickingIron* PrickingIron() const { return FPrickingIron; }
    // The iron a shape read with its reference left open stands for.
    void setPrickingIron(TPrickingIron* iron)
    {
        touch();
        FPrickingIron = iron;
    }
    int ID() const { return FID; }
    float Line_param_a() const { return FLine_param_a; }
    float Line_param_b() const { return FLine_param_b; }
    bool IsVerticalLine() const { return FIsVerticalLine; }
    bool IsHorizontalLine() const { return FIsHorizontalLine; }
    TPointF ClickedPoint() const { return FClickedPoint; }
    void setClickedPoint(TPointF v) { FClickedPoint = v; touch(); }
    float SweepAngle() const { return FSweepAngle; }
    void setSweepAngle(float v) { FSweepAngle = v; touch(); }
    float StartAngle() const { return FStartAngle; }
    void setStartAngle(float v) { FStartAngle = v; touch(); }
    bool Temp_HasStichingHole() const { return FTemp_HasStichingHole; }
    void setTemp_HasStichingHole(bool v) { FTemp_HasStichingHole = v; }
    TPointF Temp_vector() const { return FTempLink ? FTempLink->Vector : TPointF(); }
    void setTemp_vector(TPointF v);
    THW_Path* Temp_OnPath() const { return FTempLink ? FTempLink->OnPath : nullptr; }
    void setTemp_OnPath(THW_Path* v);
    const QString& Text() const { return extras().FText; }
    void setText(const QString& v) { setExtra(&THW_PathExtras::FText, v); }
    float FontSize() const { return extras().FFontSize; }
    void setFontSize(float v) { setExtra(&THW_PathExtras::FFontSize, v); }
    const QString& FontFamily() const { return extras().FFontFamily; }
    void setFontFamily(const QString& v) { setExtra(&THW_PathExtras::FFontFamily, v); }
    const QString& Name() const { return extras().FName; }
    void setName(const QString& v) { setExtra(&THW_PathExtras::FName, v); }
    const TGUID& GUID() const { return FGUID; }
    void setGUID(const TGUID& v) { FGUID = v; touch(); }
    int GroupID() const { return FGroupID; }
    void setGroupID(int v) { FGroupID = v; touch(); }
    bool IsSymmetryTarget() const { return FIsSymmetryTarget; }
    void setIsSymmetryTarget(bool v) { FIsSymmetryTarget = v; touch(); }
    int ClickedPathIndex() const { return FClickedPathIndex; }
    void setClickedPathIndex(int v) { FClickedPathIndex = v; }
    bool IsDimensionLine() const { return extras().FIsDimensionLine; }
    void setIsDimensionLine(bool v) { setExtra(&THW_PathExtras::FIsDimensionLine, v); }
    bool ShowArrowSt() const { return extras().FShowArrowSt; }
    void setShowArrowSt(bool v) { setExtra(&THW_PathExtras::FShowArrowSt, v); }
    bool ShowArrowEd() const { return extras().FShowArrowEd; }
    void setShowArrowEd(bool v) { setExtra(&THW_PathExtras::FShowArrowEd, v); }
    float ArrowLen() const { return FArrowLen; }
    void setArrowLen(float v) { FArrowLen = v; }
    TPointF StitchIn() const { return FStitchIn; }
    void setStitchIn(TPointF v) { FStitchIn = v; touch(); }
    TPointF StitchOut() const { return FStitchOut; }
    void setStitchOut(TPointF v) { FStitchOut = v; touch(); }
    int PrevStitchID() const { return extras().FPrevStitchID; }
    void setPrevStitchID(int v) { setExtra(&THW_PathExtras::FPrevStitchID, v); }
    int NextStitchID() const { return extras().FNextStitchID; }
    void setNextStitchID(int v) { setExtra(&THW_PathExtras::FNextStitchID, v); }
    int MandalaID() const { return extras().FMandalaID; }
    void setMandalaID(int v) { setExtra(&THW_PathExtras::FMandalaID, v); }
    int MandalaSectionID() const { return extras().FMandalaSectionID; }
    void setMandalaSectionID(int v) { setExtra(&THW_PathExtras::FMandalaSectionID, v); }
    TPointF MandalaCenter() const { return extras().FMandalaCenter; }
    void setMandalaCenter(TPointF v) { setExtra(&THW_PathExtras::FMandalaCenter, v); }
    int NumMandalaSections() const { return extras().FNumMandalaSections; }
    void setNumMandalaSections(int v) { setExtra(&THW_PathExtras::FNumMandalaSections, v); }
    float MandalaRotation() const { return extras().FMandalaRotation; }
    void setMandalaRotation(float v) { setExtra(&THW_PathExtras::FMandalaRotation, v); }
    int LayerID() const { return FLayerID; }
    void setLayerID(int v) { FLayerID = v; touch(); }
    bool ShowBezierOffsetSupport() const { return FShowBezierOffsetSupport; }
    void setShowBezierOffsetSupport(bool v) { FShowBezierOffsetSupport = v; touch(); }
    int PalletIndex() const { return FPalletIndex; }
    void setPalletIndex(int v) { FPalletIndex = v; touch(); }
    bool ExportStrokeDashToSVG() const { return FExportStrokeDashToSVG; }
    void setExportStrokeDashToSVG(bool v) { FExportStrokeDashToSVG = v; }
    float Opacity() const { return FOpacity; }
    void setOpacity(float v) { FOpacity = v; touch(); }
    float TextStretch() const { return extras().FTextStretch; }
    void setTextStretch(float v) { setExtra(&THW_PathExtras::FTextStretch, v); }
    float TextRadius() const { return extras().FTextRadius; }
    void setTextRadius(float v) { setExtra(&THW_PathExtras::FTextRadius, v); }
    const TGUID& CatalogGUID() const { return extras().FCatalogGUID; }
    void setCatalogGUID(const TGUID& v) { setExtra(&THW_PathExtras::FCatalogGUID, v); }
    TAlphaColor ThreadColor() const { return extras().FThreadColor; }
    void setThreadColor(TAlphaColor v) { setExtra(&THW_PathExtras::FThreadColor, v); }
    bool IsManuallyClicked() const { return FIsManuallyClicked; }
    void setIsManuallyClicked(bool v) { FIsManuallyClicked = v; }
    float CatalogRotation() const { return extras().FCatalogRotation; }
    void setCatalogRotation(float v) { setExtra(&THW_PathExtras::FCatalogRotation, v); }
    bool AlwaysShowStitchSimulator() const { return extras().FAlwaysShowStitchSimulator; }
    void setAlwaysShowStitchSimulator(bool v) { setExtra(&THW_PathExtras::FAlwaysShowStitchSimulator, v); }
    TPointF CatalogScale() const { return extras().FCatalogScale; }
    void setCatalogScale(TPointF v) { setExtra(&THW_PathExtras::FCatalogScale, v); }

    // The values kept apart (those of a new shape when none was set).
    const THW_PathExtras& extras() const { return FExtras ? *FExtras : THW_PathExtras::defaults(); }

private:
    void readRecord(const TJsonValue& jo, TPrickingIron* pr, bool keepOnRefusal);
    void touch() { changed(); }
    // The values kept apart, this shape's own to change: shared ones are
    // copied first. Only a copy holding them can share them, and shapes are
    // copied on the thread that changes them (or while it waits), so a count
    // of one cannot grow meanwhile.
    THW_PathExtras& editExtras();
    // Sets one value kept apart; a value equal to the one held takes no
    // memory of its own.
    template <class T>
    void setExtra(T THW_PathExtras::*field, const T& v)
    {
        if (!sameExtraValue(extras().*field, v))
            editExtras().*field = v;
        touch();
    }
    static bool sameExtraValue(float a, float b);
    static bool sameExtraValue(TPointF a, TPointF b);
    template <class T>
    static bool sameExtraValue(const T& a, const T& b)
    {
        return a == b;
    }
    // Takes the values read for this shape, sharing what it holds when they
    // are the same.
    void takeExtras(THW_PathExtras&& e);
    // Common start and end of the four hole builders.
    void beginHole(TPointF pt, TPrickingIron* PrickingIron, float rotation, const QString& bladeLetter, float rulerLen);
    void endHole(double turn, TPointF pt);
    // The link of a stitching hole to the outline it was set on by the
    // operation at hand, and its offset from it: held apart, since few shapes
    // ever have one and a copy starts without.
    struct TTempLink {
        THW_Path* OnPath = nullptr;  // referenced, not owned
        TPointF Vector;
    };
    TTempLink& tempLink();
    // The fields, the widest first so that a shape takes no padding (the
    // change count and log link come first, with the note).
    TPathData FData;                          // owned outline
    std::shared_ptr<THW_PathExtras> FExtras;  // null: all at their defaults
    TShapeText FStitchType;
    // A BEZIER's points of getControlPoints with the quarter points, once
    // asked for (null: none taken since the outline last changed).
    std::unique_ptr<std::array<TPointF, 5>> FControlPointsCache;
    std::unique_ptr<TTempLink> FTempLink;    // null: no link, no offset
    TPrickingIron* FPrickingIron = nullptr;  // referenced, not owned
    TGUID FGUID;
    TRectF FBoundaryCache;
    TPointF FCenter;
    TPointF FStartPt;
    TPointF FEndPt;
    TPointF FBezierCp2;
    TPointF FBezierCp1;
    TPointF FClickedPoint;
    TPointF FStitchIn;
    TPointF FStitchOut;
    TAlphaColor FColor;
    float FRotation = 0.0f;
    float FWidth = 0.0f;
    float FHeight = 0.0f;
    float FThickness;
    int FID;
    float FLine_param_a = 0.0f;
    float FLine_param_b = 0.0f;
    float FSweepAngle = 0.0f;
    float FStartAngle = 0.0f;
    int FGroupID = 0;
    int FClickedPathIndex = 0;
    float FArrowLen = 1.0f;
    int FLayerID = 0;
    int FPalletIndex;
    float FOpacity = 0.5f;
    TStrokeDash FDash;
    THW_ShapeKind FKind = THW_ShapeKind::Other;
    // Flags that commands set on many shapes at once, a byte each.
    bool FSelected = false;
    bool FTemp_HasStichingHole = false;
    bool FIsBoundaryCalculated = false;
    // Flags set only with the shape's other values, a bit each.
    bool FStitchInversed : 1 = false;
    bool FIsVerticalLine : 1 = false;
    bool FIsHorizontalLine : 1 = false;
    bool FIsSymmetryTarget : 1 = false;
    bool FShowBezierOffsetSupport : 1 = false;
    bool FExportStrokeDashToSVG : 1 = false;
    bool FIsManuallyClicked : 1 = false;
    // A copy's start: no identity is drawn for it, since it takes the
    // original's; copyValuesTo then sets every value a copy takes.
    struct TCopyOf {};
    THW_Path(TCopyOf, const THW_Path& from, bool sharedRecord = false);
    void copyValuesTo(THW_Path& c) const;
    friend std::vector<std::unique_ptr<THW_Path>> createCopies(const std::vector<const THW_Path*>& shapes);
    // The note names the shape it is part of.
    friend class TShapeChangeNote;
    // The serial of the change mark (not a value of the shape: never copied
    // or compared, as the count of changes).
    uint64_t FSerial;
};

// createCopy of each shape, in order. A long list is copied on all cores at
// once; the shapes must not change meanwhile. A large batch takes one region
// for all its copies (see shape_regions.h), which goes when the last of them
// is deleted.
std::vector<std::unique_ptr<THW_Path>> createCopies(const std::vector<const THW_Path*>& shapes);
// The same as shared, unchangeable copies (the undo history's records): the
// copies of neighbouring shapes share one allocation, which goes when the
// last of them goes, so that a copy takes no allocation of its own.
std::vector<std::shared_ptr<const THW_Path>> createSharedCopies(const std::vector<const THW_Path*>& shapes);

// Whether the shape is of the kind; a null shape is of none.
inline bool isKind(const THW_Path& p, THW_ShapeKind kind)
{
    return p.kind() == kind;
}
inline bool isKind(const THW_Path* p, THW_ShapeKind kind)
{
    return p && p->kind() == kind;
}

// Default hole size of a blade letter for new irons.
void getDefaultHoleSize(const QString& bladeType, float& width, float& height, float& angle);

// Small JSON helpers of the shape record (also used by the backdrop record).
TJsonValue pointFToJson(const TPointF& p);
TPointF jsonToPointF(const TJsonValue& v);
TAlphaColor jsonToAlphaColor(const TJsonValue& v);
