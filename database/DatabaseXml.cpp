// The database's part of the drawing file: the handle counter, the object
// pairs, and the all-or-nothing hand-over of a store read from a file.
#include <Standard_Failure.hxx>

#include <QDebug>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "database/DbClassRegistry.h"
#include "database/DbXml.h"
#include "database/HandleIndex.h"
#include "database/PolyXMLUnknown.h"
#include "database/ShapeReadBatch.h"
#include "database/VexlorDatabase.h"

namespace {

// The leading digits of a handle text as a number, or nothing when the text
// starts with no digit. Numbers beyond any handle come back as kHandleLimit.
std::optional<int> parseHandle(const char* text)
{
    if (!text || *text < '0' || *text > '9')
        return std::nullopt;
    long long v = 0;
    for (const char* p = text; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v >= kHandleLimit)
            return kHandleLimit;
    }
    return int(v);
}

// The registered classes of the element names met so far: a drawing has only a
// few, so a short list spares a text conversion and a hash per object. A file
// with many names (all unknown, then) stops adding to the list.
class ClassesByTag {
public:
    ClassesByTag() { seen_.reserve(kMaxSeen); }

    struct Class {
        std::string name;
        QString tag;
        const DbClassRegistry::Creator* creator;
    };

    const Class& Find(const char* name)
    {
        for (const Class& c : seen_)
            if (c.name == name)
                return c;
        Class c{name, QString::fromUtf8(name), nullptr};
        c.creator = DbClassRegistry::FindCreator(c.tag);
        if (seen_.size() < kMaxSeen) {
            seen_.push_back(std::move(c));
            return seen_.back();
        }
        other_ = std::move(c);
        return other_;
    }

private:
    static constexpr size_t kMaxSeen = 64;
    std::vector<Class> seen_;  // reserved: references into it stay valid
    Class other_;
};

struct ByteWriter : pugi::xml_writer {
    QByteArray out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), qsizetype(size)); }
};

QByteArray elementText(pugi::xml_node element)
{
    ByteWriter w;
    element.print(w, "", pugi::format_raw, pugi::encoding_utf8);
    return w.out;
}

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

// Runs `work`, which must not throw, for every index below `count` on all
// cores, in chunks; the calling thread takes part and hands `progress` the
// number of indices done after each of its chunks, and at the end. Up to one
// chunk stays on the calling thread.
void forEachOnAllCores(size_t count, const std::function<void(size_t)>& work,
                       const std::function<void(size_t)>& progress)
{
    constexpr size_t kChunk = 64;
    std::atomic<size_t> next{0}, done{0};
    auto run = [&](bool reports) {
        for (size_t start = next.fetch_add(kChunk); start < count; start = next.fetch_add(kChunk)) {
            const size_t end = std::min(count, start + kChunk);
            for (size_t i = start; i < end; ++i)
                work(i);
            const size_t finished = done.fetch_add(end - start) + (end - start);
            if (reports)
                progress(finished);
        }
    };
    const size_t chunks = (count + kChunk - 1) / kChunk;
    const size_t threads = std::min<size_t>(chunks, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < threads; ++i)
        helpers.emplace_back(run, false);
    std::exception_ptr failure;
    try {
        run(true);
    } catch (...) {
        failure = std::current_exception();  // the helpers finish first
    }
    for (std::thread& t : helpers)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
    progress(count);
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
    // The store is swapped only by the writer, and never under an open transaction.
    WriterHold hold(*this);
    if (!hold || HasOpenTransaction())
        throw XmlError("the drawing is being changed");
    // Anything thrown while reading leaves `read` behind and this store as it was.
    VexlorDatabase read;
    read.WhenProgress = WhenProgress;
    read.readStore(io);
    takeStoreFrom(read);
    ResolveHandles();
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

    ClearObjects();
    settingsId_ = -1;
    const pugi::xml_node objects = io.Node();
    // The pairs of `key` and a class element, in order, up to the first break
    // in them: a stray element or text, a key without its element. A break
    // fails the read (after the objects before it, whose faults come first): a
    // drawing read only in part must never pass for the file.
    struct Entry {
        pugi::xml_node key, element;
        const DbClassRegistry::Creator* creator;
        QString tag;
        std::unique_ptr<VexlorDbObject> object;
        std::exception_ptr failure;
    };
    std::vector<Entry> entries;
    std::string broken;
    ClassesByTag classes;
    int index = 0;
    for (pugi::xml_node key = objects.first_child(); key; index += 2) {
        const pugi::xml_node element = key.next_sibling();
        if (key.type() != pugi::node_element || std::strcmp(key.name(), "key") != 0 || !element ||
            element.type() != pugi::node_element) {
            broken = "the objects break off at child " + std::to_string(index + 1) + " of " +
                     std::to_string(std::distance(objects.begin(), objects.end()));
            break;
        }
        const ClassesByTag::Class& c = classes.Find(element.name());
        entries.push_back({key, element, c.creator, c.tag, nullptr, nullptr});
        key = element.next_sibling();
    }

    // Each object reads only its own element into itself, so the objects are
    // read on all cores; the order of the store and of the faults stays.
    const int total = int(entries.size());
    forEachOnAllCores(entries.size(), [&](size_t i) {
        Entry& e = entries[i];
        try {
            std::unique_ptr<VexlorDbObject> object = e.creator ? (*e.creator)() : nullptr;
            if (object) {
                XmlIO elementIo = io.At(e.element);
                object->Xmlize(elementIo);
            } else {
                object = std::make_unique<PolyXMLUnknown>(e.tag, elementText(e.element));
            }
            e.object = std::move(object);
        } catch (...) {
            e.failure = std::current_exception();
        }
    }, [&](size_t done) {
        if (WhenProgress)
            WhenProgress(int(done), total);
    });

    objects_.reserve(entries.size());
    for (Entry& e : entries) {
        if (e.failure)
            std::rethrow_exception(e.failure);
        // The key is the store's handle; -1 marks a key to be given a new one.
        const int handle = parseHandle(e.key.attribute("value").value()).value_or(-1);
        e.object->SetHandle(handle < kHandleLimit ? handle : -1);
        AppendObject(std::move(e.object));
    }
    if (!broken.empty())
        throw XmlError(broken);
}

void VexlorDatabase::readStore(XmlIO& io)
{
    const pugi::xml_node next = io.Node().child("NextHandle");
    const int nextRead = next ? parseHandle(next.attribute("value").value()).value_or(0) : 0;
    XmlIO objects = io.Child("Objects");
    ShapeReadBatch shapes;
    XmlizeObjects(objects);
    if (!shapes.Finish())
        throw XmlError("shape that cannot be read");
    repairHandles(nextRead);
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
