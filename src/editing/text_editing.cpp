#include "editing/text_editing.h"

#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <cmath>
#include <memory>

namespace {

// Takes the edited text out of the document (with its meeting points) and
// frees it; nothing is edited afterwards.
void removeEditedText(TEditor& editor)
{
    TCanvasState& c = editor.canvas();
    THWState& st = editor.state();
    THW_Path* t = c.FEditingText;
    st.Intersections().removeOf(t);
    st.StitchIntersections().removeOf(t);
    c.FEditingText = nullptr;
    if (c.FFirstSelection == t)
        c.FFirstSelection = nullptr;
    if (c.FLastRightClickMousePosItem == t)
        c.FLastRightClickMousePosItem = nullptr;
    st.PathList().remove(t);  // freed here
}

}  // namespace

TTextBoxValues textBoxValues(const TEditor& editor)
{
    TTextBoxValues v;
    v.FontSize = float(editor.valueOf(QStringLiteral("nbFontSize")));
    v.Rotation = float(editor.valueOf(QStringLiteral("nbTextRotation")));
    v.FontFamily = editor.textOf(QStringLiteral("cmbFontNames"));
    v.Stretch = float(editor.valueOf(QStringLiteral("nbTextTracking")));
    v.Radius = float(editor.lengthOf(QStringLiteral("nbTextRadius1")));
    return v;
}

bool hasTextValues(const THW_Path& text, const TTextBoxValues& v)
{
    return text.FontSize() == v.FontSize && text.Rotation() == v.Rotation && text.FontFamily() == v.FontFamily &&
           text.TextStretch() == v.Stretch && text.TextRadius() == v.Radius;
}

double rotationBoxAngle(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    double a = std::fmod(degrees, 360.0);
    if (a > 180.0)
        a -= 360.0;
    else if (a <= -180.0)
        a += 360.0;
    return a;
}

void keepTextRotation(const THW_Path& text, TTextBoxValues& v)
{
    // The box holds one decimal: it shows the stored angle when they differ
    // by no more than half a tenth.
    const double shown = rotationBoxAngle(double(text.Rotation()));
    if (std::fabs(shown - double(v.Rotation)) <= 0.05 + 1e-6 ||
        std::fabs(std::fabs(shown - double(v.Rotation)) - 360.0) <= 0.05 + 1e-6)
        v.Rotation = text.Rotation();
}

void keepDimensionLabelStyle(const THW_Path& text, TTextBoxValues& v)
{
    if (!text.IsDimensionLine())
        return;
    // The dimension's font, whatever the family box shows (it may not even
    // list it); the other boxes count only where they were changed from what
    // they show of the label, at their own precision.
    v.FontFamily = text.FontFamily();
    if (std::fabs(double(v.FontSize) - double(text.FontSize())) <= 0.05 + 1e-6)
        v.FontSize = text.FontSize();
    if (std::fabs(double(v.Stretch) - double(text.TextStretch())) <= 0.005 + 1e-6)
        v.Stretch = text.TextStretch();
    if (std::fabs(double(v.Radius) - double(text.TextRadius())) <= 0.05 + 1e-6)
        v.Radius = text.TextRadius();
}

void rebuildText(THW_Path& text, const QString& tx, const TTextBoxValues& v)
{
    if (!text.IsDimensionLine() || !hasOutline(text)) {
        text.drawTextPath(tx, text.StartPt(), v.FontSize, v.Rotation, v.FontFamily, v.Radius, v.Stretch);
        return;
    }
    // A dimension's label stays centred where it was, in the gap of its
    // line, however long the new text is.
    const TPointF centre = text.getMinMaxRect().CenterPoint();
    text.drawTextPath(tx, text.StartPt(), v.FontSize, v.Rotation, v.FontFamily, v.Radius, v.Stretch);
    if (!hasOutline(text))
        return;
    const TPointF shift = centre - text.getMinMaxRect().CenterPoint();
    text.drawTextPath(tx, text.StartPt() + shift, v.FontSize, v.Rotation, v.FontFamily, v.Radius, v.Stretch);
    // Its corners and centre from the new outline, as a new label has them.
    text.resetBoundary();
    text.getBoundary(true);
}

bool hasOutline(const THW_Path& text)
{
    return text.Data().Count() > 0;
}

bool editedTextInDocument(const TEditor& editor)
{
    const THW_Path* t = editor.canvas().FEditingText;
    return t && editor.state().PathList().contains(t);
}

TTextCommit commitEditedText(TEditor& editor, const QString& typed)
{
    TCanvasState& c = editor.canvas();
    THW_Path* t = c.FEditingText;
    if (!t)
        return TTextCommit::Nothing;
    const bool inDocument = editedTextInDocument(editor);
    const QString tx = typed.trimmed();
    bool empty = tx.isEmpty();
    if (!empty) {
        TTextBoxValues v = textBoxValues(editor);
        keepTextRotation(*t, v);
        keepDimensionLabelStyle(*t, v);
        rebuildText(*t, tx, v);
        empty = !hasOutline(*t);
    }
    if (empty) {
        if (!inDocument)
            return TTextCommit::Nothing;  // a new text stays outside the document
        removeEditedText(editor);
        editor.pushUndoSnapshot();
        editor.refreshSelectionInfo();
        editor.repaintDrawingArea();
        return TTextCommit::Deleted;
    }
    TTextCommit result = TTextCommit::Updated;
    if (!inDocument) {
        // The started text is owned by the drawing area until now.
        std::unique_ptr<THW_Path> owned;
        if (c.FStartedText.get() == t)
            owned.reset(c.FStartedText.release());
        else
            return TTextCommit::Nothing;  // not ours to add
        editor.state().PathList().add(std::move(owned), editor.state().FActiveLayer);
        t->SetSelected(true);
        result = TTextCommit::Added;
    }
    editor.pushUndoSnapshot();
    if (result == TTextCommit::Added)
        editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    return result;
}

bool applyTextBoxValues(TEditor& editor)
{
    THW_Path* t = editor.canvas().FEditingText;
    if (!t || !isKind(t, THW_ShapeKind::Text))
        return false;
    TTextBoxValues v = textBoxValues(editor);
    keepTextRotation(*t, v);
    keepDimensionLabelStyle(*t, v);
    if (hasTextValues(*t, v))
        return false;
    rebuildText(*t, t->Text(), v);
    editor.repaintDrawingArea();
    return true;
}

TTextLeave leaveEditedText(TEditor& editor)
{
    if (!editor.canvas().FEditingText)
        return TTextLeave::None;
    if (!editedTextInDocument(editor)) {
        forgetEditedText(editor, true);
        return TTextLeave::Freed;
    }
    return TTextLeave::Restored;
}

void forgetEditedText(TEditor& editor, bool freeShape)
{
    TCanvasState& c = editor.canvas();
    THW_Path* t = c.FEditingText;
    c.FEditingText = nullptr;
    if (freeShape && t && c.FStartedText.get() == t)
        c.FStartedText.reset();
}
