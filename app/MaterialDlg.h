#pragma once
// The material dialog: every material of a drawing, one shown at a time, chosen
// from a drop list: its shading parameters (four colour components, each with an
// activity, a coefficient and a colour; transparency, shininess and reflection),
// its texture and how the texture is laid on, with a shaded sample. The texture
// button opens the texture dialog nested in this one. OK writes back what changed
// (see TableEditor) and ends with the shown material's id.
#include <array>
#include <vector>

#include <QString>

#include "app/TableEditor.h"
#include "database/VexlorMaterial.h"

class ColorButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

class MaterialDlg : public TableEditor {
public:
    static constexpr int LayoutWidth = 556;
    static constexpr int LayoutHeight = 388;
    static constexpr int PreviewSize = 120;

    MaterialDlg(const TableTarget& target, const QString& initialName, QWidget* parent = nullptr);

    // The row's values as they will be written (its name included).
    VexlorMaterial RowMaterial(int row) const;

protected:
    int GetRowCount() const override;
    QString GetRowName(int row) const override;
    int GetSelectedRow() const override;
    void ShowRow(int row) override;
    bool RowEquals(int row, const VexlorDbObject& stored) const override;
    void WriteRow(int row, VexlorDbObject& object) const override;
    std::unique_ptr<VexlorDbObject> NewRowObject(int row) const override;

private:
    // One colour component's controls and the row fields they edit.
    struct Component {
        QCheckBox* active = nullptr;
        QDoubleSpinBox* coefficient = nullptr;
        ColorButton* color = nullptr;
        bool VexlorMaterial::*activity = nullptr;
        double VexlorMaterial::*coefficientField = nullptr;
        Color VexlorMaterial::*colorField = nullptr;
    };

    void build();
    void fill(QString initialName);
    void loadControls();
    // Runs a change of the shown row's working copy, then refreshes the enabling and the sample.
    void store(const std::function<void(VexlorMaterial&)>& change);
    void updateEnabling();
    void showTexture();
    void updatePreview();
    void pickTexture();
    void clearTexture();
    void newMaterial();
    QImage textureImage(int textureId) const;

    QComboBox* materialDrop_ = nullptr;
    QButtonGroup* physicalSwitch_ = nullptr;
    std::array<Component, 4> components_;
    QDoubleSpinBox* transparencyCoeff_ = nullptr;
    QDoubleSpinBox* shininessCoeff_ = nullptr;
    QDoubleSpinBox* reflectionCoeff_ = nullptr;
    QPushButton* textureBtn_ = nullptr;
    QButtonGroup* textureMap_ = nullptr;
    QCheckBox* textureKeepAspect_ = nullptr;
    QCheckBox* textureModulate_ = nullptr;
    QDoubleSpinBox* textureScale_ = nullptr;
    QDoubleSpinBox* textureRatio_ = nullptr;
    QPushButton* textureClearBtn_ = nullptr;
    QLabel* previewImage_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    std::vector<QWidget*> switchButtons_;  // the physical and mapping switches' buttons
    std::vector<VexlorMaterial> rows_;     // the working copies; names live in the drop list
};
