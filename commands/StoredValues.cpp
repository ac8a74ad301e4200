/*
 * Reads a remembered command default through a transaction that only reads and is then aborted.
 */
#include "commands/StoredValues.h"

#include <cmath>

#include "database/VexlorTransaction.h"
#include "interaction/VexlorDocument.h"

QVariant ReadStoredNumber(VexlorDocument* doc, const QString& key)
{
    TransactionGuard t(doc->GetDatabase().StartTransaction());
    if (!t)
        return QVariant();
    const QVariant value = t->GetStoredValue(key);
    t.Abort();
    // A missing key and a stored null both give the invalid QVariant that callers treat as no
    // default.
    if (!value.isValid() || value.isNull())
        return QVariant();
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? QVariant(number) : QVariant();
}
