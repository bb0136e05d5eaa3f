#pragma once
// What a key pressed over the main window does, decided from the key, the
// text it types, the modifiers and a few facts of the window, without a
// window: the first rule whose condition holds wins. Character rules read the
// typed text, never the key code, so a layout's own characters choose, and a
// key held with Ctrl (or Command) never chooses a tool. The function keys F5
// to F10 belong to their actions' shortcuts and are no rule here.
#include <QChar>
#include <QString>
#include <Qt>

enum class TKeyAction {
    None,
    EndHoleChaining,      // Esc: the next-hole mode ends
    EndEdgeDrag,          // Esc: the drag of path ends is dropped
    RestoreEditedText,    // Esc in the text box: the typed changes go
    CancelChain,          // Esc: one level of work is cancelled
    PaletteDigit,         // 0-9: a palette swatch
    DeleteSelection,
    ShiftDown,            // Shift pressed: remembered, repaint
    RepaintOnly,          // any key with Shift under the stitch tool
    Pan,                  // arrows: Dx, Dy in pixels
    Nudge,                // Ctrl+arrows: Dx, Dy in mm
    ChooseTool,           // Name: the tool button
    ScaleSelection,       // Amount: the factor
    RotateSelection,      // Amount: degrees
    ThicknessOrOpacity,   // + and -: Raise
    CycleStitchHalves,    // =
    TogglePathDirection,  // > and <
    ToggleDimensionOption,  // Name: the check box (dimension tool active)
    ToggleMandala,        // Q
    LeatherSimulator,     // U
    OpenRepository,       // Y
    ClearAll,             // *
    ToggleIntersections,  // I
    RunAction,            // Name: the action to trigger (G, H, S, Z)
    FixRuler,             // F
    ClearBezierOffsetSupport,  // J
    EditByEnter,          // Enter
};

struct TKeyFacts {
    bool SelectNextStitchingHoleMode = false;
    bool EdgeDragging = false;
    bool TextBoxFocused = false;   // edText has the focus
    bool ShapeDragging = false;
    bool StitchToolActive = false;
    bool DimensionToolActive = false;
    bool ReverseArrowPan = false;  // FReverseCursorKeyGridAreaMove
};

struct TKeyDecision {
    TKeyAction Action = TKeyAction::None;
    QString Name;
    float Dx = 0.0f;
    float Dy = 0.0f;
    double Amount = 0.0;
    bool Raise = false;
    QChar Char;
};

TKeyDecision decideKey(int key, const QString& text, Qt::KeyboardModifiers modifiers, const TKeyFacts& facts);
