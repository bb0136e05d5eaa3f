#pragma once
// Where a file dialog opens: in the folder of the open project, else in the
// folder last used for that kind of file (kept in the options file), else in
// the user's documents folder. A folder that is gone is passed over, so a
// dialog never opens in a folder that does not exist, nor in the process's
// working folder.
#include <QString>

class THW_Options;

// The folder for a dialog given the open project's file (empty while
// untitled) and the folder last used for its kind (empty when none).
QString chooseDialogFolder(const QString& projectFile, const QString& lastUsed);

// The user's documents folder, else the home folder.
QString documentsFolder();

// Keeps the folder of a file chosen in a dialog of `kind` (nothing for an
// empty choice).
void rememberDialogFolder(THW_Options& options, const QString& kind, const QString& chosenFile);
