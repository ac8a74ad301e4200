#pragma once
// How the updater talks to the user: questions, notices and the download's
// progress. The program uses message boxes and a progress dialog; tests put a
// recording answerer in its place. GUI thread.
#include <QString>

#include <functional>

class UpdaterUi {
public:
    virtual ~UpdaterUi() = default;
    // Yes/No; true on Yes.
    virtual bool Question(const QString& text) = 0;
    virtual void Exclamation(const QString& text) = 0;
    virtual void Information(const QString& text) = 0;
    // A progress display with a Cancel button that calls `cancel`.
    virtual void BeginProgress(const QString& text, std::function<void()> cancel) = 0;
    virtual void Progress(qint64 done, qint64 total) = 0;
    virtual void EndProgress() = 0;
};

// Message boxes and a progress dialog (needs a QApplication).
class QtUpdaterUi : public UpdaterUi {
public:
    QtUpdaterUi();
    ~QtUpdaterUi() override;
    bool Question(const QString& text) override;
    void Exclamation(const QString& text) override;
    void Information(const QString& text) override;
    void BeginProgress(const QString& text, std::function<void()> cancel) override;
    void Progress(qint64 done, qint64 total) override;
    void EndProgress() override;

private:
    QString title_;
    struct Dialog;
    Dialog* dialog_ = nullptr;
};
