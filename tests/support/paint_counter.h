#pragma once
// Counts the paints a widget is given, once installed as its event filter.
#include <QEvent>
#include <QObject>

class TPaintCounter : public QObject {
public:
    int Count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            ++Count;
        return QObject::eventFilter(watched, e);
    }
};
