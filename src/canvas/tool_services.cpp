/*
 * Registers four drawing tools under their button names, each with a factory that builds a new,
 * separately owned tool object on every call; no tool is constructed here, only the means to make
 * one.
 */
#include "canvas/tool_services.h"

#include "canvas/arc_tool.h"
#include "canvas/canvas_tool.h"
#include "canvas/center_line_tool.h"
#include "canvas/dimension_tool.h"
#include "canvas/dist_mark_tool.h"
#include "model/hw_path.h"

#include <QString>
#include <memory>

void registerCanvasTools()
{
    registerCanvasTool(QStringLiteral("sbArc"), [] { return std::make_unique<TArcTool>(); });
    registerCanvasTool(QStringLiteral("sbCenterLine"), [] { return std::make_unique<TCenterLineTool>(); });
    registerCanvasTool(QStringLiteral("sbDimensionLine"), [] { return std::make_unique<TDimensionTool>(); });
    registerCanvasTool(QStringLiteral("sbDistMarkLine"), [] { return std::make_unique<TDistMarkTool>(); });
}
