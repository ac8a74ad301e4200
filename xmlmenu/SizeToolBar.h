#pragma once
// The button row of a toolbar control. Built by hand rather than on QToolBar:
// a QToolBar deletes embedded controls together with itself or on clear(),
// while ours are borrowed (the layer pane belongs to the main window) and must
// survive every rebuild.
#include <climits>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "xmlmenu/XMLBar.h"

class ToolBarFlowLayout;

class SizeToolBar : public QWidget, public XMLBar {
public:
    explicit SizeToolBar(QWidget* parent = nullptr);
    ~SizeToolBar() override;

    void SetContent(XMLBarContent content);  // clears, then builds the entries
    void Clear();                            // embedded controls are let go, never deleted
    // A row or a column; wrapping bars start a new row (column) when the next
    // entry would pass the bar's width (height).
    void SetLayout(bool horz, bool wrap);
    bool IsHorz() const;

    // Size the entries need laid out in rows (horz) or columns of at most
    // maxLength pixels.
    QSize GetPaneSize(bool horz, int maxLength = INT_MAX) const;
    QSize sizeHint() const override { return GetPaneSize(IsHorz()); }
    QSize minimumSizeHint() const override { return sizeHint(); }

    void AddEntry(const QString& text, const QImage& icon, bool enabled, std::function<void()> action) override;
    void AddSubMenu(const QString& text, const QImage& icon, const std::function<void(XMLBar&)>& content) override;
    void AddCtrl(QWidget* ctrl, QSize size, bool enabled) override;

private:
    void Append(QWidget* w);

    ToolBarFlowLayout* layout_;
    std::vector<QPointer<QWidget>> owned_;     // buttons, deleted later on clear
    std::vector<QPointer<QWidget>> borrowed_;  // embedded controls, detached on clear
};
