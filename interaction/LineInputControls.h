#pragma once
// The two controls of the command line besides its prompt label.
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

class QKeyEvent;

// The command log: read-only, never takes the focus.
class History : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit History(QWidget* parent = nullptr);
};

// The input field: asks a key gate first, which may consume the key.
class EditString2 : public QLineEdit {
    Q_OBJECT
public:
    using KeyGate = std::function<bool(int key, int count)>;

    explicit EditString2(QWidget* parent = nullptr);
    void SetKeyGate(KeyGate gate) { gate_ = std::move(gate); }

    // The command line's code for a key event (see LineKey), 0 for any other key.
    static int KeyCode(const QKeyEvent& event);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    KeyGate gate_;
};
