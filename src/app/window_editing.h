#pragma once
// The window's side of editing: the layer list box and its
// handlers, the shortcuts and buttons of the layer, copy-buffer and outline
// commands, the notch mode's services and the move-or-copy dialog.
#include <QRect>

class QListWidget;
class TfrmHidewright;

// Wires the layer list, its buttons and the layer commands' shortcuts.
void installLayerList(TfrmHidewright& w);
// Gives the copy-buffer commands their shortcuts.
void installCopyBuffer(TfrmHidewright& w);
// The notch mode of the trimming tool: its click service and its boxes' ranges.
void installNotch(TfrmHidewright& w);
// Gives the window's actions the keys of joining and separating outlines
// (F8, F9, F10) where none is set yet.
void installPathConvertShortcuts(TfrmHidewright& window);
// Creates the move-or-copy dialog (once).
void createMoveOrCopyDialog(TfrmHidewright& w);

// The check box of a row of the layer list, in the list viewport's pixels.
QRect layerCheckBoxRect(QListWidget* list, int row);
