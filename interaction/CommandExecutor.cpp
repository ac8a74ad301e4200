#include "interaction/CommandExecutor.h"

#include <Standard_ErrorHandler.hxx>
#include <Standard_Failure.hxx>

#include <exception>
#include <initializer_list>

#include "support/Translate.h"

namespace {
// Fills the "%s" placeholders of a message one by one; text put in is never
// scanned again, so a name that contains "%s" stays as typed.
QString FormatMessage(QString text, std::initializer_list<QString> args)
{
    int from = 0;
    for (const QString& arg : args) {
        int at = text.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        from = at + int(arg.size());
    }
    return text;
}
}  // namespace

bool CommandExecutor::Execute(const QString& name)
{
    message_.clear();
    CommandFn command = FindCommand(name);
    if (!command) {
        message_ = FormatMessage(tr_("Command '%s' not found"), {name});
        return false;
    }
    QString reason;
    try {
        OCC_CATCH_SIGNALS
        return command(document_);
    } catch (const Standard_Failure& e) {
        reason = QString::fromUtf8(e.GetMessageString());
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) {
        reason = tr_("unknown error");
    }
    message_ = FormatMessage(tr_("Command '%s' failed: %s"), {name, reason});
    return false;
}
