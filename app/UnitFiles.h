#pragma once
// The modelling kernel's unit files: the lexicon and the unit-definition table
// are written from the texts the program carries, their paths are handed to the
// kernel through CSF_UnitsLexicon and CSF_UnitsDefinition, then the kernel's
// local unit system is set. The files go to a folder private to this process
// (created with owner-only access), never to fixed names in the shared
// temporary folder. Failures are not reported. GUI thread; the first call before
// the program starts threads of its own: the environment is set only then.
#include <QString>

void PrepareUnitFiles();

// The private folder the files go to (made on first use); empty when it cannot be made.
QString UnitFilesFolder();
