#include "commands/RegisterCommands.h"

#include "commands/BooleanCommands.h"
#include "commands/DrawCommands.h"
#include "commands/ExtrudeCommand.h"
#include "commands/ModifyCommands.h"
#include "commands/SliceCommands.h"
#include "commands/SolidCommands.h"

void RegisterAllCommands()
{
    RegisterDrawCommands();
    RegisterModifyCommands();
    RegisterSolidCommands();
    RegisterExtrudeCommands();
    RegisterBooleanCommands();
    RegisterSliceCommands();
}
