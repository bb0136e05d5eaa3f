#pragma once
// The dimension tool (sbDimensionLine): a linear dimension from three clicks
// (two measured points, then the place of the dimension line), or a radius
// dimension of an arc from two (a point on the arc, then the place of the
// text). The pieces are ordinary LINE and TEXT shapes marked as dimension
// lines, in the style of one palette entry chosen on the tool's tab.
#include "model/options.h"
#include "canvas/canvas_tool.h"
#include "model/hw_types.h"

#include <memory>
#include <vector>

class THW_Path;
class TEditor;

struct TDimensionOptions {
    int PalletIndex = 7;
    TAlphaColor Color = 0xFFFFFFFFu;
    float Thickness = 1.0f;
    TStrokeDash Dash = TStrokeDash::Solid;
    double Gap = 0.5;        // mm
    double FontSize = 2.0;
    TLengthFormatSettings Format;  // hybrid inches, the tab's precision
    bool SingleLine = false;
    bool TextInside = false;
    bool ArrowOnly = false;
    bool TextReverse = false;
};

// The tab's options and palette entry as the editor shows them.
TDimensionOptions dimensionOptionsOf(const TEditor& editor);
// The measurement as the dimension writes it.
QString dimensionText(double mm, const TDimensionOptions& o);

// The pieces of a dimension in the order they enter the document: the text,
// then the lines. Shapes without IDs; nothing is added anywhere.
struct TDimensionPieces {
    std::unique_ptr<THW_Path> Text;
    std::vector<std::unique_ptr<THW_Path>> Lines;
    TPointF A, B;  // the ends of the dimension line
};

// A linear dimension of p1 and p2 (null while one click is held: the line
// then runs from p1 to q) placed through q.
TDimensionPieces linearDimension(const TDimensionOptions& o, const TPointF& p1, const TPointF* p2, const TPointF& q);
// A radius dimension of an arc of the given radius: the leader from near p1
// (on the arc) towards t, the text "R=..." centred on t.
TDimensionPieces radiusDimension(const TDimensionOptions& o, const TPointF& p1, const TPointF& t, float radius);

// The click handler: always takes the click.
bool handleDimensionToolClick(TEditor& editor, const TPointF& point);

class TDimensionTool : public TCanvasTool {
public:
    bool click(TEditor& editor, const TPointF& point, const TShiftState& shift) override;
    bool followsCursor(const TEditor& editor) const override;
    void paintPreview(TCanvas& canvas, const TEditor& editor) const override;
};
