#pragma once
// The updater's fifteen messages. Their English texts are the translation keys;
// Catalan, German, Spanish and Italian translations are registered under the
// locale names "ca_ES", "de_DE", "es_ES" and "it_IT". In a key, '%s' stands for the
// program name (the version text in the new-version question) and '&' starts a
// new paragraph.
#include <QString>

namespace UpdaterMessage {
constexpr const char* ConfirmUninstall = "This will remove '%s' application&Continue ?";
constexpr const char* ConfirmInstall = "Install '%s' application?";
constexpr const char* NewVersion = "New version '%s' is available&Install it ?";
constexpr const char* Downloading = "Downloading application.... please wait";
constexpr const char* UninstallFailed = "Uninstall of '%s' failed&Press OK to quit";
constexpr const char* UninstallComplete = "Uninstall of '%s' complete&Press OK to quit";
constexpr const char* InstallFailedAsk = "Install of '%s' failed&Run without installing?";
constexpr const char* InstallFailed = "Install of '%s' failed";
constexpr const char* InstallFailedRun = "Install of '%s' failed&press OK to run uninstalled";
constexpr const char* InstallAbortedAsk = "Install of '%s' aborted&Run without installing?";
constexpr const char* InstallAborted = "Install of '%s' aborted";
constexpr const char* InstallAbortedRun = "Install of '%s' aborted&press OK to run uninstalled";
constexpr const char* UpdateFailedAsk = "Update of '%s' failed&Run current version?";
constexpr const char* UpdateFailed = "Update of '%s' failed";
constexpr const char* UpdateFailedRun = "Update of '%s' failed&press OK to run current version";
}  // namespace UpdaterMessage

// Registers the four translations of every message (later calls do nothing).
void RegisterUpdaterTranslations();

// The message translated, with '%s' replaced by `argument` and each '&' turned
// into a paragraph break.
QString UpdaterText(const char* key, const QString& argument = QString());
