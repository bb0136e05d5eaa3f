// The layer list box of the main window: one checkable row per layer, in the
// document's order, the active layer's row selected. It is rebuilt from the
// document and the active layer after every change; picking a row makes its
// layer active, a check box shows or hides its layer without moving the
// active one.
#include "app/frm_hidewright.h"

#include "model/options.h"
#include "canvas/command_table.h"
#include "editing/copy_buffer.h"
#include "app/window_editing.h"
#include "editing/frm_move_or_copy.h"
#include "editing/layers.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "canvas/pricking_iron_presets.h"

#include <QAbstractButton>
#include <QAction>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDir>
#include <QEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

constexpr int kLayerIdRole = Qt::UserRole;

int layerOfItem(const QListWidgetItem* item)
{
    return item ? item->data(kLayerIdRole).toInt() : -1;
}

// Presses on a row's check box toggle the box only: the row does not become
// current, so the active layer stays where it was.
class TCheckBoxClicks : public QObject {
public:
    explicit TCheckBoxClicks(QListWidget* list) : QObject(list), FList(list) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
            return false;
        const auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        const QPoint pos = me->position().toPoint();
        QListWidgetItem* item = FList->itemAt(pos);
        if (!item || !layerCheckBoxRect(FList, FList->row(item)).contains(pos))
            return false;
        if (t == QEvent::MouseButtonPress)
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return true;
    }

private:
    QListWidget* FList;
};

} // namespace

QRect layerCheckBoxRect(QListWidget* list, int row)
{
    QListWidgetItem* item = list ? list->item(row) : nullptr;
    if (!item)
        return QRect();
    QStyleOptionViewItem opt;
    opt.initFrom(list->viewport());
    opt.rect = list->visualItemRect(item);
    opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    opt.checkState = item->checkState();
    opt.text = item->text();
    return list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
}

namespace {

// The list's handlers and the state between them; one per window, a child
// of it named "layerListController".
class TLayerList : public QObject {
public:
    explicit TLayerList(TfrmHidewright& w) : QObject(&w), FWindow(w)
    {
        setObjectName(QStringLiteral("layerListController"));
    }

    void refresh();
    void updateLayerActions();
    void lbLayersChange();
    void lbLayersChangeCheck(QListWidgetItem* item);
    void lbLayersClick() { FLayerItemClicked = true; }
    void lbLayersDblClick(QListWidgetItem* item);

    // The layer to return to after a click on a row's check box.
    int FOldActiveLayer = 0;
    // Set by a click on the list, cleared by the next change of the row.
    bool FLayerItemClicked = false;
    // Above 0 while the list is rebuilt: its change handlers then do nothing.
    int FLayerListUpdating = 0;

private:
    QListWidget* list() const { return FWindow.lbLayers; }
    TfrmHidewright& FWindow;
};

TLayerList* layerListOf(const TfrmHidewright& w)
{
    return dynamic_cast<TLayerList*>(w.control<QObject>(QStringLiteral("layerListController")));
}

void TLayerList::refresh()
{
    THWState& st = FWindow.hwState();
    settleActiveLayer(st);
    FOldActiveLayer = st.FActiveLayer;
    QListWidget* lb = list();
    if (!lb)
        return;
    const TShapeList& doc = st.PathList();
    {
        ++FLayerListUpdating;
        const QSignalBlocker block(lb);
        lb->clear();
        int activeRow = -1;
        for (int id : doc.Layers()) {
            auto* item = new QListWidgetItem(layerRowText(doc, id), lb);
            item->setData(kLayerIdRole, id);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(doc.layerVisible(id) ? Qt::Checked : Qt::Unchecked);
            if (doc.IsIndependentLayer(id))
                item->setForeground(QBrush(QColor(0xFF, 0x00, 0x00)));
            if (id == st.FActiveLayer)
                activeRow = lb->count() - 1;
        }
        lb->setCurrentRow(activeRow);
        --FLayerListUpdating;
    }
    updateLayerActions();
}

void TLayerList::updateLayerActions()
{
    QListWidget* lb = list();
    const int i = lb ? lb->currentRow() : -1;
    const int n = lb ? lb->count() : 0;
    const bool up = i > 0 && n > 1;
    const bool down = i >= 0 && i < n - 1 && n > 1;
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = FWindow.action(QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    enable("actLayer_MoveUp", up);
    enable("actLayer_MoveDown", down);
    enable("actLayer_MergeIntoBelow", down);
    for (const char* name : {"actLayer_FlattenAllLayers", "actLayer_DeleteLayer", "actLayer_HideOtherLayers",
                             "actLayer_ShowAllLayers"})
        enable(name, n > 1);
    if (auto* b = FWindow.control<QAbstractButton>(QStringLiteral("btnDeleteLayer")))
        b->setEnabled(n > 1);
    // The commands on the selection that need a layer below.
    FWindow.refreshSelectionInfo();
}

void TLayerList::lbLayersChange()
{
    QListWidget* lb = list();
    if (!lb || FLayerListUpdating > 0)
        return;
    QListWidgetItem* item = lb->currentItem();
    if (!item)
        return;
    THWState& st = FWindow.hwState();
    const int layer = layerOfItem(item);
    if (layer == st.FActiveLayer)
        return;
    // The command that waits for a destination moves the selection there.
    if (FWindow.canvas().FIsLayerMoveMode) {
        moveSelectionToLayer(FWindow, layer);
        FWindow.canvas().FIsLayerMoveMode = false;
    }
    st.FActiveLayer = layer;
    // A click on a check box right after must come back here, not to the
    // layer before this one.
    FOldActiveLayer = layer;
    FLayerItemClicked = false;
    FWindow.deselectAll();
    updateLayerActions();
    FWindow.repaintDrawingArea();
}

void TLayerList::lbLayersChangeCheck(QListWidgetItem* item)
{
    QListWidget* lb = list();
    if (!lb || !item || FLayerListUpdating > 0)
        return;
    THWState& st = FWindow.hwState();
    TShapeList& doc = st.PathList();
    const int layer = layerOfItem(item);
    const bool visible = item->checkState() == Qt::Checked;
    if (doc.isLayer(layer) && doc.layerVisible(layer) != visible) {
        doc.setLayerVisible(layer, visible);
        FWindow.pushUndoSnapshot();
    }
    // The active layer stays the one it was before the click.
    if (doc.isLayer(FOldActiveLayer) && FOldActiveLayer != st.FActiveLayer) {
        st.FActiveLayer = FOldActiveLayer;
        refresh();
    } else {
        ++FLayerListUpdating;
        for (int r = 0; r < lb->count(); ++r)
            if (layerOfItem(lb->item(r)) == st.FActiveLayer)
                lb->setCurrentRow(r);
        --FLayerListUpdating;
    }
    FWindow.repaintDrawingArea();
}

void TLayerList::lbLayersDblClick(QListWidgetItem* item)
{
    QListWidget* lb = list();
    if (!lb || !item)
        return;
    TShapeList& doc = FWindow.hwState().PathList();
    const int clicked = layerOfItem(item);
    int visibleCount = 0;
    for (int id : doc.Layers())
        visibleCount += doc.layerVisible(id) ? 1 : 0;
    const bool allVisible = visibleCount == int(doc.Layers().size());
    ++FLayerListUpdating;
    {
        const QSignalBlocker block(lb);
        for (int r = 0; r < lb->count(); ++r) {
            QListWidgetItem* it = lb->item(r);
            const int id = layerOfItem(it);
            if (!doc.isLayer(id))
                continue;
            const bool show = id == clicked || allVisible;
            doc.setLayerVisible(id, show);
            it->setCheckState(show ? Qt::Checked : Qt::Unchecked);
        }
    }
    --FLayerListUpdating;
    FWindow.repaintDrawingArea();
}

} // namespace

void TfrmHidewright::refreshLayerList()
{
    if (TLayerList* l = layerListOf(*this)) {
        l->refresh();
        return;
    }
    settleActiveLayer(hwState());
}

void installLayerList(TfrmHidewright& w)
{
    auto* l = new TLayerList(w);
    if (QListWidget* lb = w.lbLayers) {
        QObject::connect(lb, &QListWidget::currentRowChanged, l, [l] { l->lbLayersChange(); });
        QObject::connect(lb, &QListWidget::itemChanged, l, [l](QListWidgetItem* it) { l->lbLayersChangeCheck(it); });
        QObject::connect(lb, &QListWidget::itemClicked, l, [l] { l->lbLayersClick(); });
        QObject::connect(lb, &QListWidget::itemDoubleClicked, l, [l](QListWidgetItem* it) { l->lbLayersDblClick(it); });
        lb->viewport()->installEventFilter(new TCheckBoxClicks(lb));
    }
    for (const auto& [button, act] : {std::pair{"btnAddLayer", "actLayer_AddNewLayer"},
                                      std::pair{"btnDeleteLayer", "actLayer_DeleteLayer"}})
        if (auto* b = w.control<QAbstractButton>(QString::fromLatin1(button)))
            if (QAction* a = w.action(QString::fromLatin1(act)))
                QObject::connect(b, &QAbstractButton::clicked, a, [a] { a->trigger(); });

    // Ctrl+Alt+D belongs to Delete layer and Ctrl+Alt+H to the middle
    // alignment: duplicating to the layer below and hiding the other layers
    // stay on the menus without a key.
    static const char* const keys[][2] = {
        {"actLayer_AddNewLayer", "Ctrl+Alt+N"},
        {"actLayer_DeleteLayer", "Ctrl+Alt+D"},
        {"actLayer_ChangeName", "Ctrl+Alt+C"},
        {"actLayer_MoveUp", "Ctrl+Alt+U"},
        {"actLayer_MoveDown", "Ctrl+Alt+J"},
        {"actLayer_ShowAllLayers", "Ctrl+Alt+A"},
        {"actLayer_IgnoreLayer", "Ctrl+Alt+I"},
        {"actLayer_HighlightShapesOnCurrentLayer", "Ctrl+Alt+E"},
        {"actLayer_MergeIntoBelow", "Ctrl+Alt+M"},
        {"actLayer_FlattenAllLayers", "Ctrl+Alt+F"},
        {"actLayer_MoveSelectedShapesToTheLayerBelow", "Ctrl+Alt+Y"},
        {"actLayer_MoveToAnotherLayer", "Ctrl+Alt+Q"},
    };
    for (const auto& k : keys)
        if (QAction* a = w.action(QString::fromLatin1(k[0])))
            a->setShortcut(QKeySequence(QString::fromLatin1(k[1])));

    w.canvasServices.findShapeOfOtherLayerAt = [&w](float x, float y) {
        return findShapeOfOtherLayerAt(w, x, y) != nullptr;
    };
    w.canvasServices.actLayer_ActivateLayerOfSelectedShape = [&w] {
        runCommand(QStringLiteral("actLayer_ActivateLayerOfSelectedShape"), w);
    };
}

// ---- copy buffer -------------------------------------------------------------------------------

void createMoveOrCopyDialog(TfrmHidewright& w)
{
    if (!w.control<TfrmMoveOrCopy>(QStringLiteral("frmMoveOrCopy")))
        new TfrmMoveOrCopy(&w);
}

namespace {

// The window's copy buffer, bound to it as an editor for the window's life.
class TCopyBufferHolder : public QObject {
public:
    explicit TCopyBufferHolder(TfrmHidewright& w) : QObject(&w), FBinding(w, FBuffer)
    {
        setObjectName(QStringLiteral("copyBufferHolder"));
        FBuffer.askMoveOrCopy = [&w](TMoveOrCopyRequest& request) {
            createMoveOrCopyDialog(w);
            auto* dlg = w.control<TfrmMoveOrCopy>(QStringLiteral("frmMoveOrCopy"));
            if (!dlg)
                return false;
            w.translateForm(dlg);
            dlg->setUnitMode(w.options());
            if (dlg->execModal() != QDialog::Accepted)
                return false;
            request.DistanceX = dlg->distanceX();
            request.DistanceY = dlg->distanceY();
            request.CopyInsteadOfMove = dlg->chkCopyInsteadOfMove->isChecked();
            return true;
        };
        FBuffer.switchToSelectTool = [&w] { w.switchToSelectTool(); };
        // The per-user folder and the presets are known once the window is created.
        FBuffer.Prepare = [&w](TCopyBuffer& b) {
            if (!w.appDataPath().isEmpty())
                b.FileName = QDir(w.appDataPath()).filePath(QStringLiteral("copied_shapes.json"));
            b.Presets = w.prickingIrons();
            b.UnknownIrons = &w.unknownIrons();
        };
    }

private:
    TCopyBuffer FBuffer;
    TCopyBufferBinding FBinding;
};

} // namespace

void installCopyBuffer(TfrmHidewright& w)
{
    new TCopyBufferHolder(w);
    static const char* const keys[][2] = {
        {"actCopyToClipboard", "Ctrl+C"},
        {"actCutToClipboard", "Ctrl+X"},
        {"actPasteFromClipboard", "Ctrl+V"},
        {"actMoveOrCopyWithSetDistance", "Ctrl+Shift+C"},
    };
    for (const auto& k : keys)
        if (QAction* a = w.action(QString::fromLatin1(k[0])))
            a->setShortcut(QKeySequence(QString::fromLatin1(k[1])));
}
