#pragma once
// TfrmPreview: the print preview, where the user lays pages over the drawing
// before printing. It shows the whole drawing scaled to fit (painted by the
// main window's paint routine into a cached bitmap) and one translucent
// rectangle per page with its number and the corner of its check rulers. It
// keeps the printer with its page setup and the print options between jobs.
//
// Page offsets are millimetres from the top-left corner of FBoundary; the
// preview converts them to its pixels only to paint and to hit-test.
#include "canvas/paint_context.h"
#include "canvas/view_transform.h"
#include "files/print_job.h"
#include "files/print_layout.h"
#include "model/hw_types.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QMouseEvent;
class QPainter;
class QPrinter;
class QPushButton;
class QWidget;
class TCanvas;
class TNumberBox;
class TPaintBox;
class TShapeList;

// Paints the drawing with the given view onto a painter of `width` x `height`
// pixels, for the preview (`previewing`) or for a printed sheet.
using TPrintPaintEvent = std::function<void(QPainter& painter, int width, int height, const TViewTransform& view,
                                            float lineFactor, const TPrintPaintSettings& settings, bool previewing)>;

// Modal results of the preview.
constexpr int kPreviewPrint = 1;
constexpr int kPreviewClose = 8;

class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* parent = nullptr);
    ~TfrmPreview() override;

    // ---- set by the print job ---------------------------------------------------------
    TShapeList* FProject = nullptr;  // not owned
    TPrintPaintEvent FPaintEvent;
    // Marks the document changed (a page edit).
    std::function<void()> onProjectChanged;
    // Shows the page-setup dialog for the printer; true on OK. Empty: the
    // platform's dialog.
    std::function<bool(QPrinter& printer)> pageSetupExec;
    // A text key in the window's language.
    std::function<QString(const QString& key)> translate;

    // ---- page setup and layout ----------------------------------------------------------
    TPageSetup FSetup;              // paper and whole-millimetre margins
    float FDPI = 0.0f;              // preview pixels per inch; 0 until the first page setup
    TPointF FDPIxy{300.0f, 300.0f}; // the printer's resolution
    TRectF FBoundary;               // mm; offsets count from its corner
    TRectF FPrintAreaRect;          // one page's area in preview pixels, at (0, 0)
    TPointF FCalibrationRatio{1.0f, 1.0f};
    TViewTransform FView;           // the preview's view of the drawing
    QImage FCache;

    // ---- drag -------------------------------------------------------------------------
    int FDraggingPageIdx = -1;
    TPointF FOrgOffset;     // mm
    TPointF FMouseDownPos;  // pixels
    bool FIsMouseDown = false;

    QPrinter& printer() { return *FPrinter; }
    // Takes paper, orientation and margins from the printer's page layout and
    // chooses its resolution.
    void applyPageSetup();
    // The page-setup dialog with the current margins; applies it on OK.
    bool pageSetup();
    void setPaintEvent(TPrintPaintEvent e) { FPaintEvent = std::move(e); }

    // A page's corner in drawing millimetres.
    TPointF getOffsetRealPt(int pageIdx) const;
    // A page's rectangle in drawing millimetres.
    TRectF getPrintPageRect(int pageIdx) const;
    // A page's rectangle in preview pixels.
    TRectF pagePixelRect(int pageIdx) const;
    float getPrintThicknessFactor() const;
    // Tiles per row: the box's committed value, at least 1.
    int getNumTileX() const;
    float tileOverlap() const;
    bool isTiling() const;
    // Places the tiles after page 0 (tiling only); marks the document changed
    // when a page moved.
    void resetTile();

    // What the paint and the print job read of the dialog.
    TPrintPaintSettings paintSettings() const;
    TPrintJobSettings jobSettings() const;

    // ---- handlers ------------------------------------------------------------------------
    void pbPreviewResize();
    void pbPreviewPaint(QPainter& painter);
    void pbPreviewMouseDown(QMouseEvent* e);
    void pbPreviewMouseMove(QMouseEvent* e);
    void pbPreviewMouseUp(QMouseEvent* e);
    void btnAddPageClick();
    void btnRemovePageClick();
    void btnPageSetupClick();
    void chkShowNotForPrintLinesChange();
    // The ruler symbol of one page in preview pixels.
    void paintScale(TCanvas& canvas, int position, const TRectF& area);

    // Components.
    TPaintBox* pbPreview = nullptr;
    QWidget* pnlConsole = nullptr;
    QWidget* pnlConsole2 = nullptr;
    QPushButton* btnExecutePrint = nullptr;
    QPushButton* btnClosePrintPreview = nullptr;
    QPushButton* btnPageSetup = nullptr;
    QPushButton* btnAddPage = nullptr;
    QPushButton* btnRemovePage = nullptr;
    QCheckBox* chkPrintStitchingHoleAsDot = nullptr;
    QCheckBox* chkShowNotForPrintLines = nullptr;
    QCheckBox* chkPreview_RulerInside = nullptr;
    QCheckBox* chkPrintIntoMergin = nullptr;
    QCheckBox* chkPrintSelectedShapesOnly = nullptr;
    QCheckBox* chkTilePrint = nullptr;
    QCheckBox* chkPrintInColor = nullptr;
    TNumberBox* nbPrintLineThickFactor = nullptr;
    TNumberBox* nbPreview_TileX = nullptr;
    TNumberBox* nbTileOverlapLen = nullptr;
    QLabel* lblDPI = nullptr;
    QLabel* lblActiveDPI = nullptr;

private:
    void buildControls();
    void changed();
    void refreshRemoveButton();

    std::unique_ptr<QPrinter> FPrinter;
};
