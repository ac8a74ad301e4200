/*
 * Builds the layer dialog on top of TableEditor. The constructor lays out the table and buttons,
 * installs one delegate per typed column and sizes the columns, then fill() loads one row per
 * listed layer. Each cell keeps its value under ValueRole, and list-backed cells also show the
 * matching choice's text. Double-clicks change the toggle and colour cells, while the other
 * editable cells edit through their delegates. The overridden TableEditor hooks compare, write and
 * create objects through RowLayer. RowsWritten, given one id per row, then makes the marked row's
 * layer current.
 */
#include "app/LayerDlg.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/ColorButton.h"
#include "app/Dialogs.h"
#include "app/TableCells.h"
#include "app/VexlorDialogsImg.h"
#include "database/VexlorLayer.h"
#include "support/Translate.h"

namespace {

// Translation keys for the header labels, in Column order, so kHeaders[c] labels column c. The
// array size is tied to ColumnCount, so adding a column requires adding a key here.
const char* const kHeaders[LayerDlg::ColumnCount] = {
    "Layer\vCur",   "Layer\vOn",         "Layer\vLock",     "Layer\vName",     "Layer\vColor",
    "Layer\vLineType", "Layer\vLineWeight", "Layer\vTransparency", "Layer\vMaterial", "Layer\vPrint"};

// Upper bound of the line weight editor; the lower bound is 0.
constexpr double kMaxLineWeight = 10.0;

// Makes a cell whose value lives under ValueRole rather than in its text. Only the name, line
// type, line weight, transparency and material cells are made editable. The Cur, On, Lock, Color
// and Print cells change only through doubleClicked or their delegates.
QTableWidgetItem* valueItem(const QVariant& value, bool editable)
{
    auto* item = new QTableWidgetItem;
    item->setData(ValueRole, value);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

}  // namespace

LayerDlg::LayerDlg(const TableTarget& target, const QString&, QWidget* parent)
    : TableEditor(target, TableKind::Layer, parent)
{
    setWindowTitle(tr_("Layers"));
    setObjectName(QStringLiteral("LayerDlg"));

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setObjectName(QStringLiteral("layersArray"));
    newBtn_ = new QPushButton(tr_("New layer"), this);
    newBtn_->setObjectName(QStringLiteral("newBtn"));
    auto* okBtn = new QPushButton(tr_("Ok"), this);
    okBtn->setObjectName(QStringLiteral("okBtn"));
    auto* cancelBtn = new QPushButton(tr_("Cancel"), this);
    cancelBtn->setObjectName(QStringLiteral("cancelBtn"));
    // Only Ok is the default button, and no button becomes default on focus. Enter outside an
    // editor therefore always means Ok, never New layer or Cancel.
    okBtn->setAutoDefault(false);
    okBtn->setDefault(true);
    cancelBtn->setAutoDefault(false);
    newBtn_->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(newBtn_);
    buttons->addStretch(1);
    buttons->addWidget(okBtn);
    buttons->addWidget(cancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // Two thirds of the screen's width and half its height, at least the layout's size, centred.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    // For a 1920x1080 available area this gives max(628, 1280) by max(244, 540), which is 1280 by
    // 540. The 1024x768 fallback gives 682 by 384.
    resize(std::max(LayoutWidth, screen.width() * 2 / 3), std::max(LayoutHeight, screen.height() / 2));
    // Moves the window so that its centre lies on the screen's centre.
    move(screen.center() - rect().center());

    // The table: typed cells, rows a little taller than the toggle images.
    QStringList headers;
    for (const char* key : kHeaders)
        headers << tr_(key);
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Rows must fit both the toggle images and a line of text. For example, a 16-pixel image and a
    // 14-pixel font give max(20, 22), which is 22.
    const int rowHeight = std::max(VexlorDialogsImg::Get(VexlorDialogsImg::LayerOn).height() + 4,
                                   fontMetrics().height() + 8);
    table_->verticalHeader()->setDefaultSectionSize(rowHeight);
    table_->verticalHeader()->setMinimumSectionSize(rowHeight);

    auto img = [](int i) { return VexlorDialogsImg::Get(i); };
    // Each toggle column draws one of two images, picked by the cell's boolean ValueRole.
    table_->setItemDelegateForColumn(CurColumn, new ToggleImageDelegate(img(VexlorDialogsImg::LayerCurrent),
                                                                         img(VexlorDialogsImg::LayerNotCurrent), this));
    table_->setItemDelegateForColumn(OnColumn, new ToggleImageDelegate(img(VexlorDialogsImg::LayerOn),
                                                                        img(VexlorDialogsImg::LayerOff), this));
    table_->setItemDelegateForColumn(LockColumn, new ToggleImageDelegate(img(VexlorDialogsImg::LayerLocked),
                                                                          img(VexlorDialogsImg::LayerUnlocked), this));
    table_->setItemDelegateForColumn(ColorColumn, new ColorSwatchDelegate(this));
    // The choices are fetched through a lambda each time an editor opens, so they reflect the
    // transaction's current line types.
    table_->setItemDelegateForColumn(LineTypeColumn, new ChoiceDelegate([this] { return lineTypeChoices(); }, this));
    table_->setItemDelegateForColumn(LineWeightColumn, new NumberDelegate(0.0, kMaxLineWeight, true, this));
    // Transparency is edited as a fraction from 0 to 1.
    table_->setItemDelegateForColumn(TransparencyColumn, new NumberDelegate(0.0, 1.0, false, this));
    auto* materials = new ChoiceDelegate([this] { return materialChoices(); }, this);
    // An extra list entry opens the material dialog nested in this one. The lambda's result
    // becomes the cell's new key, and std::nullopt leaves the cell unchanged.
    materials->SetExtraEntry(tr_("Material editor...."), [this](int current) -> std::optional<int> {
        // A negative id from the material dialog means nothing was chosen.
        const int id = MaterialDialog(GetTarget(), choiceText(materialChoices(), current));
        refreshMaterialTexts();  // the editor may have renamed materials other rows show
        return id >= 0 ? std::optional<int>(id) : std::nullopt;
    });
    table_->setItemDelegateForColumn(MaterialColumn, materials);
    table_->setItemDelegateForColumn(PrintColumn, new HiddenValueDelegate(this));

    // Column widths: the toggles, Color and Print share one width (the widest of
    // their headers plus a "W"), the numbers fit their headers, and Name, LineType
    // and Material share what remains.
    QHeaderView* header = table_->horizontalHeader();
    const QFontMetrics metrics(header->font());
    // The width of one "W" is added as padding to every fixed column.
    const int w = metrics.horizontalAdvance(QLatin1Char('W'));
    // The widest header among the five narrow columns sets their shared width.
    int narrow = 0;
    for (int c : {CurColumn, OnColumn, LockColumn, ColorColumn, PrintColumn})
        narrow = std::max(narrow, metrics.horizontalAdvance(headers[c]));
    for (int c = 0; c < ColumnCount; ++c) {
        if (c == NameColumn || c == LineTypeColumn || c == MaterialColumn) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        // The remaining columns have fixed widths: narrow + W + 12 for the toggles, Color and
        // Print, and the number columns' own header width + W + 12.
        header->setSectionResizeMode(c, QHeaderView::Fixed);
        const bool number = c == LineWeightColumn || c == TransparencyColumn;
        // Room for the header's sort and frame margins too.
        table_->setColumnWidth(c, (number ? metrics.horizontalAdvance(headers[c]) : narrow) + w + 12);
    }

    // Double-clicks are routed to doubleClicked, which handles the Cur, On, Lock and Color cells.
    connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) { doubleClicked(row, column); });
    connect(newBtn_, &QPushButton::clicked, this, [this] { newLayer(); });
    connect(okBtn, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancelBtn, &QPushButton::clicked, this, [this] { reject(); });

    // Rows are loaded only after the delegates and columns exist.
    fill();
}

// ---------------------------------------------------------------- rows

std::vector<Choice> LayerDlg::lineTypeChoices() const
{
    // Each entry pairs a line type's id with its name, in the order the transaction lists the
    // names.
    std::vector<Choice> choices;
    if (VexlorTransaction* t = GetTransaction())
        for (const QString& name : t->GetLinetypeNames())
            choices.push_back({t->FindLinetype(name), name});
    // The fallback entry keeps the list non-empty, so the front() calls in addRow and
    // firstLineType have an element to read.
    if (choices.empty())
        choices.push_back({-1, QString()});
    return choices;
}

std::vector<Choice> LayerDlg::materialChoices() const
{
    // The first entry, key -1 with empty text, is "no material". It is always present, so a cell
    // holding -1 shows empty text.
    std::vector<Choice> choices{{-1, QString()}};
    if (VexlorTransaction* t = GetTransaction())
        for (const QString& name : t->GetMaterialNames())
            choices.push_back({t->FindMaterial(name), name});
    return choices;
}

void LayerDlg::refreshMaterialTexts()
{
    // Rebuilt after the material editor closes, because that editor may have renamed or added
    // materials.
    const std::vector<Choice> materials = materialChoices();
    for (int row = 0; row < table_->rowCount(); ++row)
        if (QTableWidgetItem* cell = table_->item(row, MaterialColumn))
            cell->setText(choiceText(materials, cell->data(ValueRole).toInt()));
}

// Key of the first line type, or -1 when the transaction has none.
int LayerDlg::firstLineType() const
{
    return lineTypeChoices().front().key;
}

// Linear search by key; the first match wins.
QString LayerDlg::choiceText(const std::vector<Choice>& choices, int key) const
{
    for (const Choice& c : choices)
        if (c.key == key)
            return c.text;
    // A key not in the list gets empty text, while the cell keeps the key itself.
    return QString();
}

void LayerDlg::fill()
{
    // Clears every previous row before reloading.
    table_->setRowCount(0);
    VexlorTransaction* t = GetTransaction();
    QString current;
    if (t)
        if (const VexlorDbObject* layer = t->Peek(t->GetCurrentLayer()))
            current = layer->GetName();
    // The current layer is matched by name, so the row whose layer has the current layer's name is
    // marked Cur. Listed objects that are not layers get no row.
    for (const ListedObject& listed : ListObjects()) {
        const auto* layer = dynamic_cast<const VexlorLayer*>(t->Peek(listed.id));
        if (layer)
            addRow(layer, layer->Name == current);
    }
    // Leaves no cell current and nothing selected, so GetSelectedRow returns -1 until the user
    // picks a row.
    table_->setCurrentCell(-1, -1);
    table_->clearSelection();
}

void LayerDlg::addRow(const VexlorLayer* layer, bool current)
{
    // With a null layer, the default-constructed layer supplies the On, Locked, Name, LineWeight,
    // Transparency and Print defaults.
    const VexlorLayer empty;
    const VexlorLayer& l = layer ? *layer : empty;
    const int row = table_->rowCount();
    table_->insertRow(row);

    // A layer's cells hold its stored values, also those their lists do not offer
    // (no line type, a Null colour): shown empty, they are written back unchanged,
    // so OK without an edit changes nothing. A new row starts with the first line
    // type, white and no material.
    const std::vector<Choice> lineTypes = lineTypeChoices();
    const std::vector<Choice> materials = materialChoices();
    // New rows use the first offered line type, which is -1 when the transaction lists none.
    const int lineType = layer ? l.GetLinetype() : lineTypes.front().key;
    const int material = layer ? l.GetMaterial() : -1;
    const Color colour = layer ? l.LayerColor : Color::White();

    // The Cur flag comes from the caller and is not part of the layer; RowLayer never reads it.
    table_->setItem(row, CurColumn, valueItem(current, false));
    table_->setItem(row, OnColumn, valueItem(l.On, false));
    table_->setItem(row, LockColumn, valueItem(l.Locked, false));
    // The name is stored as the cell's text only; RowLayer and GetRowName read the text.
    QTableWidgetItem* name = valueItem(QVariant(), true);
    name->setText(l.Name);
    table_->setItem(row, NameColumn, name);
    table_->setItem(row, ColorColumn, valueItem(ToQColor(colour), false));
    QTableWidgetItem* type = valueItem(lineType, true);
    type->setText(choiceText(lineTypes, lineType));
    table_->setItem(row, LineTypeColumn, type);
    // An unset line weight is stored as an invalid QVariant with empty text. RowLayer turns that
    // back into std::nullopt.
    QTableWidgetItem* weight = valueItem(l.LineWeight ? QVariant(*l.LineWeight) : QVariant(), true);
    weight->setText(l.LineWeight ? NumberText(*l.LineWeight) : QString());
    table_->setItem(row, LineWeightColumn, weight);
    QTableWidgetItem* transparency = valueItem(l.Transparency, true);
    transparency->setText(NumberText(l.Transparency));
    table_->setItem(row, TransparencyColumn, transparency);
    QTableWidgetItem* mat = valueItem(material, true);
    mat->setText(choiceText(materials, material));
    table_->setItem(row, MaterialColumn, mat);
    // A new row's Print has no value, which reads as false.
    table_->setItem(row, PrintColumn, valueItem(layer ? QVariant(l.Print) : QVariant(), false));
}

// Appends an empty row and puts the cursor on its name cell for typing. The row has an empty name
// until the user enters one.
void LayerDlg::newLayer()
{
    addRow(nullptr, false);
    const int row = table_->rowCount() - 1;
    // Makes the new row the current row, so GetSelectedRow returns it.
    table_->setCurrentCell(row, NameColumn);
    table_->scrollToItem(table_->item(row, NameColumn));
    table_->setFocus();
}

// Reads the Cur cell's boolean. The row must exist and have a Cur cell.
bool LayerDlg::IsCurrentRow(int row) const
{
    return table_->item(row, CurColumn)->data(ValueRole).toBool();
}

void LayerDlg::setCurrentRow(int row)
{
    // Marks exactly the given row and clears the mark on every other row. An out-of-range row
    // leaves none marked.
    for (int r = 0; r < table_->rowCount(); ++r)
        table_->item(r, CurColumn)->setData(ValueRole, r == row);
}

void LayerDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter in a cell being edited ends that edit (the cell's editor has taken it
    // already) and leaves the dialog open; elsewhere it presses Ok.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const QWidget* focus = focusWidget();
    // An open cell editor is a descendant of the table but not the table itself. The check catches
    // Enter there and stops it from reaching the dialog's default button.
    if (enter && focus && focus != table_ && table_->isAncestorOf(focus)) {
        event->accept();
        return;
    }
    TableEditor::keyPressEvent(event);
}

void LayerDlg::doubleClicked(int row, int column)
{
    // Clicks outside the rows, such as on the header area, are ignored.
    if (row < 0 || row >= table_->rowCount())
        return;
    QTableWidgetItem* item = table_->item(row, column);
    switch (column) {
    case CurColumn:
        setCurrentRow(row);  // a double-clicked row always ends up current
        break;
    case OnColumn:
    case LockColumn:
        // On and Lock flip on each double-click; two double-clicks restore the value.
        item->setData(ValueRole, !item->data(ValueRole).toBool());
        break;
    case ColorColumn: {
        const Color chosen = ChooseColor(this, FromQColor(item->data(ValueRole).value<QColor>()));
        // A Null result from the chooser leaves the cell's colour unchanged.
        if (!chosen.IsNull())
            item->setData(ValueRole, ToQColor(chosen));
        break;
    }
    default:
        break;  // the other cells edit in place
    }
}

// Rebuilds a layer from a row's cells only. The Cur mark is not stored in the layer; it is applied
// later by RowsWritten.
VexlorLayer LayerDlg::RowLayer(int row) const
{
    auto value = [&](int column) { return table_->item(row, column)->data(ValueRole); };
    VexlorLayer layer;
    layer.On = value(OnColumn).toBool();
    layer.Locked = value(LockColumn).toBool();
    layer.Name = table_->item(row, NameColumn)->text();
    layer.LayerColor = FromQColor(value(ColorColumn).value<QColor>());
    layer.SetLinetype(value(LineTypeColumn).toInt());
    const QVariant weight = value(LineWeightColumn);
    // An invalid weight value, as in a new row or an unset weight, gives no line weight rather
    // than 0.
    layer.LineWeight = weight.isValid() ? std::optional<double>(weight.toDouble()) : std::nullopt;
    layer.Transparency = value(TransparencyColumn).toDouble();
    layer.SetMaterial(value(MaterialColumn).toInt());
    layer.Print = value(PrintColumn).toBool();
    return layer;
}

int LayerDlg::GetRowCount() const
{
    return table_->rowCount();
}

QString LayerDlg::GetRowName(int row) const
{
    return table_->item(row, NameColumn)->text();
}

int LayerDlg::GetSelectedRow() const
{
    return table_->currentRow();
}

void LayerDlg::ShowRow(int row)
{
    table_->setCurrentCell(row, NameColumn);
    table_->scrollToItem(table_->item(row, NameColumn));
}

// Returns false when the stored object is not a layer, so such a row counts as changed.
bool LayerDlg::RowEquals(int row, const VexlorDbObject& stored) const
{
    const auto* layer = dynamic_cast<const VexlorLayer*>(&stored);
    return layer && layer->IsEqual(RowLayer(row));
}

void LayerDlg::WriteRow(int row, VexlorDbObject& object) const
{
    // Objects that are not layers are left untouched.
    if (auto* layer = dynamic_cast<VexlorLayer*>(&object))
        layer->Assign(RowLayer(row));
}

std::unique_ptr<VexlorDbObject> LayerDlg::NewRowObject(int row) const
{
    auto layer = std::make_unique<VexlorLayer>();
    layer->Assign(RowLayer(row));
    return layer;
}

// rowIds[i] is taken as the id of the object written for row i. If no row is marked, current stays
// -1 and is passed on.
void LayerDlg::RowsWritten(const std::vector<int>& rowIds)
{
    int current = -1;
    for (size_t row = 0; row < rowIds.size(); ++row)
        if (IsCurrentRow(int(row)))
            current = rowIds[row];  // the last marked row wins
    // The current layer is set only when it differs from the marked row's id.
    if (VexlorTransaction* t = GetTransaction())
        if (t->GetCurrentLayer() != current)
            t->SetCurrentLayer(current);
}
