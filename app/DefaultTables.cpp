/*
 * Builds the program's built-in command table, menu bars and toolbars. New and Open are bound to
 * callbacks the caller supplies. Every id in kMacros becomes a custom command holding its command
 * string, except LayerSel, which becomes an embedded control of fixed size. Menus and toolbars
 * refer to these ids through Item rows of id, translated label and icon name. Several Item arrays
 * serve both as a submenu and as a toolbar. Icons are looked up by name in the program's images,
 * and a name with no image gives a null icon.
 */
#include "app/DefaultTables.h"

#include <QSize>

#include "resources/VexlorImg.h"
#include "support/Translate.h"
#include "xmlmenu/XMLCommands.h"
#include "xmlmenu/XMLToolBar.h"

namespace {

// A null commandString is built from the id, so "Line" becomes "<ESC>Line<CR>". Ids that need a
// different command or arguments, such as "ViewLeft" giving "<ESC>View Left<CR>", spell the string
// out.
struct Macro {
    const char* id;
    const char* commandString;  // null: "<ESC>" + id + "<CR>"
};

// In table order. LayerSel, the embedded layer pane, keeps its place in it.
const Macro kMacros[] = {
    {"Save", nullptr},
    {"SaveAs", "<ESC>Saveas<CR>"},
    {"Stepin", nullptr},
    {"Print", nullptr},
    {"Info", nullptr},
    {"Undo", nullptr},
    {"Redo", nullptr},
    {"Line", nullptr},
    {"XLine", nullptr},
    {"Circle", nullptr},
    {"Arc", nullptr},
    {"Ellipse", nullptr},
    {"EllipseArc", nullptr},
    {"Point", nullptr},
    {"Polyline", nullptr},
    {"Pedit", nullptr},
    {"Text", nullptr},
    {"Box", nullptr},
    {"Sphere", nullptr},
    {"Cone", nullptr},
    {"Torus", nullptr},
    {"Extrude", nullptr},
    {"Revolve", nullptr},
    {"Union", nullptr},
    {"Subtract", nullptr},
    {"Intersect", nullptr},
    {"Interfere", nullptr},
    {"Section", nullptr},
    {"Slice", nullptr},
    {"Separate", nullptr},
    {"Move", nullptr},
    {"Copy", nullptr},
    {"Erase", nullptr},
    {"Fillet", nullptr},
    {"Chamfer", nullptr},
    {"Scale", nullptr},
    {"Rotate", nullptr},
    {"Mirror", nullptr},
    {"Stretch", nullptr},
    {"Trim", nullptr},
    {"Extend", nullptr},
    {"Offset", nullptr},
    {"ViewLeft", "<ESC>View Left<CR>"},
    {"ViewRight", "<ESC>View Right<CR>"},
    {"ViewFront", "<ESC>View Front<CR>"},
    {"ViewRear", "<ESC>View Rear<CR>"},
    {"ViewTop", "<ESC>View Top<CR>"},
    {"ViewBottom", "<ESC>View Bottom<CR>"},
    {"VievAxo", "<ESC>View Axo<CR>"},  // the id's spelling is what the bars refer to
    {"ShadeWire", "<ESC>Shade Wireframe<CR>"},
    {"ShadeFlat", "<ESC>Shade Flat<CR>"},
    {"ShadeGouraud", "<ESC>Shade Gouraud<CR>"},
    {"ShadeHidden", "<ESC>Shade Hidden<CR>"},
    {"ShadeTextured", "<ESC>Shade Textured<CR>"},
    {"Ucs", "<ESC>UCS<CR>"},
    {"UcsDialog", "<ESC>UCS Dialog<CR>"},
    {"UcsPrevious", "<ESC>UCS Previous<CR>"},
    {"UcsWorld", "<ESC>UCS World<CR>"},
    {"UcsObject", "<ESC>UCS Object<CR>"},
    {"UcsFace", "<ESC>UCS Face<CR>"},
    {"UcsView", "<ESC>UCS View<CR>"},
    {"UcsOrigin", "<ESC>UCS Origin<CR>"},
    {"Ucs3Points", "<ESC>UCS 3points<CR>"},
    {"UcsZAxis", "<ESC>UCS ZAxis<CR>"},
    {"UcsRotX", "<ESC>UCS X<CR>"},
    {"UcsRotY", "<ESC>UCS Y<CR>"},
    {"UcsRotZ", "<ESC>UCS Z<CR>"},
    {"Osnap", "<ESC>OSNAP<CR>"},
    {"Drafting", "<ESC>DRAFTING<CR>"},
    {"Textures", "<ESC>TEXTURES<CR>"},
    {"Materials", "<ESC>MATERIALS<CR>"},
    {"Layers", "<ESC>LAYERS<CR>"},
    {"LayerSel", nullptr},
    {"ShapeInfo", "<ESC>SHAPEINFO<CR>"},
    {"Dist", "<ESC>DIST<CR>"},
    {"Id", "<ESC>ID<CR>"},
    // Object-snap overrides: no "<ESC>", so they reach a running point request.
    {"Int", "INT<CR>"},
    {"End", "END<CR>"},
    {"Mid", "MID<CR>"},
    {"Nea", "NEA<CR>"},
    {"Cen", "CEN<CR>"},
    {"Qua", "QUA<CR>"},
    {"Per", "PER<CR>"},
    {"Tan", "TAN<CR>"},
    {"Non", "NON<CR>"},
};

// Compared with each macro id, so that this one row becomes a control instead of a custom command.
const char* const kLayerSel = "LayerSel";
// The fixed size, 200 × 28, that AddCtrl gives the embedded layer pane.
const QSize kLayerPaneSize(200, 28);

// The id must match a command set up in SetupDefaultCommands. The label is translated when added,
// and the icon is a name for FindDefaultIcon.
struct Item {
    const char* id;
    const char* label;
    const char* icon;  // null: no icon
};

// The File submenu. kFileToolBar has the same ids with shorter labels.
const Item kFile[] = {
    {"New", "New drawing", "NewDoc"},
    {"Open", "Open drawing", "Open"},
    {"Save", "Save drawing", "Save"},
    {"SaveAs", "Save drawing as", "SaveAs"},
    {"Stepin", "Import step file", "File_StepImport"},
    {"Print", "Print", "Print"},
};
// Used both as the Edit submenu and as the Edit toolbar.
const Item kEdit[] = {
    {"Undo", "Undo last command", "EditUndo"},
    {"Redo", "Redo last undo", "EditRedo"},
};
// The Draw submenu and the Draw toolbar.
const Item kDraw[] = {
    {"Line", "Line", "Draw_Line"},
    {"XLine", "XLine", "Draw_XLine"},
    {"Circle", "Circle", "Draw_Circle"},
    {"Arc", "Arc", "Draw_Arc"},
    {"Ellipse", "Ellipse", "Draw_Ellipse"},
    {"EllipseArc", "EllipseArc", "Draw_EllipseArc"},
    {"Point", "Point", "Draw_Point"},
    {"Polyline", "Polyline", "Draw_Polyline"},
    {"Text", "Text", "Draw_Text"},
};
// The Solids submenu of Draw and the Solids toolbar.
const Item kDrawSolids[] = {
    {"Box", "Box", "Primitives3d_Box"},
    {"Sphere", "Sphere", "Primitives3d_Sphere"},
    {"Cone", "Cone", "Primitives3d_Cone"},
    {"Torus", "Torus", "Primitives3d_Torus"},
    {"Extrude", "Extrude", "Primitives3d_Extrude"},
    {"Revolve", "Revolve", "Primitives3d_Revolve"},
    {"Section", "Section", "Draw3d_Section"},
    {"Separate", "Separate", "Modify3d_Separate"},
};
// The Modify submenu and the Modify toolbar.
const Item kModify[] = {
    {"Move", "Move", "Modify_Move"},
    {"Copy", "Copy", "Modify_Copy"},
    {"Erase", "Erase", "Modify_Erase"},
    {"Fillet", "Fillet", "Modify_Fillet"},
    {"Chamfer", "Chamfer", "Modify_Chamfer"},
    {"Scale", "Scale", "Modify_Scale"},
    {"Rotate", "Rotate", "Modify_Rotate"},
    {"Mirror", "Mirror", "Modify_Mirror"},
    {"Stretch", "Stretch", "Modify_Stretch"},
    {"Offset", "Offset", "Modify_Offset"},
    {"Trim", "Trim", "Modify_Trim"},
    {"Extend", "Extend", "Modify_Extend"},
    {"Pedit", "Edit polyline", "Edit_Polyline"},
};
// The Solids submenu of Modify and the Modify3d toolbar.
const Item kModifySolids[] = {
    {"Union", "Union", "Modify3d_Union"},
    {"Subtract", "Subtract", "Modify3d_Subtract"},
    {"Intersect", "Intersect", "Modify3d_Intersection"},
    {"Interfere", "Interfere", "Modify3d_Interference"},
    {"Slice", "Slice", "Modify3d_Slice"},
};
// "VievAxo" must match its kMacros id exactly, or the item names no command.
const Item kView[] = {
    {"ViewLeft", "Left view", "View_Left"},
    {"ViewRight", "Right view", "View_Right"},
    {"ViewFront", "Front view", "View_Front"},
    {"ViewRear", "Rear view", "View_Rear"},
    {"ViewTop", "Top view", "View_Top"},
    {"ViewBottom", "Bottom view", "View_Bottom"},
    {"VievAxo", "Axonometric view", "View_Isometric"},
};
// Items appear in this order, which puts Texture shading before Hidden lines.
const Item kShade[] = {
    {"ShadeWire", "Wireframe", "Shade_Wire"},
    {"ShadeFlat", "Flat shading", "Shade_Flat"},
    {"ShadeGouraud", "Gouraud shading", "Shade_Gouraud"},
    {"ShadeTextured", "Texture shading", "Shade_Textured"},
    {"ShadeHidden", "Hidden lines", "Shade_Hidden"},
};
// The first four have no icon of their own and show View_Left.
const Item kSettings[] = {
    {"Drafting", "Drafting settings", "View_Left"},
    {"Osnap", "Object snap modes", "View_Left"},
    {"Textures", "Add or modify textures", "View_Left"},
    {"Materials", "Add or modify materials", "View_Left"},
    {"Layers", "Add or modify layers", "Property_Layers"},
};
// Only the twelve variants appear. The plain "Ucs" command of kMacros has no item here.
const Item kUcs[] = {
    {"UcsDialog", "Ucs dialog", "UCS_Dialog"},
    {"UcsPrevious", "Ucs previous", "UCS_Previous"},
    {"UcsWorld", "Ucs world", "UCS_World"},
    {"UcsObject", "Ucs object", "UCS_Object"},
    {"UcsFace", "Ucs face", "UCS_Face"},
    {"UcsView", "Ucs view", "UCS_View"},
    {"UcsOrigin", "Ucs origin", "UCS_Origin"},
    {"Ucs3Points", "Ucs 3 Points", "UCS_3Points"},
    {"UcsZAxis", "Ucs ZAxis", "UCS_ZAxis"},
    {"UcsRotX", "Ucs rotate X", "UCS_RotX"},
    {"UcsRotY", "Ucs rotate Y", "UCS_RotY"},
    {"UcsRotZ", "Ucs rotate Z", "UCS_RotZ"},
};
// The Query submenu and the Query toolbar.
const Item kQuery[] = {
    {"Dist", "Measure distance", "Inquiry_Measure"},
    {"Id", "Point coordinates", "Inquiry_Id"},
    {"ShapeInfo", "3d shape information", "Query3d_ShapeInfo"},
};
// The Context menu bar's items are the object-snap overrides, whose commands carry no "<ESC>".
// "Non" has no icon.
const Item kContext[] = {
    {"Int", "Intersection", "Snap_Int"},
    {"End", "Endpoint", "Snap_End"},
    {"Mid", "Midpoint", "Snap_Mid"},
    {"Nea", "Nearest", "Snap_Nea"},
    {"Cen", "Center", "Snap_Cen"},
    {"Qua", "Quadrant", "Snap_Qua"},
    {"Per", "Perpendicular", "Snap_Per"},
    {"Tan", "Tangent", "Snap_Tan"},
    {"Non", "None", nullptr},
};
// Same ids as kFile with shorter labels, for the File toolbar.
const Item kFileToolBar[] = {
    {"New", "New", "NewDoc"},
    {"Open", "Open", "Open"},
    {"Save", "Save", "Save"},
    {"SaveAs", "SaveAs", "SaveAs"},
    {"Stepin", "Import step file", "File_StepImport"},
    {"Print", "Print", "Print"},
};
// The layers dialog button and the LayerSel control. That control is the command registered with
// AddCtrl, so it needs no icon.
const Item kLayersToolBar[] = {
    {"Layers", "Add or modify layers", "Property_Layers"},
    {"LayerSel", "Layers", nullptr},  // the embedded layer pane
};

// Both a null name and a name with no image give a null QImage. A found image is returned as a
// copy.
QImage iconOf(const char* name)
{
    if (!name)
        return QImage();
    const QImage* icon = FindDefaultIcon(QString::fromLatin1(name));
    return icon ? *icon : QImage();
}

// The id goes in untranslated, because it names the command. Only the label passes through tr_.
template <size_t N>
XMLToolBar& addItems(XMLToolBar& bar, const Item (&items)[N])
{
    for (const Item& item : items)
        bar.Add(QString::fromLatin1(item.id), tr_(item.label), iconOf(item.icon));
    return bar;
}

// Each call makes a fresh submenu bar and fills it from one array.
template <size_t N>
XMLToolBar subMenu(const Item (&items)[N])
{
    XMLToolBar bar = XMLToolBars::SubMenu();
    addItems(bar, items);
    return bar;
}

// A submenu whose items end in a further submenu.
template <size_t N, size_t M>
XMLToolBar subMenu(const Item (&items)[N], const char* title, const Item (&nested)[M])
{
    // For Draw, this gives the nine kDraw items followed by a "Solids" submenu holding the eight
    // kDrawSolids items.
    XMLToolBar bar = subMenu(items);
    bar.AddSubMenu(QString::fromLatin1(title), subMenu(nested));
    return bar;
}

// The bar's state and its x and y are passed unchanged to XMLToolBars::ToolBar. The bar is then
// stored under name.
template <size_t N>
void addToolBar(XMLToolBars& toolbars, const char* name, int state, int x, int y, const Item (&items)[N])
{
    XMLToolBar bar = XMLToolBars::ToolBar(state, x, y);
    addItems(bar, items);
    toolbars.Add(QString::fromLatin1(name), bar);
}

}  // namespace

void SetupDefaultCommands(XMLCommands& commands, const DefaultCommandBindings& bindings)
{
    // New and Open are callbacks, not macros, so kMacros has no rows for them.
    commands.AddCallback("New", bindings.newDrawing);
    commands.AddCallback("Open", bindings.openDrawing);
    for (const Macro& m : kMacros) {
        const QString id = QString::fromLatin1(m.id);
        // Only the row whose id is "LayerSel" becomes the layer-pane control, at kLayerPaneSize.
        if (id == kLayerSel)
            commands.AddCtrl(id, bindings.layerPane, kLayerPaneSize);
        else
            commands.AddCustom(id, m.commandString ? QString::fromLatin1(m.commandString)
                                                   : "<ESC>" + id + "<CR>");
    }
}

// Two menu bars: "Main" with eight submenus, and "Context" with the object-snap overrides.
void SetupDefaultMenuBars(XMLToolBars& menubars)
{
    // Bar names and submenu titles are not translated.
    XMLToolBar main = XMLToolBars::MenuBar();
    main.AddSubMenu("File", subMenu(kFile));
    main.AddSubMenu("Edit", subMenu(kEdit));
    main.AddSubMenu("Draw", subMenu(kDraw, "Solids", kDrawSolids));
    main.AddSubMenu("Modify", subMenu(kModify, "Solids", kModifySolids));
    main.AddSubMenu("View", subMenu(kView, "Shade", kShade));
    main.AddSubMenu("Settings", subMenu(kSettings));
    main.AddSubMenu("UCS", subMenu(kUcs));
    main.AddSubMenu("Query", subMenu(kQuery));
    // Added under the name "Main", after all eight submenus are in place.
    menubars.Add("Main", main);
    // A second, separate menu bar built directly from kContext, with no submenus.
    XMLToolBar context = XMLToolBars::MenuBar();
    addItems(context, kContext);
    menubars.Add("Context", context);
}

void SetupDefaultToolBars(XMLToolBars& toolbars)
{
    // Each toolbar reuses its menu's Item array, except File and Layers, which have arrays of
    // their own.
    addToolBar(toolbars, "File", TOOLBAR_TOP, 0, 0, kFileToolBar);
    addToolBar(toolbars, "Edit", TOOLBAR_TOP, 50, 0, kEdit);
    addToolBar(toolbars, "Draw", TOOLBAR_LEFT, 0, 0, kDraw);
    addToolBar(toolbars, "Solids", TOOLBAR_LEFT, 10, 0, kDrawSolids);
    addToolBar(toolbars, "Modify", TOOLBAR_LEFT, 0, 1, kModify);
    addToolBar(toolbars, "Modify3d", TOOLBAR_LEFT, 10, 1, kModifySolids);
    addToolBar(toolbars, "View", TOOLBAR_BOTTOM, 0, 0, kView);
    addToolBar(toolbars, "Shade", TOOLBAR_BOTTOM, 10, 0, kShade);
    addToolBar(toolbars, "UCS", TOOLBAR_BOTTOM, 30, 0, kUcs);
    addToolBar(toolbars, "Query", TOOLBAR_TOP, 100, 0, kQuery);
    addToolBar(toolbars, "Layers", TOOLBAR_TOP, 100, 0, kLayersToolBar);
}

// Returns null when the program's images have no picture of that name. iconOf turns that into a
// null image.
const QImage* FindDefaultIcon(const QString& name)
{
    return VexlorImg::Find(name);
}
