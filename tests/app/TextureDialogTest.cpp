// The texture dialog through its controls: loading a picture file, naming,
// adding, and what OK writes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "AppTestUtil.h"
#include "DialogTestKit.h"
#include "MainWindowFixture.h"
#include "app/DefaultMaterials.h"
#include "app/Dialogs.h"
#include "app/TextureDlg.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"

namespace {

class TextureDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(files.isValid());
        target.database = &db;
        // At 40x30 this picture differs in size from AddTexture's 16x16 ones, so a texture's size
        // shows which picture it holds.
        QImage wood(40, 30, QImage::Format_RGB32);
        wood.fill(QColor(150, 100, 50));
        woodFile = files.filePath("wood.jpg");
        ASSERT_TRUE(wood.save(woodFile, "JPG"));
    }

    // Commits a 16x16 ARGB32 texture of one colour in its own transaction and returns its id.
    int AddTexture(const QString& name, QColor colour)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(colour);
        VexlorTransaction* t = db.StartTransaction();
        const int id = t->Add(std::make_unique<VexlorTexture>(name, image));
        t->Commit();
        return id;
    }
    const VexlorTexture* Texture(int id) const { return dynamic_cast<const VexlorTexture*>(db.GetObjectPtr(id)); }
    int Find(const QString& name) const { return db.GetNameTable(TableKind::Texture).map.Get(name.toUpper(), -1); }

    // The handler is set up before TextureDialog because the dialog runs modally; Run returns the
    // dialog's result.
    int Run(std::function<void(TextureDlg&)> act, const QString& initialName = QString())
    {
        auto answer = OnNextModal<TextureDlg>(act);
        return TextureDialog(target, initialName);
    }

    // Declared first, so it is built before the other members and outlives them.
    ScopedConfigHome home;  // the file selector keeps its state in the configuration
    QTemporaryDir files;
    QString woodFile;
    VexlorDatabase db;
    TableTarget target;
};

}  // namespace

TEST_F(TextureDialogs, WithoutTexturesLoadAndNameWaitForAddTexture)
{
    const int result = Run([](TextureDlg& d) {
        EXPECT_EQ(d.windowTitle(), "Textures");
        EXPECT_EQ(Control<QComboBox>(d, "textureDrop")->count(), 0);
        EXPECT_FALSE(Control<QPushButton>(d, "loadBtn")->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(d, "nameEdit")->isEnabled());
        // Add creates an empty entry, and that enables loading and naming.
        ClickButton(d, "addBtn");
        EXPECT_TRUE(Control<QPushButton>(d, "loadBtn")->isEnabled());
        EXPECT_TRUE(Control<QLineEdit>(d, "nameEdit")->isEnabled());
        ClickButton(d, "cancelBtn");
    });
    EXPECT_EQ(result, -1);
    // Cancel writes nothing, so the texture table stays empty.
    EXPECT_EQ(db.GetNameTable(TableKind::Texture).map.GetCount(), 0);
}

// A loaded picture names an unnamed texture after its file; a named one keeps its name.
TEST_F(TextureDialogs, LoadingAPictureNamesOnlyAnUnnamedTexture)
{
    const int stone = AddTexture("Stone", Qt::gray);
    const QString wood = woodFile;
    const int result = Run([wood](TextureDlg& d) {
        ClickButton(d, "addBtn");
        {
            // The answer is scoped to this one click.
            auto selector = AnswerFileSelector(wood);
            ClickButton(d, "loadBtn");
        }
        // A texture that has no name takes the file's base name.
        EXPECT_EQ(Control<QLineEdit>(d, "nameEdit")->text(), "wood");
        EXPECT_EQ(Control<QComboBox>(d, "textureDrop")->currentText(), "wood");
        EXPECT_FALSE(Control<QLabel>(d, "textureImage")->pixmap().isNull());

        ChooseEntry(Control<QComboBox>(d, "textureDrop"), "Stone");
        {
            auto selector = AnswerFileSelector(wood);
            ClickButton(d, "loadBtn");
        }
        // Stone already has a name and keeps it, though its picture is replaced; it is written as
        // 40x30 below.
        EXPECT_EQ(Control<QLineEdit>(d, "nameEdit")->text(), "Stone");
        ClickButton(d, "okBtn");
    });
    // The result is the texture shown when OK is clicked.
    EXPECT_EQ(result, stone);
    const int added = Find("wood");
    ASSERT_GE(added, 0);
    EXPECT_EQ(Texture(added)->GetImage().size(), QSize(40, 30));
    EXPECT_EQ(Texture(stone)->Name, "Stone");
    EXPECT_EQ(Texture(stone)->GetImage().size(), QSize(40, 30));
}

TEST_F(TextureDialogs, ACancelledFileSelectorKeepsTheImage)
{
    const int stone = AddTexture("Stone", Qt::gray);
    const VexlorDbObject* before = db.GetObjectPtr(stone);
    const int undo = db.GetUndoCount();
    Run([](TextureDlg& d) {
        {
            // An empty answer means the selector was cancelled, so row 0 keeps its 16x16 picture.
            auto selector = AnswerFileSelector(QString());
            ClickButton(d, "loadBtn");
        }
        EXPECT_EQ(d.RowImage(0).size(), QSize(16, 16));
        ClickButton(d, "okBtn");
    });
    EXPECT_EQ(db.GetObjectPtr(stone), before);
    EXPECT_EQ(db.GetUndoCount(), undo);
}

// Pictures read back from the library (JPEG, then ARGB32) or from a drawing file
// (PNG) compare by their pixels: an unchanged OK writes nothing.
TEST_F(TextureDialogs, OkWithoutEditsWritesNoTexture)
{
    // The test needs the pictures read back from the library and the RGB32 "Plain" picture to
    // compare by pixels, not by format, so that no write happens.
    AddDefaultMaterials(db);
    QImage rgb(10, 10, QImage::Format_RGB32);
    rgb.fill(Qt::blue);
    {
        VexlorTransaction* t = db.StartTransaction();
        t->Add(std::make_unique<VexlorTexture>("Plain", rgb));
        t->Commit();
    }
    const int undo = db.GetUndoCount();
    Run([](TextureDlg& d) { ClickButton(d, "okBtn"); });
    EXPECT_EQ(db.GetUndoCount(), undo);
}

TEST_F(TextureDialogs, ARenamedTextureIsWrittenByItsIdAndTheResultIsTheShownOne)
{
    const int a = AddTexture("Alpha", Qt::red);
    const int b = AddTexture("Beta", Qt::green);
    const int result = Run(
        [](TextureDlg& d) {
            EXPECT_EQ(Control<QComboBox>(d, "textureDrop")->currentText(), "Beta");
            // Typing "Alpha" for Beta briefly gives two entries the same name, until Alpha is
            // renamed "Beta". Since writes go by id, the names are swapped with no clash.
            TypeInto(Control<QLineEdit>(d, "nameEdit"), "Alpha");
            ChooseEntry(Control<QComboBox>(d, "textureDrop"), "Alpha");
            TypeInto(Control<QLineEdit>(d, "nameEdit"), "Beta");
            ClickButton(d, "okBtn");
        },
        "Beta");
    // Alpha's entry was on show at OK, so its id a is the result.
    EXPECT_EQ(result, a);
    EXPECT_EQ(Texture(a)->Name, "Beta");
    EXPECT_EQ(Texture(a)->GetImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(Texture(b)->Name, "Alpha");
    EXPECT_EQ(Find("Alpha"), b);
}

// With no name given, the dialog shows the texture of the current layer's material.
TEST_F(TextureDialogs, AnEmptyInitialNameShowsTheCurrentLayersTexture)
{
    AddTexture("Alpha", Qt::red);
    const int beta = AddTexture("Beta", Qt::green);
    {
        VexlorTransaction* t = db.StartTransaction();
        VexlorMaterial m;
        m.Name = "Painted";
        m.SetTexture(beta);
        const int material = t->Add(std::make_unique<VexlorMaterial>(m));
        // The current layer's material points at Beta, and that is what an empty initial name
        // shows.
        t->GetCurrentLayerForWrite()->SetMaterial(material);
        t->Commit();
    }
    Run([](TextureDlg& d) {
        EXPECT_EQ(Control<QComboBox>(d, "textureDrop")->currentText(), "Beta");
        ClickButton(d, "cancelBtn");
    });
}
