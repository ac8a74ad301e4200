#pragma once
// A private home for updater tests: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_RUNTIME_DIR and TMPDIR inside one temporary folder, and a PATH whose own
// update-mime-database and update-desktop-database only record their calls.
// Also a recording answerer for the updater's questions.
#include <QDir>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>
#include <vector>

#include "updater/UpdaterUi.h"

class UpdaterHome {
public:
    UpdaterHome();
    ~UpdaterHome();
    QString Path(const QString& sub = QString()) const { return QDir(dir_.path()).filePath(sub); }
    // Every file below the home, relative, sorted (the tools' log left out).
    QStringList Files() const;
    // The calls the desktop tools received, one line each.
    QStringList ToolCalls() const;
    QProcessEnvironment Environment() const;

private:
    QTemporaryDir dir_;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved_;
};

class FakeUpdaterUi : public UpdaterUi {
public:
    bool answer = true;
    QStringList shown;  // "question: …", "exclamation: …", "information: …", "progress: …"
    bool cancelDuringDownload = false;

    bool Question(const QString& text) override
    {
        shown << "question: " + text;
        return answer;
    }
    void Exclamation(const QString& text) override { shown << "exclamation: " + text; }
    void Information(const QString& text) override { shown << "information: " + text; }
    void BeginProgress(const QString& text, std::function<void()> cancel) override
    {
        shown << "progress: " + text;
        cancel_ = std::move(cancel);
    }
    void Progress(qint64, qint64) override
    {
        if (cancelDuringDownload && cancel_)
            cancel_();
    }
    void EndProgress() override { cancel_ = nullptr; }

private:
    std::function<void()> cancel_;
};
