#include "support/ModalActivation.h"

#include <QGuiApplication>
#include <QWindow>

namespace {

QWindow* TopLevel(QWindow* window)
{
    while (window && window->parent())
        window = window->parent();
    return window;
}

// The window that has the keyboard focus, as a window system activates it: the
// top level of a native child (a 3D view's), not a pop-up menu (a dialog chosen
// in one). None while the focus is with a pop-up or nowhere.
QWindow* ActiveTopLevel()
{
    QWindow* window = TopLevel(QGuiApplication::focusWindow());
    return window && window->type() != Qt::Popup ? window : nullptr;
}

}  // namespace

ModalActivation::ModalActivation(QWindow* parent)
{
    // Else the dialog that runs (this one is opened from it), else the window the dialog belongs to.
    before_ = ActiveTopLevel();
    if (!before_)
        before_ = QGuiApplication::modalWindow();
    if (!before_)
        before_ = TopLevel(parent);
}

ModalActivation::~ModalActivation()
{
    // Asked for even when the window counts as active already: without a window
    // manager that may be only what the program believes, while the keyboard
    // focus went to the root window with the dialog.
    if (before_ && before_->isVisible())
        before_->requestActivate();
}
