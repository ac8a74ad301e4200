#include "xmlmenu/XMLToolBarCtrl.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QPainter>
#include <QTimer>

#include "xmlmenu/XMLMenuInterface.h"
#include "xmlmenu/XMLToolBarFrame.h"

namespace {

constexpr int kGrip = 10;  // the grip's width across; 3 pixels frame the other sides

// The small window of a floating toolbar; its close box hides the toolbar.
class FloatWindow : public QWidget {
public:
    explicit FloatWindow(XMLToolBarCtrl* bar)
        : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), bar_(bar)
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->accept();
        // Undock deletes this window, so it runs after the event has been handled.
        QPointer<XMLToolBarCtrl> bar = bar_;
        QTimer::singleShot(0, bar, [bar] {
            if (bar && bar->IsFloating())
                bar->Undock();
        });
    }

private:
    QPointer<XMLToolBarCtrl> bar_;
};

}  // namespace

XMLToolBarCtrl::XMLToolBarCtrl(XMLMenuInterface* owner) : bar(new SizeToolBar(this)), owner(owner)
{
    SetState(0);
    position = QPoint(0, 100);
    prevstate = 5;
}

XMLToolBarCtrl::~XMLToolBarCtrl()
{
    if (dock)
        dock->Remove(*this);
    if (floatWindow) {
        setParent(nullptr);  // the window must not delete this control as its child
        floatWindow.reset();
    }
}

void XMLToolBarCtrl::SetState(int s)
{
    state = s;
    if (s >= 0 && s <= 8)
        bar->SetHorz(!(s == 3 || s == 7 || s == 8));
    if (s == 1) {
        setContentsMargins(0, 0, 0, 0);
    } else {
        gripSide = (s == 3 || s == 4 || s == 7 || s == 8) ? 0 : 2;
        if (gripSide == 2)
            setContentsMargins(kGrip, 3, 3, 3);
        else
            setContentsMargins(3, kGrip, 3, 3);
    }
    bar->setGeometry(contentsRect());
    update();
}

QSize XMLToolBarCtrl::GetHorzSize() const { return bar->GetPaneSize(true) + QSize(kGrip + 3, 6); }

QSize XMLToolBarCtrl::GetVertSize() const { return bar->GetPaneSize(false) + QSize(6, kGrip + 3); }

void XMLToolBarCtrl::Undock()
{
    if (state != 0)
        prevstate = state;
    if (IsDocked() && dock) {
        dock->Remove(*this);
        dock = nullptr;
        SetState(0);
        return;
    }
    if (IsFloating() && floatWindow) {
        hide();
        setParent(nullptr);
        floatWindow.reset();
    }
    SetState(0);
}

void XMLToolBarCtrl::Float(QPoint screen)
{
    Undock();
    SetState(1);
    auto window = std::make_unique<FloatWindow>(this);
    setParent(window.get());
    const QSize size = bar->GetPaneSize(true);
    setGeometry(QRect(QPoint(0, 0), size));
    window->setFixedSize(size);
    window->move(screen);
    show();
    window->show();
    floatWindow = std::move(window);
    position = screen;
}

void XMLToolBarCtrl::Dock(XMLToolBarFrame& frame, QPoint place)
{
    Undock();
    frame.Add(*this, place);
    dock = &frame;
    SetState(frame.GetAlign());
}

void XMLToolBarCtrl::Retire(QWidget* keeper)
{
    bar->Clear();
    if (dock)
        dock->Remove(*this);
    // The floating window may be delivering the click that got here: it only
    // hides now and goes with this control.
    if (floatWindow)
        floatWindow->hide();
    hide();
    setParent(keeper);
    deleteLater();
}

void XMLToolBarCtrl::resizeEvent(QResizeEvent*) { bar->setGeometry(contentsRect()); }

void XMLToolBarCtrl::paintEvent(QPaintEvent*)
{
    if (state == 1)
        return;
    QPainter p(this);
    const QRect r = rect();
    for (int i = 0; i < 2; ++i) {
        const int at = 3 + 3 * i;
        p.setPen(palette().color(QPalette::Light));
        if (gripSide == 2)
            p.drawLine(at, 3, at, r.height() - 4);
        else
            p.drawLine(3, at, r.width() - 4, at);
        p.setPen(palette().color(QPalette::Dark));
        if (gripSide == 2)
            p.drawLine(at + 1, 3, at + 1, r.height() - 4);
        else
            p.drawLine(3, at + 1, r.width() - 4, at + 1);
    }
}

void XMLToolBarCtrl::contextMenuEvent(QContextMenuEvent* e)
{
    // Posted: the pop-up runs after the current event, not inside it.
    if (!owner)
        return;
    XMLMenuInterface* o = owner;
    const QPoint at = e->globalPos();
    QTimer::singleShot(0, this, [o, at] { o->ToolBarContextMenu(at); });
    e->accept();
}
