// PDF pages as backdrops: the render size and its cap, the names, the render
// onto white, and the page picker driven in a real window on generated files.
#include "app/frm_hidewright.h"

#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "materials/backdrop.h"
#include "materials/backdrop_list.h"
#include "materials/backdrop_window.h"
#include "materials/frm_pdf_viewer.h"
#include "materials/pdf_backdrops.h"
#include "model/hw_state.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtPdf/QPdfDocument>

#include <gtest/gtest.h>

namespace {

// A PDF of `pages` pages of one size; page i carries a filled square.
bool writePdf(const QString& path, int pages, QPageSize::PageSizeId size = QPageSize::A4)
{
    // At 72 dpi one painter unit is one PDF point, so the 72 x 72 rectangle drawn below is a
    // square inch. Size, margins and resolution are set before begin(), which lays out the first
    // page from them.
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(size));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter p;
    if (!p.begin(&writer))
        return false;
    for (int i = 0; i < pages; ++i) {
        // begin() has already opened the first page, so a new one is started only from the second
        // round on.
        if (i > 0)
            writer.newPage();
        p.fillRect(QRectF(0, 0, 72, 72), QColor(200, 0, 0));
    }
    // end() fails if the file could not be finished, so callers assert on the result before they
    // import it.
    return p.end();
}

QString fixturePdf()
{
    return QStringLiteral(HW_FIXTURES_DIR "/pdf/a4_exact.pdf");
}

} // namespace

// ---- without a window -----------------------------------------------------------------------------

TEST(PdfPages, PixelSizeAt300DpiAndTheCapForLargePages)
{
    // Each side becomes points / 72 * 300, rounded to whole pixels: 595.28 gives 2480.33 and so
    // 2480, and 841.89 gives 3507.875 and so 3508. With whole points, 595 gives 2479.17 and so
    // 2479, one pixel narrower.
    struct TCase {
        double wPt, hPt;
        int wPx, hPx;
        double dpi;
    } cases[] = {
        {595.28, 841.89, 2480, 3508, 300.0},    // A4 as the standard gives it
        {595.0, 842.0, 2479, 3508, 300.0},      // A4 in whole points
        {1190.55, 1683.78, 4961, 7016, 300.0},  // A2 fits
        {0.24, 0.24, 1, 1, 300.0},              // one pixel
        {0.12, 0.12, 0, 0, 300.0},              // half a pixel: 0, halves to even
    };
    for (const TCase& c : cases) {
        const TPdfPageRaster r = pdfPageRaster(QSizeF(c.wPt, c.hPt));
        EXPECT_EQ(r.pixels, QSize(c.wPx, c.hPx)) << c.wPt;
        EXPECT_DOUBLE_EQ(r.dpi, c.dpi) << c.wPt;
    }
    // A zero or negative side gives an empty size, even when the other side is usable.
    EXPECT_TRUE(pdfPageRaster(QSizeF(0.0, 100.0)).pixels.isEmpty());
    EXPECT_TRUE(pdfPageRaster(QSizeF(-5.0, 100.0)).pixels.isEmpty());

    // A0 would be 9933 x 14043 pixels: it is rendered at the highest dpi that
    // keeps it within the cap, and its size in mm stays that of the page.
    const QSizeF a0(2383.94, 3370.39);
    const TPdfPageRaster r = pdfPageRaster(a0);
    EXPECT_LT(r.dpi, 300.0);
    EXPECT_GT(r.dpi, 160.0);
    // The product is taken in 64 bits, so that a size far over the cap could not wrap round and
    // pass.
    EXPECT_LE(qint64(r.pixels.width()) * r.pixels.height(), kMaxPdfPagePixels);
    // Pixels / dpi * 25.4 gives back millimetres. Above 160 dpi half a pixel is less than 0.08 mm,
    // so rounding stays inside the 0.1 tolerance.
    EXPECT_NEAR(r.pixels.width() / r.dpi * 25.4, 841.0, 0.1);
    EXPECT_NEAR(r.pixels.height() / r.dpi * 25.4, 1189.0, 0.1);
}

TEST(PdfPages, NamesOfThePages)
{
    // The base name loses its folder, with either kind of slash, and its last extension, but keeps
    // the dot before it. A name without an extension gets no dot added.
    EXPECT_EQ(pdfBaseName(QStringLiteral("/home/u/plan.pdf")), QStringLiteral("plan."));
    EXPECT_EQ(pdfBaseName(QStringLiteral("C:\\docs\\plan.v2.PDF")), QStringLiteral("plan.v2."));
    EXPECT_EQ(pdfBaseName(QStringLiteral("plan")), QStringLiteral("plan"));
    // The page number goes straight after the kept dot; in a document of one page it is left out
    // and the dot stays at the end.
    EXPECT_EQ(pdfPageName(QStringLiteral("plan."), 3, 5), QStringLiteral("plan.3"));
    EXPECT_EQ(pdfPageName(QStringLiteral("plan."), 1, 1), QStringLiteral("plan."));
}

TEST(PdfPages, ExactA4PageBecomesAPictureOfTrueSizeOnWhite)
{
    QPdfDocument doc;
    ASSERT_EQ(doc.load(fixturePdf()), QPdfDocument::Error::None);
    const TPdfPageRaster r = pdfPageRaster(doc.pagePointSize(0));
    // This has to hold before going on, since the size is passed to the render and the pixel
    // positions below depend on it.
    ASSERT_EQ(r.pixels, QSize(2480, 3508));
    QImage img = renderPdfPageOnWhite(doc, 0, r.pixels);
    ASSERT_EQ(img.size(), QSize(2480, 3508));
    // The square sits at the page's bottom left (PDF y grows upwards); the
    // rest of the page, transparent in the render, is white.
    EXPECT_EQ(img.pixel(10, 3500), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2000, 100), qRgb(255, 255, 255));
    EXPECT_EQ(qAlpha(img.pixel(2000, 100)), 255);

    // The image is moved into the backdrop, so its pixels have to be checked before this call.
    std::unique_ptr<TBackdrop> b = makePdfPageBackdrop(std::move(img), QStringLiteral("plan."), r.dpi, 15.0f);
    // 2480 / 300 * 25.4 is 209.97 mm and 3508 / 300 * 25.4 is 297.01 mm.
    EXPECT_NEAR(b->width(), 209.97, 0.005);
    EXPECT_NEAR(b->height(), 297.01, 0.005);
    EXPECT_FLOAT_EQ(b->leftTop().x, 15.0f);
    EXPECT_FLOAT_EQ(b->leftTop().y, 0.0f);
    // The centre is measured from the picture's own corner: it is half of 209.97, without the 15
    // by which the picture is shifted.
    EXPECT_NEAR(b->rotationCenter().x, 104.99, 0.005);
    EXPECT_NEAR(b->rotationCenter().y, 148.51, 0.005);
    EXPECT_EQ(b->undoCount(), 1);
}

// ---- the picker in a window ------------------------------------------------------------------------

namespace {

// Runs the add-backdrop action of a real window without a user: the file name comes from the
// queued prompts, and each test's modalRunner stands in for the page picker, its return value
// being the dialog's result.
class PdfImport : public TWindowTest {
protected:
    void SetUp() override
    {
        // No dialog of the window may wait for a user (a test before may
        // have turned the scripting off).
        TPrompts::setScripted(true);
        TWindowTest::SetUp();
        ASSERT_TRUE(FDir.isValid());
        w->attachUndoHistory();
        w->createDialogs();
    }
    void TearDown() override
    {
        // The runner outlives a single test and may hold references to that test's locals, such as
        // `ran`, so it is cleared here.
        TfrmPDFViewer::modalRunner() = nullptr;
        TWindowTest::TearDown();
    }
    QString path(const QString& name) const { return FDir.filePath(name); }
    TBackdropList& list() { return w->backdrops(); }
    // The name must be queued before the action is triggered, as the action takes it from there.
    // The result is the last backdrop in the list, so it is null only when the list is empty and
    // does not by itself prove that this call added something.
    TBackdrop* addFile(const QString& file)
    {
        TPrompts::queueText(file);
        w->action(QStringLiteral("actAddBackdrop"))->trigger();
        return list().empty() ? nullptr : list().at(list().count() - 1);
    }

    QTemporaryDir FDir;
};

} // namespace

TEST_F(PdfImport, ThreePagesOpenUncheckedAndPagesOneAndThreeLieSideBySide)
{
    const QString plan = path(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(writePdf(plan, 3));
    bool ran = false;
    // The checks in here are EXPECTs because an ASSERT returns without a value, which a lambda
    // returning int does not allow.
    TfrmPDFViewer::modalRunner() = [&ran](TfrmPDFViewer& dlg) {
        ran = true;
        EXPECT_EQ(dlg.ListBox1->count(), 3);
        EXPECT_EQ(dlg.ListBox1->item(2)->text(), QStringLiteral("Page 3"));
        EXPECT_TRUE(dlg.checkedPages().empty());
        EXPECT_FALSE(dlg.btnLS_Import->isEnabled());
        // Page indexes start at 0, so 0 and 2 are the pages shown as 1 and 3.
        dlg.setPageChecked(0, true);
        EXPECT_TRUE(dlg.btnLS_Import->isEnabled());
        dlg.setPageChecked(2, true);
        return int(QDialog::Accepted);
    };
    const int undo = undoCount();
    TBackdrop* last = addFile(plan);
    // Without this, a picker that never opened would skip the checks in the lambda unnoticed.
    ASSERT_TRUE(ran);
    ASSERT_EQ(list().count(), 2);
    TBackdrop* first = list().at(0);
    EXPECT_EQ(first->fullPath(), QStringLiteral("plan.1"));
    EXPECT_EQ(last->fullPath(), QStringLiteral("plan.3"));
    // Whole-point A4 from the writer: 595 x 842 pt.
    EXPECT_EQ(first->bitmap().size(), QSize(2479, 3508));
    EXPECT_TRUE(first->leftTop().exactlyEquals(TPointF(0.0f, 0.0f)));
    // The second picture starts exactly where the first ends, with no gap for the unchecked page
    // 2.
    EXPECT_FLOAT_EQ(last->leftTop().x, first->width());
    EXPECT_FLOAT_EQ(last->leftTop().y, 0.0f);
    EXPECT_NEAR(first->width(), 595.0 / 72.0 * 25.4, 0.05);  // within a pixel
    // Pages turn about their own centre.
    EXPECT_FLOAT_EQ(first->rotationCenter().x, first->width() / 2.0f);
    EXPECT_FLOAT_EQ(first->rotationCenter().y, first->height() / 2.0f);
    auto* cmb = w->findChild<QComboBox*>(QStringLiteral("cmbBackdrop"));
    EXPECT_EQ(cmb->count(), 2);
    EXPECT_EQ(cmb->currentText(), QStringLiteral("plan.3"));
    // Both pages come in as a single undo step.
    EXPECT_EQ(undoCount(), undo + 1);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

TEST_F(PdfImport, OnePageIsNamedWithTheTrailingDotAndCancelAddsNothing)
{
    const QString plan = path(QStringLiteral("plan.pdf"));
    ASSERT_TRUE(writePdf(plan, 1));
    const int undo = undoCount();
    TfrmPDFViewer::modalRunner() = [](TfrmPDFViewer& dlg) {
        EXPECT_EQ(dlg.checkedPages(), std::vector<int>{0});  // short documents start checked
        return int(QDialog::Rejected);
    };
    EXPECT_EQ(addFile(plan), nullptr);
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(undoCount(), undo);

    // Nothing is checked here, so the import relies on the page being checked from the start.
    TfrmPDFViewer::modalRunner() = [](TfrmPDFViewer&) { return int(QDialog::Accepted); };
    TBackdrop* b = addFile(plan);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->fullPath(), QStringLiteral("plan."));
    EXPECT_EQ(undoCount(), undo + 1);
}

TEST_F(PdfImport, PasswordIsAskedOnceThroughThePrompts)
{
    const QString qpdf = QStandardPaths::findExecutable(QStringLiteral("qpdf"));
    if (qpdf.isEmpty()) {
        GTEST_SKIP() << "qpdf is not installed (scripts/bootstrap installs it)";
    }
    const QString plain = path(QStringLiteral("plain.pdf"));
    const QString locked = path(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(writePdf(plain, 1));
    // The first password opens the file, the second is the owner's, 256 is the key length and "--"
    // ends the encryption options. execute() waits for qpdf and returns its exit code, so the
    // locked file is complete afterwards.
    ASSERT_EQ(QProcess::execute(qpdf, {QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("owner"),
                                       QStringLiteral("256"), QStringLiteral("--"), plain, locked}),
              0);
    TfrmPDFViewer::modalRunner() = [](TfrmPDFViewer&) { return int(QDialog::Accepted); };

    // The right password: one prompt, one page.
    TPrompts::clearScript();
    // Answers are used in the order they are queued: first the file, then its password.
    TPrompts::queueText(locked);
    TPrompts::queueText(QStringLiteral("secret"));
    w->action(QStringLiteral("actAddBackdrop"))->trigger();
    ASSERT_EQ(list().count(), 1);
    int prompts = 0;
    // The file choice is answered from the same queue but is not logged as Input, so only the
    // password prompt is counted.
    for (const TPromptRecord& r : TPrompts::log())
        if (r.kind == TPromptRecord::Kind::Input) {
            ++prompts;
            EXPECT_EQ(r.caption, QStringLiteral("Enter Password"));
        }
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(TPrompts::messages().isEmpty());

    // A wrong one, or none: a message, nothing added.
    for (bool cancel : {false, true}) {
        TPrompts::clearScript();
        TPrompts::queueText(locked);
        if (cancel)
            TPrompts::queueCancel();
        else
            TPrompts::queueText(QStringLiteral("wrong"));
        w->action(QStringLiteral("actAddBackdrop"))->trigger();
        // The page from the successful import above is still there, so an unchanged list has one
        // entry, not none.
        EXPECT_EQ(list().count(), 1) << cancel;
        ASSERT_EQ(TPrompts::messages().size(), 1) << cancel;
        EXPECT_TRUE(TPrompts::messages()[0].contains(locked)) << cancel;
        // The picker's list is left empty after a failed load, with no pages kept from the
        // document opened before.
        EXPECT_EQ(pdfViewerOf(*w)->ListBox1->count(), 0);
    }
}

TEST_F(PdfImport, DamagedOrMissingFileShowsAMessage)
{
    const QString damaged = path(QStringLiteral("damaged.pdf"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The header is that of a PDF, but no document structure follows, so the file exists and fails
    // only when it is loaded.
    f.write("%PDF-1.4\nthis is not the rest of a PDF file");
    f.close();
    // The runner would accept, so an empty list cannot come from a cancelled picker.
    TfrmPDFViewer::modalRunner() = [](TfrmPDFViewer&) { return int(QDialog::Accepted); };
    EXPECT_EQ(addFile(damaged), nullptr);
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].contains(damaged));

    EXPECT_EQ(addFile(path(QStringLiteral("gone.pdf"))), nullptr);
    // Messages add up within a test, so the one for the missing file is the second.
    ASSERT_EQ(TPrompts::messages().size(), 2);
    EXPECT_EQ(TPrompts::messages()[1], QStringLiteral("File not found: ") + path(QStringLiteral("gone.pdf")));
    EXPECT_TRUE(list().empty());
}

TEST_F(PdfImport, A0PageIsImportedWithinTheCapAtItsTrueSize)
{
    const QString big = path(QStringLiteral("big.pdf"));
    ASSERT_TRUE(writePdf(big, 1, QPageSize::A0));
    TfrmPDFViewer::modalRunner() = [](TfrmPDFViewer&) { return int(QDialog::Accepted); };
    TBackdrop* b = addFile(big);
    ASSERT_TRUE(b);
    EXPECT_LE(qint64(b->bitmap().width()) * b->bitmap().height(), kMaxPdfPagePixels);
    // The backdrop keeps the lowered dpi along with the smaller picture; the size in millimetres
    // below comes out right only if the two belong together.
    EXPECT_LT(b->dpi(), 300.0f);
    // The writer's A0 is 2384 x 3370 whole points, which makes about 841.0 x 1188.9 mm.
    EXPECT_NEAR(b->width(), 2384.0 / 72.0 * 25.4, 0.1);
    EXPECT_NEAR(b->height(), 3370.0 / 72.0 * 25.4, 0.1);
}
