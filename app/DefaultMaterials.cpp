/*
 * Adds a fixed library of textures and materials to a drawing's database inside one transaction.
 * Textures come first, decoded from the program's embedded pictures through the bounded image
 * reader, so that textured materials can find them by their translated names. Each material is
 * built from a copy of BaseMaterial, then its row's setter overrides what it needs. Metal, Silver
 * and Textured are shared setters that build on one another. A name the transaction already finds
 * is skipped, so a second run adds only what is missing.
 */
#include "app/DefaultMaterials.h"

#include <functional>

#include "app/BoundedImage.h"
#include "app/DialogCommands.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTexture.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"
#include "resources/DefaultTextures.h"
#include "support/Translate.h"

namespace {

// The textures, in the order they are made; each picture has the texture's name.
const char* const kTextures[] = {"Concrete-Dirty", "Concrete-Smooth", "Wood-Knotty", "Wood-Cherry",
                                 "Steel1",         "Steel2",          "Steel3"};

// Colours are the library's 8-bit channels as listed with it: the fractions they
// come from, multiplied by 255 and truncated, give the same but for Stone's
// specular 0.6, listed (and kept) as 152.
using Set = std::function<void(VexlorMaterial&)>;

// The setters return the material, so the three coefficients are set in one chain.
void Coefficients(VexlorMaterial& m, double ambient, double diffuse, double specular)
{
    m.SetAmbientCoefficient(ambient).SetDiffuseCoefficient(diffuse).SetSpecularCoefficient(specular);
}

void Colors(VexlorMaterial& m, Color ambient, Color diffuse, Color specular)
{
    m.SetAmbientColor(ambient).SetDiffuseColor(diffuse).SetSpecularColor(specular);
}

// Physical, with the three coefficients 1.0.
void Metal(VexlorMaterial& m, double shininess, Color ambient, Color diffuse, Color specular)
{
    // Metal leaves every activity switch as BaseMaterial set it, so diffuse stays off unless a row
    // turns it on.
    m.SetPhysical(true).SetShininess(shininess);
    Coefficients(m, 1.0, 1.0, 1.0);
    Colors(m, ambient, diffuse, specular);
}

// Plaster and Silver use this setter directly, and Textured builds on it. It gives shininess 0.2,
// a dark grey ambient and equal diffuse and specular greys.
void Silver(VexlorMaterial& m)
{
    Metal(m, 0.2, Color(49, 49, 49), Color(129, 129, 129), Color(129, 129, 129));
}

void Textured(VexlorMaterial& m, bool tile)
{
    Silver(m);
    // Scale and ratio 1.0 with modulation off. Only the two concrete rows pass tile as true; wood
    // and steel pass false.
    m.SetTextureTile(tile).SetTextureModulate(false).SetTextureScale(1.0).SetTextureRatio(1.0).SetTextureKeepAspect(
        false);
}

// A row whose texture is not null names an entry of kTextures. The texture is looked up by its
// translated name when the material is made.
struct MaterialRow {
    const char* name;
    const char* texture;  // null: none
    Set set;
};

const std::vector<MaterialRow>& Materials()
{
    // Built once on first call. The rows are added in this order, twenty-six in all, and each
    // lambda runs after the base copy, so it overrides only what it sets.
    static const std::vector<MaterialRow> rows = {
        {"Plastic", nullptr, [](VexlorMaterial& m) { m.SetShininess(0.0078125); Coefficients(m, 0.5, 0.24, 0.06); }},
        {"Shiny-Plastic", nullptr, [](VexlorMaterial& m) { m.SetShininess(1.0); Coefficients(m, 0.44, 0.5, 1.0); }},
        {"Satin", nullptr, [](VexlorMaterial& m) { m.SetShininess(0.09375); Coefficients(m, 0.33, 0.4, 0.44); }},
        {"Neon-Gnc", nullptr,
         [](VexlorMaterial& m) {
             m.SetShininess(0.05);
             Coefficients(m, 1.0, 1.0, 0.62);
             // Neither physical nor coloured here, so this material keeps BaseMaterial's
             // non-physical flag and its black diffuse and white specular colours.
             m.SetEmissiveCoefficient(1.0).SetEmissiveActivity(true).SetAmbientActivity(false);
         }},
        {"Metalized", nullptr,
         [](VexlorMaterial& m) {
             m.SetShininess(0.13);
             Coefficients(m, 0.9, 0.47, 0.45);
             m.SetAmbientActivity(false);
         }},
        {"Brass", nullptr,
         [](VexlorMaterial& m) { Metal(m, 0.21794844, Color(84, 56, 7), Color(198, 144, 28), Color(253, 239, 205)); }},
        {"Bronze", nullptr,
         [](VexlorMaterial& m) { Metal(m, 0.2, Color(54, 32, 13), Color(182, 109, 46), Color(100, 69, 42)); }},
        {"Copper", nullptr,
         [](VexlorMaterial& m) { Metal(m, 0.93, Color(84, 66, 58), Color(127, 28, 0), Color(242, 186, 0)); }},
        {"Gold", nullptr,
         [](VexlorMaterial& m) {
             // Gold is physical like the metals but cannot use Metal, whose coefficients are all
             // 1.0.
             m.SetPhysical(true).SetShininess(0.0625);
             Coefficients(m, 0.3, 0.4, 0.9);
             Colors(m, Color(255, 195, 81), Color(255, 175, 0), Color(255, 249, 198));
         }},
        {"Pewter", nullptr,
         [](VexlorMaterial& m) {
             Metal(m, 0.076923047, Color(26, 15, 28), Color(109, 119, 137), Color(84, 84, 133));
         }},
        {"Plaster", nullptr, Silver},
        {"Concrete-Dirty", "Concrete-Dirty", [](VexlorMaterial& m) { Textured(m, true); }},
        {"Concrete-Smooth", "Concrete-Smooth", [](VexlorMaterial& m) { Textured(m, true); }},
        {"Wood-Knotty", "Wood-Knotty", [](VexlorMaterial& m) { Textured(m, false); }},
        {"Wood-Cherry", "Wood-Cherry", [](VexlorMaterial& m) { Textured(m, false); }},
        {"Steel1", "Steel1", [](VexlorMaterial& m) { Textured(m, false); }},
        {"Steel2", "Steel2", [](VexlorMaterial& m) { Textured(m, false); }},
        {"Steel3", "Steel3", [](VexlorMaterial& m) { Textured(m, false); }},
        {"Silver", nullptr, Silver},
        {"Steel", nullptr,
         [](VexlorMaterial& m) {
             // Only the specular colour is set. The diffuse colour stays BaseMaterial's black.
             m.SetPhysical(true).SetShininess(0.06);
             Coefficients(m, 0.01, 0.03, 0.98);
             m.SetSpecularColor(Color(255, 255, 255));
         }},
        {"Stone", nullptr,
         [](VexlorMaterial& m) {
             m.SetPhysical(true).SetShininess(0.17);
             Coefficients(m, 0.19, 0.75, 0.08);
             Colors(m, Color(255, 204, 158), Color(255, 204, 158), Color(249, 255, 152));
         }},
        {"Chrome", nullptr,
         [](VexlorMaterial& m) { Metal(m, 0.1, Color(89, 89, 89), Color(102, 102, 102), Color(248, 248, 248)); }},
        {"Neon-Phc", nullptr,
         [](VexlorMaterial& m) {
             m.SetPhysical(true).SetShininess(0.05);
             Coefficients(m, 1.0, 1.0, 0.62);
             // Ambient and diffuse are switched off, so the green emissive colour set below
             // dominates the look.
             m.SetEmissiveCoefficient(0.9).SetEmissiveActivity(true).SetAmbientActivity(false).SetDiffuseActivity(
                 false);
             Colors(m, Color::White(), Color::White(), Color::White());
             m.SetEmissiveColor(Color(0, 255, 117));
         }},
        {"Aluminium", nullptr,
         [](VexlorMaterial& m) { Metal(m, 0.09, Color(76, 76, 76), Color(76, 76, 76), Color(178, 178, 204)); }},
        {"Obsidian", nullptr,
         [](VexlorMaterial& m) { Metal(m, 0.3, Color(13, 12, 16), Color(46, 43, 57), Color(84, 83, 88)); }},
        {"Jade", nullptr,
         [](VexlorMaterial& m) { Metal(m, 0.1, Color(34, 56, 40), Color(137, 226, 160), Color(80, 80, 80)); }},
    };
    return rows;
}

// The copy every material starts from; never added itself.
VexlorMaterial BaseMaterial()
{
    // Physical is off and the diffuse channel is off with coefficient zero. Specular is on but
    // with coefficient zero. A row that sets none of these keeps them.
    VexlorMaterial base;
    base.SetPhysical(false).SetTransparencyCoefficient(0.0);
    base.SetDiffuseActivity(false).SetDiffuseCoefficient(0.0).SetDiffuseColor(Color(0, 0, 0));
    base.SetAmbientActivity(true).SetAmbientCoefficient(0.3);
    base.SetSpecularActivity(true).SetSpecularCoefficient(0.0).SetSpecularColor(Color(255, 255, 255));
    base.SetEmissiveActivity(false).SetEmissiveCoefficient(0.0);
    base.SetEnvReflexion(0.0).SetShininess(0.039);
    return base;
}

}  // namespace

void RegisterDefaultMaterialsCommands()
{
    // DRAFTING and OSNAP are the dialog commands from DialogCommands. They are registered here
    // next to DEFAULTMATERIALS.
    RegisterCommand(QStringLiteral("DRAFTING"), &DraftingCommand);
    RegisterCommand(QStringLiteral("OSNAP"), &OsnapCommand);
    RegisterCommand(QStringLiteral("DEFAULTMATERIALS"), &DefaultMaterialsCommand);
}

void AddDefaultMaterials(VexlorDatabase& database)
{
    // Without a transaction, nothing is added.
    VexlorTransaction* t = database.StartTransaction();
    if (!t)
        return;
    TransactionGuard guard(t);
    for (const char* name : kTextures) {
        const QString shown = tr_(name);
        // A non-negative index means the drawing already has a texture of that name, so it is left
        // as it is.
        if (t->FindTexture(shown) >= 0)
            continue;
        // Data that does not decode gives a texture without an image.
        t->Add(std::make_unique<VexlorTexture>(shown, DecodeImageBounded(DefaultTextureData(QLatin1String(name)))));
    }
    const VexlorMaterial base = BaseMaterial();
    for (const MaterialRow& row : Materials()) {
        const QString shown = tr_(row.name);
        if (t->FindMaterial(shown) >= 0)
            continue;
        // Textures were all added above, so the lookup also finds one that this same call just
        // added.
        auto material = row.texture ? std::make_unique<VexlorMaterial>(shown, base, t->FindTexture(tr_(row.texture)))
                                    : std::make_unique<VexlorMaterial>(shown, base);
        // The row's setter runs on the copy of base, so its values win over the base's.
        row.set(*material);
        t->Add(std::move(material));
    }
    // Commit keeps everything the two loops added.
    guard.Commit();
}

bool DefaultMaterialsCommand(VexlorDocument* drawing)
{
    // Without a drawing, nothing is done, but the command still reports true.
    if (drawing)
        AddDefaultMaterials(drawing->GetDatabase());
    return true;
}
