#pragma once
// Registers the commands and the tools of every subsystem in the command
// table and the tool registry. Runs once per process; every window calls it
// before it builds its actions. A subsystem adds one line here for its own
// registration function, which lists its commands and tools.
void registerBuiltInCommands();

class TEditor;
class TfrmHidewright;

// The window a command of the window's own runs on; null when the editor is
// not a main window (such a command then does nothing).
TfrmHidewright* windowOf(TEditor& editor);

// The window's own commands, by the file that holds them.
void registerShellCommands();       // app/shell_commands.cpp
void registerSelectionCommands();   // app/window_selection_commands.cpp
void registerViewCommands();        // app/window_paint.cpp
void registerWindowCommands();      // app/frm_hidewright.cpp
