#pragma once
// The tab strip in the middle of the main window: one tab per 3D view, each view
// showing one drawing. Owns the views, never the drawings. GUI thread only.
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>

class VexlorView;
class ViewHost;

class VexlorViewsCtrl : public QTabWidget {
    Q_OBJECT
public:
    explicit VexlorViewsCtrl(QWidget* parent = nullptr);
    ~VexlorViewsCtrl() override;

    // Null with no tabs. A worker asks from inside a call it posts to the GUI thread,
    // then uses the view's own thread-safe operations.
    VexlorView* GetActiveView() const;
    ViewHost* GetActiveDocument() const;

    // Adds, selects and reports a view of the drawing (the active one when null); does
    // nothing without a drawing. Returns the new view, or null.
    VexlorView* AddView(ViewHost* document = nullptr);
    // Deletes a view this container owns and reports the view active afterwards;
    // a view it does not own is ignored.
    void RemoveView(VexlorView* view);

    // The container's own close handling, by tab position.
    // True cancels: asks CanCloseDocuments about the drawings that would lose their last view.
    bool CanCloseTabs(const std::vector<int>& positions) const;
    // Removes the tabs' views and reports the drawings left without one.
    void TabsClosed(const std::vector<int>& positions);
    // Reports the active view through WhenView.
    void TabChanged();

    // Asked before tabs close, with the drawings whose last view would close; true cancels.
    std::function<bool(const std::vector<ViewHost*>&)> CanCloseDocuments;
    // Told after tabs closed, with the drawings left without a view.
    std::function<void(const std::vector<ViewHost*>&)> WhenDocumentsClosed;
    // Told which view became active (null when none).
    std::function<void(VexlorView*)> WhenView;
    // Told when a view cannot show its drawing (no usable OpenGL), with the reason.
    std::function<void(VexlorView*, const QString& reason)> WhenViewCannotShow;

    // The strip's hooks, bound to the container's own handlers at construction; the main
    // window may install its own.
    std::function<bool(const std::vector<int>&)> CloseGate;  // true cancels
    std::function<void(const std::vector<int>&)> WhenTabsClosed;
    std::function<void()> WhenTabChanged;

    // The title of a drawing's next view: the file name (last path component) or
    // "drawing N", then ":M" with the count of views ever added.
    static QString TabTitle(const ViewHost& document);

    const std::vector<std::unique_ptr<VexlorView>>& Views() const { return views_; }

private:
    void OnCloseRequested(int position);
    // Drawings whose view count drops below one when the views at these positions go.
    std::vector<ViewHost*> OrphanedDocuments(const std::vector<VexlorView*>& closing) const;
    std::vector<VexlorView*> ViewsAt(const std::vector<int>& positions) const;

    std::vector<std::unique_ptr<VexlorView>> views_;
};
