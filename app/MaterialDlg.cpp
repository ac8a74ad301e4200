/*
 * Edits every material of the drawing one at a time. A combo box lists the materials, and rows_
 * holds one working VexlorMaterial per combo entry at the same index. The controls show and edit
 * whichever entry the combo selects. Loading a row fills the controls with their signals blocked.
 * Each control's handler passes a small field-setting function to store(), which changes only that
 * field of the shown row and refreshes enabling and the preview. A row's name lives in the combo's
 * item text, kept in step with the name edit, and RowMaterial joins that text with the row's
 * values for the TableEditor hooks.
 */
#include "app/MaterialDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/ColorButton.h"
#include "app/DialogButtons.h"
#include "app/Dialogs.h"
#include "app/MaterialPreview.h"
#include "app/SpinBoxes.h"
#include "database/VexlorLayer.h"
#include "database/VexlorTexture.h"
#include "support/Translate.h"

namespace {

// "No bounds" for the texture scale.
constexpr double kUnbounded = 1e9;

// A named PreciseSpinBox limited to [minimum, maximum].
QDoubleSpinBox* spin(QWidget* parent, const char* name, double minimum, double maximum)
{
    auto* box = new PreciseSpinBox(minimum, maximum, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A named check box.
QCheckBox* check(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A two-way switch: two radio buttons, case 0 and case 1, named <name>0 and <name>1.
QButtonGroup* twoWaySwitch(QWidget* parent, const char* name, const QString& first, const QString& second,
                           QBoxLayout* into, std::vector<QWidget*>& buttons)
{
    // Button ids are 0 for the first caption and 1 for the second; the idClicked handlers rely on
    // these ids. Each button is also appended to the caller's buttons vector, so the call order
    // decides the vector indices.
    auto* group = new QButtonGroup(parent);
    group->setObjectName(QLatin1String(name));
    int id = 0;
    for (const QString& caption : {first, second}) {
        auto* button = new QRadioButton(caption, parent);
        button->setObjectName(QLatin1String(name) + QString::number(id));
        group->addButton(button, id++);
        into->addWidget(button);
        buttons.push_back(button);
    }
    return group;
}

}  // namespace

MaterialDlg::MaterialDlg(const TableTarget& target, const QString& initialName, QWidget* parent)
    : TableEditor(target, TableKind::Material, parent)
{
    setObjectName(QStringLiteral("MaterialDlg"));
    setWindowTitle(tr_("Materials"));
    // build() must come first, because fill() and every handler use the widgets it creates.
    build();
    fill(initialName);
}

void MaterialDlg::build()
{
    materialDrop_ = new QComboBox(this);
    materialDrop_->setObjectName(QStringLiteral("materialDrop"));
    auto* top = new QHBoxLayout;
    top->addWidget(materialDrop_, 1);
    // The physical switch is built first, so its buttons become switchButtons_[0] and [1];
    // updateEnabling indexes them that way.
    physicalSwitch_ = twoWaySwitch(this, "physicalSwitch", tr_("Physical material"), tr_("Artificial material"), top,
                                   switchButtons_);

    // The four colour components.
    const struct {
        const char* caption;
        const char* prefix;
        // Member pointers let one loop build, load, store and enable all four components alike.
        bool VexlorMaterial::*activity;
        double VexlorMaterial::*coefficient;
        Color VexlorMaterial::*color;
    } parts[4] = {
        {"Diffuse", "diffuse", &VexlorMaterial::DiffuseActivity, &VexlorMaterial::DiffuseCoefficient,
         &VexlorMaterial::DiffuseColor},
        {"Ambient", "ambient", &VexlorMaterial::AmbientActivity, &VexlorMaterial::AmbientCoefficient,
         &VexlorMaterial::AmbientColor},
        {"Specular", "specular", &VexlorMaterial::SpecularActivity, &VexlorMaterial::SpecularCoefficient,
         &VexlorMaterial::SpecularColor},
        {"Emissive", "emissive", &VexlorMaterial::EmissiveActivity, &VexlorMaterial::EmissiveCoefficient,
         &VexlorMaterial::EmissiveColor},
    };
    auto* colours = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto* group = new QGroupBox(tr_(parts[i].caption), this);
        Component& c = components_[size_t(i)];
        const QString prefix = QLatin1String(parts[i].prefix);
        c.active = check(tr_("Active"), qPrintable(prefix + QLatin1String("Active")), group);
        c.coefficient = spin(group, qPrintable(prefix + QLatin1String("Coeff")), 0.0, 1.0);
        c.color = new ColorButton(group);
        c.color->setObjectName(prefix + QLatin1String("Color"));
        c.activity = parts[i].activity;
        c.coefficientField = parts[i].coefficient;
        c.colorField = parts[i].color;
        auto* form = new QFormLayout(group);
        form->addRow(c.active);
        form->addRow(tr_("Coefficient"), c.coefficient);
        form->addRow(tr_("Color"), c.color);
        // Places the four groups in a 2x2 grid: i = 0..3 go to (0,0), (0,1), (1,0) and (1,1).
        colours->addWidget(group, i / 2, i % 2);
    }

    auto* other = new QGroupBox(tr_("Other"), this);
    transparencyCoeff_ = spin(other, "transparencyCoeff", 0.0, 1.0);
    shininessCoeff_ = spin(other, "shininessCoeff", 0.0, 1.0);
    reflectionCoeff_ = spin(other, "reflectionCoeff", 0.0, 1.0);
    auto* otherForm = new QFormLayout(other);
    otherForm->addRow(tr_("Transparency"), transparencyCoeff_);
    otherForm->addRow(tr_("Shininess"), shininessCoeff_);
    otherForm->addRow(tr_("Reflection"), reflectionCoeff_);

    auto* texture = new QGroupBox(tr_("Texture"), this);
    textureBtn_ = NamedButton(QString(), "textureBtn", texture);
    textureBtn_->setMinimumSize(72, 56);
    textureBtn_->setIconSize(QSize(64, 48));
    textureClearBtn_ = NamedButton(tr_("\vClear"), "textureClearBtn", texture);
    auto* mapping = new QVBoxLayout;
    // Built second, so its Scale and Tile buttons are switchButtons_[2] and [3]; Scale is id 0 and
    // Tile is id 1.
    textureMap_ = twoWaySwitch(texture, "textureMap", tr_("Scale"), tr_("Tile"), mapping, switchButtons_);
    textureKeepAspect_ = check(tr_("Keep aspect"), "textureKeepAspect", texture);
    textureModulate_ = check(tr_("Modulate"), "textureModulate", texture);
    // The texture scale may be negative.
    textureScale_ = spin(texture, "textureScale", -kUnbounded, kUnbounded);
    textureRatio_ = spin(texture, "textureRatio", VexlorMaterial::MinTextureRatio, VexlorMaterial::MaxTextureRatio);
    auto* textureLayout = new QGridLayout(texture);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(textureBtn_);
    buttons->addWidget(textureClearBtn_);
    textureLayout->addLayout(buttons, 0, 0, 2, 1);
    textureLayout->addLayout(mapping, 0, 1);
    auto* flags = new QVBoxLayout;
    flags->addWidget(textureKeepAspect_);
    flags->addWidget(textureModulate_);
    textureLayout->addLayout(flags, 1, 1);
    auto* numbers = new QFormLayout;
    numbers->addRow(tr_("Scale"), textureScale_);
    numbers->addRow(tr_("Ratio"), textureRatio_);
    textureLayout->addLayout(numbers, 2, 0, 1, 2);

    auto* preview = new QGroupBox(tr_("Preview"), this);
    previewImage_ = new QLabel(preview);
    previewImage_->setObjectName(QStringLiteral("previewImage"));
    previewImage_->setFixedSize(PreviewSize, PreviewSize);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->addWidget(previewImage_, 0, Qt::AlignCenter);

    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("nameEdit"));
    QPushButton* addBtn = NamedButton(tr_("New material"), "addBtn", this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr_("Name :"), this));
    bottom->addWidget(nameEdit_, 1);
    bottom->addWidget(addBtn);
    bottom->addLayout(OkCancelRow(this));

    auto* left = new QVBoxLayout;
    left->addLayout(colours);
    left->addWidget(other);
    auto* right = new QVBoxLayout;
    right->addWidget(texture);
    right->addWidget(preview, 1);
    auto* middle = new QHBoxLayout;
    middle->addLayout(left, 1);
    middle->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);
    resize(LayoutWidth, LayoutHeight);

    // Each control changes only its own field of the shown row: fields the user did
    // not touch keep their stored values exactly.
    connect(materialDrop_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { loadControls(); });
    // The combo's item text is the row's name, so typing in the name edit renames the shown row
    // directly.
    connect(nameEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        const int row = materialDrop_->currentIndex();
        if (row >= 0)
            materialDrop_->setItemText(row, text);
        updateEnabling();
    });
    // Id 0, the Physical material button, sets Physical to true; id 1 sets it to false.
    connect(physicalSwitch_, &QButtonGroup::idClicked, this,
            [this](int id) { store([id](VexlorMaterial& m) { m.Physical = id == 0; }); });
    for (Component& c : components_) {
        // c refers to an element of components_, which must outlive these connections; the member
        // pointers in c pick the field.
        connect(c.active, &QCheckBox::toggled, this, [this, &c](bool on) {
            store([&c, on](VexlorMaterial& m) { m.*c.activity = on; });
        });
        connect(c.coefficient, qOverload<double>(&QDoubleSpinBox::valueChanged), this, [this, &c](double v) {
            store([&c, v](VexlorMaterial& m) { m.*c.coefficientField = v; });
        });
        // The colour button reports through its WhenChange callback instead of a signal.
        c.color->WhenChange = [this, &c] {
            const Color chosen = c.color->GetColor();
            store([&c, chosen](VexlorMaterial& m) { m.*c.colorField = chosen; });
        };
    }
    // Binds a spin box to one double field of the shown row.
    auto bindSpin = [this](QDoubleSpinBox* box, double VexlorMaterial::*field) {
        connect(box, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                [this, field](double v) { store([field, v](VexlorMaterial& m) { m.*field = v; }); });
    };
    bindSpin(transparencyCoeff_, &VexlorMaterial::TransparencyCoefficient);
    bindSpin(shininessCoeff_, &VexlorMaterial::Shininess);
    bindSpin(reflectionCoeff_, &VexlorMaterial::EnvReflexion);
    bindSpin(textureScale_, &VexlorMaterial::TextureScale);
    bindSpin(textureRatio_, &VexlorMaterial::TextureRatio);
    // Id 1, Tile, sets TextureTile to true; Scale sets it to false.
    connect(textureMap_, &QButtonGroup::idClicked, this,
            [this](int id) { store([id](VexlorMaterial& m) { m.TextureTile = id == 1; }); });
    connect(textureKeepAspect_, &QCheckBox::toggled, this,
            [this](bool on) { store([on](VexlorMaterial& m) { m.TextureKeepAspect = on; }); });
    connect(textureModulate_, &QCheckBox::toggled, this,
            [this](bool on) { store([on](VexlorMaterial& m) { m.TextureModulate = on; }); });
    connect(textureBtn_, &QPushButton::clicked, this, [this] { pickTexture(); });
    connect(textureClearBtn_, &QPushButton::clicked, this, [this] { clearTexture(); });
    connect(addBtn, &QPushButton::clicked, this, [this] { newMaterial(); });
}

void MaterialDlg::fill(QString initialName)
{
    VexlorTransaction* t = GetTransaction();
    // With no initial name, the dialog opens on the current layer's material if that layer has
    // one.
    if (initialName.isEmpty() && t) {
        // The current layer's material, read without copying.
        const auto* layer = dynamic_cast<const VexlorLayer*>(t->Peek(t->GetCurrentLayer()));
        if (layer && layer->HasMaterial())
            if (const VexlorDbObject* material = t->Peek(layer->GetMaterial()))
                initialName = material->GetName();
    }
    // Blocks currentIndexChanged while the combo refills, so loadControls runs once, at the end.
    const QSignalBlocker blocker(materialDrop_);
    materialDrop_->clear();
    rows_.clear();
    // Falls back to the first row when no name matches. If names repeat, the last match wins.
    int initialRow = 0;
    for (const ListedObject& listed : ListObjects()) {
        const auto* material = dynamic_cast<const VexlorMaterial*>(t->Peek(listed.id));
        if (!initialName.isEmpty() && listed.name == initialName)
            initialRow = materialDrop_->count();
        // Each item's data is its index, and rows_ gets the matching entry in the same iteration,
        // keeping both lists aligned. A listed object that is not a material gets a default
        // material.
        materialDrop_->addItem(listed.name, materialDrop_->count());
        rows_.push_back(material ? *material : VexlorMaterial());
    }
    // -1 when there are no materials, which disables the controls in updateEnabling.
    materialDrop_->setCurrentIndex(rows_.empty() ? -1 : initialRow);
    loadControls();
}

void MaterialDlg::loadControls()
{
    const int row = materialDrop_->currentIndex();
    // With no row shown, only the enabling is refreshed.
    if (row < 0) {
        updateEnabling();
        return;
    }
    const VexlorMaterial& m = rows_[size_t(row)];
    // Loading is not editing: nothing may be stored back while the controls fill.
    std::vector<std::unique_ptr<QSignalBlocker>> blockers;
    // Each blocker lasts until blockers.clear(), which covers every setValue and setChecked below.
    // Without them, each setter would call store and the name edit would rewrite the combo text.
    for (QObject* o : std::initializer_list<QObject*>{nameEdit_, physicalSwitch_, transparencyCoeff_, shininessCoeff_,
                                                      reflectionCoeff_, textureMap_, textureKeepAspect_,
                                                      textureModulate_, textureScale_, textureRatio_})
        blockers.push_back(std::make_unique<QSignalBlocker>(o));
    for (Component& c : components_) {
        blockers.push_back(std::make_unique<QSignalBlocker>(c.active));
        blockers.push_back(std::make_unique<QSignalBlocker>(c.coefficient));
    }

    nameEdit_->setText(materialDrop_->itemText(row));
    // Checks button 0 for a physical material and button 1 otherwise, matching the ids set in
    // twoWaySwitch.
    physicalSwitch_->button(m.Physical ? 0 : 1)->setChecked(true);
    for (Component& c : components_) {
        c.active->setChecked(m.*c.activity);
        c.coefficient->setValue(m.*c.coefficientField);
        c.color->SetColor(m.*c.colorField);
    }
    transparencyCoeff_->setValue(m.TransparencyCoefficient);
    shininessCoeff_->setValue(m.Shininess);
    reflectionCoeff_->setValue(m.EnvReflexion);
    textureMap_->button(m.TextureTile ? 1 : 0)->setChecked(true);
    textureKeepAspect_->setChecked(m.TextureKeepAspect);
    textureModulate_->setChecked(m.TextureModulate);
    textureScale_->setValue(m.TextureScale);
    textureRatio_->setValue(m.TextureRatio);
    // Signals are unblocked before the texture, enabling and preview are refreshed from the loaded
    // row.
    blockers.clear();
    showTexture();
    updateEnabling();
    updatePreview();
}

void MaterialDlg::store(const std::function<void(VexlorMaterial&)>& change)
{
    // Nothing is stored while no row is shown.
    const int row = materialDrop_->currentIndex();
    if (row < 0)
        return;
    change(rows_[size_t(row)]);
    updateEnabling();
    updatePreview();
}

void MaterialDlg::updateEnabling()
{
    const int row = materialDrop_->currentIndex();
    const bool selected = row >= 0;
    nameEdit_->setEnabled(selected);
    for (QWidget* b : {switchButtons_[0], switchButtons_[1]})
        b->setEnabled(selected);
    for (Component& c : components_) {
        // A component's coefficient and colour are editable only while its Active flag is set in
        // the shown row.
        const bool on = selected && rows_[size_t(row)].*c.activity;
        c.active->setEnabled(selected);
        c.coefficient->setEnabled(on);
        c.color->setEnabled(on);
    }
    transparencyCoeff_->setEnabled(selected);
    shininessCoeff_->setEnabled(selected);
    reflectionCoeff_->setEnabled(selected);
    textureScale_->setEnabled(selected);
    textureBtn_->setEnabled(selected);
    textureClearBtn_->setEnabled(selected);
    // With no row, the mapping switch, keep-aspect, modulate and ratio keep whatever enabled state
    // they had.
    if (!selected)
        return;  // the mapping switch, keep-aspect, modulate and ratio keep their state
    // Keep-aspect and ratio apply only to scaled mapping, so they are disabled while the row tiles
    // its texture.
    const bool scaled = !rows_[size_t(row)].TextureTile;
    for (QWidget* b : {switchButtons_[2], switchButtons_[3]})
        b->setEnabled(true);
    textureKeepAspect_->setEnabled(scaled);
    textureRatio_->setEnabled(scaled);
    textureModulate_->setEnabled(true);
}

QImage MaterialDlg::textureImage(int textureId) const
{
    VexlorTransaction* t = GetTransaction();
    // A missing transaction, a negative id or an object that is not a texture all give a null
    // image.
    const auto* texture = t && textureId >= 0 ? dynamic_cast<const VexlorTexture*>(t->Peek(textureId)) : nullptr;
    return texture ? texture->GetImage() : QImage();
}

void MaterialDlg::showTexture()
{
    const int row = materialDrop_->currentIndex();
    const QImage image = row >= 0 ? textureImage(rows_[size_t(row)].GetTexture()) : QImage();
    // A null image clears the icon; otherwise the texture is fitted into the icon size, 64x48,
    // keeping its aspect ratio.
    textureBtn_->setIcon(image.isNull() ? QIcon()
                                        : QIcon(QPixmap::fromImage(image.scaled(textureBtn_->iconSize(),
                                                                                Qt::KeepAspectRatio,
                                                                                Qt::SmoothTransformation))));
}

void MaterialDlg::updatePreview()
{
    const int row = materialDrop_->currentIndex();
    if (row < 0) {
        previewImage_->setPixmap(QPixmap());
        return;
    }
    const VexlorMaterial& m = rows_[size_t(row)];
    // Renders the shown row with its texture image at the label's fixed PreviewSize square.
    previewImage_->setPixmap(
        QPixmap::fromImage(RenderMaterialPreview(m, textureImage(m.GetTexture()), previewImage_->size())));
}

void MaterialDlg::pickTexture()
{
    const int row = materialDrop_->currentIndex();
    if (row < 0)
        return;
    // The texture dialog opens on the row's current texture by name, or with an empty name if it
    // has none.
    QString current;
    if (VexlorTransaction* t = GetTransaction())
        if (const VexlorDbObject* texture = t->Peek(rows_[size_t(row)].GetTexture()))
            current = texture->GetName();
    // Nested: the texture dialog's changes join this dialog's transaction.
    const int id = TextureDialog(GetTarget(), current);
    // A negative id leaves the texture unchanged.
    if (id < 0)
        return;
    rows_[size_t(row)].SetTexture(id);
    showTexture();
    // The texture is already set on the row; the empty change only reuses store's refresh of
    // enabling and the preview.
    store([](VexlorMaterial&) {});
}

void MaterialDlg::clearTexture()
{
    const int row = materialDrop_->currentIndex();
    if (row < 0)
        return;
    // A texture id of -1 means no texture; textureImage then gives a null image.
    rows_[size_t(row)].SetTexture(-1);
    showTexture();
    updatePreview();
}

void MaterialDlg::newMaterial()
{
    // The new row is a default material with an empty name, added at the end in both rows_ and the
    // combo.
    rows_.emplace_back();
    {
        // Blocked so that loadControls runs exactly once, after both lists have grown.
        const QSignalBlocker blocker(materialDrop_);
        materialDrop_->addItem(QString(), materialDrop_->count());
        materialDrop_->setCurrentIndex(materialDrop_->count() - 1);
    }
    loadControls();
    nameEdit_->setFocus();
}

VexlorMaterial MaterialDlg::RowMaterial(int row) const
{
    // Joins the combo's name text with the row's values to form the material the hooks compare and
    // write.
    VexlorMaterial m(materialDrop_->itemText(row), rows_[size_t(row)]);
    return m;
}

int MaterialDlg::GetRowCount() const
{
    return materialDrop_->count();
}

QString MaterialDlg::GetRowName(int row) const
{
    return materialDrop_->itemText(row);
}

int MaterialDlg::GetSelectedRow() const
{
    return materialDrop_->currentIndex();
}

void MaterialDlg::ShowRow(int row)
{
    // Qt emits currentIndexChanged only when the index actually changes.
    materialDrop_->setCurrentIndex(row);  // loads the controls through the change handler
}

bool MaterialDlg::RowEquals(int row, const VexlorDbObject& stored) const
{
    const auto* material = dynamic_cast<const VexlorMaterial*>(&stored);
    // Returns false when the stored object is not a material, so such a row counts as changed.
    return material && material->IsEqual(RowMaterial(row));
}

void MaterialDlg::WriteRow(int row, VexlorDbObject& object) const
{
    // Objects that are not materials are left untouched.
    if (auto* material = dynamic_cast<VexlorMaterial*>(&object))
        material->Assign(RowMaterial(row));
}

std::unique_ptr<VexlorDbObject> MaterialDlg::NewRowObject(int row) const
{
    // The new object is built from the row's name and values in one step.
    return std::make_unique<VexlorMaterial>(RowMaterial(row));
}
