#pragma once
// The print command of a window and its print job: the checks, the
// print dialog, the page setup, the preview and the sheets. Every dialog runs
// through a hook so that tests drive the whole road unattended (a PDF file as
// the printer, Print or Close pressed in the preview).
#include <QString>
#include <functional>

class QPrintDialog;
class QPrinter;
class QWidget;
class TEditor;
class TPanelHost;
class TfrmPreview;
struct TPaintContext;

struct TPrintHooks {
    // The print dialog; true on OK. Empty: the platform's dialog.
    std::function<bool(QPrinter& printer)> printDialog;
    // The page-setup dialog; true on OK. Empty: the platform's dialog.
    std::function<bool(QPrinter& printer)> pageSetupDialog;
    // The preview's modal run; returns its modal result. Empty: exec().
    std::function<int(TfrmPreview& preview)> preview;
};

// The hooks of the process (tests set them; the program leaves them empty).
TPrintHooks& printHooks();

// What the preview needs of the window that owns it, given by the window.
struct TPreviewLink {
    std::function<void()> setProjectChanged;
    std::function<QString(const QString& key)> translate;
    // The window's paint context, from which the preview and the sheets paint.
    std::function<TPaintContext()> paintContext;
};

// Creates the window's preview dialog (object name "frmPreview") once.
TfrmPreview* createPrintPreview(TPanelHost& window, const TPreviewLink& link);
// The window's preview dialog, null before createDialogs.
TfrmPreview* printPreviewOf(TPanelHost& window);

// The PDF file a print to file proposes: named after the project (its name
// without the extension; "print" for an untitled one), in the folder the file
// dialogs open in, which is the project's own folder when it has one.
QString proposedPdfFileName(const QString& projectFile, const QString& folder);

// Puts the program's own check of the file printed to in place of the print
// dialog's: Qt's dialog asks about the name typed in its file box (not about
// the file that will be written, and in its own words), and on the way
// removes a link that leads nowhere. Once taken over, OK runs `accepted` with
// the name typed when the dialog prints to a file (the dialog closes only
// when it is true), and the dialog's own checks for a printer. False where
// the dialog could not be taken over (its own question then stays).
bool takeOverPrintFileCheck(QPrintDialog& dialog, std::function<bool(const QString& typed)> accepted);

// The one question about the PDF file `fileName` (the name that will be
// printed to, its extension added), the program's own: a name where no file
// can be written (a folder, a loop of links, a file the user may not write)
// is refused at once with the reason; an existing file (where a link leads)
// is asked about. A missing folder is told when the print fails. True when
// printing may go on.
bool pdfFileAccepted(const QString& fileName, QWidget* parent, const std::function<QString(const char* key,
                                                                                        const char* english)>& tr);

// The print command: nothing to print, the calibration hint, the print
// dialog, a printer check, the page setup; then the print timer is started.
void runPrintCommand(TEditor& window);

// The print job the timer runs: the preview, then the sheets when the
// preview closed with Print. The window's view and flags are not touched;
// errors become a message.
void runPrintJob(TEditor& window);
