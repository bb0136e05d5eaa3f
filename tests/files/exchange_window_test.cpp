// The exchange commands in the real window: Export As SVG and DXF through the
// File menu with the options dialog and the save dialog answered, the file
// read back; Import SVG as one undo step; Export As PDF hands over to
// printing; failures are told and never reported as done.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "model/options.h"
#include "ui/prompts.h"
#include "canvas/canvas_test_support.h"
#include "exchange_support.h"
#include "test_support.h"
#include "files/frm_svg_export_options.h"
#include "files/print_command.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/pricking_iron.h"
#include "model/shape_list.h"
#include "model/undo_history.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QXmlStreamReader>

namespace {


// The options dialog is not run modally. A replaced runner counts the call, lets the test act on
// the dialog as a user would, and returns the chosen result, so no test waits for input.
class ExchangeWindowTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        // The dialogs must exist before the search below, which looks among the window's children.
        w->createDialogs();
        dialog = w->findChild<TfrmSVGExportOptions*>(QStringLiteral("frmSVGExportOptions"));
        // The runner is shared by the class and captures this fixture, so TearDown has to clear it
        // before the fixture is gone.
        TfrmSVGExportOptions::modalRunner() = [this](TfrmSVGExportOptions& d) {
            ++dialogRuns;
            // Calling an empty std::function would throw, and several tests set no action.
            if (onDialog)
                onDialog(d);
            // 1 stands for accepted. The cancel test sets 2.
            return dialogResult;
        };
    }
    void TearDown() override
    {
        TfrmSVGExportOptions::modalRunner() = nullptr;
        // Tests put lambdas here that hold references to their local variables, so the hooks must
        // not outlive the test.
        printHooks() = TPrintHooks{};
        TWindowTest::TearDown();
    }
    // Triggers the action as its File menu item does.
    void fromFileMenu(const char* actionName)
    {
        // Menu and item are found by object name, so a changed caption does not break the tests.
        // Only items directly in the File menu are seen, not those of submenus. A disabled item
        // fails here, because trigger() would do nothing and the reason would be lost.
        QMenu* file = nullptr;
        for (QAction* a : w->menuBar()->actions())
            if (a->objectName() == QLatin1String("miFileItem"))
                file = a->menu();
        ASSERT_NE(file, nullptr);
        QAction* item = nullptr;
        for (QAction* a : file->actions())
            if (a->objectName() == QLatin1String(actionName))
                item = a;
        ASSERT_NE(item, nullptr) << actionName;
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }
    // Builds a name in the temporary folder and creates nothing, so a test can check that a file
    // is missing.
    QString path(const QString& name) const { return dir.filePath(name); }

    TfrmSVGExportOptions* dialog = nullptr;
    int dialogRuns = 0;
    int dialogResult = 1;
    std::function<void(TfrmSVGExportOptions&)> onDialog;
    QTemporaryDir dir;
    TPrickingIron iron;
};

TEST_F(ExchangeWindowTest, ExportAsSvgWritesMillimetresAndLeavesTheDocument)
{
    ASSERT_NE(dialog, nullptr);
    line(TP{10.125f, 20}, TP{60.5f, 20});
    auto h = w->hwState().createPath(36);
    h->createStichPath(TP{30, 25}, false, &iron, 0, 0);
    doc().add(std::move(h), 0);
    // The snapshot comes before the count is read, so that the shapes added above are not mistaken
    // for a change made by the export.
    w->pushUndoSnapshot();
    const int undo = undoCount();
    const QString f = path(QStringLiteral("out.svg"));
    // Answers are queued before the command is triggered, since the prompts are answered while it
    // runs.
    TPrompts::queueText(f);
    onDialog = [](TfrmSVGExportOptions& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("SVG Export Options"));
        // The dialog itself is not shown here, so isVisible() would be false for each control.
        // isVisibleTo() tells whether the button would appear along with the dialog.
        EXPECT_FALSE(d.rbDxfR14->isVisibleTo(&d));
        d.nbSVGDotRadius->setValue(2.0); // a diameter
    };
    fromFileMenu("actExportAsSVG");
    EXPECT_EQ(dialogRuns, 1);
    // The box holds a diameter and the option a radius: 2.0 entered gives 1.0 stored, and the file
    // then has r = 1.00.
    EXPECT_FLOAT_EQ(w->options().SVGDotRadius(), 1.0f);
    ASSERT_TRUE(QFileInfo::exists(f));
    const QStringList msgs = TPrompts::messages();
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].startsWith(QStringLiteral("Exported as SVG format:\r"))) << msgs[0].toStdString();
    EXPECT_TRUE(msgs[0].endsWith(QFileInfo(f).absoluteFilePath()));
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList seen;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("line"))
                seen << a.value(QLatin1String("x1")).toString() + QLatin1Char(' ') + a.value(QLatin1String("x2")).toString();
            if (xml.name() == QLatin1String("circle"))
                seen << QStringLiteral("hole ") + a.value(QLatin1String("cx")).toString() + QLatin1Char(' ') +
                            a.value(QLatin1String("r")).toString();
        }
    // Compared as text, so the number of decimals counts too: three for coordinates and two for
    // the radius. The order is that in which the shapes were added.
    EXPECT_EQ(seen, QStringList({QStringLiteral("10.125 60.500"), QStringLiteral("hole 30.000 1.00")}));
    EXPECT_EQ(xmllintComplaints(f), QStringList());
    EXPECT_EQ(undoCount(), undo); // an export is no change of the drawing
    EXPECT_TRUE(w->action(QStringLiteral("actExportAsSVG"))->shortcut().isEmpty());
}

TEST_F(ExchangeWindowTest, ExportAsDxfOffersTheVersionsAndWritesOneLayerPerEntry)
{
    line(TP{1, 2}, TP{10, 5});
    w->pushUndoSnapshot();
    const QString f = path(QStringLiteral("out.dxf"));
    TPrompts::queueText(f);
    onDialog = [](TfrmSVGExportOptions& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("DXF Export Options"));
        EXPECT_TRUE(d.rbDxfR14->isVisibleTo(&d));
        EXPECT_TRUE(d.rbDxfR14->isChecked());
        // The flip box can be used with R12 only, so it must follow the version buttons at once in
        // both directions.
        EXPECT_FALSE(d.chkDXFExportFlipY->isEnabled());
        d.rbDxfR12->setChecked(true);
        EXPECT_TRUE(d.chkDXFExportFlipY->isEnabled());
        // R14 is chosen again before the dialog closes, as the checks on the file and on the
        // stored option expect that version.
        d.rbDxfR14->setChecked(true);
    };
    fromFileMenu("actExportAsDXF");
    const TEzdxfReport rep = ezdxfCheck(f);
    ASSERT_TRUE(rep.ran) << rep.auditText.toStdString();
    EXPECT_EQ(rep.errors, 0);
    QFile dxfFile(f);
    ASSERT_TRUE(dxfFile.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the line ends reach the comparison unchanged.
    EXPECT_TRUE(dxfFile.readAll().contains("$ACADVER\r\n1\r\nAC1014\r\n"));
    EXPECT_EQ(rep.counts.value(QStringLiteral("LINE")), 1);
    EXPECT_TRUE(w->options().UseDXFR14());
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].startsWith(QStringLiteral("Exported as DXF format:")));
}

TEST_F(ExchangeWindowTest, CancelAndNothingToExportWriteNoFile)
{
    const QString f = path(QStringLiteral("none.svg"));
    TPrompts::queueText(f);
    fromFileMenu("actExportAsSVG");
    // An empty drawing is refused before the options are asked for, so the runner is not called.
    EXPECT_EQ(dialogRuns, 0);
    EXPECT_EQ(TPrompts::messages(), QStringList({QStringLiteral("There is nothing to export.")}));
    // The file name queued above was not used up. Without clearing it would answer the next save
    // dialog, and the earlier message would still be in the list.
    TPrompts::clearScript();
    line(TP{0, 0}, TP{10, 0});
    dialogResult = 2;
    TPrompts::queueText(f);
    fromFileMenu("actExportAsSVG");
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_FALSE(QFileInfo::exists(f));
    // Only the selected shapes, with nothing selected.
    dialogResult = 1;
    // Whether anything is left to export depends here on a choice made in the dialog, so the
    // refusal can come only after it has run.
    onDialog = [](TfrmSVGExportOptions& d) { d.chkSVGOPT_ExportOnlySelected->setChecked(true); };
    TPrompts::clearScript();
    TPrompts::queueText(f);
    fromFileMenu("actExportAsSVG");
    EXPECT_FALSE(QFileInfo::exists(f));
    EXPECT_EQ(TPrompts::messages(), QStringList({QStringLiteral("There is nothing to export.")}));
    dialog->chkSVGOPT_ExportOnlySelected->setChecked(false);
}

TEST_F(ExchangeWindowTest, AFailedWriteIsToldAndNotReportedAsDone)
{
    line(TP{0, 0}, TP{10, 0});
    // The folder does not exist, which makes the write fail without changing any access rights.
    const QString f = path(QStringLiteral("missing/folder/out.svg"));
    TPrompts::queueText(f);
    fromFileMenu("actExportAsSVG");
    const QStringList msgs = TPrompts::messages();
    // Exactly one message: the failure must not be followed by the usual report of success.
    ASSERT_EQ(msgs.size(), 1);
    EXPECT_TRUE(msgs[0].startsWith(QStringLiteral("The file could not be written:"))) << msgs[0].toStdString();
    EXPECT_FALSE(msgs[0].contains(QStringLiteral("Exported as")));
}

TEST_F(ExchangeWindowTest, ImportSvgAddsTheShapesAsOneUndoStep)
{
    line(TP{0, 0}, TP{5, 5});
    w->pushUndoSnapshot();
    const int undo = undoCount();
    const QString f = path(QStringLiteral("in.svg"));
    // The view box of 50 units is shown 100 mm wide, so one unit is 2 mm and the rectangle of 50
    // by 25 becomes 100 by 50 mm.
    ASSERT_TRUE(writeTestFile(f, R"svg(<svg width="100mm" viewBox="0 0 50 50"><rect x="0" y="0" width="50" height="25"/></svg>)svg"));
    TPrompts::queueText(f);       // the open dialog
    TPrompts::queueButton(mrYes); // take apart into shapes
    TPrompts::queueText(QStringLiteral("100"));
    EXPECT_TRUE(w->action(QStringLiteral("actImportSVG"))->shortcut().isEmpty());
    fromFileMenu("actImportSVG");
    // The rectangle is taken apart into four shapes, which join the line already there: 1 + 4 = 5.
    ASSERT_EQ(doc().Count(), 5);
    int selected = 0;
    for (THW_Path* s : doc().shapes())
        selected += s->Selected() ? 1 : 0;
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(undoCount(), undo + 1);
    // The first shape is left out, as it is the line from before the import and would distort the
    // bounds.
    const TRectF b = THWState::calcBoundaryOfPaths(std::vector<THW_Path*>(doc().shapes().begin() + 1, doc().shapes().end()));
    EXPECT_NEAR(double(b.Right) - b.Left, 100.0, 1e-3);
    EXPECT_NEAR(double(b.Bottom) - b.Top, 50.0, 1e-3);
    // One undo must take back all four shapes together and leave the earlier line.
    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 1);
}

TEST_F(ExchangeWindowTest, ImportOfABrokenFileTellsWhyAndChangesNothing)
{
    w->pushUndoSnapshot();
    const int undo = undoCount();
    const QString f = path(QStringLiteral("broken.svg"));
    // The text ends inside a tag, so the XML reader has to give up before any shape is complete.
    ASSERT_TRUE(writeTestFile(f, "<svg><line x1='0'"));
    TPrompts::queueText(f);
    TPrompts::queueButton(mrNo);
    fromFileMenu("actImportSVG");
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undo);
    const QStringList msgs = TPrompts::messages();
    // The failure is expected as the second message, and it must name both the file and the
    // reason.
    ASSERT_EQ(msgs.size(), 2);
    EXPECT_TRUE(msgs[1].contains(QDir::toNativeSeparators(f)));
    EXPECT_TRUE(msgs[1].contains(QStringLiteral("not well-formed")));
}

TEST_F(ExchangeWindowTest, ExportAsPdfExplainsAndThenPrints)
{
    line(TP{0, 0}, TP{10, 0});
    int printDialogs = 0;
    // Returning false acts as a cancelled print dialog, so nothing is printed. The counter shows
    // that the command got that far.
    printHooks().printDialog = [&](QPrinter&) {
        ++printDialogs;
        return false;
    };
    fromFileMenu("actExportAsPDF");
    ASSERT_GE(TPrompts::messages().size(), 1u);
    EXPECT_TRUE(TPrompts::messages()[0].contains(QStringLiteral("PDF")));
    EXPECT_EQ(printDialogs, 1);
}

// A project whose name holds dots is exported under its name with the
// export's own extension, whether the proposed name is taken as shown or
// typed again without the extension.
TEST_F(ExchangeWindowTest, ExportOfAProjectWhoseNameHoldsADotEndsWithTheExportsExtension)
{
    line(TP{1, 2}, TP{10, 5});
    w->pushUndoSnapshot();
    struct TCase {
        const char* project;
        const char* action;
        const char* ext;
    };
    // In "wallet v1.2" the part after the last dot looks like an extension, and a plain suffix
    // check would take ".2" for one. The name without inner dots covers the ordinary case.
    const TCase cases[] = {
        {"wallet v1.2.hwc", "actExportAsDXF", "dxf"},
        {"wallet v1.2.hwc", "actExportAsSVG", "svg"},
        {"demo_2.0.8_en.hwc", "actExportAsDXF", "dxf"},
        {"demo_2.0.8_en.hwc", "actExportAsSVG", "svg"},
        {"tote.hwc", "actExportAsSVG", "svg"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.project) + " " + c.action);
        // The name is set directly, as the command needs only the project's name here and no saved
        // project.
        w->FFilename = path(QString::fromUtf8(c.project));
        // completeBaseName() cuts at the last dot, so "demo_2.0.8_en.hwc" gives "demo_2.0.8_en".
        // baseName() would stop at the first dot and give "demo_2".
        const QString base = QFileInfo(w->FFilename).completeBaseName();
        const QString expected = path(base + QLatin1Char('.') + QLatin1String(c.ext));
        QFile::remove(expected);
        // Empties the log as well, so that its first entry below belongs to this case and not to
        // the one before.
        TPrompts::clearScript();
        // The name as the dialog showed it before: the project's name without its extension.
        TPrompts::queueText(path(base));
        fromFileMenu(c.action);
        const auto& log = TPrompts::log();
        ASSERT_FALSE(log.empty());
        // The options dialog goes through the replaced runner and leaves no entry here, so the
        // save dialog is expected first.
        EXPECT_EQ(log.front().kind, TPromptRecord::Kind::SaveFile);
        // The dialog proposes the name with the extension.
        EXPECT_EQ(QFileInfo(log.front().dir).fileName(), base + QLatin1Char('.') + QLatin1String(c.ext));
        EXPECT_TRUE(QFileInfo::exists(expected));
        // Makes sure that the name was completed and not also written as typed.
        EXPECT_FALSE(QFileInfo::exists(path(base)));
        ASSERT_FALSE(TPrompts::messages().isEmpty());
        EXPECT_TRUE(TPrompts::messages().back().endsWith(QFileInfo(expected).absoluteFilePath()))
            << TPrompts::messages().back().toStdString();
    }
}

TEST_F(ExchangeWindowTest, ExportAsPdfNamesTheWayThatWorksOnThisPlatform)
{
    line(TP{0, 0}, TP{10, 0});
    QStringList offered;
    printHooks().printDialog = [&](QPrinter& printer) {
        // The print dialog the command leads to, as it would open.
        QPrintDialog dlg(&printer, w.get());
        dlg.show();
        // Lets the shown dialog handle its pending events before its lists are read.
        QCoreApplication::processEvents();
        for (QComboBox* box : dlg.findChildren<QComboBox*>())
            for (int i = 0; i < box->count(); ++i)
                offered << box->itemText(i);
        return false;
    };
    fromFileMenu("actExportAsPDF");
    ASSERT_GE(TPrompts::messages().size(), 1u);
    const QString told = TPrompts::messages()[0];
    // Taken from Qt's own translations, so the comparison also holds when the dialog is shown in
    // another language. Without a translation the English text comes back.
    const QString way = QCoreApplication::translate("QPrintDialog", "Print to File (PDF)");
    EXPECT_TRUE(told.contains(QStringLiteral("File > Print"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1Char('"') + way + QLatin1Char('"'))) << told.toStdString();
    // Advice meant for other platforms must not appear in the message.
    EXPECT_FALSE(told.contains(QStringLiteral("Microsoft"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("macOS"))) << told.toStdString();
    // The printer named is one the print dialog offers.
    EXPECT_TRUE(offered.contains(way)) << offered.join(QStringLiteral(" | ")).toStdString();
}

} // namespace
