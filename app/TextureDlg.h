#pragma once
// The texture dialog: every texture of a drawing, one shown at a time with its
// image, chosen from a drop list. "Load image" reads a picture file into the shown
// texture (naming an unnamed one after the file), "Add texture" appends an empty
// one. OK writes back what changed (see TableEditor) and ends with the shown
// texture's id.
#include <vector>

#include <QImage>
#include <QSize>
#include <QString>

#include "app/TableEditor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TextureDlg : public TableEditor {
public:
    static constexpr int LayoutWidth = 344;
    static constexpr int LayoutHeight = 336;
    // "Image files" with these patterns, for the file selector.
    static constexpr const char* ImageMask = "*.jpg;*.png;*.bmp;*.gif;";
    // The picture is shown scaled to fit this size.
    static constexpr QSize ImageRoom{300, 180};

    TextureDlg(const TableTarget& target, const QString& initialName, QWidget* parent = nullptr);

    const QImage& RowImage(int row) const { return images_[size_t(row)]; }

protected:
    int GetRowCount() const override;
    QString GetRowName(int row) const override;
    int GetSelectedRow() const override;
    void ShowRow(int row) override;
    bool RowEquals(int row, const VexlorDbObject& stored) const override;
    void WriteRow(int row, VexlorDbObject& object) const override;
    std::unique_ptr<VexlorDbObject> NewRowObject(int row) const override;

private:
    void fill(QString initialName);
    void showSelected();
    void nameEdited(const QString& text);
    void addTexture();
    void loadImage();
    void updateEnabling();

    QComboBox* textureDrop_ = nullptr;
    QLabel* textureImage_ = nullptr;
    QPushButton* loadBtn_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    std::vector<QImage> images_;  // one per row, in row order
};
