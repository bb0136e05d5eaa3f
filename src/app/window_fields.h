#pragma once
// The drawing area's state and the window's components. TfrmHidewright holds
// both (as bases); handlers reach the state through canvas(), as the tools do,
// and the components as members of the window.
#include "canvas/canvas_state.h"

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

struct TWindowCanvasFields {
    // The interaction state of the drawing area (view, gestures, modes),
    // held once; canvas() answers it.
    TCanvasState FCanvas;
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
