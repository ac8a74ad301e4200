#pragma once
// The layer dialog: every layer of a drawing in one table, one row per layer and
// one typed cell per attribute. Double-clicking a Cur cell makes that row the
// current layer, double-clicking On or Lock flips it, the colour cell opens the
// colour chooser and the other cells edit in place. The material cell's last entry
// opens the material dialog nested in this one. OK writes back the rows that
// changed (see TableEditor) and makes the marked row's layer current.
#include <QString>

#include "app/TableCells.h"
#include "app/TableEditor.h"

class QPushButton;
class QTableWidget;
class VexlorLayer;

class LayerDlg : public TableEditor {
public:
    enum Column { CurColumn, OnColumn, LockColumn, NameColumn, ColorColumn, LineTypeColumn, LineWeightColumn,
                  TransparencyColumn, MaterialColumn, PrintColumn, ColumnCount };
    static constexpr int LayoutWidth = 628;
    static constexpr int LayoutHeight = 244;

    LayerDlg(const TableTarget& target, const QString& initialName, QWidget* parent = nullptr);

    QTableWidget* Table() const { return table_; }
    // The layer a row describes (its base fields empty).
    VexlorLayer RowLayer(int row) const;
    bool IsCurrentRow(int row) const;

protected:
    int GetRowCount() const override;
    QString GetRowName(int row) const override;
    int GetSelectedRow() const override;
    void ShowRow(int row) override;
    bool RowEquals(int row, const VexlorDbObject& stored) const override;
    void WriteRow(int row, VexlorDbObject& object) const override;
    std::unique_ptr<VexlorDbObject> NewRowObject(int row) const override;
    void RowsWritten(const std::vector<int>& rowIds) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fill();
    // Appends a row; a null layer gives every cell its empty state.
    void addRow(const VexlorLayer* layer, bool current);
    void newLayer();
    void doubleClicked(int row, int column);
    void setCurrentRow(int row);
    std::vector<Choice> lineTypeChoices() const;
    std::vector<Choice> materialChoices() const;
    // Each material cell's text again from its material's name.
    void refreshMaterialTexts();
    int firstLineType() const;
    QString choiceText(const std::vector<Choice>& choices, int key) const;

    QTableWidget* table_ = nullptr;
    QPushButton* newBtn_ = nullptr;
};
