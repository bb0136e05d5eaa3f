// Life cycle of the main window: the creation handler in its fixed order, the
// first idle step, showing, the close query, the saves and frees at the end,
// the per-user folders, the caption and the three timers.
#include "app/frm_hidewright.h"
#include "app/drawing_area.h"

#include "materials/backdrop_list.h"
#include "materials/backdrop_window.h"
#include "materials/catalog_window.h"
#include "materials/leather_panel_window.h"
#include "files/print_command.h"

#include "ui/window_placement.h"
#include "ui/expression_overlay.h"
#include "ui/fit_texts.h"
#include "app/language_menu.h"
#include "ui/multilang.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "app/register_commands.h"
#include "stitching/pricking_iron_panel.h"
#include "ui/translate_form.h"
#include "ui/unit_switch.h"
#include "app/side_panels.h"
#include "ui/shell_clock.h"
#include "canvas/canvas_tool.h"
#include "canvas/path_convert.h"
#include "canvas/command_table.h"
#include "app/window_groups.h"
#include "canvas/drawing_area_input.h"
#include "editing/copy_buffer.h"
#include "app/window_editing.h"
#include "editing/corner_rounding.h"
#include "editing/bezier_handles.h"
#include "editing/line_symmetry.h"
#include "editing/offset_boundary.h"
#include "editing/trim_split.h"
#include "files/autosave.h"
#include "materials/leather_catalog.h"
#include "model/line_palette.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/undo_history.h"
#include "model/save_file.h"
#include "generators/generator_commands.h"
#include "generators/mandala_panel.h"
#include "generators/mandala_window.h"
#include "model/version.h"
#include "app/window_edge_dragging.h"
#include "app/window_keyboard.h"
#include "app/window_shape_size.h"
#include "app/window_mouse_wheel.h"
#include "app/window_text_editing.h"
#include "app/window_tool_services.h"
#include "canvas/pricking_iron_presets.h"
#include "materials/repository_window.h"

#include <algorithm>
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <stdexcept>

TfrmHidewright::TfrmHidewright(QWidget* parent, const QStringList& AArguments)
    : QMainWindow(parent), FTools(std::make_unique<TCanvasToolSet>()),
      FDrawingArea(std::make_unique<TDrawingArea>(*this)),
      FPalettePanel(std::make_unique<TPalettePanel>(*this, *this)),
      FPrickingIronPanel(std::make_unique<TPrickingIronPanel>(*this, *this)), FArguments(AArguments)
{
    registerBuiltInCommands();
    createDocumentState();
    FProject = std::make_unique<TProjectCommands>(*this);
    setObjectName(QStringLiteral("frmHidewright"));
    resize(1280, 720);
    buildFrame();
    FPrickingIronPanel->wireStitchingPanel();
    isOnClosedLoop = [this](THW_Path* shape) {
        return !getClosedLoopOf(hwState().PathList().shapes(), shape, &hwState().PathList()).empty();
    };
    installPathConvertShortcuts(*this);
    drawingArea().installDrawingAreaInput();
    drawingArea().installSelectionServices();
    installEdgeDragging(*this);
    installMouseWheel(*this);
    installToolServices(*this);
    drawingArea().installDrawingAreaPaint();
    drawingArea().installToolSwitching();
    installSidePanelBehaviour();
    installMandalaItems(*this);
    updateMandalaCopiesHook = mandalaCopiesHook(*this);
    installMandalaPanel(*this, FMandalaPanel);
    installGenerators(*this);
    installLayerList(*this);
    installCopyBuffer(*this);
    installNotch(*this);
    installTrimSplit(*this);
    installBackdrops(*this);
    TLeatherWindowServices leatherServices;
    leatherServices.catalogDict = [this] { return catalogDict(); };
    leatherServices.catalogFolderUsable = [this] { return catalogFolderUsable(); };
    leatherServices.catalogPath = [this] { return catalogPath(); };
    leatherServices.catalogItemDialog = [this] { return catalogItemDialog(); };
    leatherServices.updateCheck = [this] { return updateCheck(); };
    leatherServices.chooseLeatherSimulatorTool = [this] {
        if (sbLeatherSimulator && sbLeatherSimulator->isEnabled()) {
            sbLeatherSimulator->setChecked(true);
            sbToolsClick(nullptr);
        }
    };
    installLeatherPanel(*this, std::move(leatherServices));
    // The parts repository lives as long as the window, as its child.
    TRepositorySources repositorySources;
    repositorySources.repositoryPath = [this] { return repositoryPath(); };
    repositorySources.folderUsable = [this] { return repositoryFolderUsable(); };
    repositorySources.systemRepositoryFiles = [this] { return systemRepositoryFiles(); };
    repositorySources.selectedPaths = [this](bool excludeDots, bool excludeHoles) {
        return drawingArea().getSelectedPaths(excludeDots, excludeHoles);
    };
    installRepository(*this, std::move(repositorySources));
    installCornerRounding(*this);
    installOffsetTool(*this);
    installLineSymmetry(*this);
    installBezierHandleCommands(*this);
    installShapeSize(*this);
    // The offset tab's button draws the boundary as the action does.
    if (auto* boundary = control<QAbstractButton>(QStringLiteral("btnDrawOuterOffsetEdge")))
        connect(boundary, &QAbstractButton::clicked, this, [this] { runCommand(QStringLiteral("actDrawBoundary"), *this); });
    // The middle click deletes as the Delete command does.
    canvasServices.deleteSelectedShapes = [this] { runCommand(QStringLiteral("actDeleteSelectedShapes"), *this); };
    FProject->installProjectCommands();
    installGroupCommands(*this);
    FormCreate();
    // After every part has set its own: one table holds the shortcuts.
    installKeyboard(*this);
}

TfrmHidewright::~TfrmHidewright()
{
    FormDestroy();
}

void TfrmHidewright::setWindowCaption(const QString& AFileName)
{
    QString caption;
    if (!AFileName.isEmpty())
        caption = QFileInfo(AFileName).fileName() + QStringLiteral(" - ");
    caption += QStringLiteral(HW_PROGRAM_NAME " ver" HW_VERSION);
    setWindowTitle(caption);
}

void TfrmHidewright::placeOnScreenAtStart(const QRect& area)
{
    if (!area.isValid())
        return;
    // The title bar comes above the client: the whole frame fits the area.
    // Only this first placement is fitted; the window can still be made as
    // large as the user likes, and maximised to the whole area.
    fitIntoArea(this, area);
    const QSize frame = size() + frameAllowance(this);
    QPoint topLeft = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    topLeft.setX(std::max(topLeft.x(), area.left()));
    topLeft.setY(std::max(topLeft.y(), area.top()));
    moveFrameTo(this, topLeft);
    // The frame above was an allowance: the one the window system puts
    // round the window may be larger, and is taken once it is known.
    refitWhenFrameKnown(this, area);
}

void TfrmHidewright::centerOnScreen()
{
    if (QScreen* screen = QApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        const QSize frame = frameGeometry().size().expandedTo(size());
        move(avail.center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}

// ---- creation ---------------------------------------------------------------

void TfrmHidewright::FormCreate()
{
    // 1.
    FDoneOnce = false;
    FNBList.clear();
    // 2. Initial state (the member initialisers hold the table's values).
    canvas().FIsBlackBackgroundMode = true;
    canvas().FShowGrid = true;
    canvas().FShowPrintAreas = true;
    canvas().FShowDimensionShapes = true;
    FUseMousePasteMode = true;
    FBackdropPanel.FBackdropAlpha = 0.8f;
    FPrintLineFactor = 1.0f;
    FMandalaPanel.FLastMandalaSectionLength = 1000.0f;
    canvas().Scheme.FMandalaSectionColor = 0xFFFFFFFFu;
    canvas().Scheme.FMandalaSectionColor2 = 0xFFFF0000u;
    FMandalaPanel.FMandala_Circle_Factor = 1.0f;
    hwState().FActiveLayer = hwState().FLastID = FSelectionCount = 0;
    FStopwatchDict.clear();
    canvas().FSnapPoints.clear();
    canvas().FMandala_Circle_Guides.clear();
    // 3.
    if (auto* w = control<QWidget>(QStringLiteral("btnRecalcIntersections")))
        w->hide();
    if (auto* w = control<QAbstractButton>(QStringLiteral("chkTangentCircleMode"))) {
        w->setChecked(false);
        w->hide();
    }
    if (auto* w = control<QWidget>(QStringLiteral("nbTangentCircleDispStep")))
        w->hide();
    if (auto* w = control<QAbstractButton>(QStringLiteral("rbArc_3_points")))
        w->setChecked(true);
    sbMandala->show();
    // 4. Translator and Language menu.
    FMultiLang = std::make_unique<TMultiLang>();
    FFormTranslator = std::make_unique<TFormTranslator>();
    buildLanguageMenu(miLanguage, *FMultiLang, [this](const QString& lang) { setLanguage(lang); });
    // 5. Groups: owned by the document's editing state (placeholder).
    // 6. A random number per window names its autosave file.
    FProject->FRandomStr = QString::number(QRandomGenerator::global()->bounded(10000));
    // 7.
    FOptions = std::make_unique<THW_Options>();
    // 8. Undo and redo stacks: created with the document state (placeholder).
    // 9. A folder that cannot be created ends the creation (the program reports it).
    initAppDataFolders();
    // The autosave file's number: one whose file does not exist, held by a
    // lock for the window's life.
    FProject->acquireAutosaveSlot();
    // 10.
    setWindowCaption(QString());
    // 11. The cursor service is QApplication's override cursor.
    // 12. Palette entries bound to their swatches.
    initPalletList(true);
    FFilename.clear();
    drawingArea().setCanvasColors(true);
    canvas().Clicked_Points.clear();
    drawingArea().initViewTransform();
    // 13. The current line type is entry 0's (set by initPalletList).
    // 14.
    TPrickingIronPanel& irons = *FPrickingIronPanel;
    irons.FPrickingIrons = std::make_unique<TPrickingIronPresets>();
    irons.loadPrickingIronGroups();
    irons.FDefaultIronsCreated = false;
    if (irons.FPrickingIrons->isEmpty()) {
        irons.createDefaultPrickingIrons(false);
        irons.FDefaultIronsCreated = true;
    }
    // 15.
    sbSelect->setChecked(true);
    tabConTop->setCurrentWidget(control<QWidget>(QStringLiteral("tabTop_Home")));
    // 16.
    readOptionsIni();
    // 17.
    if (!irons.FDefaultIronsCreated && !FOptions->NewPrickingIronsAdded())
        irons.createDefaultPrickingIrons(true);
    FOptions->setNewPrickingIronsAdded(true);
    // 18.
    fillPrickingIronTree();
    irons.selectDefaultPrickingIron();
    // 19.
    if (cmbFontNames->count() == 0)
        fillFontNames();
    // 20.
    if (TNumberBox* nb = numberBox(QStringLiteral("nbNotchDepth1")))
        nb->setValue(FOptions->NotchDepth());
    pnlOpenDemoAtStartup->setVisible(FOptions->LoadDemoProjectAtStartup());
    // 21.
    chooseLanguage();
    // 22.
    chooseDefaultFont();
    // 23. Leather catalogs.
    loadCatalogShops(FCatalogDict, FCatalogPath, FAppDataPath,
                     control<QComboBox>(QStringLiteral("cmbLeatherShop")));
    // 24. Document with its first layer; the memo starts collapsed. The state
    // was made before the languages were read: its untouched first layer
    // takes its name in the language of the window now.
    {
        TShapeList& doc = hwState().PathList();
        if (!FLangID.isEmpty())
            doc.setLangID(FLangID);
        if (doc.Layers().size() == 1 && doc.Count() == 0)
            doc.setLayerName(doc.Layers().front(), doc.defaultLayerName(doc.Layers().front()));
    }
    hwState().UndoHistory().FNow = [] { return documentNow(); };
    // Undo and redo answer their shortcuts from the first moment, not only
    // once the menu command has run.
    attachUndoHistory();
    setMemoExpanded(false);
    // 25. The built-in parts are unpacked before the repository loads them;
    // without its folder the session has an empty repository.
    if (FRepositoryFolderUsable)
        FProject->extractSystemRepository();
    loadPartsRepository(*this);
    // 26. Command line, then the terms gate: declining must not consume an
    // autosave file, so the gate runs before the recovery.
    const bool commandLineHandled = processCommandLine();
    // 27.
    if (!showStartupDocuments(FLangID)) {
        // Declined: the program ends without the window.
        hide();
        FStartupAborted = true;
        FCreated = true;
        return;
    }
    bool recovered = false;
    if (!commandLineHandled)
        recovered = FProject->recoverAutosave();
    // Every window whose document was not loaded from a file takes the first
    // snapshot, a window started with "--instance-id" included.
    if (!recovered && undoStackEmpty()) {
        pushUndoSnapshot();
        setProjectChanged(false);
    }
    // 28.
    refreshLayerList();
    // 29. The demo opens only over a start that opened nothing: never over a
    // project from the command line or recovered work.
    if (FOptions->LoadDemoProjectAtStartup() && !recovered && !FProjectFromCommandLine)
        FProject->actOpenDemoProjectExecute();
    else if (recovered || FProjectFromCommandLine)
        pnlOpenDemoAtStartup->hide();

    // Commands and buttons start enabled as the empty drawing allows.
    refreshSelectionInfo();
    TimerAutoSave->start();
    timerCheckUpdate->start();
    FCreated = true;
}

void TfrmHidewright::initAppDataFolders()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    FAppDataPath = QDir(base).filePath(QStringLiteral("hidewright_cad"));
    FRepositoryPath = QDir(FAppDataPath).filePath(QStringLiteral("repository"));
    FCatalogPath = QDir(FAppDataPath).filePath(QStringLiteral("catalogs"));
    // Without the per-user folder itself nothing can be kept (options,
    // autosave): that ends the start.
    if (!QDir().mkpath(FAppDataPath))
        throw std::runtime_error(("Cannot create the folder " + FAppDataPath).toStdString());
    // A sub-folder that cannot be made (a file of its name in its place) costs
    // only what lives in it: the session goes on without it, says so once,
    // and never touches what is in its place.
    QStringList problems;
    auto makeSubFolder = [&problems](const QString& dir, const char* lost) {
        if (QDir().mkpath(dir) && QFileInfo(dir).isDir())
            return true;
        const QFileInfo info(dir);
        const QString why = info.exists() ? QStringLiteral("a file of that name is in its place")
                                          : QStringLiteral("it cannot be created");
        problems << QStringLiteral("\"%1\": %2; %3 are not kept this session.")
                        .arg(QDir::toNativeSeparators(dir), why, QString::fromLatin1(lost));
        return false;
    };
    FRepositoryFolderUsable = makeSubFolder(FRepositoryPath, "the parts repository and its templates");
    FCatalogFolderUsable = makeSubFolder(FCatalogPath, "changes to the leather catalogs");
    // What a save killed in the middle (a crash, a power cut) left in the
    // program's own folders goes; files another running window writes stay.
    for (const QString& folder : {FAppDataPath, FRepositoryPath, FCatalogPath})
        removeLeftoverTemporaries(folder);
    if (!problems.isEmpty())
        TPrompts::messageDlg(QStringLiteral("A folder of the program cannot be used:\n") +
                                 problems.join(QLatin1Char('\n')) +
                                 QStringLiteral("\nNothing in its place is changed. Move it away and start the "
                                                "program again to use the folder."),
                             TMsgDlgType::Warning, mbOK, this);
}

void TfrmHidewright::chooseLanguage()
{
    QString lang = FOptions->LangID();
    if (lang.isEmpty() || !FMultiLang->isSupported(lang)) {
        const QString sys = getSystemLangID();
        lang = FMultiLang->isSupported(sys) ? sys : QStringLiteral("en");
    }
    setLanguage(lang);
}

void TfrmHidewright::setLanguage(const QString& ALangID)
{
    FLangID = ALangID;
    FOptions->setLangID(ALangID);
    if (FState)
        FState->PathList().setLangID(ALangID);
    std::vector<TPrickingIronGroup*> groups;
    if (TPrickingIronPresets* irons = prickingIrons())
        for (const auto& g : irons->groups())
            groups.push_back(g.get());
    applyLanguage(this, *FFormTranslator, *FMultiLang, ALangID, FOptions->UnitMode() == umIN, groups);
    // Keep the tree's selection on the current iron after the renaming.
    layoutOverlayPanels();
    // The new texts are fitted once the window has laid them out.
    requestTextFit(this);
}

void TfrmHidewright::translateForm(QWidget* form)
{
    FFormTranslator->translateForm(form, *FMultiLang, FLangID, FOptions->UnitMode() == umIN);
}

void TfrmHidewright::actImportTranslationFileExecute()
{
    const QString fallback = importTranslationFile(this, *FMultiLang, miLanguage, FLangID,
                                                   [this](const QString& lang) { setLanguage(lang); });
    if (!fallback.isEmpty())
        setLanguage(fallback);
}

void TfrmHidewright::fillFontNames()
{
    ::fillFontNames(*this);
}

void TfrmHidewright::chooseDefaultFont()
{
    if (FOptions->DefaultFont().isEmpty()) {
        if (FLangID == QLatin1String("ja"))
            FOptions->setDefaultFont(QStringLiteral("メイリオ"));
        else if (cmbFontNames->findText(QStringLiteral("Helvetica")) >= 0)
            FOptions->setDefaultFont(QStringLiteral("Helvetica"));
        else
            FOptions->setDefaultFont(QStringLiteral("Arial"));
    }
    const int idx = cmbFontNames->findText(FOptions->DefaultFont());
    cmbFontNames->setCurrentIndex(idx >= 0 ? idx : (cmbFontNames->count() > 0 ? 0 : -1));
}

// ---- first idle, show, close ----------------------------------------------------

void TfrmHidewright::changeEvent(QEvent* e)
{
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !FDoneOnce && !FIdleInstalled) {
        // The first turn of the loop after activation is the first idle moment.
        FIdleInstalled = true;
        QTimer::singleShot(0, this, [this] {
            FIdleInstalled = false;
            onFirstIdle();
        });
    }
}

void TfrmHidewright::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    FormShow();
    layoutOverlayPanels();
    if (!FDoneOnce && !FIdleInstalled) {
        FIdleInstalled = true;
        QTimer::singleShot(0, this, [this] {
            FIdleInstalled = false;
            onFirstIdle();
        });
    }
}

void TfrmHidewright::FormShow()
{
    raise();
    activateWindow();
}

void TfrmHidewright::onFirstIdle()
{
    if (FDoneOnce)
        return;
    FDoneOnce = true;
    auto settings = [this] { return FOptions->LengthFormatSettings(); };
    // The boxes in the order of their names, each as the window finds it.
    FNBList.clear();
    for (const QString& name : sidePanelLengthBoxNames())
        if (TNumberBox* box = numberBox(name))
            FNBList.append(box);
    attachLengthHints(FNBList, settings);
    attachGlobalEdit(FNBList);
    TNumberBox* prec = numberBox(QStringLiteral("nbDMS_Precision"));
    if (FOptions->UnitMode() == umIN) {
        convertNumberBoxUnits(FNBList, FOptions->LengthFormatSettings());
        if (prec)
            prec->setValue(4);
        QCoreApplication::processEvents();
    } else if (prec) {
        prec->setValue(2);
    }
}

bool TfrmHidewright::FormCloseQuery()
{
    return FProject->confirmSaveChanges();
}

void TfrmHidewright::closeEvent(QCloseEvent* e)
{
    bool canClose = false;
    try {
        canClose = FormCloseQuery();
    } catch (const std::exception& ex) {
        TPrompts::messageDlg(QString::fromUtf8(ex.what()), TMsgDlgType::Error, mbOK, this);
    }
    if (canClose)
        e->accept();
    else
        e->ignore();
}

void actCloseExecute(TEditor& editor)
{
    if (TfrmHidewright* w = windowOf(editor))
        w->close();
}

void registerWindowCommands()
{
    registerCommand(QStringLiteral("actClose"), actCloseExecute);
}

void TfrmHidewright::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    FormResize();
    layoutOverlayPanels();
}

bool TfrmHidewright::eventFilter(QObject* watched, QEvent* e)
{
    return QMainWindow::eventFilter(watched, e);
}

// ---- destruction ---------------------------------------------------------------

void TfrmHidewright::FormDestroy()
{
    if (FDestroyed || !FCreated)
        return;
    FDestroyed = true;
    // An autosave still being written is given up before anything it reads
    // (the irons its holes name) is freed; the file keeps the last whole one.
    TimerAutoSave->stop();
    FProject->stopAutosaveWriting();
    // A copy's file still being written is finished first, for the same
    // reason (it is the user's last copy, which another window may paste).
    QString copyFailure;
    const bool copyWritten = copyBufferOf(*this).waitForPendingWrite(&copyFailure);
    // A paste still reading its file pastes nothing now.
    copyBufferOf(*this).giveUpReading();
    // 1.
    FNBList.clear();
    // 2.
    hide();
    // 3. to 5.: each save is tried and reported on its own.
    FExitSaveErrors.clear();
    if (!copyWritten)
        FExitSaveErrors << copyFailure;
    auto attempt = [this](const QString& what, const std::function<bool(QString&)>& save) {
        QString error;
        bool ok = false;
        try {
            ok = save(error);
        } catch (const std::exception& ex) {
            error = QString::fromUtf8(ex.what());
        }
        if (!ok)
            FExitSaveErrors << what + QStringLiteral(": ") + error;
    };
    // The small files go first: a session ended while a large options file
    // or catalog is being written (as at logout) still keeps the irons.
    attempt(QString::fromLatin1(kPrickingIronFileName), [this](QString& err) {
        if (FPrickingIronPanel->savePrickingIronGroups())
            return true;
        err = QStringLiteral("cannot be written");
        return false;
    });
    attempt(QStringLiteral("repository_index.txt"), [this](QString& err) { return saveRepositoryIndex(err); });
    attempt(QStringLiteral("repository_tree.json"), [this](QString& err) { return saveRepositoryTree(err); });
    attempt(QStringLiteral("hw_options.ini"), [this](QString& err) { return writeOptionsIni(err); });
    attempt(QStringLiteral("catalogs"), [this](QString& err) {
        return saveCatalogShops(FCatalogDict.get(), FCatalogFolderUsable, FCatalogPath, err);
    });
    // 6. Free the state.
    TimerAutoSave->stop();
    timerPrint->stop();
    timerCheckUpdate->stop();
    canvas().Clicked_Points.clear();
    canvas().FSnapPoints.clear();
    canvas().FMandala_Circle_Guides.clear();
    FPrickingIronPanel->FSelectedPrickingIron = nullptr;
    tvPrickingIrons->clear();
    for (TPaintBox* sw : pbPallet)
        if (sw)
            sw->TagObject = nullptr;
    FPrickingIronPanel->FPrickingIrons.reset();
    FPalettePanel->FPallets.reset();
    FMultiLang.reset();
    FOptions.reset();
    FStopwatchDict.clear();
}

// ---- services ----------------------------------------------------------------

void TfrmHidewright::repaintDrawingArea()
{
    if (pbox)
        pbox->update();
    if (pbRulerX)
        pbRulerX->update();
    if (pbRulerY)
        pbRulerY->update();
}

void TfrmHidewright::repaintPalettePanels()
{
    if (pnlPalletLeft)
        pnlPalletLeft->update();
    if (pnlPalletRight)
        pnlPalletRight->update();
    for (TPaintBox* sw : pbPallet)
        if (sw)
            sw->update();
}

bool TfrmHidewright::isDebounced(const QString& key, qint64 intervalMs)
{
    return isDebouncedAt(FStopwatchDict, key, shellClock().nowMs(), intervalMs);
}

void TfrmHidewright::deselectAll()
{
    if (deselectAllHook) {
        deselectAllHook();
        return;
    }
    if (documentShapes)
        for (THW_Path* s : documentShapes())
            if (s)
                s->SetSelected(false);
}

bool TfrmHidewright::firstSnapshotPushed() const
{
    return FState && FState->UndoHistory().UndoCount() > 0;
}

void TfrmHidewright::pushUndoSnapshot()
{
    FUndoSnapshotPushed = true;
    hwState().UndoHistory().pushUndoSnapshot();
    // Every snapshot ends with the selection facts, so that Undo, Cut, Delete
    // and the total length follow what was just drawn.
    refreshSelectionInfo();
}

// ---- timers --------------------------------------------------------------------

void TfrmHidewright::timerPrintTimer()
{
    timerPrint->stop();
    runPrintJob(*this);
}

void TfrmHidewright::timerCheckUpdateTimer()
{
    // Starts the check without waiting for it; it re-arms the timer for the
    // next day when it ends (shell_commands.cpp).
    checkForUpdates();
}

// The tool switch, sbToolsClick, lives with the drawing area input (app/window_mouse_input.cpp).

// ---- number format ---------------------------------------------------------------

// ---- the window as the host of the project ----------------------------------------

void TfrmHidewright::printDrawing()
{
    runPrintCommand(*this);
}

bool TfrmHidewright::documentOpen() const
{
    return FState && FOptions;
}

QString TfrmHidewright::translationIn(const QString& langId, const QString& key) const
{
    return FMultiLang ? FMultiLang->getTranslation(langId, key) : QString();
}

std::vector<TJsonValue> TfrmHidewright::backdropRecords()
{
    return backdropRecordsOf(*this);
}

void TfrmHidewright::dropBackdrops()
{
    clearBackdrops(*this);
}

void TfrmHidewright::loadBackdrops(const std::vector<TJsonValue>& records, const QString& projectFile)
{
    loadBackdropRecords(*this, records, projectFile);
}
