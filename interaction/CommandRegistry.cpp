/*
 * Keeps the command table in a function-local static created on first call; names are upper-cased
 * both when stored and when looked up, so lookup ignores letter case.
 */
#include "interaction/CommandRegistry.h"

CommandMap& CommandRegistry()
{
    static CommandMap registry;
    return registry;
}

bool RegisterCommand(const QString& name, CommandFn command)
{
    const QString key = name.toUpper();
    CommandMap& registry = CommandRegistry();
    if (registry.Contains(key))
        return false;
    registry.Add(key, command);
    return true;
}

CommandFn FindCommand(const QString& name)
{
    const CommandFn* fn = CommandRegistry().Get(name.toUpper());
    return fn ? *fn : nullptr;
}
