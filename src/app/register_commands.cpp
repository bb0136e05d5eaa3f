/*
 * Fills the process-wide command and tool tables by calling each subsystem's registration function
 * in turn. The handlers stored there receive an editor when they run, and those that need the main
 * window turn it into one through windowOf. One pass therefore serves every window, whichever is
 * built first.
 */
#include "app/register_commands.h"

#include "app/frm_hidewright.h"

#include "app/window_text_editing.h"
#include "canvas/shape_tools.h"
#include "canvas/tool_services.h"
#include "editing/copy_buffer.h"
#include "editing/bezier_handles.h"
#include "editing/corner_rounding.h"
#include "editing/group_commands.h"
#include "editing/offset_boundary.h"
#include "editing/layers.h"
#include "editing/line_symmetry.h"
#include "editing/path_convert_commands.h"
#include "editing/shape_commands.h"
#include "editing/shape_size.h"
#include "editing/undo_commands.h"
#include "files/exchange_commands.h"
#include "generators/box_joint_command.h"
#include "generators/dice_cup.h"
#include "generators/jigsaw_command.h"
#include "stitching/box_stitch_commands.h"
#include "stitching/hole_commands.h"
#include "stitching/iron_commands.h"
#include "generators/ratio_guide_commands.h"
#include "materials/backdrop_window.h"
#include "materials/leather_panel_window.h"
#include "materials/palette_panel.h"
#include "materials/repository_window.h"
#include "canvas/stitch_canvas_tool.h"

void registerBuiltInCommands()
{
    static bool done = false;
    if (done)
        return;
    // Set before the calls, so a registration function that led back here would return at once
    // instead of registering everything twice.
    done = true;
    registerEditingCommands();
    registerShapeCommands();
    registerGroupCommands();
    registerJigsawCommands();
    registerBoxJointCommands();
    registerDiceCupCommands();
    registerRatioGuideCommands();
    registerShapeTools();
    registerLayerCommands();
    registerCopyBufferCommands();
    registerCanvasTools();
    registerPathConvertCommands();
    registerStitchTool();
    registerHoleCommands();
    registerBoxStitchCommands();
    registerIronCommands();
    registerExchangeCommands();
    registerBackdropCommands();
    registerLeatherCommands();
    registerRepositoryCommands();
    registerCornerCommands();
    registerOffsetCommands();
    registerTextCommands();
    registerLineSymmetryCommands();
    registerBezierHandleCommands();
    registerShapeSizeCommands();
    registerShellCommands();
    registerSelectionCommands();
    registerViewCommands();
    registerPalettePopupCommands();
    registerWindowCommands();
}

TfrmHidewright* windowOf(TEditor& editor)
{
    // A checked cast: an editor of another kind gives null, which callers such as
    // actLinePaletteShowHideExecute test before doing anything.
    return dynamic_cast<TfrmHidewright*>(&editor);
}
