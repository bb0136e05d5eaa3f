#pragma once
// Turning and scaling shapes about one centre. Every kind of shape is treated
// by its own rule, since shapes are kept by their defining points (ends,
// control points, centres and sizes) and rebuilt from them. The cores work
// on the state and a small environment (the fixed centre, the mandala
// update, the status line) without a window; the window's commands, the
// wheel, the SVG import and the jigsaw generator call them.
#include "canvas/flip_shapes.h"
#include "model/hw_types.h"

#include <QString>
#include <functional>
#include <vector>

class THW_Path;
class THWState;

struct TRotateScaleEnv {
    // The centre that repeated steps turn and scale about. When it is not
    // fixed, the cores fix it: a lone free outline's own centre, else the
    // centre of the shapes' common box.
    bool FIsRotationCenterSpecified = false;
    TPointF FRotationCenter;
    // Brings the copies of a mandala item in line with it (empty: none kept).
    TUpdateMandalaCopies updateMandalaCopies;
    // Shows a message of the translator by key in the status line.
    std::function<void(const QString& key)> showStatus;
    // A lone text was turned: the side panel shows its new rotation.
    std::function<void(float rotation)> showTextRotation;
};

// The status message shown when nothing could be turned or scaled, and after
// every step whose snapshot is deferred.
inline const char* const kRotationLimitation = "RotationLimitation";

// The point scaled about the centre (in double).
TPointF scalePointAbout(const TPointF& point, double scaleX, double scaleY, const TPointF& centre);
// For a free outline or a text only (others are left alone): the outline is
// turned (degrees, clockwise on screen) or scaled about the centre, its box
// taken anew; its start and end become the box's corners.
void rotatePathData(THW_Path& shape, double angle, const TPointF& centre);
void scalePathData(THW_Path& shape, double scaleX, double scaleY, const TPointF& centre);

// Turns one shape about the centre by its kind's rule. `inPlace` turns a
// stitching hole about its own centre. False for kinds that cannot turn.
bool rotateShapeAbout(THW_Path& shape, double angle, const TPointF& centre, bool inPlace);
// Scales one shape about the centre by its kind's rule. `holesOnly` leaves
// stitching holes alone (they have the size of their iron). False when the
// shape did not change.
bool scaleShapeAbout(THW_Path& shape, double scaleX, double scaleY, const TPointF& centre, bool holesOnly);

// The centre the cores use for these shapes; fixes it in the environment.
TPointF rotationCenterFor(TRotateScaleEnv& env, const std::vector<THW_Path*>& shapes);

// The cores: turn or scale the shapes about the centre, redo their meeting
// points (in one pass), bring mandala copies along and drop the selected
// groups' boxes. When anything changed: a repaint, and with pushSnapshot one
// undo snapshot. Without a snapshot, or when nothing changed, the status line
// shows "RotationLimitation". Return whether anything changed.
bool rotateShapes(THWState& state, TRotateScaleEnv& env, const std::vector<THW_Path*>& shapes, double angle,
                  bool pushSnapshot);
bool scaleShapes(THWState& state, TRotateScaleEnv& env, const std::vector<THW_Path*>& shapes, double scaleX,
                 double scaleY, bool pushSnapshot);

// The same on the selected shapes (one per mandala set).
bool rotateSelection(THWState& state, TRotateScaleEnv& env, double angle, bool pushSnapshot);
bool scaleSelection(THWState& state, TRotateScaleEnv& env, double scaleX, double scaleY, bool pushSnapshot);

// A typed rotation angle: read with a point as decimal separator (no group
// separators); text that is no number counts as 0. True, with the angle, when
// it is not 0 and lies strictly between -360 and 360.
bool parseRotationAngle(const QString& text, double& angle);
// A typed scaling ratio: true, with the ratio, when 0.1 <= r <= 10.
bool parseScaleRatio(const QString& text, double& ratio);

// The angle that turns the LINE horizontal (or vertical) the shorter way.
double levelingAngle(const THW_Path& line, bool horizontal);
