#pragma once
// The button row of a toolbar control. Built by hand rather than on QToolBar:
// a QToolBar deletes embedded controls together with itself or on clear(),
// while ours are borrowed (the layer pane belongs to the main window) and must
// survive every rebuild.
#include <vector>

#include <QPointer>
#include <QWidget>

#include "xmlmenu/XMLBar.h"

class QBoxLayout;

class SizeToolBar : public QWidget, public XMLBar {
public:
    explicit SizeToolBar(QWidget* parent = nullptr);
    ~SizeToolBar() override;

    void SetContent(XMLBarContent content);  // clears, then builds the entries
    void Clear();                            // embedded controls are let go, never deleted
    void SetHorz(bool horz);
    bool IsHorz() const { return horz_; }

    // Size the entries need in one row (horz) or one column.
    QSize GetPaneSize(bool horz) const;
    QSize sizeHint() const override { return GetPaneSize(horz_); }
    QSize minimumSizeHint() const override { return sizeHint(); }

    void AddEntry(const QString& text, const QImage& icon, bool enabled, std::function<void()> action) override;
    void AddSubMenu(const QString& text, const QImage& icon, const std::function<void(XMLBar&)>& content) override;
    void AddCtrl(QWidget* ctrl, QSize size, bool enabled) override;

private:
    void Append(QWidget* w);

    QBoxLayout* layout_;
    bool horz_ = true;
    std::vector<QPointer<QWidget>> owned_;     // buttons, deleted later on clear
    std::vector<QPointer<QWidget>> borrowed_;  // embedded controls, detached on clear
};
