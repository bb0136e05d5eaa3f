#pragma once
// The preview of the shape under construction by the line, rectangle, circle
// and Bezier tools, drawn by the paint while points are pending: a dotted
// outline from the clicked points to the moving point, with its lengths.
#include "canvas/construction_point.h"
#include "canvas/draw_tools.h"
#include "model/hw_types.h"

#include <QString>
#include <functional>
#include <vector>

class TCanvas;
class THWState;
class TViewTransform;

using TPreviewTool = TDrawToolKind;

struct TToolPreview {
    TPreviewTool Tool = TPreviewTool::Line;
    const std::vector<TPointF>* Clicked = nullptr;  // at least one point
    // The sticky point when there is one and Ctrl is not held, else the cursor
    // converted without snapping (mm).
    TPointF Moving;
    bool ShiftHeld = false;
    TToolOptions Options;
    const THWState* State = nullptr;  // for the relative line angle
    float CurrentThickness = 1.0f;    // mm of the current line type
    TAlphaColor DrawingColor = 0xFF00FFFFu;
    TAlphaColor LabelColor = 0xFFFFFFFFu;
    std::function<QString(float mm)> formatLength;  // unset: two decimals and "mm"
    QString WidthCaption = QStringLiteral("Width=");
    QString HeightCaption = QStringLiteral("Height=");
};

// The moving point after the constraints and fixed sizes, computed as the
// click computes it (constructionPoint), so the preview shows the shape the
// click makes.
TPointF previewMovingPoint(const TToolPreview& p, TPointF* referenceDirection = nullptr,
                           TPointF* direction = nullptr, float* angle = nullptr, bool* isRelative = nullptr);

void paintToolPreview(TCanvas& canvas, const TViewTransform& view, const TToolPreview& p);
