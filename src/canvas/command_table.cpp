/*
 * Maps action names to functions in one table shared by the whole process, which runCommand()
 * searches and calls with the given editor.
 */
#include "canvas/command_table.h"

#include <QHash>

#include <algorithm>

namespace {

QHash<QString, TCommandFunc>& table()
{
    // Created on first use, so it exists before the first registration, wherever that comes from.
    static QHash<QString, TCommandFunc> t;
    return t;
}

} // namespace

void registerCommand(const QString& actionName, TCommandFunc command)
{
    // A stored empty function would make hasCommand() true and runCommand() throw
    // std::bad_function_call.
    if (!command) {
        table().remove(actionName);
        return;
    }
    table().insert(actionName, std::move(command));
}

void unregisterCommand(const QString& actionName)
{
    table().remove(actionName);
}

bool hasCommand(const QString& actionName)
{
    return table().contains(actionName);
}

bool runCommand(const QString& actionName, TEditor& editor)
{
    const auto it = table().constFind(actionName);
    if (it == table().constEnd())
        return false;
    // A copy: the command may register or remove commands while it runs.
    const TCommandFunc command = it.value();
    command(editor);
    return true;
}

QStringList registeredCommands()
{
    QStringList names = table().keys();
    std::sort(names.begin(), names.end());
    return names;
}
