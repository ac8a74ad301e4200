/*
 * Implements the dialog runners on top of RunDialog. Each table editor goes through
 * RunTableEditor, which builds the dialog on the GUI thread and hands it on to be run only when it
 * holds a transaction. The drawing overloads convert to a TableTarget, and the Edit functions pass
 * an empty name. The settings dialogs edit the owner's DraftingSettings and report 0 when
 * cancelled.
 */
#include "app/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include "app/DialogRunner.h"
#include "app/DraftingDlg.h"
#include "app/LayerDlg.h"
#include "app/MaterialDlg.h"
#include "app/OsnapDlg.h"
#include "app/ShapeInfoDlg.h"
#include "app/TextureDlg.h"
#include "database/ShapeOps.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorDocumentOwner.h"
#include "support/ModalActivation.h"
#include "support/Translate.h"

namespace {

// An editor refused its transaction (the GUI thread while a worker writes) would
// show an empty table and drop every edit: it says so and does not open.
template <class Dialog>
int RunTableEditor(const TableTarget& target, const QString& initialName)
{
    // With no database this returns -1 at once, and no dialog is built or shown.
    if (!target.database)
        return -1;
    return RunDialog([&]() -> std::unique_ptr<QDialog> {
        auto dialog = std::make_unique<Dialog>(target, initialName);
        if (dialog->GetTransaction())
            return dialog;
        // The warning takes the refused dialog's title and sits over the active window. The
        // refused dialog is destroyed when this lambda returns.
        QMessageBox busy(QMessageBox::Warning, dialog->windowTitle(), tr_("The drawing is busy"), QMessageBox::Ok,
                         QApplication::activeWindow());
        ModalActivation::Exec(busy);
        // A null dialog makes RunDialog return its default cancelled value, -1, the same result as
        // Cancel.
        return nullptr;
    });
}

}  // namespace

int TextureDialog(const TableTarget& target, const QString& initialName)
{
    return RunTableEditor<TextureDlg>(target, initialName);
}

int TextureDialog(VexlorDocument* drawing, const QString& initialName)
{
    return TextureDialog(TargetOf(drawing), initialName);
}

int MaterialDialog(const TableTarget& target, const QString& initialName)
{
    return RunTableEditor<MaterialDlg>(target, initialName);
}

int MaterialDialog(VexlorDocument* drawing, const QString& initialName)
{
    return MaterialDialog(TargetOf(drawing), initialName);
}

int LayerDialog(const TableTarget& target, const QString& initialName)
{
    return RunTableEditor<LayerDlg>(target, initialName);
}

int LayerDialog(VexlorDocument* drawing, const QString& initialName)
{
    return LayerDialog(TargetOf(drawing), initialName);
}

int EditTextures(VexlorDocument* drawing)
{
    return TextureDialog(drawing, QString());
}

int EditMaterials(VexlorDocument* drawing)
{
    return MaterialDialog(drawing, QString());
}

int EditLayers(VexlorDocument* drawing)
{
    return LayerDialog(drawing, QString());
}

void ShowShapeInfo(const TopoDS_Shape& shape)
{
    const QString info = ShapeInfoText(shape);  // kernel work: on the caller's thread
    RunDialog([&] { return std::unique_ptr<QDialog>(new ShapeInfoDlg(info)); });
}

int DraftingDialog(VexlorDocument* drawing)
{
    if (!drawing)
        return 0;
    DraftingSettings& settings = drawing->GetOwner().GetDraftingSettings();
    // 0 is the cancelled value, so a dialog that was never shown counts as a Cancel.
    return RunDialog([&] { return std::unique_ptr<QDialog>(new DraftingDlg(settings)); }, 0);
}

int OsnapDialog(VexlorDocument* drawing)
{
    if (!drawing)
        return 0;
    DraftingSettings& settings = drawing->GetOwner().GetDraftingSettings();
    return RunDialog([&] { return std::unique_ptr<QDialog>(new OsnapDlg(settings)); }, 0);
}
