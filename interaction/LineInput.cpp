#include "interaction/LineInput.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include "support/GuiThread.h"

LineInput::LineInput(QWidget* parent)
    : QWidget(parent), history_(new History(this)), prompt_(new QLabel(this)), inputLine_(new EditString2(this)),
      self_(this)
{
    setObjectName(QStringLiteral("LineInput"));
    history_->setObjectName(QStringLiteral("history"));
    prompt_->setObjectName(QStringLiteral("prompt"));
    inputLine_->setObjectName(QStringLiteral("inputLine"));

    // An inset frame around a white pane.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    setPalette(pal);

    // Eight empty lines first, so that the first messages appear at the bottom.
    history_->setPlainText(QString(8, u'\n'));
    prompt_->setFocusPolicy(Qt::NoFocus);
    prompt_->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 1);
    line->setSpacing(0);
    line->addWidget(prompt_);
    line->addWidget(inputLine_, 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(1);
    column->addWidget(history_, 1);
    column->addLayout(line);
    resize(400, 76);

    // Whatever asks the command line or its log for the focus gets the field.
    setFocusProxy(inputLine_);
    history_->setFocusProxy(inputLine_);
    inputLine_->SetKeyGate([this](int key, int count) { return model_.InputKey(key, count); });
    connect(inputLine_, &QLineEdit::textEdited, this, [this](const QString& text) { model_.SetField(text); });
    model_.WhenChange = [this] { ModelChanged(); };
    Refresh();
}

LineInput::~LineInput() { model_.WhenChange = nullptr; }

void LineInput::ModelChanged()
{
    if (IsGuiThread()) {
        Refresh();
        return;
    }
    // One pending refresh at a time; it reads whatever the model holds by then.
    if (refreshPending_.exchange(true))
        return;
    postToGui([self = self_] {
        if (!self)
            return;
        self->refreshPending_.store(false);
        self->Refresh();
    });
}

void LineInput::Refresh()
{
    const QString prompt = model_.GetPrompt();
    if (prompt_->text() != prompt) {
        prompt_->setText(prompt);
        UpdatePromptLayout();
    }
    const QString field = model_.GetField();
    if (inputLine_->text() != field)
        inputLine_->setText(field);  // puts the cursor at the end
    const QStringList added = model_.GetLogFrom(shownLogLines_);
    if (!added.isEmpty()) {
        for (const QString& text : added)
            history_->appendPlainText(text);
        shownLogLines_ += int(added.size());
        history_->verticalScrollBar()->setValue(history_->verticalScrollBar()->maximum());
    }
}

void LineInput::UpdatePromptLayout()
{
    if (!IsGuiThread()) {
        postToGui([self = self_] {
            if (self)
                self->UpdatePromptLayout();
        });
        return;
    }
    // The layout lets the input field span from the prompt to the right edge.
    prompt_->updateGeometry();
    if (layout())
        layout()->activate();
    // Painted now: between two requests the prompt is blank for a moment, and when
    // the next one came in the same turn the label and the field took their new
    // places, but the screen kept the blank line until the pointer next crossed it.
    prompt_->repaint();
    inputLine_->repaint();
}

bool LineInput::ForwardKey(const QKeyEvent& event)
{
    QKeyEvent copy(event.type(), event.key(), event.modifiers(), event.text(), event.isAutoRepeat(),
                   ushort(event.count()));
    copy.accept();
    // Delivered to the field alone: an unused key must not travel up to the
    // window (and from there perhaps back to the view that forwarded it).
    static_cast<QObject*>(inputLine_)->event(&copy);
    return copy.isAccepted();
}
