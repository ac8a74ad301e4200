/*
 * Builds and persists the command table: defaults are added as custom macros that never overwrite
 * an existing id, built-in bindings re-bind ids in place through Reuse, and Xmlize writes or
 * reloads only the custom macros. Re-binding keeps an entry's position and its command string, so
 * SortIds is what orders the table for display.
 */
#include "xmlmenu/XMLCommands.h"

#include <algorithm>
#include <string_view>

#include "support/XmlIO.h"

XMLCommands& XMLCommands::AddCustom(const QString& id, const QString& commandString)
{
    if (Has(id))
        return *this;
    XMLCommand& c = Add(id);
    c.custom = true;
    c.commandString = commandString;
    return *this;
}

XMLCommand& XMLCommands::Reuse(const QString& id)
{
    XMLCommand* c = Get(id);
    // An existing entry is returned untouched, so only the fields the caller then sets change.
    return c ? *c : Add(id);
}

XMLCommands& XMLCommands::AddCallback(const QString& id, std::function<void()> callback)
{
    XMLCommand& c = Reuse(id);
    c.ctrl = nullptr;
    c.action = std::move(callback);
    c.enabled = true;
    // An id that was a custom macro becomes built-in here; its macro text stays in commandString.
    c.custom = false;
    return *this;
}

XMLCommands& XMLCommands::AddCtrl(const QString& id, QWidget* ctrl, QSize size)
{
    XMLCommand& c = Reuse(id);
    c.ctrl = ctrl;
    c.ctrlSize = size;
    c.action = nullptr;
    c.enabled = true;
    c.custom = false;
    return *this;
}

void XMLCommands::SortIds()
{
    // Comparing upper-cased ids makes "open" and "Open" sort as equal.
    auto byId = [](const Entry& a, const Entry& b) { return a.first.toUpper() < b.first.toUpper(); };
    // The partition keeps the table's order inside each group, and the stable sorts below leave
    // equal ids in that order.
    auto firstCustom = std::stable_partition(entries_.begin(), entries_.end(),
                                             [](const Entry& e) { return !e.second->custom; });
    std::stable_sort(entries_.begin(), firstCustom, byId);
    std::stable_sort(firstCustom, entries_.end(), byId);
}

void XMLCommands::Xmlize(XmlIO& io)
{
    XmlIO table = io.Child("commands");
    if (io.IsStoring()) {
        for (int i = 0; i < GetCount(); ++i) {
            XMLCommand& c = (*this)[i];
            if (!c.custom)
                continue;
            QString id = GetKey(i);
            // Each command is a key element followed by a value element, written as pairs under
            // the commands element.
            XmlIO key = table.Add("key");
            ::Xmlize(key, id);
            XmlIO value = table.Add("value");
            value("CommandString", c.commandString);
        }
        return;
    }
    // Custom commands are dropped first, so the file's set replaces them rather than merging with
    // them.
    RemoveIf([](const QString&, const XMLCommand& c) { return c.custom; });
    // Read apart first, then appended after the built-in commands without an id
    // check: a built-in command keeps precedence over a read one of the same id.
    XMLArrayMap<XMLCommand> read;
    for (pugi::xml_node n = table.Node().first_child(); n; n = n.next_sibling().next_sibling()) {
        pugi::xml_node v = n.next_sibling();
        // Reading stops at the first child that does not start a key-value pair; the pairs read
        // before it are kept.
        if (std::string_view(n.name()) != "key" || !v || std::string_view(v.name()) != "value")
            break;
        XMLCommand c;
        c.custom = true;
        c.commandString = QString::fromUtf8(v.child("CommandString").text().get());
        read.Add(QString::fromUtf8(n.text().get()), std::move(c));
    }
    for (int i = 0; i < read.GetCount(); ++i)
        Add(read.GetKey(i), std::move(read[i]));
}
