#pragma once
// The watch band and cap commands: new shapes on an empty drawing from the
// wizard's result, and the two cap pieces at the origin.
#include "generators/generator_host.h"

class TfrmWatchWizard;

// Runs the wizard and draws the strap. Refuses (message "RequireNewProject")
// when the document holds any shape. True when shapes were added.
bool runWatchBandCommand(TGeneratorHost& host, TfrmWatchWizard& dialog);

// Adds the crown panel and the brim as two outline shapes with one undo step.
// A path text that cannot be read leaves the document as it was and is
// reported. True when both were added.
bool runCapPatternCommand(TGeneratorHost& host);
