#pragma once
// A copy-on-write unit of work over a drawing. It hands out private copies of
// the objects it reads or changes, takes new objects and records erasures; on
// commit it merges into the enclosing transaction or, at the top level, swaps
// its versions into the store as one undo step.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QString>
#include <QVariant>

#include "database/VexlorDatabase.h"

class VexlorDocSettings;
class VexlorLayer;

class VexlorTransaction {
public:
    VexlorTransaction(VexlorDatabase& db, VexlorTransaction* parent, int firstLocalId);
    ~VexlorTransaction();
    VexlorTransaction(const VexlorTransaction&) = delete;
    VexlorTransaction& operator=(const VexlorTransaction&) = delete;

    VexlorDatabase& GetDatabase() const { return *db_; }
    uint64_t GetSerial() const { return serial_; }
    VexlorTransaction* GetParent() const { return parent_; }
    bool IsClosed() const { return closed_; }

    // The version this transaction sees, without copying; null when none.
    VexlorDbObject* Peek(int id) const;
    VexlorDbObject* PeekOuter(int id) const;
    // A private copy for reading (never written back).
    VexlorDbObject* GetRead(int id);
    // A private copy whose changes the commit keeps. GetWrite, Erase and Add
    // fail (null, false, -1) unless this is the innermost open transaction.
    VexlorDbObject* GetWrite(int id);
    bool Erase(int id);
    // Takes a new object; returns its id, or -1 (and the object is dropped).
    // When the drawing has no handle left, the whole chain can no longer commit.
    int Add(std::unique_ptr<VexlorDbObject> object);
    template <class T>
    T* GetWriteAs(int id) { return dynamic_cast<T*>(GetWrite(id)); }
    template <class T>
    T* GetReadAs(int id) { return dynamic_cast<T*>(GetRead(id)); }

    // Both end and destroy this transaction: drop the pointer afterwards.
    // False (and nothing happens) unless this is the innermost open transaction,
    // or for a commit after an Add found no handle left.
    bool Commit();
    bool Abort();

    void MarkChanged(const VexlorDbObject& object, int id);

    // Name look-ups as the drawing looks through this transaction chain; -1 when absent.
    int FindLayer(const QString& name) const { return find(TableKind::Layer, name); }
    int FindLinetype(const QString& name) const { return find(TableKind::Linetype, name); }
    int FindTexture(const QString& name) const { return find(TableKind::Texture, name); }
    int FindMaterial(const QString& name) const { return find(TableKind::Material, name); }
    const std::vector<QString>& GetLayerNames() { return table(TableKind::Layer).names; }
    const std::vector<QString>& GetLinetypeNames() { return table(TableKind::Linetype).names; }
    const std::vector<QString>& GetTextureNames() { return table(TableKind::Texture).names; }
    const std::vector<QString>& GetMaterialNames() { return table(TableKind::Material).names; }
    const NameMap& GetLayerMap() { return table(TableKind::Layer).map; }
    const NameMap& GetLinetypeMap() { return table(TableKind::Linetype).map; }
    const NameMap& GetTextureMap() { return table(TableKind::Texture).map; }
    const NameMap& GetMaterialMap() { return table(TableKind::Material).map; }
    const NameTable& table(TableKind kind);

    // The current layer and the settings object.
    int GetCurrentLayer();
    VexlorTransaction& SetCurrentLayer(int id);
    VexlorTransaction& SetCurrentLayerByName(const QString& name);
    VexlorLayer* GetCurrentLayerForWrite();
    VexlorLayer* GetLayer(const QString& name);
    VexlorTransaction& SetLayerOn(const QString& name, bool on);
    VexlorTransaction& SetLayerLocked(const QString& name, bool locked);
    VexlorDbObject* GetTexture(const QString& name) const;
    VexlorDbObject* GetMaterial(const QString& name) const;
    QVariant GetStoredValue(const QString& key);  // invalid (Null) when absent
    VexlorTransaction& SetStoredValue(const QString& key, const QVariant& value);

    const IdSet& GetDisplayIds() const { return displayIds_; }

private:
    friend class VexlorDatabase;
    bool isInnermost() const;
    TransactionEntry* entry(int id);
    const TransactionEntry* entry(int id) const;
    TransactionEntry& addEntry(int state, int id, std::unique_ptr<VexlorDbObject> object);
    int find(TableKind kind, const QString& name) const;
    void mergeInto(VexlorTransaction& parent);
    void commitTopLevel();
    int settingsId() const { return db_->GetSettingsId(); }

    VexlorDatabase* db_;
    uint64_t serial_;
    int nextLocalId_;
    VexlorTransaction* parent_;
    std::vector<TransactionEntry> entries_;  // in the order first touched
    std::unordered_map<int, size_t> index_;  // id -> position in entries_
    bool closed_ = false;
    bool handlesExhausted_ = false;
    IdSet displayIds_;
    std::array<IdSet, TableKindCount> changedIds_;
    bool settingsChanged_ = false;
    std::array<NameTable, TableKindCount> overlays_;  // `changed` doubles as "built"
    std::array<bool, TableKindCount> overlayBuilt_{};
};

// Aborts the transaction when the scope ends and it is still open.
// Safe even when someone else already ended the transaction.
class TransactionGuard {
public:
    explicit TransactionGuard(VexlorTransaction* t)
        : t_(t), db_(t ? &t->GetDatabase() : nullptr), serial_(t ? t->GetSerial() : 0)
    {
    }
    ~TransactionGuard() { Abort(); }
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    VexlorTransaction* operator->() const { return t_; }
    VexlorTransaction* get() const { return t_; }
    explicit operator bool() const { return t_ != nullptr; }
    bool Commit()
    {
        VexlorTransaction* t = release();
        return t && t->Commit();
    }
    bool Abort()
    {
        VexlorTransaction* t = release();
        return t && t->Abort();
    }

private:
    VexlorTransaction* release()
    {
        VexlorTransaction* t = t_ && db_->FindOpenTransaction(serial_) == t_ ? t_ : nullptr;
        t_ = nullptr;
        return t;
    }
    VexlorTransaction* t_;
    VexlorDatabase* db_;
    uint64_t serial_;
};
