#pragma once
// A resizable window showing a shape's topology as text, one line per
// sub-shape, indented by depth. "Close" ends it.
#include <QString>
#include <QStringList>

#include "app/VexlorDialog.h"

class QPlainTextEdit;

class ShapeInfoDlg : public VexlorDialog {
public:
    static constexpr int LayoutWidth = 580;
    static constexpr int LayoutHeight = 360;

    // `info` in the shape operations' form: "[G1 " ... "]" with "&" between lines.
    explicit ShapeInfoDlg(const QString& info, QWidget* parent = nullptr);

    QPlainTextEdit* Text() const { return text_; }

    // The lines of the text in that form, leading blanks kept.
    static QStringList InfoLines(const QString& info);

private:
    QPlainTextEdit* text_ = nullptr;
};
