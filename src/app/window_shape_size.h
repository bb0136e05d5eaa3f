#pragma once
// The window's side of typed sizes: the dialog it keeps, the asker that shows
// it for the commands, and the side panel's length boxes (Enter applies them
// to the selection, typing ticks their check boxes).
class TfrmHidewright;

void createChangeShapeSizeDialog(TfrmHidewright& w);
void installShapeSize(TfrmHidewright& w);
