// Enter presses Ok and Esc cancels in every dialog a person opens. Each dialog is
// opened as a person opens it (a typed command, a toolbar button, a menu entry)
// and answered with keys the X server itself presses; what its accept path does
// (the drawing, the settings, the menus) or the value it ended with shows which
// way it closed.
#include "DialogScriptFixture.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <vector>

#include "AppTestUtil.h"
#include "app/DraftingDlg.h"
#include "app/LayerDlg.h"
#include "app/MaterialDlg.h"
#include "app/OsnapDlg.h"
#include "app/ShapeInfoDlg.h"
#include "app/TextureDlg.h"
#include "common/ModalScript.h"
#include "common/RealInput.h"
#include "common/TestUtil.h"
#include "common/XTestInput.h"
#include "database/VexlorLayer.h"
#include "database/VexlorLine.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorShape.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"
#include "interaction/DraftingSettings.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorDocumentOwner.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "support/AtomicFileWrite.h"
#include "xmlmenu/XMLBarEditor.h"
#include "xmlmenu/XMLBarTree.h"
#include "xmlmenu/XMLBarsEditor.h"
#include "xmlmenu/XMLEditorDialogs.h"
#include "xmlmenu/XMLMenuEditor.h"
#include "xmlmenu/XMLMenuHost.h"
#include "xmlmenu/XMLToolBarCtrl.h"

namespace {

using testing::AssertionFailure;
using testing::AssertionResult;
using testing::AssertionSuccess;

// How a dialog ended: the value it ended with (QDialog::done) and the button
// that was pressed to end it, by its identifier or else its text.
struct Ended {
    // Stays empty until the dialog's finished signal arrives, so an empty value means the dialog
    // never ended.
    std::optional<int> result;
    // Stays empty when no button was clicked, which is what ExpectEnded expects for an Esc.
    QString pressed;
    QString focus;  // the widget with the keyboard focus when the key was pressed
};

// The running dialog of that type, its control with that identifier showing that text.
template <class T>
ModalScript::Ready Shows(const char* control, const char* text)
{
    // The step is ready once the running dialog of type T is the active window and its named
    // child's "text" property equals the given text, which shows that the typed keys have arrived.
    return [control, text] {
        T* dialog = ActiveModal<T>();
        QWidget* w = dialog && dialog->isActiveWindow() ? dialog->template findChild<QWidget*>(QLatin1String(control)) : nullptr;
        return w && w->property("text").toString() == QLatin1String(text);
    };
}

// The script's steps press keys through `input`, and the helpers below read the drawing's database
// and settings to see how each dialog ended.
class DialogKeys : public DialogScriptFixture {
protected:
    void SetUp() override
    {
        // The file selectors start in the working folder: an empty one, whose
        // files do not complete the typed names.
        startFolder = QDir::currentPath();
        // The current folder is changed before the base fixture's SetUp runs, and it is restored
        // in TearDown only after the base fixture's TearDown.
        ASSERT_TRUE(QDir::setCurrent(files.path()));
        DialogScriptFixture::SetUp();
    }

    void TearDown() override
    {
        DialogScriptFixture::TearDown();
        QDir::setCurrent(startFolder);
    }

    // Presses and releases one key by its key name, and reports the input's own error when the
    // press fails.
    AssertionResult Press(const char* key)
    {
        if (!input.KeyClick(key))
            return AssertionFailure() << key << ": " << input.LastError();
        return AssertionSuccess();
    }

    // Each character as a key press: letters and digits.
    AssertionResult Type(const char* letters)
    {
        for (const char* c = letters; *c; ++c) {
            // A two-byte buffer turns the character into a key name of its own, for example "w";
            // the first press that fails stops the typing.
            const char name[2] = {*c, 0};
            if (AssertionResult pressed = Press(name); !pressed)
                return pressed;
        }
        return AssertionSuccess();
    }

    // A command typed at the command line and entered.
    AssertionResult TypeCommand(const char* command)
    {
        if (AssertionResult typed = Type(command); !typed)
            return typed;
        // The typed command only runs once Return is pressed.
        return Press("Return");
    }

    ModalScript::Act Keys(std::vector<const char*> keys)
    {
        // The key names are copied into the step, because it runs later, when the script reaches
        // it.
        return [this, keys]() -> AssertionResult {
            for (const char* key : keys)
                if (AssertionResult pressed = Press(key); !pressed)
                    return pressed;
            return AssertionSuccess();
        };
    }

    ModalScript::Act Typing(const char* letters)
    {
        // Only the pointer is kept, so the letters must outlive the script's run; string literals
        // do.
        return [this, letters] { return Type(letters); };
    }

    // The key pressed in the running dialog, whose end value goes to `ended`.
    ModalScript::Act Answer(const char* key, Ended& ended)
    {
        // `ended` is written when the dialog finishes, so it must outlive the run. It is reset
        // first, so each step starts clean, and the focus is noted before the key goes in.
        return [this, key, &ended]() -> AssertionResult {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return AssertionFailure() << "no dialog runs";
            ended = Ended();
            if (QWidget* focus = QApplication::focusWidget())
                ended.focus = QString(focus->metaObject()->className()) + " " + focus->objectName();
            // The connections use the dialog as their context, so they go away with it and do not
            // write to `ended` after that.
            QObject::connect(dialog, &QDialog::finished, dialog, [&ended](int result) { ended.result = result; });
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                const QString name =
                    button->objectName().isEmpty() ? button->text().remove('&') : button->objectName();
                QObject::connect(button, &QAbstractButton::clicked, dialog, [&ended, name] { ended.pressed = name; });
            }
            // The key goes in last, after the signals are connected; the dialog then ends while
            // the key is being handled.
            return Press(key);
        };
    }

    // The list of names the typed one completes to, which the file selector pops
    // up once its folder is listed (from a thread of its own, so now and then
    // while the name is typed), takes Enter and Esc itself: closed with Esc first,
    // as a person does, so that the key that follows answers the selector.
    AssertionResult CloseCompletions()
    {
        // With no popup open there is nothing to close.
        if (!QApplication::activePopupWidget())
            return AssertionSuccess();
        if (AssertionResult pressed = Press("Escape"); !pressed)
            return pressed;
        // The key that answers the selector must wait until the list is gone, or the list would
        // take that key instead.
        if (!PumpUntil([] { return !QApplication::activePopupWidget(); }))
            return AssertionFailure() << "the completions of the typed name stayed open";
        return AssertionSuccess();
    }

    // The key pressed in the file selector once the completions are closed.
    ModalScript::Act AnswerSelector(const char* key, Ended& ended)
    {
        return [this, key, &ended]() -> AssertionResult {
            if (AssertionResult closed = CloseCompletions(); !closed)
                return closed;
            // The answer is built only now, so its focus and button hooks see the selector as it
            // stands once the list is closed.
            return Answer(key, ended)();
        };
    }

    // A file selector answered with a typed name, then the message that follows
    // it answered with the key; its text goes to `text`.
    void MessageAfterTypedName(ModalScript& s, const char* name, const char* key, Ended& message, QString& text)
    {
        // The selector is answered with Return; its handling opens a message, and the message is
        // answered with the given key.
        s.Then("the file selector", Running<QFileDialog>(), Typing(name));
        s.Then("the typed name", Shows<QFileDialog>("fileNameEdit", name), [this]() -> AssertionResult {
            if (AssertionResult closed = CloseCompletions(); !closed)
                return closed;
            return Press("Return");
        });
        // The message text is read before the key closes the message.
        s.Then("the message", Running<QMessageBox>(), [this, key, &message, &text] {
            text = ActiveModal<QMessageBox>()->text();
            return Answer(key, message)();
        });
    }

    // A click in a spin box, then its number replaced by the typed digits.
    ModalScript::Act Retype(const char* name, const char* digits)
    {
        // The click puts the cursor in the field; End and four backspaces clear a value of up to
        // four characters, so that for example a size shown as "25" becomes the typed "45".
        return [this, name, digits]() -> AssertionResult {
            if (AssertionResult clicked = ClickControl(name)(); !clicked)
                return clicked;
            if (AssertionResult cleared = Keys({"End", "BackSpace", "BackSpace", "BackSpace", "BackSpace"})();
                !cleared)
                return cleared;
            return Type(digits);
        };
    }

    // Counts the objects of type T that are not erased and whose name matches regardless of case.
    // When no transaction can be started, the loop does not run and the count is 0.
    template <class T>
    int NamedObjects(const QString& name)
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        int count = 0;
        for (int id = 0; t && id < doc->GetDatabase().GetCount(); ++id)
            if (const VexlorDbObject* o = t->Peek(id);
                o && !o->IsErased() && dynamic_cast<const T*>(o) && o->GetName().compare(name, Qt::CaseInsensitive) == 0)
                ++count;
        return count;
    }

    // Gives the first object of type T that is not erased and whose name matches exactly, case
    // included, or -1 when there is none.
    template <class T>
    int IdOfNamed(const QString& name)
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        for (int id = 0; t && id < doc->GetDatabase().GetCount(); ++id)
            if (const VexlorDbObject* o = t->Peek(id); o && !o->IsErased() && dynamic_cast<const T*>(o) &&
                                                       o->GetName() == name)
                return id;
        return -1;
    }

    // Gives -1 when no transaction can be started or when the commit fails, so the callers' checks
    // for an id of 0 or more also cover a failed commit.
    int AddObject(std::unique_ptr<VexlorDbObject> object)
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        const int id = t ? t->Add(std::move(object)) : -1;
        return t.Commit() ? id : -1;
    }

    int CurrentLayer()
    {
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        // Gives -1 when no transaction can be started.
        return t ? t->GetCurrentLayer() : -1;
    }

    // The settings are read through the document's owner, so a value accepted in the dialog shows
    // up here.
    DraftingSettings& Settings() { return doc->GetOwner().GetDraftingSettings(); }

    QString startFolder;
};

// Each step waits for the state that the one before made: a step whose dialog
// merely runs could act while the keys of the one before are still being typed.

// A table editor after a click on its button that adds a row: the new, unnamed row
// is shown and the name field has the focus.
template <class T>
ModalScript::Ready NewRowShown(const char* drop)
{
    // The add button has to have made a new, empty last row, selected it, and moved the focus to
    // the name field before the name is typed.
    return [drop] {
        T* dialog = ActiveModal<T>();
        auto* list = dialog ? dialog->template findChild<QComboBox*>(QLatin1String(drop)) : nullptr;
        return list && dialog->isActiveWindow() && list->count() > 0 && list->currentIndex() == list->count() - 1 &&
               list->currentText().isEmpty() && dialog->focusWidget() &&
               dialog->focusWidget()->objectName() == QLatin1String("nameEdit");
    };
}

// Enter is pressed for true, Esc for false.
const char* KeyOf(bool enter) { return enter ? "Return" : "Escape"; }

// The dialog ended with that value, by a press of that button (none: by Esc).
// Qt's own dialogs (messages, file selectors) are judged by their value alone.
void ExpectEnded(const Ended& ended, int result, std::optional<QString> pressed = std::nullopt)
{
    // An empty result fails here, since the dialog then never ended. The button is checked only
    // when one is given; "" means no button was clicked.
    EXPECT_EQ(ended.result, result) << "focus on " << ended.focus.toStdString();
    if (pressed) {
        EXPECT_EQ(ended.pressed, *pressed) << "focus on " << ended.focus.toStdString();
    }
}

}  // namespace

// Every row runs twice, Esc first and then Enter, on the same drawing. An Esc run leaves things as
// they were, so checks such as "no layer walls yet" hold for the Enter run too.
TEST_F(DialogKeys, EnterPressesOkAndEscCancelsInEveryDialog)
{
    struct Row {
        const char* name;
        std::function<void(bool enter)> run;
    };
    const std::vector<Row> rows = {
        {"drafting settings as opened",
         [&](bool enter) {
             Ended ended;
             ModalScript s;
             s.Then("the drafting settings", Running<DraftingDlg>(), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("drafting"); }));
             // The drafting dialog ends with 1 through its Ok button and with 0 on Esc.
             ExpectEnded(ended, enter ? 1 : 0, enter ? "okBtn" : "");
         }},
        {"drafting settings with a typed crosshair size",
         [&](bool enter) {
             const int before = Settings().CrossSize;
             // If the size were already 45, the test could not tell an accepted dialog from a
             // cancelled one.
             ASSERT_NE(before, 45);
             Ended ended;
             ModalScript s;
             s.Then("the drafting settings", Running<DraftingDlg>(), Retype("crossEdit", "45"));
             s.Then("the typed size", Shows<DraftingDlg>("crossEdit", "45"), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("drafting"); }));
             ExpectEnded(ended, enter ? 1 : 0, enter ? "okBtn" : "");
             EXPECT_EQ(int(Settings().CrossSize), enter ? 45 : before);
         }},
        {"the colour chooser of the drafting settings, then its Ok with the focus on the colour button",
         [&](bool enter) {
             Ended chooser, drafting;
             ModalScript s;
             s.Then("the drafting settings", Running<DraftingDlg>(), ClickControl("planeColor"));
             s.Then("the colour chooser", Running<QColorDialog>(), Answer(KeyOf(enter), chooser));
             // Answer hooks the drafting dialog again now, after the chooser has closed, and notes
             // that the focus is still on the colour button.
             s.Then("the drafting settings again", Running<DraftingDlg>(), Answer(KeyOf(enter), drafting));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("drafting"); }));
             // The chooser is one of Qt's own dialogs, and its Ok button has no object name, so it
             // is known by its text.
             ExpectEnded(chooser, enter ? QDialog::Accepted : QDialog::Rejected, enter ? "OK" : "");
             // Enter goes to Ok, not to the colour button that has the focus.
             EXPECT_TRUE(drafting.focus.endsWith(" planeColor")) << drafting.focus.toStdString();
             ExpectEnded(drafting, enter ? 1 : 0, enter ? "okBtn" : "");
         }},
        {"object snap as opened",
         [&](bool enter) {
             const int before = Settings().SnapMode;
             Ended ended;
             ModalScript s;
             s.Then("the object snaps", Running<OsnapDlg>(), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("osnap"); }));
             // Ok returns the snap mode the dialog holds, here unchanged, and Esc returns 0.
             ExpectEnded(ended, enter ? before : 0, enter ? "okBtn" : "");
             EXPECT_EQ(int(Settings().SnapMode), before);
         }},
        {"object snap after a click on Clear all",
         [&](bool enter) {
             const int before = Settings().SnapMode;
             // A mode of 0 before would look the same as a cleared one.
             ASSERT_NE(before, 0);
             ModalScript s;
             Ended ended;
             s.Then("the object snaps", Running<OsnapDlg>(), ClickControl("clearBtn"));
             s.Then("the cleared snaps",
                    [] {
                        auto* d = ActiveModal<OsnapDlg>();
                        if (!d)
                            return false;
                        for (QCheckBox* snap : d->findChildren<QCheckBox*>())
                            if (snap->isChecked())
                                return false;
                        return true;
                    }, Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("osnap"); }));
             // Ok with every snap cleared also ends with 0, so only the pressed button tells Ok
             // from Esc here.
             ExpectEnded(ended, 0, enter ? "okBtn" : "");  // no snaps, or cancelled
             EXPECT_EQ(int(Settings().SnapMode), enter ? 0 : before);
             // The mode is restored for the Enter run and for the rows that follow.
             Settings().SnapMode = before;
         }},
        {"object snap with a typed aperture",
         [&](bool enter) {
             const int before = Settings().ApertureSize;
             // A size of 9 before would look the same as the typed one.
             ASSERT_NE(before, 9);
             ModalScript s;
             Ended ended;
             s.Then("the object snaps", Running<OsnapDlg>(), Retype("apertureEdit", "9"));
             s.Then("the typed aperture", Shows<OsnapDlg>("apertureEdit", "9"), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("osnap"); }));
             EXPECT_EQ(int(Settings().ApertureSize), enter ? 9 : before);
             EXPECT_EQ(ended.pressed, enter ? "okBtn" : "");
         }},
        {"layers as opened from the toolbar",
         [&](bool enter) {
             const int current = CurrentLayer();
             ASSERT_GE(current, 0);
             Ended ended;
             ModalScript s;
             s.Then("the layers", Running<LayerDlg>(), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return ClickOn(ShownButton(*window, "Add or modify layers")); }));
             // The dialog ends with -1 either way, because no row is chosen; only the button tells
             // Ok from Esc.
             ExpectEnded(ended, -1, enter ? "okBtn" : "");  // no row is chosen
         }},
        {"layers with a new layer named in its cell",
         [&](bool enter) {
             ASSERT_EQ(NamedObjects<VexlorLayer>("walls"), 0);
             ModalScript s;
             Ended ended;
             s.Then("the layers", Running<LayerDlg>(), ClickControl("newBtn"));
             // Enter in the cell being edited ends that edit only: the dialog stays.
             s.Then("the new row",
                    [] {
                        auto* d = ActiveModal<LayerDlg>();
                        auto* table = d ? d->findChild<QTableWidget*>("layersArray") : nullptr;
                        return table && d->isActiveWindow() && d->focusWidget() == table &&
                               table->currentRow() >= 0 && table->currentRow() == table->rowCount() - 1;
                    }, Keys({"F2", "w", "a", "l", "l", "s", "Return"}));
             s.Then("the named row, its edit ended",
                    [] {
                        auto* d = ActiveModal<LayerDlg>();
                        auto* table = d ? d->findChild<QTableWidget*>("layersArray") : nullptr;
                        return table && d->isActiveWindow() && d->focusWidget() == table &&
                               table->currentItem() && table->currentItem()->text() == "walls";
                    },
                    Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("layers"); }));
             EXPECT_EQ(NamedObjects<VexlorLayer>("walls"), enter ? 1 : 0);
             EXPECT_EQ(ended.pressed, enter ? "okBtn" : "");
         }},
        {"textures as opened",
         [&](bool enter) {
             // The texture is added once; the second run finds the one the first run added. Ok
             // ends with that texture's id.
             if (IdOfNamed<VexlorTexture>("brick") < 0)
                 AddObject(std::make_unique<VexlorTexture>("brick", QImage()));
             const int brick = IdOfNamed<VexlorTexture>("brick");
             ASSERT_GE(brick, 0);
             Ended ended;
             ModalScript s;
             s.Then("the textures", Running<TextureDlg>(), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("textures"); }));
             // Ok returns the id of the texture shown, brick, and Esc returns -1.
             ExpectEnded(ended, enter ? brick : -1, enter ? "okBtn" : "");
         }},
        {"textures with a new texture named",
         [&](bool enter) {
             ASSERT_EQ(NamedObjects<VexlorTexture>("stone"), 0);
             ModalScript s;
             Ended ended;
             s.Then("the textures", Running<TextureDlg>(), ClickControl("addBtn"));
             s.Then("the new texture's name", NewRowShown<TextureDlg>("textureDrop"), Typing("stone"));
             s.Then("the named texture", Shows<TextureDlg>("nameEdit", "stone"), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("textures"); }));
             EXPECT_EQ(NamedObjects<VexlorTexture>("stone"), enter ? 1 : 0);
             EXPECT_EQ(ended.pressed, enter ? "okBtn" : "");
         }},
        {"the message of a table editor",
         [&](bool enter) {
             ModalScript s;
             Ended message;
             s.Then("the textures", Running<TextureDlg>(), ClickControl("addBtn"));
             // Ok with the new texture unnamed refuses it with a message.
             s.Then("an unnamed texture", NewRowShown<TextureDlg>("textureDrop"), ClickControl("okBtn"));
             s.Then("the message", Running<QMessageBox>(), Answer(KeyOf(enter), message));
             // The textures dialog is still open after the message, and Esc closes it so the next
             // row starts clean.
             s.Then("the textures again", Running<TextureDlg>(), Keys({"Escape"}));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("textures"); }));
             ExpectEnded(message, QMessageBox::Ok);  // its only button answers Esc too
         }},
        {"materials as opened",
         [&](bool enter) {
             if (IdOfNamed<VexlorMaterial>("clay") < 0)
                 AddObject(std::make_unique<VexlorMaterial>("clay", VexlorMaterial()));
             // At least one material exists, so Ok has a material to return.
             ASSERT_GE(IdOfNamed<VexlorMaterial>("clay"), 0);
             Ended ended;
             ModalScript s;
             s.Then("the materials", Running<MaterialDlg>(), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("materials"); }));
             // The result must be set at all before its value can be read.
             ASSERT_TRUE(ended.result);
             if (enter)
                 EXPECT_GE(*ended.result, 0);  // the shown material's id
             else
                 EXPECT_EQ(*ended.result, -1);
             EXPECT_EQ(ended.pressed, enter ? "okBtn" : "");
         }},
        {"materials with a new material named",
         [&](bool enter) {
             ASSERT_EQ(NamedObjects<VexlorMaterial>("oak"), 0);
             ModalScript s;
             Ended ended;
             s.Then("the materials", Running<MaterialDlg>(), ClickControl("addBtn"));
             s.Then("the new material's name", NewRowShown<MaterialDlg>("materialDrop"), Typing("oak"));
             s.Then("the named material", Shows<MaterialDlg>("nameEdit", "oak"), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return TypeCommand("materials"); }));
             EXPECT_EQ(NamedObjects<VexlorMaterial>("oak"), enter ? 1 : 0);
             EXPECT_EQ(ended.pressed, enter ? "okBtn" : "");
         }},
        {"the shape information of a picked solid",
         [&](bool enter) {
             // A slab far larger than the view: a click at the view's middle picks it.
             if (IdOfNamed<VexlorShape>(QString()) < 0) {
                 // The slab runs from -5000 to 5000 in x and y and is 1 thick. It is found by an
                 // empty name, so the second run reuses the slab the first run added.
                 ASSERT_GE(AddObject(std::make_unique<VexlorShape>(
                               BRepPrimAPI_MakeBox(gp_Pnt(-5000, -5000, -1), 10000., 10000., 1.).Shape())),
                           0);
             }
             QWidget* view = doc->GetViews().front();
             // The command is waiting for a pick: nothing is typed yet and the prompt asks for a
             // shape.
             const auto prompted = [&] {
                 return !doc->GetLineInput().Model().HasInput() &&
                        doc->GetLineInput().Model().GetPrompt() == "Select a shape : ";
             };
             Ended ended;
             ModalScript s;
             s.Then("the shape information", Running<ShapeInfoDlg>(), Answer(KeyOf(enter), ended));
             // SHAPEINFO asks for the next shape: Esc ends it.
             s.Then("the next pick", [&] { return !QApplication::activeModalWidget() && prompted(); },
                    Keys({"Escape"}));
             // The click waits for the prompt, so it counts as the pick and not as a stray click.
             ASSERT_TRUE(Run(s, [&]() -> AssertionResult {
                 if (AssertionResult typed = TypeCommand("shapeinfo"); !typed)
                     return typed;
                 if (!PumpUntil(prompted))
                     return AssertionFailure() << "no prompt for a shape";
                 return ClickOn(view);
             }));
             // The shape dialog ends with 1 through its close button and with -1 on Esc.
             ExpectEnded(ended, enter ? 1 : -1, enter ? "closeBtn" : "");
         }},
        {"the menu editor as opened",
         [&](bool enter) {
             Ended ended;
             ModalScript s;
             // Customize adds the steps that open the menu editor from the right-click on the Draw
             // toolbar, which starts the run.
             Customize(s);
             s.Then("the menu editor", Running<XMLMenuEditor>(), Answer(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
             ExpectEnded(ended, enter ? QDialog::Accepted : QDialog::Rejected, enter ? "okButton" : "");
         }},
        {"a new custom command in the menu editor",
         [&](bool enter) {
             ASSERT_FALSE(window->GetMenuHost().GetCommands().Has("zz"));
             Ended command, editor;
             ModalScript s;
             AddCustomCommand(s);
                 // The id where the focus lands, then the command string.
                 s.Then("the command dialog", Running<XMLCmdEdit>(), Keys({"z", "z", "Tab", "l", "i", "n", "e"}));
                 s.Then("the typed command", Shows<XMLCmdEdit>("cmdStr", "line"), Answer(KeyOf(enter), command));
                 s.Then("the menu editor again", Running<XMLMenuEditor>(), Answer(KeyOf(enter), editor));
             ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
             ExpectEnded(command, enter ? QDialog::Accepted : QDialog::Rejected, enter ? "okBtn" : "");
             ExpectEnded(editor, enter ? QDialog::Accepted : QDialog::Rejected, enter ? "okButton" : "");
             // Only an accepted command dialog followed by an accepted editor stores the new
             // command "zz".
             EXPECT_EQ(window->GetMenuHost().GetCommands().Has("zz"), enter);
         }},
        {"the message of the command dialog",
         [&](bool enter) {
             Ended message;
             ModalScript s;
             AddCustomCommand(s);
                 // Ok with no id refuses it with a message.
                 s.Then("the command dialog, with no id", Running<XMLCmdEdit>(), ClickControl("okBtn"));
                 s.Then("the message", Running<QMessageBox>(), Answer(KeyOf(enter), message));
                 // Esc closes the command dialog and then the editor, so nothing is stored.
                 s.Then("the command dialog again", Running<XMLCmdEdit>(), Keys({"Escape"}));
                 s.Then("the menu editor again", Running<XMLMenuEditor>(), Keys({"Escape"}));
             ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
             ExpectEnded(message, QMessageBox::Ok);  // its only button answers Esc too
         }},
        {"a new bar in the menu editor",
         [&](bool enter) {
             ASSERT_FALSE(window->GetMenuHost().GetMenuBars().Has("mybar"));
             Ended bar, editor;
             ModalScript s;
             Customize(s);
                 s.Then("the editor's menu bars", Running<XMLMenuEditor>(), [&] {
                     QListWidget* list = nullptr;  // the shown tab's, of the menus
                     // The editor holds more than one list named "barList"; the visible one is
                     // taken, and when several are visible the last one wins.
                     for (auto* l : ActiveModal<XMLMenuEditor>()->findChildren<QListWidget*>("barList"))
                         if (l->isVisible())
                             list = l;
                     if (!list)
                         return AssertionResult(AssertionFailure() << "the bar list is not shown");
                     // The right-click at the middle of the list opens the menu that holds "Add
                     // new bar".
                     return RightClick(*list->viewport(), list->viewport()->rect().center());
                 });
                 s.Then("the bar list's menu", PopupWith("Add new bar"), ClickPopupEntry("Add new bar"));
                 s.Then("the new bar dialog", Running<XMLBarAdd>(), Typing("mybar"));
                 s.Then("the typed name", Shows<XMLBarAdd>("barName", "mybar"), Answer(KeyOf(enter), bar));
                 s.Then("the menu editor again", Running<XMLMenuEditor>(), Answer(KeyOf(enter), editor));
             ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
             ExpectEnded(bar, enter ? QDialog::Accepted : QDialog::Rejected, enter ? "okBtn" : "");
             ExpectEnded(editor, enter ? QDialog::Accepted : QDialog::Rejected, enter ? "okButton" : "");
             // The new bar exists only after both dialogs have been accepted.
             EXPECT_EQ(window->GetMenuHost().GetMenuBars().Has("mybar"), enter);
         }},
        {"the file selector of SAVEAS with a typed name",
         [&](bool enter) {
             Ended ended;
             ModalScript s;
             s.Then("the file selector", Running<QFileDialog>(), Typing("typed"));
             s.Then("the typed name", Shows<QFileDialog>("fileNameEdit", "typed"), AnswerSelector(KeyOf(enter), ended));
             ASSERT_TRUE(Run(s, [&] { return ClickOn(ShownButton(*window, "SaveAs")); }));
             ExpectEnded(ended, enter ? QDialog::Accepted : QDialog::Rejected);
             const QString written = doc->FileName();
             // On Enter the drawing is written as "typed.vxd" in the empty start folder; on Esc no
             // such file may be found.
             EXPECT_EQ(QFileInfo(written).fileName() == "typed.vxd" && QFileInfo::exists(written), enter)
                 << written.toStdString();
             if (!written.isEmpty())
                 QFile::remove(written);
         }},
        {"the icon selector of the menu editor",
         [&](bool enter) {
             // A picture typed by its name, in the folder the selector starts in.
             QImage picture(16, 16, QImage::Format_ARGB32);
             // A 16 by 16 green picture is saved as PNG under a name with no extension, in the
             // folder the selector starts in, so that typing "green" names it.
             picture.fill(QColor(0, 160, 0));
             ASSERT_TRUE(picture.save(files.filePath("green"), "png"));
             Ended selector;
             ModalScript s;
             Customize(s);
             s.Then("the menu editor", Running<XMLMenuEditor>(), [&]() -> AssertionResult {
                 // Clicking the first item of the first menu bar fills the item pane, whose icon
                 // button opens the selector.
                 QTreeWidget& tree = ActiveModal<XMLMenuEditor>()->MenusEditor().Editor().Tree();
                 QTreeWidgetItem* root = tree.topLevelItem(0);
                 QTreeWidgetItem* item = root ? root->child(0) : nullptr;
                 if (!item)
                     return AssertionFailure() << "the shown menu bar has no item";
                 return input.Click(*tree.viewport(), tree.visualItemRect(item).center())
                            ? AssertionSuccess()
                            : AssertionFailure() << input.LastError();
             });
             // The menus' bar editor's: the toolbars' has one of the same name.
             const auto icon = [] {
                 // The button is looked up again each time, from the editor that is running at
                 // that moment.
                 auto* e = ActiveModal<XMLMenuEditor>();
                 return e ? e->MenusEditor().Editor().ItemPane().findChild<QWidget*>("icon") : nullptr;
             };
             s.Then("the item's icon button",
                    [icon] { return icon() && icon()->isVisible() && icon()->isEnabled(); },
                    [this, icon] { return ClickOn(icon()); });
             s.Then("the icon selector", Running<QFileDialog>(), Typing("green"));
             s.Then("the typed name", Shows<QFileDialog>("fileNameEdit", "green"), AnswerSelector(KeyOf(enter), selector));
             // Esc closes the menu editor after the selector, whichever key answered the selector.
             s.Then("the menu editor again", Running<XMLMenuEditor>(), Keys({"Escape"}));
             ASSERT_TRUE(Run(s, [&] { return RightClickDrawToolbar(); }));
             ExpectEnded(selector, enter ? QDialog::Accepted : QDialog::Rejected);
         }},
        {"the message when a file cannot be opened",
         [&](bool enter) {
             // A file whose content is not a drawing, so opening it fails with a message.
             ASSERT_TRUE(WriteFileAtomically(files.filePath("broken"), QByteArray("not a drawing")));
             const size_t drawings = window->GetDrawings().size();
             Ended message;
             QString text;
             ModalScript s;
             MessageAfterTypedName(s, "broken", KeyOf(enter), message, text);
             ASSERT_TRUE(Run(s, [&] { return ClickOn(ShownButton(*window, "Open")); }));
             ExpectEnded(message, QMessageBox::Ok);  // its only button answers Esc too
             // The message names the file in the platform's native form, followed by a colon and
             // the reason.
             EXPECT_TRUE(text.startsWith("Cannot open " + QDir::toNativeSeparators(files.filePath("broken")) + ": "))
                 << text.toStdString();
             // Opening makes a new drawing for the file first, so the count grows by one even
             // though the file failed to load.
             EXPECT_EQ(window->GetDrawings().size(), drawings + 1);  // the drawing made for it, closed again
         }},
        {"the message when a drawing cannot be saved",
         [&](bool enter) {
             // The typed name is a link into a folder that does not exist.
             const QString lost = files.filePath("lost.vxd");
             // Any link left over is removed so that a new link can be made; the target's folder
             // never exists, so writing through the link fails.
             QFile::remove(lost);
             ASSERT_TRUE(QFile::link(files.filePath("gone/lost.vxd"), lost));
             const QString before = doc->FileName();
             Ended message;
             QString text;
             ModalScript s;
             MessageAfterTypedName(s, "lost", KeyOf(enter), message, text);
             ASSERT_TRUE(Run(s, [&] { return ClickOn(ShownButton(*window, "SaveAs")); }));
             ExpectEnded(message, QMessageBox::Ok);  // its only button answers Esc too
             EXPECT_TRUE(text.contains("Error saving file")) << text.toStdString();
             // The failed save keeps the drawing's old file name.
             EXPECT_EQ(doc->FileName(), before);
         }},
        {"the question when a changed drawing is closed",
         [&](bool enter) {
             // A drawing of its own, with a line in it, closed by its tab's button.
             doc = NewThroughMenu();
             // The new drawing replaces `doc`, and the line added below makes it modified, so
             // closing it asks the question.
             ASSERT_TRUE(doc);
             VexlorDocument* changed = doc;
             ASSERT_GE(AddObject(std::make_unique<VexlorLine>(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0))), 0);
             ASSERT_TRUE(PumpUntil([&] { return changed->IsModified(); }));
             const int tabs = TabCount();
             QTabBar* bar = window->GetViewsCtrl()->tabBar();
             // The tab's index is found from the drawing's first view, and that tab's right-side
             // button closes it.
             const int position = window->GetViewsCtrl()->indexOf(changed->GetViews().front());
             QString written;
             Ended question, selector;
             ModalScript s;
             s.Then("the question", Running<QMessageBox>(), Answer(KeyOf(enter), question));
             if (enter)  // Save: the selector asks where, a typed name answers
                 s.Then("the file selector", Running<QFileDialog>(), [&]() -> AssertionResult {
                     // The path is taken from the folder the selector shows, so the check below
                     // looks where the drawing was actually written.
                     written = ActiveModal<QFileDialog>()->directory().absoluteFilePath("kept.vxd");
                     if (AssertionResult typed = Type("kept"); !typed)
                         return typed;
                     return AnswerSelector("Return", selector)();
                 });
             ASSERT_TRUE(Run(s, [&] { return ClickOn(bar->tabButton(position, QTabBar::RightSide)); }));
             // Enter answers Save and Esc answers Cancel.
             ExpectEnded(question, enter ? QMessageBox::Save : QMessageBox::Cancel);
             if (enter) {
                 ExpectEnded(selector, QDialog::Accepted);
                 EXPECT_TRUE(QFileInfo::exists(written)) << written.toStdString();
                 // Once saved, the drawing closes, so one tab fewer remains.
                 EXPECT_TRUE(PumpUntil([&] { return TabCount() == tabs - 1; }));
                 QFile::remove(written);
             } else {
                 // Cancel keeps the drawing and its tab.
                 EXPECT_EQ(TabCount(), tabs);
             }
             // `doc` is reset to the active drawing, which the second run of this row and any
             // later code then use.
             doc = Active();
         }},
    };
    // Esc is run before Enter for each row, and each run is traced with the row's name and the key
    // pressed.
    for (const Row& row : rows)
        for (const bool enter : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (enter ? ", Enter" : ", Esc"));
            row.run(enter);
        }
}

