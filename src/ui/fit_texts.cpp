#include "ui/fit_texts.h"

#include "ui/named_controls.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {

constexpr const char* kDesignFont = "hwDesignFont";
constexpr const char* kDesignWidth = "hwDesignWidth";
constexpr const char* kDesignMinWidth = "hwDesignMinWidth";

bool hasFixedWidth(const QWidget* w)
{
    return w->minimumWidth() == w->maximumWidth();
}

bool inLayout(const QLayout* layout, const QWidget* w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (const QLayout* sub = item->layout(); sub && inLayout(sub, w))
            return true;
    }
    return false;
}

// Laid out by its parent's layout, directly or inside one of its groups (the
// option bar keeps a label with its box in a group of their own).
bool inParentLayout(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    return p && p->layout() && inLayout(p->layout(), w);
}

double pixelSizeOf(const QWidget* w, const QFont& f)
{
    if (f.pixelSize() > 0)
        return f.pixelSize();
    return f.pointSizeF() * w->logicalDpiY() / 72.0;
}

// Status texts change with every mouse move; they are not fitted.
bool isStatusText(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QStatusBar*>(p))
            return true;
    return false;
}

// The design font and widths are remembered the first time (at the latest
// when a translation first fits the control's font) and put back at the start
// of every later pass.
void restoreDesign(QWidget* w)
{
    noteDesignText(w);
    const QVariant font = w->property(kDesignFont);
    if (w->font() != font.value<QFont>())
        w->setFont(font.value<QFont>());
    if (hasFixedWidth(w)) {
        const QVariant width = w->property(kDesignWidth);
        if (w->width() != width.toInt())
            w->setFixedWidth(width.toInt());
    } else {
        const QVariant minWidth = w->property(kDesignMinWidth);
        if (w->minimumWidth() != minWidth.toInt())
            w->setMinimumWidth(minWidth.toInt());
    }
}

void restoreContainer(QWidget* w)
{
    const QVariant width = w->property(kDesignWidth);
    if (!width.isValid())
        w->setProperty(kDesignWidth, w->width());
    else if (w->width() != width.toInt())
        w->setFixedWidth(width.toInt());
}

void flushLayouts()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Widens a control in a layout to `need` when the layout has that room
// without growing the control's parent or window; else leaves it as it was.
bool widenInPlace(QWidget* c, int need)
{
    QWidget* parent = c->parentWidget();
    if (!parent || !inParentLayout(c))
        return false;
    const QSize parentBefore = parent->size();
    const QSize windowBefore = c->window()->size();
    const int minBefore = c->minimumWidth();
    const int maxBefore = c->maximumWidth();
    if (hasFixedWidth(c))
        c->setFixedWidth(need);
    else
        c->setMinimumWidth(need);
    flushLayouts();
    const bool fits = c->width() >= need && parent->size() == parentBefore && c->window()->size() == windowBefore &&
                      parent->rect().contains(c->geometry()) &&
                      parent->layout()->minimumSize().width() <= parent->width();
    if (!fits) {
        c->setMinimumWidth(minBefore);
        c->setMaximumWidth(maxBefore);
        flushLayouts();
    }
    return fits;
}

} // namespace

void noteDesignText(QWidget* control)
{
    if (!control)
        return;
    if (!control->property(kDesignFont).isValid())
        control->setProperty(kDesignFont, control->font());
    if (hasFixedWidth(control)) {
        if (!control->property(kDesignWidth).isValid())
            control->setProperty(kDesignWidth, control->width());
    } else if (!control->property(kDesignMinWidth).isValid()) {
        control->setProperty(kDesignMinWidth, control->minimumWidth());
    }
}

void restoreDesignText(QWidget* control)
{
    if (!control)
        return;
    const QVariant font = control->property(kDesignFont);
    if (font.isValid() && control->font() != font.value<QFont>())
        control->setFont(font.value<QFont>());
    const QVariant minWidth = control->property(kDesignMinWidth);
    if (minWidth.isValid() && control->minimumWidth() != minWidth.toInt())
        control->setMinimumWidth(minWidth.toInt());
}

void setDesignWidth(QWidget* control, int width)
{
    if (!control)
        return;
    control->setProperty(kDesignWidth, width);
    control->setFixedWidth(width);
}

bool isFittedTextControl(const QWidget* control)
{
    if (!control)
        return false;
    if (auto l = qobject_cast<const QLabel*>(control))
        return !l->wordWrap() && !l->text().isEmpty();
    if (auto b = qobject_cast<const QAbstractButton*>(control))
        return !b->text().isEmpty();
    return false;
}

QString shownText(const QWidget* control)
{
    QString t;
    if (auto l = qobject_cast<const QLabel*>(control))
        t = l->text();
    else if (auto b = qobject_cast<const QAbstractButton*>(control))
        t = b->text();
    if (qobject_cast<const QAbstractButton*>(control)) {
        // "&&" shows one "&"; a single "&" marks the shortcut letter.
        t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
        t.remove(QLatin1Char('&'));
        t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    }
    return t;
}

int textWidthNeeded(const QWidget* control)
{
    if (auto pb = qobject_cast<const QPushButton*>(control)) {
        // A push button's size hint has a minimum width of its own; what the
        // text needs is its advance and the padding the style puts around any
        // content (measured around a content wider than that minimum).
        QStyleOptionButton opt;
        opt.initFrom(pb);
        opt.text = pb->text();
        opt.icon = pb->icon();
        opt.iconSize = pb->iconSize();
        const int wide = 1000;
        const int padding =
            pb->style()->sizeFromContents(QStyle::CT_PushButton, &opt, QSize(wide, pb->fontMetrics().height()), pb)
                .width() -
            wide;
        int w = pb->fontMetrics().horizontalAdvance(shownText(pb)) + padding;
        if (!pb->icon().isNull())
            w += pb->iconSize().width() + 4;
        return w;
    }
    // Labels, tool buttons, check boxes and radio buttons: their size hint is
    // the text with indicator, margins and frame.
    return control->sizeHint().width();
}

void fitWindowTexts(QWidget* window)
{
    if (!window)
        return;
    std::vector<QWidget*> controls;
    std::vector<QWidget*> containers;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !isFittedTextControl(w) || isStatusText(w))
            continue;
        controls.push_back(w);
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (hasFixedWidth(p) && std::find(containers.begin(), containers.end(), p) == containers.end())
                containers.push_back(p);
    }
    for (QWidget* c : containers)
        restoreContainer(c);
    for (QWidget* c : controls)
        restoreDesign(c);
    flushLayouts();

    // Tab headers that never scroll: a smaller font down to the floor; the
    // panel then takes the room the headers still need (below).
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget());
        if (bar->window() != window || !bar->isVisible() || !tabs || tabs->usesScrollButtons())
            continue;
        const QVariant font = bar->property(kDesignFont);
        if (!font.isValid())
            bar->setProperty(kDesignFont, bar->font());
        else if (bar->font() != font.value<QFont>())
            bar->setFont(font.value<QFont>());
        QFont f = bar->font();
        double px = pixelSizeOf(bar, f);
        while (bar->sizeHint().width() > tabs->width() && px - 1.0 >= kFittedFontFloorPx) {
            px -= 1.0;
            f.setPixelSize(int(px));
            bar->setFont(f);
        }
        if (hasFixedWidth(tabs) && std::find(containers.begin(), containers.end(), tabs) == containers.end())
            containers.push_back(tabs);
    }

    for (QWidget* c : controls) {
        const int room = c->width();
        int need = textWidthNeeded(c);
        if (need <= room)
            continue;
        // Wider first, where its row has room to spare: the control keeps the
        // type of its neighbours.
        if (widenInPlace(c, need))
            continue;
        // Then a smaller font, down to the floor.
        QFont f = c->font();
        const double start = pixelSizeOf(c, f);
        double px = start;
        while (need > room && px - 1.0 >= kFittedFontFloorPx) {
            px -= 1.0;
            f.setPixelSize(int(px));
            c->setFont(f);
            need = textWidthNeeded(c);
        }
        if (need <= room)
            continue;
        // Then the room for the text.
        if (hasFixedWidth(c))
            c->setFixedWidth(need);
        else if (inParentLayout(c))
            c->setMinimumWidth(need);
        else
            c->resize(need, c->height());
    }
    flushLayouts();

    // A panel of fixed width takes the room its controls now need, innermost
    // first, so that an outer panel sees the widened inner one.
    auto depth = [](const QWidget* w) {
        int d = 0;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            ++d;
        return d;
    };
    std::stable_sort(containers.begin(), containers.end(),
                     [&depth](QWidget* a, QWidget* b) { return depth(a) > depth(b); });
    for (QWidget* p : containers) {
        flushLayouts();
        const int need = p->minimumSizeHint().width();
        if (need > p->width())
            p->setFixedWidth(need);
    }
    flushLayouts();
}

namespace {

class TTextFitter : public QObject {
public:
    TTextFitter(QWidget* window, std::function<void()> afterPass)
        : QObject(window), FWindow(window), FAfterPass(std::move(afterPass))
    {
        setObjectName(QStringLiteral("TextFitter"));
        window->installEventFilter(this);
    }
    void watch(QWidget* w)
    {
        w->installEventFilter(this);
        if (auto tabs = qobject_cast<QTabWidget*>(w))
            connect(tabs, &QTabWidget::currentChanged, this, [this] { request(); });
    }
    void request()
    {
        if (FPending)
            return;
        FPending = true;
        QTimer::singleShot(0, this, [this] {
            FPending = false;
            if (!FWindow->isVisible())
                return;
            fitWindowTexts(FWindow);
            if (FAfterPass)
                FAfterPass();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == FWindow ? (e->type() == QEvent::Resize || e->type() == QEvent::Show)
                               : e->type() == QEvent::Show)
            request();
        return QObject::eventFilter(watched, e);
    }

private:
    QWidget* FWindow;
    std::function<void()> FAfterPass;
    bool FPending = false;
};

TTextFitter* fitterOf(QWidget* window)
{
    QObject* found = findNamedControl<QObject>(window, QStringLiteral("TextFitter"));
    return static_cast<TTextFitter*>(found);
}

} // namespace

void installTextFitting(QWidget* window, const QList<QWidget*>& watched, std::function<void()> afterPass)
{
    if (!window || fitterOf(window))
        return;
    auto* fitter = new TTextFitter(window, std::move(afterPass));
    for (QWidget* w : watched)
        if (w)
            fitter->watch(w);
}

void requestTextFit(QWidget* window)
{
    if (TTextFitter* f = fitterOf(window))
        f->request();
}
