#pragma once
// Where a generator may put what it makes. Coordinates are floats: far from
// the origin they are spaced so widely that a pattern placed there loses its
// detail (beyond ±1e30 mm a 3 mm side is no length at all) and comes out as
// lines of no length. A pattern goes beside the drawing only where its
// points keep their detail; elsewhere it takes the place it would take in an
// empty drawing.
#include "model/hw_types.h"

// Within this distance of the origin floats are at most 1/128 mm apart: a
// point keeps its place to 0.004 mm, finer than any cut or punch.
inline constexpr double kDetailedCoordinate = 131072.0;

// Whether every point of `box` moved by `offset` lies where floats keep
// that detail (`box` in the pattern's own coordinates).
bool keepsDetailAt(const TRectF& box, const TPointF& offset);

// `wanted` when the pattern of extent `box` keeps its detail there, else
// `fallback` (the place it takes in an empty drawing).
TPointF drawablePlacement(const TRectF& box, const TPointF& wanted, const TPointF& fallback);
