#pragma once
// Registers the commands and the tools of every subsystem in the command
// table and the tool registry. Runs once per process; every window calls it
// before it builds its actions. A subsystem adds one line here for its own
// registration function, which lists its commands and tools.
void registerBuiltInCommands();
