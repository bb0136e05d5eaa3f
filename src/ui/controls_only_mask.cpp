/*
 * Watches a panel and its direct child widgets through an event filter and cuts the panel's mask
 * to the visible children. Each event that can change their layout rebuilds the whole region, so
 * no state has to be kept between events.
 */
#include "ui/controls_only_mask.h"

#include <QEvent>
#include <QObject>
#include <QRegion>
#include <QWidget>

namespace {

class TControlsOnlyMask : public QObject {
public:
    TControlsOnlyMask(QWidget* panel, int margin) : QObject(panel), FPanel(panel), FMargin(margin)
    {
        panel->installEventFilter(this);
        for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            c->installEventFilter(this);
        update();
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::ChildAdded:
            if (watched == FPanel) {
                auto* ce = static_cast<QChildEvent*>(e);
                // A child can arrive before its construction is complete, so it is only given the
                // filter here; its later move, resize and show events bring the mask up to date.
                if (ce->child()->isWidgetType())
                    ce->child()->installEventFilter(this);
            }
            update();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ChildRemoved:
            update();
            break;
        default:
            break;
        }
        // The filter only looks on: returning false lets each event reach its widget.
        return false;
    }

private:
    void update()
    {
        QRegion r;
        // isVisibleTo also counts children that would show once the panel does, so the mask is
        // right before the panel appears. With margin 3, a 20 by 20 control at (10, 10) adds a 26
        // by 26 area at (7, 7).
        for (QWidget* c : FPanel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (c->isVisibleTo(FPanel))
                r += c->geometry().adjusted(-FMargin, -FMargin, FMargin, FMargin);
        r &= FPanel->rect();
        // An empty region would lift the mask and give the panel its whole
        // rectangle back; a panel with nothing to show keeps one pixel.
        if (r.isEmpty())
            r = QRegion(0, 0, 1, 1);
        if (FPanel->mask() != r)
            FPanel->setMask(r);
    }

    QWidget* FPanel;
    int FMargin;
};

} // namespace

void keepPanelToItsControls(QWidget* panel, int margin)
{
    // The panel is the parent of the new object and deletes it.
    if (panel)
        new TControlsOnlyMask(panel, margin);
}
