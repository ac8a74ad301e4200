/*
 * Builds the texture dialog over TableEditor. A drop list holds one row per texture in ListObjects
 * order, followed by added rows, and images_ holds each row's image at the same index. The name
 * edit renames the current row in place. Selecting a row shows its name and scaled image.
 * Write-back reads names from the drop list and images from images_, so both must stay aligned row
 * by row.
 */
#include "app/TextureDlg.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/BoundedImage.h"
#include "app/DialogButtons.h"
#include "app/FileDialogs.h"
#include "database/VexlorLayer.h"
#include "database/VexlorMaterial.h"
#include "database/VexlorTexture.h"
#include "support/Translate.h"

TextureDlg::TextureDlg(const TableTarget& target, const QString& initialName, QWidget* parent)
    : TableEditor(target, TableKind::Texture, parent)
{
    setObjectName(QStringLiteral("TextureDlg"));
    setWindowTitle(tr_("Textures"));

    textureDrop_ = new QComboBox(this);
    textureDrop_->setObjectName(QStringLiteral("textureDrop"));
    textureImage_ = new QLabel(this);
    textureImage_->setObjectName(QStringLiteral("textureImage"));
    textureImage_->setAlignment(Qt::AlignCenter);
    textureImage_->setFrameShape(QFrame::StyledPanel);
    textureImage_->setMinimumSize(ImageRoom + QSize(4, 4));
    textureImage_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    loadBtn_ = NamedButton(tr_("Load image"), "loadBtn", this);
    nameEdit_ = new QLineEdit(this);
    nameEdit_->setObjectName(QStringLiteral("nameEdit"));
    QPushButton* addBtn = NamedButton(tr_("Add texture"), "addBtn", this);

    auto* load = new QHBoxLayout;
    load->addWidget(loadBtn_);
    load->addStretch(1);
    auto* name = new QHBoxLayout;
    name->addWidget(new QLabel(tr_("Name :"), this));
    name->addWidget(nameEdit_, 1);
    QHBoxLayout* bottom = OkCancelRow(this);
    bottom->insertWidget(0, addBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(textureDrop_);
    layout->addWidget(textureImage_, 1);
    layout->addLayout(load);
    layout->addLayout(name);
    layout->addLayout(bottom);
    resize(LayoutWidth, LayoutHeight);

    connect(textureDrop_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { showSelected(); });
    connect(nameEdit_, &QLineEdit::textChanged, this, [this](const QString& text) { nameEdited(text); });
    connect(addBtn, &QPushButton::clicked, this, [this] { addTexture(); });
    connect(loadBtn_, &QPushButton::clicked, this, [this] { loadImage(); });

    fill(initialName);
}

void TextureDlg::fill(QString initialName)
{
    VexlorTransaction* t = GetTransaction();
    // With no name given, the dialog opens on the texture of the current layer's material.
    if (initialName.isEmpty() && t) {
        // The texture of the current layer's material, read without copying.
        const auto* layer = dynamic_cast<const VexlorLayer*>(t->Peek(t->GetCurrentLayer()));
        const auto* material = layer ? dynamic_cast<const VexlorMaterial*>(t->Peek(layer->GetMaterial())) : nullptr;
        if (material && material->HasTexture())
            if (const VexlorDbObject* texture = t->Peek(material->GetTexture()))
                initialName = texture->GetName();
    }
    // Blocks the change signal while the list is rebuilt, so showSelected does not run while
    // images_ is out of step with the rows. It runs once at the end.
    const QSignalBlocker blocker(textureDrop_);
    textureDrop_->clear();
    images_.clear();
    int initialRow = 0;
    for (const ListedObject& listed : ListObjects()) {
        const auto* texture = dynamic_cast<const VexlorTexture*>(t->Peek(listed.id));
        if (listed.name == initialName)
            initialRow = textureDrop_->count();
        // Each item's data is its row index.
        textureDrop_->addItem(listed.name, textureDrop_->count());
        images_.push_back(texture ? texture->GetImage().convertToFormat(QImage::Format_ARGB32) : QImage());
    }
    // An empty list leaves no row selected, which disables loading and renaming.
    textureDrop_->setCurrentIndex(textureDrop_->count() > 0 ? initialRow : -1);
    showSelected();
}

void TextureDlg::showSelected()
{
    const int row = textureDrop_->currentIndex();
    {
        // Showing a row is not renaming it.
        const QSignalBlocker blocker(nameEdit_);
        nameEdit_->setText(row >= 0 ? textureDrop_->itemText(row) : QString());
    }
    const QImage image = row >= 0 ? images_[size_t(row)] : QImage();
    if (image.isNull()) {
        textureImage_->setPixmap(QPixmap());
    } else {
        textureImage_->setPixmap(
            QPixmap::fromImage(image.scaled(ImageRoom, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    updateEnabling();
}

void TextureDlg::updateEnabling()
{
    const bool selected = textureDrop_->currentIndex() >= 0;
    loadBtn_->setEnabled(selected);
    nameEdit_->setEnabled(selected);
}

void TextureDlg::nameEdited(const QString& text)
{
    const int row = textureDrop_->currentIndex();
    // The drop list's item text is what GetRowName reads at write-back, so a rename lives there.
    if (row >= 0)
        textureDrop_->setItemText(row, text);
    updateEnabling();
}

void TextureDlg::addTexture()
{
    const int row = textureDrop_->count();
    // images_ grows before the item is added, keeping indices aligned. Signals stay blocked until
    // showSelected can read the new entry.
    images_.emplace_back();
    {
        const QSignalBlocker blocker(textureDrop_);
        textureDrop_->addItem(QString(), row);
        textureDrop_->setCurrentIndex(row);
    }
    showSelected();
    nameEdit_->setFocus();
}

void TextureDlg::loadImage()
{
    const int row = textureDrop_->currentIndex();
    if (row < 0)
        return;
    QString fileName;
    if (OpenFileDialog(tr_("Image files"), QLatin1String(ImageMask), fileName)) {
        // A file that is not a readable picture leaves the texture without an image.
        images_[size_t(row)] = ReadImageFileBounded(fileName);
        if (nameEdit_->text().isEmpty())
            nameEdit_->setText(QFileInfo(fileName).completeBaseName());  // renames the row too
    }
    showSelected();
    // Keeps the current row's text equal to the edit's text after the image change.
    nameEdited(nameEdit_->text());
}

int TextureDlg::GetRowCount() const
{
    return textureDrop_->count();
}

QString TextureDlg::GetRowName(int row) const
{
    return textureDrop_->itemText(row);
}

int TextureDlg::GetSelectedRow() const
{
    return textureDrop_->currentIndex();
}

void TextureDlg::ShowRow(int row)
{
    // Changing the index shows the row through the change handler, but that handler does not fire
    // when the row is already current, so showSelected is called here as well.
    textureDrop_->setCurrentIndex(row);  // shows it through the change handler
    showSelected();
}

bool TextureDlg::RowEquals(int row, const VexlorDbObject& stored) const
{
    const auto* texture = dynamic_cast<const VexlorTexture*>(&stored);
    // The row is compared by building a temporary texture from its name and image.
    return texture && texture->IsEqual(VexlorTexture(GetRowName(row), images_[size_t(row)]));
}

void TextureDlg::WriteRow(int row, VexlorDbObject& object) const
{
    if (auto* texture = dynamic_cast<VexlorTexture*>(&object))
        texture->Assign(VexlorTexture(GetRowName(row), images_[size_t(row)]));
}

std::unique_ptr<VexlorDbObject> TextureDlg::NewRowObject(int row) const
{
    return std::make_unique<VexlorTexture>(GetRowName(row), images_[size_t(row)]);
}
