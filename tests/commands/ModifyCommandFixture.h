#pragma once
// A drawing with the modify commands registered, seen from the top at 2 pixels
// per unit with the origin at pixel (320, 199), without snap or polar tracking,
// so that typed answers and clicks land exactly where the test says.
#include <V3d_View.hxx>

#include "commands/ModifyCommands.h"
#include "common/TestUtil.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"
#include "interaction/DocumentFixture.h"
#include "interaction/VexlorView.h"

class ModifyCommandFixture : public DocumentFixture {
protected:
    void SetUp() override
    {
        RegisterModifyCommands();  // later calls are refused and change nothing
        owner.settings.SnapMode = 0;
        owner.settings.PolarMode = false;
        DocumentFixture::SetUp();
        ASSERT_TRUE(HasView());
        const Handle(V3d_View)& v = view->View();
        v->SetProj(0, 0, 1);
        v->SetTwist(0);
        v->SetEye(0, 0, 500);
        v->SetAt(0, 0, 0);
        v->SetSize(kViewWidth / 2.0);
        v->Redraw();
    }

    int AddLine(const gp_Pnt& a, const gp_Pnt& b) { return AddEntity(std::make_unique<VexlorLine>(a, b)); }
    const VexlorLine* LineAt(int id) { return dynamic_cast<const VexlorLine*>(Db().GetObjectPtr(id)); }

    // The entities the drawing holds, erased ones left out.
    std::vector<int> EntityIds()
    {
        std::vector<int> ids;
        for (int id = 0; id < Db().GetCount(); ++id) {
            const VexlorDbObject* o = Db().GetObjectPtr(id);
            if (o && o->IsEntity() && !o->IsErased())
                ids.push_back(id);
        }
        return ids;
    }

    // Types the command; Finished() then tells what it returned.
    void Start(const QString& command)
    {
        historyBefore_ = CommandHistory().size();
        Type(command);
    }
    // Waits for the prompt, then types the answer.
    void Answer(const QString& prompt, const QString& text)
    {
        ASSERT_TRUE(WaitForPrompt(prompt)) << "waiting for \"" << prompt.toStdString() << "\", shown: \""
                                           << Prompt().toStdString() << "\"";
        Type(text);
    }
    void Escape(const QString& prompt)
    {
        ASSERT_TRUE(WaitForPrompt(prompt)) << "shown: \"" << Prompt().toStdString() << "\"";
        PressKey(Qt::Key_Escape);
    }
    // Waits for the command to end: true when it returned true (it entered the history).
    bool Finished()
    {
        EXPECT_TRUE(WaitIdle());
        return CommandHistory().size() > historyBefore_;
    }
    int SelectedCount() { return doc->Context()->NbSelected(); }

    qsizetype historyBefore_ = 0;
};

inline bool SamePoint(const gp_Pnt& a, const gp_Pnt& b, double tolerance = 1e-6)
{
    return a.Distance(b) <= tolerance;
}
