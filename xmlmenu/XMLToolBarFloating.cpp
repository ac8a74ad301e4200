#include "xmlmenu/XMLToolBarFloating.h"

#include "xmlmenu/XMLMenuInterface.h"
#include "xmlmenu/XMLToolBar.h"
#include "xmlmenu/XMLToolBarCtrl.h"
#include "xmlmenu/XMLToolBarFrame.h"

XMLToolBarFloating::XMLToolBarFloating(XMLToolBarCtrl& bar, QPoint p) : toolbar(&bar)
{
    // A click on a button leaves the keyboard with the main window, as a docked
    // toolbar does: what the user types next belongs to the command line.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setWindowTitle(bar.windowTitle());
    bar.setParent(this);
    Fit();
    // The toolbar itself lies centred on p, 5 pixels below it; the caption above it.
    move(p.x() - width() / 2, p.y() + 5 - kCaption);
    bar.show();
    show();
}

void XMLToolBarFloating::Fit()
{
    if (!HoldsToolBar())
        return;
    const QSize size = toolbar->GetSquareSize();
    toolbar->setGeometry(QRect(QPoint(0, kCaption), size));
    resize(size + QSize(0, kCaption));
}

XMLToolBarFloating::~XMLToolBarFloating()
{
    if (HoldsToolBar()) {
        toolbar->hide();
        toolbar->setParent(nullptr);
    }
}

bool XMLToolBarFloating::HoldsToolBar() const { return toolbar && toolbar->parentWidget() == this; }

void XMLToolBarFloating::Dragging(int event, QPoint p)
{
    // The press only starts the move; the first motion begins the docking drag.
    if (event == 1 && toolbar && toolbar->GetOwner())
        toolbar->GetOwner()->DragToolBar(*toolbar, p);
}

void XMLToolBarFloating::Close()
{
    if (HoldsToolBar()) {
        toolbar->SetPrevState(toolbar->GetState());
        toolbar->SetState(TOOLBAR_HIDDEN);
    }
    hide();
}
