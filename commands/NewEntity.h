#pragma once
// How a command adds the object it has built from the user's input: one
// transaction of its own, one undo step.
#include <functional>
#include <memory>

class VexlorDocument;
class VexlorEntity;
class VexlorTransaction;

using EntityMaker = std::function<std::unique_ptr<VexlorEntity>()>;

// Builds the entity (kernel work: may throw a kernel failure) and adds it in a new
// transaction, runs `inTransaction` (stored values) and commits, then redraws the
// active view. False when nothing was added: the kernel refused the geometry
// ("*Invalid input*" is printed) or the drawing could not be changed. The
// transaction is closed on every path.
bool CommitNewEntity(VexlorDocument* doc, const EntityMaker& make,
                     const std::function<void(VexlorTransaction&)>& inTransaction = {});
