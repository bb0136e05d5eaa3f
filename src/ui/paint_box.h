#pragma once
// A plain drawing surface whose painting and mouse handling are supplied by
// the window that owns it (the drawing area, the rulers, the palette swatches).
#include <QWidget>
#include <functional>

class QPainter;

class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr, const QString& name = QString());

    // Called from paintEvent with a painter on this widget.
    std::function<void(TPaintBox*, QPainter&)> onPaint;
    std::function<void(TPaintBox*, QMouseEvent*)> onMouseDown;
    std::function<void(TPaintBox*, QMouseEvent*)> onMouseMove;
    std::function<void(TPaintBox*, QMouseEvent*)> onMouseUp;
    std::function<void(TPaintBox*, QMouseEvent*)> onDblClick;
    std::function<void(TPaintBox*, QWheelEvent*)> onWheel;
    std::function<void(TPaintBox*)> onResize;

    // Free reference to the model object the box shows (a palette swatch's
    // entry); never owned.
    void* TagObject = nullptr;
    int Tag = 0;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};
