/*
 * Registers POLYLINE and PEDIT, passing the registry the address of each command function.
 */
#include "commands/PolylineCommands.h"

#include "commands/PeditCommand.h"
#include "commands/PolylineCommand.h"
#include "interaction/CommandRegistry.h"

void RegisterPolylineCommands()
{
    RegisterCommand("POLYLINE", &PolylineCommand);
    RegisterCommand("PEDIT", &PeditCommand);
}
