#include "canvas/shape_tools.h"

#include "canvas/busy_scope.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/canvas_tool.h"
#include "canvas/colour_scheme.h"
#include "canvas/editor.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/length_format.h"
#include "model/options.h"

#include <memory>

TToolOptions readToolOptions(const TEditor& editor)
{
    TToolOptions o;
    auto length = [&editor](const char* name) { return static_cast<float>(editor.lengthOf(QLatin1String(name))); };
    auto checked = [&editor](const char* name) { return editor.isChecked(QLatin1String(name)); };
    o.chkLineLength = checked("chkLineLength");
    o.nbLineLength1 = length("nbLineLength1");
    o.rbLineHorizontal = checked("rbLineHorizontal");
    o.rbLineRelativeAngle = checked("rbLineRelativeAngle");
    o.nbLineAngle = static_cast<float>(editor.valueOf(QStringLiteral("nbLineAngle")));
    o.chkRectWidth = checked("chkRectWidth");
    o.nbRectWidth1 = length("nbRectWidth1");
    o.chkRectHeight = checked("chkRectHeight");
    o.nbRectHeight1 = length("nbRectHeight1");
    o.chkEllipseXlen = checked("chkEllipseXlen");
    o.nbEllipseXlen1 = length("nbEllipseXlen1");
    // The height is usable only while the width is fixed.
    o.chkEllipseYlen = o.chkEllipseXlen && checked("chkEllipseYlen");
    o.nbEllipseYlen1 = length("nbEllipseYlen1");
    return o;
}

void syncLineType(TEditor& editor)
{
    THWState& st = editor.state();
    const TLinePalette& palette = editor.palette();
    st.FCurrentColor = palette.currentColor();
    st.FCurrentThickness = palette.currentThickness();
    st.FCurrentDash = palette.currentDash();
}

TDrawToolEnv drawToolEnvOf(TEditor& editor)
{
    syncLineType(editor);
    THWState& st = editor.state();
    TCanvasState& cs = editor.canvas();
    TDrawToolEnv env;
    env.State = &st;
    env.Clicked_Points = &cs.Clicked_Points;
    env.FSnapPoints = &cs.FSnapPoints;
    env.Options = readToolOptions(editor);
    env.PalletIndex = editor.getSelectedPalletIndex();
    env.LineToolActive = editor.currentToolName() == QLatin1String("sbLine");
    env.FIsMandalaMode = cs.FIsMandalaMode;
    env.FSkipMandalaIntersections = cs.FSkipMandalaIntersections;
    env.DotRadius = TStrokeDefs().DotRadius;
    env.showPathInfo = [&editor](THW_Path* p) { editor.showPathInfo(p); };
    env.stampRepositoryPart = editor.services().stampRepositoryPart;
    env.pushUndoSnapshot = [&editor] { editor.pushUndoSnapshot(); };
    env.repaint = [&editor] { editor.repaintDrawingArea(); };
    return env;
}

TToolPreview toolPreviewOf(const TEditor& editor, TDrawToolKind tool)
{
    const TCanvasState& cs = editor.canvas();
    TToolPreview p;
    p.Tool = tool;
    p.Clicked = &cs.Clicked_Points;
    p.Moving = cs.cursorPoint();
    p.ShiftHeld = cs.FLastShiftState.shift();
    p.Options = readToolOptions(editor);
    p.State = &editor.state();
    p.CurrentThickness = editor.palette().currentThickness();
    if (editor.palette().count() > 36)
        p.DrawingColor = canvasSchemeFor(cs.FIsBlackBackgroundMode, *editor.palette().at(36)).FColor_Drawing;
    p.LabelColor = strokeDefsFor(cs.FIsBlackBackgroundMode).RulerTextColor;
    const TLengthFormatSettings settings = editor.options().LengthFormatSettings();
    p.formatLength = [settings](float mm) { return formatLength(mm, settings, true); };
    p.WidthCaption = editor.translate(QStringLiteral("Width="));
    p.HeightCaption = editor.translate(QStringLiteral("Height="));
    return p;
}

namespace {

// A tool that builds its shape from clicked points. Every click is the
// tool's (no selection click while it is active); a finished construction
// makes exactly one undo step, however many shapes it adds.
class TPointsTool : public TCanvasTool {
public:
    TPointsTool(const char* button, size_t mandalaPoints) : FButton(button), FMandalaPoints(mandalaPoints) {}

    void deactivate(TEditor& editor) override
    {
        editor.canvas().Clicked_Points.clear();
        editor.canvas().FSnapPoints.clear();
    }

    bool click(TEditor& editor, const TPointF& point, const TShiftState& shift) override
    {
        TCanvasState& cs = editor.canvas();
        // In mandala mode the last click of a construction makes its copies about the centre.
        if (FMandalaPoints > 0 && cs.FIsMandalaMode && cs.Clicked_Points.size() == FMandalaPoints &&
            editor.services().mandalaToolClick) {
            TEditorBusy busy(editor);
            if (editor.services().mandalaToolClick(QLatin1String(FButton), cs.Clicked_Points, point, shift))
                return true;
        }
        TDrawToolEnv env = drawToolEnvOf(editor);
        if (build(env, point, shift))
            editor.pushUndoSnapshot();
        editor.repaintDrawingArea();
        return true;
    }

    bool followsCursor(const TEditor& editor) const override { return !editor.canvas().Clicked_Points.empty(); }

protected:
    // Takes the click; true when it finished a construction that added shapes
    // to the document (which then wants its undo step).
    virtual bool build(TDrawToolEnv& env, const TPointF& point, const TShiftState& shift) = 0;

private:
    const char* FButton;
    size_t FMandalaPoints;
};

// Draws the construction under way with the preview of its kind.
class TPreviewedTool : public TPointsTool {
public:
    TPreviewedTool(const char* button, size_t mandalaPoints, TDrawToolKind kind)
        : TPointsTool(button, mandalaPoints), FKind(kind)
    {
    }
    void paintPreview(TCanvas& canvas, const TEditor& editor) const override
    {
        if (editor.canvas().Clicked_Points.empty())
            return;
        paintToolPreview(canvas, editor.canvas().View, toolPreviewOf(editor, FKind));
    }

private:
    TDrawToolKind FKind;
};

// Two clicks: the ends of a line, or two corners of a rectangle of four lines.
class TLineTool : public TPreviewedTool {
public:
    explicit TLineTool(bool rectangle)
        : TPreviewedTool(rectangle ? "sbRect" : "sbLine", 1, rectangle ? TDrawToolKind::Rect : TDrawToolKind::Line),
          FRectangle(rectangle)
    {
    }

protected:
    bool build(TDrawToolEnv& env, const TPointF& point, const TShiftState& shift) override
    {
        return handleLineToolClick(env, point, FRectangle, shift.shift(), false, false, true, false) != nullptr;
    }

private:
    bool FRectangle;
};

// Two clicks: the centre and a corner of the box of a circle or an ellipse.
class TCircleTool : public TPreviewedTool {
public:
    TCircleTool() : TPreviewedTool("sbCircle", 1, TDrawToolKind::Circle) {}

protected:
    bool build(TDrawToolEnv& env, const TPointF& point, const TShiftState& shift) override
    {
        return !handleCircleToolClick(env, point, shift.shift(), true, false).empty();
    }
};

// Four clicks: start, first control point, second control point, end.
class TBezierTool : public TPreviewedTool {
public:
    TBezierTool() : TPreviewedTool("sbBezier", 3, TDrawToolKind::Bezier) {}

protected:
    bool build(TDrawToolEnv& env, const TPointF& point, const TShiftState&) override
    {
        return handleBezierToolClick(env, point, false, true, false) != nullptr;
    }
};

// One click: a dot, or the repository part offered for stamping (which makes
// its own undo step).
class TDotTool : public TCanvasTool {
public:
    bool click(TEditor& editor, const TPointF& point, const TShiftState&) override
    {
        TDrawToolEnv env = drawToolEnvOf(editor);
        handleDotToolClick(env, point, true);
        return true;
    }
};

} // namespace

void registerShapeTools()
{
    registerCanvasTool(QStringLiteral("sbLine"), [] { return std::make_unique<TLineTool>(false); });
    registerCanvasTool(QStringLiteral("sbRect"), [] { return std::make_unique<TLineTool>(true); });
    registerCanvasTool(QStringLiteral("sbCircle"), [] { return std::make_unique<TCircleTool>(); });
    registerCanvasTool(QStringLiteral("sbBezier"), [] { return std::make_unique<TBezierTool>(); });
    registerCanvasTool(QStringLiteral("sbDot"), [] { return std::make_unique<TDotTool>(); });
}
