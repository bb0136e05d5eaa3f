#pragma once
// The letter-stamp command: runs the simulator and, after "Create Frame",
// drops the stamped block's frame under the mouse as a grouped, selected
// rectangle that follows the mouse.
#include "generators/generator_host.h"

class TfrmLetterStampSimulator;

// True when a frame was added.
bool runLetterStampCommand(TGeneratorHost& host, TfrmLetterStampSimulator& dialog);
