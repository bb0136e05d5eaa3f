#pragma once
// Counting the wheel's turns in whole notches.

// Whole notches (120 each) in the turns received so far; the part of a notch
// left over stays in `remainder` for the next turn. Turning back first uses
// up what is left over.
int takeWheelNotches(int& remainder, int delta);
