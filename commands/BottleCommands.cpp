/*
 * Adds sample bottle solids to the drawing. BOTTLE adds one bottle and MANYBOTTLES adds randomly
 * placed copies of one bottle. For each command, AddSolids puts all its shapes into a single
 * transaction and refreshes the active view only after the commit.
 */
#include "commands/BottleCommands.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include <QRandomGenerator>

#include <memory>

#include "commands/SampleBottle.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"

namespace {

constexpr double kWidth = 50., kHeight = 70., kThickness = 30.;
constexpr int kManyBottles = 200;

// Adds the shapes as new solids in one transaction: one undo step.
void AddSolids(VexlorDocument* doc, const std::vector<TopoDS_Shape>& shapes)
{
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    // When the guard tests false, nothing is added and the view is left as it is.
    if (!t)
        return;
    for (const TopoDS_Shape& shape : shapes)
        t->Add(std::make_unique<VexlorShape>(shape));
    t.Commit();
    doc->UpdateActiveView();
}

}  // namespace

std::vector<TopoDS_Shape> PlaceCopiesAtRandom(const TopoDS_Shape& shape, int count)
{
    std::vector<TopoDS_Shape> copies;
    copies.reserve(size_t(count));
    QRandomGenerator* random = QRandomGenerator::global();
    for (int i = 0; i < count; ++i) {
        // Drawn one by one: the order of evaluation of arguments is unspecified.
        const double x = random->bounded(1000);
        const double y = random->bounded(1000);
        const double z = random->bounded(1000);
        gp_Trsf move;
        move.SetTranslation(gp_Vec(x, y, z));
        // Because copying is off and the transform is a pure translation, each result keeps the
        // bottle's geometry and differs only by its location.
        copies.push_back(BRepBuilderAPI_Transform(shape, move, Standard_False).Shape());
    }
    return copies;
}

bool BottleCommand(VexlorDocument* doc)
{
    AddSolids(doc, {BuildSampleBottle(kWidth, kHeight, kThickness)});
    return true;
}

bool ManyBottlesCommand(VexlorDocument* doc)
{
    // All 200 copies go into one transaction, so a single undo removes them all. The bottle they
    // are copied from is never added itself.
    AddSolids(doc, PlaceCopiesAtRandom(BuildSampleBottle(kWidth, kHeight, kThickness), kManyBottles));
    return true;
}

void RegisterBottleCommands()
{
    RegisterCommand("BOTTLE", &BottleCommand);
    RegisterCommand("MANYBOTTLES", &ManyBottlesCommand);
}
