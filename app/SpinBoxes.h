#pragma once
// Spin editors for the dialogs' numbers. Values keep their full precision (a
// stored 0.0078125 or 0.21794844 is shown and given back unchanged, never rounded
// to two decimals), text is read and written in the C locale, and steps go by 0.1
// unless set otherwise.
#include <optional>

#include <QDoubleSpinBox>

class PreciseSpinBox : public QDoubleSpinBox {
public:
    explicit PreciseSpinBox(double minimum, double maximum, QWidget* parent = nullptr);

    QString textFromValue(double value) const override;
};

// A spin editor whose empty text is no value (Null): shown empty, and stepping
// from it starts at the minimum.
class NullableSpinBox : public PreciseSpinBox {
public:
    explicit NullableSpinBox(double minimum, double maximum, QWidget* parent = nullptr);

    std::optional<double> NullableValue() const;
    void SetNullableValue(std::optional<double> value);

    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;
    void stepBy(int steps) override;

private:
    double lowest_;  // the real minimum; one step below it stands for Null
};
