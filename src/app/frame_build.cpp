// The main window's frame: menus, actions, the tool panel, the option bar with
// its pages, the drawing area with rulers and memo, the side panels with the
// line palette and layers, the right-hand tab control and the status bar.
// Every component carries the object name the rest of the program finds it by.
#include "app/frm_hidewright.h"

#include "ui/controls_only_mask.h"
#include "ui/fit_texts.h"
#include "ui/named_controls.h"
#include "canvas/command_table.h"
#include "editing/copy_buffer.h"
#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/web_links.h"
#include "ui/wrap_row_layout.h"
#include "ui/translate_form.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFrame>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Every action of the main window, in menu order within each group.
const char* const kActionNames[] = {
    // File
    "actNewProject", "actLoadProject", "actOpenNewWindow", "actSaveProject", "actSaveProjectAs", "actImportSVG",
    "actExportAsSVG", "actExportAsDXF", "actExportAsPDF", "actPrint", "actOpenDemoProject", "actClose",
    // Edit
    "actUndo", "actRedo", "actCutToClipboard", "actCopyToClipboard", "actPasteFromClipboard",
    "actDeleteSelectedShapes", "actSelectAll", "actDeselectAll", "actMoveOrCopyWithSetDistance",
    "actEditShapeSize", "actEditLineAngle", "actExtendOrTrimLines", "actDeleteDuplicates", "actClearAll",
    "actOpenOptions",
    // View
    "actResetView", "actShowHideGrid", "actShowHidePrintAreas", "actShowHideTracings",
    "actShowHideDimensionLines", "actShowHideScale", "actSetGridBackgroundBlack", "actSetGridBackgroundWhite",
    // Tools
    "actChangeStitchingHoleShape", "actCountNumOfStitchingHolesOnSelectedPaths",
    "actDeleteStitchingHolesOnSelectedPaths", "actShowHideStitchingSimulator",
    "actToggleAlwaysShowStitchSimulator", "actSelectNextStitchingHole", "actEndsStitchHere",
    "actFixStitchingOrder", "actChangeThreadColor", "actBoxStitch", "actExtractAsBoxStitchLine",
    "actRotateCW1Deg", "actRotateCW5Deg", "actRotateCCW1Deg", "actRotateCCW5Deg", "actSpecifyRotationAngle",
    "actMakeSelectedLineHorizontal", "actMakeSelectedLineVertical", "actSpecifyScaleRatio",
    "actSpecifyScaleRatioHorizontally", "actSpecifyScaleRatioVertically", "actScaleUp1", "actScaleUp5",
    "actScaleDown1", "actScaleDown5", "actFlipHorizontally", "actFlipVertically", "actFlipSelectedPaths",
    "actLineSymmetry", "actReversePath", "actCenterLine", "actDrawBoundary", "actSetAsRotationCenter",
    "actSetAsSnapPoint", "actConvertToPath", "actConvertACopyToPath", "actSeparateTemplateIntoShapes",
    "actConvertArcToBezier", "actCreateGroup", "actUngroup", "actAlignment", "actAlignLeft", "actAlignRight",
    "actAlignTop", "actAlignBottom", "actAlignMiddleH", "actAlignMiddleV", "actOrder", "actOrder_BringToFront",
    "actOrder_SendToBack", "actBezierMenu", "actShowHideBeizerOffsetSupportLInes",
    "actBezierCp_makeOpponentSameLength", "actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSymmetric",
    "actEditFontList", "actImportRepository", "miToParts", "actAddBackdrop", "actMirrorMandalaItem",
    "actSimulateWithLeatherPicture", "actLeatherSim_RotateImage", "actExportCatalog", "actImportCatalog",
    "actBackToSelectMode",
    // Extra tools
    "actExtraToolsMenu", "actWatchBand", "actJigSaw", "actLetterStampSimulator", "actBoxJoint", "actMakeDiceCup",
    "actMakeCapPattern", "actDesignHelper_GoldenRatio", "actDesignHelper_WhiteSilverRatio",
    "actDrawGoldenSpiral",
    // Layers
    "actLayer", "actLayer_AddNewLayer", "actLayer_DeleteLayer", "actLayer_MoveToAnotherLayer",
    "actLayer_ChangeName", "actLayer_HideOtherLayers", "actLayer_ShowAllLayers", "actLayer_IgnoreLayer",
    "actLayer_MoveUp", "actLayer_MoveDown", "actLayer_MergeIntoBelow", "actLayer_FlattenAllLayers",
    "actLayer_ActivateLayerOfSelectedShape", "actLayer_MoveSelectedShapesToTheLayerBelow",
    "actLayer_ToggleIndependentLayer", "actLayer_DuplicateSelectedShapesOnBelowLayer",
    "actLayer_HighlightShapesOnCurrentLayer",
    // Line palette pop-up
    "actLinePaletteShowHide", "actLinePaletteSelectAll", "actLinePaletteUnselectLineType",
    "actLinePaletteUnselectOthers",
    // Language
    "actImportTranslationFile",
    // Help
    "actVisitWebsite", "actVisitYouTube", "actVisitTwitter", "actVisitFAQ", "actViewHotKeyList",
    "actHowToUseMandala", "actViewReleaseNotes", "actShowReleaseNote", "actShowLicenseAgreement",
    "actShowDonation", "actShowAbout",
};

// English captions that differ from the words of the action's name.
struct TCaption {
    // The whole object name, compared exactly and with case. An entry whose spelling differs from
    // the one in kActionNames is not matched, and the action gets its derived caption instead.
    const char* name;
    // Read as UTF-8 and used as it stands: no spaces are added and no ending is cut, so dots such
    // as those of "Print..." have to be written here.
    const char* text;
};
// Searched from the top with the first match winning, so of two entries for one name the lower has
// no effect. "miToParts" needs its entry: the derivation below cuts three characters off any name,
// and "oParts" would come out as "o Parts".
const TCaption kCaptions[] = {
    {"actNewProject", "New Project"},
    {"miToParts", "Register as a template to the repository"},
    {"actLoadProject", "Open Project..."},
    {"actOpenNewWindow", "Open New Window"},
    {"actSaveProject", "Save Project"},
    {"actSaveProjectAs", "Save Project As..."},
    {"actImportSVG", "Import SVG..."},
    {"actExportAsSVG", "Export as SVG..."},
    {"actExportAsDXF", "Export as DXF..."},
    {"actExportAsPDF", "Export as PDF..."},
    {"actPrint", "Print..."},
    {"actOpenDemoProject", "Open Demo Project"},
    {"actClose", "Exit"},
    {"actOpenOptions", "Settings..."},
    {"actClearAll", "Clear All"},
    {"actLineSymmetry", "Symmetry"},
    {"actChangeStitchingHoleShape", "Open Pricking Iron Toolbox..."},
    {"actBoxJoint", "Box Joint Maker"},
    {"actShowHideBeizerOffsetSupportLInes", "Show/Hide Bezier Offset Support Lines"},
    {"actLinePaletteShowHide", "Show/hide this line type"},
    {"actLinePaletteSelectAll", "Select all shapes with this line type"},
    {"actLinePaletteUnselectLineType", "Unselect all shapes with this line type"},
    {"actLinePaletteUnselectOthers", "Unselect all shapes other than this line type"},
    {"actExtraToolsMenu", "Extra Tools"},
    {"actShowAbout", "About..."},
};

// "actSaveProjectAs" -> "Save Project As"; "actLayer_MoveUp" -> "Move Up".
QString captionFromName(const QString& name)
{
    // The table is asked before anything is derived, so a caption listed there wins over the one
    // the name would give.
    for (const TCaption& c : kCaptions)
        if (name == QLatin1String(c.name))
            return QString::fromUtf8(c.text);
    // Cuts three characters without looking at them, so a name has to begin with "act" to come out
    // right. buildRightTabs therefore swaps the "mi" of its pop-up items for "act" before it calls
    // this.
    QString base = name.mid(3);
    // The last underscore decides, so whatever group prefix stands before it is lost:
    // "actDesignHelper_GoldenRatio" gives "Golden Ratio". Two actions with the same words after
    // the underscore get the same caption.
    const int us = base.lastIndexOf(QLatin1Char('_'));
    if (us >= 0)
        base = base.mid(us + 1);
    // Built character by character, since spaces go in by comparing each character with the one
    // before it.
    QString out;
    for (int i = 0; i < base.size(); ++i) {
        const QChar ch = base.at(i);
        // A space goes in where a capital follows something that is not a capital, and where a
        // digit follows something that is not a digit. Runs of capitals thus stay together:
        // "RotateCW1Deg" becomes "Rotate CW 1 Deg" and "VisitFAQ" becomes "Visit FAQ".
        if (i > 0 && ch.isUpper() && !base.at(i - 1).isUpper())
            out += QLatin1Char(' ');
        else if (i > 0 && ch.isDigit() && !base.at(i - 1).isDigit())
            out += QLatin1Char(' ');
        // The character keeps its case, so a part that begins in lower case stays so:
        // "actBezierCp_makeOpponentFlat" reads "make Opponent Flat".
        out += ch;
    }
    return out;
}

// One row of the tool table. The position of a row in kTools matters: buildToolPanel uses it as
// the button's id in the group and as the index of the member pointer that receives the button.
struct TToolDef {
    // Becomes the button's object name, the key for finding it by name.
    const char* name;
    const char* caption;
    // Goes into the tool tip and nowhere else in buildToolPanel. Changing it changes the hint, not
    // the key that picks the tool.
    const char* hotkey;
};
// The eighteen tools of the exclusive group, top to bottom.
const TToolDef kTools[] = {
    {"sbSelect", "Select", "A"},        {"sbDot", "Dot", "D"},
    {"sbLine", "Line", "L"},            {"sbBezier", "Bezier", "B"},
    {"sbCircle", "Circle", "E"},        {"sbArc", "Arc", "V"},
    {"sbRect", "Rect", "R"},            {"sbText", "Text", "T"},
    {"sbStitch", "Stitch", "P"},        {"sbMentori", "Corner", "X"},
    {"sbOffset", "Offset", "O"},        {"sbCenterLine", "Center", "C"},
    {"sbDistMarkLine", "Marking", "M"}, {"sbTrimming", "Trim", "!"},
    {"sbDimensionLine", "Dimension", "#"}, {"sbMandala", "Mandala", "Q"},
    {"sbBackdrop", "Backdrop", "W"},    {"sbLeatherSimulator", "Leather", "U"},
};

// Small builders for the option pages: each adds a named control to a row.
class TRow {
public:
    // The row is a short-lived helper: it holds bare pointers and deletes nothing. The controls
    // have the page as their Qt parent, so they live on when the TRow goes out of scope at the end
    // of its block.
    explicit TRow(QWidget* page) : FPage(page), FLayout(new TWrapRowLayout(page, 6, 2))
    {
        FLayout->setContentsMargins(6, 2, 6, 2);
    }

    // A label starts a group by default, and a number box joins the control before it, so a label
    // followed by its box wraps as one piece. With joinPrevious set the label continues the group
    // instead, as the text after the marking distance box does.
    QLabel* label(const char* name, const char* text, bool joinPrevious = false)
    {
        auto* w = new QLabel(QString::fromUtf8(text), FPage);
        nameControl(w, name);
        place(w, joinPrevious);
        return w;
    }
    // Starts a group of its own. A number box added right after it, as with the "Length:" box of
    // the line page, lands in the same group.
    QCheckBox* check(const char* name, const char* text, bool checked = false)
    {
        auto* w = new QCheckBox(QString::fromUtf8(text), FPage);
        nameControl(w, name);
        w->setChecked(checked);
        place(w, false);
        return w;
    }
    // The radio buttons of one page share the page as parent, and Qt makes radio buttons with a
    // common parent exclude each other. A page can therefore hold one such set; a second would
    // need a parent of its own.
    QRadioButton* radio(const char* name, const char* text, bool checked = false)
    {
        auto* w = new QRadioButton(QString::fromUtf8(text), FPage);
        nameControl(w, name);
        w->setChecked(checked);
        place(w, false);
        return w;
    }
    // The button is returned so that the caller can still set its width or state. What a click
    // does is connected elsewhere, for the command buttons in bindButtonsToActions.
    QPushButton* button(const char* name, const char* text)
    {
        auto* w = new QPushButton(QString::fromUtf8(text), FPage);
        nameControl(w, name);
        place(w, false);
        return w;
    }
    // The width is a lower limit, not a fixed size, so longer entries can still make the box
    // wider.
    QComboBox* combo(const char* name, int width = 140)
    {
        auto* w = new QComboBox(FPage);
        nameControl(w, name);
        w->setMinimumWidth(width);
        place(w, false);
        return w;
    }
    // As with combo(), the width is the least the field may have.
    QLineEdit* edit(const char* name, int width = 160)
    {
        auto* w = new QLineEdit(FPage);
        nameControl(w, name);
        w->setMinimumWidth(width);
        place(w, false);
        return w;
    }
    // A number box: value, range and decimals as the control starts. It stays
    // on one row with the control before it and with its unit word.
    TNumberBox* number(const char* name, double value, double minimum, double maximum, int decimals,
                       const char* unit = nullptr)
    {
        // Precision and range are set before the value, so the start value meets the limits the
        // box is going to keep rather than those it was created with.
        auto* w = new TNumberBox(FPage);
        nameControl(w, name);
        w->setDecimalDigits(decimals);
        w->setRange(minimum, maximum);
        w->setValue(value);
        w->setFixedWidth(64);
        // Joins whatever came before. Directly after gap(), or as the first control of a page,
        // there is no group to join and place() opens a new one.
        place(w, true);
        if (unit) {
            // Named, so that the unit word follows the length unit with the
            // other texts of the window.
            auto* u = new QLabel(QString::fromUtf8(unit), FPage);
            // The name is derived from the box: "nbLineLength1" gets the unit label
            // "lblUnit_nbLineLength1". Renaming a box renames its unit label too.
            u->setObjectName(QStringLiteral("lblUnit_") + w->objectName());
            TNamedControls::noteInWindow(u);
            // Joined like the box itself, so a number and its unit do not end up on different
            // rows.
            place(u, true);
        }
        // The box comes back, not the unit label. A chained call such as setEnabled(false)
        // therefore leaves the unit word as it is.
        return w;
    }
    // Any other control, on one row with the control before it.
    void join(QWidget* w)
    {
        // Takes over a control made outside the row. Its name is not set or noted here; the caller
        // names it, and buildFrame notes the whole tree when everything is built.
        w->setParent(FPage);
        place(w, true);
    }
    void gap(int px = 12)
    {
        // Puts empty room between two sets of controls of a page.
        FLayout->addGap(px);
        // Ends the current group, so that the next control starts a new one even if it asks to
        // join. Without this a joining control would be put in front of the gap, into the old
        // group.
        FGroup = nullptr;
    }

private:
    // Names a control of the row and notes it in the window's name table.
    static void nameControl(QWidget* w, const char* name)
    {
        // The name is set before the control is noted, since the table is keyed by it.
        w->setObjectName(QString::fromLatin1(name));
        TNamedControls::noteInWindow(w);
    }
    // A control starts a group of its own unless it joins the one before; a
    // group never breaks across rows when the bar wraps.
    void place(QWidget* w, bool joinPrevious)
    {
        // Opens a group for the first control of a page, for the first after a gap, and for any
        // control that does not join. On the line page "Horizontal" opens one, and the angle box
        // and its "°" join it, so the three move to the next row together.
        if (!FGroup || !joinPrevious) {
            FGroup = new QHBoxLayout;
            FGroup->setContentsMargins(0, 0, 0, 0);
            FGroup->setSpacing(4);
            FLayout->addGroup(FGroup);
        }
        FGroup->addWidget(w);
    }

    // The row widget the controls are created on. It owns them; this pointer does not.
    QWidget* FPage;
    // Arranges the groups, not the single controls, which is why a group stays whole when the bar
    // wraps.
    TWrapRowLayout* FLayout;
    // The group that a joining control goes into. Null before the first control and after gap().
    QHBoxLayout* FGroup = nullptr;
};

// A plain page for the right-hand tabs: the caller lays it out itself. The option bar's pages come
// from addBarPage, which adds the inner row that the height fitting relies on.
QWidget* addPage(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    tabs->addTab(page, QString::fromUtf8(caption));
    return page;
}

// A page of the option bar: a row of controls that wraps onto further rows
// when the window is too narrow for it, so no control is ever cut or hidden.
// The returned widget holds the row.
QWidget* addBarPage(QTabWidget* tabs, const char* name, const char* caption)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(QString::fromLatin1(name));
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* row = new QWidget(page);
    // The ending "_Row" is a contract with TOptionBarHeight::fit, which builds the same name from
    // the page to find this widget. With another name the bar would stay at its least height, and
    // a wrapped second row would be cut.
    row->setObjectName(QString::fromLatin1(name) + QStringLiteral("_Row"));
    col->addWidget(row);
    // Takes the height left under the row. Without it the row would be stretched over the page and
    // its controls would not sit at the top.
    col->addStretch(1);
    tabs->addTab(page, QString::fromUtf8(caption));
    // Returns the inner row, not the page that was added to the tabs. A TRow has to be built on
    // this widget, because its layout is the one asked for the height.
    return row;
}

// The option bar is as high as the rows its current page needs at its width.
class TOptionBarHeight : public QObject {
public:
    // The bar is also the parent, so this object is deleted with it and needs no owner elsewhere.
    explicit TOptionBarHeight(QTabWidget* bar) : QObject(bar), FBar(bar)
    {
        bar->installEventFilter(this);
        // Another page may need another number of rows at the same width, and changing the page
        // alone brings no resize of the bar.
        connect(bar, &QTabWidget::currentChanged, this, [this] { fit(); });
    }
    // Asks the current page's row how high it must be at the bar's width, adds 4 pixels and keeps
    // at least 40. A row that needs 62 pixels gives a bar of 66; one that needs 24 gives 28 and so
    // stays at 40.
    void fit()
    {
        QWidget* page = FBar->currentWidget();
        // Both steps can come out null, when the bar has no page or the page has no such row. The
        // bar then gets its least height.
        QWidget* row = page ? findNamedControl<QWidget>(page, page->objectName() + QStringLiteral("_Row")) : nullptr;
        // The same height that buildTopTabs gives the bar at the start, so a page with one low row
        // causes no jump.
        int height = 40;
        if (row && row->layout())
            height = std::max(height, row->layout()->heightForWidth(FBar->width()) + 4);
        // Setting a height resizes the bar, which comes back here through the event filter. The
        // second pass finds the height already right and stops, so the check is what ends the
        // loop.
        if (FBar->height() != height)
            FBar->setFixedHeight(height);
    }

protected:
    // Watches for a new width. The widget already has its new size when the resize event is
    // delivered, so fit() can read it, and the event is passed on for the bar to handle as usual.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == FBar && e->type() == QEvent::Resize)
            fit();
        return QObject::eventFilter(watched, e);
    }

private:
    // Not owned. The bar is this object's parent and so outlives it.
    QTabWidget* FBar;
};

// A bare panel that paints no background of its own. A caller that lays one over the drawing
// switches the fill on itself, as buildCentre does for the two notices.
QWidget* makePanel(QWidget* parent, const char* name)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A panel that paints the window's background under its controls (and a frame
// when asked to): one that may lie over the drawing area.
QWidget* makeFramePanel(QWidget* parent, const char* name)
{
    // Made as a frame, though returned as a plain widget, so that a border can be switched on
    // later without building the panel anew.
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::NoFrame);
    f->setBackgroundRole(QPalette::Window);
    // Without the fill, whatever lies under the panel would show between its controls.
    f->setAutoFillBackground(true);
    return f;
}

// The number boxes' own handlers: a click (for the pitch and hole count: the
// focus) selects the whole text, so that typing replaces it; the radius,
// offset and marking boxes take their value from the text while it is typed.
// The length boxes' clicks go to the expression overlay at the first idle
// step, which replaces these click handlers for them.
void wireNumberBoxHandlers(const TfrmHidewright& window)
{
    // The boxes are found by name, so the lists below have to follow the names given in
    // buildTopTabs and buildRightTabs. The tree must have been noted before this runs.
    auto box = [&window](const char* name) { return window.numberBox(QString::fromLatin1(name)); };
    for (const char* name :
         {"nbLineLength1", "nbLineAngle", "nbEllipseXlen1", "nbEllipseYlen1", "nbRforArc1", "nbArc_HalfMoonRatio",
          "nbRectWidth1", "nbRectHeight1", "nbR", "nbOffsetDist1", "nbCenterLineLength1", "nbNumDividingCenter",
          "nbMarkingDistance1", "nbMarkLen1", "nbBackdropX1", "nbBackdropAngle", "nbBackdropDpi", "nbBackdropY1",
          "nbNotchDepth1", "nbNotchAngle", "nbMandala_NumSections", "nbMandala_Rotation", "nbMandala_circle_factor",
          "nbTextRotation", "nbTextTracking", "nbTextRadius1", "nbFontSize"})
        selectAllOnClick(box(name));
    // Both boxes start disabled. Their text is selected on focus rather than on a click, one turn
    // of the event loop later. The box is the timer's context object, so a box destroyed in
    // between simply gets no call.
    for (const char* name : {"nbFixedPitchLen1", "nbNumOfStitchingHoles"})
        if (TNumberBox* b = box(name))
            QObject::connect(b, &TNumberBox::focusEntered, b, [b] {
                // After the press that gave the focus has placed the cursor.
                QTimer::singleShot(0, b, [b] { b->selectAll(); });
            });
    // These four are in the click list above as well: a click selects the whole text, the first
    // key replaces it, and the value then follows what is typed.
    for (const char* name : {"nbR", "nbOffsetDist1", "nbMarkingDistance1", "nbMarkLen1"})
        followTypedText(box(name));
}

} // namespace

// Builds the window in order of dependence. Actions come first because menus, buttons and links
// look them up by name; the panels follow, each placed as soon as it exists; connections and name
// lookups come last. A step moved up would meet null pointers or names that are not there yet.
void TfrmHidewright::buildFrame()
{
    buildActions();
    // Menus put existing actions in place and skip names they cannot find, so run before
    // buildActions they would come out nearly empty.
    buildMenus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlClient"));
    // Set this early because buildToolPanel, buildRightTabs and buildSidePanels use
    // centralWidget() as the parent of what they make.
    setCentralWidget(central);
    // The window's columns from left to right: tools, middle, palette and layers, project buttons,
    // callout. The order of the addWidget calls below is the order on the screen.
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    buildToolPanel();
    // buildToolPanel creates pnlLeft, so it has to run before the panel is placed; the same holds
    // for the other build calls and their panels.
    row->addWidget(pnlLeft);

    auto* middle = makePanel(central, "pnlMiddle");
    auto* midCol = new QVBoxLayout(middle);
    midCol->setContentsMargins(0, 0, 0, 0);
    midCol->setSpacing(0);
    buildTopTabs();
    // The bar was made with the window as parent. Adding it here moves it under the middle panel.
    midCol->addWidget(tabConTop);
    // Under the option bar: the drawing area and, beside it, the panel of
    // pricking irons, mandala and leather, which so never narrows the bar.
    auto* body = makePanel(middle, "pnlMiddleBody");
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(0);
    // The stretch gives the body the height the option bar leaves, so the drawing area shrinks
    // when the bar wraps onto a second row.
    midCol->addWidget(body, 1);
    // buildCentre adds its splitter to the layout of the widget it is given, so bodyRow must
    // already be installed on the body.
    buildCentre(body);
    // The one column with a stretch factor; the others have fixed widths. With the callout hidden
    // these take 76 + 128 + 128 = 332 pixels, so a window 1280 wide leaves 948 for the middle.
    row->addWidget(middle, 1);

    buildRightTabs();
    // Added after the splitter, so the tabs stand to the right of the drawing. While hidden they
    // take no room.
    bodyRow->addWidget(tabRight);
    // Makes all three panels placed below; they are created here and added to the row just after.
    buildSidePanels();
    row->addWidget(pnlRight2);
    row->addWidget(pnlRight);
    row->addWidget(CalloutPanel1);

    buildStatusBar();
    // Creates and connects the timers without starting any of them.
    buildTimers();
    // Every action gets its handler here in one pass. An action inserted into FActions later would
    // have none.
    connectActionSlots();
    // Needs both the buttons of the home page and the actions, so it follows buildTopTabs and
    // buildActions.
    bindButtonsToActions();
    // The controls named as the frame was built, for the window's lookups.
    FNamed.noteTree(this);
    // Follows the noting of the tree because it finds its boxes by name, and those of the mandala
    // page are not noted when they are made.
    wireNumberBoxHandlers(*this);
    // Kept as a plain pointer: the bar owns the object. The callback below copies the pointer and
    // may use it as long as the bar exists.
    auto* barHeight = new TOptionBarHeight(tabConTop);
    // The callback settles the side bar before the notices, since layoutOverlayPanels measures the
    // drawing area's width.
    installTextFitting(this, {tabConTop, tabRight, pnlRight, pnlRight2, pnlTutorial, pnlOpenDemoAtStartup},
                       [this, barHeight] {
                           fitSideBarToDrawingArea();
                           layoutOverlayPanels();
                           // The fitted texts may have changed how many rows the bar needs.
                           barHeight->fit();
                       });
}

// The command buttons of the top bar run their action, follow its enabled
// state, and take its caption when the interface is translated.
void TfrmHidewright::bindButtonsToActions()
{
    // The left name must match the one given in buildTopTabs letter for letter, including the
    // capital of "BtnRedo"; the right one must be in kActionNames.
    static const char* const pairs[][2] = {
        {"btnUndo", "actUndo"},
        {"BtnRedo", "actRedo"},
        {"btnDelete", "actDeleteSelectedShapes"},
        {"btnLineSymmetry", "actLineSymmetry"},
        {"btnFlipHorizontally", "actFlipHorizontally"},
        {"btnFlipVertically", "actFlipVertically"},
        {"btnResetView", "actResetView"},
        {"btnClearAll", "actClearAll"},
    };
    for (const auto& pair : pairs) {
        auto* b = control<QAbstractButton>(QString::fromLatin1(pair[0]));
        QAction* a = action(QString::fromLatin1(pair[1]));
        // A pair with either half not found is left out, and its button then stays without a
        // command.
        if (!b || !a)
            continue;
        // The name is stored rather than the pointer, so whoever reads the property can look the
        // action up by the same key that action() takes.
        b->setProperty("action", a->objectName());
        // Copied once by hand, because the changed signal reports later changes and not the state
        // the action has now.
        b->setEnabled(a->isEnabled());
        // Goes through the action instead of calling the command, so a button and its menu item
        // run the same handlers, and a disabled action does nothing.
        connect(b, &QAbstractButton::clicked, a, [a] { a->trigger(); });
        // QAction::changed also comes for a new text, icon or check mark. Setting the same enabled
        // state again then has no effect.
        connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
    }
}

void TfrmHidewright::buildActions()
{
    // One QAction for each name in the table, whether a menu shows it or not. Adding a command to
    // the window begins with its name there.
    for (const char* n : kActionNames) {
        const QString name = QString::fromLatin1(n);
        // The window is the parent and deletes the actions.
        auto* a = new QAction(captionFromName(name), this);
        a->setObjectName(name);
        // The name is both object name and key. A name listed twice would replace the first entry,
        // and only the second action would then be found and connected.
        FActions.insert(name, a);
    }
}

QAction* TfrmHidewright::action(const QString& name) const
{
    // Null for an unknown name. buildMenus' add() and bindButtonsToActions check for it; callers
    // that use the result at once depend on the name being in kActionNames.
    return FActions.value(name, nullptr);
}

// Connects each action "actX" to the slot "actXExecute()" when this class (or a
// subclass) declares one, else to the command table: the command registered
// under "actX" when it is triggered (none: nothing happens).
void TfrmHidewright::connectActionSlots()
{
    // metaObject() is virtual, which is how slots declared in a subclass are found. That works
    // once the object is of that class, so not while the base constructor is still running.
    const QMetaObject* mo = metaObject();
    for (auto it = FActions.cbegin(); it != FActions.cend(); ++it) {
        // Any command gives up a paste still reading its file (connected
        // first, so that it runs before the command).
        connect(it.value(), &QAction::triggered, this, [this] { copyBufferOf(*this).giveUpReading(); });
        // The slot is looked up with an empty parameter list: "actUndo" asks for
        // "actUndoExecute()". A slot declared with parameters does not match and the action goes
        // to the command table.
        const QByteArray sig = (it.key() + QStringLiteral("Execute()")).toLatin1();
        // Searches the base classes too and gives -1 when there is no such slot. The slot must be
        // known to Qt's meta system; an ordinary method of that name is not seen.
        const int idx = mo->indexOfSlot(sig.constData());
        if (idx < 0) {
            const QString name = it.key();
            // The name is copied into the lambda, as the loop variable is gone by the time the
            // action is triggered. The command is looked up then and not now, so it may be
            // registered after the window is built.
            connect(it.value(), &QAction::triggered, this, [this, name] { runCommand(name, *this); });
            continue;
        }
        const QMetaMethod slot = mo->method(idx);
        // Connecting to a slot known only by its index needs the signal as a QMetaMethod as well.
        // The signal carries a bool and the slot takes nothing; Qt allows a slot to take fewer
        // arguments and drops the rest.
        const QMetaMethod signal =
            it.value()->metaObject()->method(it.value()->metaObject()->indexOfSignal("triggered(bool)"));
        // Made after the connection that gives up a paste. Qt calls the slots of one signal in the
        // order they were connected, so the command runs second.
        QObject::connect(it.value(), signal, this, slot);
    }
}

void TfrmHidewright::buildMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Without a parent menu the new one goes on the menu bar. The entry that opens a menu is an
    // action of its own and gets the menu's name plus "Item", so "miFile" is opened by
    // "miFileItem".
    auto menu = [&](QMenu* parentMenu, const char* name, const char* title) {
        QMenu* m = parentMenu ? parentMenu->addMenu(QString::fromUtf8(title)) : bar->addMenu(QString::fromUtf8(title));
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        return m;
    };
    // Fills a menu from a list of action names, an empty string standing for a separator. A name
    // without an action is passed over silently, so a misspelt one shows up as a missing entry and
    // not as an error.
    auto add = [&](QMenu* m, std::initializer_list<const char*> names) {
        for (const char* n : names) {
            if (!n[0])
                m->addSeparator();
            else if (QAction* a = action(QString::fromLatin1(n)))
                m->addAction(a);
        }
    };

    QMenu* miFile = menu(nullptr, "miFile", "File");
    // The same QAction may stand in several menus, as "actOpenDemoProject" does here and under
    // Help. Its caption and enabled state are then shared by all of them.
    add(miFile, {"actNewProject", "actLoadProject", "actOpenNewWindow", "", "actSaveProject", "actSaveProjectAs", "",
                 "actImportSVG", "actExportAsSVG", "actExportAsDXF", "actExportAsPDF", "", "actPrint", "",
                 "actOpenDemoProject", "", "actClose"});

    QMenu* miEdit = menu(nullptr, "miEdit", "Edit");
    add(miEdit, {"actUndo", "actRedo", "", "actCutToClipboard", "actCopyToClipboard", "actPasteFromClipboard",
                 "actDeleteSelectedShapes", "", "actSelectAll", "actDeselectAll", "", "actMoveOrCopyWithSetDistance",
                 "actEditShapeSize", "actEditLineAngle", "actExtendOrTrimLines", "actDeleteDuplicates",
                 "actClearAll", "", "actOpenOptions"});

    QMenu* miView = menu(nullptr, "miView", "View");
    add(miView, {"actResetView", "", "actShowHideGrid", "actShowHidePrintAreas", "actShowHideTracings",
                 "actShowHideDimensionLines", "actShowHideScale", "", "actSetGridBackgroundBlack",
                 "actSetGridBackgroundWhite"});

    // Entries appear in the order of the calls, so the submenus and single commands of this menu
    // are built in screen order. Moving a block of code moves its entry.
    QMenu* miTools = menu(nullptr, "miTools", "Tools");
    QMenu* miStitchPattern = menu(miTools, "miStitchPattern", "Stitching");
    add(miStitchPattern, {"actChangeStitchingHoleShape", "actCountNumOfStitchingHolesOnSelectedPaths",
                          "actDeleteStitchingHolesOnSelectedPaths", "", "actShowHideStitchingSimulator",
                          "actToggleAlwaysShowStitchSimulator", "actSelectNextStitchingHole", "actEndsStitchHere",
                          "actFixStitchingOrder", "actChangeThreadColor"});
    QMenu* miBoxStitch = menu(miTools, "miBoxStitch", "Box Stitch");
    add(miBoxStitch, {"actBoxStitch", "actExtractAsBoxStitchLine"});
    QMenu* miRotation = menu(miTools, "miRotation", "Rotate / Scale");
    add(miRotation, {"actRotateCW1Deg", "actRotateCW5Deg", "actRotateCCW1Deg", "actRotateCCW5Deg",
                     "actSpecifyRotationAngle", "", "actMakeSelectedLineHorizontal", "actMakeSelectedLineVertical",
                     "", "actSpecifyScaleRatio", "actSpecifyScaleRatioHorizontally", "actSpecifyScaleRatioVertically",
                     "actScaleUp1", "actScaleUp5", "actScaleDown1", "actScaleDown5"});
    // The empty strings at both ends set this block off from the submenus before and after it.
    add(miTools, {"", "actFlipHorizontally", "actFlipVertically", "actLineSymmetry", "actReversePath",
                  "actCenterLine", "actDrawBoundary", "actSetAsRotationCenter", "actSetAsSnapPoint", ""});
    QMenu* miPaths = menu(miTools, "miPaths", "Paths");
    add(miPaths, {"actConvertToPath", "actConvertACopyToPath", "actSeparateTemplateIntoShapes",
                    "actConvertArcToBezier"});
    // The two submenus are shown for their actions and take their captions.
    QMenu* alignMenu = menu(miTools, "miAlignment", "Alignment");
    // The object is named "miAlignment" but its text is filed under the action's name; the
    // property carries the key that differs. The order, Bezier and extra tools menus do the same.
    alignMenu->setProperty("translationKey", QStringLiteral("actAlignment"));
    add(alignMenu, {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignMiddleH",
                    "actAlignMiddleV"});
    QMenu* orderMenu = menu(miTools, "miOrder", "Order");
    orderMenu->setProperty("translationKey", QStringLiteral("actOrder"));
    add(orderMenu, {"actOrder_BringToFront", "actOrder_SendToBack"});
    QMenu* bezierMenu = menu(miTools, "miBezier", "Bezier");
    bezierMenu->setProperty("translationKey", QStringLiteral("actBezierMenu"));
    add(bezierMenu, {"actShowHideBeizerOffsetSupportLInes", "actBezierCp_makeOpponentSameLength",
                     "actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSymmetric"});
    add(miTools, {"actCreateGroup", "actUngroup", "", "actEditFontList", "actAddBackdrop"});
    // The pointer is needed again at the end, where the same menu is added to the pop-up for
    // selected shapes.
    QMenu* miRepository = menu(miTools, "miRepository", "Repository");
    // Shown in the Tools menu and in the menu of selected shapes.
    add(miRepository, {"actImportRepository", "miToParts"});
    QMenu* miMandala = menu(miTools, "miMandala", "Mandala");
    add(miMandala, {"actMirrorMandalaItem", "actHowToUseMandala"});
    QMenu* miLeatherSimulator = menu(miTools, "miLeatherSimulator", "Leather Simulator");
    add(miLeatherSimulator, {"actSimulateWithLeatherPicture", "actLeatherSim_RotateImage", "",
                             "actExportCatalog", "actImportCatalog"});
    QMenu* miExtraToolsMenu = menu(miTools, "miExtraToolsMenu", "Extra Tools");
    miExtraToolsMenu->setProperty("translationKey", QStringLiteral("actExtraToolsMenu"));
    add(miExtraToolsMenu, {"actBoxJoint", "actJigSaw", "actWatchBand", "actMakeCapPattern", "actMakeDiceCup",
                           "actLetterStampSimulator", "", "actDesignHelper_GoldenRatio",
                           "actDesignHelper_WhiteSilverRatio"});

    QMenu* miLayer = menu(nullptr, "miLayer", "Layer");
    add(miLayer, {"actLayer_AddNewLayer", "actLayer_DeleteLayer", "actLayer_ChangeName", "",
                  "actLayer_MoveUp", "actLayer_MoveDown", "actLayer_MergeIntoBelow", "actLayer_FlattenAllLayers", "",
                  "actLayer_MoveToAnotherLayer", "actLayer_MoveSelectedShapesToTheLayerBelow",
                  "actLayer_DuplicateSelectedShapesOnBelowLayer", "actLayer_ActivateLayerOfSelectedShape", "",
                  "actLayer_HideOtherLayers", "actLayer_ShowAllLayers", "actLayer_IgnoreLayer",
                  "actLayer_ToggleIndependentLayer", "actLayer_HighlightShapesOnCurrentLayer"});

    // The Language menu's caption and fixed items read the same in every language.
    miLanguage = menu(nullptr, "miLanguage", "言語(Language)");
    // addSeparator returns the action, so this one can be named, unlike those that add() puts in.
    QAction* splitter = miLanguage->addSeparator();
    splitter->setObjectName(QStringLiteral("miSplitter"));
    QAction* translator = miLanguage->addAction(
        QStringLiteral("Would like to contribute to translate Hidewright CAD to your own language?"));
    translator->setObjectName(QStringLiteral("miBecomeATranslator"));
    connect(translator, &QAction::triggered, this, [] { openURL(TWebLinks::translatorPageUrl()); });
    // Used without a check, unlike in add(), so the name has to stay in kActionNames.
    QAction* importItem = action(QStringLiteral("actImportTranslationFile"));
    // Replaces the derived caption "Import Translation File". The action is the same object
    // wherever it is shown, so the text changes everywhere.
    importItem->setText(QStringLiteral("Import Translation TSV File..."));
    miLanguage->addAction(importItem);

    // The ampersand makes H the key for this menu.
    QMenu* miHelp = menu(nullptr, "miHelp", "&Help");
    add(miHelp, {"actVisitWebsite", "actVisitTwitter", "actVisitYouTube", "actOpenDemoProject", "",
                 "actHowToUseMandala", "", "actViewHotKeyList", "actVisitFAQ", "actViewReleaseNotes", "",
                 "actShowLicenseAgreement", "actShowReleaseNote", "", "actShowDonation", "actShowAbout"});

    // Pop-up menus.
    pmLinePalette = new QMenu(this);
    pmLinePalette->setObjectName(QStringLiteral("pmLinePalette"));
    add(pmLinePalette, {"actLinePaletteShowHide", "actLinePaletteSelectAll", "actLinePaletteUnselectLineType",
                        "actLinePaletteUnselectOthers"});
    // Not kept in a member: the window owns the pop-up, and its object name is the handle for
    // finding it later.
    auto* pmForSelectedItems = new QMenu(this);
    pmForSelectedItems->setObjectName(QStringLiteral("pmForSelectedItems"));
    add(pmForSelectedItems, {"actCopyToClipboard", "actCutToClipboard", "actDeleteSelectedShapes", "",
                             "actReversePath", "actChangeStitchingHoleShape", "actSetAsRotationCenter",
                             "actSetAsSnapPoint", "", "actCreateGroup", "actUngroup", "actConvertToPath",
                             "actSeparateTemplateIntoShapes", "actDrawGoldenSpiral"});
    // Turning, scaling, alignment and drawing order of the selection.
    pmForSelectedItems->addSeparator();
    // Adds the existing menu and not a copy. It stays owned by the Tools menu, and a change to its
    // entries shows in both places. The menus must therefore have been built above.
    pmForSelectedItems->addMenu(miRotation);
    pmForSelectedItems->addMenu(alignMenu);
    pmForSelectedItems->addMenu(orderMenu);
    pmForSelectedItems->addMenu(miLeatherSimulator);
    pmForSelectedItems->addMenu(miRepository);
    auto* pmForBezierControlPoints = new QMenu(this);
    pmForBezierControlPoints->setObjectName(QStringLiteral("pmForBezierControlPoints"));
    // The same three actions as in the Bezier submenu, so enabling or disabling one there affects
    // it here.
    add(pmForBezierControlPoints, {"actBezierCp_makeOpponentSameLength", "actBezierCp_makeOpponentFlat",
                                   "actBezierCp_makeOpponentSymmetric"});
}

void TfrmHidewright::buildToolPanel()
{
    // Needs the central widget, which buildFrame sets beforehand.
    pnlLeft = new QWidget(centralWidget());
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    pnlLeft->setFixedWidth(76);
    auto* col = new QVBoxLayout(pnlLeft);
    col->setContentsMargins(3, 3, 3, 3);
    col->setSpacing(1);
    toolGroup = new QButtonGroup(this);
    toolGroup->setObjectName(QStringLiteral("Shapes"));
    // At most one tool can be down at a time. None is pressed here, so the starting tool has to be
    // chosen by other code.
    toolGroup->setExclusive(true);
    // Addresses of the member pointers, in exactly the order of kTools. The loop pairs the two by
    // index, so a tool added to one list must go to the same place in the other. A longer kTools
    // would write past the end of this array.
    QToolButton** toolPtrs[] = {&sbSelect, &sbDot, &sbLine, &sbBezier, &sbCircle, &sbArc,
                             &sbRect, &sbText, &sbStitch, &sbMentori, &sbOffset, &sbCenterLine,
                             &sbDistMarkLine, &sbTrimming, &sbDimensionLine, &sbMandala, &sbBackdrop,
                             &sbLeatherSimulator};
    // Serves as group id and as index: sbSelect is 0 and sbLeatherSimulator is 17.
    int i = 0;
    for (const TToolDef& t : kTools) {
        auto* b = new QToolButton(pnlLeft);
        b->setObjectName(QString::fromLatin1(t.name));
        b->setText(QString::fromUtf8(t.caption));
        b->setToolTip(QStringLiteral("Hotkey: ") + QString::fromLatin1(t.hotkey));
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFixedHeight(28);
        // Clicking a tool leaves the keyboard focus where it was, so keys keep going to the
        // drawing or the field in use.
        b->setFocusPolicy(Qt::NoFocus);
        toolGroup->addButton(b, i);
        col->addWidget(b);
        *toolPtrs[i] = b;
        ++i;
    }
    // Keeps the buttons together at the top when the window is higher than they need.
    col->addStretch(1);
    // buttonClicked comes from clicks, not from setChecked(). Code that presses a tool with
    // setChecked() has to do the work of sbToolsClick itself.
    connect(toolGroup, &QButtonGroup::buttonClicked, this, [this](QAbstractButton* b) { sbToolsClick(b); });
}

void TfrmHidewright::buildTopTabs()
{
    // The window is only the first parent; buildFrame moves the bar into the middle column.
    tabConTop = new QTabWidget(this);
    tabConTop->setObjectName(QStringLiteral("tabConTop"));
    // With the headers hidden the user cannot change pages directly; the page shown is set by
    // code.
    tabConTop->tabBar()->hide();
    tabConTop->setDocumentMode(true);
    // A starting value. TOptionBarHeight replaces it as soon as the current page needs more rows.
    tabConTop->setFixedHeight(40);
    // A long page is cut at the right edge rather than widening the window.
    tabConTop->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    tabConTop->setMinimumWidth(0);

    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Home", "Home");
        // Each page's TRow lives in its own block, so controls of one page cannot be added to
        // another by mistake.
        TRow r(p);
        // The command buttons need no connection here. bindButtonsToActions finds them by these
        // names and ties them to their actions.
        r.button("btnUndo", "Undo")->setFixedWidth(65);
        r.button("BtnRedo", "Redo")->setFixedWidth(65);
        r.button("btnDelete", "Delete")->setFixedWidth(65);
        r.button("btnLineSymmetry", "Symmetry")->setFixedWidth(80);
        r.button("btnFlipHorizontally", "Flip H");
        r.button("btnFlipVertically", "Flip V");
        r.button("btnResetView", "Reset View")->setFixedWidth(105);
        r.button("btnClearAll", "Clear All");
        r.gap();
        r.button("btnRecalcIntersections", "Recalc Intersections");
        r.check("chkTangentCircleMode", "Tangent circle");
        // Joins the check box before it, so the step stays beside "Tangent circle" when the bar
        // wraps.
        r.number("nbTangentCircleDispStep", 1, 0.1, 100, 1);
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Line", "Line");
        TRow r(p);
        r.label("lblLineAngle", "Angle:");
        r.radio("rbLineAngleNone", "None", true);
        r.radio("rbLineRelativeAngle", "Relative");
        r.radio("rbLineHorizontal", "Horizontal");
        // Grouped with the "Horizontal" button before it because number boxes join. The box takes
        // angles of either sign, up to a full turn.
        r.number("nbLineAngle", 45, -360, 360, 2, "°");
        r.gap();
        r.check("chkLineLength", "Length:");
        r.number("nbLineLength1", 10, 0, 100000, 2, "mm");
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Ellipse", "Ellipse");
        TRow r(p);
        r.check("chkEllipseXlen", "Width:");
        r.number("nbEllipseXlen1", 10, 0, 1000, 2, "mm");
        r.check("chkEllipseYlen", "Height:");
        r.number("nbEllipseYlen1", 10, 0, 1000, 2, "mm");
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Arc", "Arc");
        TRow r(p);
        // A radius or ratio of nothing makes no arc: both boxes stop one step above 0.
        r.radio("rbArc_R", "Arc Radius:");
        // number() returns the box, so its step can be set in the same statement.
        r.number("nbRforArc1", 20, 0.5, 10000, 2, "mm")->setVertIncrement(0.5);
        r.radio("rbArc_HalfMoonRatio", "Semicircle:");
        TNumberBox* ratio = r.number("nbArc_HalfMoonRatio", 100, 0.5, 100000, 1, "%");
        ratio->setVertIncrement(0.5);
        // Checked at the start, which makes the three-point arc the mode in force until another
        // button of this page is chosen.
        r.radio("rbArc_3_points", "3 Points", true);
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Rect", "Rectangle");
        TRow r(p);
        r.check("chkRectWidth", "Width:");
        r.number("nbRectWidth1", 30, 0, 1000, 2, "mm");
        r.check("chkRectHeight", "Height:");
        r.number("nbRectHeight1", 30, 0, 1000, 2, "mm");
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Text", "Text");
        TRow r(p);
        // Typing starts with a text-tool click on the drawing.
        r.edit("edText", 180)->setEnabled(false);
        // The one control of the option pages kept in a member; the others are reached by name.
        cmbFontNames = r.combo("cmbFontNames", 160);
        r.label("lblTextFontSize", "Size:");
        r.number("nbFontSize", 10, 1, 1000, 1);  // a font size: no length unit
        r.label("lblTextRotation", "Rotation:");
        r.number("nbTextRotation", 0, -180, 180, 1, "°");
        r.label("lblTextTracking", "Tracking:");
        r.number("nbTextTracking", 1, 0.8, 100, 2)->setToolTip(QStringLiteral("Text Stretch"));
        r.label("lblTextRadius", "Radius:");
        r.number("nbTextRadius1", 0, 0, 10000, 1, "mm")->setToolTip(QStringLiteral("Text Radius"));
        QPushButton* cancel = r.button("btnCancelTextEditing", "Cancel");
        // Disabled and hidden at the start, in step with the text field, which is off as well
        // until a text is being typed.
        cancel->setEnabled(false);
        cancel->setVisible(false);
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Pricking", "Pricking");
        TRow r(p);
        r.check("chkInverted", "Reverse");
        r.check("chkReduceOneBlade", "Reduce 1 Blade", true);
        r.gap();
        r.label("lblAutoPrickingMode", "Auto pricking:");
        r.radio("rbAutoPitchAdjust", "Auto Pitch", true);
        r.radio("rbFixedPitch", "Fixed Pitch:");
        // Disabled because "Auto Pitch" is the mode checked at the start. This box and the hole
        // count go with the other two modes.
        r.number("nbFixedPitchLen1", 4, 0.5, 1000, 3, "mm")->setEnabled(false);
        r.radio("rbSetNumOfHoles", "Set # of holes:");
        // A count, so no decimals, and at least 3 holes.
        r.number("nbNumOfStitchingHoles", 10, 3, 1000, 0)->setEnabled(false);
        r.gap();
        r.check("chkShowStitchPattern", "Stitch simulation");
        r.check("chkShowOddStitches", "Odd", true);
        r.check("chkShowEvenStitches", "Even", true);
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Mentori", "Corner");
        TRow r(p);
        r.label("lblMentoriRadius", "Radius:");
        r.number("nbR", 5, 0, 1000, 2, "mm")->setVertIncrement(0.5);
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Offset", "Offset");
        TRow r(p);
        r.label("lblOffsetWidth", "Offset:");
        r.number("nbOffsetDist1", 3, 0, 1000, 2, "mm")->setVertIncrement(0.1);
        r.button("btnDrawOuterOffsetEdge", "Outer offset edge");
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_CenterLine", "Center line");
        TRow r(p);
        r.label("lblCenterLineDivisions", "Divisions:");
        // A whole number from 1 upwards, so a divisor taken from this box cannot be 0.
        r.number("nbNumDividingCenter", 2, 1, 1000, 0);
        r.label("lblCenterLineLen", "Line Length:");
        r.number("nbCenterLineLength1", 40, 1, 1000, 2, "mm");
        r.check("chkDrawEdges", "Draw edges");
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_DistMarking", "Distance marking");
        TRow r(p);
        // The label after the box carries the unit itself.
        r.label("lblMarkingPos1", "Put a mark at");
        // A distance of nothing gives no circle to cross: the box stays above 0.
        r.number("nbMarkingDistance1", 3, 0.01, 1000, 2);
        // Continues the group, so "Put a mark at", the box and this text read as one sentence and
        // wrap as one. The box has no unit label of its own, and no "lblUnit_" name exists for it.
        r.label("lblMarkingPos2", "mm from the clicked Point", true);
        r.label("lblMarkingLineLen", "  Length:");
        r.number("nbMarkLen1", 3, 0.01, 1000, 2, "mm");
        // The length box and its unit closed the group before; this check box starts a new one and
        // may wrap on its own.
        r.check("chkDrawFirstPos", "Draw first position");
        r.check("chkContinuousDistanceMarking", "Continuous");
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Trimming", "Trimming");
        TRow r(p);
        r.check("chkTrim_NotchMode", "Notch mode");
        r.label("lblNotchDepth", "Depth:");
        r.number("nbNotchDepth1", 2, 0, 1000, 2, "mm");
        r.label("lblNotchAngle", "Angle:");
        r.number("nbNotchAngle", 60, 1, 179, 1, "°");
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Dimension", "Dimension");
        TRow r(p);
        r.check("chkDms_SingleLine", "Single line");
        r.check("chkDms_TextInside", "Text inside");
        r.check("chkDms_ArrowOnly", "Arrow only");
        r.check("chkDms_TextReverse", "Reverse text");
        r.label("lblDMS_Precision", "Digits:");
        r.number("nbDMS_Precision", 2, 0, 6, 0);
        // A font size, not a length: no unit word for the unit switch to turn.
        r.label("lblDMS_FontSize", "Font Size:");
        r.number("nbDMS_FontSize", 2, 0.5, 200, 1);
        r.label("lblDim_Gap", "Gap:");
        r.number("nbDim_Gap1", 0.5, 0, 100, 2, "mm");
        QComboBox* pal = r.combo("cmbDim_Pallet", 60);
        // Offers 39 line types, while the palette panel has 40 swatches: the last, the offset
        // preview, is left out. Item index k - 1 stands for line type k.
        for (int k = 1; k <= 39; ++k)
            pal->addItem(QStringLiteral("Line Type #%1").arg(k));
        // The items differ only in their number, so one pattern key serves all of them when they
        // are translated.
        pal->setProperty(kTranslationItemPatternProperty, QStringLiteral("LineTypeNo"));
        // Indices start at 0, so 7 selects "Line Type #8".
        pal->setCurrentIndex(7);
    }
    {
        QWidget* p = addBarPage(tabConTop, "tabTop_Backdrop", "Backdrop");
        TRow r(p);
        r.button("btnAddBackdrop", "Add A Trace...");
        // Disabled from the start, when there is no backdrop to delete.
        r.button("btnDeleteBackdrop", "Delete")->setEnabled(false);
        r.combo("cmbBackdrop", 160);
        r.label("lblTracePosX", "X/Y:");
        // Given no unit of its own: the Y box follows in the same group and its "mm" stands for
        // both.
        r.number("nbBackdropX1", 0, -100000, 100000, 2);
        r.number("nbBackdropY1", 0, -100000, 100000, 2, "mm");
        r.label("lblTraceRotation", "Angle:");
        r.number("nbBackdropAngle", 0, -360, 360, 2);
        r.label("lblBackdropDpi", "dpi:");
        r.number("nbBackdropDpi", 300, 1, 10000, 1);
        r.check("chkOpacity", "Opacity:", true);
        auto* tb = new QSlider(Qt::Horizontal, p);
        // Named by hand because the slider does not come from one of the TRow builders.
        tb->setObjectName(QStringLiteral("tbOpacity"));
        tb->setRange(0, 100);
        // Starts at 80 on a scale of 0 to 100, beside a check box that starts checked.
        tb->setValue(80);
        tb->setFixedWidth(100);
        // Puts the slider into the group of the "Opacity:" check box.
        r.join(tb);
    }
}

void TfrmHidewright::buildCentre(QWidget* host)
{
    // Drawing area above, memo below. The panes enter the splitter in the order they are created
    // with it as parent, and the stretch factors here and the sizes in setMemoExpanded count on
    // the drawing being pane 0.
    auto* split = new QSplitter(Qt::Vertical, host);
    split->setObjectName(QStringLiteral("Splitter2"));
    // Dragging the handle cannot squeeze a pane to nothing, so the memo's header stays within
    // reach.
    split->setChildrenCollapsible(false);
    host->layout()->addWidget(split);

    auto* drawHost = makePanel(split, "pnlDrawing");
    auto* grid = new QGridLayout(drawHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* corner = makePanel(drawHost, "pnlRulerCorner");
    // As large as the rulers are thick, so both begin exactly at the edge of the drawing area.
    corner->setFixedSize(20, 20);
    pbRulerX = new TPaintBox(drawHost, QStringLiteral("pbRulerX"));
    pbRulerX->setFixedHeight(20);
    pbRulerY = new TPaintBox(drawHost, QStringLiteral("pbRulerY"));
    pbRulerY->setFixedWidth(20);
    pbox = new TPaintBox(drawHost, QStringLiteral("pbox"));
    // The rulers are fixed across their thickness, so the drawing area takes all further growth of
    // the grid.
    pbox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A click on the drawing takes the focus, which leaves a text or number field and sends the
    // keys to the drawing.
    pbox->setFocusPolicy(Qt::ClickFocus);
    // Until the paint routine is wired in, show an empty black drawing.
    pbox->onPaint = [this](TPaintBox* b, QPainter& p) {
        // The mode is read at every paint, so a switch between black and white shows at the next
        // repaint.
        p.fillRect(b->rect(), canvas().FIsBlackBackgroundMode ? Qt::black : Qt::white);
    };
    pbRulerX->onPaint = [](TPaintBox* b, QPainter& p) { p.fillRect(b->rect(), QColor(0x30, 0x30, 0x30)); };
    pbRulerY->onPaint = [](TPaintBox* b, QPainter& p) { p.fillRect(b->rect(), QColor(0x30, 0x30, 0x30)); };
    // The notices are children of the drawing area but stand in no layout, so they have to be
    // placed again whenever its size changes.
    pbox->onResize = [this](TPaintBox*) { layoutOverlayPanels(); };
    grid->addWidget(corner, 0, 0);
    grid->addWidget(pbRulerX, 0, 1);
    grid->addWidget(pbRulerY, 1, 0);
    grid->addWidget(pbox, 1, 1);

    // The two notice panels over the drawing area, top right.
    pnlTutorial = makePanel(pbox, "pnlTutorial");
    {
        // Needed for the half-transparent window colour set below: without the fill the palette
        // entry would paint nothing.
        pnlTutorial->setAutoFillBackground(true);
        auto* r = new QHBoxLayout(pnlTutorial);
        r->setContentsMargins(8, 4, 4, 4);
        // The address is a mere placeholder that makes the text a link. The label reports the
        // click through linkActivated and opens nothing itself.
        auto* don = new QLabel(QStringLiteral("<a href=\"#\">Support this program</a>"), pnlTutorial);
        don->setObjectName(QStringLiteral("lblDonation"));
        // The two links read as the commands they run.
        don->setProperty("translationKey", QStringLiteral("actShowDonation"));
        auto* yt = new QLabel(QStringLiteral("<a href=\"#\">Video tutorials</a>"), pnlTutorial);
        yt->setObjectName(QStringLiteral("lblYouTube"));
        yt->setProperty("translationKey", QStringLiteral("actVisitYouTube"));
        auto* close = new QToolButton(pnlTutorial);
        close->setObjectName(QStringLiteral("sbCloseTutorialPanel"));
        close->setText(QStringLiteral("X"));
        // The action is fetched at the click and used without a check, so both names must stay in
        // kActionNames. Triggering it runs the same path as the menu entry.
        connect(don, &QLabel::linkActivated, this, [this] { action(QStringLiteral("actShowDonation"))->trigger(); });
        connect(yt, &QLabel::linkActivated, this, [this] { action(QStringLiteral("actVisitYouTube"))->trigger(); });
        // Hides the notice and does not delete it, so layoutOverlayPanels can go on using the
        // pointer.
        connect(close, &QToolButton::clicked, pnlTutorial, &QWidget::hide);
        // The two links stand side by side, or one above the other where the
        // drawing area is too narrow for both in a row.
        auto* links = new QBoxLayout(QBoxLayout::LeftToRight);
        // layoutOverlayPanels finds the box by this name to turn it; without the name the links
        // would stay in a row.
        links->setObjectName(QStringLiteral("boxTutorialLinks"));
        links->setSpacing(16);
        // The order counts: layoutOverlayPanels reads item 0 as the video link and item 1 as the
        // support link, and it expects exactly two items.
        links->addWidget(yt);
        links->addWidget(don);
        r->addLayout(links);
        r->addStretch(1);
        r->addWidget(close, 0, Qt::AlignTop);
        // A first size; layoutOverlayPanels replaces both measures with what the content needs.
        pnlTutorial->resize(639, 41);
        QPalette pal = pnlTutorial->palette();
        // An alpha of 178 out of 255 is about 70 percent, so the drawing shows faintly through the
        // notice.
        pal.setColor(QPalette::Window, QColor(240, 240, 240, 178));
        pnlTutorial->setPalette(pal);
        keepPanelToItsControls(pnlTutorial);
    }
    pnlOpenDemoAtStartup = makePanel(pbox, "pnlOpenDemoAtStartup");
    {
        pnlOpenDemoAtStartup->setAutoFillBackground(true);
        auto* r = new QHBoxLayout(pnlOpenDemoAtStartup);
        r->setContentsMargins(8, 4, 4, 4);
        auto* chk = new QCheckBox(QStringLiteral("Open demo project at startup"), pnlOpenDemoAtStartup);
        chk->setObjectName(QStringLiteral("chkOpenDemoAtStartup"));
        chk->setChecked(true);
        auto* close = new QToolButton(pnlOpenDemoAtStartup);
        close->setObjectName(QStringLiteral("sbCloseDemoPanel"));
        close->setText(QStringLiteral("X"));
        connect(close, &QToolButton::clicked, pnlOpenDemoAtStartup, &QWidget::hide);
        r->addWidget(chk);
        r->addStretch(1);
        r->addWidget(close);
        // The height of 37 lasts: layoutOverlayPanels recalculates only the width of this panel.
        pnlOpenDemoAtStartup->resize(639, 37);
        // Takes the tutorial notice's see-through colour, so that panel's palette must have been
        // set before.
        pnlOpenDemoAtStartup->setPalette(pnlTutorial->palette());
        keepPanelToItsControls(pnlOpenDemoAtStartup);
    }

    // The project memo under the drawing area.
    Expander1 = makePanel(split, "Expander1");
    {
        auto* col = new QVBoxLayout(Expander1);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        auto* header = new QToolButton(Expander1);
        header->setObjectName(QStringLiteral("Expander1Header"));
        // The object is called "Expander1Header", but its text is filed under "Expander1".
        header->setProperty("translationKey", QStringLiteral("Expander1"));
        header->setText(QStringLiteral("Memo"));
        header->setCheckable(true);
        header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        header->setArrowType(Qt::RightArrow);
        header->setAutoRaise(true);
        header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        memoProject = new QPlainTextEdit(Expander1);
        memoProject->setObjectName(QStringLiteral("memoProject"));
        // A fixed height, so opening the memo costs the drawing area the same room each time.
        memoProject->setFixedHeight(166);
        col->addWidget(header);
        col->addWidget(memoProject);
        // Connects clicks on the header with the method that code calls directly, so both roads
        // end in the same state.
        connect(header, &QToolButton::toggled, this, [this](bool on) { setMemoExpanded(on); });
    }
    // When the splitter grows, the drawing area gets the extra height and the memo keeps its own.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
}

// Brings header, arrow, box and splitter to one state. It is called by the header's own toggle and
// may be called by code, so it first makes the header agree.
void TfrmHidewright::setMemoExpanded(bool expanded)
{
    auto* header = Expander1->findChild<QToolButton*>(QStringLiteral("Expander1Header"));
    // After a click the header already has the new state and this is skipped. When code calls, the
    // header is changed with its signals blocked; otherwise toggled would call this method a
    // second time from inside itself.
    if (header && header->isChecked() != expanded) {
        const QSignalBlocker block(header);
        header->setChecked(expanded);
    }
    if (header)
        header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    // Hiding the box leaves just the header in the panel's layout, and the lines below then give
    // the freed height away.
    memoProject->setVisible(expanded);
    // Closed, the panel may be no higher than its header, so the handle cannot pull open an empty
    // area. Open, the limit is lifted. The 20 is a fallback for a panel without a header.
    Expander1->setMaximumHeight(expanded ? QWIDGETSIZE_MAX : (header ? header->sizeHint().height() : 20));
    // The splitter keeps the sizes it gave its panes until it is told anew: the
    // memo takes the least room it may (the header alone, or the header and
    // the box) and the drawing area all the rest, so no empty band stays
    // where the box was.
    if (auto* split = qobject_cast<QSplitter*>(Expander1->parentWidget()))
        split->setSizes({std::max(split->height(), 1), 0});
}

bool TfrmHidewright::memoExpanded() const
{
    // Asks whether the box would show if its panel did. isVisible() would say no for an open memo
    // as long as the window itself is not on the screen.
    return memoProject->isVisibleTo(Expander1);
}

// Sizes and places the two notices for the present width of the drawing area. It runs at each
// resize of that area and after every text fitting, so it works from the current state and gives
// the same result when repeated.
void TfrmHidewright::layoutOverlayPanels()
{
    if (!pbox)
        return;
    // Width is what decides here. The notices hang from the top edge, so the height of the drawing
    // area plays no part.
    const int w = pbox->width();
    // The notices stay inside the drawing area, however narrow a side panel
    // leaves it: the links go one above the other when a row of them does not
    // fit. Only their own sizes change here, never the drawing area's, so this
    // never asks for another layout of the window.
    const int room = qMax(0, w - 10);
    // The panels take the room their texts need at full size; a font the text
    // fitting made smaller while the panel was narrower comes back first.
    for (QWidget* panel : {pnlTutorial, pnlOpenDemoAtStartup})
        for (QWidget* c : panel ? panel->findChildren<QWidget*>() : QList<QWidget*>())
            restoreDesignText(c);
    if (pnlTutorial) {
        auto* links = findNamedControl<QBoxLayout>(pnlTutorial, QStringLiteral("boxTutorialLinks"));
        // The calculation below reads both items, so it is skipped if the box is missing or holds
        // another number of links.
        if (links && links->count() == 2) {
            // The panel's width with the links in a row: its own width with
            // them stacked, plus the narrower link and the gap between them.
            const int yt = links->itemAt(0)->sizeHint().width();
            const int don = links->itemAt(1)->sizeHint().width();
            pnlTutorial->layout()->invalidate();  // its hint holds the links' old sizes
            int rowWidth = pnlTutorial->layout()->sizeHint().width();
            // The width is worked back to that of a row, so the choice does not depend on how the
            // links stand now. Links of 110 and 140 pixels with a gap of 16 take 140 stacked and
            // 266 in a row, which is 110 + 16 more. A panel 200 wide when stacked thus needs 326.
            if (links->direction() == QBoxLayout::TopToBottom)
                rowWidth += qMin(yt, don) + links->spacing();
            // With the 326 of that example a room of 300 stacks the links and a room of 330 puts
            // them side by side. Because both directions are measured alike, the layout does not
            // flip back and forth between calls.
            links->setDirection(rowWidth > room ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
            // The direction may just have changed, and the hint read next must belong to the new
            // arrangement.
            pnlTutorial->layout()->invalidate();
        }
        const QSize hint = pnlTutorial->layout()->sizeHint();
        // The width is cut to the room there is, while the height follows the content, so stacked
        // links make the panel higher.
        pnlTutorial->resize(qMin(hint.width(), room), hint.height());
        // Five pixels from the right and top edges. In a drawing area 800 wide a panel of 326
        // starts at 469; the lower limit of 0 keeps the left edge in sight when the area is tiny.
        pnlTutorial->move(qMax(0, w - pnlTutorial->width() - 5), 5);
    }
    if (pnlOpenDemoAtStartup) {
        // The hint is used for the width alone; the height given in buildCentre is kept.
        const QSize hint = pnlOpenDemoAtStartup->layout()->sizeHint();
        pnlOpenDemoAtStartup->resize(qMin(hint.width(), room),
                                     pnlOpenDemoAtStartup->height());
        // Stands below the other notice: with that one 41 high, at 5 + 41 + 4 = 50. Its height
        // counts even while it is hidden, so closing it does not move this one up.
        pnlOpenDemoAtStartup->move(qMax(0, w - pnlOpenDemoAtStartup->width() - 5),
                                   5 + (pnlTutorial ? pnlTutorial->height() + 4 : 0));
    }
    // A link label lays its text out anew at its next paint once its text,
    // font or size changed, and from inside that paint asks to be drawn
    // again; over the drawing area that second request paints the drawing
    // under the links a second time. Measuring the label lays the text out
    // now, before the paint, with the same result (once for each text, font
    // and size it is shown with).
    if (pnlTutorial && pnlTutorial->isVisible())
        for (QLabel* link : pnlTutorial->findChildren<QLabel*>()) {
            // Text, font and size in one key, with zero characters between the parts so that the
            // end of one cannot be taken for the start of the next.
            const QString shown = link->text() + QChar(0) + link->font().key() + QChar(0) +
                                  QString::number(link->width()) + QLatin1Char('x') + QString::number(link->height());
            // Already measured in this form. The check keeps repeated calls, such as those during
            // a resize, from laying the same text out again.
            if (link->property("laidOutFor").toString() == shown)
                continue;
            (void)link->heightForWidth(link->width());
            // Recorded after the measuring, so the key tells which form the label was last laid
            // out for.
            link->setProperty("laidOutFor", shown);
        }
}

void TfrmHidewright::buildRightTabs()
{
    tabRight = new QTabWidget(centralWidget());
    tabRight->setObjectName(QStringLiteral("tabRight"));
    // Fixed, so showing the tabs takes exactly this much from the drawing area beside them.
    tabRight->setFixedWidth(230);
    // Every page's name stays readable: the headers get a smaller font or the
    // panel more room (see the text fitting), never scroll arrows.
    tabRight->setUsesScrollButtons(false);
    // Headers are never shortened with dots; together with the missing scroll arrows this leaves
    // the names whole.
    tabRight->setElideMode(Qt::ElideNone);
    {
        QWidget* p = addPage(tabRight, "TabPrickingIrons", "Pricking Irons");
        auto* col = new QVBoxLayout(p);
        col->setContentsMargins(2, 2, 2, 2);
        auto* btn = new QToolButton(p);
        btn->setObjectName(QStringLiteral("btnOpenPrickingToolbox"));
        // With a default action the button takes over caption, enabled state and click from it, so
        // it needs no connection of its own and is translated along with the action.
        btn->setDefaultAction(action(QStringLiteral("actChangeStitchingHoleShape")));
        btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        tvPrickingIrons = new QTreeWidget(p);
        tvPrickingIrons->setObjectName(QStringLiteral("tvPrickingIrons"));
        tvPrickingIrons->setHeaderHidden(true);
        // Choosing an iron leaves the keyboard focus where it was.
        tvPrickingIrons->setFocusPolicy(Qt::NoFocus);
        col->addWidget(btn);
        col->addWidget(tvPrickingIrons, 1);
    }
    {
        QWidget* p = addPage(tabRight, "tabTop_Mandara", "Mandala");
        auto* g = new QGridLayout(p);
        g->setContentsMargins(4, 4, 4, 4);
        // The next free grid row, shared by the two helpers below and by the lines that add
        // controls directly.
        int row = 0;
        // Fills column 0 and does not move on, because the control for column 1 of the same row
        // comes next. The label must therefore be added before its control.
        auto label = [&](const char* name, const char* text) {
            auto* l = new QLabel(QString::fromUtf8(text), p);
            l->setObjectName(QString::fromLatin1(name));
            g->addWidget(l, row, 0);
        };
        // Fills column 1 and then moves to the next row, completing what label() began.
        auto num = [&](const char* name, double v, double lo, double hi, int dec) {
            auto* n = new TNumberBox(p);
            n->setObjectName(QString::fromLatin1(name));
            n->setDecimalDigits(dec);
            n->setRange(lo, hi);
            n->setValue(v);
            g->addWidget(n, row++, 1);
        };
        label("lblMandalaMode", "Mandala mode");
        auto* sw = new QCheckBox(p);
        sw->setObjectName(QStringLiteral("swMandalaMode"));
        g->addWidget(sw, row++, 1);
        label("lblMandala_Num_Sections", "Sections:");
        // A count: whole numbers only ("6", never "6.00").
        num("nbMandala_NumSections", 6, 2, 36, 0);
        label("lblMandala_rotation", "Rotation:");
        num("nbMandala_Rotation", 0, -180, 180, 2);
        label("lblMandala_Circle_factor", "Circle factor:");
        num("nbMandala_circle_factor", 1, 0.1, 1000, 3);
        label("lblMandala_ratio", "Circles:");
        // The label above has nothing beside it, so the row is advanced by hand. Without this the
        // list of diameters would be laid over the label.
        ++row;
        // The list of diameters gets the panel's whole width, under its label.
        auto* ed = new QLineEdit(QStringLiteral("5 10 10 15 20 30"), p);
        ed->setObjectName(QStringLiteral("edMandala_circle_template"));
        // Row and column, then one row high and two columns wide.
        g->addWidget(ed, row++, 0, 1, 2);
        auto* rel = new QCheckBox(QStringLiteral("Relative diameters"), p);
        rel->setObjectName(QStringLiteral("chkMandala_RelativeDiameter"));
        rel->setChecked(true);
        g->addWidget(rel, row++, 0, 1, 2);
        auto* center = new QPushButton(QStringLiteral("Set new center"), p);
        center->setObjectName(QStringLiteral("btnSetNewMandalaCenter"));
        g->addWidget(center, row++, 0, 1, 2);
        auto* noCalc = new QCheckBox(QStringLiteral("No intersection calculation"), p);
        noCalc->setObjectName(QStringLiteral("chkMandala_NoIntersectionCalc"));
        g->addWidget(noCalc, row++, 0, 1, 2);
        auto* clr = new QPushButton(QStringLiteral("Clear intersections"), p);
        clr->setObjectName(QStringLiteral("btnMandala_ClearIntersections"));
        g->addWidget(clr, row++, 0, 1, 2);
        auto* calc = new QPushButton(QStringLiteral("Calculate intersections"), p);
        calc->setObjectName(QStringLiteral("btnMandala_CalcIntersections"));
        g->addWidget(calc, row++, 0, 1, 2);
        // After the last control the counter points at an empty row. Giving that row the stretch
        // keeps the controls together at the top.
        g->setRowStretch(row, 1);
    }
    {
        QWidget* p = addPage(tabRight, "tabTop_Leather", "Leather");
        auto* col = new QVBoxLayout(p);
        col->setContentsMargins(4, 4, 4, 4);
        // One heading of the leather page: a label and, below it, an optional chooser with its
        // add, edit and delete buttons.
        auto line = [&](const char* lblName, const char* text, const char* comboName, const char* add,
                        const char* edit, const char* del) {
            auto* l = new QLabel(QString::fromUtf8(text), p);
            l->setObjectName(QString::fromLatin1(lblName));
            col->addWidget(l);
            auto* r = new QHBoxLayout;
            // Without a chooser an empty stretch takes its place, so the three buttons stand at
            // the right edge in every row.
            if (comboName) {
                auto* c = new QComboBox(p);
                c->setObjectName(QString::fromLatin1(comboName));
                r->addWidget(c, 1);
            } else {
                r->addStretch(1);
            }
            for (const char* n : {add, edit, del}) {
                auto* b = new QToolButton(p);
                b->setObjectName(QString::fromLatin1(n));
                // Compares pointers, not texts. That holds because n is a copy of one of the three
                // parameters the loop runs over.
                b->setText(n == add ? QStringLiteral("+") : n == edit ? QStringLiteral("...") : QStringLiteral("-"));
                r->addWidget(b);
            }
            col->addLayout(r);
        };
        line("lblLeatherShop", "Shop:", "cmbLeatherShop", "sbLeather_addShop", "sbLeather_editShop",
             "sbLeather_deleteShop");
        auto* shopUrl = new QLabel(p);
        shopUrl->setObjectName(QStringLiteral("lblShopURL"));
        col->addWidget(shopUrl);
        line("lblLeatherBrand", "Leather:", "cmbLeatherBrand", "sbLeather_addBrand", "sbLeather_editBrand",
             "sbLeather_deleteBrand");
        auto* brandUrl = new QLabel(p);
        brandUrl->setObjectName(QStringLiteral("lblBrandURL"));
        col->addWidget(brandUrl);
        // No chooser here: the list that follows is where the item is picked, and it takes the
        // height left on the page.
        line("lblLeatherItem", "Item:", nullptr, "sbLeather_addLeather", "sbLeather_editLeather",
             "sbLeather_deleteLeather");
        auto* items = new QListWidget(p);
        items->setObjectName(QStringLiteral("lbLeatherItems"));
        col->addWidget(items, 1);
        auto* priceRow = new QHBoxLayout;
        auto* priceLbl = new QLabel(QStringLiteral("Unit price:"), p);
        priceLbl->setObjectName(QStringLiteral("lblCatalogItemUnitPrice"));
        auto* price = new QLabel(p);
        price->setObjectName(QStringLiteral("lblLeatherPrice"));
        priceRow->addWidget(priceLbl);
        priceRow->addWidget(price, 1);
        col->addLayout(priceRow);
        auto* desc = new QPlainTextEdit(p);
        desc->setObjectName(QStringLiteral("memoLeatherDescription"));
        desc->setReadOnly(true);
        desc->setMaximumHeight(80);
        col->addWidget(desc);
        auto* fill = new QCheckBox(QStringLiteral("Fill"), p);
        fill->setObjectName(QStringLiteral("chkFillOn"));
        auto* sim = new QCheckBox(QStringLiteral("Simulator"), p);
        sim->setObjectName(QStringLiteral("chkSimulatorOn"));
        col->addWidget(fill);
        col->addWidget(sim);
        auto* pm = new QMenu(this);
        pm->setObjectName(QStringLiteral("pmLeatherItems"));
        for (const char* n : {"miLeather_MoveUp", "miLeather_MoveDown", "miLeather_Edit", "miLeather_Delete"}) {
            // Turns "miLeather_MoveUp" into "actLeather_MoveUp", from which captionFromName makes
            // "Move Up". These actions belong to the pop-up and are not in FActions, so
            // connectActionSlots does not wire them.
            QAction* a = pm->addAction(captionFromName(QStringLiteral("act") + QString::fromLatin1(n).mid(2)));
            a->setObjectName(QString::fromLatin1(n));
        }
    }
    // Hidden once filled. The bar exists in full from the start, so lookups by name find its
    // controls before it is first shown.
    tabRight->hide();
}

// Makes the two fixed columns at the right and the narrow callout panel. All are children of the
// central widget; buildFrame puts them into the row.
void TfrmHidewright::buildSidePanels()
{
    // The column with palette, background switch and layers.
    // Frames, so that the bar can stand out over the drawing area when it
    // floats there.
    pnlRight2 = makeFramePanel(centralWidget(), "pnlRight2");
    pnlRight2->setFixedWidth(128);
    auto* col2 = new QVBoxLayout(pnlRight2);
    col2->setContentsMargins(2, 2, 2, 2);
    col2->setSpacing(2);

    pnlPallet = makePanel(pnlRight2, "pnlPallet");
    buildPalettePanel(pnlPallet);
    col2->addWidget(pnlPallet);

    // A panel of its own, so that the two radio buttons exclude each other and no other radio
    // button placed in the column.
    auto* pnlBW = makePanel(pnlRight2, "pnlBW");
    {
        auto* r = new QHBoxLayout(pnlBW);
        r->setContentsMargins(2, 0, 2, 0);
        auto* black = new QRadioButton(QStringLiteral("Black"), pnlBW);
        black->setObjectName(QStringLiteral("rbBlackBG"));
        // Set before any handler is connected here, so it marks the starting choice without
        // setting anything off.
        black->setChecked(true);
        auto* white = new QRadioButton(QStringLiteral("White"), pnlBW);
        white->setObjectName(QStringLiteral("rbWhiteBG"));
        r->addWidget(black);
        r->addWidget(white);
    }
    col2->addWidget(pnlBW);

    auto* pnlLayer = makePanel(pnlRight2, "pnlLayer");
    {
        auto* c = new QVBoxLayout(pnlLayer);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(1);
        auto* head = new QHBoxLayout;
        auto* cap = new QLabel(QStringLiteral("Layer"), pnlLayer);
        cap->setObjectName(QStringLiteral("lblLayerCaption"));
        head->addWidget(cap, 1);
        for (const char* n : {"btnAddLayer", "btnDeleteLayer"}) {
            auto* b = new QToolButton(pnlLayer);
            b->setObjectName(QString::fromLatin1(n));
            // The sign is told by comparing names as text, so a third button added to this list
            // would get the minus.
            b->setText(QString::fromLatin1(n) == QLatin1String("btnAddLayer") ? QStringLiteral("+")
                                                                                : QStringLiteral("-"));
            b->setAutoRaise(true);
            head->addWidget(b);
        }
        c->addLayout(head);
        lbLayers = new QListWidget(pnlLayer);
        lbLayers->setObjectName(QStringLiteral("lbLayers"));
        c->addWidget(lbLayers, 1);
        auto* hl = new QCheckBox(QStringLiteral("Highlight"), pnlLayer);
        hl->setObjectName(QStringLiteral("chkHighlightActiveLayer"));
        c->addWidget(hl);
    }
    // The layers take the height that palette, switch and check box leave, so a higher window
    // shows more of the list.
    col2->addWidget(pnlLayer, 1);
    chkPinSideBar = new QCheckBox(QStringLiteral("Pin Sidebar"), pnlRight2);
    chkPinSideBar->setObjectName(QStringLiteral("chkPinSideBar"));
    // The side bar starts pinned.
    chkPinSideBar->setChecked(true);
    col2->addWidget(chkPinSideBar);

    // The right-most column: project and generator buttons.
    pnlRight = makeFramePanel(centralWidget(), "pnlRight");
    pnlRight->setFixedWidth(128);
    auto* col = new QVBoxLayout(pnlRight);
    col->setContentsMargins(2, 2, 2, 2);
    col->setSpacing(2);
    pnlRightButtons = makePanel(pnlRight, "pnlRightButtons");
    {
        auto* c = new QVBoxLayout(pnlRightButtons);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        struct B {
            const char* name;
            // The action the button stands for, or null for a button that has none and shows a
            // fixed text.
            const char* act;
        };
        const B buttons[] = {
            {"btnNewProject", "actNewProject"},   {"btnOpenProject", "actLoadProject"},
            {"btnSaveProject", "actSaveProject"}, {"btnPrint", "actPrint"},
            {"btnOpenRepository", nullptr},       {"btnBoxjoint", "actBoxJoint"},
            {"btnJigSaw", "actJigSaw"},           {"btnWatchBand", "actWatchBand"},
            {"btnLetterStampSim", "actLetterStampSimulator"},
            {"btnGoldenRatioGuide", "actDesignHelper_GoldenRatio"},
            {"btnWhiteSilverRatioGuide", "actDesignHelper_WhiteSilverRatio"},
        };
        for (const B& b : buttons) {
            auto* tb = new QToolButton(pnlRightButtons);
            tb->setObjectName(QString::fromLatin1(b.name));
            tb->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            tb->setFixedHeight(28);
            QFont f = tb->font();
            // Relative to the font the button came with, so the size follows the system's: 9
            // points become 7.65.
            f.setPointSizeF(f.pointSizeF() * 0.85);
            tb->setFont(f);
            // With an action, caption, state and click all come from it. The repository button has
            // none, so it gets its text here and its click is not connected in this method.
            if (b.act)
                tb->setDefaultAction(action(QString::fromLatin1(b.act)));
            else
                tb->setText(QStringLiteral("Open Repository"));
            c->addWidget(tb);
        }
        c->addStretch(1);
    }
    // Eleven buttons of 28 with ten gaps of 2 take 328 pixels, so 27 are left over. A twelfth
    // button needs 30 more, and this height has to grow with it.
    pnlRightButtons->setFixedHeight(355);
    col->addWidget(pnlRightButtons);
    pnlRightBase = makePanel(pnlRight, "pnlRightBase");
    // An empty layout, ready for whatever is put into the panel later.
    pnlRightBase->setLayout(new QVBoxLayout);
    pnlRightBase->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(pnlRightBase, 1);
    // The settings link shows the command's caption in the current language.
    auto* label32 = new QToolButton(pnlRight);
    label32->setObjectName(QStringLiteral("Label32"));
    // Click and enabled state come with the action too, so the link works like the Settings entry
    // of the Edit menu.
    label32->setDefaultAction(action(QStringLiteral("actOpenOptions")));
    label32->setAutoRaise(true);
    label32->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    label32->setCursor(Qt::PointingHandCursor);
    col->addWidget(label32);

    CalloutPanel1 = makePanel(centralWidget(), "CalloutPanel1");
    CalloutPanel1->setFixedWidth(25);
    // Takes none of the row's width until it is shown.
    CalloutPanel1->hide();
}

// Lays out 40 swatches in two columns of 20. The panel handed in must not have a layout yet, since
// this gives it one.
void TfrmHidewright::buildPalettePanel(QWidget* host)
{
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* cols = new QHBoxLayout;
    cols->setSpacing(2);
    pnlPalletLeft = makePanel(host, "pnlPalletLeft");
    pnlPalletRight = makePanel(host, "pnlPalletRight");
    // Left: 00..04 with labels "  1".."  5", then 10..24; right: 05..09 with
    // "  6".."  0", then 25..39.
    auto fill = [this](QWidget* panel, int firstLabelled, int firstRest, bool leftColumn) {
        // The two calls of this helper must cover the indices 0 to 39 without overlap: left 0 to 4
        // and 10 to 24, right 5 to 9 and 25 to 39. A swatch left out would leave its place in
        // pbPallet unset.
        auto* g = new QGridLayout(panel);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(2);
        g->setVerticalSpacing(2);
        int row = 0;
        auto addSwatch = [&](int idx, const QString& label) {
            auto* lbl = new QLabel(label, panel);
            // Two digits with a leading zero, so index 7 gives "lblPallet07" and the swatch beside
            // it "pbPallet07".
            lbl->setObjectName(QStringLiteral("lblPallet%1").arg(idx, 2, 10, QLatin1Char('0')));
            QFont f = lbl->font();
            f.setPointSizeF(7.5);
            lbl->setFont(f);
            lbl->setFixedWidth(20);
            auto* sw = new TPaintBox(panel, QStringLiteral("pbPallet%1").arg(idx, 2, 10, QLatin1Char('0')));
            sw->setFixedSize(40, 15);
            // The swatch carries its index, so one shared handler can tell which of the 40 it was
            // called for.
            sw->Tag = idx;
            // Numbers shown to the user are one higher than the index: 0 reads "#01". The four
            // cases below have the higher number written into their text already.
            QString hint = QStringLiteral("#%1").arg(idx + 1, 2, 10, QLatin1Char('0'));
            if (idx == 36)
                hint = QStringLiteral("#37 Stitching Hole");
            else if (idx == 37)
                hint = QStringLiteral("#38 Boundary");
            else if (idx == 38)
                hint = QStringLiteral("#39 Scale");
            else if (idx == 39)
                hint = QStringLiteral("#40 Offset Preview");
            sw->setToolTip(hint);
            // The pointer is filed under the palette index, not under the position in the column.
            pbPallet[idx] = sw;
            g->addWidget(lbl, row, 0);
            g->addWidget(sw, row, 1);
            ++row;
        };
        for (int k = 0; k < 5; ++k) {
            const int idx = firstLabelled + k;
            // The left column counts 1 to 5. On the right, k from 0 to 4 gives 6, 7, 8, 9 and then
            // 10 % 10 = 0, the order of the digit keys on a keyboard.
            const int digit = leftColumn ? k + 1 : (k + 6) % 10;
            addSwatch(idx, QStringLiteral("  %1").arg(digit));
        }
        for (int k = 0; k < 15; ++k) {
            const int idx = firstRest + k;
            // The swatches from index 36 on get a star, the same four that have a named hint; the
            // others in this block get an empty label, which keeps the columns aligned.
            addSwatch(idx, idx >= 36 ? QStringLiteral("   *") : QString());
        }
    };
    fill(pnlPalletLeft, 0, 10, true);
    fill(pnlPalletRight, 5, 25, false);
    cols->addWidget(pnlPalletLeft);
    cols->addWidget(pnlPalletRight);
    col->addLayout(cols);
    auto* edit = new QPushButton(QStringLiteral("Edit Palette..."), host);
    edit->setObjectName(QStringLiteral("btnEditPalette"));
    col->addWidget(edit);
}

void TfrmHidewright::buildStatusBar()
{
    // QMainWindow creates its status bar at the first call and owns it.
    StatusBar1 = statusBar();
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    auto label = [this](const char* name) {
        auto* l = new QLabel(StatusBar1);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    lblStatus = label("lblStatus");
    lblRange = label("lblRange");
    lblNumOfStitches = label("lblNumOfStitches");
    lblLength = label("lblLength");
    lblID = label("lblID");
    lblTotalLength = label("lblTotalLength");
    // Takes the free width, so the texts that follow stay at the right edge.
    StatusBar1->addWidget(lblStatus, 1);
    // Permanent widgets stay in sight while the bar shows a temporary message, which covers the
    // ordinary ones such as lblStatus. They appear from left to right in the order of this list.
    for (QLabel* l : {lblRange, lblNumOfStitches, lblLength, lblID, lblTotalLength})
        StatusBar1->addPermanentWidget(l);
}

void TfrmHidewright::buildTimers()
{
    TimerAutoSave = new QTimer(this);
    TimerAutoSave->setObjectName(QStringLiteral("TimerAutoSave"));
    // A repeating tick of one second. saveProject stops and starts the timer, so a save begins a
    // fresh period.
    TimerAutoSave->setInterval(1000);
    // FProject is read at the tick and not now, so it must be set before the timer is started.
    connect(TimerAutoSave, &QTimer::timeout, this, [this] { FProject->TimerAutoSaveTimer(); });

    timerPrint = new QTimer(this);
    timerPrint->setObjectName(QStringLiteral("timerPrint"));
    timerPrint->setInterval(100);
    // Fires once for each start. Starting it again within the 100 milliseconds begins the wait
    // anew, so several quick starts end in one call.
    timerPrint->setSingleShot(true);
    connect(timerPrint, &QTimer::timeout, this, &TfrmHidewright::timerPrintTimer);

    timerCheckUpdate = new QTimer(this);
    timerCheckUpdate->setObjectName(QStringLiteral("timerCheckUpdate"));
    // Not a single shot: it fires every three seconds until something stops it.
    timerCheckUpdate->setInterval(3000);
    connect(timerCheckUpdate, &QTimer::timeout, this, &TfrmHidewright::timerCheckUpdateTimer);
}

TNumberBox* TfrmHidewright::numberBox(const QString& name) const
{
    // A lookup by object name and type, with null as the answer for no match;
    // wireNumberBoxHandlers tests for that where it connects to the box itself.
    return control<TNumberBox>(name);
}
