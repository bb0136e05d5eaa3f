/*
 * Runs the dialog modally and turns its result into four line paths that share one new group ID.
 * This function changes the document only once the dialog has closed with a frame of positive
 * size. From there the order matters: the old selection is dropped, the sides are added, their
 * intersections are found, and the drag starts before the undo snapshot is taken. The host's
 * callbacks are optional and tested before use, while host.State must be set.
 */
#include "generators/letter_stamp_command.h"

#include "generators/frm_letter_stamp_simulator.h"
#include "model/drawable_place.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/shape_list.h"

#include <memory>
#include <vector>

bool runLetterStampCommand(TGeneratorHost& host, TfrmLetterStampSimulator& dialog)
{
    if (host.translateForm)
        host.translateForm(&dialog);
    dialog.setContext(host.AppDataPath, host.translate);
    dialog.clearFontSets();
    dialog.loadDefaultFontSets();
    dialog.showMainPage();
    dialog.setFrameCreate(false);
    dialog.execModal();
    if (!dialog.frameCreate())
        return false;
    const TPointF size = dialog.frameSize();
    // Negated comparisons, so a NaN size is refused along with zero and negative ones.
    if (!(size.x > 0.0f) || !(size.y > 0.0f))
        return false;

    THWState& st = *host.State;
    if (host.deselectAll)
        host.deselectAll();
    const int group = st.getNewID();
    const float W = size.x, H = size.y;
    // At the pointer, unless the view is so far out that the frame would
    // lose its size there: then at the origin.
    const TPointF o = drawablePlacement(TRectF(0.0f, 0.0f, W, H),
                                        host.lastMouseModelPoint ? host.lastMouseModelPoint() : TPointF(),
                                        TPointF(0.0f, 0.0f));
    // The corners go round the rectangle, so side i joins corner i to corner (i + 1) % 4, and side
    // 3 closes back to corner 0.
    const TPointF corners[] = {o, o + TPointF(W, 0.0f), o + TPointF(W, H), o + TPointF(0.0f, H)};
    const int pallet = host.selectedPalletIndex ? host.selectedPalletIndex() : 0;
    std::vector<THW_Path*> sides;
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<THW_Path> p = st.createPath(pallet);
        p->drawLinePath(corners[i], corners[(i + 1) % 4]);
        p->setSelected(true);
        p->setGroupID(group);
        // The raw pointer is taken before the move hands the path to the list, because the
        // intersection step below still needs it.
        sides.push_back(p.get());
        st.PathList().add(std::move(p), st.FActiveLayer);
    }
    // The four sides meet the drawing and each other as if added one by one.
    if (!(st.FIsGeometryBeingDragged && st.FIsGeometryBeingDragged()))
        addIntersectionsOfAdded(st.PathList(), st.Intersections(), sides);
    if (host.startSelectionDrag)
        host.startSelectionDrag();
    if (host.pushUndoSnapshot)
        host.pushUndoSnapshot();
    if (host.repaint)
        host.repaint();
    return true;
}
