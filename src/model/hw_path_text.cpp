// Text outlines of TEXT shapes: the glyph outlines of the characters, set one
// by one along a straight line or around a circle.
#include "model/hw_path.h"
#include "model/text_glyphs.h"

#include <numbers>
#include <vector>

namespace {

void appendRunOutline(TPathData& data, const std::vector<TTextRunGlyph>& glyphs, double textWidth, double textHeight,
                      const TPointF& startPt, float rotation, float radius, float stretch)
{
    const std::vector<TMatrix> placements =
        placeRunGlyphs(glyphs, textWidth, textHeight, startPt, rotation, radius, stretch);
    for (size_t i = 0; i < glyphs.size(); ++i)
        appendPainterPath(data, glyphs[i].Outline, placements[i]);
}

} // namespace

void THW_Path::drawTextPath(QString tx, TPointF startPt, float AFontSize, float ARotation, QString FontFamily,
                            float radius, float stretch)
{
    touch();
    resetBoundary();
    FData.Clear();
    FKind = THW_ShapeKind::Text;
    FRotation = ARotation;
    {
        // The arguments are copies: the block they may have come from is
        // freed when the new values are taken.
        THW_PathExtras e = extras();
        e.FText = tx;
        e.FFontSize = AFontSize;
        e.FFontFamily = FontFamily;
        e.FTextRadius = radius;
        e.FTextStretch = stretch;
        takeExtras(std::move(e));
    }

    const TTextOutlineFont font(FontFamily, AFontSize);
    double textWidth = 0.0, textHeight = 0.0;
    font.measure(tx, textWidth, textHeight);

    double sumWidths = 0.0;
    if (textNeedsWholeLayout(tx)) {
        // Right-to-left, joined or shaped letters: set as the layout sets the
        // whole run, each glyph kept where it stands on the line (its spacing
        // stretched, or its place carried round the circle).
        sumWidths = textWidth;
        appendRunOutline(FData, font.runGlyphs(tx), textWidth, textHeight, startPt, ARotation, radius, stretch);
    } else {
        // Characters, not UTF-16 units: a character outside the Basic
        // Multilingual Plane or a letter with combining accents is one glyph.
        const QStringList characters = splitTextCharacters(tx);
        std::vector<TTextGlyph> glyphs;
        std::vector<double> widths, heights;
        glyphs.reserve(size_t(characters.size()));
        for (const QString& ch : characters) {
            glyphs.push_back(font.glyph(ch));
            widths.push_back(glyphs.back().Width);
            heights.push_back(glyphs.back().Height);
            sumWidths += glyphs.back().Width;
        }
        const std::vector<TMatrix> placements =
            placeTextGlyphs(widths, heights, textWidth, startPt, ARotation, radius, stretch);
        for (size_t i = 0; i < glyphs.size(); ++i)
            appendPainterPath(FData, glyphs[i].Outline, placements[i]);
    }
    cleanPathData();

    if (!(radius > 0.0f) && ARotation != 0.0f) {
        // Straight text turns about the centre of its outline; text on a circle
        // took its rotation as the start angle.
        const TPointF c = getMinMaxRect().CenterPoint();
        const TMatrix m = TMatrix::CreateTranslation(-double(c.x), -double(c.y)) *
                          TMatrix::CreateRotation(double(ARotation) * std::numbers::pi / 180.0) *
                          TMatrix::CreateTranslation(c.x, c.y);
        FData.ApplyMatrix(m);
    }

    resetBoundary();
    FCenter = getMinMaxRect().CenterPoint();
    FWidth = float(sumWidths * double(extras().FTextStretch));
    FHeight = float(textHeight);
}

void THW_Path::drawTextPathOld(const QString& tx, TPointF startPt, float AFontSize, float ARotation,
                               const QString& FontFamily)
{
    touch();
    drawTextPath(tx, startPt, AFontSize, ARotation, FontFamily, 100.0f, 2.0943952f);
}
