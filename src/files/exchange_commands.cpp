#include "files/exchange_commands.h"

#include "ui/named_controls.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "canvas/canvas_state.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "canvas/rotate_scale.h"
#include "files/frm_svg_export_options.h"
#include "files/svg_export.h"
#include "files/svg_import.h"
#include "model/line_palette.h"
#include "model/bounded_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/intersections_in_order.h"
#include "model/length_format.h"
#include "model/number_format.h"
#include "model/shape_list.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QWidget>
#include <cmath>
#include <limits>

namespace {

// The window behind the editor (null for an editor without one).
TPanelHost* windowOf(TEditor& editor)
{
    return panelHostOf(editor);
}

// The parent of the prompts: the window, or none.
QWidget* widgetOf(TPanelHost* host)
{
    return host ? host->hostWidget() : nullptr;
}

QString tr(TEditor& editor, const char* key, const char* english)
{
    const QString k = QLatin1String(key);
    const QString t = editor.translate(k);
    return t.isEmpty() || t == k ? QString::fromUtf8(english) : t;
}

void exportCommand(TEditor& editor, bool dxf)
{
    TPanelHost* w = windowOf(editor);
    const QString format = dxf ? QStringLiteral("DXF") : QStringLiteral("SVG");
    const QString ext = dxf ? QStringLiteral("dxf") : QStringLiteral("svg");
    const TShapeList& doc = editor.state().PathList();
    if (doc.shapes().empty()) {
        TPrompts::messageDlg(tr(editor, "NothingToExport", "There is nothing to export."), TMsgDlgType::Error, mbOK,
                             widgetOf(w));
        return;
    }
    TExportOptions opt;
    TfrmSVGExportOptions* dlg =
        w ? findNamedControl<TfrmSVGExportOptions>(w->hostWidget(), QStringLiteral("frmSVGExportOptions")) : nullptr;
    if (dlg) {
        dlg->prepareFor(dxf, editor.options());
        if (w)
            w->translateForm(dlg);
        if (dlg->runModal() != 1)
            return;
        dlg->storeInto(editor.options());
        dlg->fillExportOptions(opt);
    } else {
        const THW_Options& o = editor.options();
        opt.holesAsDots = o.SVG_as_dots();
        opt.dotRadius = o.SVGDotRadius();
        opt.withText = o.SVG_with_text_shapes();
        opt.withTemplates = o.SVG_with_templates();
        opt.dxfInvertY = o.DXFExportInvertY();
        opt.useDxfR14 = o.UseDXFR14();
    }
    opt.showDimensionShapes = editor.canvas().FShowDimensionShapes;
    opt.stitchingHoleColor = editor.canvas().Scheme.FColor_StitchingHole;

    // The project's name is proposed in the folder the dialog opens in.
    QString dir = w ? w->fileDialogFolder(QStringLiteral("Export")) : QString();
    // The name shows its extension, whatever dots the project's name holds.
    if (w && !w->projectFileName().isEmpty())
        dir = QDir(dir).filePath(QFileInfo(w->projectFileName()).completeBaseName() + QLatin1Char('.') + ext);
    const QString fileName = TPrompts::saveFileName(widgetOf(w), format + QStringLiteral(" Export"), dir,
                                                    format + QStringLiteral(" Format|*.") + ext, ext);
    if (fileName.isEmpty())
        return;
    if (w)
        w->rememberFileDialogFolder(QStringLiteral("Export"), fileName);
    editor.setBusy(true);
    QString error;
    const int count = exportAsSvgOrDxf(doc, &editor.palette(), opt, dxf ? TExportFormat::DXF : TExportFormat::SVG,
                                       fileName, &error);
    editor.setBusy(false);
    if (count == 0) {
        TPrompts::messageDlg(tr(editor, "NothingToExport", "There is nothing to export."), TMsgDlgType::Error, mbOK,
                             widgetOf(w));
        return;
    }
    if (!error.isEmpty()) {
        TPrompts::messageDlg(tr(editor, "ExportFailed", "The file could not be written:") + QLatin1Char('\r') +
                                 QDir::toNativeSeparators(fileName) + QLatin1Char('\r') + error,
                             TMsgDlgType::Error, mbOK, widgetOf(w));
        return;
    }
    editor.repaintDrawingArea();
    const QString done = dxf ? tr(editor, "ExportedAsDXF", "Exported as DXF format:")
                             : tr(editor, "ExportedAsSVG", "Exported as SVG format:");
    TPrompts::messageDlg(done + QLatin1Char('\r') + QFileInfo(fileName).absoluteFilePath(), TMsgDlgType::Information,
                         mbOK, widgetOf(w));
}

QString trKey(TEditor& editor, const QString& key, const QString& english)
{
    const QString t = editor.translate(key);
    return t.isEmpty() || t == key ? english : t;
}

// One line per kind of thing left out: what, and how many times.
QString skippedLines(TEditor& editor, const std::vector<TSvgSkipped>& skipped)
{
    QString lines;
    for (const TSvgSkipped& s : skipped) {
        // A kind with a name in it ("<use> elements, ...") gets the name put
        // into the translated text.
        QString what = s.text;
        const QString t = editor.translate(s.key);
        if (!t.isEmpty() && t != s.key)
            what = s.detail.isEmpty() || !t.contains(QLatin1String("%1")) ? t : t.arg(s.detail);
        lines += QLatin1Char('\r') + QStringLiteral("- ") + what + QStringLiteral(": ") +
                 (s.count == 1 ? tr(editor, "SVGSkippedOnce", "once")
                               : tr(editor, "SVGSkippedTimes", "%1 times").arg(s.count));
        if (!s.example.isEmpty())
            lines += QStringLiteral(" (") + tr(editor, "SVGSkippedFirst", "the first: ") + s.example +
                     QLatin1Char(')');
    }
    return lines;
}

void importFailed(TEditor& editor, const QString& fileName, const QString& key, const QString& english,
                  const std::vector<TSvgSkipped>& skipped = {})
{
    QString text = tr(editor, "SVGImportFailed", "The SVG file cannot be imported:") + QLatin1Char('\r') +
                   QDir::toNativeSeparators(fileName) + QLatin1Char('\r') + trKey(editor, key, english);
    if (!skipped.empty())
        text += QLatin1Char('\r') + tr(editor, "SVGImportSkipped", "Left out of the file:") +
                skippedLines(editor, skipped);
    TPrompts::messageDlg(text, TMsgDlgType::Error, mbOK, widgetOf(windowOf(editor)));
}

bool finiteAfterScale(const TRectF& b, double s)
{
    for (double v : {double(b.Left), double(b.Top), double(b.Right), double(b.Bottom)}) {
        const double r = v * s;
        if (!std::isfinite(r) || std::fabs(r) > double(std::numeric_limits<float>::max()) ||
            !std::isfinite(float(r)))
            return false;
    }
    return std::isfinite(s);
}

} // namespace

bool importSvg(TEditor& editor, const QString& fileName, bool split)
{
    THWState& state = editor.state();
    const int lastId = state.FLastID;
    // Only a regular file of a sane size is read: a pipe or a device would
    // hold the window for ever.
    TBoundedRead in = readRegularFile(fileName, kMaxSvgFileBytes);
    if (!in.ok()) {
        importFailed(editor, fileName, QStringLiteral("SVGImportUnreadable"), in.error);
        return false;
    }
    QBuffer file(&in.bytes);
    file.open(QIODevice::ReadOnly);
    TSvgImportEnv env;
    env.state = &state;
    env.palletIndex = editor.getSelectedPalletIndex();
    const QString font = editor.textOf(QStringLiteral("cmbFontNames"));
    if (!font.isEmpty())
        env.fontFamily = font;
    editor.setBusy(true);
    TSvgReadResult read = readSvgShapes(file, split, env);
    editor.setBusy(false);
    if (!read.ok()) {
        state.FLastID = lastId;
        importFailed(editor, fileName, read.errorKey, read.errorText, read.skipped);
        return false;
    }
    std::vector<THW_Path*> raw;
    raw.reserve(read.shapes.size());
    for (const auto& s : read.shapes)
        raw.push_back(s.get());
    // Measured over what the shapes draw, so that the width typed is the
    // width the drawing gets.
    const TRectF box = outlineBoundsOfShapes(raw);
    const double W = double(box.Right) - box.Left;
    double scale = 1.0;
    // A drawing without width keeps its size: no factor can be taken from it.
    if (W > 0 && std::isfinite(W)) {
        // Shown as the length boxes show millimetres; the answer is read in millimetres.
        const QString preset = formatMm(W, editor.options().LengthFormatSettings().MmDecimalDigits, false);
        for (;;) {
            QString value = preset;
            if (!TPrompts::inputQuery(tr(editor, "asksize", "Import Size"),
                                      tr(editor, "asksizebody", "Specify the width of the SVG import in mm"), value,
                                      widgetOf(windowOf(editor)))) {
                state.FLastID = lastId;
                return false;
            }
            // The width as offered keeps the drawing's own size, not its rounded text.
            if (value.trimmed() == preset)
                break;
            const double wanted = firstNumberInText(value);
            if (wanted > 0 && std::isfinite(wanted) && finiteAfterScale(box, wanted / W)) {
                scale = wanted / W;
                break;
            }
        }
    }
    editor.setBusy(true);
    if (scale != 1.0) {
        TRotateScaleEnv rs;
        scaleShapes(state, rs, raw, scale, scale, false);
        // The meeting points are taken below, once the shapes are in the document.
        std::vector<const THW_Path*> gone(raw.begin(), raw.end());
        state.Intersections().removeOf(gone);
    }
    removeDuplicateShapes(read.shapes);
    TShapeList& doc = state.PathList();
    std::vector<THW_Path*> added;
    added.reserve(read.shapes.size());
    for (auto& s : read.shapes) {
        s->setSelected(true);
        added.push_back(s.get());
        doc.add(std::move(s), state.FActiveLayer);
    }
    // Each new shape meets the document and the new shapes before it, as
    // adding them one by one would (same points, same order), in one pass.
    if (split)
        addIntersectionsOfAdded(doc, state.Intersections(), added);
    editor.setBusy(false);
    if (TPanelHost* w = windowOf(editor))
        w->actResetViewExecute();
    editor.repaintDrawingArea();
    editor.pushUndoSnapshot();
    editor.refreshSelectionInfo();
    if (!read.skipped.empty())
        TPrompts::messageDlg(
            tr(editor, "SVGImportSkippedDone", "The SVG file was imported, but parts of it were left out:") +
                QLatin1Char('\r') + QDir::toNativeSeparators(fileName) + skippedLines(editor, read.skipped),
            TMsgDlgType::Warning, mbOK, widgetOf(windowOf(editor)));
    return true;
}

void actExportAsSVGExecute(TEditor& editor)
{
    exportCommand(editor, false);
}

void actExportAsDXFExecute(TEditor& editor)
{
    exportCommand(editor, true);
}

namespace {

// The way to a PDF file on this platform, in the words of the menus and of
// the print dialog the user is about to see.
QString pdfExportWay(TEditor& editor)
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return tr(editor, "NoPDFExport",
              "A PDF is made with the Print command: choose a PDF printer (such as the system's "
              "PDF printer) in the print dialog.");
#else
    // Qt's own print dialog offers a printer that writes a PDF file. The
    // menu captions lose their access keys ("ファイル(&F)", "&File").
    const auto caption = [&editor](const char* key, const char* english) {
        static const QRegularExpression accessKey(QStringLiteral("\\(&[^)]\\)|&(?=.)"));
        return QString(tr(editor, key, english)).remove(accessKey).trimmed();
    };
    return tr(editor, "NoPDFExportPrintToFile",
              "A PDF is made by printing: choose %1 > %2, then the printer \"%3\".")
        .arg(caption("miFile", "&File"), caption("actPrint", "Print"),
             QCoreApplication::translate("QPrintDialog", "Print to File (PDF)"));
#endif
}

}  // namespace

void actExportAsPDFExecute(TEditor& editor)
{
    TPanelHost* w = windowOf(editor);
    TPrompts::messageDlg(pdfExportWay(editor), TMsgDlgType::Error, mbOK, widgetOf(w));
    if (w)
        w->printDrawing();
}

void actImportSVGExecute(TEditor& editor)
{
    TPanelHost* w = windowOf(editor);
    const QString fileName =
        TPrompts::openFileName(widgetOf(w), tr(editor, "actImportSVG", "Import SVG File"),
                               w ? w->fileDialogFolder(QStringLiteral("ImportSVG")) : QString(),
                               QStringLiteral("SVG File|*.SVG;*.svg"));
    if (fileName.isEmpty())
        return;
    if (w)
        w->rememberFileDialogFolder(QStringLiteral("ImportSVG"), fileName);
    editor.deselectAll();
    const TModalResult r = TPrompts::messageDlg(
        tr(editor, "ImportSVGAsIs", "Do you want to disassemble SVG object into shapes after import?"),
        TMsgDlgType::Confirmation, mbYes | mbNo, widgetOf(w));
    importSvg(editor, fileName, r == mrYes);
}

void registerExchangeCommands()
{
    registerCommand(QStringLiteral("actExportAsSVG"), actExportAsSVGExecute);
    registerCommand(QStringLiteral("actExportAsDXF"), actExportAsDXFExecute);
    registerCommand(QStringLiteral("actExportAsPDF"), actExportAsPDFExecute);
    registerCommand(QStringLiteral("actImportSVG"), actImportSVGExecute);
}
