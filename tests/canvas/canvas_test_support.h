#pragma once
// Small builders shared by the drawing-area tests that drive a window.
#include "app/frm_hidewright.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas_test_shapes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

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
    w.canvas().FShowGrid = false;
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
    // The action of that name, checked to sit in the menu of that name,
    // enabled and without a shortcut; null when there is no such action.
    QAction* plainMenuEntry(const char* action, const char* menu)
    {
        QAction* a = w->action(QString::fromLatin1(action));
        EXPECT_NE(a, nullptr) << action;
        auto* m = w->findChild<QMenu*>(QString::fromLatin1(menu));
        EXPECT_NE(m, nullptr) << menu;
        if (!a || !m)
            return nullptr;
        EXPECT_TRUE(m->actions().contains(a)) << action;
        EXPECT_TRUE(a->isEnabled()) << action;
        EXPECT_TRUE(a->shortcut().isEmpty()) << action;
        return a;
    }

    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};
