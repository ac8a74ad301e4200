#pragma once
// The process-wide table of command names. Each command module registers its
// commands from an explicit Register...Commands() function, all of which run
// before any drawing (and so any worker thread) exists; afterwards the table is
// only read, which is why it carries no lock.
#include <QString>

#include "support/OrderedMap.h"

class VexlorDocument;

// A command: runs on the drawing's worker thread, true when it succeeded.
using CommandFn = bool (*)(VexlorDocument*);

// Upper-cased command name -> command, in registration order.
using CommandMap = OrderedMap<QString, CommandFn>;

// The registry, created on first use.
CommandMap& CommandRegistry();

// Adds the command under its upper-cased name. A name already present (in any
// letter case) is refused with false and the first registration stays.
bool RegisterCommand(const QString& name, CommandFn command);

// The command registered under the name in any letter case, or nullptr.
CommandFn FindCommand(const QString& name);
