/*
 * Shared steps of the command tests: SetUp registers every command, turns off snap and polar
 * tracking, and sets a fixed top view, and the helpers drive the document's worker by typing
 * lines, clicking pixels and waiting on its prompt and input flags. Answer, CancelAt and Settle
 * all build on WaitForQuietPrompt, and Succeeded keeps state across calls to tell one run from the
 * next.
 */
#include "CommandFixture.h"

#include <V3d_View.hxx>

#include <atomic>
#include <memory>

#include "commands/RegisterCommands.h"
#include "common/PostedEvents.h"
#include "common/TestUtil.h"
#include "interaction/VexlorView.h"

void CommandFixture::SetUp()
{
    RegisterAllCommands();
    owner.settings.SnapMode = 0;
    owner.settings.PolarMode = false;
    DocumentFixture::SetUp();
    if (HasView())
        TopView();
}

void CommandFixture::TopView()
{
    const Handle(V3d_View)& v = view->View();
    v->SetProj(0, 0, 1);
    v->SetTwist(0);
    v->SetEye(0, 0, 500);
    v->SetAt(0, 0, 0);
    // The view spans kViewWidth / 2 units across kViewWidth pixels, which gives 2 pixels per unit.
    v->SetSize(kViewWidth / 2.0);
    v->Redraw();
}

void CommandFixture::Enter(const QStringList& lines)
{
    for (const QString& line : lines)
        Type(line);
}

bool CommandFixture::WaitForQuietPrompt(const QString& prompt)
{
    // HasInput false means the worker has taken every typed line, so a matching prompt is a fresh
    // question rather than a stale one.
    return PumpUntil([&] { return !doc->GetLineInput().Model().HasInput() && Prompt() == prompt; });
}

bool CommandFixture::Settle(const QString& prompt)
{
    // The marker runs when the worker next waits, after the lines queued before it.
    auto ran = std::make_shared<std::atomic<bool>>(false);
    // Pushed after the queued lines, the marker runs only once they are done; the prompt check
    // alone could match the prompt before a repeated question.
    doc->Push([ran] { *ran = true; });
    return PumpUntil([&] { return ran->load(); }) && WaitForQuietPrompt(prompt);
}

::testing::AssertionResult CommandFixture::Answer(const std::vector<std::pair<QString, QString>>& dialogue)
{
    for (const auto& [prompt, answer] : dialogue) {
        if (!WaitForQuietPrompt(prompt))
            return ::testing::AssertionFailure() << "expected the prompt \"" << prompt.toStdString()
                                                 << "\" but the command line shows \"" << Prompt().toStdString()
                                                 << "\"";
        Type(answer);
    }
    return ::testing::AssertionSuccess();
}

bool CommandFixture::CancelAt(const QString& prompt)
{
    if (!WaitForQuietPrompt(prompt))
        return false;
    PressKey(Qt::Key_Escape);
    return WaitIdle();
}

bool CommandFixture::Succeeded(const QString& command)
{
    const QStringList history = CommandHistory();
    // Example: 5 entries were seen and a new drawing holds 1, so the count is reset to 0 and that
    // 1 counts as added.
    if (historyOf_ != doc.get() || history.size() < historyLooked_)  // a drawing opened since
        historyLooked_ = 0;
    const bool added = history.size() > historyLooked_;
    historyLooked_ = history.size();
    historyOf_ = doc.get();
    return added && history.back() == command;
}

::testing::AssertionResult CommandFixture::ClickAt(const gp_Pnt& p)
{
    // Without a waiting point request, the click would be lost.
    if (!PumpUntil([&] { return doc->ReadInputFlags().pointInput; }))
        return ::testing::AssertionFailure() << "no point request waits";
    Click(PixelOf(p));
    return ::testing::AssertionSuccess();
}

void CommandFixture::Hover(const gp_Pnt& p)
{
    MoveMouse(PixelOf(p));
    HandlePostedEvents();
}

int CommandFixture::CurveCount()
{
    int count = 0;
    for (VexlorEntity* e : Live<VexlorEntity>())
        count += e->IsCurve() ? 1 : 0;
    return count;
}

::testing::AssertionResult Near(const gp_Pnt& a, const gp_Pnt& b, double tolerance)
{
    if (a.Distance(b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.X() << ", " << a.Y() << ", " << a.Z() << ") is not near ("
                                         << b.X() << ", " << b.Y() << ", " << b.Z() << ")";
}
