#pragma once
// The generator commands of the main window: the watch band, the cap pattern
// and the letter-stamp simulator, each on its action.
#include "generators/generator_host.h"

class TEditor;
class TfrmLetterStampSimulator;
class TfrmWatchWizard;

// The host of a window: its document state with the window's current line
// type and active layer, its palette, translator, view and mouse.
TGeneratorHost generatorHostOf(TEditor& editor);

// Creates the window's generator dialogs once, in their start-up order.
void createGeneratorDialogs(TEditor& editor);
TfrmWatchWizard* watchWizardOf(TEditor& editor);
TfrmLetterStampSimulator* letterStampSimulatorOf(TEditor& editor);

void actWatchBandExecute(TEditor& editor);
void actMakeCapPatternExecute(TEditor& editor);
void actLetterStampSimulatorExecute(TEditor& editor);

// Fills the window's taper record and puts the commands on their actions.
void installGenerators(TEditor& editor);
