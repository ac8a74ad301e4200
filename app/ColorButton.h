#pragma once
// A button showing a colour swatch; clicking it opens the colour chooser and a
// chosen colour replaces the shown one. A Null colour shows as an empty swatch.
#include <functional>

#include <QPushButton>

#include "support/Color.h"

class ColorButton : public QPushButton {
public:
    explicit ColorButton(QWidget* parent = nullptr);

    Color GetColor() const { return color_; }
    // Shows the colour; never calls WhenChange.
    void SetColor(const Color& color);

    // After the user chose a colour in the chooser.
    std::function<void()> WhenChange;

private:
    void choose();
    void refresh();

    Color color_;
};

// The colour chooser over the parent, starting at the colour; Null when cancelled.
Color ChooseColor(QWidget* parent, const Color& start);

QColor ToQColor(const Color& color);  // Null gives an invalid QColor
Color FromQColor(const QColor& color);  // invalid gives Null
