// The material dialog through its controls: enabling rules, what OK writes, the
// nested texture dialog and the shaded sample.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "AppTestUtil.h"
#include "DialogTestKit.h"
#include "app/ColorButton.h"
#include "app/DefaultMaterials.h"
#include "app/Dialogs.h"
#include "app/MaterialDlg.h"
#include "app/TextureDlg.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"

namespace {

// Every control listed here is disabled while the database has no material, and every one is
// enabled once addBtn adds one; emissiveCoeff is left out because it still follows the unchecked
// emissiveActive box.
const char* const kParameterControls[] = {
    "nameEdit",         "diffuseActive",     "diffuseCoeff",    "diffuseColor",    "ambientActive",
    "ambientCoeff",     "specularActive",    "specularCoeff",   "emissiveActive",  "transparencyCoeff",
    "shininessCoeff",   "reflectionCoeff",   "textureScale",    "textureBtn",      "textureClearBtn",
    "physicalSwitch0",  "physicalSwitch1"};

// Each test gets a fresh database, and target points the dialog at it.
class MaterialDialogs : public testing::Test {
protected:
    // target.database has to be set before any Run, because MaterialDialog reads the database
    // through target.
    void SetUp() override { target.database = &db; }

    // The script must be armed before MaterialDialog opens its modal loop, since that call blocks
    // until the dialog closes; answer keeps what OnNextModal returns in scope for the whole call.
    // The result is MaterialDialog's own return value, which one test below compares with a
    // material id.
    int Run(std::function<void(MaterialDlg&)> act, const QString& initialName = QString())
    {
        auto answer = OnNextModal<MaterialDlg>(act);
        return MaterialDialog(target, initialName);
    }
    // Lookups upper-case the name before searching the name table, and give -1 when nothing
    // matches, so callers can test the result with ASSERT_GE(…, 0).
    int Find(TableKind kind, const QString& name) const { return db.GetNameTable(kind).map.Get(name.toUpper(), -1); }
    // Gives null when the id names an object that is not a material.
    const VexlorMaterial* Material(int id) const { return dynamic_cast<const VexlorMaterial*>(db.GetObjectPtr(id)); }

    VexlorDatabase db;
    TableTarget target;
};

}  // namespace

TEST_F(MaterialDialogs, WithoutMaterialsEverythingWaitsForANewOne)
{
    Run([](MaterialDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Materials");
        EXPECT_EQ(Control<QPushButton>(d, "textureClearBtn")->text(), "Clear");
        for (const char* name : kParameterControls)
            EXPECT_FALSE(Control<QWidget>(d, name)->isEnabled()) << name;
        ClickButton(d, "addBtn");
        for (const char* name : kParameterControls)
            EXPECT_TRUE(Control<QWidget>(d, name)->isEnabled()) << name;
        // The defaults of a new material: physical, fully lit in white, shininess 0.2.
        EXPECT_TRUE(Control<QRadioButton>(d, "physicalSwitch0")->isChecked());
        EXPECT_EQ(Control<QDoubleSpinBox>(d, "diffuseCoeff")->value(), 1.0);
        EXPECT_EQ(Control<QDoubleSpinBox>(d, "shininessCoeff")->value(), 0.2);
        EXPECT_FALSE(Control<QCheckBox>(d, "emissiveActive")->isChecked());
        EXPECT_FALSE(Control<QWidget>(d, "emissiveCoeff")->isEnabled());
        TypeInto(Control<QLineEdit>(d, "nameEdit"), "Clay");
        ClickButton(d, "okBtn");
    });
    const int clay = Find(TableKind::Material, "Clay");
    ASSERT_GE(clay, 0);
    // A material with only its name set stands for the dialog's defaults, so IsEqual passing means
    // OK wrote exactly what a fresh material holds.
    VexlorMaterial expected;
    expected.Name = "Clay";
    EXPECT_TRUE(Material(clay)->IsEqual(expected));
}

TEST_F(MaterialDialogs, SwitchingActivityAndMappingDisablesTheirControlsAndKeepsValues)
{
    AddDefaultMaterials(db);
    const int gold = Find(TableKind::Material, "Gold");
    Run(
        [](MaterialDlg& d) {
            // Gold's specular starts active, so this click switches it off.
            Click(Control<QCheckBox>(d, "specularActive"));
            EXPECT_FALSE(Control<QWidget>(d, "specularCoeff")->isEnabled());
            EXPECT_FALSE(Control<QWidget>(d, "specularColor")->isEnabled());
            EXPECT_EQ(Control<QDoubleSpinBox>(d, "specularCoeff")->value(), 0.9);
            EXPECT_TRUE(Control<QWidget>(d, "ambientCoeff")->isEnabled());
            EXPECT_FALSE(Control<QWidget>(d, "diffuseCoeff")->isEnabled());  // the library's diffuse is off

            EXPECT_TRUE(Control<QWidget>(d, "textureKeepAspect")->isEnabled());
            Click(Control<QRadioButton>(d, "textureMap1"));  // Tile
            // Choosing Tile disables both the keep-aspect box and the ratio.
            EXPECT_FALSE(Control<QWidget>(d, "textureKeepAspect")->isEnabled());
            EXPECT_FALSE(Control<QWidget>(d, "textureRatio")->isEnabled());
            ClickButton(d, "okBtn");
        },
        "Gold");
    EXPECT_FALSE(Material(gold)->SpecularActivity);
    EXPECT_EQ(Material(gold)->SpecularCoefficient, 0.9);
    EXPECT_TRUE(Material(gold)->TextureTile);
}

// Opening and accepting the library unchanged writes nothing: the spin editors keep
// every digit (0.0078125, 0.21794844, 0.076923047).
TEST_F(MaterialDialogs, AnUnchangedOkOnTheLibraryWritesNothing)
{
    AddDefaultMaterials(db);
    // OK on unchanged values must add no undo step, so any rounding by a spin box would show up
    // here as a larger count.
    const int undo = db.GetUndoCount();
    int result = -2;
    result = Run(
        [](MaterialDlg& d) {
            EXPECT_EQ(Control<QDoubleSpinBox>(d, "shininessCoeff")->text(), "0.21794844");
            // Walking through every material loads each one into the controls.
            QComboBox* drop = Control<QComboBox>(d, "materialDrop");
            // Choosing each entry loads every library material into the controls, so a spin box
            // that rounds one would make it look changed.
            for (int i = 0; i < drop->count(); ++i)
                ChooseEntry(drop, drop->itemText(i));
            ChooseEntry(drop, "Plastic");
            EXPECT_EQ(Control<QDoubleSpinBox>(d, "shininessCoeff")->text(), "0.0078125");
            ClickButton(d, "okBtn");
        },
        "Brass");
    EXPECT_EQ(result, Find(TableKind::Material, "Plastic"));
    EXPECT_EQ(db.GetUndoCount(), undo);
    EXPECT_EQ(Material(Find(TableKind::Material, "Pewter"))->Shininess, 0.076923047);
}

TEST_F(MaterialDialogs, EditsReachTheRowsOwnMaterialOnOk)
{
    AddDefaultMaterials(db);
    const int chrome = Find(TableKind::Material, "Chrome");
    const int jade = Find(TableKind::Material, "Jade");
    Run(
        [](MaterialDlg& d) {
            TypeInto(Control<QDoubleSpinBox>(d, "transparencyCoeff"), "0.4");
            Click(Control<QRadioButton>(d, "physicalSwitch1"));
            // The colour dialog's script is armed before ambientColor is clicked, and it accepts
            // (1, 2, 3).
            auto colour = OnNextModal<QColorDialog>([](QColorDialog& c) {
                c.setCurrentColor(QColor(1, 2, 3));
                c.accept();
            });
            ClickButton(d, "ambientColor");
            QComboBox* drop = Control<QComboBox>(d, "materialDrop");
            const int jadeRow = drop->findText("Jade");
            TypeInto(Control<QLineEdit>(d, "nameEdit"), "Jade");
            // Changing rows while both rows are called Jade must not merge them; each edit stays
            // with the row it was typed in.
            ChooseEntryAt(drop, jadeRow);
            TypeInto(Control<QLineEdit>(d, "nameEdit"), "Chrome");
            ClickButton(d, "okBtn");
        },
        "Chrome");
    // The names swapped, each material with its own values.
    EXPECT_EQ(Material(chrome)->Name, "Jade");
    EXPECT_EQ(Material(chrome)->TransparencyCoefficient, 0.4);
    EXPECT_FALSE(Material(chrome)->Physical);
    EXPECT_EQ(Material(chrome)->AmbientColor, Color(1, 2, 3));
    EXPECT_EQ(Material(jade)->Name, "Chrome");
    EXPECT_EQ(Material(jade)->TransparencyCoefficient, 0.0);
    // Jade keeps its library ambient colour, so the picked colour went only to Chrome's row.
    EXPECT_EQ(Material(jade)->AmbientColor, Color(34, 56, 40));
}

// The texture dialog nests in the material dialog's transaction: cancelling the
// material dialog drops the texture added there and the material's new texture.
TEST_F(MaterialDialogs, ATexturePickedThenCancelledChangesNothing)
{
    AddDefaultMaterials(db);
    const int gold = Find(TableKind::Material, "Gold");
    const int steel1 = Find(TableKind::Texture, "Steel1");
    // The same script runs twice: cancel must leave the undo count as it was, and accept must add
    // exactly one step, with the texture dialog's work inside it.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        const int undo = db.GetUndoCount();
        Run(
            [accept, steel1](MaterialDlg& d) {
                // Picks Steel1 in the nested texture dialog and accepts it.
                auto textures = OnNextModal<TextureDlg>([](TextureDlg& t) {
                    ChooseEntry(Control<QComboBox>(t, "textureDrop"), "Steel1");
                    ClickButton(t, "okBtn");
                });
                ClickButton(d, "textureBtn");
                EXPECT_FALSE(Control<QPushButton>(d, "textureBtn")->icon().isNull());
                // Before OK the chosen texture is already held by the row's material, though the
                // database copy is unchanged until OK.
                EXPECT_EQ(d.RowMaterial(Control<QComboBox>(d, "materialDrop")->currentIndex()).GetTexture(), steel1);
                ClickButton(d, accept ? "okBtn" : "cancelBtn");
            },
            "Gold");
        EXPECT_EQ(Material(gold)->GetTexture(), accept ? steel1 : -1);
        EXPECT_EQ(db.GetUndoCount(), undo + (accept ? 1 : 0));
        // Neither outcome may leave the nested transaction open.
        EXPECT_FALSE(db.HasOpenTransaction());
    }
}

TEST_F(MaterialDialogs, AnEmptyInitialNameShowsTheCurrentLayersMaterial)
{
    AddDefaultMaterials(db);
    {
        // Copper is put on the current layer through a committed transaction, so the empty name
        // passed to Run falls back to it.
        VexlorTransaction* t = db.StartTransaction();
        t->GetCurrentLayerForWrite()->SetMaterial(t->FindMaterial("Copper"));
        t->Commit();
    }
    Run([](MaterialDlg& d) {
        EXPECT_EQ(Control<QComboBox>(d, "materialDrop")->currentText(), "Copper");
        ClickButton(d, "cancelBtn");
    });
}

// The sample is shaded from the shown material and follows its edits.
TEST_F(MaterialDialogs, ThePreviewShowsTheMaterial)
{
    AddDefaultMaterials(db);
    Run(
        [](MaterialDlg& d) {
            QLabel* preview = Control<QLabel>(d, "previewImage");
            auto centre = [preview] {
                const QImage image = preview->pixmap().toImage();
                return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
            };
            const QColor gold = centre();
            ASSERT_TRUE(gold.isValid());
            EXPECT_GT(gold.red(), gold.blue() + 40);  // warm
            ChooseEntry(Control<QComboBox>(d, "materialDrop"), "Neon-Phc");
            const QColor neon = centre();
            // Neon-Phc is expected to shade with green more than 100 above red.
            EXPECT_GT(neon.green(), neon.red() + 100);  // glows green
            // Switching emissive off has to drop the green by more than 100, so the preview is
            // shaded again after each edit.
            Click(Control<QCheckBox>(d, "emissiveActive"));
            EXPECT_LT(centre().green(), neon.green() - 100);
            ClickButton(d, "cancelBtn");
        },
        "Gold");
}
