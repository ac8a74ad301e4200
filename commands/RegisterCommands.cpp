#include "commands/RegisterCommands.h"

#include "commands/DrawCommands.h"

void RegisterAllCommands()
{
    RegisterDrawCommands();
}
