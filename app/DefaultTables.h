#pragma once
// The commands, menu bars and toolbars every start of the program begins with.
// Most commands are macros typed into the active drawing's command line, so an
// entry behaves exactly as if the user had typed the command.
#include <functional>

#include <QImage>
#include <QString>

class QWidget;
class XMLCommands;
class XMLToolBars;

// What the main window binds into the command table.
struct DefaultCommandBindings {
    std::function<void()> newDrawing;   // "New"
    std::function<void()> openDrawing;  // "Open"
    QWidget* layerPane = nullptr;       // "LayerSel", shown 200 by 28
};

// Built-in New and Open, the macro commands in their order, LayerSel in its place.
// Run again it re-binds only New, Open and LayerSel: a macro the user edited keeps
// the user's text.
void SetupDefaultCommands(XMLCommands& commands, const DefaultCommandBindings& bindings);
// "Main" (the window's menu bar, eight submenus), then "Context" (object-snap overrides).
void SetupDefaultMenuBars(XMLToolBars& menubars);
// The eleven toolbars with their docks and places.
void SetupDefaultToolBars(XMLToolBars& toolbars);

// The program's icon of that name; null when there is no such icon.
const QImage* FindDefaultIcon(const QString& name);
