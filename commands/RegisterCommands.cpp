/*
 * Calls every group's registration function once, in a fixed sequence; each group registers its
 * own command names.
 */
#include "commands/RegisterCommands.h"

#include "commands/BooleanCommands.h"
#include "commands/BottleCommands.h"
#include "commands/DrawCommands.h"
#include "commands/ExtrudeCommand.h"
#include "commands/ModifyCommands.h"
#include "commands/PolylineCommands.h"
#include "commands/QueryCommands.h"
#include "commands/SliceCommands.h"
#include "commands/SolidCommands.h"
#include "commands/UcsCommands.h"
#include "commands/ViewCommands.h"

void RegisterAllCommands()
{
    // The order of these calls is the order in which the registry receives the groups.
    RegisterDrawCommands();
    RegisterPolylineCommands();
    RegisterModifyCommands();
    RegisterSolidCommands();
    RegisterExtrudeCommands();
    RegisterBooleanCommands();
    RegisterSliceCommands();
    RegisterUcsCommands();
    RegisterQueryCommands();
    RegisterViewCommands();
    RegisterBottleCommands();
}
