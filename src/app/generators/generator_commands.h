#pragma once
// The generator commands of the main window: the watch band, the cap pattern
// and the letter-stamp simulator, each on its action.
#include "generators/generator_host.h"

class TfrmHidewright;
class TfrmLetterStampSimulator;
class TfrmWatchWizard;

// The host of a window: its document state with the window's current line
// type and active layer, its palette, translator, view and mouse.
TGeneratorHost generatorHostOf(TfrmHidewright& w);

// Creates the window's generator dialogs once, in their start-up order.
void createGeneratorDialogs(TfrmHidewright& w);
TfrmWatchWizard* watchWizardOf(const TfrmHidewright& w);
TfrmLetterStampSimulator* letterStampSimulatorOf(const TfrmHidewright& w);

void actWatchBandExecute(TfrmHidewright& w);
void actMakeCapPatternExecute(TfrmHidewright& w);
void actLetterStampSimulatorExecute(TfrmHidewright& w);

// Fills the window's taper record and puts the commands on their actions.
void installGenerators(TfrmHidewright& w);
