#pragma once
// The main window's side of the parts repository: loading it at the start,
// writing its order and tree files at the end, importing a folder of
// templates, registering the selection as a template, opening the repository
// window and placing copies of templates in the drawing.
#include "model/hw_types.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class TEditor;
class THW_Path;
class TPartsRepository;
class TfrmRepository;

// What the repository asks of the window beyond the editor and its panel
// host: the repository folder, whether it could be made at start, the files
// the built-in parts were unpacked to, and the selected shapes (the window's
// selection count follows).
struct TRepositorySources {
    std::function<QString()> repositoryPath;
    std::function<bool()> folderUsable;
    std::function<QStringList()> systemRepositoryFiles;
    std::function<std::vector<THW_Path*>(bool excludeDots, bool excludeHoles)> selectedPaths;
};

// Gives the window its parts repository (the templates and their folder tree,
// owned by the window as long as it lives), and wires the "Open Repository"
// button and the drawing area's stamping services. Every function below runs
// in a window that installed it.
void installRepository(TEditor& w, TRepositorySources sources);
// The window's parts repository (installRepository made it).
TPartsRepository& partsRepository(TEditor& w);
void registerRepositoryCommands();

// Creation: fixes where the repository is and how its templates are made
// (after the built-in parts were unpacked); the folder itself is read when
// the repository is first asked for (the window, a command, partsRepository).
// Problems are reported once, then; none stops the program.
void loadPartsRepository(TEditor& w);
// True once the folder was read (or there is none to read).
bool partsRepositoryRead(TEditor& w);
// The end of the program: the order file and the tree file. The folders'
// expanded states are taken from the repository window first.
bool savePartsRepositoryIndex(TEditor& w, QString& error);
bool savePartsRepositoryTree(TEditor& w, QString& error);

// Writes a template's file; a failure is shown and gives false.
bool saveRepositoryPart(TEditor& w, const THW_Path& part);

// Adds a copy of the template to the drawing with a new ID on the active
// layer, one undo step: without a position its box's top-left corner goes
// under pixel (50, 50) of the drawing area; with one the copy is centred
// there and turned to the direction. Returns the copy (owned by the document).
THW_Path* insertRepositoryPart(TEditor& w, const THW_Path& part, std::optional<TPointF> position,
                               const TPointF& direction);

// "Open Repository" (button, key Y): shows the window over the repository.
void btnOpenRepositoryClick(TEditor& w);
// The repository window (null until it was first opened).
TfrmRepository* repositoryForm(TEditor& w);

// "Import Repository Template": copies a chosen folder's templates in.
void actImportRepositoryExecute(TEditor& editor);
// "Register as a template to the repository": the selection joined into one
// new template at the end of the top folder.
void miToPartsExecute(TEditor& editor);
