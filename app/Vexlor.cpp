#include "app/Vexlor.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QDataStream>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "app/DefaultTables.h"
#include "app/DialogRunner.h"
#include "app/FileCommands.h"
#include "app/FileDialogs.h"
#include "app/UnitFiles.h"
#include "database/DrawingReadAhead.h"
#include "display/DrawingDisplay.h"
#include "interaction/GraphicDriver.h"
#include "interaction/LayersDrop.h"
#include "interaction/LineInput.h"
#include "interaction/VexlorDocument.h"
#include "interaction/VexlorView.h"
#include "interaction/VexlorViewsCtrl.h"
#include "resources/VexlorImg.h"
#include "support/GuiThread.h"
#include "support/Translate.h"
#include "support/XmlIO.h"
#include "xmlmenu/XMLMenuHost.h"

namespace {

// Unparents every direct child, so the pane never deletes a widget someone else owns.
void ClearPane(QWidget* pane)
{
    if (QLayout* layout = pane->layout()) {
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->setParent(nullptr);
            delete item;
        }
    }
    for (QWidget* w : pane->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->setParent(nullptr);
}

QWidget* NewPane(QWidget* parent, const char* name)
{
    auto* pane = new QWidget(parent);
    pane->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return pane;
}

}  // namespace

StatusFrame::StatusFrame(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatusFrame"));
    setFixedHeight(Height);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

Vexlor::Vexlor()
{
    // The first drawing's 3D view would otherwise load the OpenGL driver, read the
    // system's fonts and make its shader programs while the window waits.
    warmUp_ = std::make_unique<GraphicWarmUp>();
    // The members, in their order.
    splitter_ = new QSplitter(Qt::Vertical);
    views_ = new XMLMenuHost;
    viewsCtrl_ = new VexlorViewsCtrl;
    views_->SetCentralWidget(viewsCtrl_);
    commandPane_ = NewPane(nullptr, "CommandPane");
    statusFrame_ = new StatusFrame;
    layerPane_.reset(NewPane(nullptr, "LayerPane"));

    setWindowTitle(QLatin1String(Caption));  // the caption is never translated
    setWindowIcon(QIcon(QPixmap::fromImage(VexlorImg::AppIcon())));

    // The kernel's unit files come before its unit system.
    PrepareUnitFiles();

    // Views above the command pane, 72 % of the height to the views; 5 pixels free at
    // the sides; the status frame along the bottom edge below everything.
    splitter_->addWidget(views_);
    splitter_->addWidget(commandPane_);
    splitter_->setChildrenCollapsible(false);
    splitter_->setStretchFactor(0, 72);
    splitter_->setStretchFactor(1, 28);
    splitter_->setSizes({7200, 2800});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(5, 0, 5, 0);
    middle->addWidget(splitter_);
    outer->addLayout(middle, 1);

    RefreshCommands();
    views_->SetMenuBars([this](XMLToolBars& bars) { SetupMenuBars(bars); });
    views_->SetToolBars([this](XMLToolBars& bars) { SetupToolBars(bars); });
    views_->WhenCommand = [this](const QString& macro) { ExecuteMacro(macro); };
    // Once every drawing is closed, nothing else makes or opens one.
    views_->SetCommandsKeptInReach({QStringLiteral("New"), QStringLiteral("Open")});

    outer->addWidget(statusFrame_);

    // A sensible first placement; the stored one replaces it.
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1280, 1024);
    resize(std::min(1280, screen.width()), std::min(900, screen.height()));
    move(screen.center() - rect().center());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    // The window's own tab handling replaces the views control's.
    viewsCtrl_->CloseGate = [this](const std::vector<int>& positions) { return CancelTabsClose(positions); };
    viewsCtrl_->WhenTabsClosed = [this](const std::vector<int>& positions) { TabsClosed(positions); };
    viewsCtrl_->WhenTabChanged = [this] {
        viewsCtrl_->TabChanged();  // reports the active view first
        RefreshCommands();
    };
    viewsCtrl_->WhenView = [this](VexlorView* view) { ActiveViewChanged(view); };
    viewsCtrl_->WhenViewCannotShow = [this](VexlorView* view, const QString& reason) { ViewCannotShow(view, reason); };
    settings_.WhenChange = [this] { SettingsChanged(); };
}

Vexlor::~Vexlor()
{
    // Nothing may run on a worker while the drawings and their views go away.
    WaitDocumentsIdle();
    settings_.WhenChange = nullptr;
    viewsCtrl_->WhenViewCannotShow = nullptr;
    viewsCtrl_->WhenView = nullptr;
    viewsCtrl_->WhenTabChanged = nullptr;
    // The panes show widgets the drawings own; the Layers toolbar shows the layer pane.
    ReleasePanes();
    // Views and bars go before the drawings they show.
    delete views_;
    views_ = nullptr;
    viewsCtrl_ = nullptr;
    layerPane_.reset();
    drawings_.clear();
    placeholder_.reset();
}

void Vexlor::ReleasePanes()
{
    ClearPane(commandPane_);
    ClearPane(statusFrame_);
    ClearPane(layerPane_.get());
}

void Vexlor::closeEvent(QCloseEvent* event)
{
    // The drawings still in a tab; those of closed tabs were asked about then.
    std::vector<VexlorDocument*> open;
    for (const auto& drawing : drawings_)
        if (!drawing->IsStopRequested())
            open.push_back(drawing.get());
    if (!MayClose(open)) {
        event->ignore();
        return;
    }
    event->accept();
    if (WhenClosed)
        WhenClosed();
}

// ---------------------------------------------------------------- drawings

VexlorDocument* Vexlor::AddDrawing()
{
    // A NEW or OPEN that reaches the window while it shuts down adds nothing: the
    // drawings are being stopped one by one.
    if (closing_)
        return nullptr;
    drawings_.push_back(std::make_unique<VexlorDocument>(*this));
    VexlorDocument* drawing = drawings_.back().get();
    if (warmUp_)
        warmUp_->Stop();  // the drawing's view makes the rest of the graphics itself
    viewsCtrl_->AddView(drawing);  // selects the tab and reports the view
    RefreshCommands();
    return drawing;
}

bool Vexlor::NewDrawing()
{
    runOnGui([this] { AddDrawing(); });
    return true;
}

bool Vexlor::OpenDrawing()
{
    QString fileName;
    if (!OpenFileDialog(tr_("Vexlor files"), QStringLiteral("*.vxd"), fileName))
        return true;
    return OpenDrawingFile(fileName);
}

bool Vexlor::OpenDrawingFile(const QString& fileName, std::shared_ptr<DrawingReadAhead> ahead)
{
    runOnGui([&] {
        // Two drawings of one file would overwrite each other's saves.
        if (VexlorDocument* open = DrawingOfFile(fileName)) {
            ShowDrawing(open);
            open->GetLineInput().AddHistory(
                tr_("%1 is already open").replace(QLatin1String("%1"), QFileInfo(fileName).fileName()));
            return;
        }
        VexlorDocument* drawing = AddDrawing();
        if (!drawing)
            return;
        drawing->SetFileBeingRead(fileName);
        // The new drawing reads the file on its own worker, as the first thing it
        // does: a line typed into its tab meanwhile runs after the read. The bar is
        // shown from here: the worker starts reading at once, while the GUI thread
        // still sets up the new view.
        drawing->ShowProgress(tr_("Loading....."));
        const QPointer<Vexlor> window(this);
        drawing->Push([window, drawing, fileName, ahead] {
            QString error;
            const bool read = ahead ? drawing->Open(*ahead, &error) : drawing->Open(fileName, &error);
            drawing->EndProgress();
            postToGui([window, drawing, read, error] {
                if (window)
                    window->FileRead(drawing, read, error);
            });
        });
    });
    return true;
}

void Vexlor::FileRead(VexlorDocument* drawing, bool read, const QString& error)
{
    const QString fileName = drawing->FileBeingRead();
    drawing->SetFileBeingRead(QString());
    if (read) {
        // Fitted to what the drawing shows, drawn or still to be. The display may
        // have drawn all of it already: a frame of the fitted view follows.
        const Bnd_Box bounds = drawing->GetDisplay().Bounds();
        for (VexlorView* view : drawing->GetViews())
            view->FitAll(bounds);
        return;
    }
    // The drawing made for the file goes again, unless the person has drawn in it meanwhile.
    if (!drawing->IsStopRequested() && !drawing->IsModified()) {
        std::vector<int> positions;
        for (VexlorView* view : drawing->GetViews())
            if (const int position = viewsCtrl_->indexOf(view); position >= 0)
                positions.push_back(position);
        TabsClosed(positions);
    }
    const QString text = tr_("Cannot open %1: %2")
                             .replace(QLatin1String("%1"), QDir::toNativeSeparators(fileName))
                             .replace(QLatin1String("%2"), error);
    RunDialog([&] {
        auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QLatin1String(Caption), text,
                                                 QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);
        return std::unique_ptr<QDialog>(std::move(box));
    });
}

void Vexlor::ViewCannotShow(VexlorView* view, const QString& reason)
{
    VexlorDocument* drawing = DrawingOf(view);
    if (!drawing || drawing->IsStopRequested() || closing_)
        return;
    const QString fileName = drawing->FileBeingRead().isEmpty() ? drawing->FileName() : drawing->FileBeingRead();
    const QString name = fileName.isEmpty()
                             ? tr_("Drawing %d").replace(QLatin1String("%d"), QString::number(drawing->Number()))
                             : QDir::toNativeSeparators(fileName);
    QString text = tr_("%1 cannot be shown: OpenGL is not available (%2).").arg(name, reason);
    if (drawing->IsModified()) {
        text += QLatin1Char(' ') + tr_("Its changes stay in its tab: save them with SAVEAS.");
    } else {
        text += QLatin1Char(' ') + (fileName.isEmpty() ? tr_("Its tab is closed.")
                                                       : tr_("Its tab is closed; the file is left as it was."));
        if (const int position = viewsCtrl_->indexOf(view); position >= 0)
            TabsClosed({position});
    }
    qWarning("%s", qUtf8Printable(text));  // also for a log where nobody sees the box
    RunDialog([&] {
        auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QLatin1String(Caption), text,
                                                 QMessageBox::Ok, this);
        box->setTextFormat(Qt::PlainText);
        return std::unique_ptr<QDialog>(std::move(box));
    });
}

VexlorDocument* Vexlor::DrawingOfFile(const QString& fileName) const
{
    const auto same = [](const QString& a, const QString& b) {
        if (a.isEmpty() || b.isEmpty())
            return false;
        const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
        return !ca.isEmpty() && !cb.isEmpty() ? ca == cb : QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
    };
    for (const auto& drawing : drawings_) {
        if (drawing->IsStopRequested())
            continue;  // its tab was closed
        if (same(drawing->FileName(), fileName) || same(drawing->FileBeingRead(), fileName))
            return drawing.get();
    }
    return nullptr;
}

void Vexlor::ShowDrawing(VexlorDocument* drawing)
{
    for (VexlorView* view : drawing->GetViews())
        if (viewsCtrl_->indexOf(view) >= 0) {
            viewsCtrl_->setCurrentWidget(view);
            return;
        }
}

VexlorDocument* Vexlor::DrawingOf(const VexlorView* view) const
{
    if (!view || !view->Host())
        return nullptr;
    for (const auto& drawing : drawings_)
        if (static_cast<ViewHost*>(drawing.get()) == view->Host())
            return drawing.get();
    return nullptr;
}

VexlorDocument* Vexlor::GetActiveDrawing() const
{
    return viewsCtrl_ ? DrawingOf(viewsCtrl_->GetActiveView()) : nullptr;
}

// ---------------------------------------------------------------- macros and menus

void Vexlor::ExecuteMacro(QString macro)
{
    if (VexlorDocument* drawing = GetActiveDrawing())
        drawing->SendMacro(macro);
}

void Vexlor::ShowContextMenu()
{
    ShowContextMenu(QCursor::pos());
}

void Vexlor::ShowContextMenu(const QPoint& globalPos)
{
    if (XMLMenuBarCtrl* menu = views_->GetMenuBarCtrl(QStringLiteral("Context")))
        menu->PopUp(globalPos);
}

// ---------------------------------------------------------------- panes

void Vexlor::ActiveViewChanged(VexlorView* view)
{
    if (!placeholder_)
        placeholder_ = std::make_unique<LayersDrop>();
    ClearPane(commandPane_);
    VexlorDocument* drawing = DrawingOf(view);
    if (!drawing) {
        ReplaceChildren(layerPane_.get(), placeholder_.get());
        return;
    }
    LineInput& line = drawing->GetLineInput();
    ReplaceChildren(commandPane_, &line);
    line.setFocus();
    ReplaceChildren(statusFrame_, drawing->GetStatusPane());
    ReplaceChildren(layerPane_.get(), &drawing->GetLayersDrop());
    view->RefreshUcsIcon();
}

// ---------------------------------------------------------------- tab hooks

void Vexlor::SetupCommands(XMLCommands& commands)
{
    DefaultCommandBindings bindings;
    bindings.newDrawing = [this] { NewDrawing(); };
    bindings.openDrawing = [this] { OpenDrawing(); };
    bindings.layerPane = layerPane_.get();
    SetupDefaultCommands(commands, bindings);
}

void Vexlor::SetupMenuBars(XMLToolBars& menubars)
{
    SetupDefaultMenuBars(menubars);
}

void Vexlor::SetupToolBars(XMLToolBars& toolbars)
{
    SetupDefaultToolBars(toolbars);
}

void Vexlor::RefreshCommands()
{
    views_->SetCommands([this](XMLCommands& commands) { SetupCommands(commands); });
}

bool Vexlor::CancelTabsClose(std::vector<int> positions)
{
    std::vector<VexlorDocument*> closing;
    for (int position : positions)
        if (VexlorDocument* drawing = DrawingOf(qobject_cast<VexlorView*>(viewsCtrl_->widget(position))))
            if (std::find(closing.begin(), closing.end(), drawing) == closing.end())
                closing.push_back(drawing);
    return !MayClose(closing);
}

bool Vexlor::MayClose(const std::vector<VexlorDocument*>& drawings)
{
    for (VexlorDocument* drawing : drawings) {
        if (!drawing->IsModified())
            continue;
        const QString name = drawing->FileName().isEmpty()
                                 ? tr_("drawing %d").replace(QLatin1String("%d"), QString::number(drawing->Number()))
                                 : QFileInfo(drawing->FileName()).fileName();
        const int answer = RunDialog([&] {
            auto box = std::make_unique<QMessageBox>(
                QMessageBox::Question, QLatin1String(Caption),
                tr_("Save changes to %1?").replace(QLatin1String("%1"), name),
                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
            box->setDefaultButton(QMessageBox::Save);
            return std::unique_ptr<QDialog>(std::move(box));
        });
        if (answer == QMessageBox::Discard)
            continue;
        if (answer != QMessageBox::Save || !SaveCommand(drawing))
            return false;  // cancelled, or the drawing was not written
    }
    return true;
}

void Vexlor::TabsClosed(std::vector<int> positions)
{
    // Positions shift as tabs go: find the views first, through the tabs' widgets.
    std::vector<VexlorView*> closing;
    for (int position : positions)
        if (auto* view = qobject_cast<VexlorView*>(viewsCtrl_->widget(position)))
            closing.push_back(view);
    std::vector<VexlorDocument*> stopping;
    for (VexlorView* view : closing) {
        if (VexlorDocument* drawing = DrawingOf(view))
            stopping.push_back(drawing);
        // The view stays with the views control (hidden) until the window goes.
        viewsCtrl_->removeTab(viewsCtrl_->indexOf(view));
    }
    for (VexlorDocument* drawing : stopping)
        drawing->StopWorker();
}

void Vexlor::SettingsChanged()
{
    for (const auto& drawing : drawings_)
        drawing->MakeCursorImages();
}

bool Vexlor::WaitDocumentsIdle()
{
    // Stopping serves the GUI calls the workers wait for, a NEW among them: from
    // here on no drawing is added, and the list is walked by index.
    closing_ = true;
    for (size_t i = 0; i < drawings_.size(); ++i)
        drawings_[i]->StopWorker();
    return true;
}

// ---------------------------------------------------------------- configuration

void Vexlor::StorePlacement(QDataStream& out) const
{
    out << saveGeometry() << splitter_->saveState();
}

void Vexlor::LoadPlacement(QDataStream& in)
{
    QByteArray geometry, splitter;
    in >> geometry >> splitter;
    if (in.status() != QDataStream::Ok)
        return;
    // Each refuses data it cannot read and then changes nothing.
    restoreGeometry(geometry);
    splitter_->restoreState(splitter);
}

void Vexlor::Xmlize(XmlIO& io)
{
    XmlIO settings = io.Child("Settings");
    if (settings)
        settings_.Xmlize(settings);
}

bool Vexlor::StoreMenus(const QString& path)
{
    return views_->StoreMenuFile(path);
}
