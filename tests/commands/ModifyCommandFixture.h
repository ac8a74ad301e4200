#pragma once
// The command bench with a view, and the steps the modify and offset tests take:
// start a command, answer prompt by prompt, cancel, and read what it returned.
#include "CommandFixture.h"
#include "database/VexlorLine.h"
#include "database/VexlorTransaction.h"

class ModifyCommandFixture : public CommandFixture {
protected:
    void SetUp() override
    {
        CommandFixture::SetUp();
        ASSERT_TRUE(HasView());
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
    using CommandFixture::Answer;
    // Waits until the worker took what was typed before and shows the prompt, then
    // types the answer.
    void Answer(const QString& prompt, const QString& text)
    {
        ASSERT_TRUE(WaitForQuietPrompt(prompt))
            << "waiting for \"" << prompt.toStdString() << "\", shown: \"" << Prompt().toStdString() << "\"";
        Type(text);
    }
    void Escape(const QString& prompt)
    {
        ASSERT_TRUE(WaitForQuietPrompt(prompt)) << "shown: \"" << Prompt().toStdString() << "\"";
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
