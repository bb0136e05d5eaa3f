/*
 * Shows the drawing with the print pages laid over it, and lets the user move, add, remove and
 * switch off pages, place their rulers and choose print settings. applyPageSetup turns the
 * printer's paper and margins into FSetup; pbPreviewResize then derives the view from FSetup and
 * FBoundary and renders the drawing into FCache. Painting copies that image and draws the pages on
 * top, so moving a page needs no new rendering, while a setting that alters the drawing must go
 * through pbPreviewResize. The pages live in FProject, where the mouse and button handlers edit
 * them directly and report it through changed(). The dialog itself prints nothing: it ends with a
 * result code, and jobSettings gathers what a print run needs.
 */
#include "files/frm_preview.h"

#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/window_placement.h"
#include "ui/wrap_row_layout.h"
#include "canvas/draw_helpers.h"
#include "model/shape_list.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

template <class T>
T* named(T* w, const char* name)
{
    // Hands the widget back with its own type, so that creating, naming and assigning fit into one
    // expression.
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QCheckBox* check(QWidget* parent, const char* name, const char* text, bool on)
{
    auto* c = named(new QCheckBox(QString::fromUtf8(text), parent), name);
    // Set before buildControls connects any signal, so the starting state triggers no handler.
    c->setChecked(on);
    return c;
}

QPushButton* button(QWidget* parent, const char* name, const char* text)
{
    auto* b = named(new QPushButton(QString::fromUtf8(text), parent), name);
    // Push buttons in a QDialog are auto-default: Return pressed in a number box could otherwise
    // click one, and Print would close the dialog with its print result.
    b->setAutoDefault(false);
    return b;
}

TNumberBox* numberBox(QWidget* parent, const char* name, int digits, double lo, double hi, double step, double value)
{
    auto* nb = named(new TNumberBox(parent), name);
    nb->setDecimalDigits(digits);
    nb->setRange(lo, hi);
    nb->setHorzIncrement(step);
    nb->setVertIncrement(step);
    nb->setKillFocusByReturn(true);
    nb->setValue(value);
    nb->setMaximumWidth(70);
    return nb;
}

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    return named(new QLabel(QString::fromUtf8(text), parent), name);
}

}  // namespace

TfrmPreview::TfrmPreview(QWidget* parent) : QDialog(parent), FPrinter(std::make_unique<QPrinter>())
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    resize(1000, 720);
    buildControls();
    // Fitted into the screen (its frame too) and centred on the window each
    // time it opens, in the language it opens in.
    placeWhenShown(this, false);
}

// Defined here, where QPrinter is a complete type, as the unique_ptr needs that to delete it.
TfrmPreview::~TfrmPreview() = default;

// Creates every control with its starting value first and connects the signals last, so that
// building the dialog neither lays out nor renders anything.
void TfrmPreview::buildControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 4);

    // The two rows of settings wrap onto further rows where the window is
    // narrower than they are long (a small screen, a long language): the
    // preview never grows past the screen for its settings.
    pnlConsole = named(new QWidget(this), "pnlConsole");
    auto* row1 = new TWrapRowLayout(pnlConsole, 6, 2);
    row1->setContentsMargins(0, 0, 0, 0);
    btnExecutePrint = button(pnlConsole, "btnExecutePrint", "Print");
    btnClosePrintPreview = button(pnlConsole, "btnClosePrintPreview", "Close");
    chkPrintStitchingHoleAsDot = check(pnlConsole, "chkPrintStitchingHoleAsDot", "Print stitching holes as dots", false);
    auto* lblThick = label(pnlConsole, "lblPPV_LineThickness", "Thickness: x");
    nbPrintLineThickFactor = numberBox(pnlConsole, "nbPrintLineThickFactor", 1, 0.1, 10.0, 0.1, 1.0);
    btnPageSetup = button(pnlConsole, "btnPageSetup", "Page Settings");
    chkShowNotForPrintLines = check(pnlConsole, "chkShowNotForPrintLines", "Show shapes to be ignored at printing", true);
    chkPreview_RulerInside = check(pnlConsole, "chkPreview_RulerInside", "Print ruler inside", false);
    chkPrintIntoMergin = check(pnlConsole, "chkPrintIntoMergin", "Print shapes outside the print area", true);
    chkPrintSelectedShapesOnly = check(pnlConsole, "chkPrintSelectedShapesOnly", "Print selected shapes only", false);
    // A label stays on one row with its box.
    auto together = [](QWidget* a, QWidget* b) {
        auto* pair = new QHBoxLayout;
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(4);
        pair->addWidget(a);
        pair->addWidget(b);
        return pair;
    };
    for (QWidget* w : std::initializer_list<QWidget*>{btnExecutePrint, btnClosePrintPreview, chkPrintStitchingHoleAsDot})
        row1->addWidget(w);
    row1->addGroup(together(lblThick, nbPrintLineThickFactor));
    for (QWidget* w : std::initializer_list<QWidget*>{btnPageSetup, chkShowNotForPrintLines, chkPreview_RulerInside,
                                                      chkPrintIntoMergin, chkPrintSelectedShapesOnly})
        row1->addWidget(w);

    pnlConsole2 = named(new QWidget(this), "pnlConsole2");
    auto* row2 = new TWrapRowLayout(pnlConsole2, 6, 2);
    row2->setContentsMargins(0, 0, 0, 0);
    btnAddPage = button(pnlConsole2, "btnAddPage", "Page +");
    btnRemovePage = button(pnlConsole2, "btnRemovePage", "Page -");
    chkTilePrint = check(pnlConsole2, "chkTilePrint", "Tile Print", false);
    auto* lblTiles = label(pnlConsole2, "lblNumTilesX", "# of horizontal tiles:");
    nbPreview_TileX = numberBox(pnlConsole2, "nbPreview_TileX", 0, 1, 20, 1, 2);
    auto* lblOverlap = label(pnlConsole2, "lblTilesOverlap", "Overlap length (mm):");
    nbTileOverlapLen = numberBox(pnlConsole2, "nbTileOverlapLen", 1, 0, 20, 0.1, 10);
    chkPrintInColor = check(pnlConsole2, "chkPrintInColor", "Color Print", false);
    for (QWidget* w : std::initializer_list<QWidget*>{btnAddPage, btnRemovePage, chkTilePrint})
        row2->addWidget(w);
    row2->addGroup(together(lblTiles, nbPreview_TileX));
    row2->addGroup(together(lblOverlap, nbTileOverlapLen));
    row2->addWidget(chkPrintInColor);

    pbPreview = new TPaintBox(this, QStringLiteral("pbPreview"));
    pbPreview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto* status = named(new QWidget(this), "pnlPreviewStatus");
    auto* row3 = new QHBoxLayout(status);
    row3->setContentsMargins(0, 0, 0, 0);
    lblDPI = label(status, "lblDPI", "");
    lblActiveDPI = label(status, "lblActiveDPI", "");
    row3->addWidget(lblDPI);
    row3->addWidget(lblActiveDPI, 1);

    root->addWidget(pnlConsole);
    root->addWidget(pnlConsole2);
    // The stretch of 1 gives the preview all the height that the setting rows and the status line
    // leave over.
    root->addWidget(pbPreview, 1);
    root->addWidget(status);

    // Stays disabled until refreshRemoveButton finds a project with more than one page.
    btnRemovePage->setEnabled(false);

    connect(btnExecutePrint, &QPushButton::clicked, this, [this] { done(kPreviewPrint); });
    connect(btnClosePrintPreview, &QPushButton::clicked, this, [this] { done(kPreviewClose); });
    connect(btnPageSetup, &QPushButton::clicked, this, [this] { btnPageSetupClick(); });
    connect(btnAddPage, &QPushButton::clicked, this, [this] { btnAddPageClick(); });
    connect(btnRemovePage, &QPushButton::clicked, this, [this] { btnRemovePageClick(); });
    // The dots are part of the image in FCache, so a plain repaint would not show the change.
    connect(chkPrintStitchingHoleAsDot, &QCheckBox::toggled, this, [this] { pbPreviewResize(); });
    // These share one handler because tiling also decides whether chkPrintIntoMergin may be used;
    // the handler ends in a full new rendering.
    for (QCheckBox* c : {chkShowNotForPrintLines, chkPrintIntoMergin, chkPrintSelectedShapesOnly, chkTilePrint,
                         chkPrintInColor})
        connect(c, &QCheckBox::toggled, this, [this] { chkShowNotForPrintLinesChange(); });
    // The ruler option is no part of the cached drawing, so a repaint is enough; jobSettings reads
    // the box when it is called.
    connect(chkPreview_RulerInside, &QCheckBox::toggled, this, [this] { pbPreview->update(); });
    for (TNumberBox* nb : {nbPrintLineThickFactor, nbPreview_TileX, nbTileOverlapLen})
        connect(nb, &TNumberBox::changed, this, [this] { pbPreviewResize(); });

    pbPreview->onPaint = [this](TPaintBox*, QPainter& p) { pbPreviewPaint(p); };
    pbPreview->onResize = [this](TPaintBox*) { pbPreviewResize(); };
    pbPreview->onMouseDown = [this](TPaintBox*, QMouseEvent* e) { pbPreviewMouseDown(e); };
    pbPreview->onMouseMove = [this](TPaintBox*, QMouseEvent* e) { pbPreviewMouseMove(e); };
    pbPreview->onMouseUp = [this](TPaintBox*, QMouseEvent* e) { pbPreviewMouseUp(e); };
}

// ---- page setup ---------------------------------------------------------------------------------

void TfrmPreview::applyPageSetup()
{
    // Reads the printer's layout into FSetup, so the printer must already hold the wanted paper
    // and margins. The view and the tiles are not updated here; that takes a pbPreviewResize
    // afterwards.
    const QPageLayout layout = FPrinter->pageLayout();
    const QRectF paper = layout.fullRect(QPageLayout::Millimeter);
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    FSetup.PageWidth = float(paper.width());
    FSetup.PageHeight = float(paper.height());
    // Whole millimetres, the fraction dropped.
    FSetup.MarginLeft = int(std::max(0.0, m.left()));
    FSetup.MarginTop = int(std::max(0.0, m.top()));
    FSetup.MarginRight = int(std::max(0.0, m.right()));
    FSetup.MarginBottom = int(std::max(0.0, m.bottom()));
    // The printer follows the paper's shape.
    FPrinter->setPageOrientation(FSetup.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait);

    // Pixels per inch of printable area, the larger of the two axes: 190 x 277 mm in a box of 950
    // x 554 pixels gives max(127, 50.8) = 127. It is provisional, since pbPreviewResize replaces
    // it with the value of the real scale, but it must be positive or that method returns at once;
    // hence the 1.0 where there is no printable area.
    const double pw = FSetup.printableWidth() / 25.4, ph = FSetup.printableHeight() / 25.4;
    if (pw > 0 && ph > 0 && pbPreview)
        FDPI = float(std::max(pbPreview->width() / pw, pbPreview->height() / ph));
    else
        FDPI = 1.0f;

    // The first resolution of 300 dpi or more, else the last one offered.
    const QList<int> offered = FPrinter->supportedResolutions();
    // With 72, 150, 600 and 1200 on offer the loop stops at 600 with index 2; with only 72 and 150
    // it ends at 150 with index 1.
    int chosen = 300, index = 0;
    for (int i = 0; i < offered.size(); ++i) {
        chosen = offered[i];
        index = i;
        if (chosen >= 300)
            break;
    }
    // Only the resolution is overridden here; index keeps the place the loop found and is still
    // shown in the label.
    if (offered.isEmpty() || FPrinter->outputFormat() == QPrinter::PdfFormat)
        chosen = 300;
    FPrinter->setResolution(chosen);
    // Read back from the printer instead of taken from `chosen`, because Qt sets the nearest
    // resolution the printer can do.
    FDPIxy = TPointF(float(FPrinter->resolution()), float(FPrinter->resolution()));
    if (lblDPI)
        lblDPI->setText(QStringLiteral("DPI=%1").arg(double(FDPI), 0, 'f', 2));
    if (lblActiveDPI) {
        // Size of the whole paper in printer dots: 210 mm at 300 dpi is 210 / 25.4 * 300, shown as
        // 2480.
        const double px = FSetup.PageWidth / 25.4 * FDPIxy.x, py = FSetup.PageHeight / 25.4 * FDPIxy.y;
        lblActiveDPI->setText(QStringLiteral("Active DPI[%1 of %2]=%3, %4; Printer=[%5, %6]")
                                  .arg(index)
                                  .arg(std::max<qsizetype>(0, offered.size() - 1))
                                  .arg(double(FDPIxy.x), 0, 'f', 2)
                                  .arg(double(FDPIxy.y), 0, 'f', 2)
                                  .arg(qRound(px))
                                  .arg(qRound(py)));
    }
}

bool TfrmPreview::pageSetup()
{
    // The margins in FSetup go to the printer first, so that the dialog opens with them. After a
    // cancel FSetup stays as it was.
    FPrinter->setPageMargins(QMarginsF(FSetup.MarginLeft, FSetup.MarginTop, FSetup.MarginRight, FSetup.MarginBottom),
                             QPageLayout::Millimeter);
    bool ok = false;
    // A callback, when set, takes the place of Qt's dialog and must likewise leave its choices in
    // the printer passed to it, where applyPageSetup reads them.
    if (pageSetupExec) {
        ok = pageSetupExec(*FPrinter);
    } else {
        QPageSetupDialog dlg(FPrinter.get(), this);
        ok = dlg.exec() == QDialog::Accepted;
    }
    if (ok)
        applyPageSetup();
    return ok;
}

void TfrmPreview::btnPageSetupClick()
{
    // New paper or margins change the page size and the scale, so the view, the tiles and the
    // cached image are all worked out again.
    if (pageSetup())
        pbPreviewResize();
}

// ---- pages --------------------------------------------------------------------------------------

TPointF TfrmPreview::getOffsetRealPt(int pageIdx) const
{
    // Without a project or for an index out of range the result is the boundary's own corner, as
    // if the offset were zero.
    if (!FProject || pageIdx < 0 || pageIdx >= FProject->printPageCount())
        return FBoundary.TopLeft();
    // Page offsets are relative to the boundary's top left corner: with the boundary's left at 10
    // and an offset of 190 the page starts at 200.
    const TPointF o = FProject->PrintOffset()[size_t(pageIdx)];
    return TPointF(double(FBoundary.Left) + o.x, double(FBoundary.Top) + o.y);
}

TRectF TfrmPreview::getPrintPageRect(int pageIdx) const
{
    if (!FProject || pageIdx < 0 || pageIdx >= FProject->printPageCount())
        return TRectF();
    // Takes the same corner, setup and calibration ratio that jobSettings passes on; keep the two
    // in step, or the pages shown and the pages printed would differ.
    return printPageRect(FBoundary.TopLeft(), FProject->PrintOffset()[size_t(pageIdx)], FSetup, FCalibrationRatio);
}

TRectF TfrmPreview::pagePixelRect(int pageIdx) const
{
    // Depends on FView, so it holds only for the scale of the last successful pbPreviewResize.
    return FView.realToScreenRect(getPrintPageRect(pageIdx));
}

float TfrmPreview::getPrintThicknessFactor() const
{
    return float(nbPrintLineThickFactor->value());
}

int TfrmPreview::getNumTileX() const
{
    // Rounded to a whole number and at least 1, so that a layout always has a column.
    return std::max(1, int(std::lround(nbPreview_TileX->value())));
}

float TfrmPreview::tileOverlap() const
{
    return float(nbTileOverlapLen->value());
}

bool TfrmPreview::isTiling() const
{
    return chkTilePrint->isChecked();
}

void TfrmPreview::changed()
{
    // Callers report only after a real edit of the project's pages; the callback may be unset.
    if (onProjectChanged)
        onProjectChanged();
}

void TfrmPreview::resetTile()
{
    // With tiling off the offsets are left alone, so pages stay where the last tiling or dragging
    // put them.
    if (!FProject || !isTiling())
        return;
    // placeTiles works on the project's own offsets, and only a true result counts as a change.
    // This keeps a mere resize of the window from being reported as an edit.
    if (placeTiles(FProject->PrintOffset(), pageAreaSize(FSetup, FCalibrationRatio), tileOverlap(), getNumTileX()))
        changed();
}

void TfrmPreview::refreshRemoveButton()
{
    btnRemovePage->setEnabled(FProject && FProject->printPageCount() > 1);
}

TPrintPaintSettings TfrmPreview::paintSettings() const
{
    TPrintPaintSettings s;
    s.PrintSelectedShapesOnly = chkPrintSelectedShapesOnly->isChecked();
    s.PrintInColor = chkPrintInColor->isChecked();
    s.ShowNotForPrintLines = chkShowNotForPrintLines->isChecked();
    s.PrintStitchingHoleAsDot = chkPrintStitchingHoleAsDot->isChecked();
    s.TilePrint = chkTilePrint->isChecked();
    return s;
}

TPrintJobSettings TfrmPreview::jobSettings() const
{
    TPrintJobSettings s;
    s.Setup = FSetup;
    s.BoundaryTopLeft = FBoundary.TopLeft();
    s.CalibrationRatio = FCalibrationRatio;
    s.TilePrint = isTiling();
    s.PrintIntoMargin = chkPrintIntoMergin->isChecked();
    s.RulerInside = chkPreview_RulerInside->isChecked();
    s.Overlap = tileOverlap();
    s.LineFactor = getPrintThicknessFactor();
    return s;
}

// ---- layout and paint -----------------------------------------------------------------------------

void TfrmPreview::pbPreviewResize()
{
    // Does nothing before a project is set or while FDPI is not positive.
    if (!FProject || FDPI <= 0.0f)
        return;
    const float s = previewScale(FBoundary, FSetup, pbPreview->width(), pbPreview->height());
    // Written as a negated comparison so that NaN is caught too. The cache is dropped, and FView
    // keeps its former values.
    if (!(s > 0.0f) || !std::isfinite(s)) {
        FCache = QImage();
        pbPreview->update();
        return;
    }
    FView.FScale = TPointF(s, s);
    // Shifts the boundary's top left corner to pixel (0, 0): with its left at -20 and a scale of 2
    // the offset is 40, and -20 * 2 + 40 = 0.
    FView.FOffset = TPointF(-double(FBoundary.Left) * s, -double(FBoundary.Top) * s);
    // The scale is in pixels per millimetre and an inch has 25.4 mm, so a scale of 3 gives 76.2.
    FDPI = s * 25.4f;
    const TPointF area = pageAreaSize(FSetup, FCalibrationRatio);
    FPrintAreaRect = TRectF(0.0f, 0.0f, area.x * s, area.y * s);
    if (lblDPI)
        lblDPI->setText(QStringLiteral("DPI=%1").arg(double(FDPI), 0, 'f', 2));
    // Page size or overlap may have changed, so the tiles are placed again before the repaint
    // requested below.
    resetTile();

    // At least one pixel each way, because an image of zero size is null and cannot be painted on.
    FCache = QImage(std::max(1, pbPreview->width()), std::max(1, pbPreview->height()), QImage::Format_ARGB32_Premultiplied);
    FCache.fill(Qt::white);
    if (FPaintEvent) {
        QPainter p(&FCache);
        FPaintEvent(p, FCache.width(), FCache.height(), FView, getPrintThicknessFactor(), paintSettings(), true);
    }
    refreshRemoveButton();
    pbPreview->update();
}

void TfrmPreview::paintScale(TCanvas& canvas, int position, const TRectF& area)
{
    // Values outside 0 to 3 mean that the page has no ruler.
    if (position < 0 || position >= 4)
        return;
    // Each arm is a third of the page's shorter side, 100 pixels for a page of 300 x 420. The
    // starting values below are position 0, the bottom right corner; dx and dy point from the
    // corner into the page.
    const float m = std::min(area.Width() / 3.0f, area.Height() / 3.0f);
    float cx = area.Right, cy = area.Bottom, dx = -1, dy = -1;
    switch (position) {
    case 1: cx = area.Left; cy = area.Bottom; dx = 1; dy = -1; break;
    case 2: cx = area.Left; cy = area.Top; dx = 1; dy = 1; break;
    case 3: cx = area.Right; cy = area.Top; dx = -1; dy = 1; break;
    default: break;
    }
    canvas.setStroke(0xFFFF0000u, 2.0f, TStrokeDash::Solid);
    canvas.drawLine(TPointF(cx, cy), TPointF(cx + dx * m, cy), 1.0f);
    canvas.drawLine(TPointF(cx, cy), TPointF(cx, cy + dy * m), 1.0f);
    // Ten ticks at tenths of each arm, counted from its far end, pointing into the page.
    for (int k = 0; k < 10; ++k) {
        // With m = 100 the ticks stand 100, 90 and so on down to 10 pixels from the corner; the
        // corner itself gets none.
        const float t = m - m * float(k) / 10.0f;
        canvas.drawLine(TPointF(cx + dx * t, cy), TPointF(cx + dx * t, cy + dy * 8.0f), 1.0f);
        canvas.drawLine(TPointF(cx, cy + dy * t), TPointF(cx + dx * 8.0f, cy + dy * t), 1.0f);
    }
}

void TfrmPreview::pbPreviewPaint(QPainter& painter)
{
    if (!FProject)
        return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Stretched to the present size of the box, in case it differs from the size the cache was
    // rendered at.
    if (!FCache.isNull())
        painter.drawImage(QRectF(0, 0, pbPreview->width(), pbPreview->height()), FCache);
    if (!(FDPI > 0.0f))
        return;
    TCanvas canvas(painter, pbPreview->width(), pbPreview->height());
    canvas.setFontSize(40.0f);
    for (int i = 0; i < FProject->printPageCount(); ++i) {
        // Print target, offset and ruler position are parallel lists with one entry per page, so
        // one index serves all three. Pages to be printed are blue, the others red with a diagonal
        // line.
        const bool printed = FProject->PrintTarget()[size_t(i)];
        const TAlphaColor c = printed ? 0xFF0000FFu : 0xFFFF0000u;
        const TRectF r = pagePixelRect(i);
        canvas.setStroke(c, 1.0f, TStrokeDash::Solid);
        canvas.FillColor = c;
        canvas.fillRect(r, 0.2f);
        canvas.drawRect(r, 0.5f);
        paintScale(canvas, FProject->PrintScalePos()[size_t(i)], r);
        canvas.FillColor = c;
        canvas.fillText(r, QStringLiteral("#%1").arg(i + 1), 0.8f, Qt::AlignCenter);
        if (!printed) {
            // paintScale may have left its 2 pixel stroke behind, so the stroke is set again for
            // the diagonal.
            canvas.setStroke(c, 1.0f, TStrokeDash::Solid);
            canvas.drawLine(r.TopLeft(), r.BottomRight(), 0.5f);
        }
    }
    painter.setOpacity(1.0);
}

// ---- mouse ------------------------------------------------------------------------------------------

namespace {

TPointF eventPoint(const QMouseEvent* e)
{
    return TPointF(e->position().x(), e->position().y());
}

}  // namespace

void TfrmPreview::pbPreviewMouseDown(QMouseEvent* e)
{
    if (!FProject || !(FDPI > 0.0f))
        return;
    std::vector<TRectF> rects;
    // Collected in page order, so that the position found in the list is the page index; a
    // negative result means that no page was hit.
    for (int i = 0; i < FProject->printPageCount(); ++i)
        rects.push_back(pagePixelRect(i));
    const TPointF p = eventPoint(e);
    FDraggingPageIdx = pageAtPoint(rects, p);
    if (FDraggingPageIdx < 0)
        return;
    // The right button switches the page's printing on or off and starts no drag.
    if (e->button() == Qt::RightButton) {
        auto& targets = FProject->PrintTarget();
        targets[size_t(FDraggingPageIdx)] = !targets[size_t(FDraggingPageIdx)];
        changed();
        pbPreview->update();
        return;
    }
    // While tiling, the first page is the one that moves and the others are laid out after it.
    // FDraggingPageIdx still holds the page that was clicked, which the release needs for the
    // ruler.
    const int dragged = isTiling() ? 0 : FDraggingPageIdx;
    FOrgOffset = FProject->PrintOffset()[size_t(dragged)];
    FMouseDownPos = p;
    FIsMouseDown = true;
}

void TfrmPreview::pbPreviewMouseMove(QMouseEvent* e)
{
    if (!FIsMouseDown || !FProject || FDraggingPageIdx < 0 || !(FView.FScale.x > 0.0f))
        return;
    const int dragged = isTiling() ? 0 : FDraggingPageIdx;
    // The page count may have shrunk since the button went down.
    if (dragged >= FProject->printPageCount())
        return;
    const TPointF p = eventPoint(e);
    // Counted from the press and not from the previous move, so rounding errors do not add up.
    // With an offset of 10, a press at 100, the mouse at 130 and a scale of 2 the new offset is 10
    // + 30 / 2 = 25.
    const TPointF moved(double(FOrgOffset.x) + (double(p.x) - FMouseDownPos.x) / FView.FScale.x,
                        double(FOrgOffset.y) + (double(p.y) - FMouseDownPos.y) / FView.FScale.y);
    TPointF& offset = FProject->PrintOffset()[size_t(dragged)];
    if (!moved.exactlyEquals(offset)) {
        offset = moved;
        changed();
    }
    // While tiling this brings the other pages along with the first; otherwise it does nothing.
    resetTile();
    pbPreview->update();
}

void TfrmPreview::pbPreviewMouseUp(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    if (FIsMouseDown && FProject && FDraggingPageIdx >= 0 && FDraggingPageIdx < FProject->printPageCount()) {
        const TPointF p = eventPoint(e);
        // A release within one pixel of the press on both axes counts as a click and moves the
        // clicked page's ruler on to its next position.
        if (std::fabs(p.x - FMouseDownPos.x) <= 1.0f && std::fabs(p.y - FMouseDownPos.y) <= 1.0f) {
            auto& pos = FProject->PrintScalePos();
            const int next = nextRulerPosition(pos, FDraggingPageIdx);
            if (next != pos[size_t(FDraggingPageIdx)]) {
                pos[size_t(FDraggingPageIdx)] = next;
                changed();
            }
        }
    }
    // A left release ends the drag in every case, even when the project or the page is gone.
    FIsMouseDown = false;
    pbPreview->update();
}

// ---- buttons -------------------------------------------------------------------------------------------

void TfrmPreview::btnAddPageClick()
{
    if (!FProject)
        return;
    const TPointF area = pageAreaSize(FSetup, FCalibrationRatio);
    // The proposed place holds only without tiling, since resetTile below may move the new page
    // into the tile layout. Ruler position 0 is the bottom right corner in paintScale.
    FProject->addPrintPage(nextPageOffset(FProject->PrintOffset(), area, FBoundary), true, 0);
    changed();
    resetTile();
    refreshRemoveButton();
    pbPreview->update();
}

void TfrmPreview::btnRemovePageClick()
{
    // One page must remain, the same rule by which refreshRemoveButton disables the button.
    if (!FProject || FProject->printPageCount() < 2)
        return;
    FProject->deletePrintPage(FProject->printPageCount() - 1);
    // The page just removed may have carried the only ruler, so the remaining positions are
    // checked before the change is reported.
    keepOneRuler(FProject->PrintScalePos());
    changed();
    refreshRemoveButton();
    pbPreview->update();
}

void TfrmPreview::chkShowNotForPrintLinesChange()
{
    if (isTiling()) {
        // Without the blocker, unchecking the box would call this handler again and render the
        // drawing twice. Switching tiling off enables the box again but does not restore its tick.
        const QSignalBlocker quiet(chkPrintIntoMergin);
        chkPrintIntoMergin->setChecked(false);
        chkPrintIntoMergin->setEnabled(false);
    } else {
        chkPrintIntoMergin->setEnabled(true);
    }
    // These options are baked into the cached image or change the tile layout, so everything is
    // computed anew.
    pbPreviewResize();
}
