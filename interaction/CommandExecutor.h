#pragma once
// Runs typed command names on one drawing. Lives on the drawing's worker
// thread: Execute and GetMessage are called there only.
#include <QString>

#include "interaction/CommandRegistry.h"

class CommandExecutor {
public:
    explicit CommandExecutor(VexlorDocument* document) : document_(document) {}

    // Looks the name up in any letter case and runs the command. False when the
    // name is unknown ("Command '<name>' not found", the name as typed), when the
    // command returned false (message "") or when it threw: a failure never
    // leaves the worker, it becomes the message "Command '<name>' failed: <reason>".
    bool Execute(const QString& name);

    // The line the caller prints after Execute returned false.
    const QString& GetMessage() const { return message_; }

private:
    QString message_;
    VexlorDocument* document_;
};
