#include "app/side_panels.h"

#include "app/frm_hidewright.h"
#include "ui/paint_box.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QPalette>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace {

QBoxLayout* boxOf(QWidget* w)
{
    return w ? qobject_cast<QBoxLayout*>(w->layout()) : nullptr;
}

// Fades a widget from transparent to opaque; the effect is dropped when the
// fade ends, so the panel paints as usual afterwards.
void fadeIn(QWidget* w)
{
    auto* effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(0.0);
    w->setGraphicsEffect(effect);
    auto* anim = new QPropertyAnimation(effect, "opacity", effect);
    anim->setDuration(kSideBarFadeMs);
    anim->setStartValue(0.0);
    anim->setEndValue(1.0);
    anim->setEasingCurve(QEasingCurve::Linear);
    QObject::connect(anim, &QPropertyAnimation::finished, w, [w, effect] {
        if (w->graphicsEffect() == effect)
            w->setGraphicsEffect(nullptr);
    });
    anim->start();
}

// A panel that floats over the drawing area is framed and paints the window's
// background, so that the drawing never shows through between its controls;
// docked in its column it lies flat again.
void setFloatingLook(QWidget* w, bool floating)
{
    w->setBackgroundRole(QPalette::Window);
    w->setAutoFillBackground(true);
    if (auto* f = qobject_cast<QFrame*>(w)) {
        f->setFrameShape(floating ? QFrame::StyledPanel : QFrame::NoFrame);
        f->setFrameShadow(QFrame::Raised);
    }
}

// The width a panel takes floating: what its contents ask for, within the
// least and the largest width the panel allows (a column of fixed width
// keeps it, whatever its contents would like).
int floatingWidthOf(const QWidget* w)
{
    const int wanted = std::max(w->sizeHint().width(), w->minimumSizeHint().width());
    return std::clamp(wanted, w->minimumWidth(), std::max(w->minimumWidth(), w->maximumWidth()));
}

} // namespace

void TSidePanels::layoutFor(int windowHeight) const
{
    if (!complete())
        return;
    dock();
    QBoxLayout* col = boxOf(pnlRight);
    QBoxLayout* base = boxOf(pnlRightBase);
    if (!col || !base)
        return;
    const bool shown = !pnlRight2->isHidden();
    if (windowHeight <= kTwoColumnMaxHeight) {
        if (pnlRight2->parentWidget() != row->parentWidget() || row->indexOf(pnlRight2) < 0) {
            base->removeWidget(pnlRight2);
            row->insertWidget(row->indexOf(pnlRight), pnlRight2);
        }
        col->removeWidget(pnlRightButtons);
        col->insertWidget(0, pnlRightButtons);
    } else {
        col->removeWidget(pnlRightButtons);
        col->insertWidget(col->indexOf(pnlRightBase) + 1, pnlRightButtons);
        if (pnlRight2->parentWidget() != pnlRightBase) {
            row->removeWidget(pnlRight2);
            base->addWidget(pnlRight2);
        }
    }
    pnlRight2->setVisible(shown);
}

bool TSidePanels::isTwoColumns() const
{
    return pnlRight2 && pnlRight2->parentWidget() != pnlRightBase;
}

bool TSidePanels::buttonsAtTop() const
{
    QBoxLayout* col = boxOf(pnlRight);
    return col && col->indexOf(pnlRightButtons) < col->indexOf(pnlRightBase);
}

void TSidePanels::followPin(bool pinned) const
{
    if (!complete())
        return;
    if (pinned && pnlRight2->isHidden()) {
        dock();
        CalloutPanel1->hide();
        pnlRight2->show();
        pnlRight->show();
    } else if (!pinned && CalloutPanel1->isHidden()) {
        pnlRight2->hide();
        pnlRight->hide();
        dock();
        CalloutPanel1->show();
    }
}

bool TSidePanels::isFloating() const
{
    return complete() && row->indexOf(pnlRight) < 0;
}

void TSidePanels::dock() const
{
    if (!isFloating())
        return;
    const bool shown = !pnlRight->isHidden();
    // Out of sight while the columns take them back, so the drawing area is
    // laid out once.
    pnlRight->hide();
    pnlRight2->hide();
    row->insertWidget(row->indexOf(CalloutPanel1), pnlRight);
    if (pnlRight2->parentWidget() == row->parentWidget() && row->indexOf(pnlRight2) < 0)
        row->insertWidget(row->indexOf(pnlRight), pnlRight2);
    setFloatingLook(pnlRight, false);
    setFloatingLook(pnlRight2, false);
    pnlRight->setVisible(shown);
    pnlRight2->setVisible(shown);
}

void TSidePanels::revealFloating() const
{
    if (!complete() || !pnlRight->isHidden())
        return;
    QWidget* host = row->parentWidget();
    if (!host)
        return;
    const bool two = isTwoColumns();
    row->removeWidget(pnlRight);
    if (two)
        row->removeWidget(pnlRight2);
    setFloatingLook(pnlRight, true);
    setFloatingLook(pnlRight2, true);
    const QRect area = row->geometry().isValid() ? row->geometry() : host->rect();
    const int right = area.right() + 1;
    const int w1 = floatingWidthOf(pnlRight);
    const int w2 = two ? floatingWidthOf(pnlRight2) : 0;
    // One block at the right edge: the buttons' column against it, the
    // palette column against that.
    pnlRight->setGeometry(std::max(area.left(), right - w1), area.top(), std::min(w1, area.width()), area.height());
    if (two)
        pnlRight2->setGeometry(std::max(area.left(), pnlRight->x() - w2), area.top(), w2, area.height());
    // At the widths they took (a panel of fixed width keeps its own).
    placeFloating();
    CalloutPanel1->hide();
    fadeIn(pnlRight);
    pnlRight->show();
    pnlRight->raise();
    fadeIn(pnlRight2);
    pnlRight2->show();
    pnlRight2->raise();
}

void TSidePanels::placeFloating() const
{
    if (!isFloating())
        return;
    QWidget* host = row->parentWidget();
    if (!host)
        return;
    const QRect area = row->geometry().isValid() ? row->geometry() : host->rect();
    pnlRight->move(std::max(area.left(), area.right() + 1 - pnlRight->width()), area.top());
    if (isTwoColumns() && row->indexOf(pnlRight2) < 0)
        pnlRight2->move(std::max(area.left(), pnlRight->x() - pnlRight2->width()), area.top());
}

void TSidePanels::reveal() const
{
    if (!complete() || !pnlRight->isHidden())
        return;
    CalloutPanel1->hide();
    fadeIn(pnlRight);
    pnlRight->show();
    fadeIn(pnlRight2);
    pnlRight2->show();
}

void TSidePanels::setInitialPin(bool pinned) const
{
    if (!complete())
        return;
    dock();
    pnlRight->setVisible(pinned);
    pnlRight2->setVisible(pinned);
    CalloutPanel1->setVisible(!pinned);
}

void refreshPinHint(QAbstractButton* box)
{
    if (box && box->toolTip() != box->text())
        box->setToolTip(box->text());
}

bool sideBarGivesWay(bool sidePanelOpen, int drawingWidthWithBar, int windowWidth)
{
    return sidePanelOpen && drawingWidthWithBar < minimumDrawingWidth(windowWidth);
}

bool isDebouncedAt(QHash<QString, qint64>& table, const QString& key, qint64 nowMs, qint64 intervalMs)
{
    auto it = table.find(key);
    if (it == table.end()) {
        table.insert(key, nowMs);
        return false;
    }
    const bool result = (nowMs - it.value()) < intervalMs;
    it.value() = nowMs;
    return result;
}

// ---- the window's side-panel handlers -------------------------------------------------

namespace {

// Watches the strip, the pin check box and the drawing area for the side bar.
class TSidePanelWatcher : public QObject {
public:
    explicit TSidePanelWatcher(TfrmHidewright* w) : QObject(w), FWindow(w)
    {
        setObjectName(QStringLiteral("SidePanelWatcher"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Enter) {
            if (watched == FWindow->CalloutPanel1)
                FWindow->CalloutPanel1MouseEnter();
            else if (watched == FWindow->chkPinSideBar)
                FWindow->chkPinSideBarEnter(watched);
        } else if (e->type() == QEvent::Resize && (watched == FWindow->pnlRight || watched == FWindow->pnlRight2)) {
            // A floating bar whose texts widened a panel stays one block.
            FWindow->sidePanels().placeFloating();
        } else if (e->type() == QEvent::MouseMove && watched == FWindow->pbox) {
            FWindow->followSideBarPin();
        } else if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && watched == FWindow->tabRight) {
            // Once the window has laid the panel in or out.
            QTimer::singleShot(0, FWindow, [w = FWindow] { w->fitSideBarToDrawingArea(); });
        }
        return false;
    }

private:
    TfrmHidewright* FWindow;
};

} // namespace

TSidePanels TfrmHidewright::sidePanels() const
{
    TSidePanels s;
    s.pnlRight = pnlRight;
    s.pnlRight2 = pnlRight2;
    s.pnlRightButtons = pnlRightButtons;
    s.pnlRightBase = pnlRightBase;
    s.CalloutPanel1 = CalloutPanel1;
    s.row = centralWidget() ? qobject_cast<QBoxLayout*>(centralWidget()->layout()) : nullptr;
    return s;
}

void TfrmHidewright::installSidePanelBehaviour()
{
    if (control<QObject>(QStringLiteral("SidePanelWatcher")))
        return;
    auto* watcher = new TSidePanelWatcher(this);
    for (QWidget* w : {CalloutPanel1, static_cast<QWidget*>(chkPinSideBar), static_cast<QWidget*>(pbox),
                       static_cast<QWidget*>(tabRight), static_cast<QWidget*>(pnlRight),
                       static_cast<QWidget*>(pnlRight2)})
        if (w)
            w->installEventFilter(watcher);
    if (pbox)
        pbox->setMouseTracking(true);
}

void TfrmHidewright::FormResize()
{
    // Nothing to arrange before the frame exists.
    if (!pnlRight2 || !pnlRight)
        return;
    sidePanels().layoutFor(height());
    if (pbox)
        pbox->updateGeometry();
}

void TfrmHidewright::followSideBarPin()
{
    if (chkPinSideBar)
        sidePanels().followPin(chkPinSideBar->isChecked() && !FSideBarGivesWay);
}

void TfrmHidewright::fitSideBarToDrawingArea()
{
    const TSidePanels s = sidePanels();
    if (!s.complete() || !pbox || !tabRight || !chkPinSideBar)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The drawing area's width with the bar showing, whether it shows now or
    // not: the decision does not depend on itself, so showing or hiding the
    // bar never asks for the other.
    const int bar = pnlRight->width() + (s.isTwoColumns() ? pnlRight2->width() : 0);
    // A floating bar lies over the drawing area and takes none of its width.
    const bool docked = !s.isFloating();
    const int barNow = (docked && !pnlRight->isHidden() ? pnlRight->width() : 0) +
                       (docked && s.isTwoColumns() && !pnlRight2->isHidden() ? pnlRight2->width() : 0) +
                       (CalloutPanel1->isHidden() ? 0 : CalloutPanel1->width());
    const bool give = sideBarGivesWay(!tabRight->isHidden(), pbox->width() + barNow - bar, width());
    if (give == FSideBarGivesWay)
        return;
    FSideBarGivesWay = give;
    s.followPin(chkPinSideBar->isChecked() && !give);
}

void TfrmHidewright::CalloutPanel1MouseEnter()
{
    if (FSideBarGivesWay)
        sidePanels().revealFloating();
    else
        sidePanels().reveal();
}

void TfrmHidewright::chkPinSideBarEnter(QObject* Sender)
{
    refreshPinHint(qobject_cast<QAbstractButton*>(Sender));
}

void TfrmHidewright::Expander1Click()
{
    setMemoExpanded(!memoExpanded());
}

void TfrmHidewright::sbCloseTutorialPanelClick()
{
    pnlTutorial->hide();
}

void TfrmHidewright::sbCloseDemoPanelClick()
{
    pnlOpenDemoAtStartup->hide();
}
