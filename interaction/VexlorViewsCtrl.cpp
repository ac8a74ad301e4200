/*
 * Implements the tab strip of 3D views. views_ owns each view and the tabs only display them.
 * Programmatic tab changes run under a signal blocker, so each change is reported once through
 * WhenView. A close request goes from OnCloseRequested to CloseGate (CanCloseTabs by default) and
 * then to WhenTabsClosed (TabsClosed by default). TabsClosed resolves positions to views, finds
 * the drawings that lose their last view, removes each view, then reports those drawings.
 */
#include "interaction/VexlorViewsCtrl.h"

#include "interaction/VexlorView.h"
#include "interaction/ViewHost.h"
#include "support/OrderedMap.h"
#include "support/Translate.h"

#include <QFileInfo>
#include <QSignalBlocker>

#include <algorithm>

VexlorViewsCtrl::VexlorViewsCtrl(QWidget* parent) : QTabWidget(parent)
{
    setTabsClosable(true);
    setDocumentMode(true);
    // OnCloseRequested calls through these hooks rather than the methods, so a main window that
    // installs its own replaces the default handling.
    CloseGate = [this](const std::vector<int>& positions) { return CanCloseTabs(positions); };
    WhenTabsClosed = [this](const std::vector<int>& positions) { TabsClosed(positions); };
    WhenTabChanged = [this] { TabChanged(); };
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (WhenTabChanged)
            WhenTabChanged();
    });
    connect(this, &QTabWidget::tabCloseRequested, this, &VexlorViewsCtrl::OnCloseRequested);
}

VexlorViewsCtrl::~VexlorViewsCtrl()
{
    // The views go before the strip, each still finding its drawing to unregister from.
    QSignalBlocker block(this);
    // This runs before the QTabWidget base destructor, while each view's host still exists. The
    // blocker keeps the tab changes these deletions cause from reaching WhenTabChanged
    // mid-teardown.
    views_.clear();
}

VexlorView* VexlorViewsCtrl::GetActiveView() const
{
    return qobject_cast<VexlorView*>(currentWidget());
}

ViewHost* VexlorViewsCtrl::GetActiveDocument() const
{
    VexlorView* view = GetActiveView();
    return view ? view->Host() : nullptr;
}

QString VexlorViewsCtrl::TabTitle(const ViewHost& document)
{
    // For example, an untitled drawing 3 with two views ever added gives "drawing 3:2", and a file
    // /a/b/part.x gives "part.x:2".
    QString title = document.FileName().isEmpty()
                        ? tr_("drawing %d").replace(QLatin1String("%d"), QString::number(document.Number()))
                        : QFileInfo(document.FileName()).fileName();
    return title + QLatin1Char(':') + QString::number(document.ViewsEverAdded());
}

VexlorView* VexlorViewsCtrl::AddView(ViewHost* document)
{
    // A null argument adds another view of the drawing the active tab shows.
    if (!document)
        document = GetActiveDocument();
    if (!document)
        return nullptr;
    // addTab makes the widget a child of the strip, but views_ decides its deletion: through the
    // unique_ptr, or through deleteLater in RemoveView.
    views_.push_back(std::make_unique<VexlorView>(document));
    VexlorView* view = views_.back().get();
    view->WhenCannotShow = [this](VexlorView* failed, const QString& reason) {
        if (WhenViewCannotShow)
            WhenViewCannotShow(failed, reason);
    };
    {
        // Qt reports programmatic tab changes too; the new view is reported once, below.
        QSignalBlocker block(this);
        addTab(view, TabTitle(*document));
        setCurrentIndex(count() - 1);
    }
    if (WhenView)
        WhenView(view);
    return view;
}

void VexlorViewsCtrl::RemoveView(VexlorView* view)
{
    auto it = std::find_if(views_.begin(), views_.end(), [&](const auto& v) { return v.get() == view; });
    if (it == views_.end())
        return;
    // The view leaves views_ before WhenView runs, so handlers never see it in Views().
    std::unique_ptr<VexlorView> owned = std::move(*it);
    views_.erase(it);
    {
        QSignalBlocker block(this);
        // removeTab only takes the widget off the strip and leaves deleting it to the code below.
        removeTab(indexOf(view));
    }
    // Unregister and release the kernel view now; the widget itself goes once control
    // is back in the event loop (this may run inside one of its own handlers).
    owned->DetachHost();
    owned.release()->deleteLater();
    if (WhenView)
        WhenView(GetActiveView());
}

void VexlorViewsCtrl::TabChanged()
{
    if (WhenView)
        WhenView(GetActiveView());
}

std::vector<VexlorView*> VexlorViewsCtrl::ViewsAt(const std::vector<int>& positions) const
{
    std::vector<VexlorView*> result;
    for (int position : positions)
        if (auto* view = qobject_cast<VexlorView*>(widget(position)))
            result.push_back(view);
    return result;
}

std::vector<ViewHost*> VexlorViewsCtrl::OrphanedDocuments(const std::vector<VexlorView*>& closing) const
{
    // Per-drawing view counts minus the closing views. A drawing with views at tabs 0 and 2 keeps
    // one when [0] closes, but is orphaned when [0, 2] close.
    OrderedMap<ViewHost*, int> counts;  // in order of first appearance
    for (const auto& view : views_) {
        if (!view->Host())
            continue;
        const int i = counts.Find(view->Host());
        if (i < 0)
            counts.Add(view->Host(), 1);
        else
            ++counts[i];
    }
    for (VexlorView* view : closing) {
        const int i = view->Host() ? counts.Find(view->Host()) : -1;
        if (i >= 0)
            --counts[i];
    }
    std::vector<ViewHost*> orphaned;
    for (int i = 0; i < counts.GetCount(); ++i)
        if (counts[i] < 1)
            orphaned.push_back(counts.GetKey(i));
    return orphaned;
}

bool VexlorViewsCtrl::CanCloseTabs(const std::vector<int>& positions) const
{
    // With no CanCloseDocuments installed, the close is always cancelled.
    if (!CanCloseDocuments)
        return false;
    return CanCloseDocuments(OrphanedDocuments(ViewsAt(positions)));
}

void VexlorViewsCtrl::TabsClosed(const std::vector<int>& positions)
{
    // Every removal shifts the later tabs: take the views first, then remove them.
    const std::vector<VexlorView*> closing = ViewsAt(positions);
    // The orphans must be found before RemoveView, which takes views out of views_ and detaches
    // their hosts.
    const std::vector<ViewHost*> orphaned = OrphanedDocuments(closing);
    for (VexlorView* view : closing)
        RemoveView(view);
    if (WhenDocumentsClosed)
        WhenDocumentsClosed(orphaned);
}

void VexlorViewsCtrl::OnCloseRequested(int position)
{
    const std::vector<int> positions{position};
    // A gate that returns true stops the close; with no gate installed, the tabs close.
    if (CloseGate && CloseGate(positions))
        return;
    if (WhenTabsClosed)
        WhenTabsClosed(positions);
}
