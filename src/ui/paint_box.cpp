/*
 * Passes the widget's paint, mouse, wheel and resize events on to callbacks that the owner
 * assigns. The callbacks are looked up at the moment of the event, so they can be set or changed
 * at any time; with none set, a paint draws nothing and a mouse or wheel event gets QWidget's own
 * handling.
 */
#include "ui/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget* parent, const QString& name) : QWidget(parent)
{
    if (!name.isEmpty())
        setObjectName(name);
    // Without tracking, Qt sends move events only while a button is held, and onMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    if (!onPaint)
        return;
    QPainter p(this);
    onPaint(this, p);
}

void TPaintBox::mousePressEvent(QMouseEvent* e)
{
    if (onMouseDown)
        onMouseDown(this, e);
    else
        QWidget::mousePressEvent(e);
}

void TPaintBox::mouseMoveEvent(QMouseEvent* e)
{
    if (onMouseMove)
        onMouseMove(this, e);
    else
        QWidget::mouseMoveEvent(e);
}

void TPaintBox::mouseReleaseEvent(QMouseEvent* e)
{
    if (onMouseUp)
        onMouseUp(this, e);
    else
        QWidget::mouseReleaseEvent(e);
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    if (onDblClick)
        onDblClick(this, e);
    else
        QWidget::mouseDoubleClickEvent(e);
}

void TPaintBox::wheelEvent(QWheelEvent* e)
{
    if (onWheel)
        onWheel(this, e);
    else
        QWidget::wheelEvent(e);
}

void TPaintBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (onResize)
        onResize(this);
}
