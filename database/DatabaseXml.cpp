// The database's part of the drawing file: the handle counter, the object
// pairs, and the all-or-nothing hand-over of a store read from a file.
#include <Standard_Failure.hxx>

#include <QDebug>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/DbClassRegistry.h"
#include "database/DbXml.h"
#include "database/HandleIndex.h"
#include "database/ObjectPairSource.h"
#include "database/PolyXMLUnknown.h"
#include "database/ShapeReadBatch.h"
#include "database/VexlorDatabase.h"

namespace {

// Writes a kept element back as it came in.
void appendKept(XmlIO& objects, const PolyXMLUnknown& unknown)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(unknown.Xml.constData(), size_t(unknown.Xml.size()), pugi::parse_default,
                         pugi::encoding_utf8) ||
        !doc.document_element())
        throw XmlError("kept element is not XML: " + unknown.Tag.toStdString());
    objects.AppendCopy(doc.document_element());
}

}  // namespace

void VexlorDatabase::Xmlize(XmlIO& io)
{
    if (io.IsStoring()) {
        int next = nextHandle_;
        XmlizeHandle(io, "NextHandle", next);
        XmlIO objects = io.Child("Objects");
        XmlizeObjects(objects);
        return;
    }
    TreeObjectPairs objects(io.Child("Objects").Node(), io.Node().child("NextHandle"), io.Notes());
    Read(objects);
}

void VexlorDatabase::Read(ObjectPairSource& objects)
{
    // The store is swapped only by the writer, and never under an open transaction.
    WriterHold hold(*this);
    if (!hold || HasOpenTransaction())
        throw XmlError("the drawing is being changed");
    // Anything thrown while reading leaves `read` behind and this store as it was.
    VexlorDatabase read;
    read.WhenProgress = WhenProgress;
    read.readStore(objects);
    takeStoreFrom(read);
    ResolveHandles();
    showRead();
}

void VexlorDatabase::TakeDrawingFrom(VexlorDatabase& read)
{
    WriterHold hold(*this);
    if (!hold || HasOpenTransaction())
        throw XmlError("the drawing is being changed");
    takeStoreFrom(read);
    for (const auto& o : objects_)
        o->SetDatabase(this);
    rebuildAllNameMaps();
    showRead();
}

void VexlorDatabase::showRead()
{
    try {
        SyncDisplayAll();
    } catch (const std::exception& e) {
        // The drawing is in; a presentation that cannot be built does not undo that.
        qWarning("Cannot display the drawing read: %s", e.what());
    }
}

void VexlorDatabase::XmlizeObjects(XmlIO& io)
{
    if (io.IsStoring()) {
        const int count = GetCount();
        for (int id = 0; id < count; ++id) {
            if (WhenProgress)
                WhenProgress(id, count);
            VexlorDbObject& o = *objects_[size_t(id)];
            if (o.IsErased())
                continue;
            int handle = o.GetHandle();
            XmlizeHandle(io, "key", handle);
            if (const auto* unknown = dynamic_cast<const PolyXMLUnknown*>(&o)) {
                appendKept(io, *unknown);
                continue;
            }
            const QString name = DbClassRegistry::GetClassName(o);
            if (name == DbClassRegistry::UnknownName())
                throw XmlError("class not registered for the drawing file");  // could never be read back
            XmlIO element = io.Child(name.toUtf8().constData());
            o.Xmlize(element);
        }
        return;
    }
    TreeObjectPairs objects(io.Node(), pugi::xml_node(), io.Notes());
    readObjects(objects);
}

void VexlorDatabase::readObjects(ObjectPairSource& objects)
{
    ClearObjects();
    settingsId_ = -1;
    std::unique_ptr<VexlorDbObject> object;
    int position = 0;
    while (objects.Next(object, position)) {
        if (WhenProgress)
            WhenProgress(position, objects.Total());
        AppendObject(std::move(object));
    }
}

void VexlorDatabase::readStore(ObjectPairSource& objects)
{
    ShapeReadBatch shapes;
    readObjects(objects);
    if (!shapes.Finish())
        throw XmlError("shape that cannot be read");
    const pugi::xml_node next = objects.NextHandle();
    repairHandles(next ? ParseHandleText(next.attribute("value").value()).value_or(0) : 0);
}

// Handles from a file are not trusted: a key that is no number, out of range or
// already taken would make two objects share a handle (references then resolve
// to the wrong one on the next load). Such objects get new handles, and the
// counter ends above every handle in the store. A drawing left with no handle
// to give to the next object it gains is refused.
void VexlorDatabase::repairHandles(int nextHandleRead)
{
    const int count = GetCount();
    int largest = -1;
    for (const auto& o : objects_)
        largest = std::max(largest, o->GetHandle());
    HandleIndex taken(count, largest);
    std::vector<int> rekey;
    for (int id = 0; id < count; ++id) {
        const int h = objects_[size_t(id)]->GetHandle();
        if (h < 0 || !taken.Add(h, id))
            rekey.push_back(id);
    }
    int next = std::max(nextHandleRead, largest + 1);
    if (int64_t(next) + int64_t(rekey.size()) >= kHandleLimit)
        throw XmlError("the drawing has no object handles left");
    for (int id : rekey)
        objects_[size_t(id)]->SetHandle(next++);
    nextHandle_ = next;
}

// Takes over the objects and handle counter of a database read from a file;
// transactions, undo and redo, the display and the callbacks stay.
void VexlorDatabase::takeStoreFrom(VexlorDatabase& read)
{
    if (display_)
        display_->Batch([&] { display_->HideAll(); });
    const auto storeWrite = lockStoreWrite();
    std::swap(objects_, read.objects_);
    nextHandle_ = read.nextHandle_;
    settingsId_ = read.settingsId_;
    for (auto& ids : changedIds_)
        ids.Clear();
}
