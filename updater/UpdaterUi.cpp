/*
 * Shows the updater's questions and notices as modal message boxes titled with the application
 * name. The download appears as a progress dialog that lives from BeginProgress to EndProgress,
 * held on the heap through dialog_, with at most one at a time.
 */
#include "updater/UpdaterUi.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QProgressDialog>

#include "support/ModalActivation.h"

struct QtUpdaterUi::Dialog {
    QProgressDialog progress;
};

QtUpdaterUi::QtUpdaterUi() : title_(QCoreApplication::applicationName()) {}

QtUpdaterUi::~QtUpdaterUi() { EndProgress(); }

namespace {

// Under the guard every modal run of the program goes through.
int Ask(QMessageBox::Icon icon, const QString& title, const QString& text, QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, title, text, buttons);
    // The result is the StandardButton that was pressed, which Question compares with Yes.
    return ModalActivation::Exec(box);
}

}  // namespace

bool QtUpdaterUi::Question(const QString& text)
{
    return Ask(QMessageBox::Question, title_, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void QtUpdaterUi::Exclamation(const QString& text) { Ask(QMessageBox::Warning, title_, text, QMessageBox::Ok); }

void QtUpdaterUi::Information(const QString& text) { Ask(QMessageBox::Information, title_, text, QMessageBox::Ok); }

void QtUpdaterUi::BeginProgress(const QString& text, std::function<void()> cancel)
{
    // Ending first means a second BeginProgress replaces the open dialog rather than leaving it
    // behind.
    EndProgress();
    dialog_ = new Dialog;
    dialog_->progress.setLabelText(text);
    dialog_->progress.setMinimumDuration(0);
    // A range of 0 to 0 shows a busy indicator until Progress supplies a total.
    dialog_->progress.setRange(0, 0);
    // The callback is captured by value, and an empty one is skipped.
    QObject::connect(&dialog_->progress, &QProgressDialog::canceled, [cancel] {
        if (cancel)
            cancel();
    });
    dialog_->progress.show();
}

void QtUpdaterUi::Progress(qint64 done, qint64 total)
{
    if (!dialog_)
        return;
    // The dialog counts in int: show kilobytes.
    dialog_->progress.setRange(0, total > 0 ? int(total / 1024) + 1 : 0);
    dialog_->progress.setValue(int(done / 1024));
}

void QtUpdaterUi::EndProgress()
{
    // Deleting nullptr does nothing, so EndProgress may run twice, as it does from the destructor.
    delete dialog_;
    dialog_ = nullptr;
}
