/*
 * History is the read-only log pane. EditString2 turns a few key events into LineKey codes through
 * KeyCode and offers them to the gate before QLineEdit sees them. It does this both at
 * ShortcutOverride, so that window shortcuts do not take the key, and in keyPressEvent.
 */
#include "interaction/LineInputControls.h"

#include <QKeyEvent>

#include "interaction/LineInputModel.h"

History::History(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setUndoRedoEnabled(false);
    // The log draws no background of its own: the command line's white shows.
    viewport()->setAutoFillBackground(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

EditString2::EditString2(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setFocusPolicy(Qt::StrongFocus);
}

int EditString2::KeyCode(const QKeyEvent& event)
{
    // The keypad flag is dropped, so the keypad Enter and the keypad arrows give the same codes as
    // the main keys.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return LineKeyEnter;
        case Qt::Key_Space:
            return LineKeySpace;
        case Qt::Key_Escape:
            return LineKeyEscape;
        case Qt::Key_Up:
            return LineKeyUp;
        case Qt::Key_Down:
            return LineKeyDown;
        default:
            return 0;
        }
    }
    // Only Ctrl alone with Z counts; Ctrl+Shift+Z gives 0.
    if (mods == Qt::ControlModifier && event.key() == Qt::Key_Z)
        return LineKeyCtrlZ;
    return 0;
}

bool EditString2::event(QEvent* event)
{
    // Claim the gate's keys before window shortcuts (an Undo action on Ctrl+Z,
    // a dialog's Esc) can take them.
    if (event->type() == QEvent::ShortcutOverride && gate_ && KeyCode(*static_cast<QKeyEvent*>(event)) != 0) {
        // Accepting the override only makes Qt deliver the key to this field as a key press. The
        // gate still decides in keyPressEvent, and a key it refuses reaches QLineEdit.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void EditString2::keyPressEvent(QKeyEvent* event)
{
    const int code = KeyCode(*event);
    // A count of 0 is passed to the gate as 1.
    if (code != 0 && gate_ && gate_(code, event->count() > 0 ? event->count() : 1)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
