#pragma once
// The main window: hosts the drawing area and owns the run-time state of one
// window of the program. Its commands live in the folder of their subsystem.
//
// Components are Qt objects named as the interface names them (sbSelect,
// tabTop_Line, pbPallet00, lblStatus ...). Every action is a QAction named
// "actX"; triggering it runs the command registered under "actX" in the
// command table (canvas/command_table.h), or the slot "actXExecute()" of this
// class where one is left. Tools and commands see the window only as a
// TEditor (canvas/editor.h).
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "model/hw_types.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "canvas/view_transform.h"
#include "ui/named_controls.h"
#include "model/hw_state.h"
#include "files/project_commands.h"
#include "app/window_fields.h"
#include "generators/mandala_panel.h"
#include "stitching/pricking_iron_panel.h"
#include "materials/backdrop_window.h"
#include "materials/palette_panel.h"

class QAction;
class QToolButton;
class QWidget;
class TNumberBox;
class TFormTranslator;
class TLinePalette;
class TPrickingIronPresets;
class TPrickingIron;
class TPrickingIronGroup;
class THW_Path;
class THW_Options;
class TMultiLang;
struct TOptionsWindowState;
struct TSidePanels;
class TUpdateCheck;
class TfrmAbout;
class TfrmOptions;
class TfrmCatalogItem;
class THW_CatalogDict;
class TCanvasToolSet;
class TDrawingAreaInput;
class TDrawingArea;

class TJsonValue;
class TBackdropList;

class TfrmHidewright : public QMainWindow,
                       public TEditor,
                       public TPanelHost,
                       public TWindowCanvasFields,
                       public TWindowComponents {
    Q_OBJECT
    friend class TDrawingArea;

public:
    // Builds the frame and runs the creation handler. `AArguments` is the
    // command line without the program name.
    explicit TfrmHidewright(QWidget* parent = nullptr, const QStringList& AArguments = QStringList());
    ~TfrmHidewright() override;

    // Caption: "<file name> - Hidewright CAD ver3.0.2", or without the file part
    // when AFileName is empty.
    void setWindowCaption(const QString& AFileName);

    // ---- life cycle ---------------------------------------------------------
    void FormCreate();
    void FormShow();
    // True when the window may close (the save prompt was answered so).
    bool FormCloseQuery();
    // Saves the per-user files and frees the state; runs once.
    void FormDestroy();
    void onFirstIdle();
    void initAppDataFolders();
    // The first placing on a screen whose available area is `area`: the
    // window, its frame included, made to fit the area and centred in it.
    void placeOnScreenAtStart(const QRect& area);
    // Centres the window on the primary screen.
    void centerOnScreen();

    // True when the terms of use were declined during creation: the program
    // must end without showing the window.
    bool startupAborted() const { return FStartupAborted; }
    bool doneOnce() const { return FDoneOnce; }
    // True once creation has pushed the first undo snapshot of its document.
    bool firstSnapshotPushed() const;

    // Stands in for the terms-of-use gate in tests (true: accepted).
    static std::function<bool(TfrmHidewright*, const QString&)> startupDocumentsGateForTests;

    // Results of the saves at exit, one line per file that failed; each save
    // is tried whatever happened to the others.
    const QStringList& exitSaveErrors() const { return FExitSaveErrors; }

    // ---- component lookup ---------------------------------------------------
    QAction* action(const QString& name) const override;
    void bindButtonsToActions();
    // A named control as findChild finds it, answered from the window's name
    // table (ui/named_controls.h).
    template <class T> T* control(const QString& name) const { return FNamed.find<T>(name); }
    const TNamedControls& namedControls() const { return FNamed; }
    const QHash<QString, QAction*>& actions() const { return FActions; }

    // ---- the editor seam (canvas/editor.h) ---------------------------------------
    THWState& state() override { return hwState(); }
    const THWState& state() const override { return hwState(); }
    TCanvasState& canvas() override { return FCanvas; }
    const TCanvasState& canvas() const override { return FCanvas; }
    THW_Options& options() override;
    const THW_Options& options() const override;
    TLinePalette& palette() override;
    const TLinePalette& palette() const override;
    TCanvasServices& services() override { return canvasServices; }
    QString translate(const QString& key) const override;
    void showPathInfo(THW_Path* path) override;
    void refreshLayerList() override;
    void setBusy(bool busy) override;
    QString currentToolName() const override;
    bool isChecked(const QString& name) const override;
    void setChecked(const QString& name, bool checked) override;
    double valueOf(const QString& name) const override;
    double lengthOf(const QString& name) const override;
    double keptLengthOf(const QString& name) const override;
    void setValue(const QString& name, double value) override;
    void setLength(const QString& name, double mm) override;
    QString textOf(const QString& name) const override;
    void setText(const QString& name, const QString& text) override;
    void showPage(const QString& name) override;
    void setActionEnabled(const QString& name, bool enabled) override;
    int tagOf(const QString& name) const override;
    void setTag(const QString& name, int tag) override;
    void updateMandalaCopies(THW_Path* item, bool withIntersections) override;
    // The tool objects of the drawing area (canvas/canvas_tool.h).
    TCanvasToolSet& tools() { return *FTools; }
    // The mouse input of the drawing area (canvas/drawing_area_input.h).
    TDrawingAreaInput& drawingAreaInput() const { return *FInput; }

    // ---- services of the window ---------------------------------------------
    void repaintDrawingArea() override;
    void repaintPalettePanels() override;
    bool isDebounced(const QString& key, qint64 intervalMs) override;
    QString appDataPath() const override { return FAppDataPath; }
    QString repositoryPath() const { return FRepositoryPath; }
    QString catalogPath() const { return FCatalogPath; }
    // False when the folder could not be made at start (a file of its name in
    // its place): the session works without it and writes nothing there.
    bool repositoryFolderUsable() const { return FRepositoryFolderUsable; }
    bool catalogFolderUsable() const { return FCatalogFolderUsable; }
    // The leather catalog (null before creation step 23) and its item editor.
    THW_CatalogDict* catalogDict() const { return FCatalogDict.get(); }
    TfrmCatalogItem* catalogItemDialog() const { return frmCatalogItem; }
    QString randomStr() const { return FProject->FRandomStr; }
    QString langID() const override { return FLangID; }
    // Switches the interface to a language: captions, menu ticks, iron names.
    void setLanguage(const QString& ALangID);
    // Translates a dialog by its component names before it is shown.
    void translateForm(QWidget* form) override;
    // The window as the host of the subsystems' panels and dialogs (canvas/panel_host.h).
    QWidget* hostWidget() override { return this; }
    void printDrawing() override;
    QString projectFileName() const override { return FFilename; }
    TPointF lastMouseModelPoint() const override;
    TRectF visibleModelRect() const override;
    bool documentOpen() const override;
    void setProjectFileName(const QString& fileName) override { FFilename = fileName; }
    void setProjectChanged(bool changed) override { FProject->setProjectChanged(changed); }
    QString translationIn(const QString& langId, const QString& key) const override;
    void setPrintAreaAvailable(bool available) override { FIsPrintAreaAvailable = available; }
    QStringList systemRepositoryFiles() const override { return FProject->FSystemRepositoryFiles; }
    std::vector<TJsonValue> backdropRecords() override;
    void dropBackdrops() override;
    void loadBackdrops(const std::vector<TJsonValue>& records, const QString& projectFile) override;

    // ---- line palette (materials/palette_panel.h) -------------------------------
    TPalettePanel& palettePanel() override { return *FPalettePanel; }
    TLinePalette* pallets() const { return FPalettePanel ? FPalettePanel->pallets() : nullptr; }
    void initPalletList(bool create) override { FPalettePanel->initPalletList(create); }
    int getSelectedPalletIndex() const override { return FPalettePanel->getSelectedPalletIndex(); }
    void clickPalletSwatch(int index) override { FPalettePanel->clickPalletSwatch(index); }
    std::vector<THW_Path*> shapesOfDocument() override
    {
        return documentShapes ? documentShapes() : std::vector<THW_Path*>();
    }
    float printLineFactor() const override { return FPrintLineFactor; }

    // ---- pricking irons (stitching/pricking_iron_panel.h) -------------------
    TPrickingIronPanel& prickingIronPanel() const { return *FPrickingIronPanel; }
    TPrickingIronPresets* prickingIrons() const override { return FPrickingIronPanel->FPrickingIrons.get(); }
    void fillPrickingIronTree() override { FPrickingIronPanel->fillPrickingIronTree(); }
    TPrickingIron* selectedPrickingIron() const override { return FPrickingIronPanel->FSelectedPrickingIron; }
    int selectedNumOfBlades() const override { return FPrickingIronPanel->FSelectedNumOfBlades; }
    std::vector<std::unique_ptr<TPrickingIronGroup>>& unknownIrons() override { return FPrickingIronPanel->FUnknownIrons; }
    TCanvasTool* canvasTool(const QString& buttonName) override;

    // ---- document hooks ------------------------------------------------------
    // The shapes of the document in drawing order (empty until the document
    // exists) and the services the palette commands call; the document's
    // owners set these up.
    std::function<std::vector<THW_Path*>()> documentShapes;
    std::function<void()> deselectAllHook;
    std::function<void(THW_Path*, bool)> updateMandalaCopiesHook;
    void deselectAll() override;
    void pushUndoSnapshot() override;

    // ---- undo and redo (app/window_undo.cpp) -------------------------------------
    // Gives actUndo and actRedo their shortcuts and lets the document's undo
    // history refresh their enabled state and tell the window when shapes are
    // freed. Runs once; the undo commands call it too.
    void attachUndoHistory();
    void clearUndoStacks();
    void clearRedoStacks();
    void clearDrawing();
    // actUndo: more than one snapshot or sbBackdrop down; actRedo: something
    // to redo or sbBackdrop down.
    void refreshUndoActions();
    // Undo, redo and clearing free shapes: clears every window field that
    // points at one; the hook clears those kept elsewhere.
    void forgetShapePointers();
    std::function<void()> forgetShapePointersHook;


    // ---- run-time state of the window (initial values from the creation table)
    bool FUseMousePasteMode = true;
    float FPrintLineFactor = 1.0f;
    // The mandala panel's guide values (generators/mandala_panel.h).
    TMandalaPanel FMandalaPanel;
    int FSelectionCount = 0;
    // How often the status labels took one shape's facts (showPathInfo) and
    // how often the Escape key walked the document: each costs a pass over
    // the document, so a command writes the labels once and a held Escape
    // with nothing to clear walks nothing. Counted for the tests that hold
    // them to that.
    long long FPathInfoShown = 0;
    long long FEscapeDocumentWalks = 0;
    bool FIsPrinting = false;
    bool FIsPrintPreviewing = false;
    QString FFilename;

    // ---- drawing area: document, view, input and tools (src/canvas) --------------
    // The document, its meeting points, ids and undo history.
    THWState& hwState() { return *FState; }
    const THWState& hwState() const { return *FState; }
    // The view transform (scale in pixels per millimetre, offset in pixels).
    TViewTransform& view() { return canvas().View; }
    const TViewTransform& view() const { return canvas().View; }
    void setViewOffset(const TPointF& offset) { canvas().View.FOffset = offset; }
    // Hit testing, snapping, the mouse handlers of pbox, tool switching, the
    // selection commands, the paint and the view conversions (app/drawing_area.h).
    TDrawingArea& drawingArea() const { return *FDrawingArea; }
    // Services of other parts called by the input handlers (unset: nothing).
    TCanvasServices canvasServices;
    void switchToSelectTool() override;
    void refreshSelectionInfo() override;
    // The options record of the window (null before creation).
    THW_Options* optionsRecord() const { return FOptions.get(); }
    // Whether a shape lies on a closed loop of joined shapes (set by the
    // editing commands; unset: never).
    std::function<bool(THW_Path*)> isOnClosedLoop;
    bool FIsPrintAreaAvailable = false;

    // The document state, made with the window.
    std::unique_ptr<THWState> FState;
    QToolButton* FLastUsedTool = nullptr;


    // A number box of the window by name (null when absent).
    TNumberBox* numberBox(const QString& name) const;

    // Shows or hides the memo below the drawing area.
    void setMemoExpanded(bool expanded);
    bool memoExpanded() const;

    // ---- the project: file, commands, autosave (files/project_commands.h) -------
    TProjectCommands& project() { return *FProject; }
    // The backdrops of the project, in drawing order, and the backdrop tab's
    // state (materials/backdrop_window.h).
    TBackdropList& backdrops() { return FBackdropPanel.List; }
    TBackdropPanel& backdropPanel() override { return FBackdropPanel; }
    // The folder a file dialog for one kind of file ("Project", "ImportSVG",
    // "Export", ...) opens in, and the folder of a file chosen in it, kept
    // in the options file for the next dialog of that kind.
    QString fileDialogFolder(const QString& kind) const override;
    void rememberFileDialogFolder(const QString& kind, const QString& chosenFile) override;

    // ---- side panels, further windows, update check, documents (side_panels.cpp,
    // shell_commands.cpp) ----------------------------------------------------------
    TSidePanels sidePanels() const;
    void installSidePanelBehaviour();
    void FormResize();
    void followSideBarPin(); // the mouse moved over the drawing area
    // Lets the side bar make way while the panel beside the drawing would
    // leave the drawing area too narrow, and brings it back after.
    void fitSideBarToDrawingArea();
    bool FSideBarGivesWay = false;
    void CalloutPanel1MouseEnter();
    void chkPinSideBarEnter(QObject* Sender);
    void Expander1Click();
    void sbCloseTutorialPanelClick();
    void sbCloseDemoPanelClick();
    TUpdateCheck* updateCheck();
    void checkForUpdates();
    TfrmAbout* aboutBox();
    // Creates the dialogs that live as long as the window, in their fixed order.
    void createDialogs() override;
    TfrmOptions* optionsDialog() const { return frmOptions; }

public slots:
    // Options command (app/options_command.cpp).
    void actOpenOptionsExecute();
    // View command (app/window_paint.cpp).
    void actResetViewExecute() override;
    void actImportTranslationFileExecute();
    // The tool switch; the drawing area fills in the mode effects.
    void sbToolsClick(QObject* Sender);
    void timerPrintTimer();
    void timerCheckUpdateTimer();
    void actOpenNewWindowExecute();
    void actShowDonationExecute();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void keyPressEvent(QKeyEvent* e) override;

    // Frame construction (frame_build.cpp).
    void buildFrame();
    void buildActions();
    void buildMenus();
    void buildToolPanel();
    void buildTopTabs();
    void buildCentre(QWidget* host);
    void buildRightTabs();
    void buildSidePanels();
    void buildPalettePanel(QWidget* host);
    void buildStatusBar();
    void buildTimers();
    void connectActionSlots();
    void layoutOverlayPanels();

    // Creation steps whose services are owned elsewhere; each is a no-op until
    // its owner wires it in, and none writes a user file.
    void readOptionsIni();
    bool writeOptionsIni(QString& error);
    bool processCommandLine();
    bool showStartupDocuments(const QString& ALangID);
    bool saveRepositoryIndex(QString& error);
    bool saveRepositoryTree(QString& error);
    void chooseLanguage();
    void chooseDefaultFont();
    void fillFontNames();
    bool undoStackEmpty() const;
    void collectOptionsWindowState(TOptionsWindowState& st) const;

    // Owned state.
    // Makes the document state and wires its notifications to the window.
    void createDocumentState();
    std::unique_ptr<TCanvasToolSet> FTools;
    std::unique_ptr<TDrawingAreaInput> FInput;
    std::unique_ptr<TProjectCommands> FProject;
    std::unique_ptr<TDrawingArea> FDrawingArea;
    std::unique_ptr<THW_Options> FOptions;
    std::unique_ptr<TMultiLang> FMultiLang;
    std::unique_ptr<TPalettePanel> FPalettePanel;
    std::unique_ptr<TPrickingIronPanel> FPrickingIronPanel;
    TBackdropPanel FBackdropPanel;

    QStringList FArguments;
    QString FLangID;
    QString FAppDataPath;
    QString FRepositoryPath;
    QString FCatalogPath;
    QElapsedTimer FStopwatch;
    QHash<QString, qint64> FStopwatchDict;
    QList<TNumberBox*> FNBList;
    // The window's named controls by name.
    TNamedControls FNamed{this};
    std::unique_ptr<TFormTranslator> FFormTranslator;
    bool FDoneOnce = false;
    bool FIdleInstalled = false;
    bool FCreated = false;
    bool FDestroyed = false;
    bool FStartupAborted = false;
    bool FUndoSnapshotPushed = false;
    bool FUndoHistoryAttached = false;
    bool FProjectFromCommandLine = false;
    bool FRepositoryFolderUsable = true;
    bool FCatalogFolderUsable = true;
    bool FOptionsFileUsable = true; // false: something else stands where the options file belongs
    QStringList FExitSaveErrors;
    QHash<QString, QAction*> FActions;
    TfrmOptions* frmOptions = nullptr;
    TfrmCatalogItem* frmCatalogItem = nullptr;
    std::unique_ptr<THW_CatalogDict> FCatalogDict;
};
