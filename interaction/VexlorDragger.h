#pragma once
// The rubber-band preview of a waiting input request. It lives in the drawing's
// input state and shows temporary presentations in the drawing's context, so it
// is destroyed on the GUI thread.
class VexlorDragger {
public:
    virtual ~VexlorDragger() = default;
};
