#include "generators/ratio_guide_commands.h"

#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/delete_shapes.h"
#include "model/drawable_place.h"
#include "model/move_shape.h"
#include "canvas/mandala_items.h"
#include "generators/ratio_guides.h"
#include "model/line_palette.h"
#include "model/number_format.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/path_composition.h"
#include "model/shape_list.h"

#include <QLatin1String>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

namespace {

void runGuide(TEditor& editor, const char* suffix, std::vector<TGuidePiece> (*guide)(double, const TPointF&))
{
    QString text = QStringLiteral("50");
    const QString s = QString::fromLatin1(suffix);
    QWidget* parent = dynamic_cast<QWidget*>(&editor);
    // Always millimetres. A size beyond the limit is refused in the box with
    // the limit named, and the box asks again with the typed text; nothing
    // but a size of at most 0 or no number at all ends it without a guide.
    double size = 0;
    for (;;) {
        if (!TPrompts::inputQuery(editor.translate(QStringLiteral("CaptionGuideSize_") + s),
                                  editor.translate(QStringLiteral("QGuideSizeBody_") + s), text, parent))
            return;
        size = parseGuideSize(text);
        if (size <= kMaxGuideSize)
            break;
        TPrompts::messageDlg(editor.translate(QStringLiteral("GuideSizeTooLarge"))
                                 .arg(formatPlainNumber(kMaxGuideSize)),
                             TMsgDlgType::Warning, mbOK, parent);
    }
    if (!isGuideSizeAccepted(size))
        return;
    editor.deselectAll();
    THWState& st = editor.state();
    TLinePalette& palette = editor.palette();
    st.FCurrentColor = palette.currentColor();
    st.FCurrentThickness = palette.currentThickness();
    st.FCurrentDash = palette.currentDash();
    const int palletIndex = editor.getSelectedPalletIndex();
    std::vector<std::unique_ptr<THW_Path>> pieces = guideShapes(guide(size, TPointF(0.0f, 0.0f)), palletIndex,
                                                                st.FCurrentColor, st.FCurrentThickness,
                                                                st.FCurrentDash);
    std::vector<THW_Path*> raw;
    raw.reserve(pieces.size());
    for (const auto& p : pieces)
        raw.push_back(p.get());
    std::unique_ptr<THW_Path> joined = joinShapesIntoPath(st, palletIndex, raw, true);
    if (!joined)
        return;
    // Near the view's corner, unless the view is so far out that the guide
    // would lose its shape there: then at the origin.
    moveShapeBy(*joined, drawablePlacement(joined->getMinMaxRect(),
                                           editor.canvas().View.screenToRealPt(TPointF(30.0f, 30.0f)),
                                           TPointF(0.0f, 0.0f)));
    joined->setSelected(true);
    st.PathList().add(std::move(joined), st.FActiveLayer);
    editor.canvas().FIsShapeDragging = false;
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

}  // namespace

void actDesignHelper_GoldenRatioExecute(TEditor& editor)
{
    runGuide(editor, "GLD", goldenRatioGuide);
}

void actDesignHelper_WhiteSilverRatioExecute(TEditor& editor)
{
    runGuide(editor, "WS", whiteSilverRatioGuide);
}

void actDrawGoldenSpiralExecute(TEditor& editor)
{
    THWState& st = editor.state();
    TShapeList& doc = st.PathList();
    THW_Path* A = editor.canvas().FLastRightClickMousePosItem;
    // The pointer is kept from the last right click: the shape may have been
    // deleted or undone since. Only an arc still in the document counts.
    if (!A || !doc.contains(A) || A->kind() != THW_ShapeKind::Arc)
        return;
    const double r0 = (double(A->Width()) + A->Height()) / 2;
    const double sign = A->SweepAngle() > 0 ? 1.0 : -1.0;
    const std::vector<TGuidePiece> arcs = goldenSpiral(A->StartPt(), A->StoredCenter(), r0, sign);

    const bool mandalaMode = editor.canvas().FIsMandalaMode;
    const int mandalaSet = A->MandalaID();
    const bool isItem = mandalaSet > 0;
    const int sections = A->NumMandalaSections();
    THWState::removeIntersectionsOf(st.Intersections(), A);
    std::unique_ptr<THW_Path> original = doc.remove(A);
    const int group = (mandalaMode || isItem) ? 0 : st.getNewID();

    std::vector<THW_Path*> made;
    const THW_Path* previous = original.get();
    for (const TGuidePiece& piece : arcs) {
        std::unique_ptr<THW_Path> arc = previous->createCopy();
        if (isItem)
            arc->setMandalaID(st.getNewID());
        arc->setGroupID(group);
        arc->drawArcPath(piece.Centre, TPointF(piece.Radius, piece.Radius), piece.Start, piece.End,
                         float(piece.Sweep));
        arc->updateId(st.getNewID());
        arc->setSelected(false);
        THW_Path* added = arc.get();
        doc.add(std::move(arc), st.FActiveLayer);
        if (isItem)
            editor.updateMandalaCopies(added, true);
        made.push_back(added);
        previous = added;
    }
    // Nothing but the arcs came in meanwhile: one pass gives each arc the
    // meeting points it would have found right after it came in.
    if (!isItem && !(st.FIsGeometryBeingDragged && st.FIsGeometryBeingDragged()))
        addIntersectionsOfAdded(doc, st.Intersections(), made);
    // The copies of a mandala item are grouped sector by sector. An ordinary
    // arc has no sectors: no other shape's group is touched.
    if (mandalaMode && isItem && sections > 0) {
        std::vector<int> sectionGroups;
        for (int i = 0; i < sections; ++i)
            sectionGroups.push_back(st.getNewID());
        for (THW_Path* arc : made)
            for (THW_Path* copy : getMandalaItems(doc, arc->MandalaID())) {
                const int k = copy->MandalaSectionID();
                if (k >= 0 && k < sections)
                    copy->setGroupID(sectionGroups[size_t(k)]);
            }
    }
    if (isItem)
        deleteMandalaSet(st, mandalaSet);
    original.reset();
    editor.canvas().FLastRightClickMousePosItem = nullptr;
    editor.refreshSelectionInfo();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
}

void registerRatioGuideCommands()
{
    registerCommand(QStringLiteral("actDesignHelper_GoldenRatio"), actDesignHelper_GoldenRatioExecute);
    registerCommand(QStringLiteral("actDesignHelper_WhiteSilverRatio"), actDesignHelper_WhiteSilverRatioExecute);
    registerCommand(QStringLiteral("actDrawGoldenSpiral"), actDrawGoldenSpiralExecute);
}
