/*
 * Turns the marked pages of a document into the sheets of one print job, and separately judges
 * whether a PDF file just written is whole. The job walks the pages in order under a single
 * painter; each sheet gets its own millimetre-to-pixel view from the page rectangle, the
 * resolution and the calibration, and the drawing, blank margins, cut marks and rulers are laid
 * over one another in that order. The file check goes from cheap to costly: presence, size, end
 * mark, then a flush to the disk. When the file is empty or cut short it also probes the disk for
 * a reason.
 */
#include "files/print_job.h"

#include "canvas/draw_helpers.h"
#include "model/shape_list.h"

#include "model/save_file.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Maps both ends of each line from millimetres to device pixels. Colour, dash and thickness come
// from the canvas, so callers set them first.
void strokeLines(TCanvas& canvas, const TViewTransform& view, const std::vector<TLineMM>& lines)
{
    for (const TLineMM& l : lines)
        canvas.drawLine(view.realToScreenPt(l.A), view.realToScreenPt(l.B), 1.0f);
}

// What the system says when the file takes more bytes at its end (a full
// disk: "No space left on device"); empty when it takes them. The bytes
// written go again at once.
QString whyNoMoreRoom(const QString& path)
{
#ifdef Q_OS_UNIX
    // Without O_CREAT a missing path is not created; it ends as "no reason known", the same empty
    // answer as a file that takes the bytes.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return QString();
    // The length is taken before the probe is written, since ftruncate needs it to cut the added
    // 64 KiB off again.
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const QByteArray probe(64 * 1024, '\0');
    int err = 0;
    const bool took = writeAllToDescriptor(fd, probe.constData(), probe.size(), &err);
    if (size >= 0 && ::ftruncate(fd, size) != 0) {
        // The file is dropped after a failed print whatever it holds.
    }
    ::close(fd);
    return took ? QString() : systemErrorText(err);
#else
    Q_UNUSED(path);
    return QString();
#endif
}

}  // namespace

QString checkWrittenPdf(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return QStringLiteral("The file is missing after printing.");
    if (!f.open(QIODevice::ReadWrite))
        return f.errorString();
    const qint64 size = f.size();
    if (size <= 0) {
        // Nothing reached the file: the disk says why (a full disk, as a
        // file cut short names it).
        QString why = QStringLiteral("The file is empty after printing.");
        if (const QString room = whyNoMoreRoom(path); !room.isEmpty())
            why += QLatin1Char(' ') + room + QLatin1Char('.');
        return why;
    }
    // A whole PDF file ends with its end-of-file mark (and at most a line
    // break or two after it).
    const qint64 tail = std::min<qint64>(size, 1024);
    // A file of 5000 bytes is read from 3976 on, one of 300 bytes from 0. The mark is searched for
    // anywhere in that tail, so line breaks after it do no harm.
    if (!f.seek(size - tail))
        return f.errorString();
    const QByteArray end = f.read(tail);
    if (!end.contains("%%EOF")) {
        QString why = QStringLiteral("The file was cut off at %1 bytes while it was written.")
                          .arg(size);
        QString room = whyNoMoreRoom(path);
        const QStorageInfo disk(QFileInfo(path).absolutePath());
        // The 64 KiB probe can succeed on a nearly full disk: with 500 KB free it finds nothing,
        // yet the disk is still named as full because less than 1 MiB is left.
        if (room.isEmpty() && disk.isValid() && disk.bytesAvailable() < 1024 * 1024)
            room = systemErrorText(ENOSPC);
        if (!room.isEmpty())
            why += QLatin1Char(' ') + room + QLatin1Char('.');
        return why;
    }
#ifdef Q_OS_UNIX
    // Space a file system finds short only when the data reach the disk.
    if (::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS)
        return systemErrorText(errno);
#endif
    return QString();
}

int markedPageCount(const TShapeList& doc)
{
    int n = 0;
    for (bool b : doc.PrintTarget())
        n += b ? 1 : 0;
    return n;
}

TRectF jobPageRect(const TShapeList& doc, int page, const TPrintJobSettings& settings)
{
    return printPageRect(settings.BoundaryTopLeft, doc.PrintOffset()[size_t(page)], settings.Setup,
                         settings.CalibrationRatio);
}

void drawPageCutMarks(TCanvas& canvas, const TViewTransform& view, const TRectF& page, float overlap)
{
    canvas.StrokeColor = 0xFFFF0000u;
    canvas.Dash = TStrokeDash::Solid;
    strokeLines(canvas, view, cutMarkLines(page, overlap));
    canvas.StrokeColor = 0xFF000000u;
}

void printScaleRuler(TCanvas& canvas, const TViewTransform& view, const TRectF& page, int position, bool inside,
                     float lineFactor)
{
    canvas.setStroke(0xFF000000u, 3.0f * lineFactor, TStrokeDash::Solid);
    strokeLines(canvas, view, rulerLines(page, position, inside));
}

void paintSheet(QPainter& painter, int width, int height, TPointF dotsPerInch, const TShapeList& doc, int page,
                const TPrintJobSettings& settings, const TSheetPaint& paint)
{
    // The page number also indexes the document's print offsets and ruler positions, with no range
    // check here.
    const TRectF rect = jobPageRect(doc, page, settings);
    const TViewTransform view =
        sheetViewTransform(dotsPerInch, settings.CalibrationRatio, rect.TopLeft(), settings.Setup);
    // Painter state changed by the drawing callback must not leak into the margins, marks and
    // rulers painted afterwards.
    painter.save();
    if (paint)
        paint(painter, width, height, view, settings.LineFactor);
    painter.restore();

    TCanvas canvas(painter, width, height);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setOpacity(1.0);
    // Tiling blanks the margins even when printing into them is on. The strips come after the
    // drawing because they work by covering what spilled over.
    if (settings.TilePrint || !settings.PrintIntoMargin) {
        canvas.FillColor = 0xFFFFFFFFu;
        // Pixels per millimetre without the calibration factor, unlike the view: at 300 dots per
        // inch it is about 11.81, so 15 mm become some 177 pixels.
        const TPointF paperScale(double(dotsPerInch.x) / 25.4, double(dotsPerInch.y) / 25.4);
        for (const TRectF& strip : marginStrips(width, height, paperScale, settings.Setup))
            canvas.fillRect(strip, 1.0f);
    }
    if (settings.TilePrint) {
        canvas.Thickness = 2.0f * settings.LineFactor;
        drawPageCutMarks(canvas, view, rect, settings.Overlap);
    }
    printScaleRuler(canvas, view, rect, doc.PrintScalePos()[size_t(page)], settings.RulerInside,
                    settings.LineFactor);
}

TPrintJobResult printDocumentSheets(QPrinter& printer, const TShapeList& doc, const TPrintJobSettings& settings,
                                    const TSheetPaint& paint)
{
    TPrintJobResult result;
    // Returns zero sheets with an empty error, so an empty error alone does not prove that
    // anything was printed.
    if (markedPageCount(doc) == 0)
        return result;
    // Both settings must stand before the painter begins on the printer.
    printer.setFullPage(true);
    printer.setResolution(300);
    QPainter painter;
    if (!painter.begin(&printer)) {
        result.Error = QStringLiteral("The printer could not start the document.");
        return result;
    }
    const TPointF dpi(double(printer.resolution()), double(printer.resolution()));
    const int n = doc.printPageCount();
    for (int i = 0; i < n; ++i) {
        if (!doc.PrintTarget()[size_t(i)])
            continue;
        // Beginning the painter already opens the first sheet, so pages 0, 2 and 5 need just two
        // new ones. If one fails, the count keeps the sheets painted so far and the document is
        // still ended below.
        if (result.Sheets > 0 && !printer.newPage()) {
            result.Error = QStringLiteral("The printer could not start a new sheet.");
            break;
        }
        ++result.Sheets;
        paintSheet(painter, printer.width(), printer.height(), dpi, doc, i, settings, paint);
    }
    painter.end();
    return result;
}
