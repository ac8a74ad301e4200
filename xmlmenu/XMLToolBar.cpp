/*
 * Builds, copies, moves and reads or writes menu and toolbar definitions as XML. A bar owns its
 * items, and an item may own a nested bar as its submenu, so copying, storing and loading all
 * recurse through submenus to any depth. Add and AddSubMenu append items and return the bar so
 * calls can be chained. Each Xmlize goes one way depending on io.IsStoring(): storing writes child
 * elements, and loading first clears what it holds and then rebuilds it from them.
 */
#include "xmlmenu/XMLToolBar.h"

#include <string_view>

#include "support/XmlIO.h"
#include "xmlmenu/XMLIconText.h"

// The submenu is copied through XMLToolBar's copy, which copies every item through this
// constructor again, so the whole nested tree is duplicated.
XMLToolBarItem::XMLToolBarItem(const XMLToolBarItem& o)
    : commandId(o.commandId), label(o.label), icon(o.icon), tooltip(o.tooltip),
      submenu(o.submenu ? std::make_unique<XMLToolBar>(*o.submenu) : nullptr)
{
}

XMLToolBarItem& XMLToolBarItem::operator=(const XMLToolBarItem& o)
{
    if (this != &o)
        *this = XMLToolBarItem(o);
    return *this;
}

XMLToolBarItem::~XMLToolBarItem() = default;

// The name is copied, not moved, so the source keeps it.
XMLToolBar::XMLToolBar(XMLToolBar&& o) noexcept
    : name(o.name), items(std::move(o.items)), state(o.state), prevstate(o.prevstate), position(o.position)
{
    // A moved-from vector is only valid in an unspecified state; clearing it makes "no items"
    // certain.
    o.items.clear();
}

XMLToolBar& XMLToolBar::operator=(XMLToolBar&& o) noexcept
{
    if (this != &o) {
        name = o.name;
        items = std::move(o.items);
        o.items.clear();
        state = o.state;
        prevstate = o.prevstate;
        position = o.position;
    }
    return *this;
}

XMLToolBar& XMLToolBar::Add(const QString& commandId, const QString& label, const QImage& icon)
{
    // The reference is only good until the next emplace_back, which may reallocate.
    XMLToolBarItem& item = items.emplace_back();
    item.commandId = commandId;
    item.label = label;
    item.icon = icon;
    return *this;
}

XMLToolBar& XMLToolBar::AddSubMenu(const QString& label, XMLToolBar& bar)
{
    XMLToolBarItem& item = items.emplace_back();
    item.label = label;
    // The caller's bar is moved from and keeps no items. The name set on the next line replaces
    // any name it had.
    item.submenu = std::make_unique<XMLToolBar>(std::move(bar));
    item.submenu->name = label;
    return *this;
}

XMLToolBars& XMLToolBars::Add(const QString& name, XMLToolBar& bar)
{
    // The stored bar is a different object from `bar`, so the name is set on the returned
    // reference.
    XMLToolBar& stored = XMLArrayMap<XMLToolBar>::Add(name, std::move(bar));
    stored.name = name;
    return *this;
}

namespace {

// An integer held in the attribute "value" of a child element.
void XmlizeValue(XmlIO& io, const char* tag, int& value)
{
    XmlIO c = io.Child(tag);
    // When no such child exists, value keeps what it held.
    if (c)
        c.Attr("value", value);
}

}  // namespace

void XMLToolBarItem::Xmlize(XmlIO& io)
{
    io("commandId", commandId)("label", label)("tooltip", tooltip);
    if (io.IsStoring()) {
        XMLToolBar none;
        XmlIO s = io.Child("submenu");
        (submenu ? *submenu : none).Xmlize(s);
        XmlIO i = io.Child("icon");
        i.SetText(EncodeIconText(icon));
        return;
    }
    // An empty submenu element leaves the item a plain entry.
    auto read = std::make_unique<XMLToolBar>();
    if (XmlIO s = io.Child("submenu"))
        read->Xmlize(s);
    // A submenu that had zero items when stored therefore comes back as a plain entry.
    submenu = read->items.empty() ? nullptr : std::move(read);
    XmlIO i = io.Child("icon");
    // A missing icon element gives a null image.
    icon = i ? DecodeIconText(i.Node().text().get()) : QImage();
}

void XMLToolBar::Xmlize(XmlIO& io)
{
    io("name", name);
    XmlizeValue(io, "state", state);
    XmlizeValue(io, "prevstate", prevstate);
    if (XmlIO p = io.Child("position")) {
        // The same steps serve both directions: x and y carry the point out when storing and
        // rebuild it when loading.
        int x = position.x(), y = position.y();
        p.Attr("x", x).Attr("y", y);
        position = QPoint(x, y);
    }
    XmlIO list = io.Child("items");
    if (io.IsStoring()) {
        for (XMLToolBarItem& item : items) {
            XmlIO e = list.Add("item");
            item.Xmlize(e);
        }
        return;
    }
    // Loading replaces the items rather than appending to them.
    items.clear();
    for (pugi::xml_node n : list.Node().children("item")) {
        XmlIO e = list.At(n);
        items.emplace_back().Xmlize(e);
    }
}

void XMLToolBars::Xmlize(XmlIO& io)
{
    if (io.IsStoring()) {
        // Each entry is written as a toolbarname element followed by a toolbar element, in index
        // order, with repeated keys written again.
        for (int i = 0; i < GetCount(); ++i) {
            QString key = GetKey(i);
            XmlIO k = io.Add("toolbarname");
            ::Xmlize(k, key);
            XmlIO b = io.Add("toolbar");
            (*this)[i].Xmlize(b);
        }
        return;
    }
    Clear();
    // Pairs are read up to the first child that breaks the pattern.
    for (pugi::xml_node n = io.Node().first_child(); n; n = n.next_sibling().next_sibling()) {
        // The loop advances two siblings at a time. For example, with the children toolbarname,
        // toolbar, toolbarname, it reads one pair and then stops because the third child has no
        // toolbar after it.
        pugi::xml_node b = n.next_sibling();
        if (std::string_view(n.name()) != "toolbarname" || !b || std::string_view(b.name()) != "toolbar")
            break;
        XmlIO bar = io.At(b);
        // The key comes from the element text, but the bar's name comes from its own stored name
        // element. Unlike XMLToolBars::Add, the name is not set from the key.
        XMLArrayMap<XMLToolBar>::Add(QString::fromUtf8(n.text().get())).Xmlize(bar);
    }
}
