/*
 * Implements the solid Boolean commands UNION, SUBTRACT, INTERSECT and INTERFERE, plus SIMP, and
 * registers them by name. Each command repeats a cycle until the selection step says to finish or
 * cancel: select solids, open a transaction through TransactionGuard, run operations through
 * RunBoolean, then commit or abort and end the progress. Every kernel operation is looked up in
 * the shared BooleanOperations table, so replacing its entries changes what all four Boolean
 * commands run. SIMP hands its work to CleanUpSolidsCommand with UnifyShape.
 */
#include "commands/BooleanCommands.h"

#include <algorithm>

#include "commands/SolidCommandKit.h"
#include "database/ShapeOps.h"
#include "database/VexlorSelection.h"
#include "database/VexlorShape.h"
#include "database/VexlorTransaction.h"
#include "interaction/CommandRegistry.h"
#include "interaction/VexlorDocument.h"
#include "support/Translate.h"

ShapeBooleans& BooleanOperations()
{
    // A function-local static built on first use; callers get a non-const reference and may swap
    // the fuse, cut or common entry.
    static ShapeBooleans operations{&FuseShapes, &CutShapes, &CommonShapes};
    return operations;
}

namespace {

enum class Outcome { Done, Empty, Failed };

// One Boolean operation with kernel failures caught; Empty when it reports no result.
Outcome RunBoolean(ShapeBooleanFn op, const TopoDS_Shape& a, const TopoDS_Shape& b, TopoDS_Shape& result)
{
    bool found = false;
    // CatchKernel returning false means the kernel threw, which counts as Failed rather than
    // Empty.
    if (!CatchKernel([&] { found = op(a, b, result); }))
        return Outcome::Failed;
    if (!found)
        return Outcome::Empty;
    // An operation that claims a result but leaves it null is treated as a failure.
    return result.IsNull() ? Outcome::Failed : Outcome::Done;
}

// Ends a cycle that committed (or aborted) its transaction.
void EndCycle(VexlorDocument* doc)
{
    doc->EndProgress();
    doc->UpdateActiveView();
}

}  // namespace

bool UnionCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses classes;
        const InputResult r = SelectSolidsToCombine(doc, classes, tr_("No solids selected"));
        // AskAgain restarts the cycle; anything other than GoOn ends the command, returning true
        // only for Finish.
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;

        doc->BeginProgress(tr_("Joining solids...."));
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        // The first solid is the target the others are fused into; a guard that holds no
        // transaction gives no target, and the cycle starts over.
        VexlorShape* target = t ? t->GetWriteAs<VexlorShape>(classes.solids[0]) : nullptr;
        if (!target) {
            EndCycle(doc);
            continue;
        }
        // With four solids selected, three fuses run, operands 1 to 3 into solid 0.
        const int operands = int(classes.solids.size()) - 1;
        int failures = 0;
        for (int i = 0; i < operands; ++i) {
            doc->StepProgress(i, operands);
            const int id = classes.solids[size_t(i) + 1];
            VexlorShape* operand = t->GetWriteAs<VexlorShape>(id);
            TopoDS_Shape fused;
            if (operand && RunBoolean(BooleanOperations().fuse, target->GetShape(), operand->GetShape(), fused) ==
                               Outcome::Done) {
                // An operand is erased only after its fuse succeeded; a missing operand or a
                // failed fuse leaves it in the drawing and is counted.
                target->SetShape(fused);
                t->Erase(id);
            } else {
                ++failures;
            }
        }
        if (failures != 0)
            PrintMessage(doc, WithCount(tr_("Failed union on %d objects"), failures));
        // Committed even with failures, keeping the fuses that did succeed.
        t.Commit();
        EndCycle(doc);
    }
}

bool SubtractCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses targets;
        InputResult r = SelectSolids(doc, tr_("Select objects to subtract from:"), targets);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;

        VexlorSelection targetIds;
        // The targets go to the duplicate filter so that the tool prompt rejects them.
        for (int id : targets.solids)
            targetIds.Add(id);
        std::vector<int> tools;
        for (;;) {
            VexlorSelection toolSelection;
            r = doc->GetSelection(tr_("Select objects to subtract:"), toolSelection,
                                  std::make_unique<VexlorSelectionFilterDuplicates>(targetIds));
            // The tool pick is cleared right away, whatever the answer was.
            doc->ClearSelection();
            if (r == InputResult::Cancelled)
                return false;
            // An empty answer leaves tools empty, which restarts the whole cycle from the target
            // prompt.
            if (r == InputResult::Empty)
                break;
            SelectionClasses classes = ClassifySelection(doc, toolSelection);
            // A target taken as a tool (a pre-selection bypasses the filter) would cut
            // itself away and then be erased.
            classes.solids.erase(std::remove_if(classes.solids.begin(), classes.solids.end(),
                                                [&](int id) { return targetIds.Contains(id); }),
                                 classes.solids.end());
            if (classes.solids.empty()) {
                // A selection left with no solids after dropping the targets asks for tools again.
                PrintMessage(doc, tr_("No solids selected"));
                continue;
            }
            ReportDiscarded(doc, classes);
            tools = classes.solids;
            break;
        }
        if (tools.empty())
            continue;

        doc->BeginProgress(tr_("Subtracting solids...."));
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        if (!t) {
            EndCycle(doc);
            continue;
        }
        const int nTargets = int(targets.solids.size()), nTools = int(tools.size());
        // Each cut of several targets works on its own copy of the tool.
        const bool copyTools = nTargets >= 2;
        std::vector<bool> toolUsed(tools.size(), false);
        int failures = 0;
        for (int i = 0; i < nTargets; ++i) {
            VexlorShape* target = t->GetWriteAs<VexlorShape>(targets.solids[size_t(i)]);
            for (int k = 0; k < nTools; ++k) {
                // Progress counts target-tool pairs: 2 targets and 3 tools step from 0 to 5 out of
                // 6.
                doc->StepProgress(i * nTools + k, nTargets * nTools);
                VexlorShape* tool = t->GetWriteAs<VexlorShape>(tools[size_t(k)]);
                if (!target || !tool) {
                    ++failures;
                    continue;
                }
                TopoDS_Shape cut;
                const TopoDS_Shape toolShape = copyTools ? tool->CopyShape() : tool->GetShape();
                // A failed cut keeps the target's shape.
                if (RunBoolean(BooleanOperations().cut, target->GetShape(), toolShape, cut) == Outcome::Done) {
                    target->SetShape(cut);
                    // A tool is marked used once any cut with it succeeds, which decides below
                    // whether it is erased.
                    toolUsed[size_t(k)] = true;
                } else {
                    ++failures;
                }
            }
        }
        // A target the tools took away whole is gone, as INTERSECT's target is
        // when nothing is common: an entity without geometry could neither be
        // seen nor picked.
        for (int id : targets.solids) {
            const VexlorShape* target = t->GetWriteAs<VexlorShape>(id);
            if (target && !HasGeometry(target->GetShape()))
                t->Erase(id);
        }
        // A tool no cut took stays, as a failed union operand does.
        for (int k = 0; k < nTools; ++k)
            if (toolUsed[size_t(k)])
                t->Erase(tools[size_t(k)]);
        if (failures != 0)
            PrintMessage(doc, WithCount(tr_("Failed subtract on %d objects"), failures));
        t.Commit();
        EndCycle(doc);
    }
}

bool IntersectCommand(VexlorDocument* doc)
{
    for (;;) {
        SelectionClasses classes;
        const InputResult r = SelectSolidsToCombine(doc, classes, tr_("Must select at least 2 solids"));
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;

        doc->BeginProgress(tr_("Intersecting solids..."));
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        // Same guard pattern as UNION: no transaction means no target and a new cycle.
        VexlorShape* target = t ? t->GetWriteAs<VexlorShape>(classes.solids[0]) : nullptr;
        if (!target) {
            EndCycle(doc);
            continue;
        }
        const int n = int(classes.solids.size());
        bool empty = false, kernelFailed = false;
        // The loop stops at the first kernel failure; the transaction is then aborted below.
        for (int j = 1; j < n && !kernelFailed; ++j) {
            doc->StepProgress(j, n);
            const int id = classes.solids[size_t(j)];
            // Once the common part is empty no more operations run, but every remaining operand is
            // still erased.
            if (!empty) {
                VexlorShape* other = t->GetWriteAs<VexlorShape>(id);
                TopoDS_Shape common;
                const Outcome outcome = other ? RunBoolean(BooleanOperations().common, target->GetShape(),
                                                           other->GetShape(), common)
                                              : Outcome::Failed;
                if (outcome == Outcome::Done)
                    target->SetShape(common);
                else if (outcome == Outcome::Empty)
                    empty = true;
                else
                    kernelFailed = true;
            }
            // Example: A, B and C with nothing common to A and B: B and C are erased here and A
            // below, so all three go.
            t->Erase(id);
        }
        // The kernel's failure is no answer about the solids: keep them all.
        if (kernelFailed) {
            t.Abort();
            PrintMessage(doc, tr_("Intersection failed, solids kept"));
            EndCycle(doc);
            continue;
        }
        if (empty) {
            // An empty intersection removes the target too, since nothing of it remains.
            t->Erase(classes.solids[0]);
            PrintMessage(doc, tr_("No common parts found"));
        }
        t.Commit();
        EndCycle(doc);
    }
}

bool InterfereCommand(VexlorDocument* doc)
{
    for (;;) {
        VexlorSelection firstSelection;
        SelectionClasses first;
        InputResult r = SelectSolids(doc, tr_("Select first set of solids:"), first, false, &firstSelection,
                                     SelectionUse::Read);
        const LoopStep step = StepAfter(r);
        if (step == LoopStep::AskAgain)
            continue;
        if (step != LoopStep::GoOn)
            return step == LoopStep::Finish;

        // The second selection stays selected: it shows the set the pairs came from.
        VexlorSelection secondSelection;
        r = doc->SelectionInputLoop(tr_("Select second set of solids or <return> for none:"), secondSelection,
                                    SelectionUse::Read);
        if (r == InputResult::Cancelled)
            return false;
        // An empty second answer pairs the first set with itself, which needs at least two solids.
        const bool againstItself = r == InputResult::Empty;
        if (againstItself) {
            if (first.solids.size() < 2) {
                PrintMessage(doc, tr_("Must select at least 2 solids for inteference"));
                continue;
            }
            secondSelection = firstSelection;
        }
        const SelectionClasses second = ClassifySelection(doc, secondSelection);
        if (second.solids.empty()) {
            PrintMessage(doc, tr_("No solids selected"));
            continue;
        }
        ReportDiscarded(doc, second);

        doc->BeginProgress(tr_("Calculating interferences..."));
        // Held open while the question waits; every way out of this cycle ends it.
        TransactionGuard t(doc->GetDatabase().StartTransaction());
        // A transaction that did not start ends the cycle before any pair is tried.
        if (!t) {
            EndCycle(doc);
            continue;
        }
        const int nFirst = int(first.solids.size()), nSecond = int(second.solids.size());
        int pairs = 0;
        for (int i = 0; i < nFirst; ++i) {
            for (int k = 0; k < nSecond; ++k) {
                doc->StepProgress(i * nSecond + k, nFirst * nSecond);
                // A set paired with itself: each two solids once.
                if (againstItself ? k <= i : first.solids[size_t(i)] == second.solids[size_t(k)])
                    continue;
                VexlorShape* a = t->GetWriteAs<VexlorShape>(first.solids[size_t(i)]);
                VexlorShape* b = t->GetWriteAs<VexlorShape>(second.solids[size_t(k)]);
                if (!a || !b)
                    continue;
                TopoDS_Shape common;
                // The operation gets CopyShape results rather than the stored shapes; the inputs
                // are never given a new shape, and each success adds a new entity.
                if (RunBoolean(BooleanOperations().common, a->CopyShape(), b->CopyShape(), common) ==
                    Outcome::Done) {
                    ++pairs;
                    t->Add(std::make_unique<VexlorShape>(common));
                }
            }
        }
        doc->EndProgress();
        // With no pair found nothing is asked and the transaction is aborted.
        if (pairs == 0) {
            PrintMessage(doc, tr_("No interferences found"));
            t.Abort();
        } else {
            const QString prompt =
                WithCount(tr_("Found %d interfering pairs; create interference solids [] ? :"), pairs);
            int index = -1;
            QString keyword;
            // Only an answer given as a value with index 0, Yes, commits the new solids; any other
            // answer discards them.
            if (doc->GetKeyword(prompt, tr_("Yes,No"), QStringLiteral("Yes"), index, keyword) == InputResult::Value &&
                index == 0)
                t.Commit();
            else
                t.Abort();
        }
        // This cycle called EndProgress itself above, so only the view update remains.
        doc->UpdateActiveView();
    }
}

bool SimplifyCommand(VexlorDocument* doc)
{
    return CleanUpSolidsCommand(doc, tr_("Select solids to simplify:"), &UnifyShape);
}

void RegisterBooleanCommands()
{
    // The names typed at the command line map to the functions above.
    RegisterCommand("UNION", &UnionCommand);
    RegisterCommand("SUBTRACT", &SubtractCommand);
    RegisterCommand("INTERSECT", &IntersectCommand);
    RegisterCommand("INTERFERE", &InterfereCommand);
    RegisterCommand("SIMP", &SimplifyCommand);
}
