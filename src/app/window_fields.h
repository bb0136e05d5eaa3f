#pragma once
// The window's names for the fields of the drawing area's state, and the
// window's components. TfrmHidewright holds both (as bases); handlers reach
// them as members of the window.
#include "canvas/canvas_state.h"
#include "canvas/colour_scheme.h"
#include "canvas/view_transform.h"
#include "model/hw_types.h"

#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QWidget;
class TPaintBox;
class THW_Path;

struct TWindowCanvasFields {
    // The interaction state of the drawing area; the names below are the
    // window's names for its fields.
    TCanvasState FCanvas;
    bool& FIsBlackBackgroundMode = FCanvas.FIsBlackBackgroundMode;
    bool& FShowGrid = FCanvas.FShowGrid;
    bool& FShowPrintAreas = FCanvas.FShowPrintAreas;
    bool& FShowDimensionShapes = FCanvas.FShowDimensionShapes;
    bool& FShowDblClickLilneTypeChangeWarning = FCanvas.FShowDblClickLilneTypeChangeWarning;
    bool& FIsInvertedStitchMode = FCanvas.FIsInvertedStitchMode;
    int& FStitchingCount = FCanvas.FStitchingCount;
    bool& FIsMandalaMode = FCanvas.FIsMandalaMode;
    bool& FIsStitchTool = FCanvas.FIsStitchTool;
    bool& FIsOffsetMode = FCanvas.FIsOffsetMode;
    bool& FIsMentoriMode = FCanvas.FIsMentoriMode;
    bool& FIsCenterLineMode = FCanvas.FIsCenterLineMode;
    bool& FIsNotchMode = FCanvas.FIsNotchMode;
    bool& FShow_intersections = FCanvas.FShow_intersections;
    std::vector<TPointF>& Clicked_Points = FCanvas.Clicked_Points;
    std::vector<TPointF>& FSnapPoints = FCanvas.FSnapPoints;
    std::vector<float>& FMandala_Circle_Guides = FCanvas.FMandala_Circle_Guides;
    TRectF& FSelectedBoundary = FCanvas.FSelectedBoundary;
    THW_Path*& FEditingText = FCanvas.FEditingText;
    bool& FShowPathDirec = FCanvas.FShowPathDirec;
    bool& FShowRuler = FCanvas.FShowRuler;
    bool& FRulerFixed = FCanvas.FRulerFixed;
    TPointF& FRulerRealSt = FCanvas.FRulerRealSt;
    bool& FIsLayerMoveMode = FCanvas.FIsLayerMoveMode;
    bool& FSelectNextStitchingHoleMode = FCanvas.FSelectNextStitchingHoleMode;
    TPointF& FFirstMousePos = FCanvas.FFirstMousePos;
    TPointF& FLastMousePos = FCanvas.FLastMousePos;
    TShiftState& FLastShiftState = FCanvas.FLastShiftState;
    bool& FIsMouseDown = FCanvas.FIsMouseDown;
    bool& FIsScreenDragging = FCanvas.FIsScreenDragging;
    TPointF& FOriginalOffset = FCanvas.FOriginalOffset;
    bool& FShapeCreated = FCanvas.FShapeCreated;
    TPointF& FCummulativeShiftDistance = FCanvas.FCummulativeShiftDistance;
    TBezierEditingInfo& FBezierEditInfo = FCanvas.FBezierEditInfo;
    bool& FIsRangeSelecting = FCanvas.FIsRangeSelecting;
    bool& FIsShapeDragging = FCanvas.FIsShapeDragging;
    bool& FIsEdgeDragging = FCanvas.FIsEdgeDragging;
    void*& FDraggingBackdrop = FCanvas.FDraggingBackdrop;
    TPointF& FBackDropOrgTopLeft = FCanvas.FBackDropOrgTopLeft;
    bool& FStickyExists = FCanvas.FStickyExists;
    TPointF& FStickyPoint = FCanvas.FStickyPoint;
    bool& FDoubleClicked = FCanvas.FDoubleClicked;
    int& FLastKey = FCanvas.FLastKey;
    bool& FIsRotationCenterSpecified = FCanvas.FIsRotationCenterSpecified;
    TPointF& FRotationCenter = FCanvas.FRotationCenter;
    bool& FIsSnapPointManuallySet = FCanvas.FIsSnapPointManuallySet;
    bool& FIsMandalaCenterChangeMode = FCanvas.FIsMandalaCenterChangeMode;
    TPointF& FLastMandalaCenter = FCanvas.FLastMandalaCenter;
    bool& FSkipMandalaIntersections = FCanvas.FSkipMandalaIntersections;
    bool& FInLineSymmetryMode = FCanvas.FInLineSymmetryMode;
    bool& FIgnoreLayer = FCanvas.FIgnoreLayer;
    THW_Path*& FFirstSelection = FCanvas.FFirstSelection;
    THW_Path*& FLastRightClickMousePosItem = FCanvas.FLastRightClickMousePosItem;
    TAlphaColor& FMandalaSectionColor = FCanvas.Scheme.FMandalaSectionColor;
    TAlphaColor& FMandalaSectionColor2 = FCanvas.Scheme.FMandalaSectionColor2;
    TAlphaColor& FHandleColor = FCanvas.Scheme.FHandleColor;
    TAlphaColor& FColor_Drawing = FCanvas.Scheme.FColor_Drawing;
    TAlphaColor& FColor_Centerline = FCanvas.Scheme.FColor_Centerline;
    TAlphaColor& FColor_StitchingHole = FCanvas.Scheme.FColor_StitchingHole;
    TStrokeDefs& FStrokeDefs = FCanvas.Scheme.FStrokeDefs;
    TViewTransform& FView = FCanvas.View;
    float& FGridTick = FCanvas.GridTick;
    TPointF& FPrevScale = FCanvas.PrevScale;
};

struct TWindowComponents {
    // Owned by the Qt object tree.
    QWidget* pnlLeft = nullptr;
    QButtonGroup* toolGroup = nullptr;
    QToolButton *sbSelect = nullptr, *sbDot = nullptr, *sbLine = nullptr, *sbBezier = nullptr,
                *sbCircle = nullptr, *sbArc = nullptr, *sbRect = nullptr, *sbText = nullptr,
                *sbStitch = nullptr, *sbMentori = nullptr, *sbOffset = nullptr, *sbCenterLine = nullptr,
                *sbDistMarkLine = nullptr, *sbTrimming = nullptr, *sbDimensionLine = nullptr,
                *sbMandala = nullptr, *sbBackdrop = nullptr, *sbLeatherSimulator = nullptr;
    QTabWidget* tabConTop = nullptr;
    QTabWidget* tabRight = nullptr;
    TPaintBox* pbox = nullptr;
    TPaintBox* pbRulerX = nullptr;
    TPaintBox* pbRulerY = nullptr;
    QWidget* pnlRight = nullptr;
    QWidget* pnlRight2 = nullptr;
    QWidget* pnlRightButtons = nullptr;
    QWidget* pnlRightBase = nullptr;
    QWidget* CalloutPanel1 = nullptr;
    QWidget* pnlPallet = nullptr;
    QWidget* pnlPalletLeft = nullptr;
    QWidget* pnlPalletRight = nullptr;
    QWidget* pnlTutorial = nullptr;
    QWidget* pnlOpenDemoAtStartup = nullptr;
    QWidget* Expander1 = nullptr;
    QPlainTextEdit* memoProject = nullptr;
    QTreeWidget* tvPrickingIrons = nullptr;
    QListWidget* lbLayers = nullptr;
    QComboBox* cmbFontNames = nullptr;
    QCheckBox* chkPinSideBar = nullptr;
    QMenu* pmLinePalette = nullptr;
    QMenu* miLanguage = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel *lblStatus = nullptr, *lblRange = nullptr, *lblNumOfStitches = nullptr, *lblLength = nullptr,
           *lblID = nullptr, *lblTotalLength = nullptr;
    TPaintBox* pbPallet[40] = {};
    QTimer* TimerAutoSave = nullptr;
    QTimer* timerPrint = nullptr;
    QTimer* timerCheckUpdate = nullptr;
};
