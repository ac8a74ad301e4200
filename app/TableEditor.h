#pragma once
// The common ground of the dialogs that edit one table of a drawing (textures,
// materials, layers). The dialog works inside one transaction opened when it is
// built: rows are working copies, OK validates them and writes back only what
// changed, and destruction commits (or rolls back after Cancel or the close box).
// Objects are never deleted here.
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "app/TableTarget.h"
#include "app/VexlorDialog.h"
#include "database/VexlorDatabase.h"
#include "database/VexlorTransaction.h"

class VexlorDbObject;

class TableEditor : public VexlorDialog {
public:
    // Opens the dialog's transaction, nested in any transaction open on the database
    // (that of a table editor which opened this one).
    TableEditor(VexlorDatabase& database, TableKind kind, QWidget* parent = nullptr);
    // The same on the target's database, with its status-bar hooks.
    TableEditor(const TableTarget& target, TableKind kind, QWidget* parent = nullptr);
    ~TableEditor() override;

    VexlorTransaction* GetTransaction() const { return transaction_.get(); }
    TableKind GetKind() const { return kind_; }
    bool IsCancelled() const { return cancelled_; }
    // The table's names as first listed, sorted, one per row in row order.
    std::vector<QString> GetListedNames() const;

    // Shown in the drawing's status bar while the commit redisplays what changed.
    std::function<void(const QString&)> WhenBeginProgress;
    std::function<void()> WhenEndProgress;
    // The database and status-bar hooks, for a dialog this one opens.
    TableTarget GetTarget() const;

    // OK: validate; on success write back and end with the selected row's object
    // id (-1 when no row is selected).
    void accept() override;
    // Cancel and the close box: end with -1; destruction rolls back.
    void reject() override;

    struct Problem {
        int row = -1;  // -1: every row passes
        QString message;
    };
    // The first problem in row order: an empty name, or a name repeated (ignoring
    // case) by a later row, reported on that later row.
    Problem Validate() const;

    // The messages for this table's kind of object.
    static QString EmptyNameMessage(TableKind kind);
    static QString DuplicateNameMessage(TableKind kind);

protected:
    struct ListedObject {
        QString name;
        int id = -1;
    };
    // The table's objects as the dialog's transaction sees them, sorted by name,
    // recorded as the listed names. Ids are taken now, so write-back never depends
    // on names that earlier rows may have changed.
    const std::vector<ListedObject>& ListObjects();
    const std::vector<ListedObject>& GetListed() const { return listed_; }

    // The rows, held by the concrete dialog.
    virtual int GetRowCount() const = 0;
    virtual QString GetRowName(int row) const = 0;
    virtual int GetSelectedRow() const = 0;  // -1: none
    virtual void ShowRow(int row) = 0;        // select it and scroll it into view
    virtual bool RowEquals(int row, const VexlorDbObject& stored) const = 0;
    virtual void WriteRow(int row, VexlorDbObject& object) const = 0;
    virtual std::unique_ptr<VexlorDbObject> NewRowObject(int row) const = 0;
    // After write-back, with the object id of every row (-1 where none).
    virtual void RowsWritten(const std::vector<int>& rowIds) {}

    // Shows the message in an exclamation box over the dialog.
    virtual void ShowProblem(const QString& message);

private:
    std::vector<int> writeBack();

    VexlorDatabase* database_;
    TableKind kind_;
    TransactionGuard transaction_;
    bool cancelled_ = false;
    std::vector<ListedObject> listed_;
};
