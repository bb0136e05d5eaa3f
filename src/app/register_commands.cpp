#include "app/register_commands.h"

#include "editing/shape_commands.h"
#include "editing/undo_commands.h"
#include "files/exchange_commands.h"

void registerBuiltInCommands()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    registerEditingCommands();
    registerShapeCommands();
    registerExchangeCommands();
}
