#pragma once
// Small builders shared by the drawing-area tests.
#include "app/frm_hidewright.h"
#include "app/paint_box.h"
#include "app/prompts.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <memory>
#include <vector>

// A point from any numbers (TPointF(int, int) would be ambiguous).
inline TPointF Pt(double x, double y)
{
    return TPointF(x, y);
}

inline THW_Path* addLine(TShapeList& doc, TPointF a, TPointF b, int layer = 0, int id = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, id);
    p->drawLinePath(a, b);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

inline THW_Path* addCircle(TShapeList& doc, TPointF c, float diameter, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->drawEllipsePath(c, diameter, diameter);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

inline THW_Path* addBezier(TShapeList& doc, TPointF a, TPointF c1, TPointF c2, TPointF b, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->drawBezierPath(a, c1, c2, b);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

inline THW_Path* addDot(TShapeList& doc, TPointF c, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->drawDotPath(c, 0.45f);
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

// A free outline: the closed rectangle (l, t) - (r, b).
inline THW_Path* addOtherRect(TShapeList& doc, float l, float t, float r, float b, int layer = 0)
{
    auto p = std::make_unique<THW_Path>(0, 0xFF000000u, 1.0f, TStrokeDash::Solid, 0);
    p->setShapeType(QStringLiteral("OTHER"));
    p->Data().MoveTo(Pt(l, t));
    p->Data().LineTo(Pt(r, t));
    p->Data().LineTo(Pt(r, b));
    p->Data().LineTo(Pt(l, b));
    p->Data().ClosePath();
    THW_Path* raw = p.get();
    doc.add(std::move(p), layer);
    return raw;
}

// Shows the window active, with 10 pixels per millimetre, the model origin at
// the drawing area's corner and no grid, so that pixels and millimetres map
// by hand. False when the window never became active.
inline bool showWithPlainView(TfrmHidewright& w)
{
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w))
        return false;
    w.view().FScale = TPointF(10.0f, 10.0f);
    w.view().FOffset = TPointF(0.0f, 0.0f);
    w.FShowGrid = false;
    return true;
}

// Mouse events on a drawing area as a user makes them, with the modifiers on
// every step (QTest moves carry none).
struct TAreaMouse {
    QWidget* area = nullptr;

    void send(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier) const
    {
        QMouseEvent e(type, QPointF(p), area->mapToGlobal(QPointF(p)), button, buttons, mods);
        QApplication::sendEvent(area, &e);
    }
    void hover(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) const
    {
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton, mods);
    }
    // Press at the first point, move through the others, release at the last.
    void drag(const std::vector<QPoint>& path, Qt::KeyboardModifiers mods = Qt::NoModifier,
              Qt::MouseButton button = Qt::LeftButton) const
    {
        const QPoint first = path.front();
        hover(first, mods);
        send(QEvent::MouseButtonPress, first, button, button, mods);
        for (size_t i = 1; i < path.size(); ++i)
            send(QEvent::MouseMove, path[i], Qt::NoButton, button, mods);
        send(QEvent::MouseButtonRelease, path.back(), button, Qt::NoButton, mods);
    }
    void click(QPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) const { drag({p}, mods); }
    // A double click as the platform delivers it: press, release, press,
    // double click, release.
    void doubleClick(QPoint p) const
    {
        hover(p);
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonDblClick, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
};

// The pixels of `area` painted in the colour (alpha ignored).
inline int countColour(const QImage& img, QRgb rgb, const QRect& area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF) ? 1 : 0;
    return n;
}

// A main window of its own per test, in a per-user folder with the terms
// accepted and no demo project, shown with the plain view of showWithPlainView.
class TWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
    }
    void TearDown() override
    {
        w.reset();
        TPrompts::clearScript();
    }

    TShapeList& doc() { return w->hwState().PathList(); }
    int undoCount() { return w->hwState().UndoHistory().UndoCount(); }
    THW_Path* line(TPointF a, TPointF b, int layer = 0) { return addLine(doc(), a, b, layer, w->hwState().getNewID()); }
    std::vector<THW_Path*> selected()
    {
        std::vector<THW_Path*> r;
        for (THW_Path* s : doc().shapes())
            if (s->Selected())
                r.push_back(s);
        return r;
    }
    TAreaMouse mouse() const { return TAreaMouse{w->pbox}; }

    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};
