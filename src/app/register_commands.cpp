#include "app/register_commands.h"

#include "editing/path_convert_commands.h"
#include "editing/shape_commands.h"
#include "editing/undo_commands.h"
#include "stitching/stitch_canvas_tool.h"

void registerBuiltInCommands()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerEditingCommands();
    registerShapeCommands();
    registerPathConvertCommands();
    registerStitchTool();
}
