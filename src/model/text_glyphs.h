#pragma once
// Glyph outlines of text shapes: a font measured and drawn in millimetres, the
// split of a text into the characters that are laid out one by one, and where
// each character goes on a straight line or around a circle.
#include "model/hw_types.h"
#include "model/path_data.h"

#include <QFont>
#include <QPainterPath>
#include <QString>
#include <QStringList>
#include <vector>

// One character laid out alone. Lengths in millimetres; the outline has the
// top-left corner of the character's layout box at the origin.
struct TTextGlyph {
    QString Text;
    double Width = 0.0;   // advance width
    double Height = 0.0;  // line height of its layout
    QPainterPath Outline;
};

// One glyph of a text laid out as a whole. Lengths in millimetres.
struct TTextRunGlyph {
    QPainterPath Outline;  // where the layout put it on the line
    double Left = 0.0;     // the x of its pen position
    double Advance = 0.0;  // its advance width (0 for a joining mark)
};

// A font family at a size given in millimetres (the em size). A family that is
// not installed falls back to an installed font, and a character the font
// lacks is drawn from a font that has it, as the platform's text layout does.
class TTextOutlineFont {
public:
    TTextOutlineFont(const QString& family, double fontSize);

    // The family the text is actually set in.
    QString resolvedFamily() const;
    // Width (advance) and height of the laid-out text; an empty text has no
    // width and the height of one empty line.
    void measure(const QString& text, double& width, double& height) const;
    // How far the baseline of the laid-out text lies below the top of its
    // layout box (the line's ascent).
    double ascent(const QString& text) const;
    // One character (grapheme cluster) laid out alone.
    TTextGlyph glyph(const QString& character) const;
    // The whole text laid out at once, as the platform shows it: in
    // bidirectional order, its letters joined and shaped. One entry per glyph,
    // left to right on the line; each outline stands where the layout put it
    // (line box top-left at the origin).
    std::vector<TTextRunGlyph> runGlyphs(const QString& text) const;

private:
    QFont FFont;
    double FScale = 0.0;  // millimetres per layout unit
};

// Whether a text must be laid out as a whole to read right: it holds a letter
// written right to left (Hebrew, Arabic), a script whose letters join or
// change shape with their neighbours (Arabic, the Indic scripts, Thai and
// others), or a bidirectional control. Latin, Greek, Cyrillic, the CJK
// scripts and the like (with accents and signs) read the same set letter by letter.
bool textNeedsWholeLayout(const QString& text);

// The characters of a text as the user sees them (grapheme clusters): a
// character outside the Basic Multilingual Plane, or a letter with its
// combining accents, stays one item.
QStringList splitTextCharacters(const QString& text);

// Where each character goes: maps from a glyph's own frame (layout box
// top-left at the origin) to the model. `widths` and `heights` are the
// characters' layout boxes, `textWidth` the width of the whole text laid out
// at once, `rotation` in degrees.
//  - straight (radius <= 0): the boxes stand side by side from `startPt`,
//    advancing by width x stretch, their vertical middles on startPt.y;
//  - on a circle (radius > 0) about (startPt.x + radius, startPt.y): the box
//    centres lie on the circle spaced by their widths x stretch, the first at
//    the start angle given by the rotation, tops pointing away from the centre;
//    text longer than one turn is squeezed to exactly one turn.
std::vector<TMatrix> placeTextGlyphs(const std::vector<double>& widths, const std::vector<double>& heights,
                                     double textWidth, const TPointF& startPt, double rotation, double radius,
                                     double stretch);

// The same for the glyphs of a text laid out as a whole (runGlyphs), whose
// outlines stand where the layout put them: straight, each glyph's place on
// the line is stretched from the start (stretch 1 keeps the layout as it
// is); on a circle, each glyph's middle goes round the circle as a
// character's middle does above.
std::vector<TMatrix> placeRunGlyphs(const std::vector<TTextRunGlyph>& glyphs, double textWidth, double textHeight,
                                    const TPointF& startPt, double rotation, double radius, double stretch);

// Appends `path` mapped by `m` to `data`. A subpath that ends where it began
// gets a close point.
void appendPainterPath(TPathData& data, const QPainterPath& path, const TMatrix& m);
