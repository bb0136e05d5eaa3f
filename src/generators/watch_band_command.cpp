#include "generators/watch_band_command.h"

#include "ui/prompts.h"
#include "generators/cap_pattern.h"
#include "generators/frm_watch_wizard.h"
#include "generators/watch_band.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections.h"
#include "model/intersections_in_order.h"
#include "model/shape_list.h"

#include <QPushButton>
#include <exception>
#include <memory>
#include <vector>

namespace {

QString tr(const TGeneratorHost& host, const char* key)
{
    const QString k = QString::fromLatin1(key);
    return host.translate ? host.translate(k) : k;
}

int palletIndex(const TGeneratorHost& host)
{
    return host.selectedPalletIndex ? host.selectedPalletIndex() : 0;
}

}  // namespace

bool runWatchBandCommand(TGeneratorHost& host, TfrmWatchWizard& dialog)
{
    THWState& st = *host.State;
    // The strap is drawn at the origin, so it needs an empty drawing (also no
    // shape on a hidden layer).
    if (st.PathList().Count() > 0) {
        TPrompts::messageDlg(tr(host, "RequireNewProject"), TMsgDlgType::Error, mbOK, host.Parent);
        return false;
    }
    dialog.btnWB_Create->setEnabled(false);
    if (host.translateForm)
        host.translateForm(&dialog);
    dialog.setUnitMode(host.Options ? *host.Options : THW_Options());
    if (dialog.execModal() != QDialog::Accepted)
        return false;

    const TWatchBandInputs in = dialog.inputs();
    const std::vector<TStrapShape> shapes =
        makeWatchStrapShapes(dialog.calcResult(), static_cast<float>(in.LugWidth), static_cast<float>(in.BuckleWidth));
    bool guidesStyled = false;
    for (const TStrapShape& s : shapes) {
        if (s.Role == TStrapShapeRole::Guide && !guidesStyled) {
            // The guides take entry 4's style, chosen as a click on its swatch
            // would (no shape is selected, so none is restyled).
            if (host.selectPalletAsClick)
                host.selectPalletAsClick(kWatchBandGuidePallet);
            guidesStyled = true;
        }
        std::unique_ptr<THW_Path> p = st.createPath(palletIndex(host));
        if (s.Kind == TStrapShapeKind::Dot) {
            p->setKind(THW_ShapeKind::Dot);
            p->drawDotPath(s.A, s.Radius);
        } else {
            p->setKind(THW_ShapeKind::Line);
            p->drawLinePath(s.A, s.B);
        }
        st.PathList().add(std::move(p), st.FActiveLayer);
    }
    if (host.selectPalletAsClick)
        host.selectPalletAsClick(0);
    rebuildIntersections(st.PathList(), st.Intersections());
    if (host.resetView)
        host.resetView();
    if (host.pushUndoSnapshot)
        host.pushUndoSnapshot();
    if (host.repaint)
        host.repaint();
    return true;
}

bool runCapPatternCommand(TGeneratorHost& host)
{
    THWState& st = *host.State;
    TCapPatternParams params;
    initCapPatternParams(params);
    params.SeamAllowance = 0.0;
    // Both pieces are built before either joins the document: a text that
    // cannot be read never leaves half a cap behind.
    std::vector<std::unique_ptr<THW_Path>> pieces;
    try {
        const TCapPatternTexts texts = makeCapPattern(580.0, 180.0, params);
        for (const QString& text : {texts.Panel, texts.Brim}) {
            std::unique_ptr<THW_Path> p = st.createPath(palletIndex(host));
            p->setKind(THW_ShapeKind::Other);
            p->Data().SetPathString(text);
            pieces.push_back(std::move(p));
        }
    } catch (const std::exception& e) {
        TPrompts::messageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error, mbOK, host.Parent);
        return false;
    }
    // The pieces are laid side by side in the middle of the view, and the
    // view is fitted to the drawing when they do not fit in it.
    const TCapLayout layout = layoutCapPieces(pieces[0]->Data().GetBounds(), pieces[1]->Data().GetBounds(),
                                              host.visibleModelRect ? host.visibleModelRect() : TRectF());
    pieces[0]->Data().Translate(layout.PanelShift.x, layout.PanelShift.y);
    pieces[1]->Data().Translate(layout.BrimShift.x, layout.BrimShift.y);
    std::vector<THW_Path*> added;
    for (std::unique_ptr<THW_Path>& p : pieces) {
        p->resetBoundary();
        added.push_back(p.get());
        st.PathList().add(std::move(p), st.FActiveLayer);
    }
    // Both pieces meet the drawing and each other as if added one by one.
    if (!(st.FIsGeometryBeingDragged && st.FIsGeometryBeingDragged()))
        addIntersectionsOfAdded(st.PathList(), st.Intersections(), added);
    if (!layout.FitsView && host.resetView)
        host.resetView();
    if (host.pushUndoSnapshot)
        host.pushUndoSnapshot();
    if (host.repaint)
        host.repaint();
    return true;
}
