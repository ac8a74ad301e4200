#pragma once
// The file commands NEW, OPEN, SAVE, SAVEAS and QUIT, and STEPIN, which imports
// the shapes of a STEP file. Like every command they run on the worker thread of
// the drawing whose command line received them.
class VexlorDocument;

// Registers "STEPIN", "NEW", "OPEN", "SAVE", "SAVEAS" and "QUIT", in this order.
void RegisterFileCommands();

// A new drawing in a new tab (the drawing's main window makes it).
bool NewCommand(VexlorDocument* doc);
// A drawing file, chosen by the user, opened in a new tab.
bool OpenCommand(VexlorDocument* doc);
// Writes the drawing under its name; an unnamed drawing goes through SAVEAS. A
// failed write is reported. Any thread.
bool SaveCommand(VexlorDocument* doc);
// Writes the drawing under a name the user chooses; a failed write is reported.
bool SaveAsCommand(VexlorDocument* doc);
// Does nothing: it neither closes a drawing nor ends the program.
bool QuitCommand(VexlorDocument* doc);
// Adds one shape entity per shape read from a STEP file the user chooses, all in
// one undo step. A file that cannot be read adds nothing. True.
bool StepInCommand(VexlorDocument* doc);
