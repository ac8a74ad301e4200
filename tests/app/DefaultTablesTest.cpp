// The default commands, menu bars and toolbars against the lists they were made
// from, then built into a real menu host.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <pugixml.hpp>

#include "app/DefaultTables.h"
#include "common/RealInput.h"
#include "common/TestUtil.h"
#include "xmlmenu/XMLMenuHost.h"

namespace {

// One expected menu entry or toolbar button: the command id, the shown label, and the name of the
// icon that FindDefaultIcon resolves.
struct ExpectedItem {
    const char* id;
    const char* label;
    const char* icon;  // null: none
};
using ItemList = std::vector<ExpectedItem>;

// ---- the lists, as written down for the program

const char* const kPlainMacroIds[] = {
    "Save", "SaveAs", "Stepin", "Print", "Info", "Undo", "Redo", "Line", "XLine", "Circle", "Arc",
    "Ellipse", "EllipseArc", "Point", "Polyline", "Pedit", "Text", "Box", "Sphere", "Cone", "Torus",
    "Extrude", "Revolve", "Union", "Subtract", "Intersect", "Interfere", "Section", "Slice", "Separate",
    "Move", "Copy", "Erase", "Fillet", "Chamfer", "Scale", "Rotate", "Mirror", "Stretch", "Trim",
    "Extend", "Offset"};

// Commands whose string is not simply "<ESC>id<CR>". A null string marks LayerSel, which has no
// macro, and the snap entries from Int to Non carry no leading <ESC>.
const std::pair<const char*, const char*> kTableMacros[] = {
    {"ViewLeft", "<ESC>View Left<CR>"},       {"ViewRight", "<ESC>View Right<CR>"},
    {"ViewFront", "<ESC>View Front<CR>"},     {"ViewRear", "<ESC>View Rear<CR>"},
    {"ViewTop", "<ESC>View Top<CR>"},         {"ViewBottom", "<ESC>View Bottom<CR>"},
    {"VievAxo", "<ESC>View Axo<CR>"},         {"ShadeWire", "<ESC>Shade Wireframe<CR>"},
    {"ShadeFlat", "<ESC>Shade Flat<CR>"},     {"ShadeGouraud", "<ESC>Shade Gouraud<CR>"},
    {"ShadeHidden", "<ESC>Shade Hidden<CR>"}, {"ShadeTextured", "<ESC>Shade Textured<CR>"},
    {"Ucs", "<ESC>UCS<CR>"},                  {"UcsDialog", "<ESC>UCS Dialog<CR>"},
    {"UcsPrevious", "<ESC>UCS Previous<CR>"}, {"UcsWorld", "<ESC>UCS World<CR>"},
    {"UcsObject", "<ESC>UCS Object<CR>"},     {"UcsFace", "<ESC>UCS Face<CR>"},
    {"UcsView", "<ESC>UCS View<CR>"},         {"UcsOrigin", "<ESC>UCS Origin<CR>"},
    {"Ucs3Points", "<ESC>UCS 3points<CR>"},   {"UcsZAxis", "<ESC>UCS ZAxis<CR>"},
    {"UcsRotX", "<ESC>UCS X<CR>"},            {"UcsRotY", "<ESC>UCS Y<CR>"},
    {"UcsRotZ", "<ESC>UCS Z<CR>"},            {"Osnap", "<ESC>OSNAP<CR>"},
    {"Drafting", "<ESC>DRAFTING<CR>"},        {"Textures", "<ESC>TEXTURES<CR>"},
    {"Materials", "<ESC>MATERIALS<CR>"},      {"Layers", "<ESC>LAYERS<CR>"},
    {"LayerSel", nullptr},                    {"ShapeInfo", "<ESC>SHAPEINFO<CR>"},
    {"Dist", "<ESC>DIST<CR>"},                {"Id", "<ESC>ID<CR>"},
    {"Int", "INT<CR>"},                       {"End", "END<CR>"},
    {"Mid", "MID<CR>"},                       {"Nea", "NEA<CR>"},
    {"Cen", "CEN<CR>"},                       {"Qua", "QUA<CR>"},
    {"Per", "PER<CR>"},                       {"Tan", "TAN<CR>"},
    {"Non", "NON<CR>"},
};

// (id, command string); the string is empty for the built-in New, Open and LayerSel.
std::vector<std::pair<QString, QString>> ExpectedCommands()
{
    // The order is New and Open, then the 42 plain ids, then the 43 table entries: 2 + 42 + 43 =
    // 87, the count asserted in the tests.
    std::vector<std::pair<QString, QString>> all{{"New", ""}, {"Open", ""}};
    for (const char* id : kPlainMacroIds)
        all.emplace_back(id, QString(id) == "SaveAs" ? "<ESC>Saveas<CR>" : QString("<ESC>%1<CR>").arg(id));
    for (const auto& [id, macro] : kTableMacros)
        all.emplace_back(id, macro ? macro : "");
    return all;
}

// The File menu's labels; the File toolbar uses the same ids and icons but shorter labels such as
// "New" and "Save".
const ItemList kFile = {{"New", "New drawing", "NewDoc"},         {"Open", "Open drawing", "Open"},
                        {"Save", "Save drawing", "Save"},         {"SaveAs", "Save drawing as", "SaveAs"},
                        {"Stepin", "Import step file", "File_StepImport"}, {"Print", "Print", "Print"}};
const ItemList kEdit = {{"Undo", "Undo last command", "EditUndo"}, {"Redo", "Redo last undo", "EditRedo"}};
const ItemList kDraw = {{"Line", "Line", "Draw_Line"},          {"XLine", "XLine", "Draw_XLine"},
                        {"Circle", "Circle", "Draw_Circle"},    {"Arc", "Arc", "Draw_Arc"},
                        {"Ellipse", "Ellipse", "Draw_Ellipse"}, {"EllipseArc", "EllipseArc", "Draw_EllipseArc"},
                        {"Point", "Point", "Draw_Point"},       {"Polyline", "Polyline", "Draw_Polyline"},
                        {"Text", "Text", "Draw_Text"}};
const ItemList kSolids = {{"Box", "Box", "Primitives3d_Box"},           {"Sphere", "Sphere", "Primitives3d_Sphere"},
                          {"Cone", "Cone", "Primitives3d_Cone"},        {"Torus", "Torus", "Primitives3d_Torus"},
                          {"Extrude", "Extrude", "Primitives3d_Extrude"}, {"Revolve", "Revolve", "Primitives3d_Revolve"},
                          {"Section", "Section", "Draw3d_Section"},     {"Separate", "Separate", "Modify3d_Separate"}};
const ItemList kModify = {{"Move", "Move", "Modify_Move"},         {"Copy", "Copy", "Modify_Copy"},
                          {"Erase", "Erase", "Modify_Erase"},      {"Fillet", "Fillet", "Modify_Fillet"},
                          {"Chamfer", "Chamfer", "Modify_Chamfer"}, {"Scale", "Scale", "Modify_Scale"},
                          {"Rotate", "Rotate", "Modify_Rotate"},   {"Mirror", "Mirror", "Modify_Mirror"},
                          {"Stretch", "Stretch", "Modify_Stretch"}, {"Offset", "Offset", "Modify_Offset"},
                          {"Trim", "Trim", "Modify_Trim"},         {"Extend", "Extend", "Modify_Extend"},
                          {"Pedit", "Edit polyline", "Edit_Polyline"}};
const ItemList kModify3d = {{"Union", "Union", "Modify3d_Union"},
                            {"Subtract", "Subtract", "Modify3d_Subtract"},
                            {"Intersect", "Intersect", "Modify3d_Intersection"},
                            {"Interfere", "Interfere", "Modify3d_Interference"},
                            {"Slice", "Slice", "Modify3d_Slice"}};
const ItemList kView = {{"ViewLeft", "Left view", "View_Left"},     {"ViewRight", "Right view", "View_Right"},
                        {"ViewFront", "Front view", "View_Front"},  {"ViewRear", "Rear view", "View_Rear"},
                        {"ViewTop", "Top view", "View_Top"},        {"ViewBottom", "Bottom view", "View_Bottom"},
                        {"VievAxo", "Axonometric view", "View_Isometric"}};
const ItemList kShade = {{"ShadeWire", "Wireframe", "Shade_Wire"},
                         {"ShadeFlat", "Flat shading", "Shade_Flat"},
                         {"ShadeGouraud", "Gouraud shading", "Shade_Gouraud"},
                         {"ShadeTextured", "Texture shading", "Shade_Textured"},
                         {"ShadeHidden", "Hidden lines", "Shade_Hidden"}};
// Four of the settings entries share the View_Left icon; only Layers has an icon of its own.
const ItemList kSettings = {{"Drafting", "Drafting settings", "View_Left"},
                            {"Osnap", "Object snap modes", "View_Left"},
                            {"Textures", "Add or modify textures", "View_Left"},
                            {"Materials", "Add or modify materials", "View_Left"},
                            {"Layers", "Add or modify layers", "Property_Layers"}};
const ItemList kUcs = {{"UcsDialog", "Ucs dialog", "UCS_Dialog"},    {"UcsPrevious", "Ucs previous", "UCS_Previous"},
                       {"UcsWorld", "Ucs world", "UCS_World"},       {"UcsObject", "Ucs object", "UCS_Object"},
                       {"UcsFace", "Ucs face", "UCS_Face"},          {"UcsView", "Ucs view", "UCS_View"},
                       {"UcsOrigin", "Ucs origin", "UCS_Origin"},    {"Ucs3Points", "Ucs 3 Points", "UCS_3Points"},
                       {"UcsZAxis", "Ucs ZAxis", "UCS_ZAxis"},       {"UcsRotX", "Ucs rotate X", "UCS_RotX"},
                       {"UcsRotY", "Ucs rotate Y", "UCS_RotY"},      {"UcsRotZ", "Ucs rotate Z", "UCS_RotZ"}};
const ItemList kQuery = {{"Dist", "Measure distance", "Inquiry_Measure"},
                         {"Id", "Point coordinates", "Inquiry_Id"},
                         {"ShapeInfo", "3d shape information", "Query3d_ShapeInfo"}};
// The snap context menu; "None" is the only entry in all the lists that has no icon.
const ItemList kContext = {{"Int", "Intersection", "Snap_Int"},  {"End", "Endpoint", "Snap_End"},
                           {"Mid", "Midpoint", "Snap_Mid"},      {"Nea", "Nearest", "Snap_Nea"},
                           {"Cen", "Center", "Snap_Cen"},        {"Qua", "Quadrant", "Snap_Qua"},
                           {"Per", "Perpendicular", "Snap_Per"}, {"Tan", "Tangent", "Snap_Tan"},
                           {"Non", "None", nullptr}};

// A menu of the Main bar: its plain items, then, when subTitle is set, one submenu appended after
// them.
struct ExpectedMenu {
    const char* title;
    ItemList items;
    const char* subTitle;  // null: no submenu at the end
    ItemList subItems;
};

// Draw and Modify both end in a submenu titled "Solids", but with different items: kSolids and
// kModify3d.
const std::vector<ExpectedMenu> kMain = {
    {"File", kFile, nullptr, {}},         {"Edit", kEdit, nullptr, {}},
    {"Draw", kDraw, "Solids", kSolids},   {"Modify", kModify, "Solids", kModify3d},
    {"View", kView, "Shade", kShade},     {"Settings", kSettings, nullptr, {}},
    {"UCS", kUcs, nullptr, {}},           {"Query", kQuery, nullptr, {}}};

// A toolbar's expected name, dock state, position in that dock, and buttons.
struct ExpectedToolBar {
    const char* name;
    int state;
    QPoint position;
    ItemList items;
};

// The Layers bar holds the layers button followed by the LayerSel entry, which has no icon because
// it embeds the layer pane.
const std::vector<ExpectedToolBar> kToolBars = {
    {"File", 5, {0, 0},
     {{"New", "New", "NewDoc"}, {"Open", "Open", "Open"}, {"Save", "Save", "Save"}, {"SaveAs", "SaveAs", "SaveAs"},
      {"Stepin", "Import step file", "File_StepImport"}, {"Print", "Print", "Print"}}},
    {"Edit", 5, {50, 0}, kEdit},
    {"Draw", 7, {0, 0}, kDraw},
    {"Solids", 7, {10, 0}, kSolids},
    {"Modify", 7, {0, 1}, kModify},
    {"Modify3d", 7, {10, 1}, kModify3d},
    {"View", 6, {0, 0}, kView},
    {"Shade", 6, {10, 0}, kShade},
    {"UCS", 6, {30, 0}, kUcs},
    {"Query", 5, {100, 0}, kQuery},
    {"Layers", 5, {100, 0}, {{"Layers", "Add or modify layers", "Property_Layers"}, {"LayerSel", "Layers", nullptr}}},
};

// ---- comparisons

void ExpectItems(const std::vector<XMLToolBarItem>& actual, const ItemList& expected, size_t count,
                 const QString& where)
{
    // Only the first `count` items are compared. The ASSERT returns only from this helper, and the
    // test goes on running.
    ASSERT_GE(actual.size(), count) << where.toStdString();
    for (size_t i = 0; i < count; ++i) {
        const XMLToolBarItem& a = actual[i];
        const ExpectedItem& e = expected[i];
        // Each failure names the place, the index and the expected id, for example "Draw/Solids
        // item 3 (Torus)".
        SCOPED_TRACE(QString("%1 item %2 (%3)").arg(where).arg(i).arg(e.id).toStdString());
        EXPECT_FALSE(a.submenu);
        EXPECT_EQ(a.commandId, e.id);
        EXPECT_EQ(a.label, e.label);
        // Neither the defaults' menus nor their toolbars set tooltips, so every item's tooltip
        // must be empty.
        EXPECT_TRUE(a.tooltip.isEmpty());
        // An entry listed without an icon must carry a null image.
        if (!e.icon) {
            EXPECT_TRUE(a.icon.isNull());
            continue;
        }
        // The icon is resolved by its name and compared with the item's image, so both the name
        // and the picture must match.
        const QImage* icon = FindDefaultIcon(e.icon);
        ASSERT_TRUE(icon) << "unknown icon " << e.icon;
        EXPECT_FALSE(icon->isNull());
        EXPECT_EQ(a.icon, *icon);
    }
}

void ExpectMenu(const XMLToolBar& bar, const ExpectedMenu& e)
{
    // The submenu, when there is one, is the single item after the listed ones, so the bar holds
    // exactly one more item than the list.
    const size_t extra = e.subTitle ? 1 : 0;
    ASSERT_EQ(bar.items.size(), e.items.size() + extra) << e.title;
    ExpectItems(bar.items, e.items, e.items.size(), e.title);
    if (!e.subTitle)
        return;
    // The submenu is its own bar, and both the item's label and that bar's name equal the submenu
    // title.
    const XMLToolBarItem& sub = bar.items.back();
    ASSERT_TRUE(sub.submenu) << e.title;
    EXPECT_EQ(sub.label, e.subTitle);
    EXPECT_EQ(sub.submenu->name, e.subTitle);
    ASSERT_EQ(sub.submenu->items.size(), e.subItems.size());
    ExpectItems(sub.submenu->items, e.subItems, e.subItems.size(), QString(e.title) + "/" + e.subTitle);
}

// Counts calls to the New and Open callbacks and owns the QLabel that LayerSel embeds. The
// callbacks capture `this`, so a Bindings must outlive the commands that use it.
struct Bindings {
    int newCalls = 0;
    int openCalls = 0;
    QLabel pane;
    DefaultCommandBindings Get()
    {
        // The callbacks and the pane are given in the order New, Open, pane.
        return {[this] { ++newCalls; }, [this] { ++openCalls; }, &pane};
    }
};

}  // namespace

TEST(DefaultCommands, IdsAndCommandStringsInOrder)
{
    Bindings b;
    XMLCommands commands;
    SetupDefaultCommands(commands, b.Get());

    const auto expected = ExpectedCommands();
    // This checks the expected list itself before the table is compared against it.
    ASSERT_EQ(expected.size(), 87u);
    ASSERT_EQ(commands.GetCount(), 87);
    for (int i = 0; i < commands.GetCount(); ++i) {
        const auto& [id, macro] = expected[size_t(i)];
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(commands.GetKey(i), id);
        const XMLCommand& c = commands[i];
        // New, Open and LayerSel are bound to the window and are not custom, so their command
        // strings are not compared.
        const bool builtIn = id == "New" || id == "Open" || id == "LayerSel";
        EXPECT_EQ(c.custom, !builtIn);
        EXPECT_TRUE(c.enabled);
        if (!builtIn) {
            EXPECT_EQ(c.commandString, macro);
        }
    }

    // One New call and two Open calls give counts of 1 and 2, which shows that each id calls its
    // own callback and not the other's.
    commands.Get("New")->action();
    commands.Get("Open")->action();
    commands.Get("Open")->action();
    EXPECT_EQ(b.newCalls, 1);
    EXPECT_EQ(b.openCalls, 2);
    const XMLCommand* layerSel = commands.Get("LayerSel");
    // LayerSel embeds the pane itself, at a fixed 200 by 28.
    EXPECT_EQ(layerSel->ctrl.data(), &b.pane);
    EXPECT_EQ(layerSel->ctrlSize, QSize(200, 28));
}

TEST(DefaultCommands, RefillKeepsUserMacrosAndRebindsTheBuiltIns)
{
    Bindings first, second;
    XMLCommands commands;
    SetupDefaultCommands(commands, first.Get());
    // A user edit to a default macro, which refilling the table must keep.
    commands.Get("Line")->commandString = "<ESC>Line<CR>0,0<CR>";

    // Refilled twice with the second bindings: no id is duplicated, so there are still 87 commands
    // in the same order.
    SetupDefaultCommands(commands, second.Get());
    SetupDefaultCommands(commands, second.Get());

    ASSERT_EQ(commands.GetCount(), 87);
    const auto expected = ExpectedCommands();
    for (int i = 0; i < commands.GetCount(); ++i)
        EXPECT_EQ(commands.GetKey(i), expected[size_t(i)].first);
    // The edited macro survives the refill, and an untouched default keeps its own string.
    EXPECT_EQ(commands.Get("Line")->commandString, "<ESC>Line<CR>0,0<CR>");
    EXPECT_EQ(commands.Get("Nea")->commandString, "NEA<CR>");
    commands.Get("New")->action();
    commands.Get("Open")->action();
    // The built-ins now call only the second bindings and hold the second pane, so nothing still
    // points at the first.
    EXPECT_EQ(first.newCalls + first.openCalls, 0);
    EXPECT_EQ(second.newCalls + second.openCalls, 2);
    EXPECT_EQ(commands.Get("LayerSel")->ctrl.data(), &second.pane);
}

// Two bars in this order: "Main", whose items are all submenus, and "Context", whose items are
// flat.
TEST(DefaultMenuBars, MainAndContextMatchTheLists)
{
    XMLToolBars bars;
    SetupDefaultMenuBars(bars);
    ASSERT_EQ(bars.GetCount(), 2);
    EXPECT_EQ(bars.GetKey(0), "Main");
    EXPECT_EQ(bars.GetKey(1), "Context");

    const XMLToolBar& main = bars[0];
    ASSERT_EQ(main.items.size(), kMain.size());
    // Item counts of the submenus: 6, 2, 9+8, 13+5, 7+5, 5, 12 and 3.
    const size_t counts[] = {6, 2, 9 + 1, 13 + 1, 7 + 1, 5, 12, 3};
    for (size_t i = 0; i < kMain.size(); ++i) {
        const XMLToolBarItem& menu = main.items[i];
        ASSERT_TRUE(menu.submenu) << kMain[i].title;
        EXPECT_EQ(menu.label, kMain[i].title);
        // Each count includes one extra item for a menu that ends in a submenu, for example Draw's
        // 9 entries plus "Solids" make 10.
        EXPECT_EQ(menu.submenu->items.size(), counts[i]) << kMain[i].title;
        ExpectMenu(*menu.submenu, kMain[i]);
    }

    const XMLToolBar& context = bars[1];
    // The nine snap entries, from Intersection to None.
    ASSERT_EQ(context.items.size(), 9u);
    ExpectItems(context.items, kContext, kContext.size(), "Context");
}

// Eleven toolbars, each compared for its key, name, dock state, position and every button.
TEST(DefaultToolBars, NamesStatesPlacesAndItemsMatchTheTable)
{
    XMLToolBars bars;
    SetupDefaultToolBars(bars);
    ASSERT_EQ(bars.GetCount(), int(kToolBars.size()));
    ASSERT_EQ(bars.GetCount(), 11);
    for (size_t i = 0; i < kToolBars.size(); ++i) {
        const ExpectedToolBar& e = kToolBars[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(bars.GetKey(int(i)), e.name);
        const XMLToolBar& bar = bars[int(i)];
        EXPECT_EQ(bar.name, e.name);
        EXPECT_EQ(bar.state, e.state);
        EXPECT_EQ(bar.position, e.position);
        ASSERT_EQ(bar.items.size(), e.items.size());
        ExpectItems(bar.items, e.items, e.items.size(), e.name);
    }
}

// Every menu entry and toolbar button finds its command in the default table.
TEST(DefaultTables, EveryEntryNamesACommand)
{
    Bindings b;
    XMLCommands commands;
    SetupDefaultCommands(commands, b.Get());
    XMLToolBars menus, toolbars;
    SetupDefaultMenuBars(menus);
    SetupDefaultToolBars(toolbars);
    // A std::function lets the lambda call itself to walk into nested submenus to any depth.
    std::function<void(const XMLToolBar&)> check = [&](const XMLToolBar& bar) {
        for (const XMLToolBarItem& item : bar.items) {
            if (item.submenu)
                check(*item.submenu);
            else
                EXPECT_TRUE(commands.Has(item.commandId)) << item.commandId.toStdString();
        }
    };
    for (int i = 0; i < menus.GetCount(); ++i)
        check(menus[i]);
    for (int i = 0; i < toolbars.GetCount(); ++i)
        check(toolbars[i]);
}

// A real XMLMenuHost filled by the three default setup callbacks. WhenCommand collects every macro
// string the host sends, so the tests can read what an entry typed.
class DefaultHost : public testing::Test {
protected:
    void SetUp() override
    {
        host.WhenCommand = [this](const QString& s) { sent << s; };
        // The commands callback passes this fixture's bindings, so the New and Open counts and the
        // pane tested below belong to it.
        host.SetCommands([this](XMLCommands& c) { SetupDefaultCommands(c, bindings.Get()); });
        host.SetMenuBars([](XMLToolBars& bars) { SetupDefaultMenuBars(bars); });
        host.SetToolBars([](XMLToolBars& bars) { SetupDefaultToolBars(bars); });
        host.resize(1200, 900);
    }

    // Walks a menu by the text of its entries, one level for each step of the path. It gives
    // nullptr when a step is not found, and also when a step before the last has no submenu,
    // because the next search then sees no actions.
    static QAction* Entry(QWidget* menu, const QStringList& path)
    {
        QWidget* at = menu;
        QAction* found = nullptr;
        for (const QString& text : path) {
            found = nullptr;
            // When two entries share a text, the last one wins.
            for (QAction* a : at ? at->actions() : QList<QAction*>())
                if (a->text() == text)
                    found = a;
            if (!found)
                return nullptr;
            at = found->menu();
        }
        return found;
    }

    Bindings bindings;
    XMLMenuHost host;
    QStringList sent;
};

TEST_F(DefaultHost, BuildsEveryBarInItsDock)
{
    ASSERT_EQ(host.GetMenuBarCount(), 2);
    ASSERT_TRUE(host.GetMenuBarCtrl("Main"));
    ASSERT_TRUE(host.GetMenuBarCtrl("Context"));
    ASSERT_EQ(host.GetToolBarCount(), 11);
    for (const ExpectedToolBar& e : kToolBars) {
        XMLToolBarCtrl* bar = host.GetToolBarCtrl(e.name);
        ASSERT_TRUE(bar) << e.name;
        EXPECT_EQ(bar->GetState(), e.state) << e.name;
        // A bar is found in the dock selected by its own state number.
        EXPECT_GE(host.GetDock(e.state).Find(*bar), 0) << e.name;
    }
    // The layer pane sits in the Layers toolbar at its fixed size.
    EXPECT_EQ(bindings.pane.parentWidget(), &host.GetToolBarCtrl("Layers")->GetBar());
    EXPECT_EQ(bindings.pane.size(), QSize(200, 28));
}

// Every built entry shows its icon; only "None" and the embedded layer pane have none.
TEST_F(DefaultHost, EveryBuiltEntryShowsAnIcon)
{
    int entries = 0;
    // Separators are skipped and submenus are walked into; only leaf entries are counted and
    // checked.
    std::function<void(QWidget*)> walk = [&](QWidget* menu) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu* sub = a->menu()) {
                walk(sub);
                continue;
            }
            ++entries;
            // An entry's icon is null exactly when its text is "None".
            EXPECT_EQ(a->icon().isNull(), a->text() == "None") << a->text().toStdString();
        }
    };
    walk(host.GetMenuBarCtrl("Main"));
    walk(host.GetMenuBarCtrl("Context"));
    // Main's leaf entries, menu by menu and submenu by submenu, then the nine Context entries: 75
    // + 9 = 84.
    EXPECT_EQ(entries, 6 + 2 + 9 + 8 + 13 + 5 + 7 + 5 + 5 + 12 + 3 + 9);

    int buttons = 0;
    for (int i = 0; i < host.GetToolBarCount(); ++i)
        for (QToolButton* b : host.GetToolBarCtrl(i)->GetBar().findChildren<QToolButton*>()) {
            ++buttons;
            EXPECT_FALSE(b->icon().isNull()) << b->text().toStdString();
        }
    // The button counts of the eleven bars; the Layers bar adds only its layers button, because
    // the embedded pane is not a QToolButton.
    EXPECT_EQ(buttons, 6 + 2 + 9 + 8 + 13 + 5 + 7 + 5 + 12 + 3 + 1);
}

TEST_F(DefaultHost, EntriesTypeTheirMacrosOrCallTheWindow)
{
    XMLMenuBarCtrl* main = host.GetMenuBarCtrl("Main");
    const struct {
        QStringList path;
        QString macro;
    } cases[] = {
        {{"Draw", "Line"}, "<ESC>Line<CR>"},
        {{"Draw", "Solids", "Torus"}, "<ESC>Torus<CR>"},
        {{"File", "Save drawing as"}, "<ESC>Saveas<CR>"},
        {{"View", "Axonometric view"}, "<ESC>View Axo<CR>"},
        {{"View", "Shade", "Hidden lines"}, "<ESC>Shade Hidden<CR>"},
        {{"UCS", "Ucs 3 Points"}, "<ESC>UCS 3points<CR>"},
        {{"Settings", "Add or modify layers"}, "<ESC>LAYERS<CR>"},
    };
    host.show();
    // Clicks through a menu bar need it to be shown first.
    ASSERT_TRUE(PumpUntil([&] { return main->isVisible(); }));
    for (const auto& c : cases) {
        QAction* a = Entry(main, c.path);
        ASSERT_TRUE(a) << c.path.join('/').toStdString();
        // Each entry is first found through the built QActions and checked for an icon, then
        // clicked as a person clicks it.
        EXPECT_FALSE(a->icon().isNull()) << c.path.join('/').toStdString();
        sent.clear();
        ASSERT_TRUE(ClickMenuPath(*main, c.path)) << c.path.join('/').toStdString();
        // Each click sends exactly one string, the entry's macro: for example "Axonometric view"
        // sends the VievAxo macro "<ESC>View Axo<CR>".
        EXPECT_EQ(sent, QStringList{c.macro}) << c.path.join('/').toStdString();
    }

    sent.clear();
    // The context menu is popped up at a point inside the window, and the test waits until it
    // becomes the active popup before clicking.
    host.GetMenuBarCtrl("Context")->PopUp(host.mapToGlobal(QPoint(300, 300)));
    QMenu* context = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (context = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }));
    ASSERT_TRUE(ClickMenuEntry(*context, "Nearest"));
    EXPECT_EQ(sent, QStringList{"NEA<CR>"});

    sent.clear();
    // New and Open call the window's callbacks and send no macro.
    ASSERT_TRUE(ClickMenuPath(*main, {"File", "New drawing"}));
    ASSERT_TRUE(ClickMenuPath(*main, {"File", "Open drawing"}));
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(bindings.newCalls, 1);
    EXPECT_EQ(bindings.openCalls, 1);
}

TEST_F(DefaultHost, MenuFileHoldsTheMacroCommandsOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Menu.xml");
    // The stored file lists only custom commands: 87 - 3 built-ins = 84 keys.
    ASSERT_TRUE(host.StoreMenuFile(path));
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path.toUtf8().constData()));
    QStringList ids;
    for (const pugi::xpath_node& n : doc.select_nodes("/Vexlor/commands//key"))
        ids << QString::fromUtf8(n.node().text().get());
    EXPECT_EQ(ids.size(), 84);
    EXPECT_FALSE(ids.contains("New"));
    EXPECT_FALSE(ids.contains("Open"));
    EXPECT_FALSE(ids.contains("LayerSel"));
    // The id is stored as it is spelt, "VievAxo".
    EXPECT_TRUE(ids.contains("VievAxo"));
}
