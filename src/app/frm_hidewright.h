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
#include "model/shape_kind.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "canvas/draw_tools.h"
#include "canvas/snapping.h"
#include "canvas/view_transform.h"
#include "canvas/colour_scheme.h"
#include "canvas/paint_context.h"
#include "canvas/rulers.h"
#include "model/hw_state.h"
#include "app/window_fields.h"
#include "generators/mandala_panel.h"
#include "stitching/pricking_iron_panel.h"
#include "materials/backdrop_window.h"

class QAction;
class QDateTime;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TPaintBox;
class TNumberBox;
class TFormTranslator;
class TLinePalette;
class TPrickingIronPresets;
class TPrickingIron;
class TPrickingIronGroup;
class TDrawPallet;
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
class TCanvas;
struct TLengthFormatSettings;
struct TSelectionEnv;
struct TBezierHandleEnv;
class TCanvasToolSet;
class TDrawingAreaInput;

class TJsonValue;
struct TProjectSession;

// How a project load ended: the file was read, it was not a project (the
// open project stays), or it could not be read at all (the open project stays).
enum class TProjectLoadOutcome { Loaded, NotProject, Unreadable };

class TfrmHidewright : public QMainWindow,
                       public TEditor,
                       public TPanelHost,
                       public TWindowCanvasFields,
                       public TWindowComponents {
    Q_OBJECT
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
    template <class T> T* comp(const QString& name) const { return findChild<T*>(name); }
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
    QString randomStr() const { return FRandomStr; }
    QString langID() const override { return FLangID; }
    // Switches the interface to a language: captions, menu ticks, iron names.
    void setLanguage(const QString& ALangID);
    // Translates a dialog by its component names before it is shown.
    void translateForm(QWidget* form) override;
    // The window as the host of the subsystems' panels and dialogs (canvas/panel_host.h).
    QWidget* hostWidget() override { return this; }
    void printDrawing() override;
    QString projectFileName() const override { return FFilename; }
    void clickPalletSwatch(int index) override;
    TPointF lastMouseModelPoint() const override;
    TRectF visibleModelRect() const override;

    // ---- line palette --------------------------------------------------------
    TLinePalette* pallets() const { return FPallets.get(); }
    void initPalletList(bool create) override;
    void selectPallet(TDrawPallet* entry, bool refresh);
    TDrawPallet* getSelectedPallet() const;
    int getSelectedPalletIndex() const override;
    TDrawPallet* getPalletOfPath(const THW_Path* path) const;
    void togglePalletVisibility(TDrawPallet* entry);
    void setAllPalletsVisible(bool visible);
    void selectPalletByDigitKey(QChar key, Qt::KeyboardModifiers shift);
    // The press handler shared by the 40 swatches.
    void pbPallet00MouseDown(TPaintBox* swatch, Qt::MouseButton button, Qt::KeyboardModifiers shift,
                             const QPoint& pos);
    TAlphaColor currentColor() const;
    float currentThickness() const;
    TStrokeDash currentDash() const;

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
    bool FIsPrinting = false;
    bool FIsPrintPreviewing = false;
    QString FFilename;

    // ---- drawing area: document, view, input and tools (src/canvas) --------------
    // The document, its meeting points, ids and undo history.
    THWState& hwState() { return *FState; }
    const THWState& hwState() const { return *FState; }
    // The view transform (scale in pixels per millimetre, offset in pixels).
    TViewTransform& view() { return FView; }
    const TViewTransform& view() const { return FView; }
    void setViewOffset(const TPointF& offset) { FView.FOffset = offset; }
    // The grid tick for the current scale and unit (a millimetre or an inch
    // step), chosen again whenever either differs from the last choice.
    float currentGridTick() const;
    void refreshGridTick();
    // Screen to model; with `snap` the snap candidate within 5 pixels unless
    // Ctrl is in FLastShiftState, else rounded to 0.001 mm.
    TPointF screenToRealPtSnapped(const TPointF& p, bool snap) const;
    // Hit testing and snapping over the window's document and view.
    std::vector<THW_Path*> getPathsAtScreenPoint(const std::vector<THW_Path*>& L, bool dragTolerance, float x,
                                                 float y, bool clickTolerance, bool insideOther, bool allLayers);
    std::vector<THW_Path*> getPathsAtPoint(const std::vector<THW_Path*>& L, bool dragTolerance, const TPointF& q,
                                           bool clickTolerance, bool insideOther, bool allLayers);
    bool getSelectedPathAt(float x, float y, THW_Path*& path);
    TBezierEditingInfo hitBezierHandle(float x, float y);
    std::vector<THW_Path*> getPathsEndingAt(const TPointF& q);
    bool findSnapPoint(float x, float y, float tolerance, const std::vector<THW_Path*>& L, bool excludeSelected,
                       TPointF& out, bool excludeHoles, const TPointF* excludePoint = nullptr);
    void collectSnapPointsForDrag(const TPointF& p);
    std::vector<TPointF> getSnapHighlightPoints(const TPointF& p, bool& singlePoint);
    THitTestEnv hitTestEnv() const;
    TSnapEnv snapEnv() const;
    // Mouse handlers of pbox.
    void installDrawingAreaInput();
    void pboxMouseDown(QObject* Sender, Qt::MouseButton Button, const TShiftState& Shift, float X, float Y);
    void pboxMouseMove(QObject* Sender, const TShiftState& Shift, float X, float Y);
    void pboxMouseUp(QObject* Sender, Qt::MouseButton Button, const TShiftState& Shift, float X, float Y);
    void pboxDblClick(QObject* Sender);
    bool isClick(float x, float y) const;
    void dropFocus(QWidget* control);
    // Tool switching and the tool hotkeys.
    void setMentoriMode(bool on);
    void setLeatherSimulatorDisplay(bool simulatorOn);
    // Presses the tool of a hotkey and switches to it; false when the key is no tool's.
    bool selectToolByHotkey(QChar keyChar);
    // Tool letters reach the window from every control that is no text
    // entry, and the mandala switch rules which tools can be chosen.
    void installToolSwitching();
    // The drawing tools' click handlers, with the window's option boxes.
    TToolOptions readToolOptions() const;
    TDrawToolEnv drawToolEnv();
    TPointF constrainToAxis(const TPointF& first, const TPointF& second) const;
    void chkEllipseXlenChange();
    // Draws the pending line, rectangle, circle or Bezier construction towards
    // the cursor (the paint's tool-preview step); false when none is pending.
    bool paintDrawingToolPreview(TCanvas& canvas);
    // True when the tool object of the pressed button follows the cursor.
    bool toolFollowsCursor();
    // Services of other parts called by the input handlers (unset: nothing).
    TCanvasServices canvasServices;

    // ---- selection commands, status display and drags (app/window_selection_commands.cpp)
    void installSelectionServices();
    std::vector<THW_Path*> getSelectedPaths(bool excludeDots, bool excludeHoles);
    int countSelectedPaths(bool excludeDots, bool excludeHoles);
    bool countSelectedShapesOfType(THW_ShapeKind typeName, int& count);
    void updateSelectionBounds();
    void deselectAllShapes();
    bool selectConnectedChain(const TPointF& screenPt);
    void finishRangeSelection(const TPointF& first, const TPointF& last, const TShiftState& shift);
    void switchToSelectTool() override;
    void showCursorStatus(float x, float y);
    QString getRotateScaleStatus() const;
    void showAngleBetweenSelectedLines();
    void refreshSelectionInfo() override;
    void moveShapeBy(THW_Path* path, const TPointF& offset, bool refreshMandala);
    void setDragAnchorToNearestHandle(const std::vector<THW_Path*>& hits);
    void dragSelection(float x, float y, const TShiftState& shift);
    void moveBezierControlPoint(TBezierEditingInfo& info, const TPointF& p);
    void mirrorOppositeControlPoint(TBezierEditingInfo& info);
    TLengthFormatSettings lengthFormatSettings() const;
    // The options record of the window (null before creation).
    THW_Options* optionsRecord() const { return FOptions.get(); }
    TSelectionEnv selectionEnv();
    TBezierHandleEnv bezierHandleEnv();
    // Whether a shape lies on a closed loop of joined shapes (set by the
    // editing commands; unset: never).
    std::function<bool(THW_Path*)> isOnClosedLoop;

    // ---- drawing area: paint, view and colour scheme (app/window_paint.cpp) --------
    void installDrawingAreaPaint();
    // The OnPaint handler of pbox; the print preview and the printer paint
    // through paintDrawingAreaTo with their own painter and size.
    void pboxPaint(TPaintBox* Sender, QPainter& Canvas);
    // The OnPaint handler of both rulers (pbRulerX, pbRulerY).
    void pbRulerXPaint(TPaintBox* Sender, QPainter& Canvas);
    // What the rulers and the measuring ruler draw, from the window's state:
    // the rulers' ticks and label boxes, and the boxes of the measuring
    // ruler's texts on a drawing area of the given size.
    TRulerState rulerState() const;
    TRulerPaintLayout rulerPaintLayout(QPainter& painter, bool vertical);
    TRulerOverlayPaint measuringRulerPaint(int areaWidth, int areaHeight);
    std::vector<TRectF> measuringRulerTextBoxes(QPainter& painter, int areaWidth, int areaHeight);
    void paintDrawingAreaTo(QPainter& Canvas, int width, int height);
    TPaintContext makePaintContext();
    void initViewTransform();
    TPointF realToScreenPt(const TPointF& p) const;
    TPointF realToScreenXY(float x, float y) const;
    TPointF screenToRealPt(const TPointF& p, bool snap) const;
    TPointF screenToRealXY(float x, float y, bool snap) const;
    TRectF realToScreenRect(const TRectF& r) const;
    TRectF getVisibleRealRect() const;
    void centerViewOnMandala();
    void setCanvasColors(bool black);
    void setStrokeDefs();
    void setBackgroundMode(bool black);
    // Whether FGridTick was chosen from the inch steps.
    bool FGridTickInches = false;
    bool FIsPrintAreaAvailable = false;

    // The document state, made with the window.
    std::unique_ptr<THWState> FState;
    QToolButton* FLastUsedTool = nullptr;


    // A number box of the window by name (null when absent).
    TNumberBox* numberBox(const QString& name) const;

    // Shows or hides the memo below the drawing area.
    void setMemoExpanded(bool expanded);
    bool memoExpanded() const;

    // ---- project file (files/project_window.cpp) ----------------------------------
    // Writes the document to FFilename (Save As when untitled). A failed write
    // leaves everything as it was and returns false; the failure goes to
    // `error` when given (the autosave), else to an error message.
    bool saveProject(QString* error = nullptr);
    // Asks for a file name (preset from FFilename) and saves there; false when
    // cancelled or when the save failed (FFilename then stays as it was).
    bool saveProjectAs();
    // Replaces the document by the file's project. Nothing of the open project
    // changes unless the whole file was read. True once it has run, also after
    // the "NotHWCFile" message; false only for a file that cannot be read.
    bool loadProject(const QString& fileName, TProjectLoadOutcome* outcome = nullptr);
    // The ID counter := the largest shape or group ID of the document.
    void updateLastId();
    // Hands the project reader to the command line.
    void installProjectFile();
    // The backdrops of the project, in drawing order, and the backdrop tab's
    // state (materials/backdrop_window.h).
    TBackdropList& backdrops() { return FBackdropPanel.List; }
    TBackdropPanel& backdropPanel() override { return FBackdropPanel; }

    // ---- project commands, autosave and recovery (files/project_commands.cpp) ----
    // Marks the document changed, stamping its change time, or unchanged (the
    // time stays).
    void setProjectChanged(bool changed);
    // The save question; true when the caller may drop the document (this
    // window's autosave file is then deleted).
    bool confirmSaveChanges();
    void newProject();
    void openProject();
    // Save and Save As; a written project deletes this window's autosave file.
    bool saveProjectCommand();
    bool saveProjectAsCommand();
    QString demoProjectFileName() const;
    // Unpacks the built-in parts into the per-user folder (FSystemRepositoryFiles)
    // and the demo projects; a failure is reported once and the start goes on.
    void extractSystemRepository();
    void extractDemoProjects();
    QString getAutosaveFileName() const;
    void deleteAutosaveFile();
    bool recoverAutosave();
    // Every road that opens a project (File > Open, the command line, the
    // demo, the recovery) ends here: the view is fitted to the drawing, and it
    // is fitted again while the drawing area takes its size (the window shown
    // or resized) until the user moves the view or edits.
    void fitViewToOpenedProject();
    // Says that unsaved work was recovered and when it was last autosaved.
    void announceRecoveredWork(const QDateTime& written);
    // The folder a file dialog for one kind of file ("Project", "ImportSVG",
    // "Export", ...) opens in, and the folder of a file chosen in it, kept
    // in the options file for the next dialog of that kind.
    QString fileDialogFolder(const QString& kind) const override;
    void rememberFileDialogFolder(const QString& kind, const QString& chosenFile) override;
    // The paths unpacking the system parts gave, one per entry.
    QStringList FSystemRepositoryFiles;
    // Set while a project is read or written; the autosave tick waits.
    bool FProjectIoBusy = false;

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
    void TimerAutoSaveTimer();
    void actOpenDemoProjectExecute();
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
    // Project commands and autosave (files/project_commands.cpp).
    void installProjectCommands();
    void acquireAutosaveSlot();
    bool writeOwnAutosave(QString* error);
    QString translated(const char* key, const char* english) const;
    TProjectSession& projectSession();

    // Owned state.
    // Makes the document state and wires its notifications to the window.
    void createDocumentState();
    std::unique_ptr<TCanvasToolSet> FTools;
    std::unique_ptr<TDrawingAreaInput> FInput;
    std::shared_ptr<TProjectSession> FProjectSession;
    std::unique_ptr<THW_Options> FOptions;
    std::unique_ptr<TMultiLang> FMultiLang;
    std::unique_ptr<TLinePalette> FPallets;
    std::unique_ptr<TPrickingIronPanel> FPrickingIronPanel;
    TBackdropPanel FBackdropPanel;

    QStringList FArguments;
    QString FLangID;
    QString FAppDataPath;
    QString FRepositoryPath;
    QString FCatalogPath;
    QString FRandomStr;
    QElapsedTimer FStopwatch;
    QHash<QString, qint64> FStopwatchDict;
    QList<TNumberBox*> FNBList;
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
    QStringList FExitSaveErrors;
    QHash<QString, QAction*> FActions;
    TfrmOptions* frmOptions = nullptr;
    TfrmCatalogItem* frmCatalogItem = nullptr;
    std::unique_ptr<THW_CatalogDict> FCatalogDict;
};

// Sets the process-wide number format: a point as decimal separator whatever the
// system locale.
void initProcessNumberFormat();
