#pragma once
// The program's file selectors: one file type each, run application-modal on the
// GUI thread (a worker waits in the call). Opening and saving share their state
// (last folder, view, history) in the configuration section "FileDialogs", which
// is written only after an accepted run.
#include <QString>

// Declares the "FileDialogs" section of the configuration file.
void RegisterFileDialogs();

// True when the user chose a file: fileName is then the chosen path. On cancel
// fileName and the stored state are left as they were. A non-empty fileName is
// preselected. Saving adds the mask's extension ("*.vxd": ".vxd") to a chosen
// name without one.
bool OpenFileDialog(const QString& typeName, const QString& typeMask, QString& fileName);
bool SaveFileDialog(const QString& typeName, const QString& typeMask, QString& fileName);

// "Image files", "*.jpg;*.png;" -> "Image files (*.jpg *.png)".
QString FileDialogFilter(const QString& typeName, const QString& typeMask);
