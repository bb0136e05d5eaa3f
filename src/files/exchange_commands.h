#pragma once
// The exchange commands of the window: Export As SVG, Export As DXF, Export
// As PDF (which prints) and Import SVG. Registered in the command table.
#include <QString>

class TEditor;

void registerExchangeCommands();

void actExportAsSVGExecute(TEditor& editor);
void actExportAsDXFExecute(TEditor& editor);
void actExportAsPDFExecute(TEditor& editor);
void actImportSVGExecute(TEditor& editor);

// Reads one SVG file into the drawing: the size question, then the shapes on
// the active layer, selected, as one undo step. Any failure ends with a
// message naming the file and the reason and leaves the document, the undo
// history and the id counter as they were. True when shapes were added.
bool importSvg(TEditor& editor, const QString& fileName, bool split);
