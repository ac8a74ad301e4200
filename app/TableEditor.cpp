/*
 * Implements the table dialog base. The constructor opens the transaction, ListObjects snapshots
 * the table's names and ids sorted by name, and accept validates before writeBack copies changed
 * rows onto their objects and adds new rows. The destructor then commits or aborts. Row i below
 * the snapshot's size is taken as listed object i, so concrete dialogs must keep their rows in
 * ListObjects order and append new rows after them.
 */
#include "app/TableEditor.h"

#include <algorithm>

#include <QMessageBox>

#include "database/VexlorDbObject.h"
#include "support/ModalActivation.h"
#include "support/Translate.h"

TableEditor::TableEditor(VexlorDatabase& database, TableKind kind, QWidget* parent)
    : VexlorDialog(parent), database_(&database), kind_(kind), transaction_(database.StartTransaction())
{
}

TableEditor::TableEditor(const TableTarget& target, TableKind kind, QWidget* parent)
    : TableEditor(*target.database, kind, parent)
{
    WhenBeginProgress = target.beginProgress;
    WhenEndProgress = target.endProgress;
}

TableTarget TableEditor::GetTarget() const
{
    TableTarget target;
    target.database = database_;
    target.beginProgress = WhenBeginProgress;
    target.endProgress = WhenEndProgress;
    return target;
}

TableEditor::~TableEditor()
{
    if (!transaction_)
        return;  // refused its transaction: nothing to end
    if (cancelled_) {
        transaction_.Abort();
        return;
    }
    // The progress hooks wrap only the commit, which is where the drawing redisplays.
    if (WhenBeginProgress)
        WhenBeginProgress(tr_("Updating view...."));
    transaction_.Commit();
    if (WhenEndProgress)
        WhenEndProgress();
}

std::vector<QString> TableEditor::GetListedNames() const
{
    std::vector<QString> names;
    for (const ListedObject& o : listed_)
        names.push_back(o.name);
    return names;
}

const std::vector<TableEditor::ListedObject>& TableEditor::ListObjects()
{
    listed_.clear();
    if (VexlorTransaction* t = transaction_.get()) {
        const NameTable& table = t->table(kind_);
        // The loop is bounded by both the map and the name list, pairing names[i] with map[i].
        for (int i = 0; i < table.map.GetCount() && size_t(i) < table.names.size(); ++i)
            listed_.push_back({table.names[size_t(i)], table.map[i]});
    }
    // A stable sort keeps the table's own order for equal names.
    std::stable_sort(listed_.begin(), listed_.end(),
                     [](const ListedObject& a, const ListedObject& b) { return a.name < b.name; });
    return listed_;
}

QString TableEditor::EmptyNameMessage(TableKind kind)
{
    switch (kind) {
    case TableKind::Texture:
        return tr_("Empty texture name not allowed");
    case TableKind::Material:
        return tr_("Empty material name not allowed");
    case TableKind::Layer:
        return tr_("Empty layer name not allowed");
    case TableKind::Linetype:
        break;
    }
    // Linetype falls through to this return, which also gives a message for any value outside the
    // switch.
    return tr_("Empty linetype name not allowed");
}

QString TableEditor::DuplicateNameMessage(TableKind kind)
{
    switch (kind) {
    case TableKind::Texture:
        return tr_("Duplicate texture name not allowed");
    case TableKind::Material:
        return tr_("Duplicate material name not allowed");
    case TableKind::Layer:
        return tr_("Duplicate layer name not allowed");
    case TableKind::Linetype:
        break;
    }
    return tr_("Duplicate linetype name not allowed");
}

TableEditor::Problem TableEditor::Validate() const
{
    const int rows = GetRowCount();
    std::vector<QString> upper;
    // Names are compared in upper case: "Wood" in row 1 and "WOOD" in row 3 are a duplicate
    // reported on row 3.
    for (int row = 0; row < rows; ++row)
        upper.push_back(GetRowName(row).toUpper());
    for (int row = 0; row < rows; ++row) {
        if (upper[size_t(row)].isEmpty())
            return {row, EmptyNameMessage(kind_)};
        for (int later = row + 1; later < rows; ++later)
            if (upper[size_t(later)] == upper[size_t(row)])
                return {later, DuplicateNameMessage(kind_)};
    }
    return {};
}

void TableEditor::ShowProblem(const QString& message)
{
    QMessageBox box(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    ModalActivation::Exec(box);
}

void TableEditor::accept()
{
    const Problem problem = Validate();
    if (problem.row >= 0) {
        ShowRow(problem.row);
        ShowProblem(problem.message);
        return;
    }
    const std::vector<int> ids = writeBack();
    const int selected = GetSelectedRow();
    // The dialog's result is the selected row's id; a selected new row gives the id that Add
    // returned.
    done(selected >= 0 && size_t(selected) < ids.size() ? ids[size_t(selected)] : -1);
}

void TableEditor::reject()
{
    // Read by the destructor, which then aborts instead of committing.
    cancelled_ = true;
    VexlorDialog::reject();
}

std::vector<int> TableEditor::writeBack()
{
    const int rows = GetRowCount();
    std::vector<int> ids(size_t(std::max(rows, 0)), -1);
    VexlorTransaction* t = transaction_.get();
    if (!t)
        return ids;
    for (int row = 0; row < rows; ++row) {
        if (size_t(row) < listed_.size()) {
            const int id = listed_[size_t(row)].id;
            ids[size_t(row)] = id;
            const VexlorDbObject* stored = t->Peek(id);
            // A missing, erased or unchanged object is skipped, so no write copy is taken for it.
            if (!stored || stored->IsErased() || RowEquals(row, *stored))
                continue;
            if (VexlorDbObject* object = t->GetWrite(id)) {
                WriteRow(row, *object);
                t->MarkChanged(*object, id);  // the name may have changed
            }
        } else if (std::unique_ptr<VexlorDbObject> object = NewRowObject(row)) {
            // A new row whose NewRowObject gives null keeps id -1.
            ids[size_t(row)] = t->Add(std::move(object));
        }
    }
    RowsWritten(ids);
    return ids;
}
