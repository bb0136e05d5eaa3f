#pragma once
// One backdrop: a raster image laid under the drawing at true scale so that
// the user can trace over it. Its resolution fixes its size in millimetres,
// it sits at a model position, turns about a centre of its own and keeps its
// own placement history (the document's undo snapshots never hold it).
//
// No widgets: the record, the history and the picture it paints are tested on
// their own.
#include "model/hw_types.h"
#include "model/json.h"
#include "model/picture_archive.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

class QPainter;

// One placement of the history.
struct TBackdropUndoValues {
    TPointF LeftTop;
    float Angle = 0.0f;
    float Dpi = 0.0f;
};

// Room for the decoded pictures of all backdrops of a project, together:
// 512 MB (of 1,048,576 bytes, as the messages count them).
inline constexpr qint64 kMaxBackdropPicturesBytes = qint64(512) * 1024 * 1024;

// Name of the single entry of the embedded-image archive.
inline constexpr const char* kBackdropImageEntry = "trace_image.bmp";

class TBackdrop {
public:
    TBackdrop() = default;

    // ---- picture and size -----------------------------------------------------------
    const QImage& bitmap() const { return FBitmap; }
    // A new picture: the embedded text and the view copy are made anew.
    void setBitmap(QImage image);
    float width() const { return FWidth; }
    float height() const { return FHeight; }
    float dpi() const { return FDpi; }
    // Sets the resolution and the size in mm from the picture's pixel size
    // (pixels / dpi x 25.4).
    void setDPI(float dpi);

    // ---- placement -----------------------------------------------------------------------
    TPointF leftTop() const { return FLeftTop; }
    void setLeftTop(const TPointF& p) { FLeftTop = p; }
    float angle() const { return FAngle; }
    void setAngle(float a) { FAngle = a; }
    // Relative to leftTop (mm): the point the picture turns about.
    TPointF rotationCenter() const { return FRotationCenter; }
    void setRotationCenter(const TPointF& p) { FRotationCenter = p; }
    bool isSelected() const { return FIsSelected; }
    void setSelected(bool s) { FIsSelected = s; }
    // Where the picture came from: a file path, a file name or a PDF page name.
    const QString& fullPath() const { return FFullPath; }
    void setFullPath(const QString& p) { FFullPath = p; }
    // True when the unrotated rectangle holds the point (edges included).
    bool contains(const TPointF& p) const;

    // ---- record of the project file -------------------------------------------------------
    // "fullpath", "topleft", "angle", "rotc", "dpi", "w", "h", "zipbmp" in this order.
    // Throws TZipError when the picture cannot be encoded.
    TJsonValue ToJson();
    // Reads placement, resolution, size and the embedded picture. Throws
    // TJsonError when "topleft", "angle", "dpi", "w" or "h" is missing or not a
    // number; a resolution or size that is not a positive finite number gives
    // 300 dpi and the size of the picture. An embedded picture that cannot be
    // decoded leaves the backdrop without picture but keeps its text, which
    // the next ToJson writes back unchanged. "fullpath" is not read. `room`,
    // when not negative, bounds the bytes the picture may take decoded; why a
    // picture was not decoded goes to `pictureError`.
    void loadJson(const TJsonValue& record, qint64 room = -1, QString* pictureError = nullptr);
    // Fills the embedded-image text when it is empty (made once, then reused).
    void convertBitmapToBase64Zip();
    // The reverse, into the picture; false (picture left empty) when the text
    // cannot be decoded or would take more than `room` bytes (when not
    // negative), with the reason.
    bool decodeZippedBitmap(QString* error = nullptr, qint64 room = -1);
    const QByteArray& base64ZippedBitmap() const { return FBase64ZippedBitmap; }
    // How many times the embedded text was encoded (a second save reuses it).
    int encodeCount() const { return FEncodeCount; }

    // ---- placement history ------------------------------------------------------------------
    void addCurrentStateToUndo();
    // Restores the previous placement and returns it; with fewer than two
    // states nothing changes and the result has Dpi -1.
    TBackdropUndoValues performUndo();
    // Restores the placement undone last; Dpi -1 when there is none.
    TBackdropUndoValues performRedo();
    int undoCount() const { return int(FUndoList.size()); }
    int redoCount() const { return int(FRedoList.size()); }

    // ---- paint ------------------------------------------------------------------------------------
    // Paints the picture at `topLeftPx` (the device point of leftTop) with
    // `scale` pixels per mm, turned by the angle about leftTop + rotation
    // centre, at `opacity`, composed with the painter's own transform. With
    // `outline`, the rectangle is outlined dashed in `outlineColor`.
    // Scaled down, the picture is drawn from a copy kept at the view's size,
    // made again only when the size changes.
    void paint(QPainter& painter, const TPointF& topLeftPx, const TPointF& scale, float opacity, bool outline = false,
               TAlphaColor outlineColor = 0xFF000000u, float outlineThickness = 1.0f) const;
    // How many times a scaled copy was made (benchmarks and tests).
    int scaledCopyCount() const { return FScaledCopies; }

private:
    void restore(const TBackdropUndoValues& v);

    QImage FBitmap;
    float FWidth = 0.0f;
    float FHeight = 0.0f;
    TPointF FLeftTop;
    float FAngle = 0.0f;
    bool FIsSelected = false;
    float FDpi = 300.0f;
    QString FFullPath;
    QByteArray FBase64ZippedBitmap;
    TPointF FRotationCenter;
    std::vector<TBackdropUndoValues> FUndoList;
    std::vector<TBackdropUndoValues> FRedoList;
    int FEncodeCount = 0;

    // The picture at the size it was last drawn, when smaller than the picture.
    mutable QImage FScaled;
    mutable int FScaledCopies = 0;
};

// The file-name part of a path written on any system: "C:\scans\a.png" and
// "/home/u/a.png" both give "a.png".
QString backdropFileName(const QString& path);
