/*
 * Builds the real main window again and again against a throwaway data folder and checks its
 * widgets, its palette and undo behaviour, and the files it reads at start and writes at exit. The
 * fixture redirects XDG_DATA_HOME and seeds an options file, so files must be put in place before
 * a window is constructed, because construction already reads them. Tests that care about exit put
 * the window in an inner block and look at the disk after it is gone. The prompt script and the
 * start-up gate are static state shared by the whole process, so they are reset around each test.
 */
#include "app/frm_hidewright.h"
#include "stitching/pricking_iron_panel.h"

#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/undo_history.h"
#include "canvas/pricking_iron_presets.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file. Comparisons with
// non-empty expected bytes therefore still fail when the file is missing.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion sits in a void helper, so a failed open leaves only this function and the calling
// test carries on. The local QFile closes on return, which flushes the bytes before a window reads
// them.
void writeAll(const QString& path, const QByteArray& bytes)
{
    // QFile does not create folders, and at the first call of a test the application folder does
    // not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each test gets its own empty per-user folder; an options file can record
// that the current terms of use were accepted, as after a user's first start.
class MainWindowTest : public ::testing::Test {
protected:
    // The variable has to be redirected before the test body builds a window, or the window would
    // read and write the real user's files.
    void SetUp() override
    {
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", FHome.path().toUtf8());
        TPrompts::clearScript();
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        writeAcceptedOptions();
    }
    void TearDown() override
    {
        // A gate set by a test may capture that test's locals by reference. Clearing it here keeps
        // a later window from calling into a stack frame that has ended.
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        qputenv("XDG_DATA_HOME", FOldData);
        TPrompts::clearScript();
    }
    // Has to name the folder the window itself derives from XDG_DATA_HOME. If the two drift apart,
    // seeded files are ignored and the checks on written files fail.
    QString appDir() const { return QDir(FHome.path()).filePath(QStringLiteral("hidewright_cad")); }
    QString appFile(const char* name) const { return QDir(appDir()).filePath(QString::fromLatin1(name)); }
    // The terms of use recorded as accepted, as after a user's first start,
    // with the demo at start-up turned off (the start stays untitled).
    void writeAcceptedOptions()
    {
        writeAll(appFile("hw_options.ini"),
                 "[Version]\r\nLastLicVer=20240908\r\n[General]\r\nLangID=en\r\n[Demo]\r\nLoadAtStartup=0\r\n");
    }

    // Removed from disk together with the fixture object. GoogleTest makes a new fixture for each
    // test, so no file carries over from one test to the next.
    QTemporaryDir FHome;
    QByteArray FOldData;
};

} // namespace

// Only the file name of the path goes into the caption, and an empty path brings back the plain
// caption instead of leaving a dangling separator.
TEST_F(MainWindowTest, CaptionUntitledAndWithProject)
{
    TfrmHidewright w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Hidewright CAD ver3.0.2"));
    w.setWindowCaption(QStringLiteral("/home/user/patterns/wallet.hwc"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("wallet.hwc - Hidewright CAD ver3.0.2"));
    w.setWindowCaption(QString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Hidewright CAD ver3.0.2"));
}

TEST_F(MainWindowTest, WindowSizeToolsAndInitialState)
{
    // A first start after accepting the terms: the demo option is on by
    // default, so the demo project opens.
    writeAll(appFile("hw_options.ini"), "[Version]\r\nLastLicVer=20240908\r\n[General]\r\nLangID=en\r\n");
    TfrmHidewright w;
    w.show();
    // Runs the event loop, which the deferred first idle step needs. Without it the doneOnce()
    // check below would look too early.
    QTest::qWait(20);
    EXPECT_EQ(w.size(), QSize(1280, 720));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("demo_2.0.8_en.hwc - Hidewright CAD ver3.0.2"));

    // Eighteen tool buttons in one exclusive group, the select tool pressed.
    ASSERT_TRUE(w.toolGroup->exclusive());
    const char* tools[] = {"sbSelect", "sbDot", "sbLine", "sbBezier", "sbCircle", "sbArc", "sbRect",
                           "sbText", "sbStitch", "sbMentori", "sbOffset", "sbCenterLine", "sbDistMarkLine",
                           "sbTrimming", "sbDimensionLine", "sbMandala", "sbBackdrop", "sbLeatherSimulator"};
    ASSERT_EQ(w.toolGroup->buttons().size(), 18);
    // The array order is also the id order in the group: id 0 must be sbSelect, id 1 sbDot and so
    // on. Reordering the buttons breaks this even if they all still exist.
    for (int i = 0; i < 18; ++i) {
        auto* b = w.control<QToolButton>(QString::fromLatin1(tools[i]));
        ASSERT_NE(b, nullptr) << tools[i];
        EXPECT_EQ(w.toolGroup->button(i), b);
        EXPECT_EQ(b->isChecked(), i == 0) << tools[i];
        EXPECT_EQ(b->parentWidget(), w.pnlLeft);
    }
    EXPECT_EQ(w.toolGroup->checkedButton(), w.sbSelect);
    EXPECT_EQ(w.tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Home"));

    // Initial state table.
    EXPECT_FALSE(w.control<QWidget>(QStringLiteral("btnRecalcIntersections"))->isVisibleTo(&w));
    // isVisibleTo ignores whether the window itself is shown but does count hidden parents in
    // between, so it tells the state set up inside the window.
    EXPECT_FALSE(w.control<QCheckBox>(QStringLiteral("chkTangentCircleMode"))->isVisibleTo(&w));
    EXPECT_FALSE(w.control<QCheckBox>(QStringLiteral("chkTangentCircleMode"))->isChecked());
    EXPECT_FALSE(w.control<QWidget>(QStringLiteral("nbTangentCircleDispStep"))->isVisibleTo(&w));
    EXPECT_TRUE(w.control<QRadioButton>(QStringLiteral("rbArc_3_points"))->isChecked());
    EXPECT_TRUE(w.sbMandala->isVisibleTo(&w));
    EXPECT_FALSE(w.memoExpanded());
    EXPECT_TRUE(w.pnlOpenDemoAtStartup->isVisibleTo(&w)); // the option is on by default
    EXPECT_TRUE(w.canvas().FIsBlackBackgroundMode);
    EXPECT_TRUE(w.canvas().FShowGrid && w.canvas().FShowPrintAreas && w.canvas().FShowDimensionShapes && w.FUseMousePasteMode);
    EXPECT_FLOAT_EQ(w.backdropPanel().FBackdropAlpha, 0.8f);
    EXPECT_FLOAT_EQ(w.FPrintLineFactor, 1.0f);
    EXPECT_EQ(w.canvas().Scheme.FMandalaSectionColor2, 0xFFFF0000u);
    EXPECT_EQ(w.palettePanel().currentColor(), 0xFF00FFFFu);
    EXPECT_EQ(w.palettePanel().currentThickness(), 1.5f);
    EXPECT_EQ(w.getSelectedPalletIndex(), 0);

    // Timers.
    EXPECT_EQ(w.TimerAutoSave->interval(), 1000);
    EXPECT_TRUE(w.TimerAutoSave->isActive());
    EXPECT_EQ(w.timerPrint->interval(), 100);
    EXPECT_FALSE(w.timerPrint->isActive());
    EXPECT_TRUE(w.timerPrint->isSingleShot());
    // The wait above lasts about 20 ms against an interval of 3000 ms, so the update check is
    // still pending when its timer is tested.
    EXPECT_EQ(w.timerCheckUpdate->interval(), 3000);
    EXPECT_TRUE(w.timerCheckUpdate->isActive());

    // The first idle step ran once the loop turned.
    EXPECT_TRUE(w.doneOnce());
    EXPECT_EQ(w.numberBox(QStringLiteral("nbDMS_Precision"))->value(), 2.0);
}

// Widgets and actions are looked up by string, so renaming one still compiles. This test is what
// turns such a rename into a failure.
TEST_F(MainWindowTest, NamedComponentsAndActions)
{
    TfrmHidewright w;
    const char* pages[] = {"tabTop_Home", "tabTop_Line", "tabTop_Ellipse", "tabTop_Arc", "tabTop_Rect",
                           "tabTop_Text", "tabTop_Pricking", "tabTop_Mentori", "tabTop_Offset",
                           "tabTop_CenterLine", "tabTop_DistMarking", "tabTop_Trimming", "tabTop_Dimension",
                           "tabTop_Backdrop"};
    for (const char* p : pages) {
        QWidget* page = w.control<QWidget>(QString::fromLatin1(p));
        ASSERT_NE(page, nullptr) << p;
        // indexOf gives -1 for a widget that is not a page of this tab widget, so the check proves
        // where the page sits and not only that it exists.
        EXPECT_GE(w.tabConTop->indexOf(page), 0) << p;
    }
    for (const char* p : {"TabPrickingIrons", "tabTop_Mandara", "tabTop_Leather"})
        EXPECT_GE(w.tabRight->indexOf(w.control<QWidget>(QString::fromLatin1(p))), 0) << p;

    const char* widgets[] = {
        "pnlLeft", "pnlRight", "pnlRight2", "pnlRightButtons", "pnlRightBase", "CalloutPanel1", "pnlPallet",
        "pnlPalletLeft", "pnlPalletRight", "pnlBW", "pnlLayer", "pnlTutorial", "pnlOpenDemoAtStartup",
        "Expander1", "memoProject", "Splitter2", "pbox", "pbRulerX", "pbRulerY", "StatusBar1", "lblStatus",
        "lblRange", "lblNumOfStitches", "lblLength", "lblID", "lblTotalLength", "tvPrickingIrons",
        "btnOpenPrickingToolbox", "lbLayers", "btnAddLayer", "btnDeleteLayer", "chkHighlightActiveLayer",
        "lblLayerCaption", "chkPinSideBar", "rbBlackBG", "rbWhiteBG", "btnEditPalette", "Label32",
        "lblDonation", "lblYouTube", "sbCloseTutorialPanel", "chkOpenDemoAtStartup", "sbCloseDemoPanel",
        "chkInverted", "chkReduceOneBlade", "rbAutoPitchAdjust", "rbFixedPitch", "nbFixedPitchLen1",
        "rbSetNumOfHoles", "nbNumOfStitchingHoles", "chkShowStitchPattern", "nbNotchDepth1", "nbNotchAngle",
        "nbLineLength1", "nbRectWidth1", "nbRforArc1", "nbOffsetDist1", "nbR", "cmbFontNames", "nbFontSize",
        "cmbDim_Pallet", "nbDMS_Precision", "swMandalaMode", "nbMandala_NumSections", "cmbLeatherShop",
        "lbLeatherItems", "cmbBackdrop", "tbOpacity", "btnUndo", "btnLineSymmetry", "btnResetView",
        "btnOpenRepository", "btnBoxjoint"};
    for (const char* n : widgets)
        EXPECT_NE(w.control<QWidget>(QString::fromLatin1(n)), nullptr) << n;
    for (int i = 0; i < 40; ++i) {
        // The index is padded to two digits, so entry 7 is looked up as pbPallet07 and entry 36 as
        // pbPallet36.
        const QString name = QStringLiteral("pbPallet%1").arg(i, 2, 10, QLatin1Char('0'));
        auto* sw = w.control<TPaintBox>(name);
        ASSERT_NE(sw, nullptr) << name.toStdString();
        EXPECT_EQ(sw->size(), QSize(40, 15));
        EXPECT_EQ(sw->TagObject, w.pallets()->at(i));
        // The left panel holds 0 to 4 and 10 to 24, the right one 5 to 9 and 25 to 39, twenty
        // each. For i = 7 both conditions are false, so the right panel is expected.
        EXPECT_EQ(sw->parentWidget(), i < 5 || (i >= 10 && i < 25) ? w.pnlPalletLeft : w.pnlPalletRight);
    }
    // Tooltips count from 1 while the array counts from 0: index 36 reads #37 and index 7 reads
    // #08. An entry without a name shows the number alone.
    EXPECT_EQ(w.pbPallet[36]->toolTip(), QStringLiteral("#37 Stitching Hole"));
    EXPECT_EQ(w.pbPallet[7]->toolTip(), QStringLiteral("#08"));

    for (const char* a : {"actNewProject", "actSaveProjectAs", "actUndo", "actRedo", "actLinePaletteShowHide",
                          "actChangeStitchingHoleShape", "actExportCatalog", "actLayer_AddNewLayer", "actShowAbout",
                          "actImportTranslationFile", "actClose"}) {
        QAction* act = w.action(QString::fromLatin1(a));
        ASSERT_NE(act, nullptr) << a;
        EXPECT_EQ(act->objectName(), QString::fromLatin1(a));
    }
    // A lower bound, so new actions can be added without touching the test, while dropping below
    // 137 fails.
    EXPECT_GE(w.actions().size(), 137);
    const QList<QAction*> popup = w.pmLinePalette->actions();
    ASSERT_EQ(popup.size(), 4);
    EXPECT_EQ(popup[0]->objectName(), QStringLiteral("actLinePaletteShowHide"));
    EXPECT_EQ(popup[3]->objectName(), QStringLiteral("actLinePaletteUnselectOthers"));
    for (const char* m : {"miFile", "miEdit", "miView", "miTools", "miLayer", "miLanguage", "miHelp"})
        EXPECT_NE(w.control<QMenu>(QString::fromLatin1(m)), nullptr) << m;
}

TEST_F(MainWindowTest, ToolButtonsAreExclusiveAndShowTheirPage)
{
    TfrmHidewright w;
    // isVisible() is false for every child of a window that is not shown, so the checks for a
    // visible right-hand panel need this call.
    w.show();
    QTest::mouseClick(w.sbLine, Qt::LeftButton);
    EXPECT_TRUE(w.sbLine->isChecked());
    EXPECT_FALSE(w.sbSelect->isChecked());
    EXPECT_EQ(w.tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Line"));
    // The right-hand tabs appear only for tools that have a page there. The line tool has none, so
    // they stay hidden until the stitch tool is picked.
    EXPECT_FALSE(w.tabRight->isVisible());
    QTest::mouseClick(w.sbStitch, Qt::LeftButton);
    EXPECT_FALSE(w.sbLine->isChecked());
    EXPECT_EQ(w.tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Pricking"));
    EXPECT_TRUE(w.tabRight->isVisible());
    EXPECT_EQ(w.tabRight->currentWidget()->objectName(), QStringLiteral("TabPrickingIrons"));
    QTest::mouseClick(w.sbSelect, Qt::LeftButton);
    EXPECT_FALSE(w.tabRight->isVisible());
    EXPECT_EQ(w.tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Home"));
}

// The number in brackets in an item's text is the blade count. Selecting an item sets the iron,
// the count and the pitch box together, and the checks follow all three.
TEST_F(MainWindowTest, IronTreeStartsOnDiamond4mmOneBlade)
{
    TfrmHidewright w;
    ASSERT_EQ(w.tvPrickingIrons->topLevelItemCount(), 20);
    QTreeWidgetItem* cur = w.tvPrickingIrons->currentItem();
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(cur->text(0), QStringLiteral("Diamond 4mm(1)"));
    EXPECT_TRUE(cur->parent()->isExpanded());
    EXPECT_EQ(w.numberBox(QStringLiteral("nbFixedPitchLen1"))->value(), 4.0);
    EXPECT_EQ(w.numberBox(QStringLiteral("nbFixedPitchLen1"))->text(), QStringLiteral("4.000"));
    // The box shows the pitch of the chosen iron even while it is disabled. Being filled in and
    // being editable are separate states.
    EXPECT_FALSE(w.numberBox(QStringLiteral("nbFixedPitchLen1"))->isEnabled());
    ASSERT_NE(w.selectedPrickingIron(), nullptr);
    EXPECT_EQ(w.selectedPrickingIron()->Name(), QStringLiteral("Diamond 4mm"));
    EXPECT_EQ(w.selectedNumOfBlades(), 1);

    // A child picks that iron and count; a collapsed group opens on its first child.
    QTreeWidgetItem* french = w.tvPrickingIrons->topLevelItem(9);
    // The handler is called directly, without a mouse event. Child index 2 stands for 5 blades
    // here, so the position in the group must not be taken for the count.
    w.prickingIronPanel().ClickedPrickingIron(french->child(2));
    EXPECT_EQ(w.selectedPrickingIron()->Name(), QStringLiteral("French 3.38mm"));
    EXPECT_EQ(w.selectedNumOfBlades(), 5);
    // 3.38 has no exact binary form, so a tolerance is used, whereas 4.0 above can be compared
    // exactly.
    EXPECT_NEAR(w.numberBox(QStringLiteral("nbFixedPitchLen1"))->value(), 3.38, 1e-6);
    QTreeWidgetItem* round = w.tvPrickingIrons->topLevelItem(19);
    // A group is not an iron choice by itself, so the click has to expand it and move the current
    // item on to its first child, here one blade.
    w.prickingIronPanel().ClickedPrickingIron(round);
    EXPECT_TRUE(round->isExpanded());
    EXPECT_FALSE(w.tvPrickingIrons->topLevelItem(3)->isExpanded());
    EXPECT_EQ(w.tvPrickingIrons->currentItem(), round->child(0));
    EXPECT_EQ(w.selectedPrickingIron()->Name(), QStringLiteral("Round 5mm"));
    EXPECT_EQ(w.selectedNumOfBlades(), 1);

    // The panel's radio buttons enable their boxes.
    w.control<QRadioButton>(QStringLiteral("rbFixedPitch"))->setChecked(true);
    EXPECT_TRUE(w.numberBox(QStringLiteral("nbFixedPitchLen1"))->isEnabled());
    // Checking this button must also release rbFixedPitch. The pitch box going back to disabled
    // shows that the two exclude each other.
    w.control<QRadioButton>(QStringLiteral("rbSetNumOfHoles"))->setChecked(true);
    EXPECT_FALSE(w.numberBox(QStringLiteral("nbFixedPitchLen1"))->isEnabled());
    EXPECT_TRUE(w.numberBox(QStringLiteral("nbNumOfStitchingHoles"))->isEnabled());
}

TEST_F(MainWindowTest, StartAndQuitWritesTheUserFiles)
{
    writeAcceptedOptions();
    {
        // The inner block destroys the window before the disk is examined, so everything done on
        // close and on destruction has finished by then.
        TfrmHidewright w;
        w.show();
        QTest::qWait(10);
        EXPECT_TRUE(w.close());
    }
    EXPECT_TRUE(QFileInfo(appDir()).isDir());
    EXPECT_TRUE(QFileInfo(QDir(appDir()).filePath(QStringLiteral("repository"))).isDir());
    EXPECT_TRUE(QFileInfo(QDir(appDir()).filePath(QStringLiteral("catalogs"))).isDir());
    EXPECT_TRUE(QFile::exists(appFile("hw_options.ini")));

    const QByteArray bytes = readAll(appFile("prickingirons.hwcp"));
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Together with the ending checked above, one line feed and one carriage return mean that the
    // whole file is a single line.
    EXPECT_EQ(bytes.count('\n'), 1);
    EXPECT_EQ(bytes.count('\r'), 1);
    // Starts at 3 to skip the byte order mark. The cast matters because char may be signed: a byte
    // such as 0xE9 would be negative and pass as less than 128.
    for (int i = 3; i < bytes.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(bytes[i]), 128u);
    TPrickingIronPresets back;
    ASSERT_EQ(back.loadFromBytes(bytes).status, TPrickingIronLoadResult::Status::Loaded);
    TPrickingIronPresets expected;
    // Compared by position below, so the saved order of the irons has to match the built-in order
    // as well as the names.
    expected.createDefaultPrickingIrons(false, QStringLiteral("en"));
    ASSERT_EQ(back.count(), 20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(back.at(i)->PrickingIron()->Name(), expected.at(i)->PrickingIron()->Name());
    EXPECT_FALSE(QFile::exists(appFile("prickingirons.hwcp.bak")));
    // A second start reads the file and adds nothing: the second series is recorded.
    {
        TfrmHidewright w;
        EXPECT_EQ(w.prickingIrons()->count(), 20);
    }
    // Covers both starts: neither creating the file nor reading it back may bother the user.
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

// The seeded file has one iron and the options hold no record of the second series, so 1 + 6 = 7
// irons are expected, the user's own first. The second start must stay at 7 and not grow to 13.
TEST_F(MainWindowTest, OlderIronFileGetsTheSecondSeriesOnce)
{
    writeAcceptedOptions();
    // A hex escape in C++ takes in as many hex digits as follow. The brace after \xBF is not one,
    // so the mark stays three bytes; a letter from a to f there would be swallowed.
    writeAll(appFile("prickingirons.hwcp"),
             "\xEF\xBB\xBF{\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"Mine\",\"bt\":\"D\",\"p\":\"4.0\","
             "\"w\":\"1\",\"h\":\"2\",\"a\":\"30\"},\"blades\":[\"1\",\"3\"],\"system_iron\":false}]}\r\n");
    {
        TfrmHidewright w;
        ASSERT_EQ(w.prickingIrons()->count(), 7);
        EXPECT_EQ(w.prickingIrons()->at(0)->PrickingIron()->Name(), QStringLiteral("Mine"));
        EXPECT_EQ(w.prickingIrons()->at(1)->PrickingIron()->Name(), QStringLiteral("Diamond 4.5mm"));
        EXPECT_EQ(w.tvPrickingIrons->currentItem()->text(0), QStringLiteral("Mine(1)"));
    }
    {
        TfrmHidewright w;
        EXPECT_EQ(w.prickingIrons()->count(), 7);
    }
}

TEST_F(MainWindowTest, UnreadableIronFileIsKeptAndReportedOnce)
{
    writeAcceptedOptions();
    // The text stops in the middle of a string value, so it cannot be parsed as JSON.
    const QByteArray damaged = "\xEF\xBB\xBF{\"pricking_iron_groups\":[{\"iron\":{\"nm\":\"Mi";
    writeAll(appFile("prickingirons.hwcp"), damaged);
    {
        TfrmHidewright w;
        EXPECT_EQ(w.prickingIrons()->count(), 20);
        EXPECT_EQ(w.tvPrickingIrons->currentItem()->text(0), QStringLiteral("Diamond 4mm(1)"));
    }
    // Counted after the window has gone, so start and exit together may show a single message, and
    // it has to name the backup file.
    EXPECT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages().value(0).contains(QStringLiteral("prickingirons.hwcp.bak")));
    // The backup must match byte for byte, since it is the only copy of the user's irons once the
    // defaults have been saved under the original name.
    EXPECT_EQ(readAll(appFile("prickingirons.hwcp.bak")), damaged);
    TPrickingIronPresets back;
    EXPECT_EQ(back.loadFromBytes(readAll(appFile("prickingirons.hwcp"))).groupsLoaded, 20);
}

#ifdef Q_OS_UNIX
// Opening a pipe for reading blocks while nobody writes to it, and /dev/zero never reaches an end.
// The window has to recognise both before reading, or construction would never return.
TEST_F(MainWindowTest, IronFileThatIsAPipeOrADeviceDoesNotHoldTheStart)
{
    for (const bool fifo : {true, false}) {
        SCOPED_TRACE(fifo ? "pipe" : "link to /dev/zero");
        // The body runs twice within one test, and each round expects exactly one message, so the
        // messages of the first round have to go.
        TPrompts::clearScript();
        writeAcceptedOptions();
        const QString path = appFile("prickingirons.hwcp");
        // The first round leaves a saved file at this path, and both mkfifo and link fail if the
        // name is taken. Removing a link removes the link, not its target.
        QFile::remove(path);
        if (fifo)
            ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        {
            TfrmHidewright w;
            // The built-in irons stand in, and the user is told why.
            EXPECT_EQ(w.prickingIrons()->count(), 20);
            // Taken before FormDestroy, so the count covers only what was shown at start-up.
            const QStringList shown = TPrompts::messages();
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].contains(QStringLiteral("not a regular file"))) << shown[0].toStdString();
            w.FormDestroy();
        }
        // The irons were saved in place of the pipe or the link.
        TPrickingIronPresets back;
        EXPECT_EQ(back.loadFromFile(path).groupsLoaded, 20);
    }
}
#endif

TEST_F(MainWindowTest, SmallFilesAreSavedBeforeTheOptionsFile)
{
    writeAcceptedOptions();
    // Neither file can be replaced (a folder in its place at exit): the
    // errors come in the order of the saves.
    QStringList errors;
    {
        TfrmHidewright w;
        TPrompts::clearScript();
        // mkpath cannot make a folder where a file already has the name, so the options file goes
        // first. The window has already read it at this point.
        QFile::remove(appFile("hw_options.ini"));
        QDir().mkpath(appFile("hw_options.ini"));
        QDir().mkpath(appFile("prickingirons.hwcp"));
        // Called by hand so that the save errors can be read while the window still exists.
        w.FormDestroy();
        errors = w.exitSaveErrors();
    }
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("prickingirons.hwcp")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("hw_options.ini")));
}

TEST_F(MainWindowTest, EachSaveAtExitIsTriedOnItsOwn)
{
    writeAcceptedOptions();
    // A folder in the place of the iron file: it can be neither read nor replaced.
    QDir().mkpath(appFile("prickingirons.hwcp"));
    QStringList errors;
    {
        TfrmHidewright w;
        w.FormDestroy();
        errors = w.exitSaveErrors();
    }
    // Exactly one error shows that the failed iron save neither stopped the later options save nor
    // counted against it.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("prickingirons.hwcp")));
    // The options file was still written (it now records the second series).
    EXPECT_TRUE(readAll(appFile("hw_options.ini")).contains("NewSet="));
    // These messages include the one from start-up about the unreadable file, so the test searches
    // for the save message instead of counting.
    const QStringList shown = TPrompts::messages();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const QString& m) { return m.contains(QStringLiteral("could not be saved")); }));
}

// The options here lack LastLicVer, so the terms are put to the user. A refusal must leave the
// folder as it was: the autosave stays and the options keep their exact bytes.
TEST_F(MainWindowTest, DecliningTheTermsEndsStartupAndKeepsTheAutosave)
{
    const QByteArray options = "[General]\r\nLangID=en\r\n";
    writeAll(appFile("hw_options.ini"), options);
    writeAll(appFile("autosave_42.tmp"), "{\"meta\":{}}");
    bool asked = false;
    // The gate runs inside the window's constructor, so it has to be set beforehand, and asked can
    // be checked straight after construction. Returning false stands for a refusal.
    TfrmHidewright::startupDocumentsGateForTests = [&](TfrmHidewright*, const QString& lang) {
        asked = true;
        EXPECT_EQ(lang, QStringLiteral("en"));
        return false;
    };
    {
        TfrmHidewright w;
        EXPECT_TRUE(asked);
        EXPECT_TRUE(w.startupAborted());
        EXPECT_FALSE(w.TimerAutoSave->isActive());
        EXPECT_FALSE(w.timerCheckUpdate->isActive());
    }
    // Looked at after destruction, so the exit path of an aborted start is covered too.
    EXPECT_TRUE(QFile::exists(appFile("autosave_42.tmp")));
    EXPECT_EQ(readAll(appFile("hw_options.ini")), options);
}

TEST_F(MainWindowTest, NewWindowTakesTheFirstUndoSnapshotToo)
{
    for (const QStringList& args : {QStringList(), QStringList{QStringLiteral("--instance-id"), QStringLiteral("1")}}) {
        // No event loop runs here, so the snapshot has to be taken by the constructor itself, with
        // the instance arguments and without them.
        TfrmHidewright w(nullptr, args);
        EXPECT_TRUE(w.firstSnapshotPushed()) << args.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(MainWindowTest, PaletteClickRestylesSelectionWithOneUndoStep)
{
    TfrmHidewright w;
    w.show();
    std::vector<std::unique_ptr<THW_Path>> doc;
    doc.push_back(std::make_unique<THW_Path>(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, 1));
    doc.push_back(std::make_unique<THW_Path>(0, 0xFF00FFFF, 1.5f, TStrokeDash::Solid, 2));
    doc.push_back(std::make_unique<THW_Path>(36, 0xFFFFFFFF, 1.0f, TStrokeDash::Dot, 3));
    doc[2]->setKind(THW_ShapeKind::StitchHole);
    doc[0]->SetSelected(true);
    doc[2]->SetSelected(true);
    // The window gets its shapes through this callback as plain pointers. The vector doc keeps
    // ownership and has to hold the shapes for as long as the window may ask for them.
    w.documentShapes = [&] {
        std::vector<THW_Path*> v;
        for (auto& s : doc)
            v.push_back(s.get());
        return v;
    };
    // Start-up already pushes a snapshot, so the checks count steps from this baseline and not
    // from zero.
    const int undoBefore = w.hwState().UndoHistory().UndoCount();
    auto snapshots = [&] { return w.hwState().UndoHistory().UndoCount() - undoBefore; };

    QTest::mouseClick(w.pbPallet[3], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // Two shapes were selected, yet the click makes one undo step, so a single undo reverts the
    // whole restyle.
    EXPECT_EQ(snapshots(), 1);
    EXPECT_EQ(doc[0]->PalletIndex(), 3);
    EXPECT_EQ(doc[0]->Color(), 0xFFFFFF00u);
    EXPECT_EQ(doc[0]->Dash(), w.pallets()->at(3)->Dash());
    EXPECT_EQ(doc[0]->Thickness(), 1.1f);
    EXPECT_EQ(doc[1]->PalletIndex(), 0);
    // This shape was selected as well, but a stitch hole keeps its line type 36. It is still
    // deselected along with the other one.
    EXPECT_EQ(doc[2]->PalletIndex(), 36);
    EXPECT_FALSE(doc[0]->Selected() || doc[2]->Selected());
    EXPECT_EQ(w.getSelectedPalletIndex(), 3);
    EXPECT_EQ(w.palettePanel().currentColor(), 0xFFFFFF00u);

    // Nothing selected: only the current line type changes.
    QTest::mouseClick(w.pbPallet[5], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // With no selection there is nothing to undo, so the count stays at 1 while the current line
    // type moves to 5.
    EXPECT_EQ(snapshots(), 1);
    EXPECT_EQ(w.getSelectedPalletIndex(), 5);

    // With the stitch tool a click restyles nothing.
    doc[1]->SetSelected(true);
    w.sbStitch->click();
    QTest::mouseClick(w.pbPallet[7], Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // doc[1] is selected this time, so the stitch tool is the only reason it keeps entry 0.
    EXPECT_EQ(doc[1]->PalletIndex(), 0);
    EXPECT_EQ(snapshots(), 1);
}

TEST_F(MainWindowTest, CtrlClickAndDigitKeysHideEntries)
{
    TfrmHidewright w;
    w.show();
    std::vector<std::unique_ptr<THW_Path>> doc;
    doc.push_back(std::make_unique<THW_Path>(2, 0xFFFFFFFF, 1.2f, TStrokeDash::Solid, 1));
    doc[0]->SetSelected(true);
    w.documentShapes = [&] { return std::vector<THW_Path*>{doc[0].get()}; };
    QTest::mouseClick(w.pbPallet[2], Qt::LeftButton, Qt::ControlModifier, QPoint(5, 5));
    EXPECT_FALSE(w.pallets()->at(2)->IsVisible());
    EXPECT_FALSE(w.pallets()->isPathVisible(doc[0].get()));
    // Hiding a line type also drops its shapes from the selection, so later commands do not change
    // shapes that cannot be seen.
    EXPECT_FALSE(doc[0]->Selected());
    EXPECT_EQ(w.getSelectedPalletIndex(), 0); // Ctrl+click does not select

    // The hidden swatch is crossed out in the picture of the panel.
    const QImage swatch = w.pbPallet[2]->grab().toImage();
    // On a swatch of 40 by 15 the diagonal passes y = 2 × 15 / 40 = 0.75 at x = 2, so this pixel
    // lies on a corner-to-corner stroke. Lightness runs from 0 to 255, so above 200 means a bright
    // line.
    EXPECT_EQ(QColor(swatch.pixel(2, 1)).lightness() > 200, true);

    // Digits count from 1, so key 3 means entry 2. With Ctrl the key toggles visibility, which
    // brings the hidden entry back but does not restore the lost selection.
    w.palettePanel().selectPalletByDigitKey(QLatin1Char('3'), Qt::ControlModifier);
    EXPECT_TRUE(w.pallets()->at(2)->IsVisible());
    EXPECT_FALSE(doc[0]->Selected());
    // Key 0 stands for the tenth entry, index 9, as on the keyboard where it follows 9. A key that
    // is not a digit leaves the choice alone.
    w.palettePanel().selectPalletByDigitKey(QLatin1Char('0'), Qt::NoModifier);
    EXPECT_EQ(w.getSelectedPalletIndex(), 9);
    w.palettePanel().selectPalletByDigitKey(QLatin1Char('1'), Qt::NoModifier);
    EXPECT_EQ(w.getSelectedPalletIndex(), 0);
    w.palettePanel().selectPalletByDigitKey(QLatin1Char('x'), Qt::NoModifier);
    EXPECT_EQ(w.getSelectedPalletIndex(), 0);

    // The pop-up command acts on the entry last right-clicked.
    w.pallets()->setSelectedPalette(w.pallets()->at(4));
    w.action(QStringLiteral("actLinePaletteShowHide"))->trigger();
    EXPECT_FALSE(w.pallets()->at(4)->IsVisible());
}

TEST_F(MainWindowTest, DebounceTable)
{
    TfrmHidewright w;
    EXPECT_FALSE(w.isDebounced(QStringLiteral("F6"), 400));
    // The second F6 call comes well within 400 ms of the first and is held back. Each key has its
    // own clock, so F5 passes right after, and an interval of 0 holds nothing back.
    EXPECT_TRUE(w.isDebounced(QStringLiteral("F6"), 400));
    EXPECT_FALSE(w.isDebounced(QStringLiteral("F5"), 400));
    EXPECT_FALSE(w.isDebounced(QStringLiteral("F6"), 0));
}
