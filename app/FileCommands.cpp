/*
 * Implements the file commands and registers them under their names. NEW and OPEN hand the work to
 * the document's owner. SAVE and SAVEAS wrap the document's write in a progress display and show a
 * rich-text warning when it fails. STEPIN reads every shape first and only then opens one
 * transaction to add them, so a failed read leaves the database untouched.
 */
#include "app/FileCommands.h"

#include <QDir>
#include <QMessageBox>

#include <memory>
#include <vector>

#include "app/DialogRunner.h"
#include "app/FileDialogs.h"
#include "app/StepImport.h"
#include "app/Vexlor.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorDocumentOwner.h"
#include "support/Translate.h"

namespace {

const QString kDrawingMask = QStringLiteral("*.vxd");

// "[*= text]" (bold, centred) as the message box shows it.
QString RichMessage(const QString& text)
{
    QString body = text;
    if (body.startsWith(QLatin1String("[*= ")) && body.endsWith(QLatin1Char(']')))
        body = body.mid(4, body.size() - 5);
    // Escaped first, so characters such as < or & in the text show as written in the rich-text
    // box.
    return QStringLiteral("<center><b>%1</b></center>").arg(body.toHtmlEscaped());
}

// A person must learn which file failed, why, and that their drawing is not
// on the disk: the previous file, if any, is as it was.
void ShowSaveFailure(const QString& fileName, const QString& reason)
{
    // Fills the placeholders of the translated sentence with the path, in the platform's
    // separators, and with the reason or a fallback when the reason is empty.
    const QString details = tr_("%1: %2. Nothing was written; the file on disk is as it was.")
                                .replace(QLatin1String("%1"), QDir::toNativeSeparators(fileName))
                                .replace(QLatin1String("%2"), reason.isEmpty() ? tr_("unknown error") : reason);
    const QString text = RichMessage(tr_("[*= Error saving file]")) + QStringLiteral("<p>%1</p>").arg(details.toHtmlEscaped());
    RunDialog([&] {
        auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QLatin1String(Vexlor::Caption), text,
                                                 QMessageBox::Ok);
        // Forces rich text, so the centred bold title and the paragraph are rendered instead of
        // shown as tags.
        box->setTextFormat(Qt::RichText);
        return std::unique_ptr<QDialog>(std::move(box));
    });
}

}  // namespace

void RegisterFileCommands()
{
    RegisterCommand(QStringLiteral("STEPIN"), &StepInCommand);
    RegisterCommand(QStringLiteral("NEW"), &NewCommand);
    RegisterCommand(QStringLiteral("OPEN"), &OpenCommand);
    RegisterCommand(QStringLiteral("SAVE"), &SaveCommand);
    RegisterCommand(QStringLiteral("SAVEAS"), &SaveAsCommand);
    RegisterCommand(QStringLiteral("QUIT"), &QuitCommand);
}

bool NewCommand(VexlorDocument* doc)
{
    return doc->GetOwner().NewDrawing();
}

bool OpenCommand(VexlorDocument* doc)
{
    return doc->GetOwner().OpenDrawing();
}

bool SaveAsCommand(VexlorDocument* doc)
{
    QString fileName = doc->FileName();
    // The current name is preselected in the selector. A cancel returns false with nothing
    // written.
    if (!SaveFileDialog(tr_("Vexlor files"), kDrawingMask, fileName))
        return false;
    doc->BeginProgress(tr_("Saving....."));
    QString reason;
    // reason is passed on to ShowSaveFailure, which shows "unknown error" when it stays empty.
    const bool written = doc->SaveAs(fileName, &reason);
    doc->EndProgress();
    if (!written)
        ShowSaveFailure(fileName, reason);
    return written;
}

bool SaveCommand(VexlorDocument* doc)
{
    // An unnamed drawing has no file to write to, so SAVE becomes SAVEAS, selector included.
    if (doc->FileName().isEmpty())
        return SaveAsCommand(doc);
    doc->BeginProgress(tr_("Saving....."));
    QString reason;
    const bool written = doc->Save(&reason);
    doc->EndProgress();
    // Reported as SAVEAS reports it: a person who closes after a silent failure
    // loses the work.
    if (!written)
        ShowSaveFailure(doc->FileName(), reason);
    return written;
}

bool QuitCommand(VexlorDocument*)
{
    return true;
}

bool StepInCommand(VexlorDocument* doc)
{
    SetStepReaderParameters();
    QString fileName;
    // A cancelled selector ends the command with true and adds nothing.
    if (!OpenFileDialog(QStringLiteral("Step files"), QStringLiteral("*.stp"), fileName))
        return true;

    doc->BeginProgress(tr_("Importing step file...."));
    doc->StepProgress(0, 100);
    QString error;
    const std::vector<TopoDS_Shape> shapes =
        ReadStepShapes(fileName, [doc](int i, int n) { doc->StepProgress(i, n); }, &error);
    if (shapes.empty()) {
        // Nothing read: no transaction, so the undo and redo lists stay as they were.
        doc->EndProgress();
        if (!error.isEmpty())
            qWarning("STEPIN %s: %s", qUtf8Printable(fileName), qUtf8Printable(error));
        return true;
    }
    VexlorTransaction* t = doc->GetDatabase().StartTransaction();
    // If no transaction can be started, the shapes that were read are dropped and the command
    // still returns true.
    if (!t) {
        doc->EndProgress();
        return true;
    }
    const int count = int(shapes.size());
    for (int j = 0; j < count; ++j) {
        doc->StepProgress(j + 1, count);
        t->Add(std::make_unique<VexlorShape>(shapes[size_t(j)]));
    }
    t->Commit();  // one undo step; the new shapes are shown
    doc->EndProgress();
    return true;
}
