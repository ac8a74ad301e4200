#pragma once
// The command table behind menus and toolbars: a command id names either a
// built-in command (a callback or a control to embed) or a custom command,
// a macro handed to the program when its entry is chosen.
#include <functional>

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "xmlmenu/XMLArrayMap.h"

class XmlIO;

struct XMLCommand {
    QPointer<QWidget> ctrl;          // embedded in a bar in place of an entry; null when gone
    QSize ctrlSize{-1, -1};          // (-1, -1): the control's own minimum size
    std::function<void()> action;    // built-in commands only
    bool enabled = true;
    bool custom = false;
    QString commandString;           // the macro; kept when a custom id becomes built-in
};

class XMLCommands : public XMLArrayMap<XMLCommand> {
public:
    // Leaves an existing id alone, so a user's edit of a default macro survives refills.
    XMLCommands& AddCustom(const QString& id, const QString& commandString);
    // Re-binds an existing id (its command string and size stay) or appends one.
    XMLCommands& AddCallback(const QString& id, std::function<void()> callback);
    XMLCommands& AddCtrl(const QString& id, QWidget* ctrl, QSize size = QSize(-1, -1));

    // Built-in commands first, then custom ones, each group by id ignoring case.
    void SortIds();

    // Only custom commands are written; loading replaces the custom commands.
    void Xmlize(XmlIO& io);

private:
    XMLCommand& Reuse(const QString& id);
};

inline void Xmlize(XmlIO& io, XMLCommands& commands) { commands.Xmlize(io); }
