#include "app/register_commands.h"

#include "canvas/shape_tools.h"
#include "canvas/tool_services.h"
#include "editing/copy_buffer.h"
#include "editing/corner_rounding.h"
#include "editing/group_commands.h"
#include "editing/offset_boundary.h"
#include "editing/layers.h"
#include "editing/path_convert_commands.h"
#include "editing/shape_commands.h"
#include "editing/undo_commands.h"
#include "files/exchange_commands.h"
#include "generators/jigsaw_command.h"
#include "stitching/stitch_canvas_tool.h"

void registerBuiltInCommands()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerEditingCommands();
    registerShapeCommands();
    registerGroupCommands();
    registerJigsawCommands();
    registerShapeTools();
    registerLayerCommands();
    registerCopyBufferCommands();
    registerCanvasTools();
    registerPathConvertCommands();
    registerStitchTool();
    registerExchangeCommands();
    registerCornerCommands();
    registerOffsetCommands();
}
