#include "files/print_command.h"

#include "ui/named_controls.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "canvas/paint_pipeline.h"
#include "files/frm_preview.h"
#include "files/print_job.h"
#include "files/print_layout.h"
#include "model/hw_state.h"
#include "model/save_file.h"
#include "model/shape_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMetaObject>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <memory>

namespace {

QString tr(const TfrmPreview& pv, const char* key)
{
    const QString k = QString::fromLatin1(key);
    return pv.translate ? pv.translate(k) : k;
}

// A translated text, the English one where the table has none.
QString trOr(const TfrmPreview& pv, const char* key, const char* english)
{
    const QString k = QString::fromLatin1(key);
    const QString t = pv.translate ? pv.translate(k) : QString();
    return t.isEmpty() || t == k ? QString::fromUtf8(english) : t;
}

// The window's paint for the preview and the sheets: its own context, with the
// view and flags of paper, and without the on-screen aids of the tools.
TPrintPaintEvent paintEventOf(std::function<TPaintContext()> paintContext)
{
    return [paintContext = std::move(paintContext)](QPainter& painter, int width, int height,
                                                    const TViewTransform& view, float lineFactor,
                                                    const TPrintPaintSettings& settings, bool previewing) {
        if (!paintContext)
            return;
        TPaintContext c = paintContext();
        c.View = view;
        c.FIsPrinting = true;
        c.FIsPrintPreviewing = previewing;
        c.FPrintLineFactor = lineFactor;
        c.Print = settings;
        c.FShowGrid = false;
        c.FShowPrintAreas = false;
        c.FShow_intersections = false;
        c.FShowRuler = false;
        c.SnapPoints = nullptr;
        c.FIsOffsetMode = false;
        c.FIsNotchMode = false;
        c.FIsStitchTool = false;
        c.FInLineSymmetryMode = false;
        TPaintHooks& h = c.Hooks;
        for (std::function<void(TCanvas&)>* hook :
             {&h.placeNextIronHoles, &h.paintCursorPoint, &h.paintClickedPoints, &h.paintToolPreviews,
              &h.paintRangeRectangle, &h.drawRulerOverlay, &h.offsetPreview, &h.paintTextStartMark,
              &h.paintCursorMarker, &h.notchPreview, &h.drawScaleBar, &h.drawGroupBoundaries,
              &h.paintMandalaGuides})
            *hook = nullptr;
        paintDrawingArea(painter, width, height, c);
    };
}

bool platformPageSetup(QPrinter& printer, QWidget* parent)
{
    if (printHooks().pageSetupDialog)
        return printHooks().pageSetupDialog(printer);
    QPageSetupDialog dlg(&printer, parent);
    return dlg.exec() == QDialog::Accepted;
}

// Restores the cursor however the job ends.
struct TBusyCursor {
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

// The file a job writes itself (a PDF), empty for a printer.
QString printFileOf(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
}

// Why a file cannot be written where the user chose: the folder, or what
// stands in the file's place (nothing of it is changed).
QString whyNotWritable(const QString& fileName)
{
    if (!QFileInfo(fileWrittenFor(fileName)).absoluteDir().exists())
        return QStringLiteral("The folder does not exist.");
    return whyFileCannotBeWritten(fileName);
}

// The PDF writer does not report a failed write (a full disk leaves a file
// cut short that no reader opens), so the job writes into a temporary file
// next to the chosen one, checks it is whole, and only then puts it in place.
// A job that fails leaves an older file of that name as it was.
class TPdfInPlace {
public:
    explicit TPdfInPlace(QPrinter& printer) : FPrinter(printer), FTarget(printFileOf(printer))
    {
        if (FTarget.isEmpty())
            return;
        const QFileInfo fi(FTarget);
        if (!fi.absoluteDir().exists())
            return;  // the job fails on the target itself and says why
        // Made with the permissions of any new file of the user; a file it
        // replaces keeps its own.
        FTemp = std::make_unique<TFileBeside>(FTarget);
        if (!FTemp->fileName().isEmpty())
            FPrinter.setOutputFileName(FTemp->fileName());
    }
    ~TPdfInPlace()
    {
        if (!FTarget.isEmpty())
            FPrinter.setOutputFileName(FTarget);
    }
    TPdfInPlace(const TPdfInPlace&) = delete;
    TPdfInPlace& operator=(const TPdfInPlace&) = delete;

    // After the job: checks the written file and moves it into place. Empty
    // when the file stands whole under the chosen name, else why not.
    QString finish(const TPrintJobResult& r)
    {
        if (FTarget.isEmpty() || !r.Error.isEmpty() || !FTemp || FTemp->fileName().isEmpty() ||
            FPrinter.outputFileName() != FTemp->fileName())
            return QString();  // nothing of ours to check: the plain report holds
        QString why = checkWrittenPdf(FTemp->fileName());
        if (why.isEmpty())
            FTemp->replaceTarget(&why);
        return why;
    }

private:
    QPrinter& FPrinter;
    QString FTarget;
    std::unique_ptr<TFileBeside> FTemp;
};

// After the sheets: a PDF file is confirmed with its name, or its failure is
// told; a printer's failure is told as the printer gave it. `written` is why
// the written file was found wanting (empty when it was not).
void reportPrintResult(QWidget* w, const TfrmPreview& pv, const QPrinter& printer, const TPrintJobResult& r,
                       const QString& writtenFault)
{
    const QString file = printFileOf(printer);
    if (file.isEmpty()) {
        if (!r.Error.isEmpty())
            TPrompts::messageDlg(r.Error, TMsgDlgType::Error, mbOK, w);
        return;
    }
    if (!writtenFault.isEmpty()) {
        TPrompts::messageDlg(trOr(pv, "PrintToPDFFailed", "The PDF file could not be written:") + QLatin1Char('\r') +
                                 QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()) + QLatin1Char('\r') +
                                 writtenFault,
                             TMsgDlgType::Error, mbOK, w);
        return;
    }
    const QFileInfo written(file);
    if (r.Error.isEmpty() && written.isFile() && written.size() > 0) {
        TPrompts::messageDlg(trOr(pv, "PrintedToPDF", "Printed to the PDF file:") + QLatin1Char('\r') +
                                 QDir::toNativeSeparators(written.absoluteFilePath()),
                             TMsgDlgType::Information, mbOK, w);
        return;
    }
    QString reason = r.Error.isEmpty() ? QStringLiteral("The file is missing or empty after printing.") : r.Error;
    const QString why = whyNotWritable(file);
    if (!why.isEmpty())
        reason = why;
    TPrompts::messageDlg(trOr(pv, "PrintToPDFFailed", "The PDF file could not be written:") + QLatin1Char('\r') +
                             QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()) + QLatin1Char('\r') + reason,
                         TMsgDlgType::Error, mbOK, w);
}

}  // namespace

bool takeOverPrintFileCheck(QPrintDialog& dialog, std::function<bool(const QString& typed)> accepted)
{
    auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!box)
        return false;
    // The dialog's OK runs its own checks (the file question among them)
    // before it accepts; they are let go for a file, and kept for a printer.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (!QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
            continue;
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog,
                         [&dialog, box, accepted = std::move(accepted)] {
                             if (!box->isEnabled())
                                 QMetaObject::invokeMethod(&dialog, "_q_checkFields");
                             else if (accepted(box->text()))
                                 dialog.accept();
                         });
        return true;
    }
    return false;
}

bool pdfFileAccepted(const QString& fileName, QWidget* parent,
                     const std::function<QString(const char* key, const char* english)>& tr)
{
    const QString why = whyFileCannotBeWritten(fileName);
    // A missing folder fails the print as any failed write does, and is told then.
    if (!why.isEmpty() && QFileInfo(fileWrittenFor(fileName)).absoluteDir().exists()) {
        TPrompts::messageDlg(tr("PrintToPDFFailed", "The PDF file could not be written:") + QLatin1Char('\r') +
                                 QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()) + QLatin1Char('\r') +
                                 why,
                             TMsgDlgType::Error, mbOK, parent);
        return false;
    }
    return TPrompts::confirmReplace(fileName, parent);
}

TPrintHooks& printHooks()
{
    static TPrintHooks hooks;
    return hooks;
}

TfrmPreview* createPrintPreview(TPanelHost& window, const TPreviewLink& link)
{
    if (TfrmPreview* existing = printPreviewOf(window))
        return existing;
    auto* pv = new TfrmPreview(window.hostWidget());
    pv->onProjectChanged = link.setProjectChanged;
    pv->translate = link.translate;
    pv->pageSetupExec = [pv](QPrinter& printer) { return platformPageSetup(printer, pv); };
    pv->setPaintEvent(paintEventOf(link.paintContext));
    return pv;
}

TfrmPreview* printPreviewOf(TPanelHost& window)
{
    return findNamedControl<TfrmPreview>(window.hostWidget(), QStringLiteral("frmPreview"));
}

QString proposedPdfFileName(const QString& projectFile, const QString& folder)
{
    const QString name = projectFile.isEmpty() ? QString() : QFileInfo(projectFile).completeBaseName();
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("print") : name) + QStringLiteral(".pdf"));
}

void runPrintCommand(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    TfrmPreview* pv = host ? printPreviewOf(*host) : nullptr;
    if (!pv)
        return;
    QWidget* w = host->hostWidget();
    try {
        if (editor.state().PathList().shapes().empty()) {
            TPrompts::messageDlg(tr(*pv, "Nothing2Print"), TMsgDlgType::Error, mbOK, w);
            return;
        }
        TPrompts::messageDlg(tr(*pv, "MSPrint2PDF"), TMsgDlgType::Information, mbOK, w);
        editor.switchToSelectTool();

        QPrinter& printer = pv->printer();
        printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        // Printing to a file proposes it as the other file dialogs do: beside
        // the open project and named after it. A real printer chosen keeps
        // its own output.
        if (printer.outputFormat() == QPrinter::PdfFormat)
            printer.setOutputFileName(proposedPdfFileName(host->projectFileName(),
                                                          host->fileDialogFolder(QStringLiteral("Export"))));
        // The file printed to ends with ".pdf" whatever name was typed; the
        // one question is the program's own, about that file. No (or a name
        // where nothing can be written) goes back to the dialog with it.
        auto finalName = [](const QString& typed) {
            return withOwnExtension(typed, QStringLiteral("PDF|*.pdf"), QStringLiteral("pdf"));
        };
        auto text = [pv](const char* key, const char* english) { return trOr(*pv, key, english); };
        for (;;) {
            bool ok = false;
            bool checked = false;
            if (printHooks().printDialog) {
                ok = printHooks().printDialog(printer);
            } else {
                QPrintDialog dlg(&printer, w);
                checked = takeOverPrintFileCheck(
                    dlg, [&](const QString& typed) { return pdfFileAccepted(finalName(typed), &dlg, text); });
                ok = dlg.exec() == QDialog::Accepted;
            }
            if (!ok)
                return;
            if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
                break;
            const QString final = finalName(printer.outputFileName());
            printer.setOutputFileName(final);
            if (checked || pdfFileAccepted(final, w, text))
                break;
        }
        // A PDF file is always there; any other printer must be a real one.
        if (!printer.isValid() && printer.outputFormat() != QPrinter::PdfFormat) {
            TPrompts::messageDlg(tr(*pv, "NoPrinter"), TMsgDlgType::Error, mbOK, w);
            return;
        }
        if (!platformPageSetup(printer, w))
            return;
        pv->applyPageSetup();
        QCoreApplication::processEvents();
        if (auto* timerPrint = findNamedControl<QTimer>(w, QStringLiteral("timerPrint")))
            timerPrint->start();
    } catch (const std::exception& e) {
        TPrompts::messageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error, mbOK, w);
    }
}

void runPrintJob(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    TfrmPreview* pv = host ? printPreviewOf(*host) : nullptr;
    if (!pv)
        return;
    QWidget* w = host->hostWidget();
    QCoreApplication::processEvents();
    TShapeList& doc = editor.state().PathList();
    THW_Options* options = host->documentOpen() ? &editor.options() : nullptr;
    try {
        if (doc.shapes().empty()) {
            TPrompts::messageDlg(tr(*pv, "Nothing2Print"), TMsgDlgType::Error, mbOK, w);
            return;
        }
        pv->FProject = &doc;
        QPrinter& printer = pv->printer();
        printer.setFullPage(true);
        printer.setResolution(300);
        pv->FDPIxy = TPointF(float(printer.resolution()), float(printer.resolution()));
        host->translateForm(pv);
        host->setPrintAreaAvailable(true);
        pv->FBoundary = printBoundary(THWState::calcBoundaryOfPaths(doc.shapes()));
        const TPointF calibration = options ? options->PrintCalibration() : TPointF(100.0f, 100.0f);
        pv->FCalibrationRatio = printCalibrationScale(pv->FSetup.PageWidth, pv->FSetup.PageHeight, calibration);
        if (options) {
            const QSignalBlocker a(pv->chkPrintInColor), b(pv->chkPreview_RulerInside);
            pv->chkPrintInColor->setChecked(options->PrintInColor());
            pv->chkPreview_RulerInside->setChecked(options->PrintRulerInside());
        }
        pv->pbPreviewResize();
        pv->pnlConsole2->setEnabled(true);

        const int result = printHooks().preview ? printHooks().preview(*pv) : pv->exec();
        if (options) {
            options->setPrintInColor(pv->chkPrintInColor->isChecked());
            options->setPrintRulerInside(pv->chkPreview_RulerInside->isChecked());
        }
        if (result == kPreviewPrint) {
            if (markedPageCount(doc) == 0) {
                TPrompts::messageDlg(tr(*pv, "Nothing2Print"), TMsgDlgType::Error, mbOK, w);
            } else {
                TPrintJobResult r;
                QString writtenFault;
                {
                    TPdfInPlace pdf(printer);
                    TBusyCursor busy;
                    TPrintPaintEvent paint = pv->FPaintEvent;
                    const TPrintPaintSettings look = pv->paintSettings();
                    r = printDocumentSheets(printer, doc, pv->jobSettings(),
                                            [&](QPainter& p, int width, int height, const TViewTransform& view,
                                                float factor) {
                                                if (paint)
                                                    paint(p, width, height, view, factor, look, false);
                                            });
                    writtenFault = pdf.finish(r);
                }
                reportPrintResult(w, *pv, printer, r, writtenFault);
            }
        }
    } catch (const std::exception& e) {
        TPrompts::messageDlg(QString::fromUtf8(e.what()), TMsgDlgType::Error, mbOK, w);
    } catch (...) {
        TPrompts::messageDlg(QStringLiteral("The print job failed."), TMsgDlgType::Error, mbOK, w);
    }
    editor.repaintDrawingArea();
}
