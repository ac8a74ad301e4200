#pragma once
// A stand-in drawing for view tests: a real viewer and context on the shared graphic
// driver, a UCS icon, and a record of every call the view makes.
#include "interaction/GraphicDriver.h"
#include "interaction/UcsIcon.h"
#include "interaction/ViewHost.h"

#include <AIS_Shape.hxx>
#include <V3d_Viewer.hxx>

#include <QStringList>

#include <atomic>
#include <memory>
#include <vector>

class TestViewHost : public ViewHost {
public:
    explicit TestViewHost(int number = 1, const QString& fileName = QString());
    ~TestViewHost() override;

    // Displays a shaded 100-unit box centred on the origin.
    Handle(AIS_Shape) DisplayBox();

    Handle(AIS_InteractiveContext) Context() const override { return context_; }
    void RegisterView(VexlorView* view) override;
    void UnregisterView(VexlorView* view) override;
    QString FileName() const override { return fileName_; }
    int Number() const override { return number_; }
    int ViewsEverAdded() const override { return viewsEverAdded_; }
    void PlaceUcsIcon(const gp_Ax3& ucs, double size, bool shown) override;
    void SendMacro(const QString& macro) override;
    void PostLine(const QString& line) override;
    void ForwardKey(QKeyEvent* event) override;
    bool HasSelection() const override;
    void ShowContextMenu(const QPoint& globalPos) override;
    ViewInputFlags ReadInputFlags() const override;
    void PointInputMove(VexlorView&, const QPoint& pixel, Qt::KeyboardModifiers) override;
    void PointInputClick(VexlorView&, const QPoint& pixel, Qt::KeyboardModifiers) override;
    void SelectionMove(VexlorView&, const QPoint& pixel, Qt::KeyboardModifiers) override;
    void SelectionClick(VexlorView&, const QPoint& pixel, Qt::KeyboardModifiers) override;
    void EndHover(VexlorView&, bool) override;
    void EndSnapMarker(VexlorView&) override;
    void DropDragger() override;
    void DropOverlay() override;
    QCursor CursorImage(ViewCursor kind) const override;
    int SnapMode() const override { return snapMode; }
    void BeginProgress(const QString& text) override;
    void EndProgress() override;

    // Settable state.
    ViewInputFlags flags;
    int hoverEnds = 0;
    bool selection = false;
    int snapMode = 0;

    // What the view did, in order ("macro:<ESC>ERASE<CR>", "post:<ESC>", "key:16777223",
    // "menu", "pointMove", "pointClick", "selMove", "selClick", "dragger", "overlay",
    // "progress:Updating view....", "progressEnd").
    QStringList calls;
    std::vector<VexlorView*> views;
    QPoint lastPixel;  // of the last point or selection event
    gp_Ax3 iconUcs;
    double iconSize = 0.;
    int iconPlacements = 0;
    // Cleared by any call that arrives off the GUI thread.
    std::atomic<bool> allOnGui{true};

private:
    void Record(const QString& call);
    void CheckThread();

    GraphicDriver::Lease lease_;
    int number_;
    QString fileName_;
    int viewsEverAdded_ = 0;
    Handle(V3d_Viewer) viewer_;
    Handle(AIS_InteractiveContext) context_;
    std::unique_ptr<UcsIcon> icon_;
};
