/*
 * Shows shape info read-only in an unwrapped, fixed-pitch text box, using InfoLines to strip the
 * "[G1 " wrapper and split the text into lines at each '&'.
 */
#include "app/ShapeInfoDlg.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/DialogButtons.h"
#include "support/Translate.h"

ShapeInfoDlg::ShapeInfoDlg(const QString& info, QWidget* parent) : VexlorDialog(parent)
{
    setObjectName(QStringLiteral("ShapeInfoDlg"));
    setWindowTitle(tr_("3d object detailed info"));
    // The window gets minimise and maximise buttons because the text can be long and wide.
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    text_ = new QPlainTextEdit(this);
    text_->setObjectName(QStringLiteral("text"));
    text_->setReadOnly(true);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A fixed-pitch font keeps the depth indentation readable.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text_->setPlainText(InfoLines(info).join(QLatin1Char('\n')));

    QPushButton* close = NamedButton(tr_("Close"), "closeBtn", this);
    close->setDefault(true);
    // Close ends the dialog with 1.
    connect(close, &QPushButton::clicked, this, [this] { done(1); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
    resize(LayoutWidth, LayoutHeight);
}

QStringList ShapeInfoDlg::InfoLines(const QString& info)
{
    QString body = info;
    // The wrapper is removed only when both the prefix and the closing bracket are present;
    // otherwise the whole string is split as it is. "[G1 a&  b&]" gives the body "a&  b&".
    if (body.startsWith(QLatin1String("[G1 ")) && body.endsWith(QLatin1Char(']')))
        body = body.mid(4, body.size() - 5);
    QStringList lines = body.split(QLatin1Char('&'));
    // Only trailing blank lines go, so "a&  b&" yields "a" and "  b"; blank lines in between stay.
    while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}
