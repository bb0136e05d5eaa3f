#pragma once
// What the generator commands need of the window they run in. The window
// fills it from itself; tests fill it around a plain THWState, so that the
// commands run without a window.
#include "model/hw_types.h"

#include <QString>
#include <functional>

class QWidget;
class THWState;
class THW_Options;

struct TGeneratorHost {
    THWState* State = nullptr;
    // Parent of the message boxes.
    QWidget* Parent = nullptr;
    // The options record (unit mode and length format); null: millimetres.
    const THW_Options* Options = nullptr;
    // A message key in the interface language.
    std::function<QString(const QString&)> translate;
    // Translates a dialog by its component names before it is shown.
    std::function<void(QWidget*)> translateForm;
    // The selected palette entry; the state's current line type must be that
    // entry's when a command creates shapes.
    std::function<int()> selectedPalletIndex;
    // Selects a palette entry as a left click on its swatch does; the state's
    // current line type follows.
    std::function<void(int)> selectPalletAsClick;
    std::function<void()> deselectAll;
    std::function<void()> resetView;
    std::function<void()> pushUndoSnapshot;
    std::function<void()> repaint;
    // The model point under the pointer in the drawing area; the window takes
    // the pointer's present place (brought onto the area) as its last mouse
    // position first, since a dialog may have had the mouse meanwhile.
    std::function<TPointF()> lastMouseModelPoint;
    // The part of the drawing the drawing area shows (mm).
    std::function<TRectF()> visibleModelRect;
    // Starts dragging the selection with the mouse and shows meeting points;
    // the selection's own meeting points are rebuilt where it is dropped.
    std::function<void()> startSelectionDrag;
    // The per-user folder.
    QString AppDataPath;
};
