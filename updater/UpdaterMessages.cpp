/*
 * Translates the updater's messages: each row of the table pairs an English key with four
 * translations, and these are registered once into the program's translation store under the
 * locale names below. UpdaterText then looks a key up, turns each '&' into a paragraph break and
 * puts the argument in place of '%s'. Callers need no set-up step, because UpdaterText registers
 * first on every call and only the first registration does any work.
 */
#include "updater/UpdaterMessages.h"

#include <mutex>

#include "support/Translate.h"

namespace {

// Each message: the English key, then Catalan, German, Spanish and Italian.
const char* const kTable[][5] = {
    {UpdaterMessage::ConfirmUninstall, "Això eliminarà l'aplicació '%s'&Voleu continuar?",
     "Dies entfernt die Anwendung '%s'&Fortfahren?", "Esto eliminará la aplicación '%s'&¿Continuar?",
     "Questo rimuoverà l'applicazione '%s'&Continuare?"},
    {UpdaterMessage::ConfirmInstall, "Voleu instal·lar l'aplicació '%s'?", "Anwendung '%s' installieren?",
     "¿Instalar la aplicación '%s'?", "Installare l'applicazione '%s'?"},
    {UpdaterMessage::NewVersion, "Hi ha disponible la versió nova '%s'&Voleu instal·lar-la?",
     "Neue Version '%s' ist verfügbar&Installieren?", "Hay disponible una nueva versión '%s'&¿Instalarla?",
     "È disponibile la nuova versione '%s'&Installarla?"},
    {UpdaterMessage::Downloading, "S'està baixant l'aplicació.... espereu", "Anwendung wird heruntergeladen.... bitte warten",
     "Descargando la aplicación.... espere", "Scaricamento dell'applicazione.... attendere"},
    {UpdaterMessage::UninstallFailed, "La desinstal·lació de '%s' ha fallat&Premeu D'acord per sortir",
     "Deinstallation von '%s' fehlgeschlagen&OK drücken zum Beenden",
     "La desinstalación de '%s' ha fallado&Pulse Aceptar para salir",
     "Disinstallazione di '%s' non riuscita&Premere OK per uscire"},
    {UpdaterMessage::UninstallComplete, "La desinstal·lació de '%s' ha acabat&Premeu D'acord per sortir",
     "Deinstallation von '%s' abgeschlossen&OK drücken zum Beenden",
     "La desinstalación de '%s' ha terminado&Pulse Aceptar para salir",
     "Disinstallazione di '%s' completata&Premere OK per uscire"},
    {UpdaterMessage::InstallFailedAsk, "La instal·lació de '%s' ha fallat&Voleu executar-la sense instal·lar?",
     "Installation von '%s' fehlgeschlagen&Ohne Installation ausführen?",
     "La instalación de '%s' ha fallado&¿Ejecutar sin instalar?",
     "Installazione di '%s' non riuscita&Eseguire senza installare?"},
    {UpdaterMessage::InstallFailed, "La instal·lació de '%s' ha fallat", "Installation von '%s' fehlgeschlagen",
     "La instalación de '%s' ha fallado", "Installazione di '%s' non riuscita"},
    {UpdaterMessage::InstallFailedRun, "La instal·lació de '%s' ha fallat&premeu D'acord per executar-la sense instal·lar",
     "Installation von '%s' fehlgeschlagen&OK drücken, um ohne Installation auszuführen",
     "La instalación de '%s' ha fallado&pulse Aceptar para ejecutar sin instalar",
     "Installazione di '%s' non riuscita&premere OK per eseguire senza installare"},
    {UpdaterMessage::InstallAbortedAsk, "S'ha cancel·lat la instal·lació de '%s'&Voleu executar-la sense instal·lar?",
     "Installation von '%s' abgebrochen&Ohne Installation ausführen?",
     "Instalación de '%s' cancelada&¿Ejecutar sin instalar?",
     "Installazione di '%s' annullata&Eseguire senza installare?"},
    {UpdaterMessage::InstallAborted, "S'ha cancel·lat la instal·lació de '%s'", "Installation von '%s' abgebrochen",
     "Instalación de '%s' cancelada", "Installazione di '%s' annullata"},
    {UpdaterMessage::InstallAbortedRun, "S'ha cancel·lat la instal·lació de '%s'&premeu D'acord per executar-la sense instal·lar",
     "Installation von '%s' abgebrochen&OK drücken, um ohne Installation auszuführen",
     "Instalación de '%s' cancelada&pulse Aceptar para ejecutar sin instalar",
     "Installazione di '%s' annullata&premere OK per eseguire senza installare"},
    {UpdaterMessage::UpdateFailedAsk, "L'actualització de '%s' ha fallat&Voleu executar la versió actual?",
     "Aktualisierung von '%s' fehlgeschlagen&Aktuelle Version ausführen?",
     "La actualización de '%s' ha fallado&¿Ejecutar la versión actual?",
     "Aggiornamento di '%s' non riuscito&Eseguire la versione attuale?"},
    {UpdaterMessage::UpdateFailed, "L'actualització de '%s' ha fallat", "Aktualisierung von '%s' fehlgeschlagen",
     "La actualización de '%s' ha fallado", "Aggiornamento di '%s' non riuscito"},
    {UpdaterMessage::UpdateFailedRun, "L'actualització de '%s' ha fallat&premeu D'acord per executar la versió actual",
     "Aktualisierung von '%s' fehlgeschlagen&OK drücken, um die aktuelle Version auszuführen",
     "La actualización de '%s' ha fallado&pulse Aceptar para ejecutar la versión actual",
     "Aggiornamento di '%s' non riuscito&premere OK per eseguire la versione attuale"},
};

// The order must match the table's columns: kLanguages[language] is paired with row[language + 1],
// so column 2, the German text, is registered under "de_DE".
const char* const kLanguages[] = {"ca_ES", "de_DE", "es_ES", "it_IT"};

}  // namespace

void RegisterUpdaterTranslations()
{
    // std::call_once runs the lambda once for the whole process. A later call, from any thread,
    // either waits for the first run to finish or returns at once, so the repeated calls from
    // UpdaterText cost only a check of the flag.
    static std::once_flag once;
    std::call_once(once, [] {
        // Each of the fifteen rows gives four registrations, sixty in all, each keyed by the
        // English text in column 0.
        for (const auto& row : kTable)
            for (int language = 0; language < 4; ++language)
                RegisterTranslation(kLanguages[language], row[0], row[language + 1]);
    });
}

QString UpdaterText(const char* key, const QString& argument)
{
    // Registering here means a message shown before any explicit registration still finds its
    // translations.
    RegisterUpdaterTranslations();
    // The '&' and '%s' markers are handled on the returned text, so every translation must keep
    // them where its English key has them.
    QString text = tr_(key);
    // Example: with the key "Update of '%s' failed&Run current version?" and the argument "A&B",
    // this step gives "Update of '%s' failed\n\nRun current version?". The next step then gives
    // "Update of 'A&B' failed…", with the name untouched. In the opposite order the name would be
    // split into two paragraphs.
    text.replace(QLatin1Char('&'), QStringLiteral("\n\n"));  // before the name, which may hold one
    // Every '%s' is replaced. A key without one, such as Downloading, ignores the argument, and an
    // empty argument leaves just the quotes ''.
    text.replace(QStringLiteral("%s"), argument);
    return text;
}
