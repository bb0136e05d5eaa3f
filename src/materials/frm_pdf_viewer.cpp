/*
 * Lets the user pick pages of a PDF and turns them into backdrops. importPdfPagesAsBackdrops()
 * leads: it gets the window's viewer, opens the file with setPDF(), which throws when that fails,
 * runs the dialog, and then renders and appends the checked pages. The viewer is reused for later
 * imports, so its document is closed after a run. FPreviewActive is set once a document is open
 * and cleared by deactivatePreview(); while it is false, ScrollBoxResize() renders nothing.
 */
#include "materials/frm_pdf_viewer.h"

#include "ui/named_controls.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "ui/prompts.h"
#include "materials/backdrop.h"
#include "materials/backdrop_list.h"
#include "materials/backdrop_window.h"
#include "materials/pdf_backdrops.h"
#include "model/bounded_file.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtPdf/QPdfDocument>
#include <algorithm>
#include <cmath>

namespace {

// These texts travel in a TPdfOpenError and become the last line of the import's error message.
QString pdfErrorText(QPdfDocument::Error e)
{
    switch (e) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("the file was not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("the file is not a PDF document or it is damaged");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("the password is not correct");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("the document's protection is not supported");
    default:
        return QStringLiteral("the document cannot be opened");
    }
}

} // namespace

TfrmPDFViewer::TfrmPDFViewer(QWidget* parent) : QDialog(parent), FPdf(std::make_unique<QPdfDocument>())
{
    setObjectName(QStringLiteral("frmPDFViewer"));
    setWindowTitle(QStringLiteral("PDF"));
    resize(900, 700);
    auto* outer = new QVBoxLayout(this);
    auto* body = new QHBoxLayout();
    outer->addLayout(body, 1);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(160);
    body->addWidget(ListBox1);
    ScrollBox = new QScrollArea(this);
    ScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    ScrollBox->setAlignment(Qt::AlignCenter);
    FPdfView = new QLabel();
    FPdfView->setObjectName(QStringLiteral("FPdfView"));
    FPdfView->setScaledContents(true);
    // The scroll area takes ownership of the label, which was created without a parent for that
    // reason.
    ScrollBox->setWidget(FPdfView);
    body->addWidget(ScrollBox, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    btnLS_Import = new QPushButton(QStringLiteral("Import"), this);
    btnLS_Import->setObjectName(QStringLiteral("btnLS_Import"));
    btnPDFViewer_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnPDFViewer_cancel->setObjectName(QStringLiteral("btnPDFViewer_cancel"));
    buttons->addWidget(btnLS_Import);
    buttons->addWidget(btnPDFViewer_cancel);
    outer->addLayout(buttons);
    connect(btnLS_Import, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnPDFViewer_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { ListBox1Change(); });
    // Fires when a check box changes, and keeps the Import button in step with the checks.
    connect(ListBox1, &QListWidget::itemChanged, this, [this] { ListBox1ChangeCheck(); });
    // FormCreate.
    PixelsPerInch = 96.0;
    btnLS_Import->setEnabled(false);
}

// Deleting the document through the unique_ptr needs the complete QPdfDocument type, which is
// included here.
TfrmPDFViewer::~TfrmPDFViewer() = default;

// Stops the preview but leaves the document open, so the import can still render from it.
void TfrmPDFViewer::deactivatePreview()
{
    FPreviewActive = false;
    FPdfView->setEnabled(false);
}

void TfrmPDFViewer::closeDocument()
{
    // The preview goes first, so a resize cannot try to render from a closed document.
    deactivatePreview();
    FPdf->close();
}

void TfrmPDFViewer::setPDF(const QString& fileName)
{
    // 0. The PDF library opens the file itself: a pipe, a device or a huge
    //    file is refused before it gets the name, and before anything shown
    //    here changes.
    const TBoundedRead check = checkRegularFile(fileName, kMaxPdfFileBytes);
    if (!check.ok())
        throw TPdfOpenError(check.error.toStdString());
    // 1. Everything of the previous document goes first.
    {
        // Clearing changes the current row; unblocked, ListBox1Change() could render a page of the
        // document being dropped.
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
    }
    FPdfView->clear();
    closeDocument();
    // Forgets the previous document's password, so this one is first tried without any.
    FPdf->setPassword(QString());
    FShownPage = 0;

    // 2. Open, with one password question when the document asks for one.
    QPdfDocument::Error e = FPdf->load(fileName);
    // There is one question only: a wrong answer fails the second load and ends in the error
    // below.
    if (e == QPdfDocument::Error::IncorrectPassword) {
        QString password;
        if (!TPrompts::inputQuery(QStringLiteral("Enter Password"), QStringLiteral("Password: "), password, this))
            throw TPdfOpenError("no password was given");
        FPdf->setPassword(password);
        e = FPdf->load(fileName);
    }
    // A document that loads but has no pages counts as a failure too, so the steps below can rely
    // on page 0.
    if (e != QPdfDocument::Error::None || FPdf->pageCount() <= 0) {
        const QString reason = e != QPdfDocument::Error::None ? pdfErrorText(e)
                                                              : QStringLiteral("the document has no pages");
        FPdf->close();
        throw TPdfOpenError(reason.toStdString());
    }
    // Has to be set before showPage(0), which would otherwise draw nothing.
    FPreviewActive = true;
    FPdfView->setEnabled(true);

    // 3. One item per page; short documents start with every page checked.
    const int n = FPdf->pageCount();
    {
        // Setting flags and check states would run ListBox1ChangeCheck() for the items one by one;
        // it is called once at the end instead.
        const QSignalBlocker block(ListBox1);
        for (int i = 0; i < n; ++i) {
            auto* item = new QListWidgetItem(QStringLiteral("Page ") + QString::number(i + 1), ListBox1);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // With one or two pages all start checked and Import is enabled at once; from three
            // pages on, the user has to check some first.
            item->setCheckState(n < 3 ? Qt::Checked : Qt::Unchecked);
        }
    }
    // 4.
    showPage(0);
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
    ListBox1ChangeCheck();
}

// Page indexes count from 0 and come in document order, which is also the order of the import.
std::vector<int> TfrmPDFViewer::checkedPages() const
{
    std::vector<int> out;
    for (int i = 0; i < ListBox1->count(); ++i)
        if (ListBox1->item(i)->checkState() == Qt::Checked)
            out.push_back(i);
    return out;
}

void TfrmPDFViewer::setPageChecked(int page, bool checked)
{
    // item() gives null for a row outside the list, so such a page is ignored.
    if (QListWidgetItem* item = ListBox1->item(page))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TfrmPDFViewer::ListBox1Change()
{
    if (FPreviewActive && ListBox1->currentRow() >= 0)
        showPage(ListBox1->currentRow());
}

void TfrmPDFViewer::ListBox1ChangeCheck()
{
    btnLS_Import->setEnabled(!checkedPages().empty());
}

// Just notes the page; the drawing is left to ScrollBoxResize(), so a page change and a resize
// share one path.
void TfrmPDFViewer::showPage(int page)
{
    FShownPage = page;
    ScrollBoxResize();
}

void TfrmPDFViewer::ScrollBoxResize()
{
    // Resize events also arrive before a document is open or after the preview has stopped.
    if (!FPreviewActive || FShownPage < 0 || FShownPage >= FPdf->pageCount())
        return;
    const QSizeF pt = FPdf->pagePointSize(FShownPage);
    const QSize box = ScrollBox->viewport()->size();
    // Written as "not greater than zero" so that a NaN size is refused as well.
    if (!(pt.width() > 0.0) || !(pt.height() > 0.0) || box.isEmpty())
        return;
    // The smaller ratio wins, so the whole page fits. A page of 600 by 800 points in a box of 300
    // by 200 has ratios 0.5 and 0.25, and is shown at 150 by 200.
    const double scale = box.width() / pt.width() > box.height() / pt.height() ? box.height() / pt.height()
                                                                             : box.width() / pt.width();
    // A very narrow page could round to 0 pixels; the lower limit of 1 keeps the image valid.
    const QSize view(std::max(1, int(std::lround(pt.width() * scale))), std::max(1, int(std::lround(pt.height() * scale))));
    FPdfView->resize(view);
    const QImage img = renderPdfPageOnWhite(*FPdf, FShownPage, view);
    FPdfView->setPixmap(QPixmap::fromImage(img));
}

void TfrmPDFViewer::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    ScrollBoxResize();
}

int TfrmPDFViewer::runModal()
{
    // A test's runner stands in for exec(), and its result is read the same way: anything but
    // QDialog::Accepted cancels the import.
    if (modalRunner())
        return modalRunner()(*this);
    return exec();
}

std::function<int(TfrmPDFViewer&)>& TfrmPDFViewer::modalRunner()
{
    static std::function<int(TfrmPDFViewer&)> runner;
    return runner;
}

// ---- the import -----------------------------------------------------------------------------------

TfrmPDFViewer* pdfViewerOf(TEditor& w)
{
    QWidget* window = panelHostOf(w)->hostWidget();
    TfrmPDFViewer* dlg = findNamedControl<TfrmPDFViewer>(window, QStringLiteral("frmPDFViewer"));
    // Created at the first import and owned by the window; later calls find it by name.
    if (!dlg)
        dlg = new TfrmPDFViewer(window);
    return dlg;
}

TBackdrop* importPdfPagesAsBackdrops(TEditor& w, const QString& fileName)
{
    TPanelHost& host = *panelHostOf(w);
    QWidget* window = host.hostWidget();
    auto message = [window](const QString& text) { TPrompts::messageDlg(text, TMsgDlgType::Error, mbOK, window); };
    // Checked before the viewer is touched, so a missing file gets its own message instead of the
    // general one for a PDF that cannot be opened.
    if (!QFileInfo(fileName).isFile()) {
        message(translatedText(w, "FileNotFound", "File not found: ") + fileName);
        return nullptr;
    }
    TfrmPDFViewer* dlg = pdfViewerOf(w);
    host.translateForm(dlg);
    try {
        dlg->setPDF(fileName);
    } catch (const std::exception& e) {
        message(translatedText(w, "PdfCannotBeOpened", "The PDF file cannot be opened:") + QLatin1Char('\n') + fileName +
                QLatin1Char('\n') + QString::fromUtf8(e.what()));
        return nullptr;
    }
    if (dlg->runModal() != QDialog::Accepted) {
        // The viewer outlives this call, so without closing it would keep the document loaded.
        dlg->closeDocument();
        return nullptr;
    }

    QPdfDocument& doc = dlg->document();
    const std::vector<int> pages = dlg->checkedPages();
    const int count = doc.pageCount();
    // From here on the document serves the import alone; the preview no longer renders from it.
    dlg->deactivatePreview();
    TBackdrop* last = nullptr;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        QComboBox* cmb = findNamedControl<QComboBox>(window, QStringLiteral("cmbBackdrop"));
        // Holds back the combo box's signals while pages are appended; the change is handled once
        // after the loop. QSignalBlocker accepts a null pointer, so a window without the box works
        // too.
        const QSignalBlocker hold(cmb);
        try {
            QPdfDocument& pdf = doc;
            const QString base = pdfBaseName(fileName);
            for (int page : pages) {
                const TPdfPageRaster raster = pdfPageRaster(pdf.pagePointSize(page));
                if (raster.pixels.isEmpty())
                    throw TPdfOpenError(QStringLiteral("page %1 has no size").arg(page + 1).toStdString());
                QImage img = renderPdfPageOnWhite(pdf, page, raster.pixels);
                if (img.isNull())
                    throw TPdfOpenError(QStringLiteral("page %1 cannot be rendered").arg(page + 1).toStdString());
                // The right edge is asked for anew on each pass, after the earlier pages were
                // appended. Page numbers in names count from 1.
                last = appendBackdrop(w, makePdfPageBackdrop(std::move(img), pdfPageName(base, page + 1, count),
                                                             raster.dpi, host.backdropPanel().List.getBackdropsMaxRight()));
            }
        } catch (const std::exception& e) {
            // Swaps the wait cursor for an arrow while the message is open. One override stays on
            // the stack, which the restore after this block removes.
            QApplication::restoreOverrideCursor();
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            message(translatedText(w, "PdfPageFailed", "The PDF page cannot be imported:") + QLatin1Char('\n') + fileName +
                    QLatin1Char('\n') + QString::fromUtf8(e.what()));
            // Pages appended before the failure stay, so the project is marked as changed; if the
            // first page failed, `last` is still null.
            if (last)
                host.setProjectChanged(true);
        }
    }
    dlg->closeDocument();
    QApplication::restoreOverrideCursor();
    // Also runs after a failure part way, since the pages already appended still have to show.
    if (last)
        cmbBackdropChange(w);
    return last;
}
