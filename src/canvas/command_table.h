#pragma once
// The command table: each command of the window is a free function
// `void actXExecute(TEditor&)` living in its subsystem's folder, registered
// under its action's name:
//
//     registerCommand("actRotateCW1Deg", actRotateCW1DegExecute);
//
// Triggering the action "actX" of the window runs the command registered
// under "actX". The table is shared by every window of the process; a
// subsystem registers its commands in its registration function
// (listed in app/register_commands.cpp), which the window runs once before
// it is built.
#include <QString>
#include <QStringList>
#include <functional>

class TEditor;

using TCommandFunc = std::function<void(TEditor&)>;

// Registers (or replaces) the command of an action name. An empty function
// removes it.
void registerCommand(const QString& actionName, TCommandFunc command);
void unregisterCommand(const QString& actionName);
bool hasCommand(const QString& actionName);
// Runs the command of the action name on the editor; false when none is registered.
bool runCommand(const QString& actionName, TEditor& editor);
// The registered action names, sorted.
QStringList registeredCommands();
