#pragma once
// How hover and selection look in a drawing's views: the whole object in one
// colour, drawn the way it is shown (shaded solids tinted all over, curves in a
// wider line), selection and hover in colours that stand out on the black
// background and from each other. GUI thread.
#include <AIS_InteractiveContext.hxx>

// Sets the context's selection and hover styles, for whole objects and for the
// curves of a batch alike; a selected object shows selected under the hover too.
void SetHighlightStyles(const Handle(AIS_InteractiveContext)& context);
