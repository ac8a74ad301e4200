/*
 * Implements the two spin editors. PreciseSpinBox fixes the C locale, a wide decimal count and a
 * 0.1 step, and writes values as the shortest text that reads back the same. NullableSpinBox
 * widens the range by one below the real minimum and treats any value in that band as Null, shown
 * as empty text.
 */
#include "app/SpinBoxes.h"

#include <QLineEdit>
#include <QLocale>

namespace {

// Enough decimals that setValue keeps every double a person or a file wrote.
constexpr int kDecimals = 15;

}  // namespace

PreciseSpinBox::PreciseSpinBox(double minimum, double maximum, QWidget* parent) : QDoubleSpinBox(parent)
{
    setLocale(QLocale::c());
    setDecimals(kDecimals);
    setRange(minimum, maximum);
    setSingleStep(0.1);
    setKeyboardTracking(true);
}

QString PreciseSpinBox::textFromValue(double value) const
{
    // The shortest text that reads back as the same value (setValue has already
    // rounded step noise such as 0.30000000000000004 away).
    return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
}

// The range starts one below the real minimum so that band can hold Null: with minimum 0 and
// maximum 10 the box runs from -1 to 10, and -1 means no value.
NullableSpinBox::NullableSpinBox(double minimum, double maximum, QWidget* parent)
    : PreciseSpinBox(minimum - 1.0, maximum, parent), lowest_(minimum)
{
    SetNullableValue(std::nullopt);
}

std::optional<double> NullableSpinBox::NullableValue() const
{
    if (value() < lowest_)
        return std::nullopt;
    return value();
}

void NullableSpinBox::SetNullableValue(std::optional<double> value)
{
    // Null is stored as minimum(), which is lowest_ - 1.
    setValue(value ? *value : minimum());
}

QString NullableSpinBox::textFromValue(double value) const
{
    return value < lowest_ ? QString() : PreciseSpinBox::textFromValue(value);
}

double NullableSpinBox::valueFromText(const QString& text) const
{
    return text.trimmed().isEmpty() ? minimum() : PreciseSpinBox::valueFromText(text);
}

// Empty text is accepted as Null. A parsed number below the real minimum is refused, so typing
// never reaches the Null band: with lowest_ 0, typing -0.5 is Invalid.
QValidator::State NullableSpinBox::validate(QString& text, int& pos) const
{
    if (text.trimmed().isEmpty())
        return QValidator::Acceptable;
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && v < lowest_)
        return QValidator::Invalid;
    return PreciseSpinBox::validate(text, pos);
}

void NullableSpinBox::stepBy(int steps)
{
    // From Null, a step up lands on the real minimum and a step down stays Null.
    if (value() < lowest_) {
        if (steps > 0)
            setValue(lowest_);
        return;
    }
    // A step that would pass below the real minimum stops on it, so stepping down never turns a
    // value into Null: at 0.05 with lowest_ 0 and step 0.1, one step down gives 0.
    if (value() + steps * singleStep() < lowest_) {
        setValue(lowest_);
        return;
    }
    PreciseSpinBox::stepBy(steps);
}
