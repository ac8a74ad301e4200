#pragma once
// A real main window under Xvfb, with its configuration folder in a temporary
// folder: tests choose menu entries, type at the active drawing's command line,
// answer the file selectors the commands open and look at tabs, panes and drawings.
#include <gtest/gtest.h>

#include <QAction>
#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "app/Vexlor.h"
#include "common/ProgressWait.h"

class VexlorDocument;

// Points XDG_CONFIG_HOME (the configuration folder), XDG_DATA_HOME (the install
// folder), XDG_RUNTIME_DIR (the single-instance socket) and HOME at folders inside
// one temporary folder for the scope, and empties the configuration sections.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();
    QString Path() const { return dir_.path(); }
    bool IsValid() const { return dir_.isValid(); }
    // The system environment with the same folders, for the program run as a process.
    QProcessEnvironment ProcessEnvironment() const;

private:
    static void PointQtSettingsAtConfigHome();

    QTemporaryDir dir_;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

// The entry of a menu bar (searched through its submenus) whose text, without
// accelerator marks, is `text`; null when there is none.
QAction* FindMenuEntry(const Vexlor& window, const QString& menuBar, const QString& text);

// Answers the next file selector: chooses `path`, or cancels when it is empty;
// afterChoosing runs once the choice was accepted, before the caller goes on.
// Keep the handle until the selector has run.
std::unique_ptr<QTimer> AnswerFileSelector(const QString& path, std::function<void()> afterChoosing = {});

// Waits until the drawing's worker took every submitted line and no command runs;
// fails once the program has stopped working for stalledMs (common/WorkerWait.h).
bool WaitIdle(VexlorDocument& doc, int stalledMs = kStalledMs);
// Types the text into the drawing's command line and presses Enter.
void TypeLine(VexlorDocument& doc, const QString& text);
// Types the command and answers its file selector with the path; true once the
// drawing's worker is idle again.
bool RunWithFile(VexlorDocument& doc, const QString& command, const QString& path);

class MainWindowFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    VexlorDocument* Active() const { return window->GetActiveDrawing(); }
    int TabCount() const;
    QString TabTitle(int index) const;
    // Chooses a menu entry of "Main" by its text, with mouse clicks on the bar and its menus.
    void Choose(const QString& entry);
    // A new drawing through the "New drawing" entry, chosen with the mouse; returns it.
    VexlorDocument* NewThroughMenu();

    // A file of that name in `files`.
    QString Path(const QString& name) const { return QDir(files.path()).filePath(name); }

    std::unique_ptr<ScopedConfigHome> home;
    QTemporaryDir files;
    std::unique_ptr<Vexlor> window;
};
