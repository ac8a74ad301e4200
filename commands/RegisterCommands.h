#pragma once
// Fills the command registry with every command group, in order. Call once at
// start-up, before any drawing exists; a repeated call changes nothing.
void RegisterAllCommands();
