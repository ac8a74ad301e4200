#pragma once
// The layer list of the Layers toolbar: one row per layer with its On and
// Locked icons, a colour swatch and the name. Clicking an icon toggles that flag
// and keeps the list open; clicking the name chooses the layer.
#include <functional>
#include <vector>

#include <QComboBox>
#include <QMetaType>
#include <QStyledItemDelegate>

#include "support/Color.h"

class VexlorDatabase;

struct LayerData {
    bool on = true;
    bool locked = false;
    Color colour;
    QString name;
};
Q_DECLARE_METATYPE(LayerData)

// Paints one row: On icon, lock icon, colour swatch, name.
void PaintLayerRow(QPainter& painter, const QRect& r, const QVariant& value);

class LayersDrop : public QComboBox {
    Q_OBJECT
public:
    explicit LayersDrop(QWidget* parent = nullptr);

    std::function<void(const QString&)> WhenSelect;
    std::function<void(const QString& name, bool on, bool locked)> WhenToggle;
    // The list closed, after a choice or without one (Esc, a click elsewhere).
    std::function<void()> WhenClosed;

    void hidePopup() override;

    // Refills the rows from the drawing's layers, sorted byte-wise (case-sensitive).
    // Safe from any thread: the widget is touched on the GUI thread.
    void SetLayers(VexlorDatabase& db);
    void SetRows(std::vector<LayerData> rows);
    // Shows the row of that layer, or no row when there is none.
    void SetCurrent(const QString& name);
    QString CurrentName() const;
    LayerData RowData(int row) const;

    // The zone of a click x pixels from the control's left edge.
    enum class Zone { On, Lock, Name };
    static Zone ZoneAt(int x) { return x <= 23 ? Zone::On : (x <= 47 ? Zone::Lock : Zone::Name); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onActivated(int row);
};

// Removes every child widget of `host` and puts `child` in, filling it.
void ReplaceChildren(QWidget* host, QWidget* child);
