/*
 * Answers the soak driver's one-line requests, "state", "commands" and "check", with JSON objects.
 * It also installs a hook that checks a drawing after each of its command lines. StartSoakProbe
 * opens the socket and installs the hook. ServeSoakProbe then gives the socket its answer
 * function, holding the window through a QPointer. Every fault passes through Report into the
 * file-wide SoakFaults, and each state reply carries the kept faults back. State lists the visible
 * top-level windows and the reachable controls, with rectangles in screen coordinates.
 */
#include "app/SoakProbe.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>

#include <cstdio>

#include "app/SoakFaults.h"
#include "app/Vexlor.h"
#include "database/DatabaseCheck.h"
#include "display/DisplayCheck.h"
#include "display/DrawingDisplay.h"
#include "interaction/CommandEndHook.h"
#include "interaction/CommandRegistry.h"
#include "interaction/LineInputControls.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "support/GuiThread.h"
#include "xmlmenu/XMLToolBarCtrl.h"
#include "xmlmenu/XMLToolBarFloating.h"
#include "xmlmenu/XMLToolBarFrame.h"

namespace {

// The hook, the check request and State all use this one object. Its mutex lets Report run on
// whatever thread the hook runs on.
SoakFaults faults;

void Report(int drawing, const QString& after, const std::vector<QString>& found)
{
    for (const QString& fault : found) {
        const QString line = QStringLiteral("drawing %1 after %2: %3").arg(drawing).arg(after, fault);
        std::fprintf(stderr, "dravon soak check: %s\n", qPrintable(line));
        faults.Add(line);
    }
}

// GUI thread: the store, then what is shown, of a drawing no transaction is changing.
std::vector<QString> CheckDrawing(VexlorDocument& drawing)
{
    VexlorDatabase& db = drawing.GetDatabase();
    // While a transaction is open the check returns nothing, so that command line goes unchecked.
    if (db.HasOpenTransaction())
        return {};
    // The read lock spans both checks, so the store and the display are checked against the same
    // state.
    auto lock = db.LockStoreRead();
    std::vector<QString> found = CheckDatabase(db);
    std::vector<QString> shown = CheckDisplay(db, drawing.GetDisplay());
    found.insert(found.end(), shown.begin(), shown.end());
    return found;
}

QJsonArray Rect(const QWidget& widget, const QRect& local)
{
    // Only the corner is mapped to screen coordinates, because size does not change. A 20 by 10
    // rectangle at local (5,5), in a widget whose origin is at screen (100,200), gives
    // [105,205,20,10].
    const QPoint at = widget.mapToGlobal(local.topLeft());
    return {at.x(), at.y(), local.width(), local.height()};
}

QJsonObject Control(const char* kind, const QString& text, const QWidget& widget, const QRect& local, bool enabled)
{
    return {{"kind", kind}, {"text", text}, {"rect", Rect(widget, local)}, {"enabled", enabled}};
}

// The controls a person can reach in one window, with their places on the screen.
void AddControls(QWidget& window, QJsonArray& out)
{
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    // findChildren returns every descendant, and the window itself is added in front.
    widgets.prepend(&window);
    for (QWidget* w : widgets) {
        // isVisible is also false when an ancestor is hidden, so the controls of hidden pages drop
        // out.
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0)
            continue;
        const bool enabled = w->isEnabled();
        const QRect all = w->rect();
        // The first matching branch wins, so the program's view and command line are tested before
        // the generic Qt kinds.
        if (dynamic_cast<VexlorView*>(w))
            out.append(Control("view", {}, *w, all, enabled));
        else if (dynamic_cast<EditString2*>(w))
            out.append(Control("cmdline", {}, *w, all, enabled));
        else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
            // A menu bar is reported as its visible items with their own rectangles; the bar
            // itself is not a control.
            for (QAction* a : bar->actions())
                if (a->isVisible() && !bar->actionGeometry(a).isEmpty())
                    out.append(Control("menubar-item", a->text(), *w, bar->actionGeometry(a), a->isEnabled()));
        } else if (auto* menu = qobject_cast<QMenu*>(w)) {
            for (QAction* a : menu->actions())
                if (a->isVisible() && !a->isSeparator() && !menu->actionGeometry(a).isEmpty())
                    out.append(Control("menu-item", a->text(), *w, menu->actionGeometry(a), a->isEnabled()));
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                out.append(Control("tab", tabs->tabText(i), *w, tabs->tabRect(i), tabs->isTabEnabled(i)));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w))
            out.append(Control("button", button->text().isEmpty() ? button->toolTip() : button->text(), *w, all, enabled));
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            out.append(Control(combo->isEditable() ? "edit-combo" : "combo", combo->currentText(), *w, all, enabled));
        else if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w)) {
            // An edit inside a spin box or combo box is skipped, because its parent is already
            // reported as the control.
            if (!qobject_cast<QAbstractSpinBox*>(w->parentWidget()) && !qobject_cast<QComboBox*>(w->parentWidget()))
                out.append(Control("edit", {}, *w, all, enabled));
        } else if (auto* items = qobject_cast<QAbstractItemView*>(w))
            out.append(Control("items", {}, *items->viewport(), items->viewport()->rect(), enabled));
        else if (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QAbstractItemView*>(w->parentWidget()))
            out.append(Control("slider", {}, *w, all, enabled));
        else if (auto* toolbar = dynamic_cast<XMLToolBarCtrl*>(w)) {
            // Grip side 2 gives a 10-pixel-wide strip down the left edge; any other value gives a
            // 10-pixel-high strip across the top.
            const QRect grip = toolbar->GetGripSide() == 2 ? QRect(0, 0, 10, w->height()) : QRect(0, 0, w->width(), 10);
            out.append(Control("grip", {}, *w, grip, enabled));
        }
    }
}

QJsonObject DrawingState(Vexlor& window)
{
    // count is always present; the other fields are added only when there is an active drawing.
    QJsonObject state{{"count", int(window.GetDrawings().size())}};
    VexlorDocument* drawing = window.GetActiveDrawing();
    if (!drawing)
        return state;
    const LineInputModel& line = drawing->GetLineInput().Model();
    VexlorDatabase& db = drawing->GetDatabase();
    state["number"] = drawing->Number();
    state["prompt"] = line.GetPrompt();
    state["field"] = line.GetField();
    state["running"] = drawing->LockInputRead()->commandRunning;
    state["pendingInput"] = line.HasInput();
    state["undo"] = db.GetUndoCount();
    state["redo"] = db.GetRedoCount();
    state["modified"] = drawing->IsModified();
    state["file"] = drawing->FileName();
    state["reading"] = !drawing->FileBeingRead().isEmpty();
    const QStringList log = line.GetLog();
    // Only the last 8 log lines are sent: with 3 lines the start is max(0, -5) = 0, so all 3 go.
    // logCount gives the full size.
    state["log"] = QJsonArray::fromStringList(log.mid(std::max<qsizetype>(0, log.size() - 8)));
    state["logCount"] = int(log.size());
    return state;
}

QJsonObject State(Vexlor& window)
{
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* popup = QApplication::activePopupWidget();
    QJsonArray windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            windows.append(QJsonObject{{"class", w->metaObject()->className()},
                                       {"id", double(w->winId())},  // the X window a window manager would close
                                       {"title", w->windowTitle()},
                                       {"modal", w->isModal()},
                                       {"rect", QJsonArray{w->x(), w->y(), w->width(), w->height()}}});
    // What input reaches: the pop-up, else the modal window, else the main window
    // with its floating toolbars.
    QJsonArray controls;
    if (popup)
        AddControls(*popup, controls);
    else if (modal)
        AddControls(*modal, controls);
    else
        for (QWidget* w : QApplication::topLevelWidgets())
            // A floating toolbar is a window of its own. The toolbar classes carry no
            // meta-object, so findChild would take any child widget for a toolbar.
            if (w->isVisible() && (w == &window || dynamic_cast<XMLToolBarFloating*>(w)))
                AddControls(*w, controls);
    // With no modal window, "modal" is JSON null; with no focus widget, "focus" is an empty
    // string.
    return {{"windows", windows},
            {"modal", modal ? QJsonValue(modal->windowTitle()) : QJsonValue()},
            {"popup", popup != nullptr},
            {"focus", QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : ""},
            {"controls", controls},
            {"drawing", DrawingState(window)},
            {"faults", QJsonArray::fromStringList(faults.All())}};
}

QJsonObject Answer(Vexlor* window, const QByteArray& request)
{
    QJsonObject reply;
    // The QPointer goes null once the window is destroyed, so requests after that get this error.
    if (!window)
        reply["error"] = "no window";
    else if (request == "state")
        reply = State(*window);
    else if (request == "commands") {
        QJsonArray names;
        for (const auto& entry : CommandRegistry())
            names.append(entry.first);
        reply["commands"] = names;
    } else if (request == "check") {
        // The drawings no command is running in, as they are between commands; a
        // drawing whose file is still being read is checked once it has been read.
        for (const auto& drawing : window->GetDrawings())
            if (!drawing->LockInputRead()->commandRunning && drawing->FileBeingRead().isEmpty())
                Report(drawing->Number(), QStringLiteral("input"), CheckDrawing(*drawing));
        // The reply is State taken after the checks, so the faults just found are already in it.
        reply = State(*window);
    } else
        reply["error"] = QString::fromUtf8("unknown request " + request);
    return reply;
}

}  // namespace

std::unique_ptr<SoakSocket> StartSoakProbe()
{
    // The one reading of the variable: set but empty is the same as unset.
    const QString path = qEnvironmentVariable("DRAVON_SOAK_SOCKET");
    if (path.isEmpty())
        return nullptr;
    // Listen prints its own reason when it fails.
    std::unique_ptr<SoakSocket> probe = SoakSocket::Listen(path);
    if (!probe)
        return nullptr;
    // CheckDrawing needs the GUI thread, so the hook runs it through runOnGui. The command line is
    // quoted in the report's "after" part.
    SetCommandEndHook([](VexlorDocument& drawing, const QString& line) {
        std::vector<QString> found;
        runOnGui([&] { found = CheckDrawing(drawing); });
        Report(drawing.Number(), QLatin1Char('"') + line + QLatin1Char('"'), found);
    });
    return probe;
}

void ServeSoakProbe(SoakSocket& probe, Vexlor& window)
{
    // Capturing a QPointer rather than a reference lets Answer see a destroyed window as null.
    probe.SetAnswer([window = QPointer<Vexlor>(&window)](const QByteArray& request) { return Answer(window, request); });
}
