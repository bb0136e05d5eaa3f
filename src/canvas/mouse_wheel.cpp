#include "canvas/mouse_wheel.h"

int takeWheelNotches(int& remainder, int delta)
{
    remainder += delta;
    const int notches = remainder / 120;  // towards zero: the part of a notch stays
    remainder -= notches * 120;
    return notches;
}
