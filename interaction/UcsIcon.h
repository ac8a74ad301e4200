#pragma once
// The UCS icon of a drawing: one trihedron in its context, placed on the UCS of the
// view that last asked for it. GUI thread only.
#include <AIS_InteractiveContext.hxx>
#include <AIS_Trihedron.hxx>
#include <gp_Ax3.hxx>

class UcsIcon {
public:
    // Creates the trihedron on the world system and displays it in the context.
    explicit UcsIcon(const Handle(AIS_InteractiveContext)& context);
    // Removes it from the context.
    ~UcsIcon();
    UcsIcon(const UcsIcon&) = delete;
    UcsIcon& operator=(const UcsIcon&) = delete;

    // Moves it onto the UCS with axes of the given length and redisplays it, or
    // takes it out of the views when it is not to be shown.
    void Place(const gp_Ax3& ucs, double size, bool shown = true);

    const Handle(AIS_Trihedron)& Object() const { return trihedron_; }

private:
    // Displays it, never pickable.
    void Show();

    Handle(AIS_InteractiveContext) context_;
    Handle(AIS_Trihedron) trihedron_;
};
