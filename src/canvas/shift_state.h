#pragma once
// The modifier keys and mouse buttons of an event of the drawing area, as the
// handlers and the tools test them.
#include <Qt>

struct TShiftState {
    Qt::KeyboardModifiers Keys = Qt::NoModifier;
    Qt::MouseButtons Buttons = Qt::NoButton;
    bool Double = false;

    bool shift() const { return Keys.testFlag(Qt::ShiftModifier); }
    bool ctrl() const { return Keys.testFlag(Qt::ControlModifier); }
    bool alt() const { return Keys.testFlag(Qt::AltModifier); }
    bool left() const { return Buttons.testFlag(Qt::LeftButton); }
    // No key, no double click, and no button other than the left one.
    bool emptyOrLeftOnly() const
    {
        return Keys == Qt::NoModifier && !Double && (Buttons & ~Qt::MouseButtons(Qt::LeftButton)) == Qt::NoButton;
    }
};
