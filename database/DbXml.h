#pragma once
// Value forms of the drawing file that belong to the database: handles and
// the settings' stored values.
#include <QVariant>

#include "support/XmlIO.h"

// A handle as unsigned 32-bit decimal: -1 is "4294967295"; text that does not
// start with a digit reads as 0.
void XmlizeHandle(XmlIO& io, const char* tag, int& handle);
int ReadHandleText(const char* text);

// A stored value: attribute `type` ("double", "int", "String", "bool") and the
// value in that type's own form. Throws XmlError for a type it cannot read.
void XmlizeValue(XmlIO& io, QVariant& value);
