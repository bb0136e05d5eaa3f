// The print command and the preview in a window: the road from the command to
// a PDF file with every dialog answered by a hook, and the page editing of the
// preview driven by mouse and buttons.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "model/options.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "files/frm_preview.h"
#include "files/print_command.h"
#include "files/print_layout.h"
#include "files/project_file.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/file_size_limit.h"
#include "support/save_promises.h"

namespace {

void pickPdf(QPrinter& printer, const QString& file, bool landscape = false)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

class PrintWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TPrompts::setScripted(true);
        w->createDialogs();
        pv = printPreviewOf(*w);
        ASSERT_NE(pv, nullptr);
        ASSERT_TRUE(dir.isValid());
        printHooks() = TPrintHooks{};
        printHooks().printDialog = [this](QPrinter& p) {
            ++printDialogs;
            pickPdf(p, file(), landscape);
            // Shown again after a No to the replace question: the user cancels.
            return printDialogAnswer && printDialogs <= FDialogsBefore + FDialogsPerPrint;
        };
        printHooks().pageSetupDialog = [this](QPrinter&) {
            ++pageSetups;
            return true;
        };
        printHooks().preview = [this](TfrmPreview& d) {
            ++previews;
            sawPreviewing = d.FDPI > 0.0f && !d.FCache.isNull();
            if (previewAction)
                previewAction(d);
            (pressPrint ? d.btnExecutePrint : d.btnClosePrintPreview)->click();
            return d.result();
        };
    }
    void TearDown() override
    {
        printHooks() = TPrintHooks{};
        TWindowTest::TearDown();
    }

    QString file() const { return outFile.isEmpty() ? dir.filePath(QStringLiteral("out.pdf")) : outFile; }

    // The print command and, as its timer would, the job.
    void printNow()
    {
        FDialogsBefore = printDialogs;
        w->action(QStringLiteral("actPrint"))->trigger();
        if (w->timerPrint->isActive())
            w->timerPrintTimer();
    }

    // Prints over the file the dialog names: the replace question, the
    // program's own, is answered Yes (after the calibration hint).
    void printOverNow()
    {
        TPrompts::queueButton(mrOk);
        TPrompts::queueButton(mrYes);
        printNow();
    }

    int pdfPages()
    {
        QPdfDocument pdf;
        if (pdf.load(file()) != QPdfDocument::Error::None)
            return -1;
        return pdf.pageCount();
    }

    // Lays a preview out over the document without the print command.
    void layoutPreview(int width = 800, int height = 600)
    {
        pv->FProject = &doc();
        pv->FBoundary = printBoundary(THWState::calcBoundaryOfPaths(doc().shapes()));
        pickPdf(pv->printer(), file());
        pv->applyPageSetup();
        pv->pbPreview->resize(width, height);
        pv->pbPreviewResize();
    }

    QPoint pagePoint(int page, float fx = 0.5f, float fy = 0.5f)
    {
        const TRectF r = pv->pagePixelRect(page);
        return QPoint(int(r.Left + r.Width() * fx), int(r.Top + r.Height() * fy));
    }
    TAreaMouse previewMouse() const { return TAreaMouse{pv->pbPreview}; }

    TfrmPreview* pv = nullptr;
    QTemporaryDir dir;
    QString outFile; // the PDF chosen in the print dialog; empty: out.pdf in dir
    bool landscape = false;
    bool printDialogAnswer = true;
    bool pressPrint = true;
    bool sawPreviewing = false;
    std::function<void(TfrmPreview&)> previewAction;
    int printDialogs = 0, pageSetups = 0, previews = 0;
    int FDialogsBefore = 0;
    int FDialogsPerPrint = 1;
};

}  // namespace

TEST_F(PrintWindow, EmptyDocumentHasNothingToPrint)
{
    printNow();
    EXPECT_EQ(printDialogs, 0);
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages()[0], QStringLiteral("There is nothing to print."));
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(PrintWindow, PrintWritesOneSheetPerMarkedPageAndLeavesTheWindowAsItWas)
{
    line(Pt(0, 0), Pt(100, 0));
    const TViewTransform before = w->view();
    w->optionsRecord()->setPrintInColor(true);
    previewAction = [](TfrmPreview& d) {
        EXPECT_TRUE(d.chkPrintInColor->isChecked());
        d.chkPreview_RulerInside->setChecked(true);
    };
    printNow();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(pageSetups, 1);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(sawPreviewing);
    EXPECT_EQ(pdfPages(), 1);
    EXPECT_TRUE(w->view() == before);
    EXPECT_FALSE(w->FIsPrinting);
    EXPECT_FALSE(w->FIsPrintPreviewing);
    EXPECT_TRUE(w->FIsPrintAreaAvailable);
    // The two boxes go back into the options.
    EXPECT_TRUE(w->optionsRecord()->PrintRulerInside());
    // The calibration hint came first.
    ASSERT_FALSE(TPrompts::messages().isEmpty());
    EXPECT_TRUE(TPrompts::messages()[0].contains(QStringLiteral("100")));
}

TEST_F(PrintWindow, PrintingToAPdfFileConfirmsWithTheFileName)
{
    line(Pt(0, 0), Pt(100, 0));
    printNow();
    EXPECT_EQ(pdfPages(), 1);
    const QStringList messages = TPrompts::messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), QStringLiteral("Printed to the PDF file:\r") + QDir::toNativeSeparators(file()));
}

TEST_F(PrintWindow, APdfFileThatCannotBeWrittenIsToldWithItsNameAndWhy)
{
    line(Pt(0, 0), Pt(100, 0));
    outFile = dir.filePath(QStringLiteral("no such folder/out.pdf"));
    printNow();
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(QFile::exists(file()));
    const QStringList messages = TPrompts::messages();
    ASSERT_FALSE(messages.isEmpty());
    const QString m = messages.back();
    EXPECT_TRUE(m.startsWith(QStringLiteral("The PDF file could not be written:\r"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(file()))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("The folder does not exist."))) << m.toStdString();
    for (const QString& t : messages)
        EXPECT_FALSE(t.contains(QStringLiteral("Printed to"))) << t.toStdString();
}

TEST_F(PrintWindow, PrintingOverAPdfThatIsALinkWritesTheFileTheLinkLeadsTo)
{
    line(Pt(0, 0), Pt(100, 0));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plans")));
    const QString real = dir.filePath(QStringLiteral("plans/wallet.pdf"));
    {
        QFile f(real);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    outFile = dir.filePath(QStringLiteral("wallet.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("plans/wallet.pdf"), outFile));
    printOverNow();
    const QFileInfo link(outFile);
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), QFileInfo(real).absoluteFilePath());
    QFile f(real);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    EXPECT_EQ(pdfPages(), 1);
    // No temporary file stays behind, in either folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("plans"), QStringLiteral("wallet.pdf")}));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("plans")))
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("wallet.pdf")});
}

TEST_F(PrintWindow, APdfWhoseNameIsAsLongAsTheSystemAllowsIsPrintedOver)
{
    line(Pt(0, 0), Pt(100, 0));
    outFile = dir.filePath(QString(251, QLatin1Char('p')) + QStringLiteral(".pdf"));
    {
        QFile f(outFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    printOverNow();
    EXPECT_EQ(pdfPages(), 1);
    ASSERT_FALSE(TPrompts::messages().isEmpty());
    EXPECT_TRUE(TPrompts::messages().back().startsWith(QStringLiteral("Printed to the PDF file:")))
        << TPrompts::messages().back().toStdString();
}

TEST_F(PrintWindow, CancelAndCloseLeaveNoFile)
{
    line(Pt(0, 0), Pt(100, 0));
    printDialogAnswer = false;
    printNow();
    EXPECT_EQ(previews, 0);
    EXPECT_FALSE(QFile::exists(file()));

    printDialogAnswer = true;
    pressPrint = false;
    printNow();
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(PrintWindow, NoMarkedPageMeansNoJobAndNothingToPrint)
{
    line(Pt(0, 0), Pt(100, 0));
    doc().PrintTarget()[0] = false;
    printNow();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(TPrompts::messages().contains(QStringLiteral("There is nothing to print.")));
}

TEST_F(PrintWindow, PagesAddedInThePreviewAreSavedAndPrinted)
{
    line(Pt(0, 0), Pt(400, 100));  // wider than two A4 pages
    previewAction = [](TfrmPreview& d) {
        d.btnAddPage->click();
        d.btnAddPage->click();
    };
    printNow();
    EXPECT_EQ(doc().printPageCount(), 3);
    EXPECT_TRUE(doc().IsChanged());
    EXPECT_EQ(pdfPages(), 3);

    // Saving and reading back keeps the pages, offsets in millimetres.
    const QByteArray bytes = projectFileBytes(doc(), {});
    TProjectReadEnv env;
    TProjectReadResult r = readProjectBytes(bytes, env);
    ASSERT_TRUE(r.ok) << r.detail.toStdString();
    ASSERT_EQ(r.content.doc->printPageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(r.content.doc->PrintOffset()[size_t(i)].x, doc().PrintOffset()[size_t(i)].x);
        EXPECT_FLOAT_EQ(r.content.doc->PrintOffset()[size_t(i)].y, doc().PrintOffset()[size_t(i)].y);
    }
    EXPECT_FLOAT_EQ(doc().PrintOffset()[1].x, 180.0f);  // one printable A4 width further
}

TEST_F(PrintWindow, AFarPageOffsetAndATinyDrawingPreviewAndPrint)
{
    line(Pt(0, 0), Pt(0.05, 0));
    doc().addPrintPage(Pt(1e6, 1e6), true, 0);
    printNow();
    EXPECT_EQ(pdfPages(), 2);
}

// ---- the preview's pages ---------------------------------------------------------------------------

TEST_F(PrintWindow, PreviewControlsHaveTheirRangesAndDefaults)
{
    EXPECT_EQ(pv->windowTitle(), QStringLiteral("Print Preview"));
    struct Box {
        const char* name;
        double lo, hi, value;
    } boxes[] = {{"nbPrintLineThickFactor", 0.1, 10, 1}, {"nbPreview_TileX", 1, 20, 2}, {"nbTileOverlapLen", 0, 20, 10}};
    for (const Box& b : boxes) {
        auto* nb = pv->findChild<TNumberBox*>(QString::fromLatin1(b.name));
        ASSERT_NE(nb, nullptr) << b.name;
        EXPECT_DOUBLE_EQ(nb->min(), b.lo) << b.name;
        EXPECT_DOUBLE_EQ(nb->max(), b.hi) << b.name;
        EXPECT_DOUBLE_EQ(nb->value(), b.value) << b.name;
    }
    struct Check {
        const char* name;
        bool on;
    } checks[] = {{"chkPrintStitchingHoleAsDot", false}, {"chkShowNotForPrintLines", true},
                  {"chkPrintIntoMergin", true},          {"chkPrintSelectedShapesOnly", false},
                  {"chkTilePrint", false}};
    for (const Check& c : checks) {
        auto* box = pv->findChild<QCheckBox*>(QString::fromLatin1(c.name));
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_EQ(box->isChecked(), c.on) << c.name;
    }
    for (const char* name : {"btnExecutePrint", "btnClosePrintPreview", "btnPageSetup", "btnAddPage", "btnRemovePage"})
        EXPECT_NE(pv->findChild<QPushButton*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_FALSE(pv->btnRemovePage->isEnabled());
}

TEST_F(PrintWindow, AddedPagesWrapUnderPageZeroAndRemovingKeepsOneRuler)
{
    line(Pt(0, 0), Pt(400, 100));
    layoutPreview();
    doc().PrintScalePos()[0] = 4;  // page 0 without rulers
    for (int i = 0; i < 3; ++i)
        pv->btnAddPage->click();
    ASSERT_EQ(doc().printPageCount(), 4);
    EXPECT_TRUE(pv->btnRemovePage->isEnabled());
    // Boundary 415 mm wide; pages 180: 0, 180, 360, then a new row.
    EXPECT_FLOAT_EQ(doc().PrintOffset()[2].x, 360.0f);
    EXPECT_FLOAT_EQ(doc().PrintOffset()[3].x, 0.0f);
    EXPECT_FLOAT_EQ(doc().PrintOffset()[3].y, 267.0f);

    for (int i = 0; i < 3; ++i)
        pv->btnRemovePage->click();
    EXPECT_EQ(doc().printPageCount(), 1);
    EXPECT_FALSE(pv->btnRemovePage->isEnabled());
    EXPECT_EQ(doc().PrintScalePos()[0], 0);  // the rulers went with the removed pages
    pv->btnRemovePageClick();                // refused with one page
    EXPECT_EQ(doc().printPageCount(), 1);
}

TEST_F(PrintWindow, TilesFollowTheirGridAndADragMovesAllOfThem)
{
    line(Pt(0, 0), Pt(300, 500));
    layoutPreview();
    pv->chkTilePrint->setChecked(true);
    EXPECT_FALSE(pv->chkPrintIntoMergin->isChecked());
    EXPECT_FALSE(pv->chkPrintIntoMergin->isEnabled());
    for (int i = 0; i < 4; ++i)
        pv->btnAddPage->click();
    ASSERT_EQ(doc().printPageCount(), 5);
    // 2 per row, overlap 10: page 3 is one column right and one row down.
    EXPECT_FLOAT_EQ(doc().PrintOffset()[3].x, 170.0f);
    EXPECT_FLOAT_EQ(doc().PrintOffset()[3].y, 257.0f);

    // Dragging tile 3 by 20 pixels moves the whole grid by 20 / scale mm.
    const float s = pv->FView.FScale.x;
    doc().setIsChanged(false);
    const QPoint from = pagePoint(3);
    previewMouse().drag({from, from + QPoint(10, 0), from + QPoint(20, 0)});
    EXPECT_NEAR(doc().PrintOffset()[0].x, 20.0 / s, 1e-3);
    EXPECT_NEAR(doc().PrintOffset()[3].x, 170.0 + 20.0 / s, 1e-3);
    EXPECT_TRUE(doc().IsChanged());

    // A layout that moves nothing does not mark the document changed.
    doc().setIsChanged(false);
    pv->pbPreviewResize();
    EXPECT_FALSE(doc().IsChanged());

    pv->chkTilePrint->setChecked(false);
    EXPECT_TRUE(pv->chkPrintIntoMergin->isEnabled());
}

TEST_F(PrintWindow, ClicksCycleTheRulerAndRightClicksTogglePrinting)
{
    line(Pt(0, 0), Pt(100, 100));
    layoutPreview();
    const QPoint at = pagePoint(0);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        previewMouse().click(at);
        seen.push_back(doc().PrintScalePos()[0]);
    }
    // The only page with rulers skips "none".
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
    // A press and release 3 pixels apart is a drag, not a click.
    previewMouse().drag({at, at + QPoint(3, 0)});
    EXPECT_EQ(doc().PrintScalePos()[0], 1);

    previewMouse().drag({at}, Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(doc().PrintTarget()[0]);
    previewMouse().drag({at}, Qt::NoModifier, Qt::RightButton);
    EXPECT_TRUE(doc().PrintTarget()[0]);
    // A press outside every page starts nothing.
    const TPointF before = doc().PrintOffset()[0];
    previewMouse().drag({QPoint(799, 599), QPoint(700, 500)});
    EXPECT_TRUE(doc().PrintOffset()[0].exactlyEquals(before));
}

TEST_F(PrintWindow, ResizingThePreviewKeepsEveryPageOnItsPartOfThePattern)
{
    line(Pt(0, 0), Pt(400, 300));
    layoutPreview(800, 600);
    pv->btnAddPage->click();
    const TRectF a0 = pv->getPrintPageRect(0), a1 = pv->getPrintPageRect(1);
    const float before = pv->FView.FScale.x;
    layoutPreview(400, 300);
    EXPECT_NEAR(pv->FView.FScale.x, before / 2, 1e-4);
    EXPECT_EQ(pv->getPrintPageRect(0), a0);
    EXPECT_EQ(pv->getPrintPageRect(1), a1);
    // A zero-size box lays out nothing and keeps the pages.
    pv->pbPreview->resize(0, 0);
    pv->pbPreviewResize();
    EXPECT_EQ(pv->getPrintPageRect(1), a1);
}

TEST_F(PrintWindow, CalibrationShrinksThePreviewPages)
{
    line(Pt(0, 0), Pt(100, 100));
    layoutPreview();
    const float plain = pv->getPrintPageRect(0).Width();
    pv->FCalibrationRatio = printCalibrationScale(210, 297, Pt(98, 100));
    pv->pbPreviewResize();
    EXPECT_NEAR(pv->getPrintPageRect(0).Width(), plain * 0.98, 1e-3);
}

// ---- the file a print to file proposes ------------------------------------------------------

TEST_F(PrintWindow, PrintToFileProposesThePdfBesideTheOpenProjectNamedAfterIt)
{
    line(Pt(0, 0), Pt(40, 20));
    const QString project = dir.filePath(QStringLiteral("Wallet A5.v2.hwc"));
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(projectFileBytes(doc(), {}));
    }
    ASSERT_TRUE(w->project().loadProject(project));
    TPrompts::clearScript();

    // The print dialog itself, as the user meets it: its file box holds the
    // proposal; it is cancelled once read.
    printHooks().printDialog = nullptr;
    QString proposed;
    bool dialogSeen = false;
    QTimer poll;
    poll.setInterval(10);
    int looks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (d && d->isVisible()) {
            dialogSeen = true;
            if (auto* box = d->findChild<QLineEdit*>(QStringLiteral("filename")))
                proposed = box->text();
            d->reject();
            poll.stop();
        } else if (++looks > 500) {
            poll.stop();
        }
    });
    poll.start();
    printNow();
    poll.stop();
    ASSERT_TRUE(dialogSeen);
    // Where no real printer is set up, printing goes to a file; the name
    // shown is the one the printer was given.
    if (pv->printer().outputFormat() == QPrinter::PdfFormat) {
        EXPECT_EQ(QDir::cleanPath(proposed), dir.filePath(QStringLiteral("Wallet A5.v2.pdf")));
    }
    EXPECT_EQ(pv->printer().outputFileName(), dir.filePath(QStringLiteral("Wallet A5.v2.pdf")));
    EXPECT_EQ(previews, 0);
}

TEST(ProposedPdfFileName, IsTheProjectsNameInTheGivenFolder)
{
    struct TCase {
        const char* project;
        const char* folder;
        const char* proposed;
    };
    const TCase cases[] = {
        {"/work/bags/tote.hwc", "/work/bags", "/work/bags/tote.pdf"},
        {"/work/bags/tote.v3.hwc", "/work/bags", "/work/bags/tote.v3.pdf"},
        {"/work/bags/noext", "/work/bags", "/work/bags/noext.pdf"},
        {"", "/home/u/Documents", "/home/u/Documents/print.pdf"},
        // The demo, kept in the per-user folder, is proposed elsewhere, under its own name.
        {"/home/u/.local/share/hidewright_cad/demo/demo_en.hwc", "/home/u/Documents", "/home/u/Documents/demo_en.pdf"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(proposedPdfFileName(QString::fromUtf8(c.project), QString::fromUtf8(c.folder)),
                  QString::fromUtf8(c.proposed))
            << c.project;
}

TEST_F(PrintWindow, APdfFileCutShortByAFullDiskIsToldAsAFailureAndTheOldFileStays)
{
    // Enough lines that the file outgrows the room left.
    for (int i = 0; i < 300; ++i)
        line(Pt(0, i * 0.5), Pt(150, i * 0.5 + 20));
    {
        QFile old(file());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    {
        TFileSizeLimit limit(2048);
        ASSERT_TRUE(limit.ok());
        printOverNow();
    }
    EXPECT_EQ(previews, 1);
    const QStringList messages = TPrompts::messages();
    ASSERT_FALSE(messages.isEmpty());
    const QString m = messages.back();
    EXPECT_TRUE(m.startsWith(QStringLiteral("The PDF file could not be written:\r"))) << m.toStdString();
    EXPECT_TRUE(m.contains(QDir::toNativeSeparators(file()))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("cut off at 2048 bytes"))) << m.toStdString();
    for (const QString& t : messages)
        EXPECT_FALSE(t.contains(QStringLiteral("Printed to"))) << t.toStdString();
    // The older file is whole, and nothing else is left in the folder.
    QFile old(file());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an older file"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});

    // With room again the same job prints and puts its file in place.
    TPrompts::clearScript();
    printOverNow();
    EXPECT_EQ(pdfPages(), 1);
    ASSERT_FALSE(TPrompts::messages().isEmpty());
    EXPECT_EQ(TPrompts::messages().back(), QStringLiteral("Printed to the PDF file:\r") + QDir::toNativeSeparators(file()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("out.pdf")});
}

namespace {

mode_t modeOf(const QString& file)
{
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(0);
}


}  // namespace

TEST_F(PrintWindow, APrintedPdfFileHasTheUsersUsualPermissionsAndAReplacedOneKeepsItsOwn)
{
    line(Pt(0, 0), Pt(50, 20));
    const TUmask mask(022);
    printNow();
    ASSERT_EQ(pdfPages(), 1);
    EXPECT_EQ(modeOf(file()), mode_t(0644));

    // A file printed over keeps the mode it had.
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0640), 0);
    TPrompts::clearScript();
    printOverNow();
    ASSERT_EQ(pdfPages(), 1);
    ASSERT_FALSE(TPrompts::messages().isEmpty());
    EXPECT_TRUE(TPrompts::messages().back().startsWith(QStringLiteral("Printed to the PDF file:")));
    EXPECT_EQ(modeOf(file()), mode_t(0640));

    // Under another umask a new file follows it.
    const TUmask group(027);
    outFile = dir.filePath(QStringLiteral("second.pdf"));
    printNow();
    ASSERT_EQ(pdfPages(), 1);
    EXPECT_EQ(modeOf(file()), mode_t(0640));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("out.pdf"), QStringLiteral("second.pdf")}));
}

TEST_F(PrintWindow, PrintingToAPdfWithNoRoomLeftNamesWhyNothingWasWritten)
{
    line(Pt(0, 0), Pt(50, 20));
    {
        // No byte can be written, as on a disk with none free.
        TFileSizeLimit limit(0);
        ASSERT_TRUE(limit.ok());
        printNow();
    }
    const QStringList messages = TPrompts::messages();
    ASSERT_FALSE(messages.isEmpty());
    const QString m = messages.back();
    EXPECT_TRUE(m.startsWith(QStringLiteral("The PDF file could not be written:\r"))) << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral("The file is empty after printing. File too large."))) << m.toStdString();
    EXPECT_FALSE(QFile::exists(file()));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(PrintWindow, APdfFileNameTypedWithoutItsExtensionGetsIt)
{
    line(Pt(0, 0), Pt(50, 20));
    outFile = dir.filePath(QStringLiteral("wallet v1.2"));
    printNow();
    EXPECT_EQ(pv->printer().outputFileName(), dir.filePath(QStringLiteral("wallet v1.2.pdf")));
    outFile = dir.filePath(QStringLiteral("wallet v1.2.pdf"));
    EXPECT_EQ(pdfPages(), 1);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("wallet v1.2"))));
}

namespace {

// The replace questions asked, in order.
QStringList replaceQuestions()
{
    return TPrompts::messages().filter(QStringLiteral("already exists"));
}

}  // namespace

// One question, the program's own, about the file that will be written: a
// name typed without ".pdf" is asked about as the file it becomes, never as
// typed; a name typed with it is asked about in the program's words too. No
// goes back to the dialog, and the file typed is left alone.
TEST_F(PrintWindow, TheOneQuestionIsTheProgramsOwnAboutTheFileThatWillBeWritten)
{
    line(Pt(0, 0), Pt(50, 20));
    const QString typed = dir.filePath(QStringLiteral("wallet.txt"));
    const QString written = dir.filePath(QStringLiteral("wallet.txt.pdf"));
    ASSERT_TRUE(writeTestFile(typed, "notes"));
    ASSERT_TRUE(writeTestFile(written, "old"));
    outFile = typed;
    TPrompts::queueButton(mrOk);   // the calibration hint
    TPrompts::queueButton(mrNo);   // not this file: the dialog again
    TPrompts::queueButton(mrYes);  // this file after all
    FDialogsPerPrint = 2;
    printNow();
    EXPECT_EQ(printDialogs, 2);
    EXPECT_EQ(replaceQuestions(), QStringList(2, TPrompts::replaceQuestion(written)));
    EXPECT_EQ(bytesOf(typed), QByteArray("notes"));
    outFile = written;
    EXPECT_EQ(pdfPages(), 1);

    TPrompts::clearScript();
    printDialogs = 0;
    TPrompts::queueButton(mrOk);
    TPrompts::queueButton(mrNo);
    printDialogAnswer = true;
    int dialogs = 0;
    printHooks().printDialog = [&](QPrinter& p) {
        ++dialogs;
        pickPdf(p, written);
        return dialogs == 1;  // the second time the dialog is cancelled
    };
    const QByteArray printed = bytesOf(written);
    printNow();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(replaceQuestions(), QStringList{TPrompts::replaceQuestion(written)});
    EXPECT_EQ(bytesOf(written), printed);
}

// A name that is a folder is refused at once with the reason, before any
// question or preview; the folder stays as it was.
TEST_F(PrintWindow, AFolderGivenAsThePdfIsRefusedAtOnceWithTheReason)
{
    line(Pt(0, 0), Pt(50, 20));
    const QString folder = dir.filePath(QStringLiteral("plans.pdf"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plans.pdf")));
    int dialogs = 0;
    printHooks().printDialog = [&](QPrinter& p) {
        ++dialogs;
        pickPdf(p, folder);
        return dialogs == 1;
    };
    printNow();
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(replaceQuestions().isEmpty());
    const QStringList messages = TPrompts::messages();
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), QStringLiteral("The PDF file could not be written:\r") +
                                   QDir::toNativeSeparators(folder) + QLatin1Char('\r') + systemErrorText(EISDIR));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(everyNameIn(folder).isEmpty());
}

// A link that leads nowhere yet is kept when the print is cancelled, and a
// print writes the PDF where it leads; the link stays a link.
TEST_F(PrintWindow, ADanglingLinkIsKeptAndThePdfIsWrittenWhereItLeads)
{
    line(Pt(0, 0), Pt(50, 20));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("plans")));
    outFile = dir.filePath(QStringLiteral("wallet.pdf"));
    const QString real = dir.filePath(QStringLiteral("plans/wallet.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("plans/wallet.pdf"), outFile));

    pressPrint = false;
    printNow();
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(QFileInfo(outFile).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(real));

    pressPrint = true;
    printNow();
    EXPECT_TRUE(QFileInfo(outFile).isSymLink());
    EXPECT_TRUE(bytesOf(real).startsWith("%PDF"));
    EXPECT_TRUE(replaceQuestions().isEmpty());
    EXPECT_EQ(everyNameIn(dir.path()), (QStringList{QStringLiteral("plans"), QStringLiteral("wallet.pdf")}));
    EXPECT_EQ(everyNameIn(dir.filePath(QStringLiteral("plans"))), QStringList{QStringLiteral("wallet.pdf")});
}

// The platform's print dialog asks nothing of its own about a file: its OK
// runs the program's check with the name typed, stays open while the check
// says no, and leaves a link that leads nowhere as it is.
TEST(PrintFileCheck, ThePrintDialogsOwnQuestionGivesWayToTheProgramsOwn)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(writeTestFile(existing, "old"));
    const QString dangling = dir.filePath(QStringLiteral("link.pdf"));
    ASSERT_TRUE(QFile::link(QStringLiteral("missing/new.pdf"), dangling));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(existing);
    QPrintDialog dlg(&printer);
    QStringList asked;
    ASSERT_TRUE(takeOverPrintFileCheck(dlg, [&](const QString& typed) {
        asked << typed;
        return asked.size() > 1;
    }));
    // Any box of the dialog's own is counted and closed.
    int ownBoxes = 0;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                ++ownBoxes;
                box->done(QMessageBox::No);
            }
    });
    closer.start(20);
    dlg.show();
    auto* name = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(name, nullptr);
    if (!name->isEnabled())
        GTEST_SKIP() << "the dialog prints to a printer here";
    name->setText(existing);
    QPushButton* ok = nullptr;
    for (QDialogButtonBox* buttons : dlg.findChildren<QDialogButtonBox*>())
        if (QPushButton* b = buttons->button(QDialogButtonBox::Ok); b && b->isVisibleTo(&dlg))
            ok = b;
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_TRUE(dlg.isVisible());
    ok->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_EQ(asked, QStringList(2, existing));
    EXPECT_EQ(bytesOf(existing), QByteArray("old"));

    dlg.show();
    name->setText(dangling);
    ok->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(everyNameIn(dir.path()), (QStringList{QStringLiteral("link.pdf"), QStringLiteral("out.pdf")}));
    EXPECT_EQ(ownBoxes, 0);
}
