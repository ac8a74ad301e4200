/*
 * A push button whose icon is a swatch of its current colour. A click opens the chooser, and only
 * an accepted colour replaces the shown one and calls WhenChange. SetColor and the chooser both
 * end in refresh, which redraws the swatch and tooltip. The conversion helpers map Null to and
 * from an invalid QColor.
 */
#include "app/ColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include "support/ModalActivation.h"

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent)
{
    setMinimumWidth(48);
    // Enter belongs to the dialog's Ok, even when this button has the focus.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { choose(); });
    refresh();
}

void ColorButton::SetColor(const Color& color)
{
    color_ = color;
    refresh();
}

void ColorButton::choose()
{
    const Color chosen = ChooseColor(this, color_);
    // A cancelled chooser gives Null, so the colour stays and WhenChange is not called.
    if (chosen.IsNull())
        return;
    SetColor(chosen);
    if (WhenChange)
        WhenChange();
}

void ColorButton::refresh()
{
    const QSize swatch(32, 12);
    QPixmap pixmap(swatch);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    // With no brush, a Null colour draws only the grey outline: the empty swatch.
    p.setBrush(color_.IsNull() ? QBrush(Qt::NoBrush) : QBrush(ToQColor(color_)));
    // One pixel less on each side keeps the outline's right and bottom edges inside the 32 × 12
    // pixmap.
    p.drawRect(QRect(QPoint(0, 0), swatch - QSize(1, 1)));
    p.end();
    setIcon(QIcon(pixmap));
    setIconSize(swatch);
    setToolTip(color_.IsNull() ? QString()
                               : QStringLiteral("%1, %2, %3").arg(color_.GetR()).arg(color_.GetG()).arg(color_.GetB()));
}

Color ChooseColor(QWidget* parent, const Color& start)
{
    // With no colour to start from, the chooser opens at white.
    QColorDialog dialog(start.IsNull() ? QColor(Qt::white) : ToQColor(start), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowModality(Qt::ApplicationModal);
    if (ModalActivation::Exec(dialog) != QDialog::Accepted)
        return Color::Null();
    return FromQColor(dialog.currentColor());
}

QColor ToQColor(const Color& color)
{
    return color.IsNull() ? QColor() : QColor(color.GetR(), color.GetG(), color.GetB());
}

Color FromQColor(const QColor& color)
{
    return color.isValid() ? Color(color.red(), color.green(), color.blue()) : Color::Null();
}
