#include "commands/RegisterCommands.h"

#include "commands/DrawCommands.h"
#include "commands/ModifyCommands.h"

void RegisterAllCommands()
{
    RegisterDrawCommands();
    RegisterModifyCommands();
}
